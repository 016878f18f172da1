// The runtime: one launch, one touch dispatch, one frame step and one shutdown order for every
// host.

#include "engine/runtime.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "support/engine_fixture.hpp"

namespace {

using enginetest::Liveness;
using enginetest::RecordingLog;

// Records what the engine still holds when the application goes, and keeps a node in its scene
// so the test can see that the scene went too.
class ProbeApplication final : public eng::Application {
public:
    ProbeApplication(std::vector<std::string>& events, const Liveness& nodes)
        : events_(events), nodes_(nodes) {}
    ~ProbeApplication() override {
        // Both lookups are made at the moment of destruction, so the recorded text tells which
        // globals were already torn down by then. The node count tells the same about the scene,
        // whose layer holds the counted node.
        events_.push_back(std::string("application gone: director ") +
                          (eng::Director::getInstance() ? "alive" : "gone") + ", platform " +
                          (eng::hasPlatform() ? "installed" : "gone") + ", nodes " +
                          std::to_string(nodes_.alive()));
    }
    void initGLContextAttrs() override { events_.emplace_back("context attributes"); }
    bool applicationDidFinishLaunching() override {
        events_.push_back(std::string("launch: view ") +
                          (eng::Director::getInstance()->getOpenGLView() ? "given" : "none"));
        auto scene = std::make_unique<eng::Scene>();
        auto layer = std::make_unique<enginetest::RecordingLayer>();
        layer->init();
        layer->addChild(nodes_.node());
        // The pointer is taken before the layer moves into the scene, which owns it from then on.
        // The test may read it while the scene lives, so inside the runtime's block.
        layer_ = layer.get();
        scene->addChild(std::move(layer));
        eng::Director::getInstance()->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override { events_.emplace_back("background"); }
    void applicationWillEnterForeground() override { events_.emplace_back("foreground"); }

    enginetest::RecordingLayer* layer_ = nullptr;

private:
    std::vector<std::string>& events_;
    const Liveness& nodes_;
};

// Nothing is read or written: the probe shows no file and stores nothing.
std::unique_ptr<eng::Platform> quietPlatform(eng::Size frame = {1024, 768}) {
    const auto nowhere = std::filesystem::path("/nonexistent/casebook-runtime-test");
    return std::make_unique<eng::headless::HeadlessPlatform>(nowhere, nowhere / "store", frame,
                                                             [](std::string_view) {});
}

TEST(RuntimeTest, LaunchesRunsAndShutsDownTwiceLeavingNothingBehind) {
    // The second round starts from whatever the first left in the process-wide singletons, so
    // leftovers from an incomplete shutdown would show there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> events;
        Liveness nodes;
        RecordingLog log;
        {
            // The inner block ends the runtime's life before the checks below. The events and the
            // counter are declared outside it because the application's destructor still writes to
            // the one and reads the other while the runtime goes.
            eng::Runtime runtime(quietPlatform(), &log);
            EXPECT_EQ(eng::logSink(), &log);
            ProbeApplication* app = nullptr;
            ASSERT_TRUE(runtime.launch([&] {
                auto made = std::make_unique<ProbeApplication>(events, nodes);
                // The factory hands ownership to the runtime; this copy of the pointer is for
                // looking at the layer and is dead once the block closes.
                app = made.get();
                return made;
            }));
            // The application saw no view when it launched, as the events below show, so the
            // runtime puts in its default one after that callback.
            ASSERT_NE(runtime.director().getOpenGLView(), nullptr) << "the default view";
            EXPECT_EQ(runtime.director().getOpenGLView()->name(), "Casebook");

            runtime.step(0.1);
            runtime.touch(3, eng::TouchPhase::Began, {10, 10});
            runtime.touch(3, eng::TouchPhase::Moved, {20, 10});
            runtime.touch(3, eng::TouchPhase::Ended, {20, 10});
            runtime.touch(4, eng::TouchPhase::Began, {10, 10});
            runtime.touch(4, eng::TouchPhase::Cancelled, {10, 10});
            EXPECT_EQ(app->layer_->touches().phases(),
                      (std::vector<std::string>{"began", "moved", "ended", "began", "cancelled"}));
            runtime.enterBackground();
            runtime.enterForeground();
            EXPECT_EQ(nodes.alive(), 1);
        }
        // The last entry fixes the shutdown order: director and scene go first, then the
        // application, then the platform. An application destroyed earlier would record "director
        // alive" or a node count of 1.
        EXPECT_EQ(events, (std::vector<std::string>{
                              "context attributes", "launch: view none", "background", "foreground",
                              "application gone: director gone, platform installed, nodes 0"}));
        EXPECT_FALSE(eng::hasPlatform());
        EXPECT_EQ(eng::Director::getInstance(), nullptr);
        EXPECT_EQ(eng::Application::getInstance(), nullptr);
        EXPECT_EQ(eng::logSink(), nullptr);
    }
}

TEST(RuntimeTest, AHostsViewIsKeptAndAFailedLaunchSaysSo) {
    eng::Runtime runtime(quietPlatform({800, 600}));
    std::vector<std::string> events;
    Liveness nodes;
    ProbeApplication app(events, nodes);
    // This overload takes the application by reference, so the test keeps owning it. The host's
    // view is in place before applicationDidFinishLaunching, which is why the event reads "view
    // given" here and "view none" in the test above.
    ASSERT_TRUE(runtime.launch(app, std::make_unique<eng::GLView>("Host", eng::Size{800, 600})));
    EXPECT_EQ(runtime.director().getOpenGLView()->name(), "Host");
    EXPECT_EQ(events, (std::vector<std::string>{"context attributes", "launch: view given"}));
    // An empty factory can make no application, and launch answers that with false.
    EXPECT_FALSE(runtime.launch(eng::Runtime::ApplicationFactory{}));
}

}  // namespace
