/*
 * Runs one investigation from row data: the player finds three groups of six objects, and a full
 * group reveals its clue. A touch goes through onTouchBegan to findObject, takeClue or minusScore,
 * with foundInGroup deciding which groups can be touched. Clue popups lead on to the next group,
 * and the third clue leads to the lab step and the arrest, or straight to the puzzle scene. These
 * steps are chained with scheduleOnce, beside a one-second clock that can end the case. Dialogs
 * pause the touch listener, and caseLost_ keeps it paused after a game over.
 */
#include "game/investigation/InvestigationScene.hpp"

#include <cstdio>
#include <string>

#include "engine/actions.hpp"
#include "engine/particles.hpp"
#include "engine/platform.hpp"
#include "game/ads/AdmobHelper.hpp"
#include "game/common/game_state.hpp"
#include "game/common/modal_dialog.hpp"
#include "game/common/navigation.hpp"
#include "game/common/sound.hpp"

using casebook::designPoint;

namespace {

// Marks held in objectState. They are only compared for equality, so the numbers carry no count or
// order.
constexpr int32_t kNotFound = 100;
constexpr int32_t kFound = 101;
// The count of a group whose successor has started.
constexpr int32_t kGroupOver = 1000;
constexpr int32_t kCaseSeconds = 120;
// Found objects and taken clues go here, in layer units, out of reach of every hit test.
constexpr eng::Vec2 kParking{10000.0f, 10000.0f};
// Design height of the bar at the bottom; touches at or below it are not part of the search.
constexpr float kBarTop = 110.0f;
constexpr std::array<float, 3> kThumbColumns = {400, 602, 809};
constexpr float kThumbHidden = -100, kThumbUpper = 70, kThumbLower = 21;
constexpr eng::Vec2 kColumnFoot{970, 52};
constexpr eng::Vec2 kHintSpot{57, 58};
constexpr const char* kFont = "Arial.ttf";
// Indexed through slot() by the frame number of rechargeStep(), so its length must cover frames 1
// to 9.
constexpr std::array<const char*, 9> kRechargeFrames = {
    "hint_01.png", "hint_02.png", "hint_03.png", "hint_04.png", "hint_05.png",
    "hint_06.png", "hint_07.png", "hint_08.png", "hint_09.png"};

// Turns the one-based numbers of objects, clues and frames into array indexes: 1 gives 0 and 18
// gives 17. Zero must not be passed, as the cast would turn -1 into a huge index.
size_t slot(int oneBased) {
    return static_cast<size_t>(oneBased - 1);
}

float meanScale(float sx, float sy) {
    return (sx + sy) / 2;
}

// A pulse between 0.9 times the mean board scale and `top`.
std::unique_ptr<eng::RepeatForever> pulse(float sx, float sy, float top) {
    // With both board factors at 1 the low end is 0.9. The low end follows the board, but `top` is
    // used as given, so callers must scale it themselves.
    const auto low = static_cast<float>(0.9 * (static_cast<double>(sx) + sy) / 2);
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(1.0f, low), eng::ScaleTo::create(1.0f, top)));
}

// Thumbnails repeat in blocks of six, three to a row, so every group lands on the same six places.
// Number 4 goes to column 400 in the lower row over 1.5 seconds; number 9 goes to column 809 in
// the upper row over 1 second.
void slideThumb(eng::Sprite* thumb, int n) {
    const float column = kThumbColumns[static_cast<size_t>((n - 1) % 3)];
    const bool upperRow = (n - 1) % 6 < 3;
    const float y = upperRow ? kThumbUpper : kThumbLower;
    const float seconds = upperRow ? 1.0f : 1.5f;
    thumb->runAction(
        eng::EaseBackInOut::create(eng::MoveTo::create(seconds, designPoint(column, y))));
}

}  // namespace

InvestigationScene::InvestigationScene(const casebook::CaseLayout& row)
    : row_(row), name_(casebook::caseSceneName(row.caseNumber)), pictures_(row) {
    // The arrest part exists only for cases with lab settings; SuspectArrest() tests for it before
    // forwarding.
    if (row_.labSettings()) arrest_.emplace(*this, row_);
}

