// The window resized under case 1's board, built at 1024x768: the board stays whole, fitted into
// the window with black bars beside it, and a tap lands on what is drawn under it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/menu.hpp"
#include "game/common/navigation.hpp"
#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

using eng::media::Image;

struct Resize {
    const char* what;
    int width, height;
    eng::Rect board;  // where the 1024x768 board is drawn in the window, in pixels (y down)
};

const eng::Node* findPicture(const eng::Node& node, std::string_view picture) {
    if (node.pictureName() == picture) return &node;
    for (const auto& child : node.children()) {
        if (const eng::Node* found = findPicture(*child, picture)) return found;
    }
    return nullptr;
}

class ResizeTest : public testing::TestWithParam<Resize> {
protected:
    // SDL's offscreen driver draws into a buffer of the size its window opened at and keeps it
    // through a resize, so the window opens at the largest size the test shows.
    ResizeTest() : engine_(eng::Size{1920, 1080}) {}

    void SetUp() override {
        ASSERT_EQ(engine_.failure(), "");
        resize(1024, 768);
        ASSERT_TRUE(engine_.launchGame());
        engine_.advance(0.5);
        casebook::openCase(1);
        // The fade, and the lower row of thumbnails sliding into the bar.
        engine_.advance(2.5);
        const auto& layer =
            static_cast<const eng::Layer&>(*engine_.director().getRunningScene()->children()[0]);
        ASSERT_EQ(layer.name(), "LevelScene1");
    }

    void resize(int width, int height) {
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), width, height);
        ASSERT_TRUE(engine_.platform().pumpEvents(engine_.runtime()));
    }
    // Where a design point of the board is drawn in the window.
    static eng::Vec2 drawnAt(eng::Vec2 design) {
        const eng::Rect& board = GetParam().board;
        const float scale = board.size.width / 1024;
        return {board.minX() + design.x * scale, board.minY() + (768 - design.y) * scale};
    }
    // A box of design size w x h around a design point, as drawn.
    static eng::Rect drawnBox(eng::Vec2 design, float w, float h) {
        const float scale = GetParam().board.size.width / 1024;
        const eng::Vec2 centre = drawnAt(design);
        return {{centre.x - w * scale / 2, centre.y - h * scale / 2}, {w * scale, h * scale}};
    }
    void tap(eng::Vec2 design) {
        const eng::Vec2 pixel = drawnAt(design);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<int>(pixel.x);
            event.button.y = static_cast<int>(pixel.y);
            SDL_PushEvent(&event);
        }
        ASSERT_TRUE(engine_.platform().pumpEvents(engine_.runtime()));
    }
    const eng::Node& node(std::string_view picture) {
        const eng::Node* found = findPicture(*engine_.director().getRunningScene(), picture);
        EXPECT_NE(found, nullptr) << picture;
        return found ? *found : *engine_.director().getRunningScene();
    }

    EngineOnSdl engine_;
};

TEST_P(ResizeTest, ShowsTheWholeBoardBetweenBlackBars) {
    const Resize& c = GetParam();
    resize(c.width, c.height);
    const Image shot = engine_.frame();
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, c.height);
    const eng::Rect& board = c.board;
    const auto w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    const eng::Rect bars[] = {{{0, 0}, {board.minX(), h}},
                              {{board.maxX(), 0}, {w - board.maxX(), h}},
                              {{0, 0}, {w, board.minY()}},
                              {{0, board.maxY()}, {w, h - board.maxY()}}};
    for (const eng::Rect& bar : bars) {
        if (bar.empty()) continue;
        EXPECT_GT(shareOf(shot, {0, 0, 0}, bar, 0), 0.999)
            << bar.minX() << "," << bar.minY() << " " << bar.size.width << "x" << bar.size.height;
    }
    EXPECT_GT(shareOf(shot, fillColour("L1_bg.png"), board), 0.3);
    EXPECT_LT(shareOf(shot, {0, 0, 0}, board, 0), 0.01);
    // The bar's first group of thumbnails and the settings button, with their fill colours.
    const float columns[] = {400, 602, 809};
    for (int n = 1; n <= 6; ++n) {
        const std::string thumb = "L1_thumb_0" + std::to_string(n) + ".png";
        const eng::Vec2 at{columns[(n - 1) % 3], n <= 3 ? 70.0f : 21.0f};
        EXPECT_GT(shareOf(shot, fillColour(thumb), drawnBox(at, 150, 30)), 0.5) << thumb;
    }
    EXPECT_GT(shareOf(shot, fillColour("setting_btn.png"), drawnBox({970, 52}, 48, 48)), 0.5);
}

TEST_P(ResizeTest, ATapReachesWhatIsDrawnUnderIt) {
    resize(GetParam().width, GetParam().height);
    // Case 1's first object: found, its thumbnail in the bar goes.
    tap({541, 265});
    EXPECT_EQ(node("L1_thumb_01.png").opacity(), 0);
    // The settings button opens its column.
    const auto& home = static_cast<const eng::MenuItemImage&>(node("home_btn.png"));
    EXPECT_FALSE(home.isEnabled());
    tap({970, 52});
    EXPECT_TRUE(home.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Windows, ResizeTest,
                         testing::Values(Resize{"wide", 1920, 1080, {{240, 0}, {1440, 1080}}},
                                         Resize{"tall", 300, 900, {{0, 337}, {300, 225}}}),
                         [](const testing::TestParamInfo<Resize>& param) {
                             return std::string(param.param.what);
                         });

}  // namespace
}  // namespace casebook::desktop_test
