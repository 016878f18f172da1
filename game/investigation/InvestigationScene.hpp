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
#include "game/arrest/ArrestSequence.hpp"
#include "game/common/board.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/modal_dialog.hpp"

// The scene of one case, built from the case's row: the search for eighteen objects in three
// groups against the clock, the hint meter, the settings column and its dialogs, the clue
// popups, and, in the cases that end here, the lab step and the arrest.
class InvestigationScene : public ArrestHost {
public:
    // `row` must outlive the scene.
    explicit InvestigationScene(const casebook::CaseLayout& row);
    ~InvestigationScene() override = default;
    bool init() override;
    // "LevelScene" and the case number.
    std::string_view name() const override { return name_; }

    bool onTouchBegan(eng::Touch& touch) override;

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
    std::vector<eng::Node*> nodesHiddenByArrest() override;
    void restartCase() override;

private:
    using Timed = void (InvestigationScene::*)(float);
    using Pressed = void (InvestigationScene::*)(eng::Node*);

    // The build's steps.
    void resetFields();
    void callTheAdBridge();
    void placeBackground();
    void placeObjectsAndClues();
    void placeThumbnails();
    void placeBottomFrame();
    void buildSettingsColumn();
    void placeClockAndScore();
    void buildHintMeter();
    void startClock();

    std::unique_ptr<eng::MenuItemImage> hudButton(const char* picture, Pressed callback);
    eng::Label* hudLabel(const char* text, float size, eng::Vec2 designAt);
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
    // The nodes of the clue popup opened last.
    casebook::CluePopup cluePopup;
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