std::unique_ptr<eng::MenuItemImage> InvestigationScene::hudButton(const char* picture,
                                                                  Pressed callback) {
    // The member function is bound to this scene, so the button must not outlive it. It starts at
    // the column's foot, which is its collapsed place.
    auto button = eng::MenuItemImage::create(
        picture, picture, [this, callback](eng::Node* sender) { (this->*callback)(sender); });
    button->setPosition(designPoint(kColumnFoot.x, kColumnFoot.y));
    button->setScale(scaleX, scaleY);
    return button;
}

// The build, step by step.
bool InvestigationScene::init() {
    if (!Layer::init()) return false;
    resetFields();
    callTheAdBridge();
    listenToTouches();
    // Must come before the placing steps: the sprites, buttons, labels and pulses read scaleX and
    // scaleY, which are still 0 until this call.
    takeBoardScale();
    placeBackground();
    placeObjectsAndClues();
    placeThumbnails();
    placeBottomFrame();
    buildSettingsColumn();
    placeClockAndScore();
    buildHintMeter();
    startClock();
    return true;
}

void InvestigationScene::resetFields() {
    foundInGroup = {0, 0, 0};
    secondsLeft = kCaseSeconds;
    clockSeconds = clockMinutes = caseScore = 0;
    // Every object starts as not found, which is what ShowHints() looks for.
    objectState.fill(kNotFound);
}

void InvestigationScene::callTheAdBridge() {
    if (row_.adArgument) AdmobHelper::getInstance()->openURL(row_.adArgument->c_str());
}

void InvestigationScene::placeBackground() {
    background = placeAtCentre(pictures_.background());
}

// Objects 1 to 6, clue 1, objects 7 to 12, clue 2, objects 13 to 18, clue 3; only object 1
// pulses, and the clues wait at scale 0.
void InvestigationScene::placeObjectsAndClues() {
    for (int group = 0; group < casebook::kClueCount; ++group) {
        for (int i = 1; i <= casebook::kGroupSize; ++i) {
            // Numbers objects across groups: group 1 with i = 2 gives object 8.
            const int k = group * casebook::kGroupSize + i;
            objects[slot(k)] = place(pictures_.object(k), row_.objectPositions[slot(k)]);
            if (k == 1) objects[0]->runAction(pulse(scaleX, scaleY, meanScale(scaleX, scaleY)));
        }
        const int clue = group + 1;
        clues[slot(clue)] = place(pictures_.clue(clue), row_.cluePositions[slot(clue)]);
        clues[slot(clue)]->setScale(0.0f);
    }
}

// Every thumbnail waits below the board; the first group's slide into the bar.
void InvestigationScene::placeThumbnails() {
    for (int n = 1; n <= casebook::kObjectCount; ++n) {
        const float column = kThumbColumns[static_cast<size_t>((n - 1) % 3)];
        thumbs[slot(n)] = place(pictures_.thumbnail(n), {column, kThumbHidden}, 3);
        if (n <= casebook::kGroupSize) slideThumb(thumbs[slot(n)], n);
    }
}

void InvestigationScene::placeBottomFrame() {
    bottomFrame = place("fram.png", {512.001221f, 53.543922f});
}

// The four buttons at the column's foot, the sound started or not as MUSIC says, and the column
// collapsed under the settings button.
void InvestigationScene::buildSettingsColumn() {
    auto settings = hudButton("setting_btn.png", &InvestigationScene::settings_Action);
    auto home = hudButton("home_btn.png", &InvestigationScene::HomePopup);
    auto pause = hudButton("pause_btn.png", &InvestigationScene::PausePopup);
    // Only the resuming depends on MUSIC here; the button is built either way, with the picture
    // that matches the setting.
    if (MUSIC == 1) casebook::resumeSound();
    auto sound = hudButton(MUSIC == 1 ? "sound_on_btn.png" : "sound_off_btn.png",
                           &InvestigationScene::SoundBtnClicked);
    hudMenu = addChild(eng::Menu::create(), 50);
    hudMenu->setPosition(0.0f, 0.0f);
    homeButton = hudMenu->addItem(std::move(home));
    pauseButton = hudMenu->addItem(std::move(pause));
    soundButton = hudMenu->addItem(std::move(sound));
    settingsButton = hudMenu->addItem(std::move(settings));
    for (eng::MenuItemImage* button : {homeButton, pauseButton, soundButton}) {
        button->runAction(eng::MoveTo::create(0.5f, designPoint(kColumnFoot.x, kColumnFoot.y)));
        // Settings is left out of this loop because it is the one button that can open the column.
        button->setEnabled(false);
    }
    settingsCollapsed = true;
}

