#pragma once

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

// The picture puzzle that closes a puzzle case: pieces dragged from their starts onto their own
// targets, the completed picture, the third clue's popup and the arrest. Each case's class
// derives from it and gives it the case's row and its own createScene.
class PuzzleScene : public eng::Layer, public ArrestHost {
public:
    ~PuzzleScene() override = default;
    bool init() override;
    // "Puzzle" and the case number.
    std::string_view name() const override { return name_; }

    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void onTouchCancelled(eng::Touch& touch);

    void PuzzleCompleted(float);
    void Clue3Complt(float);
    void SuspectArrest(eng::Node* sender);
    void Restart(eng::Node* sender);
    void clickedSound() override;

    // The arrest screen's side of this scene.
    eng::Node& arrestLayer() override { return *this; }
    casebook::BoardScale arrestScale() const override { return {scaleX, scaleY}; }
    std::vector<eng::Node*> nodesHiddenByArrest() override;
    void restartCase() override;

    // `row`, a puzzle case's, must outlive the scene.
    explicit PuzzleScene(const casebook::CaseLayout& row);

private:
    eng::Sprite* place(std::string picture, eng::Vec2 designAt, int z);
    eng::Sprite* piece(int k) const { return pieces[slot(k)]; }
    static size_t slot(int k) { return static_cast<size_t>(k - 1); }
    bool allPlaced() const;

    const casebook::CaseLayout& row_;
    const casebook::PuzzleLayout& puzzle_;
    std::string name_;
    casebook::CasePictures pictures_;
    // Set by the completion check that finds every piece placed; no later check completes again.
    bool completed_ = false;

    eng::Vec2 touchPoint{0.0f, 0.0f};
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    eng::Sprite* puzzleBackdrop = nullptr;
    eng::Sprite* puzzleFrame = nullptr;
    eng::Sprite* puzzleTitle = nullptr;
    eng::Sprite* puzzleOutline = nullptr;
    eng::Sprite* completedPicture = nullptr;
    std::vector<eng::Sprite*> targetMarkers;
    std::vector<eng::Sprite*> pieces;
    eng::Sprite* dragMarker = nullptr;
    std::vector<bool> placed;
    int32_t selectedPiece = 0;
    eng::Sprite* checkMark = nullptr;
    eng::Sprite* cluePopupBg = nullptr;
    eng::Sprite* cluePopupFrame = nullptr;
    eng::MenuItemImage* cluePopupContinue = nullptr;
    eng::Menu* cluePopupMenu = nullptr;
    eng::Sprite* cluePopupTitle = nullptr;
    eng::Sprite* cluePopupText = nullptr;
    eng::Sprite* cluePopupPicture = nullptr;
    // The arrest and jail nodes.
    std::optional<ArrestSequence> arrest_;
};
