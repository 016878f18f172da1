// A frame's draw list without a GL: drawing order and the node kinds, what an opaque band across
// the frame hides, the particles' size and colour over their life, and the fade.

#include "engine/render/draw_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/menu.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "support/engine_fixture.hpp"

namespace enginetest {
namespace {

constexpr eng::TextureId kOpaque100x50 = 1, kSquare = 2, kOpaque200x100 = 3, kText = 9;

// Answers as a backend would, without decoding: the square has transparent pixels, the other two
// pictures none, and every line of text can be drawn.
class Catalogue final : public eng::TextureCatalogue {
public:
    std::optional<Picture> picture(std::string_view name) override {
        const auto found = pictures_.find(name);
        if (found == pictures_.end()) return std::nullopt;
        return found->second;
    }
    eng::TextureId text(const eng::TextRun& run) override {
        lines.emplace_back(run.text);
        return kText;
    }
    std::vector<std::string> lines;

private:
    const std::map<std::string, Picture, std::less<>> pictures_ = {
        {kPicture100x50, {kOpaque100x50, true}},
        {kPicture40x40, {kSquare, false}},
        {kPicture200x100, {kOpaque200x100, true}}};
};

// A quad's box in frame pixels.
eng::Rect pixels(const eng::DrawQuad& quad, eng::Size frame) {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const eng::DrawVertex& v : quad.corners) {
        minX = std::min(minX, (v.x + 1) / 2 * frame.width);
        maxX = std::max(maxX, (v.x + 1) / 2 * frame.width);
        minY = std::min(minY, (v.y + 1) / 2 * frame.height);
        maxY = std::max(maxY, (v.y + 1) / 2 * frame.height);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

std::vector<uint8_t> colour(const eng::DrawVertex& v) {
    return {v.r, v.g, v.b, v.a};
}

class DrawListTest : public EngineTest {
protected:
    eng::Scene& show() {
        auto scene = std::make_unique<eng::Scene>();
        eng::Scene& shown = *scene;
        engine().director().runWithScene(std::move(scene));
        engine().step(0);
        return shown;
    }
    eng::Sprite* add(eng::Node& parent, const char* picture, eng::Vec2 at, int z = 0) {
        auto* sprite = parent.addChild(eng::Sprite::create(picture), z);
        sprite->setPosition(at);
        return sprite;
    }
    const eng::DrawList& build() {
        eng::buildDrawList(engine().director(), catalogue, list);
        return list;
    }

    Catalogue catalogue;
    eng::DrawList list;
};

TEST_F(DrawListTest, HoldsEachNodeKindInDrawingOrder) {
    // A TrueType header is all the headless backend reads of a font.
    writeFile(engine().assetDir() / "Face.ttf", "true font");
    eng::Scene& scene = show();
    add(scene, kPicture100x50, {100, 100});
    auto* behind = add(scene, kPicture40x40, {100, 100}, -1);
    behind->setColor({255, 0, 0});
    add(*behind, kPicture200x100, {0, 0}, -2)->setOpacity(128);  // below its parent
    auto* label = scene.addChild(eng::Label::create("Casebook", "Face.ttf", 20));
    label->setPosition(500, 400);
    auto* menu = scene.addChild(eng::Menu::create());
    auto* button = menu->addItem(eng::MenuItemImage::create(kPicture200x100, kPicture40x40, {}));
    button->setPosition(800, 600);
    add(scene, kPictureNotPng, {300, 300});                    // not drawable: no quad
    add(scene, kPicture40x40, {300, 300})->setVisible(false);  // hidden: no quad
    add(scene, kPicture40x40, {300, 300})->setOpacity(0);      // listed, not shown

    const eng::DrawList& drawn = build();
    EXPECT_EQ(drawn.frame, (eng::Size{1024, 768}));
    struct Expected {
        eng::TextureId texture;
        bool blend, shown;
        eng::Rect box;
        std::vector<uint8_t> colour;
    };
    const Expected expected[] = {
        {kOpaque200x100, true, true, {{-20, 30}, {200, 100}}, {255, 255, 255, 128}},
        {kSquare, true, true, {{80, 80}, {40, 40}}, {255, 0, 0, 255}},
        {kOpaque100x50, false, true, {{50, 75}, {100, 50}}, {255, 255, 255, 255}},
        {kText,
         true,
         true,
         {{500 - 20 * 0.56f * 4, 400 - 11.5f}, {20 * 0.56f * 8, 23}},
         {255, 255, 255, 255}},
        {kOpaque200x100, false, true, {{700, 550}, {200, 100}}, {255, 255, 255, 255}},
        {kSquare, true, false, {{280, 280}, {40, 40}}, {255, 255, 255, 0}},
    };
    ASSERT_EQ(drawn.quads.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("quad " + std::to_string(i));
        const eng::DrawQuad& quad = drawn.quads[i];
        EXPECT_EQ(quad.texture, expected[i].texture);
        EXPECT_EQ(quad.blend, expected[i].blend);
        EXPECT_EQ(quad.shown, expected[i].shown);
        const eng::Rect box = pixels(quad, drawn.frame);
        EXPECT_NEAR(box.minX(), expected[i].box.minX(), 1e-3);
        EXPECT_NEAR(box.minY(), expected[i].box.minY(), 1e-3);
        EXPECT_NEAR(box.maxX(), expected[i].box.maxX(), 1e-3);
        EXPECT_NEAR(box.maxY(), expected[i].box.maxY(), 1e-3);
        EXPECT_EQ(colour(quad.corners[0]), expected[i].colour);
    }
    // Text is asked for at its size on screen.
    EXPECT_EQ(catalogue.lines, (std::vector<std::string>{"Casebook"}));
    // Nothing covers the frame: every row is cleared.
    EXPECT_EQ(drawn.clearFrom, 0);
    EXPECT_EQ(drawn.clearTo, 768);
}

// A bar across the bottom of the frame, opaque at full opacity, drawn after a picture wholly
// under it and one half under it: the first is not shown, the second only above the bar, and
// only the rows above the bar are cleared. One pixel short of the width, it hides nothing.
TEST_F(DrawListTest, WhatAnOpaqueBandAcrossTheFrameHidesIsNotShown) {
    for (const float across : {1024.0f, 1023.0f}) {
        SCOPED_TRACE("band " + std::to_string(across) + " pixels across");
        eng::Scene& scene = show();
        add(scene, kPicture40x40, {500, 40});
        add(scene, kPicture100x50, {300, 100});  // rows 75 to 125
        eng::Sprite* bar = add(scene, kPicture200x100, {0, 0});
        bar->setAnchorPoint({0, 0});
        bar->setScaleX(across / 200);          // rows 0 to 100
        add(scene, kPicture40x40, {500, 40});  // drawn over the bar

        const eng::DrawList& drawn = build();
        ASSERT_EQ(drawn.quads.size(), 4u);
        const bool band = across == 1024;
        EXPECT_EQ(drawn.quads[0].shown, !band);
        EXPECT_TRUE(drawn.quads[1].shown);
        EXPECT_EQ(drawn.quads[1].fromRow, band ? 100 : 0);
        EXPECT_EQ(drawn.quads[1].toRow, 768);
        EXPECT_TRUE(drawn.quads[2].shown);
        EXPECT_TRUE(drawn.quads[3].shown);
        EXPECT_EQ(drawn.quads[3].fromRow, 0);
        EXPECT_EQ(drawn.clearFrom, band ? 100 : 0);
        EXPECT_EQ(drawn.clearTo, 768);
    }
}

// Each particle a quad at its emitter, of the size and colour for its age: 10 to 30 pixels, red
// to half-transparent blue.
TEST_F(DrawListTest, ParticlesGrowAndChangeColourOverTheirLife) {
    writeFile(engine().assetDir() / "grow.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>maxParticles</key><integer>4</integer>
    <key>particleLifespan</key><real>1</real>
    <key>startParticleSize</key><real>10</real>
    <key>finishParticleSize</key><real>30</real>
    <key>startColorRed</key><real>1</real>
    <key>startColorGreen</key><real>0</real>
    <key>startColorBlue</key><real>0</real>
    <key>startColorAlpha</key><real>1</real>
    <key>finishColorRed</key><real>0</real>
    <key>finishColorGreen</key><real>0</real>
    <key>finishColorBlue</key><real>1</real>
    <key>finishColorAlpha</key><real>0.5</real>
    <key>textureFileName</key><string>square_40x40.png</string>
</dict></plist>
)");
    eng::Scene& scene = show();
    auto* sparkles = scene.addChild(eng::ParticleSystem::create("grow.plist"));
    sparkles->setPosition(512, 384);
    engine().advance(0.9);
    const auto& particles = sparkles->particles();
    ASSERT_GE(particles.size(), 3u);

    const eng::DrawList& drawn = build();
    ASSERT_EQ(drawn.quads.size(), particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        const float age = particles[i].age;
        SCOPED_TRACE("age " + std::to_string(age));
        const eng::DrawQuad& quad = drawn.quads[i];
        EXPECT_EQ(quad.texture, kSquare);
        const eng::Rect box = pixels(quad, drawn.frame);
        EXPECT_NEAR(box.size.width, 10 + 20 * age, 1e-3);
        EXPECT_NEAR(box.size.height, 10 + 20 * age, 1e-3);
        EXPECT_NEAR(box.center().x, 512, 1e-3);
        EXPECT_NEAR(box.center().y, 384, 1e-3);
        const eng::DrawVertex& v = quad.corners[0];
        EXPECT_NEAR(v.r, 255 * (1 - age), 1);
        EXPECT_EQ(v.g, 0);
        EXPECT_NEAR(v.b, 255 * age, 1);
        EXPECT_NEAR(v.a, 255 * (1 - age / 2), 1);
    }
}

// The fade through black darkens the colour of every quad, leaving opacity, blending and what
// bands hide as they are: 0.1 s into 0.5 s the light left is 60 %, 0.3 s in (the incoming scene)
// 20 %. At the dark point nothing is drawn and every row is cleared.
TEST_F(DrawListTest, TheFadeDarkensEveryQuadsColour) {
    eng::Scene& scene = show();
    add(scene, kPicture100x50, {100, 100});
    auto* tinted = add(scene, kPicture40x40, {300, 300});
    tinted->setColor({255, 0, 100});
    tinted->setOpacity(128);
    auto next = std::make_unique<eng::Scene>();
    add(*next, kPicture200x100, {512, 384});
    engine().director().replaceScene(std::move(next));

    struct Moment {
        double step;
        std::vector<std::pair<eng::TextureId, std::vector<uint8_t>>> quads;
    };
    const Moment moments[] = {
        {0.1, {{kOpaque100x50, {153, 153, 153, 255}}, {kSquare, {153, 0, 60, 128}}}},
        {0.15, {}},
        {0.05, {{kOpaque200x100, {51, 51, 51, 255}}}},
    };
    double at = 0;
    for (const Moment& moment : moments) {
        at += moment.step;
        SCOPED_TRACE(std::to_string(at) + " s into the fade");
        engine().step(moment.step);
        const eng::DrawList& drawn = build();
        ASSERT_EQ(drawn.quads.size(), moment.quads.size());
        for (size_t i = 0; i < moment.quads.size(); ++i) {
            const eng::DrawQuad& quad = drawn.quads[i];
            EXPECT_EQ(quad.texture, moment.quads[i].first);
            EXPECT_TRUE(quad.shown);
            EXPECT_EQ(quad.blend, quad.texture == kSquare);
            for (const eng::DrawVertex& v : quad.corners)
                EXPECT_EQ(colour(v), moment.quads[i].second);
        }
        EXPECT_EQ(drawn.clearFrom, 0);
        EXPECT_EQ(drawn.clearTo, 768);
    }
}

}  // namespace
}  // namespace enginetest