eng::Label* InvestigationScene::hudLabel(const char* text, float size, eng::Vec2 designAt) {
    auto* label = addChild(eng::Label::create(text, kFont, size));
    label->setPosition(designPoint(designAt.x, designAt.y));
    label->setScale(scaleX, scaleY);
    label->setColor({255, 255, 255});
    return label;
}

void InvestigationScene::placeClockAndScore() {
    timeIcon = place("time.png", {191, 74});
    // Shows zeros until the first tick, one second after the start, replaces them with 01:59.
    timeLabel = hudLabel("00:00", 28, {204, 74});
    scoreIcon = place("score.png", {191, 28});
    scoreLabel = hudLabel("0", 30, {204, 28});
}

void InvestigationScene::buildHintMeter() {
    hintEye = place("full_hint_dragon_eye.png", kHintSpot);
    hintEyeEmpty = place("no_hint_drgon_eye.png", kHintSpot);
    hintEyeEmpty->setVisible(false);
    hintEyeUnder = place("full_hint_dragon_eye.png", kHintSpot);
    // Hidden by scale rather than by visibility, because rechargeStep() brings it back with
    // setScale().
    hintEyeUnder->setScale(0.0f);
    hintEyeFrame = place(kRechargeFrames[0], kHintSpot);
    hintEyeFrame->setVisible(false);
    hintBadge = place("hint.png", kHintSpot);
}

void InvestigationScene::startClock() {
    schedule(&InvestigationScene::Timer, 1.0f);
}

void InvestigationScene::setHudEnabled(bool enabled) {
    for (eng::MenuItemImage* button : {settingsButton, homeButton, pauseButton, soundButton}) {
        button->setEnabled(enabled);
    }
}

// ---- search and score ----

bool InvestigationScene::onTouchBegan(eng::Touch& touch) {
    Screen::onTouchBegan(touch);

    if (casebook::hits(hintEye, touchPoint)) {
        hintEyeEmpty->setVisible(true);
        hintEyeFrame->setVisible(true);
        // Moves the eye out of reach so that it cannot be tapped again while it recharges;
        // Eye_Anim_10() brings it back. The method does not return here, but the eye's centre, at
        // design height 58, lies in the bar, so a tap there ends at the next test without a
        // penalty.
        hintEye->setPosition(designPoint(2000, 2000));
        Eye_Anim_1();
        ShowHints();
    }

    const float x = touchPoint.x, y = touchPoint.y;
    // The edges themselves count as outside. A touch out here is still claimed, but neither finds
    // anything nor costs points.
    if (x <= 0 || x >= casebook::kBoardWidth * scaleX || y <= kBarTop * scaleY ||
        y >= casebook::kBoardHeight * scaleY) {
        return true;
    }

    for (int group = 0; group < casebook::kClueCount; ++group) {
        for (int i = 1; i <= casebook::kGroupSize; ++i) {
            const int k = group * casebook::kGroupSize + i;
            if (casebook::hits(objects[slot(k)], touchPoint)) {
                findObject(k, group);
                return true;
            }
        }
        if (casebook::hits(clues[static_cast<size_t>(group)], touchPoint)) {
            takeClue(group + 1);
            return true;
        }
        const bool last = group == casebook::kClueCount - 1;
        // A later group can be touched only once the one before it is marked kGroupOver. With
        // counts of 6, 0, 0 the loop stops after clue 1; with 1000, 2, 0 it goes on to objects 7
        // to 12 and clue 2, then stops.
        if (last || foundInGroup[static_cast<size_t>(group)] != kGroupOver) break;
    }
    // Reached only when the touch hit no object and no clue of the groups that are open.
    minusScore();
    return true;
}

