// Missing or unusable asset files: the node still exists, is empty, and the name is logged once.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/menu.hpp"
#include "engine/particles.hpp"
#include "engine/platform.hpp"
#include "engine/sprite.hpp"
#include "support/engine_fixture.hpp"

namespace enginetest {
namespace {

using enginetest::PrintTo;

// A button takes its size from its first picture, 200x100 here, and not from the 40x40 second one.
// The log must stay empty because all of these files exist.
TEST_F(EngineTest, PictureSizesComeFromThePngHeader) {
    EXPECT_EQ(eng::Sprite::create(kPicture100x50)->contentSize(), (eng::Size{100, 50}));
    auto button = eng::MenuItemImage::create(kPicture200x100, kPicture40x40, nullptr);
    EXPECT_EQ(button->contentSize(), (eng::Size{200, 100}));
    EXPECT_EQ(button->anchorPoint(), (eng::Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(engine().log.missing.empty());
}

// One rule for every path that reads or decodes a picture: a side of 0 or over the cap (or over
// a smaller limit, such as the GL's) is refused, and what is allowed is counted without wrapping.
TEST(PictureSizeRule, RefusesEmptyAndOversizedPicturesAndCountsBytesWithoutWrapping) {
    // The rows below pin the cap from both sides: 16384 is accepted and 16385 refused.
    constexpr uint32_t cap = eng::kMaxPictureSide;
    struct Case {
        uint32_t width, height, maxSide;
        // No value means that the size is refused.
        std::optional<size_t> bytes;
    };
    // An accepted picture counts four bytes per pixel, so 16384 x 16384 comes to exactly 2^30. The
    // row with both sides at 0xffffffff would wrap to 4 in 32-bit arithmetic and pass for a 1x1
    // picture, which is why the sides must be checked before the product is used.
    const Case cases[] = {
        {1, 1, cap, 4},
        {620, 190, cap, 620 * 190 * 4},
        {16384, 16384, cap, size_t{1} << 30},
        {16385, 1, cap, std::nullopt},
        {1, 16385, cap, std::nullopt},
        {0, 10, cap, std::nullopt},
        {32768, 32767, cap, std::nullopt},
        {0xffffffffu, 0xffffffffu, cap, std::nullopt},
        {4096, 4096, 4096, size_t{64} << 20},
        {4097, 16, 4096, std::nullopt},
        {16385, 1, 1u << 20, std::nullopt},  // a larger limit does not lift the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " within " +
                     std::to_string(c.maxSide));
        EXPECT_EQ(eng::pictureBytes(c.width, c.height, c.maxSide), c.bytes);
        // The two functions have to agree: the fault text is empty exactly when a byte count is
        // given.
        EXPECT_EQ(eng::pictureSizeFault(c.width, c.height, c.maxSide).empty(), c.bytes.has_value());
    }
}

// The file name is handed to make and is also the one entry expected in the log.
struct MissingCase {
    const char* what;
    const char* file;
    std::function<std::unique_ptr<eng::Node>(const char* file)> make;
};

class MissingAsset : public EngineTest, public ::testing::WithParamInterface<MissingCase> {};

// Each file is used for two nodes, so a second log line would show up. A picture, button, label or
// effect that could not be loaded must still come back as a node, with no size and no claim on
// touches.
TEST_P(MissingAsset, GivesAnEmptyNodeThatIsNeverHitAndOneLogLine) {
    const MissingCase& c = GetParam();
    // Well-formed up to a key with no value: nothing read before it may be used.
    writeFile(engine().assetDir() / "garbage.plist",
              "<plist><dict><key>maxParticles</key><integer>50</integer><key>angle</key>"
              "</dict></plist>");
    // Well-formed, but padded past the bound on particle files.
    std::ifstream good(engine().assetDir() / kParticleFile, std::ios::binary);
    std::string padded(std::istreambuf_iterator<char>(good), {});
    // The shift binds tighter than the |, so the length is 2^20 + 1 bytes. The spaces come after
    // the closing tag, where XML allows white space, so size is all that is wrong with the file.
    // This relies on the original being shorter, as resize would otherwise cut it.
    padded.resize(size_t{1} << 20 | 1, ' ');
    writeFile(engine().assetDir() / "padded.plist", padded);
    RecordingLayer* layer = engine().runScene();
    auto* menu = layer->addChild(eng::Menu::create());
    std::vector<eng::Node*> made;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<eng::Node> node = c.make(c.file);
        ASSERT_NE(node, nullptr);
        node->setPosition(500, 400);
        // A button is put into the menu, where it would have its chance to take the tap. The tree
        // owns the nodes from here on, and made only borrows them for the checks.
        made.push_back(dynamic_cast<eng::MenuItemImage*>(node.get())
                           ? menu->addChild(std::move(node))
                           : layer->addChild(std::move(node)));
    }
    // A second of running gives an effect time to emit, so that finding no particles means
    // something.
    engine().advance(1.0);
    for (const eng::Node* node : made) {
        EXPECT_EQ(node->contentSize(), (eng::Size{0, 0}));
        // The point tested is the node's own position, which even a box of no size could count as
        // inside if its edges alone decided.
        EXPECT_FALSE(node->boundingBox().containsPoint({500, 400}));
        if (auto* effect = dynamic_cast<const eng::ParticleSystem*>(node)) {
            EXPECT_TRUE(effect->particles().empty());
        }
    }
    // The tap lands on the position shared by both nodes. That the layer sees both phases shows
    // that no empty button took the touch.
    engine().tap({500, 400});
    EXPECT_EQ(layer->touches().phases(), (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(engine().log.missing, (std::vector<std::string>{c.file}));
}

std::unique_ptr<eng::Node> sprite(const char* file) {
    return eng::Sprite::create(file);
}
std::unique_ptr<eng::Node> button(const char* file) {
    // The same file serves as both pictures, so two buttons ask for it four times and still may
    // log it once.
    return eng::MenuItemImage::create(file, file, nullptr);
}
std::unique_ptr<eng::Node> label(const char* file) {
    return eng::Label::create("Hi", file, 30);
}
std::unique_ptr<eng::Node> particles(const char* file) {
    auto effect = eng::ParticleSystem::create(file);
    // Checked here because the caller sees only a Node: an effect without a usable file must be
    // inactive from the start, not just after running.
    EXPECT_FALSE(effect->isActive());
    return effect;
}

// The two broken property lists are written by the test body before make runs, so their names here
// must match the ones there.
INSTANTIATE_TEST_SUITE_P(
    Files, MissingAsset,
    ::testing::Values(MissingCase{"missingPicture", "nowhere.png", sprite},
                      MissingCase{"notAPng", kPictureNotPng, sprite},
                      MissingCase{"buttonPicture", "nowhere.png", button},
                      MissingCase{"font", "Nowhere.ttf", label},
                      MissingCase{"particleFile", "nowhere.plist", particles},
                      MissingCase{"brokenParticleFile", "garbage.plist", particles},
                      MissingCase{"oversizedParticleFile", "padded.plist", particles}),
    ByWhat());

// The working effect is the control: its particles show that half a second was long enough for the
// other one to have emitted some.
TEST_F(EngineTest, AParticleEffectFromAMissingFileEmitsNothing) {
    RecordingLayer* layer = engine().runScene();
    auto* missing = layer->addChild(eng::ParticleSystem::create("nowhere.plist"));
    auto* present = layer->addChild(eng::ParticleSystem::create(kParticleFile));
    engine().advance(0.5);
    EXPECT_TRUE(missing->particles().empty());
    EXPECT_FALSE(missing->isActive());
    EXPECT_FALSE(present->particles().empty());
    EXPECT_TRUE(present->isActive());
}

// A sparkle per find: the file is read and parsed for the first effect only, and every effect of
// it shares what was parsed, even once the file has changed on disk.
TEST_F(EngineTest, AnEffectFileIsReadAndParsedOnce) {
    RecordingLayer* layer = engine().runScene();
    auto* first = layer->addChild(eng::ParticleSystem::create(kParticleFile));
    writeFile(engine().assetDir() / kParticleFile, "not a property list");
    auto* second = layer->addChild(eng::ParticleSystem::create(kParticleFile));
    // Equal addresses prove that one parsed configuration is shared, where equal values could also
    // come from a second parse. The overwritten file would fail to parse, so the empty log below
    // shows that it was not read again.
    EXPECT_EQ(&first->config(), &second->config());
    engine().advance(0.5);
    EXPECT_FALSE(second->particles().empty());
    EXPECT_TRUE(engine().log.missing.empty());
}

// The log keeps the order of the first requests and holds the repeated effect once. The trace
// lists only the sound that exists, so the missing ones did not get as far as being played.
TEST_F(EngineTest, AMissingSoundPlaysNothingAndIsLoggedOnce) {
    auto& audio = eng::platform().audio();
    audio.playEffect("nowhere.wav");
    audio.playEffect("nowhere.wav");
    audio.playBackgroundMusic("nowhere.mp3", true);
    audio.playEffect(kSound);
    EXPECT_EQ(engine().trace, (std::vector<std::string>{"effect \"Button Tap.wav\""}));
    EXPECT_EQ(engine().log.missing, (std::vector<std::string>{"nowhere.wav", "nowhere.mp3"}));
}

}  // namespace
}  // namespace enginetest
