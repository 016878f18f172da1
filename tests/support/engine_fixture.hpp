#pragma once

// A headless engine for tests: a platform over a temporary asset folder, a director with a
// fixed-height view, and helpers to step time and touch the board in design points.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/director.hpp"
#include "engine/glview.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/runtime.hpp"
#include "engine/touch.hpp"
#include "support/scratch_dir.hpp"

// Readable failure messages for the engine's value types.
namespace eng {
inline void PrintTo(Vec2 p, std::ostream* out) {
    *out << '(' << p.x << ", " << p.y << ')';
}
inline void PrintTo(Size s, std::ostream* out) {
    *out << s.width << 'x' << s.height;
}
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << '[' << r.origin.x << ", " << r.origin.y << " " << r.size.width << 'x' << r.size.height
         << ']';
}
}  // namespace eng

namespace enginetest {

// Writes the 24 bytes of a PNG file that the engine reads: signature, IHDR length and type,
// width and height.
void writePng(const std::filesystem::path& file, uint32_t width, uint32_t height);
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// An emitter with no randomness in anything a test counts: 50 particles of 1 s life.
extern const char* const kParticlePlist;

class RecordingLog final : public eng::LogSink {
public:
    void debug(std::string_view line) override { debugLines.emplace_back(line); }
    void platform(eng::LogPriority, std::string_view tag, std::string_view text) override {
        platformLines.push_back(std::string(tag) + ": " + std::string(text));
    }
    void missingAsset(std::string_view name, std::string_view) override {
        missing.emplace_back(name);
    }

    std::vector<std::string> debugLines;
    std::vector<std::string> platformLines;
    std::vector<std::string> missing;
};

// What a touch listener saw: the phase ("began", "moved", "ended", "cancelled"), the touch and
// its point in the listening node's space.
struct SeenTouch {
    std::string phase;
    int id = 0;
    eng::Vec2 point;
};

// Registers a listener for `node` that records every touch in `seen`; began claims the touch
// when `claim()` says so (by default always).
class TouchRecorder {
public:
    TouchRecorder(eng::Node& node, bool swallow = false);
    eng::TouchListener& listener() { return *listener_; }
    std::vector<std::string> phases() const;

    std::vector<SeenTouch> seen;
    std::function<bool(const SeenTouch&)> claim = [](const SeenTouch&) { return true; };
    // Runs after a phase is recorded, for tests that act from inside a handler.
    std::function<void(const SeenTouch&)> onSeen;

private:
    eng::TouchListener* listener_ = nullptr;
};

// A layer that records the touches it is offered, in its own node space.
class RecordingLayer : public eng::Layer {
public:
    bool init() override;
    TouchRecorder& touches() { return *recorder_; }

private:
    std::unique_ptr<TouchRecorder> recorder_;
};

// Makes nodes and counts those still alive, so a test can see when a scene's graph is released.
// The count outlives the nodes, which may outlive the test body.
class Liveness {
public:
    std::unique_ptr<eng::Node> node() const;
    int alive() const { return *count_; }

private:
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

struct BuiltScene {
    std::unique_ptr<eng::Scene> scene;
    RecordingLayer* layer = nullptr;
};

// A named event and the game time at which it happened.
struct Event {
    std::string name;
    eng::Micros at = 0;
    friend bool operator==(const Event&, const Event&) = default;
};
void PrintTo(const Event& event, std::ostream* out);

class Engine {
public:
    explicit Engine(eng::Size frame);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    eng::Runtime& runtime() { return *runtime_; }
    eng::Director& director() { return *director_; }
    eng::GLView& view() { return *director_->getOpenGLView(); }
    eng::headless::HeadlessPlatform& platform() { return *platform_; }
    const std::filesystem::path& assetDir() const { return assetDir_; }

    // A scene holding one RecordingLayer, built (init run) but not running.
    BuiltScene buildScene();
    // Builds a scene and runs it at once.
    RecordingLayer* runScene();

    void step(double seconds) { runtime_->step(seconds); }
    // Steps frames of `frame` seconds until the game clock has reached `seconds` from now.
    void advance(double seconds, double frame = 1.0 / 60);
    eng::Micros now() const { return director_->gameTime(); }

    // Touches at design points (y up), through the view's frame pixels as a host sends them.
    void press(eng::Vec2 design, int id = 1);
    void move(eng::Vec2 design, int id = 1);
    void release(eng::Vec2 design, int id = 1);
    void tap(eng::Vec2 design, int id = 1) {
        press(design, id);
        release(design, id);
    }

    // Names the log and the trace saw.
    RecordingLog log;
    std::vector<std::string> trace;
    // A log the test's callbacks write to, stamped with the game time.
    std::vector<Event> events;
    void record(std::string name) { events.push_back({std::move(name), now()}); }
    // A named timer on `node` that records its name each time it fires and then runs `then`.
    void recordTimer(eng::Node& node, const std::string& name, float seconds, bool repeat = false,
                     std::function<void()> then = {});

private:
    testsupport::ScratchDir root_;
    std::filesystem::path assetDir_;
    std::unique_ptr<eng::Runtime> runtime_;
    eng::headless::HeadlessPlatform* platform_ = nullptr;
    eng::Director* director_ = nullptr;
};

// Cases of a table are printed by their `what` field (test files bring this in with
// `using enginetest::PrintTo;`).
template <class Case>
requires requires(const Case& c) {
    std::string_view(c.what);
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// Names parameterised cases after their `what` field.
struct ByWhat {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param) const {
        return param.param.what;
    }
};

// The picture files every engine test can use.
inline constexpr const char* kPicture100x50 = "box_100x50.png";
inline constexpr const char* kPicture40x40 = "square_40x40.png";
inline constexpr const char* kPicture200x100 = "button_200x100.png";
inline constexpr const char* kPictureNotPng = "broken.png";
inline constexpr const char* kParticleFile = "sparks.plist";
inline constexpr const char* kFont = "Arial.ttf";
inline constexpr const char* kSound = "Button Tap.wav";

// A test with an engine on a 1024x768 frame; derived fixtures choose another frame.
class EngineTest : public ::testing::Test {
public:
    Engine& engine() { return *engine_; }

protected:
    virtual eng::Size frameSize() const { return {1024, 768}; }
    void SetUp() override { engine_ = std::make_unique<Engine>(frameSize()); }
    void TearDown() override { engine_.reset(); }

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace enginetest
