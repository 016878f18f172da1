#pragma once

// The real game on the headless backend over the built placeholder pack, for every test of the
// game: driven directly (launch it, step time, tap design points, find nodes by picture, read
// the trace of sounds, host calls and store writes) or through casebook-sim scripts.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/application.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/runtime.hpp"
#include "game/app/entry.hpp"
#include "support/scratch_dir.hpp"
#include "support/sim_trace.hpp"

namespace gametest {

class GameFixture : public ::testing::Test, public eng::LogSink {
protected:
    // The sound switch is process-wide: on at the start and the end of every test.
    void SetUp() override;
    void TearDown() override;

    // ---- the game driven directly ----

    // Makes the runtime (the platform and the director) and becomes the log sink; the game is
    // not launched yet. With `withView`, the host gives the director a view named "Host" at the
    // launch, as the Android host does.
    void start(eng::Size frame = {1024, 768}, bool withView = false);
    // Launches the delegate `factory` makes in the started runtime.
    bool finishLaunch(
        const eng::Runtime::ApplicationFactory& factory = casebook::createApplication);
    void launch(eng::Size frame = {1024, 768});
    // Takes the game down again, so that a test can start it anew.
    void stop();
    void step(double seconds);
    void tap(float designX, float designY);
    void tapPicture(std::string_view picture, size_t nth = 0);
    void tapPixel(eng::Vec2 framePixel);

    eng::Scene* scene() const { return eng::Director::getInstance()->getRunningScene(); }
    std::string sceneName() const { return scene() ? scene()->layerName() : ""; }
    // Nodes of the running scene that show `picture`, in drawing order.
    std::vector<const eng::Node*> nodes(std::string_view picture) const;
    const eng::Node& node(std::string_view picture, size_t nth = 0) const;
    // The trace lines since the last call.
    std::vector<std::string> takeTrace();

    void debug(std::string_view line) override { trace_.push_back("log " + std::string(line)); }
    void platform(eng::LogPriority, std::string_view tag, std::string_view text) override {
        platformLog.push_back(std::string(tag) + ": " + std::string(text));
    }
    void missingAsset(std::string_view name, std::string_view) override {
        missing.emplace_back(name);
    }

    // ---- the game driven by scripts ----

    // One launch on a store that no run of this test has used yet (lastStore() after it).
    simtrace::Play play(const std::string& script,
                        const std::filesystem::path& assets = CASEBOOK_ASSET_DIR);
    // The scripts of tests/scripts, one after the other, in one launch.
    simtrace::Play playScripts(const std::vector<std::string>& names);
    const std::filesystem::path& lastStore() const { return lastStore_; }

    const std::filesystem::path& scratch() const { return scratch_.path(); }

    std::unique_ptr<eng::Runtime> runtime;
    eng::Director* director = nullptr;
    // Null until the launch.
    eng::Application* app = nullptr;
    std::vector<std::string> trace_;
    std::vector<std::string> platformLog;
    std::vector<std::string> missing;

private:
    testsupport::ScratchDir scratch_{"casebook-game"};
    std::filesystem::path lastStore_;
    bool hostView_ = false;
    int runs_ = 0;
};

}  // namespace gametest
