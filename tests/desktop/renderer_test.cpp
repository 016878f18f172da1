// The GLES2 renderer on Mesa's software GL: where and how nodes are drawn, and a lost context.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game/app/entry.hpp"
#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

using eng::media::Image;

Rgb at(const Image& image, eng::Vec2 designPoint) {
    // A 1024x768 frame: one pixel per design point, y flipped.
    const uint8_t* p =
        image.pixel(static_cast<int>(designPoint.x), 767 - static_cast<int>(designPoint.y));
    return {p[0], p[1], p[2]};
}

void expectNear(Rgb actual, Rgb expected, const std::string& where) {
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(actual[k], expected[k], 3) << where << " channel " << k;
    }
}

class RendererTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine_.failure(), "") << "no GL window"; }

    // A scene with one picture whose parent node is the returned one.
    eng::Sprite* show(const std::string& picture, eng::Node*& parent) {
        auto scene = std::make_unique<eng::Scene>();
        parent = scene->addChild(std::make_unique<eng::Node>());
        auto* sprite = parent->addChild(eng::Sprite::create(picture));
        // A scene that replaces another starts with the next frame.
        engine_.director().runWithScene(std::move(scene));
        engine_.director().mainLoop(0);
        return sprite;
    }

    EngineOnSdl engine_;
};

struct TransformCase {
    const char* name;
    std::function<void(eng::Sprite&, eng::Node& parent)> arrange;
    // Design points and what each shows, from the picture's fill colour.
    std::vector<std::pair<eng::Vec2, std::function<Rgb(Rgb fill)>>> expected;
};

Rgb same(Rgb fill) {
    return fill;
}
Rgb black(Rgb) {
    return {0, 0, 0};
}

TEST_F(RendererTest, DrawsEachNodeWithItsTransformOpacityAndColour) {
    // "tittle.png" is 620x190; placed at the board's centre unless a case moves it.
    const TransformCase cases[] = {
        {"plain",
         [](eng::Sprite&, eng::Node&) {},
         {{{762, 384}, same}, {{512, 464}, same}, {{832, 384}, black}, {{512, 489}, black}}},
        {"anchor at the left edge, turned a quarter clockwise",
         [](eng::Sprite& s, eng::Node&) {
             s.setAnchorPoint({0.0f, 0.5f});
             s.setRotation(90);
         },
         {{{512, 234}, same}, {{512, 534}, black}, {{762, 384}, black}}},
        {"half as wide",
         [](eng::Sprite& s, eng::Node&) { s.setScale(0.5f, 1.0f); },
         {{{632, 384}, same}, {{672, 384}, black}, {{512, 464}, same}}},
        {"a quarter as high",
         [](eng::Sprite& s, eng::Node&) { s.setScaleY(0.25f); },
         {{{762, 384}, same}, {{512, 424}, black}}},
        {"moved by its parent, which is scaled",
         [](eng::Sprite&, eng::Node& parent) {
             parent.setPosition(-512, -384);
             parent.setScale(2);
         },
         {{{512, 384 + 170}, same}, {{512, 384 + 200}, black}}},
        {"half opacity over black",
         [](eng::Sprite& s, eng::Node&) { s.setOpacity(128); },
         {{{762, 384},
           [](Rgb fill) {
               return Rgb{static_cast<uint8_t>(fill[0] * 128 / 255),
                          static_cast<uint8_t>(fill[1] * 128 / 255),
                          static_cast<uint8_t>(fill[2] * 128 / 255)};
           }}}},
        {"tinted red",
         [](eng::Sprite& s, eng::Node&) {
             s.setColor({255, 0, 0});
         },
         {{{762, 384},
           [](Rgb fill) {
               return Rgb{fill[0], 0, 0};
           }}}},
        {"a hidden parent hides it",
         [](eng::Sprite&, eng::Node& parent) { parent.setVisible(false); },
         {{{762, 384}, black}, {{512, 464}, black}}},
    };
    const Rgb fill = fillColour("tittle.png");
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* parent = nullptr;
        eng::Sprite* sprite = show("tittle.png", parent);
        sprite->setPosition(512, 384);
        c.arrange(*sprite, *parent);
        const Image frame = engine_.frame();
        for (const auto& [point, colour] : c.expected) {
            expectNear(at(frame, point), colour(fill),
                       "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")");
        }
    }
}

