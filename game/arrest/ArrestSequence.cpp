/*
 * Runs the close of a case on the host's layer: the screen with two suspects, then a jail
 * animation whose steps hand over to one another through named timers. Sprites made in one step
 * are kept in fields and moved or stamped by later ones, so the steps depend on running in order.
 * The right button leads through to the level select, the wrong one to the host's restartCase().
 */
#include "game/arrest/ArrestSequence.hpp"

#include "engine/actions.hpp"
#include "engine/platform.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/modal_dialog.hpp"
#include "game/common/navigation.hpp"
#include "game/common/sound.hpp"

using casebook::designPoint;

namespace {

constexpr int kScreenZ = 50;
constexpr int kButtonsZ = 51;
constexpr const char* kArrestButton = "suspect_arrest_Arrest_btn.png";

// The stamps grow to three times their picture and settle at it, whatever the board factors.
std::unique_ptr<eng::Sequence> stampPunch() {
    return eng::Sequence::create(eng::ScaleTo::create(0.3f, 3.0f),
                                 eng::ScaleTo::create(0.1f, 1.0f));
}

}  // namespace

// The key to store is settled here: with ten cases, case 3 gets case 4's key and case 10 gets
// none, so SuspectJail then stores nothing.
ArrestSequence::ArrestSequence(ArrestHost& host, const casebook::CaseLayout& row)
    : host_(host),
      row_(row.arrest),
      pictures_(row),
      unlock_(casebook::unlockAfter(row.caseNumber, casebook::lastCase())) {}

// Repeats until stop() is given the same name, so both strings must match. The callback captures
// this, so the sequence must outlive its timers on the host.
void ArrestSequence::every(Step step, const char* name, float seconds) {
    host_.scheduleTimer(
        eng::TimerId::named(name), [this, step](float dt) { (this->*step)(dt); }, seconds, true);
}

void ArrestSequence::once(Step step, const char* name, float seconds) {
    host_.scheduleTimer(
        eng::TimerId::named(name), [this, step](float dt) { (this->*step)(dt); }, seconds, false);
}

void ArrestSequence::stop(const char* name) {
    host_.unscheduleTimer(eng::TimerId::named(name));
}

eng::Sprite* ArrestSequence::place(std::string picture, eng::Vec2 designAt) {
    return host_.place(std::move(picture), designAt, kScreenZ);
}

void ArrestSequence::SuspectArrest(eng::Node*) {
    host_.clickedSound();
    casebook::resumeDirector();
    casebook::resumeListenerOf(host_);
    casebook::shrinkAway(host_.nodesHiddenByArrest());

    casebook::DialogBuilder screen(host_);
    arrestBg = screen.backdrop(kScreenZ);
    arrestFrame = place("suspect_arrest_frae.png", {512, 404});
    // Entry 0 goes over the left suspect and entry 1 over the right; without tags both fields stay
    // null.
    if (row_.evidenceTags) {
        arrestTagB = place((*row_.evidenceTags)[1], {841, 611});
        arrestTagA = place((*row_.evidenceTags)[0], {454, 611});
    }
    suspectA = place(pictures_.suspect(1), {334, 414});
    suspectB = place(pictures_.suspect(2), {750, 414});
    arrestClues[0] = place(pictures_.arrestCard(1), {171, 529});
    arrestClues[1] = place(pictures_.arrestCard(1), {563, 529});
    arrestClues[2] = place(pictures_.arrestCard(2), {171, 420});
    arrestClues[3] = place(pictures_.arrestCard(2), {563, 420});
    arrestClues[4] = place(row_.thirdClueCards[0], {171, 311});
    arrestClues[5] = place(row_.thirdClueCards[1], {563, 311});

    auto guilty = [this](eng::Node* sender) { ShowGuilty(sender); };
    auto innocent = [this](eng::Node*) { host_.restartCase(); };
    // With guiltySuspect 2, as in case 10, the left button restarts and the right one convicts.
    // Two lambdas never share a type, so one arm is converted to Callback for the conditional to
    // compile.
    const bool leftGuilty = row_.guiltySuspect == 1;
    arrestButtonA = screen.button(kArrestButton, {314, 210},
                                  leftGuilty ? eng::MenuItemImage::Callback(guilty) : innocent);
    arrestButtonB = screen.button(kArrestButton, {704, 210},
                                  leftGuilty ? eng::MenuItemImage::Callback(innocent) : guilty);
    arrestMenu = screen.menu(kButtonsZ);
}

void ArrestSequence::ShowGuilty(eng::Node*) {
    host_.clickedSound();
    guiltyStamp = place("suspect_arrest_guilty.png", row_.stampPosition);
    guiltyStamp->runAction(stampPunch());
    once(&ArrestSequence::JailSuspect, "JailSuspect", 0.5f);
}

void ArrestSequence::JailSuspect(float) {
    // The menu sits at z 51, above the jail pictures at 50, so its buttons would show through
    // unless shrunk.
    arrestMenu->setScale(0.0f);
    jailBg = place("jail_bg.png", {512, 384});
    // The criminal and the lockup start outside the 1024 by 768 board and slide in later.
    criminal = place(pictures_.criminal(), {-529, 342});
    lockup = place("lockup.png", {512, 5000});
    arrestedStamp = place("Arrested.png", {224, 585});
    arrestedStamp->setScale(0.0f);
    every(&ArrestSequence::SuspectCame, "SuspectCame", 0.8f);
}

void ArrestSequence::SuspectCame(float) {
    criminal->runAction(eng::EaseBackInOut::create(
        eng::MoveTo::create(0.8f, designPoint(512.972778f, 317.041168f))));
    stop("SuspectCame");
    // Both timers count from here: the criminal arrives at 0.8 s, the lockup starts at 2 s and
    // lands at 3 s, and the stamp follows at 4 s.
    every(&ArrestSequence::SuspectJail, "SuspectJail", 2.0f);
    every(&ArrestSequence::SuspectArrest2, "SuspectArrest2", 4.0f);
}

void ArrestSequence::SuspectJail(float) {
    lockup->runAction(eng::MoveTo::create(1.0f, designPoint(510.054474f, 383.918945f)));
    // The delay equals the lockup's travel time, so the sound falls on its arrival.
    once(&ArrestSequence::ArrestSound, "ArrestSound", 1.0f);
    stop("SuspectJail");
    if (unlock_) eng::platform().store().setInteger(unlock_->key, unlock_->value);
}

void ArrestSequence::ArrestSound(float) {
    casebook::playEffect("Close Vault.mp3");
    once(&ArrestSequence::StempSound, "StempSound", 0.2f);
}

void ArrestSequence::StempSound(float) {
    casebook::playEffect("Stamp.wav");
}

void ArrestSequence::SuspectArrest2(float) {
    arrestedStamp->runAction(stampPunch());
    stop("SuspectArrest2");
    // The stamp's punch takes 0.4 s, which leaves it at rest for about 0.7 s before the scene
    // changes.
    every(&ArrestSequence::goNext, "goNext", 1.1f);
}

void ArrestSequence::goNext(float) {
    host_.clickedSound();
    casebook::goLevelSelect();
}
