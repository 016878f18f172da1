#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/touch.hpp"
#include "game/common/navigation.hpp"
#include "game/common/progress.hpp"
#include "game/common/screen.hpp"

// The level select: one case on show at a time, two arrows to page, back to the title, and a
// tap on an open case's thumbnail to start it.
class LevelScene : public casebook::Screen {
public:
    static std::unique_ptr<eng::Scene> createScene();
    ~LevelScene() override = default;
    bool init() override;
    std::string_view name() const override { return casebook::kLevelSelectScene; }

    bool onTouchBegan(eng::Touch& touch) override;

private:
    enum class Place { OnShow, WaitingLeft, WaitingRight };
    void placeCase(int caseNumber, Place place);
    void openCase(int caseNumber);

    eng::Sprite* selectBackground = nullptr;
    eng::Sprite* backButton = nullptr;
    eng::Sprite* headerPicture = nullptr;
    eng::Sprite* selectCharacter = nullptr;
    std::vector<eng::Sprite*> caseThumbnails;
    std::vector<eng::Sprite*> caseTitles;
    std::vector<eng::Sprite*> lockOverlays;  // cases 2..10
    int32_t currentPage = 0;
    eng::Sprite* nextArrow = nullptr;
    eng::Sprite* prevArrow = nullptr;
    std::vector<int32_t> unlockValues;  // "Unlock_2".."Unlock_10"
};