TEST_F(RendererTest, DrawsLabelsFromTheirFontInsideTheirBox) {
    auto scene = std::make_unique<eng::Scene>();
    auto* label = scene->addChild(eng::Label::create("Casebook", "Arial.ttf", 48));
    label->setPosition(512, 384);
    engine_.director().runWithScene(std::move(scene));
    const eng::Size box = label->contentSize();
    ASSERT_GT(box.width, 100);
    ASSERT_GT(box.height, 30);
    const Image frame = engine_.frame();
    const eng::Rect inside{{512 - box.width / 2, 384 - box.height / 2}, box};
    const double ink = shareOf(frame, {255, 255, 255}, inside, 40);
    EXPECT_GT(ink, 0.05);
    EXPECT_LT(ink, 0.6);
    // Nothing outside the box: the whole frame's white is the box's.
    EXPECT_NEAR(shareOf(frame, {255, 255, 255}, 40) * 1024 * 768, ink * box.width * box.height,
                box.width * box.height * 0.02 + 4);
}

// An opaque band across the frame's width (a case's bottom bar) hides what was drawn under it
// before: that is cut from the frame, with the same pixels. A band one pixel short of the width
// hides nothing.
TEST_F(RendererTest, WhatAnOpaqueBandAcrossTheFrameHidesIsLeftOut) {
    const Rgb board = fillColour("L10_bg.png"), title = fillColour("tittle.png"),
              play = fillColour("Main_PLAY.png"), band = fillColour("L1_bg.png");
    // The band's right border, as its last column shows it.
    const auto bandPicture = eng::media::readPng(assetDir() / "L1_bg.png");
    ASSERT_TRUE(bandPicture);
    const uint8_t* border = bandPicture->pixel(1023, 384);
    const Rgb bandEdge{border[0], border[1], border[2]};
    Rgb halfPlayOverTitle;
    for (size_t k = 0; k < 3; ++k)
        halfPlayOverTitle[k] = static_cast<uint8_t>((play[k] * 128 + title[k] * 127) / 255);
    for (const float across : {1023.0f, 1024.0f}) {
        SCOPED_TRACE("band " + std::to_string(across) + " pixels across");
        auto scene = std::make_unique<eng::Scene>();
        auto add = [&](const char* picture, float x, float y) {
            auto* sprite = scene->addChild(eng::Sprite::create(picture));
            sprite->setPosition(x, y);
            return sprite;
        };
        add("L10_bg.png", 522, 384);  // its right border off the frame
        add("tittle.png", 512, 200);
        add("Main_PLAY.png", 512, 150)->setOpacity(128);
        add("next.png", 800, 90);  // wholly under the band
        eng::Sprite* bar = add("L1_bg.png", 0, 96);
        bar->setAnchorPoint({0, 0.5f});
        bar->setScale(across / 1024, 0.25f);
        engine_.director().runWithScene(std::move(scene));
        engine_.director().mainLoop(0);
        const Image frame = engine_.frame();

        expectNear(at(frame, {512, 250}), title, "the title above the band");
        expectNear(at(frame, {512, 195}), halfPlayOverTitle, "PLAY above the band");
        expectNear(at(frame, {512, 100}), band, "the band");
        expectNear(at(frame, {800, 90}), band, "under the band");
        expectNear(at(frame, {100, 300}), board, "the board");
        expectNear(at(frame, {1023, 100}), across == 1024 ? bandEdge : board, "the last column");
        EXPECT_EQ(engine_.renderer().stats().quads, across == 1024 ? 4u : 5u);
    }
}