// `k` is the object's number from 1 and `group` its index from 0. The object is parked rather than
// removed, so its pointer stays valid and the hit test no longer meets it.
void InvestigationScene::findObject(int k, int group) {
    static constexpr std::array<void (InvestigationScene::*)(), 3> completionChecks = {
        &InvestigationScene::FourCompleted, &InvestigationScene::SixCompleted,
        &InvestigationScene::LastCompleted};
    // Counted before the check, since groupCompleted() compares the new count with six: the sixth
    // find has to see 6, not 5.
    ++foundInGroup[static_cast<size_t>(group)];
    (this->*completionChecks[static_cast<size_t>(group)])();
    thumbs[slot(k)]->setOpacity(0);
    objects[slot(k)]->setPosition(kParking);
    isScore();
    // From now on ShowHints() passes over this object, so a hint does not point at the parking
    // place.
    objectState[slot(k)] = kFound;
    auto* sparkle = addChild(eng::ParticleSystem::create("right3.plist"), 5);
    // Uses the thumbnail's place in the bar, not the object's, which has just been parked.
    sparkle->setPosition(thumbs[slot(k)]->position());
}

void InvestigationScene::groupCompleted(int group) {
    // An exact match makes the reveal happen once, on the sixth find. Neither a smaller count nor
    // kGroupOver passes.
    if (foundInGroup[static_cast<size_t>(group)] != casebook::kGroupSize) return;
    eng::Sprite* clue = clues[static_cast<size_t>(group)];
    clue->setScale(1.0f);
    clue->setOpacity(255);
    // The clue grows to twice the mean board scale: with both factors at 1 it swings between 0.9
    // and 2.
    clue->runAction(pulse(scaleX, scaleY, scaleX + scaleY));
    auto* sparkle = addChild(eng::ParticleSystem::create("right2.plist"), 2);
    sparkle->setPosition(clue->position());
}

void InvestigationScene::FourCompleted() {
    // The argument is the group's index in foundInGroup and clues; all three checks wait for the
    // same six finds.
    groupCompleted(0);
}
void InvestigationScene::SixCompleted() {
    groupCompleted(1);
}
void InvestigationScene::LastCompleted() {
    groupCompleted(2);
}

void InvestigationScene::takeClue(int clue) {
    ClueSound();
    static constexpr std::array<Timed, 3> opens = {&InvestigationScene::Clue1Complt,
                                                   &InvestigationScene::Clue2Complt,
                                                   &InvestigationScene::Clue3Complt};
    // Only the third clue of a puzzle case skips its popup. Clues 1 and 2 open theirs in both
    // kinds of case.
    const bool handsOver =
        clue == casebook::kClueCount && row_.variant() == casebook::CaseVariant::Puzzle;
    scheduleOnce(handsOver ? &InvestigationScene::goPuzzle : opens[slot(clue)], 0.5f);
    clues[slot(clue)]->setOpacity(0);
    // Parking the clue at once keeps it from being taken a second time during the half second
    // before the next step.
    clues[slot(clue)]->setPosition(kParking);
}

// Swaps the bar from the previous group to `group`, which must be 1 or 2. For 1 the old thumbnails
// are 1 to 6 and the new ones 7 to 12; for 2 they are 7 to 12 and 13 to 18.
void InvestigationScene::startGroup(int group) {
    const int firstOld = (group - 1) * casebook::kGroupSize + 1;
    const int firstNew = group * casebook::kGroupSize + 1;
    for (int i = 0; i < casebook::kGroupSize; ++i) {
        thumbs[slot(firstOld + i)]->setOpacity(0);
        thumbs[slot(firstNew + i)]->setOpacity(255);
    }
    for (int i = 0; i < casebook::kGroupSize; ++i)
        slideThumb(thumbs[slot(firstNew + i)], firstNew + i);
    // This is what opens the new group to touches, as onTouchBegan() goes past a group only when
    // it finds this mark.
    foundInGroup[static_cast<size_t>(group - 1)] = kGroupOver;
    casebook::playEffect("fire.mp3");
}

