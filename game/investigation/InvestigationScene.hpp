#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/touch.hpp"
#include "game/common/board.hpp"
#include "game/common/case_layout.hpp"
#include "game/investigation/ArrestSequence.hpp"

// The scene of one case: the search for eighteen objects in three groups against the clock,
// the hint meter, the settings column and its dialogs, the clue popups, and, in the cases that
// end here, the lab step and the arrest. Each case's class derives from it and gives it the
// case's row and its own createScene.
class InvestigationScene : public eng::Layer, public ArrestHost {
public:
    ~InvestigationScene() override = default;
    bool init() override;
    // "LevelScene" and the case number.
    std::string_view name() const override { return name_; }

    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void onTouchCancelled(eng::Touch& touch);

    // Search and score.
    void FourCompleted();
    void SixCompleted();
    void LastCompleted();
    void ShowNextFour(float);
    void ShowNextSix(float);
    void isScore();
    void minusScore();
    void ClueSound();

    // Clock and the ways out.
    void Timer(float);
    void GameOver(float);
    void goHome(eng::Node* sender);
    void Restart(eng::Node* sender);

    // Hint meter.
    void ShowHints();
    void StarSound();
    void Eye_Anim_1();
    void Eye_Anim_2(float);
    void Eye_Anim_3(float);
    void Eye_Anim_4(float);
    void Eye_Anim_5(float);
    void Eye_Anim_6(float);
    void Eye_Anim_7(float);
    void Eye_Anim_8(float);
    void Eye_Anim_9(float);
    void Eye_Anim_10(float);

    // Settings column and its dialogs.
    void settings_Action(eng::Node* sender);
    void Action();
    void SoundBtnClicked(eng::Node* sender);
    void PausePopup(eng::Node* sender);
    void HomePopup(eng::Node* sender);
    void ResumeBtnClicked(eng::Node* sender);
    void clickedSound() override;

    // Clue popups.
    void Clue1Complt(float);
    void Clue2Complt(float);
    void Clue3Complt(float);
    void ResumeBtnClue1(eng::Node* sender);
    void ResumeBtnClue2(eng::Node* sender);
    void ResumeBtnClue3(eng::Node* sender);

    // Puzzle cases: the hand-over to the case's puzzle scene.
    void goPuzzle(float);

    // Lab step and arrest.
    void LabPopup(float);
    void ShowLabOtv(float);
    void SuspectArrest(eng::Node* sender);

    // The arrest screen's side of this scene.
    eng::Node& arrestLayer() override { return *this; }
    casebook::BoardScale arrestScale() const override { return {scaleX, scaleY}; }
    std::vector<eng::Node*> nodesHiddenByArrest() override;
    void restartCase() override;

    // `row` must outlive the scene.
    explicit InvestigationScene(const casebook::CaseLayout& row);

private:
    using Timed = void (InvestigationScene::*)(float);
    using Pressed = void (InvestigationScene::*)(eng::Node*);

    eng::Sprite* place(std::string picture, eng::Vec2 designAt, int z = 0);
    std::unique_ptr<eng::MenuItemImage> hudButton(const char* picture, Pressed callback);
    void setHudEnabled(bool enabled);
    void groupCompleted(int group);
    void findObject(int k, int group);
    void takeClue(int clue);
    void startGroup(int group);
    eng::Label* floatingLabel(const char* text, eng::Color3B color);
    void rechargeStep(int frame, Timed next);
    void openCluePopup(int clue, Pressed onContinue);
    void closeCluePopup();
    // After any dialog over the game-over dialog closes, the scene stands as the game over left
    // it: no taps on the board and no settings button.
    void keepCaseLost();

    const casebook::CaseLayout& row_;
    std::string name_;
    casebook::CasePictures pictures_;
    // Set when the game-over dialog opens; nothing but its buttons leads on from then.
    bool caseLost_ = false;

    eng::Vec2 touchPoint{0.0f, 0.0f};
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    std::array<int32_t, 3> foundInGroup{};
    int32_t secondsLeft = 0;
    int32_t clockSeconds = 0;
    int32_t clockMinutes = 0;
    int32_t caseScore = 0;
    std::array<int32_t, casebook::kObjectCount> objectState{};
    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, casebook::kObjectCount> objects{};
    std::array<eng::Sprite*, casebook::kObjectCount> thumbs{};
    std::array<eng::Sprite*, casebook::kClueCount> clues{};
    eng::Sprite* cluePopupBg = nullptr;
    eng::Sprite* cluePopupFrame = nullptr;
    eng::MenuItemImage* cluePopupContinue = nullptr;
    eng::Menu* cluePopupMenu = nullptr;
    eng::Sprite* cluePopupTitle = nullptr;
    eng::Sprite* cluePopupText = nullptr;
    eng::Sprite* cluePopupPicture = nullptr;
    eng::Sprite* labBg = nullptr;
    eng::Sprite* labFrame = nullptr;
    eng::Sprite* labScannerBase = nullptr;
    eng::Sprite* labScanner = nullptr;
    eng::Sprite* labResult = nullptr;
    eng::MenuItemImage* labContinue = nullptr;
    eng::Menu* labMenu = nullptr;
    // The arrest and jail nodes, in the cases that end in this scene.
    std::optional<ArrestSequence> arrest_;
    eng::Sprite* timeIcon = nullptr;
    eng::Label* timeLabel = nullptr;
    eng::Sprite* scoreIcon = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::Label* plusLabel = nullptr;
    eng::Label* minusLabel = nullptr;
    eng::Sprite* dialogPicture = nullptr;
    eng::Sprite* hintBadge = nullptr;
    eng::Sprite* hintEye = nullptr;
    eng::Sprite* hintEyeEmpty = nullptr;
    eng::Sprite* hintEyeFrame = nullptr;
    eng::Sprite* hintEyeUnder = nullptr;
    eng::Sprite* dialogBg = nullptr;
    eng::MenuItemImage* dialogButton1 = nullptr;
    eng::MenuItemImage* dialogButton2 = nullptr;
    eng::Menu* dialogMenu = nullptr;
    eng::Sprite* resultPicture = nullptr;
    bool settingsCollapsed = true;
    eng::Menu* hudMenu = nullptr;
    eng::Sprite* bottomFrame = nullptr;
    eng::MenuItemImage* settingsButton = nullptr;
    eng::MenuItemImage* homeButton = nullptr;
    eng::MenuItemImage* pauseButton = nullptr;
    eng::MenuItemImage* soundButton = nullptr;
};