TEST_F(RendererTest, DrawsParticlesAroundTheirEmitter) {
    auto scene = std::make_unique<eng::Scene>();
    auto* sparkles = scene->addChild(eng::ParticleSystem::create("bg.plist"));
    sparkles->setPosition(512, 384);
    engine_.director().runWithScene(std::move(scene));
    engine_.advance(3);
    ASSERT_FALSE(sparkles->particles().empty());
    const Image frame = engine_.frame();
    EXPECT_LT(shareOf(frame, {0, 0, 0}, 4), 0.999);
}

// The game's title drawn, the context thrown away and a new one made, as Android does across the
// background: the pictures are decoded again from their files and the next frame is the same,
// whether the renderer is told of the loss or finds the new context by itself.
void drawsTheSameInANewContext(bool told) {
    EngineOnSdl engine({640, 480});
    ASSERT_EQ(engine.failure(), "");
    ASSERT_TRUE(engine.launchGame());
    engine.advance(3.5);

    const Image before = engine.frame();
    ASSERT_GE(distinctColours(before), 8u);
    const eng::gles2::Renderer::Stats drawn = engine.renderer().stats();
    ASSERT_GT(drawn.textures, 0u);

    if (told) engine.renderer().contextLost();
    ASSERT_TRUE(engine.platform().recreateContext()) << engine.platform().windowError();
    if (told) {
        EXPECT_EQ(engine.renderer().stats().textures, 0u);
    }
    const Image after = engine.frame();

    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    size_t differing = 0;
    for (size_t i = 0; i < before.rgba.size(); ++i)
        differing += std::abs(before.rgba[i] - after.rgba[i]) > 1 ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    const eng::gles2::Renderer::Stats again = engine.renderer().stats();
    EXPECT_EQ(again.decodedPictures, 2 * drawn.decodedPictures);
    EXPECT_EQ(again.textures, drawn.textures);
    EXPECT_EQ(again.pictureBytes, drawn.pictureBytes);
}

TEST(RendererContext, ANewContextDecodesThePicturesAgainAndDrawsTheSamePicture) {
    drawsTheSameInANewContext(/*told=*/true);
}

TEST(RendererContext, ANewContextIsFoundWithoutBeingTold) {
    drawsTheSameInANewContext(/*told=*/false);
}

// A scene of the ten case boards (3 MiB of pixels each) replaced by a scene of one picture: its
// textures stay while the fade shows it, then only as many as the allowance for recent pictures
// holds; shown again, the ones let go are decoded again.
TEST(RendererPictures, LiveWhileALiveSceneShowsThemAndBoundedAfterwards) {
    EngineOnSdl engine;
    ASSERT_EQ(engine.failure(), "");
    auto boards = [] {
        auto scene = std::make_unique<eng::Scene>();
        for (int n = 1; n <= 10; ++n) {
            scene->addChild(eng::Sprite::create("L" + std::to_string(n) + "_bg.png"))
                ->setPosition(512, 384);
        }
        return scene;
    };
    constexpr size_t kBoard = 1024 * 768 * 4;
    auto& director = engine.director();
    const auto& renderer = engine.renderer();
    director.runWithScene(boards());
    engine.frame();
    ASSERT_EQ(renderer.stats().decodedPictures, 10u);
    EXPECT_EQ(renderer.stats().pictureBytes, 10 * kBoard);

    auto titleOnly = std::make_unique<eng::Scene>();
    titleOnly->addChild(eng::Sprite::create("tittle.png"))->setPosition(512, 384);
    director.replaceScene(std::move(titleOnly));
    for (int frame = 0; frame < 20; ++frame) {
        director.mainLoop(1.0 / 60);
        engine.frame();
        ASSERT_TRUE(director.isInTransition());
        EXPECT_GE(renderer.stats().pictureBytes, 10 * kBoard) << "frame " << frame;
    }
    engine.advance(0.5);
    ASSERT_FALSE(director.isInTransition());
    engine.frame();
    const size_t title = 620 * 190 * 4;
    const size_t kept = eng::gles2::Renderer::kRecentPictureBytes / kBoard;
    EXPECT_EQ(renderer.stats().pictureBytes, kept * kBoard + title);

    director.replaceScene(boards(), 0);
    director.mainLoop(1.0 / 60);
    const Image shown = engine.frame();
    EXPECT_EQ(renderer.stats().decodedPictures, 10 + 1 + (10 - kept));
    EXPECT_GT(shareOf(shown, fillColour("L10_bg.png")), 0.5);
}