void InvestigationScene::ShowNextFour(float) {
    startGroup(1);
}
void InvestigationScene::ShowNextSix(float) {
    startGroup(2);
}

eng::Label* InvestigationScene::floatingLabel(const char* text, eng::Color3B color) {
    auto* label = addChild(eng::Label::create(text, kFont, 30), 2);
    label->setPosition(touchPoint);
    label->setScale(scaleX, scaleY);
    label->setColor(color);
    // The rise is in layer units: when the visible height equals the board height, the label
    // climbs 51 units.
    const float rise = casebook::visibleSize().height / casebook::kBoardHeight + 50;
    // The fade takes no time, so the label stays fully visible during the half-second climb and
    // then vanishes.
    label->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, {touchPoint.x, touchPoint.y + rise}), eng::FadeOut::create(0)));
    return label;
}

void InvestigationScene::isScore() {
    caseScore += 10;
    casebook::playEffect("Correct_tap.mp3");
    plusLabel = floatingLabel("+10", {255, 255, 102});
    scoreLabel->setString(std::to_string(caseScore));
}

void InvestigationScene::minusScore() {
    casebook::playEffect("Wrong_tap.wav");
    minusLabel = floatingLabel("-5", {255, 51, 51});
    // The score has no lower bound: a miss at 0 gives -5.
    caseScore -= 5;
    scoreLabel->setString(std::to_string(caseScore));
}

void InvestigationScene::ClueSound() {
    casebook::playEffect("ClueSound.wav");
}

// ---- clock, game over, the ways out ----

void InvestigationScene::Timer(float) {
    // The count drops before it is shown. From 120 the first tick leaves 119, which splits into
    // minute 1 and second 59.
    --secondsLeft;
    clockSeconds = secondsLeft % 60;
    clockMinutes = (secondsLeft / 60) % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", clockMinutes, clockSeconds);
    timeLabel->setString(text);
    // Time running out does not end the case here; the dialog follows a second later, which gives
    // ResumeBtnClue3() a chance to cancel it.
    if (secondsLeft <= 0) scheduleOnce(&InvestigationScene::GameOver, 1.0f);
}

void InvestigationScene::GameOver(float) {
    casebook::DialogBuilder dialog(*this);
    dialogBg = dialog.backdrop(50);
    resultPicture = dialog.picture("Game-Over_po.png", {512, 450}, 50);
    dialogButton1 =
        dialog.button("home.png", {400, 220}, [this](eng::Node* sender) { goHome(sender); });
    dialogButton2 =
        dialog.button("restart.png", {625, 220}, [this](eng::Node* sender) { Restart(sender); });
    dialogMenu = dialog.menu(50);
    unschedule(&InvestigationScene::Timer);
    settingsButton->setEnabled(false);
    casebook::pauseListenerOf(*this);
    // A clue popup already scheduled can still open over this dialog. The flag tells the handlers
    // that close it to lock the case again instead of carrying on.
    caseLost_ = true;
}

// Takes back what closing a popup has just restored, so callers run it after setHudEnabled(true)
// and resumeListenerOf().
void InvestigationScene::keepCaseLost() {
    settingsButton->setEnabled(false);
    casebook::pauseListenerOf(*this);
}

// Serves both the game-over dialog and the Home dialog. The latter paused the director, so it is
// resumed before the scene is left.
void InvestigationScene::goHome(eng::Node*) {
    clickedSound();
    casebook::resumeDirector();
    casebook::resumeListenerOf(*this);
    casebook::goHome();
}

void InvestigationScene::Restart(eng::Node*) {
    restartCase();
}

void InvestigationScene::restartCase() {
    clickedSound();
    casebook::resumeListenerOf(*this);
    settingsButton->setEnabled(true);
    // A dialog opened over the game-over dialog may have paused the director; the new case
    // must start with it running.
    casebook::resumeDirector();
    // Asks for the same case by number rather than resetting the fields in place.
    casebook::openCase(row_.caseNumber);
}

// ---- hint meter ----

