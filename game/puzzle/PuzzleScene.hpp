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
#include "game/arrest/ArrestSequence.hpp"
#include "game/common/board.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/modal_dialog.hpp"

// The picture puzzle that closes a puzzle case, built from the case's row: pieces dragged from
// their starts onto their own targets, the completed picture, the third clue's popup and the
// arrest.
class PuzzleScene : public ArrestHost {
public:
    // `row`, a puzzle case's, must outlive the scene.
    explicit PuzzleScene(const casebook::CaseLayout& row);
    ~PuzzleScene() override = default;
    bool init() override;
    // "Puzzle" and the case number.
    std::string_view name() const override { return name_; }

    bool onTouchBegan(eng::Touch& touch) override;
    void onTouchMoved(eng::Touch& touch) override;
    void onTouchEnded(eng::Touch& touch) override;

    void PuzzleCompleted(float);
    void Clue3Complt(float);
    void SuspectArrest(eng::Node* sender);
    void Restart(eng::Node* sender);

    // The arrest screen's side of this scene.
    std::vector<eng::Node*> nodesHiddenByArrest() override;
    void restartCase() override;

private:
    eng::Sprite* piece(int k) const { return pieces[slot(k)]; }
    static size_t slot(int k) { return static_cast<size_t>(k - 1); }
    bool allPlaced() const;

    const casebook::CaseLayout& row_;
    const casebook::PuzzleLayout& puzzle_;
    std::string name_;
    casebook::CasePictures pictures_;
    // Set by the completion check that finds every piece placed; no later check completes again.
    bool completed_ = false;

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
    // The third clue's popup.
    casebook::CluePopup cluePopup;
    // The arrest and jail nodes.
    std::optional<ArrestSequence> arrest_;
};
