#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/touch.hpp"
#include "game/common/progress.hpp"

// The level select: one case on show at a time, two arrows to page, back to the title, and a
// tap on an open case's thumbnail to start it.
class LevelScene : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    ~LevelScene() override = default;
    bool init() override;
    std::string_view name() const override { return "LevelScene"; }

    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void onTouchCancelled(eng::Touch& touch);

    void clickedSound();

private:
    enum class Place { OnShow, WaitingLeft, WaitingRight };
    void placeCase(int caseNumber, Place place);
    void openCase(int caseNumber);

    eng::Vec2 touchPoint{0.0f, 0.0f};
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    eng::Sprite* selectBackground = nullptr;
    eng::Sprite* backButton = nullptr;
    eng::Sprite* headerPicture = nullptr;
    eng::Sprite* selectCharacter = nullptr;
    std::array<eng::Sprite*, casebook::kLastCase> caseThumbnails{};
    std::array<eng::Sprite*, casebook::kLastCase> caseTitles{};
    std::array<eng::Sprite*, casebook::kLastCase - 1> lockOverlays{};  // cases 2..10
    int32_t currentPage = 0;
    eng::Sprite* nextArrow = nullptr;
    eng::Sprite* prevArrow = nullptr;
    std::array<int32_t, casebook::kLastCase - 1> unlockValues{};  // "Unlock_2".."Unlock_10"
};