void InvestigationScene::ShowHints() {
    StarSound();
    for (int k = 1; k <= casebook::kObjectCount; ++k) {
        // Picks the lowest number not yet found: with 1 and 2 found, the sparkle appears at object
        // 3. When all 18 are found only the sound plays. Clues are not hinted at.
        if (objectState[slot(k)] != kNotFound) continue;
        auto* sparkle = addChild(eng::ParticleSystem::create("right.plist"), 2);
        sparkle->setPosition(objects[slot(k)]->position());
        return;
    }
}

void InvestigationScene::StarSound() {
    casebook::playEffect("magical_stars.mp3");
}

// Shows one of the nine recharge pictures and books the next step. Nine steps of 1.5 seconds keep
// the eye away for 13.5 seconds in all.
void InvestigationScene::rechargeStep(int frame, Timed next) {
    hintEyeUnder->setScale(1.0f);
    hintEyeFrame->setPicture(kRechargeFrames[slot(frame)]);
    scheduleOnce(next, 1.5f);
}

void InvestigationScene::Eye_Anim_1() {
    rechargeStep(1, &InvestigationScene::Eye_Anim_2);
    // The eye itself vanishes while the frames run in its place; only the first step has to do
    // this.
    hintEye->setScale(0.0f);
}

void InvestigationScene::Eye_Anim_2(float) {
    rechargeStep(2, &InvestigationScene::Eye_Anim_3);
}
void InvestigationScene::Eye_Anim_3(float) {
    rechargeStep(3, &InvestigationScene::Eye_Anim_4);
}
void InvestigationScene::Eye_Anim_4(float) {
    rechargeStep(4, &InvestigationScene::Eye_Anim_5);
}
void InvestigationScene::Eye_Anim_5(float) {
    rechargeStep(5, &InvestigationScene::Eye_Anim_6);
}
void InvestigationScene::Eye_Anim_6(float) {
    rechargeStep(6, &InvestigationScene::Eye_Anim_7);
}
void InvestigationScene::Eye_Anim_7(float) {
    rechargeStep(7, &InvestigationScene::Eye_Anim_8);
}
void InvestigationScene::Eye_Anim_8(float) {
    rechargeStep(8, &InvestigationScene::Eye_Anim_9);
}
void InvestigationScene::Eye_Anim_9(float) {
    rechargeStep(9, &InvestigationScene::Eye_Anim_10);
}

void InvestigationScene::Eye_Anim_10(float) {
    hintEye->setScale(1.0f);
    hintEyeUnder->setScale(0.0f);
    // Back within reach of the touch test, so from here a hint can be asked for again.
    hintEye->setPosition(designPoint(kHintSpot.x, kHintSpot.y));
    hintEyeEmpty->setVisible(false);
    hintEyeFrame->setVisible(false);
    // A short swell to 1.2 times the board factors and back. It also leaves the eye at the board's
    // own scale instead of the plain 1 set above.
    hintEye->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f * scaleX, 1.2f * scaleY),
                              eng::ScaleTo::create(0.2f, scaleX, scaleY)));
}

// ---- settings column and its dialogs ----

void InvestigationScene::settings_Action(eng::Node*) {
    clickedSound();
    if (settingsCollapsed) {
        // Action() turns the button back by the same half turn, so a full open and close returns
        // it to its first angle.
        settingsButton->runAction(eng::RotateBy::create(0.5f, 180.0f));
        homeButton->runAction(eng::MoveTo::create(0.5f, designPoint(970, 304)));
        homeButton->setEnabled(true);
        pauseButton->runAction(eng::MoveTo::create(0.5f, designPoint(970, 219)));
        pauseButton->setEnabled(true);
        soundButton->runAction(eng::MoveTo::create(0.5f, designPoint(970, 134)));
        soundButton->setEnabled(true);
        settingsCollapsed = false;
    } else {
        Action();
    }
}

// Folds the three buttons back under the settings button. Used by the settings button itself and
// by ResumeBtnClicked().
void InvestigationScene::Action() {
    settingsButton->runAction(eng::RotateBy::create(0.5f, -180.0f));
    for (eng::MenuItemImage* button : {homeButton, pauseButton, soundButton}) {
        button->runAction(eng::MoveTo::create(0.5f, designPoint(kColumnFoot.x, kColumnFoot.y)));
        button->setEnabled(false);
    }
    settingsCollapsed = true;
}

