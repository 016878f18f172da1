#include "support/game_fixture.hpp"

#include "engine/clock.hpp"
#include "engine/platform.hpp"
#include "game/app/entry.hpp"
#include "game/common/game_state.hpp"

namespace gametest {

void GameFixture::SetUp() {
    ASSERT_FALSE(scratch().empty());
    MUSIC = 1;
}

void GameFixture::TearDown() {
    stop();
    MUSIC = 1;
}

void GameFixture::start(eng::Size frame, bool withView) {
    eng::resetMissingAssets();
    eng::setLogSink(this);
    platform_ = std::make_unique<eng::headless::HeadlessPlatform>(
        CASEBOOK_ASSET_DIR, scratch() / ("store" + std::to_string(++runs_)), frame,
        [this](std::string_view line) { trace_.emplace_back(line); });
    director = std::make_unique<eng::Director>(*platform_);
    if (withView) director->setOpenGLView(platform_->createGLView("Host"));
    app = casebook::createApplication();
    app->initGLContextAttrs();
}

void GameFixture::launch(eng::Size frame) {
    start(frame);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
}

void GameFixture::stop() {
    director.reset();
    app.reset();
    platform_.reset();
    eng::setPlatform(nullptr);
    eng::setLogSink(nullptr);
    trace_.clear();
    platformLog.clear();
    missing.clear();
    MUSIC = 1;
}

void GameFixture::step(double seconds) {
    // Whole microseconds, the last step shorter, so that the total is exact.
    const eng::Micros frame = eng::toMicros(1.0 / 60);
    for (eng::Micros left = eng::toMicros(seconds); left > 0; left -= frame) {
        director->mainLoop(static_cast<double>(std::min(frame, left)) / 1e6);
    }
}

void GameFixture::tap(float designX, float designY) {
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 gl{visible.width / 1024.0f * designX, visible.height / 768.0f * designY};
    const eng::Vec2 pixel = director->getOpenGLView()->glToFrame(gl);
    director->touchBegan(0, pixel);
    director->touchEnded(0, pixel);
}

void GameFixture::tapPicture(std::string_view picture, size_t nth) {
    const eng::Node& target = node(picture, nth);
    const eng::Vec2 centre = target.parent()->convertToWorldSpace(target.boundingBox().center());
    const eng::Vec2 pixel = director->getOpenGLView()->glToFrame(centre);
    director->touchBegan(0, pixel);
    director->touchEnded(0, pixel);
}

std::vector<const eng::Node*> GameFixture::nodes(std::string_view picture) const {
    std::vector<const eng::Node*> found;
    if (!scene()) return found;
    scene()->visitInDrawOrder([&](const eng::Node& n) {
        if (n.pictureName() == picture) found.push_back(&n);
    });
    return found;
}

const eng::Node& GameFixture::node(std::string_view picture, size_t nth) const {
    const auto found = nodes(picture);
    if (nth >= found.size()) {
        ADD_FAILURE() << "no node " << nth << " shows " << picture;
        static eng::Node none;
        return none;
    }
    return *found[nth];
}

std::vector<std::string> GameFixture::takeTrace() {
    std::vector<std::string> lines;
    lines.swap(trace_);
    return lines;
}

simtrace::Play GameFixture::play(const std::string& script, const std::filesystem::path& assets) {
    lastStore_ = scratch() / ("store" + std::to_string(++runs_));
    MUSIC = 1;
    return simtrace::run(script, lastStore_, assets);
}

simtrace::Play GameFixture::playScripts(const std::vector<std::string>& names) {
    return play(simtrace::scripts(names));
}

}  // namespace gametest
