// The press bounce as it is seen: PLAY and an open case's thumbnail grow through the first half
// of the fade that their tap starts, as a pager arrow grows on the level select, where no fade
// follows.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "game/app/entry.hpp"
#include "game/app/scenes.hpp"
#include "game/frontend/LevelScene.hpp"
#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

using eng::gles2::Image;

const eng::Node* showing(const eng::Director& director, const std::string& picture) {
    const eng::Node* found = nullptr;
    director.getRunningScene()->visitInDrawOrder([&](const eng::Node& node) {
        if (!found && node.pictureName() == picture) found = &node;
    });
    return found;
}

// The frame pixels across a picture's flat fill (darkened by the fade) on the row at `row` (frame
// pixels, y down), out from the column `centre` to the picture's border on either side.
int fillWidth(const Image& frame, Rgb fill, float darkness, int centre, int row) {
    const auto alpha = static_cast<int>(std::lround(darkness * 255.0f));
    Rgb seen;
    for (size_t k = 0; k < 3; ++k)
        seen[k] = static_cast<uint8_t>((fill[k] * (255 - alpha) + 127) / 255);
    auto matches = [&](int x) {
        const uint8_t* p = frame.pixel(x, row);
        for (size_t k = 0; k < 3; ++k) {
            if (std::abs(p[k] - seen[k]) > 3) return false;
        }
        return true;
    };
    if (!matches(centre)) return 0;
    int left = centre, right = centre;
    while (left > 0 && matches(left - 1))
        --left;
    while (right + 1 < frame.width && matches(right + 1))
        ++right;
    return right - left + 1;
}

struct BounceCase {
    const char* what;
    const char* picture;
    // Brings the button on screen, at rest, as the running scene.
    std::function<void(EngineOnSdl&)> arrange;
    double k;
    bool fades;
};

void PrintTo(const BounceCase& c, std::ostream* out) {
    *out << c.what;
}

class PressBounce : public testing::TestWithParam<BounceCase> {};

TEST_P(PressBounce, GrowsAsItsScaleSaysWhileItIsOnScreen) {
    const BounceCase& c = GetParam();
    EngineOnSdl engine;
    ASSERT_EQ(engine.failure(), "");
    c.arrange(engine);
    const eng::Node* button = showing(engine.director(), c.picture);
    ASSERT_NE(button, nullptr);
    const eng::Size size = button->contentSize();
    const eng::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
    // A row between the top border and the picture's name, at every scale of the bounce.
    const eng::Vec2 above = button->convertToWorldSpace({size.width / 2, size.height * 0.85f});
    const int column = static_cast<int>(centre.x);
    const int row = 767 - static_cast<int>(above.y);
    const Rgb fill = fillColour(c.picture);
    const int atRest = fillWidth(engine.frame(), fill, 0, column, row);
    ASSERT_GT(atRest, static_cast<int>(size.width * 0.9f));

    const eng::Vec2 pixel{centre.x, 768 - centre.y};
    engine.runtime().touch(0, eng::TouchPhase::Began, pixel);
    engine.runtime().touch(0, eng::TouchPhase::Ended, pixel);
    ASSERT_EQ(engine.director().isInTransition(), c.fades);
    for (const double seconds : {0.1, 0.2}) {
        SCOPED_TRACE(std::to_string(seconds) + " s after the tap");
        engine.advance(0.1);
        const float darkness = engine.director().fadeDarkness();
        // The fade is dark at a quarter of a second.
        EXPECT_NEAR(darkness, c.fades ? seconds / 0.25 : 0.0, 1e-4);
        ASSERT_EQ(engine.director().sceneOnScreen(), button->scene());
        const double scale = 1 + (c.k - 1) * seconds / 0.2;
        const int width = fillWidth(engine.frame(), fill, darkness, column, row);
        EXPECT_NEAR(width, atRest * scale, 3.0);
    }
}

void title(EngineOnSdl& engine) {
    engine.launchGame();
    engine.advance(3);
}

void levelSelect(EngineOnSdl& engine) {
    // With no application launched, the game's own scenes are what a tap opens.
    installSceneMakers(sceneMakers());
    engine.director().runWithScene(LevelScene::createScene());
    engine.advance(0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PressBounce,
    testing::Values(BounceCase{"PlayOnTheTitle", "Main_PLAY.png", title, 1.2, true},
                    BounceCase{"NextArrowOnTheLevelSelect", "next.png", levelSelect, 1.1, false},
                    BounceCase{"OpenCaseThumbnail", "Level_1.png", levelSelect, 1.05, true}),
    [](const testing::TestParamInfo<BounceCase>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace casebook::desktop_test