void InvestigationScene::SoundBtnClicked(eng::Node*) {
    auto& audio = eng::platform().audio();
    if (MUSIC == 1) {
        // Only the picture changes; the button and its callback remain, so the next tap comes back
        // here.
        soundButton->setNormalImage(eng::Sprite::create("sound_off_btn.png"));
        MUSIC = 0;
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
    } else {
        soundButton->setNormalImage(eng::Sprite::create("sound_on_btn.png"));
        // Must be set before resumeSound(), which does nothing unless MUSIC is 1.
        MUSIC = 1;
        casebook::resumeSound();
    }
}

void InvestigationScene::PausePopup(eng::Node*) {
    clickedSound();
    casebook::DialogBuilder dialog(*this);
    dialogBg = dialog.backdrop();
    dialogPicture = dialog.pictureAtCentre("Pause_po.png");
    dialogButton1 = dialog.button("play.png", {514, 260},
                                  [this](eng::Node* sender) { ResumeBtnClicked(sender); });
    dialogMenu = dialog.menu();
    // The buttons and the touch listener are blocked separately, because the menu does not go
    // through the scene's touch handler. Both ways out of the dialog have to lift this again.
    setHudEnabled(false);
    casebook::pauseDirector();
    casebook::pauseListenerOf(*this);
}

void InvestigationScene::HomePopup(eng::Node*) {
    clickedSound();
    casebook::DialogBuilder dialog(*this);
    dialogBg = dialog.backdrop();
    dialogPicture = dialog.pictureAtCentre("Home_po.png");
    dialogButton1 =
        dialog.button("yes.png", {400, 260}, [this](eng::Node* sender) { goHome(sender); });
    // No shares its handler with the Pause dialog, which works because both dialogs store their
    // nodes in the same fields.
    dialogButton2 = dialog.button("no.png", {625, 260},
                                  [this](eng::Node* sender) { ResumeBtnClicked(sender); });
    dialogMenu = dialog.menu();
    setHudEnabled(false);
    casebook::pauseDirector();
    casebook::pauseListenerOf(*this);
}

void InvestigationScene::ResumeBtnClicked(eng::Node*) {
    // Action() folds the column and sets this to true again, so the column ends up closed whether
    // or not it was open before.
    settingsCollapsed = false;
    Action();
    setHudEnabled(true);
    clickedSound();
    casebook::resumeDirector();
    casebook::shrinkAway({dialogBg, dialogPicture, dialogMenu});
    casebook::resumeListenerOf(*this);
    // Comes last because the calls above have just enabled the settings button and the listener,
    // both of which must stay off in a lost case.
    if (caseLost_) keepCaseLost();
}

// ---- clue popups ----

void InvestigationScene::openCluePopup(int clue, Pressed onContinue) {
    clickedSound();
    // The three clues share this popup and differ only in the picture number and in the handler
    // bound to Continue.
    cluePopup = casebook::CluePopup::open(
        *this, pictures_.cluePopup(clue),
        [this, onContinue](eng::Node* sender) { (this->*onContinue)(sender); });
    setHudEnabled(false);
    casebook::pauseDirector();
    casebook::pauseListenerOf(*this);
}

// Leaves the touch listener paused. Each Continue handler resumes it and then decides whether the
// case goes on or stays locked.
void InvestigationScene::closeCluePopup() {
    setHudEnabled(true);
    clickedSound();
    casebook::resumeDirector();
    casebook::shrinkAway(cluePopup.nodes());
}

void InvestigationScene::Clue1Complt(float) {
    openCluePopup(1, &InvestigationScene::ResumeBtnClue1);
}
void InvestigationScene::Clue2Complt(float) {
    openCluePopup(2, &InvestigationScene::ResumeBtnClue2);
}
void InvestigationScene::Clue3Complt(float) {
    openCluePopup(3, &InvestigationScene::ResumeBtnClue3);
}

