/*
 * Runs the game inside the test process and lets tests drive it and read what it did. Control goes
 * from start, which builds the runtime, through finishLaunch to step and the taps, which need that
 * runtime. It owns what director points to, so stop clears both. Scripted runs use a simulator of
 * their own but share the store counter and the MUSIC switch.
 */
#include "support/game_fixture.hpp"

#include "engine/clock.hpp"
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
    runtime = std::make_unique<eng::Runtime>(
        [&] {
            // The counter goes up before it is used, so the first run writes to store1 and a start
            // after stop() to store2: nothing saved carries over.
            return std::make_unique<eng::headless::HeadlessPlatform>(
                CASEBOOK_ASSET_DIR, scratch() / ("store" + std::to_string(++runs_)), frame,
                [this](std::string_view line) { trace_.emplace_back(line); });
        },
        this);
    director = &runtime->director();
    hostView_ = withView;
}

bool GameFixture::finishLaunch(const eng::Runtime::ApplicationFactory& factory) {
    const bool launched =
        runtime->launch(factory, hostView_ ? runtime->platform().createGLView("Host") : nullptr);
    app = runtime->application();
    return launched;
}

void GameFixture::launch(eng::Size frame) {
    start(frame);
    ASSERT_TRUE(finishLaunch());
}

// The trace and the logs are cleared after the runtime is gone, so lines written during its
// teardown are dropped too. The run counter is kept.
void GameFixture::stop() {
    app = nullptr;
    director = nullptr;
    runtime.reset();
    trace_.clear();
    platformLog.clear();
    missing.clear();
    MUSIC = 1;
}

void GameFixture::step(double seconds) {
    // Whole microseconds, the last step shorter, so that the total is exact.
    const eng::Micros frame = eng::toMicros(1.0 / 60);
    for (eng::Micros left = eng::toMicros(seconds); left > 0; left -= frame) {
        runtime->step(static_cast<double>(std::min(frame, left)) / 1e6);
    }
}

void GameFixture::tap(float designX, float designY) {
    const eng::Size visible = director->getVisibleSize();
    // Each axis is scaled on its own: with 1366 by 768 visible, design x 512 becomes 683 and y
    // stays as given.
    const eng::Vec2 gl{visible.width / 1024.0f * designX, visible.height / 768.0f * designY};
    tapPixel(director->getOpenGLView()->glToFrame(gl));
}

void GameFixture::tapPicture(std::string_view picture, size_t nth) {
    const eng::Node& target = node(picture, nth);
    // The box is in the parent's coordinates, so the parent, not the node, converts its centre.
    const eng::Vec2 centre = target.parent()->convertToWorldSpace(target.boundingBox().center());
    tapPixel(director->getOpenGLView()->glToFrame(centre));
}

void GameFixture::tapPixel(eng::Vec2 pixel) {
    runtime->touch(0, eng::TouchPhase::Began, pixel);
    runtime->touch(0, eng::TouchPhase::Ended, pixel);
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
        // This marks the test as failed but lets it run on; the blank static node gives the
        // reference something to refer to.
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