// Missing-asset lines by name.
class MissingLines final : public eng::LogSink {
public:
    MissingLines() : scope_(this) {}
    void debug(std::string_view) override {}
    void platform(eng::LogPriority, std::string_view, std::string_view) override {}
    void missingAsset(std::string_view name, std::string_view why) override {
        lines[std::string(name)].push_back(std::string(why));
    }
    std::map<std::string, std::vector<std::string>> lines;

private:
    eng::ScopedLogSink scope_;
};

struct TitleRun {
    eng::gles2::Renderer::Stats stats;
    eng::Size titleSize{-1, -1};
    std::vector<std::string> titleLines;
};

TitleRun playTitle(const std::filesystem::path& pack) {
    TitleRun run;
    MissingLines missing;
    EngineOnSdl engine({640, 480}, pack);
    EXPECT_EQ(engine.failure(), "");
    if (!engine.failure().empty()) return run;
    engine.launchGame();
    for (int frame = 0; frame < 60; ++frame) {
        engine.advance(1.0 / 60);
        engine.frame();
    }
    engine.director().getRunningScene()->visitInDrawOrder([&](const eng::Node& node) {
        if (node.pictureName() == "tittle.png") run.titleSize = node.contentSize();
    });
    run.stats = engine.renderer().stats();
    run.titleLines = missing.lines["tittle.png"];
    return run;
}

// The title's picture a file of a few bytes whose header claims a picture far over the cap: a
// missing picture, a 0x0 node with one log line, and not a byte decoded for it.
TEST(RendererPictures, APictureOverTheSizeCapIsMissingWithNothingAllocated) {
    const TitleRun plain = playTitle(assetDir());
    ASSERT_EQ(plain.titleSize, (eng::Size{620, 190}));
    ASSERT_TRUE(plain.titleLines.empty());
    for (const auto& [width, height] :
         std::vector<std::pair<uint32_t, uint32_t>>{{32768, 32767}, {20000, 20000}, {16385, 1}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const PackWith pack({{"tittle.png", pngClaiming(width, height)}});
        const TitleRun claimed = playTitle(pack.path());
        EXPECT_EQ(claimed.titleSize, (eng::Size{0, 0}));
        ASSERT_EQ(claimed.titleLines.size(), 1u);
        EXPECT_NE(claimed.titleLines[0].find("more than 16384 a side"), std::string::npos)
            << claimed.titleLines[0];
        EXPECT_EQ(claimed.stats.decodedPictures + 1, plain.stats.decodedPictures);
        EXPECT_EQ(claimed.stats.decodedBytes + 620 * 190 * 4, plain.stats.decodedBytes);
    }
}

// The same file claiming a picture within the cap: it keeps its size on the board and is a
// missing picture, with not a byte allocated for the pixels it cannot hold.
TEST(RendererPictures, AShortFileClaimingAPictureUnderTheCapIsMissingWithNothingAllocated) {
    const TitleRun plain = playTitle(assetDir());
    for (const auto& [width, height] :
         std::vector<std::pair<uint32_t, uint32_t>>{{16384, 16384}, {1000, 1000}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const PackWith pack({{"tittle.png", pngClaiming(width, height)}});
        const TitleRun claimed = playTitle(pack.path());
        EXPECT_EQ(claimed.titleSize,
                  (eng::Size{static_cast<float>(width), static_cast<float>(height)}));
        ASSERT_EQ(claimed.titleLines.size(), 1u);
        EXPECT_NE(claimed.titleLines[0].find("more than 65 bytes can hold"), std::string::npos)
            << claimed.titleLines[0];
        EXPECT_EQ(claimed.stats.decodedPictures + 1, plain.stats.decodedPictures);
        EXPECT_EQ(claimed.stats.decodedBytes + 620 * 190 * 4, plain.stats.decodedBytes);
    }
}

}  // namespace
}  // namespace casebook::desktop_test