void InvestigationScene::ResumeBtnClue1(eng::Node*) {
    closeCluePopup();
    casebook::resumeListenerOf(*this);
    // Returning here means the next group is not scheduled, so a lost case gets no new thumbnails.
    if (caseLost_) return keepCaseLost();
    scheduleOnce(&InvestigationScene::ShowNextFour, 0.5f);
}

void InvestigationScene::ResumeBtnClue2(eng::Node*) {
    closeCluePopup();
    casebook::resumeListenerOf(*this);
    if (caseLost_) return keepCaseLost();
    scheduleOnce(&InvestigationScene::ShowNextSix, 0.5f);
}

void InvestigationScene::ResumeBtnClue3(eng::Node*) {
    closeCluePopup();
    // The search is over, so the hint meter goes away with the popup.
    casebook::shrinkAway({hintEye, hintBadge});
    unschedule(&InvestigationScene::Timer);
    // Past the third clue the case has no time limit, so a game over already asked for by the
    // last tick must not follow.
    unschedule(&InvestigationScene::GameOver);
    casebook::resumeListenerOf(*this);
    if (caseLost_) return keepCaseLost();
    // Reached only in lab-and-arrest cases, since takeClue() sends a puzzle case's third clue to
    // goPuzzle().
    scheduleOnce(&InvestigationScene::LabPopup, 0.5f);
}

// ---- the puzzle cases' hand-over ----

void InvestigationScene::goPuzzle(float) {
    clickedSound();
    casebook::openPuzzle(row_.caseNumber);
}

// ---- lab step and arrest ----

void InvestigationScene::LabPopup(float) {
    // Without lab settings the step ends here, so ShowLabOtv(), which is scheduled below, can read
    // them without a test.
    if (!row_.labSettings()) return;
    const casebook::LabSettings& lab = *row_.labSettings();
    casebook::DialogBuilder panel(*this);
    labBg = panel.backdrop(50);
    labFrame = panel.picture(lab.labFrameFile, {512, 404}, 50);
    labScannerBase = panel.picture(lab.scannerBaseFile, lab.scannerBasePosition, 50);

    // One layer above the panel pictures at 50, so that the scanner is drawn over its base.
    labScanner = addChild(eng::Sprite::create(lab.scannerFirstFrame), 51);
    std::vector<std::string> frames;
    for (int i = 1; i <= lab.scannerFrameCount; ++i)
        frames.push_back(lab.scannerFrameFormat(i));
    labScanner->runAction(eng::RepeatForever::create(
        eng::FrameAnimation::create(std::move(frames), lab.scannerFrameDelay, 2)));
    labScanner->setPosition(designPoint(lab.scannerPosition.x, lab.scannerPosition.y));
    labScanner->setScale(scaleX, scaleY);

    setHudEnabled(false);
    // The director is left running for the scanner animation and this delay; ShowLabOtv() pauses
    // it once the result is up.
    scheduleOnce(&InvestigationScene::ShowLabOtv, lab.resultDelay);
}

void InvestigationScene::ShowLabOtv(float) {
    const casebook::LabSettings& lab = *row_.labSettings();
    casebook::DialogBuilder result(*this);
    // A case may have no result picture, which is why nodesHiddenByArrest() tests labResult.
    if (lab.resultFile) labResult = result.picture(*lab.resultFile, {775, 397}, 50);
    labContinue = result.button("L1_lab_continue.png", lab.labContinuePosition,
                                [this](eng::Node* sender) { SuspectArrest(sender); });
    labMenu = result.menu();
    casebook::pauseDirector();
    casebook::pauseListenerOf(*this);
}

void InvestigationScene::SuspectArrest(eng::Node* sender) {
    if (arrest_) arrest_->SuspectArrest(sender);
}

std::vector<eng::Node*> InvestigationScene::nodesHiddenByArrest() {
    // Meant for after ShowLabOtv(), which creates labMenu. The optional result is added only when
    // present, so it does not put a null in the list.
    std::vector<eng::Node*> nodes = {labBg, labFrame, labScannerBase, labScanner};
    if (labResult) nodes.push_back(labResult);
    nodes.insert(nodes.end(), {labMenu, hintEye, hintBadge});
    return nodes;
}
