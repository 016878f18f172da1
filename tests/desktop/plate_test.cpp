// The clock's and the score's labels in case 1 read alone on their plates: inside each label's
// box every pixel that is not the label's own is the plate's colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sprite.hpp"
#include "game/common/navigation.hpp"
#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

using eng::media::Image;

// Flattens the tree, each parent ahead of its children. The pointers own nothing and hold only
// while the scene keeps its nodes.
void collect(eng::Node& node, std::vector<eng::Node*>& nodes) {
    nodes.push_back(&node);
    for (const auto& child : node.children())
        collect(*child, nodes);
}

struct Plate {
    const char* picture;
    const char* text;  // what its label reads
};

class PlateTest : public testing::TestWithParam<eng::Size> {};

// Compares a frame with the label against one without it. Pixels that differ are the label's;
// those that agree must have the plate's fill colour.
TEST_P(PlateTest, ShowsNothingOfItsOwnUnderItsLabel) {
    EngineOnSdl engine(GetParam());
    ASSERT_EQ(engine.failure(), "");
    ASSERT_TRUE(engine.launchGame());
    engine.advance(0.5);
    casebook::openCase(1);
    engine.advance(0.6);
    // A tap on the bare board costs 5 points; a second on, the clock reads 01:59.
    const eng::Vec2 miss = engine.director().getOpenGLView()->glToFrame({250, 650});
    engine.runtime().touch(0, eng::TouchPhase::Began, miss);
    engine.runtime().touch(0, eng::TouchPhase::Ended, miss);
    engine.advance(1.0);

    // Gathered after the last advance(), so no later step can remove a node while the pointers are
    // in use.
    std::vector<eng::Node*> nodes;
    collect(*engine.director().getRunningScene(), nodes);
    const eng::GLView& view = *engine.director().getOpenGLView();
    const Image shown = engine.frame();
    for (const Plate& plate : {Plate{"time.png", "01:59"}, Plate{"score.png", "-5"}}) {
        SCOPED_TRACE(plate.picture);
        const eng::Node* under = nullptr;
        eng::Label* label = nullptr;
        for (eng::Node* node : nodes) {
            if (node->pictureName() == plate.picture) under = node;
        }
        ASSERT_NE(under, nullptr);
        for (eng::Node* node : nodes) {
            // The label is found by overlap with the plate, not by parentage; if several overlap,
            // the last in the walk is taken. The kind check is what makes the cast below valid.
            if (node->kind() == eng::NodeKind::Label &&
                node->boundingBox().intersectsRect(under->boundingBox())) {
                label = static_cast<eng::Label*>(node);
            }
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), plate.text);
        const eng::Rect box = label->boundingBox();
        // Board y runs up and frame y runs down, so the box's maxY becomes the top row. With the
        // two swapped the loops would visit no pixel.
        const eng::Vec2 topLeft = view.glToFrame({box.minX(), box.maxY()});
        const eng::Vec2 bottomRight = view.glToFrame({box.maxX(), box.minY()});

        label->setVisible(false);
        const Image bare = engine.frame();
        // Shown again so that the next plate's bare frame lacks only its own label.
        label->setVisible(true);
        const Rgb colour = fillColour(plate.picture);
        int own = 0, others = 0;
        for (auto y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
            for (auto x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x) {
                const uint8_t* with = shown.pixel(x, y);
                const uint8_t* without = bare.pixel(x, y);
                // A label pixel that leaves the colour unchanged falls through and is judged as
                // plate, which it then has to match.
                if (with[0] != without[0] || with[1] != without[1] || with[2] != without[2]) {
                    ++own;
                    continue;
                }
                for (size_t k = 0; k < 3; ++k) {
                    // The subtraction is done in int, so a darker pixel gives a negative
                    // difference rather than wrapping. Against a fill of 200, 208 passes and 209
                    // counts; the break counts a pixel once however many channels are off.
                    if (std::abs(with[k] - colour[k]) > 8) {
                        ++others;
                        break;
                    }
                }
            }
        }
        // Without this a label that draws nothing would pass, since the bare plate alone gives no
        // stray pixels.
        EXPECT_GT(own, 50) << "the label is not drawn";
        EXPECT_EQ(others, 0) << "pixels of neither the label nor the plate";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, PlateTest,
                         testing::Values(eng::Size{1024, 768}, eng::Size{1920, 1080}),
                         [](const testing::TestParamInfo<eng::Size>& param) {
                             // The casts keep the decimal point of a float out of the name, as
                             // gtest accepts only letters, digits and underscores: 1920x1080.
                             return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                    std::to_string(static_cast<int>(param.param.height));
                         });

}  // namespace
}  // namespace casebook::desktop_test
