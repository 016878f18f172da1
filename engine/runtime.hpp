#pragma once

#include <functional>
#include <memory>

#include "engine/application.hpp"
#include "engine/frame_clock.hpp"
#include "engine/geometry.hpp"
#include "engine/glview.hpp"
#include "engine/touch.hpp"

namespace eng {

class Director;
class LogSink;
class Platform;

// The one seam between a host and the engine. A host makes its platform and hands it over; the
// runtime makes the director, launches the application, takes the host's touches and lifecycle
// calls, steps frames, and on destruction shuts everything down in the one right order: scenes,
// application, platform, log sink.
class Runtime {
public:
    using ApplicationFactory = std::function<std::unique_ptr<Application>()>;
    using PlatformFactory = std::function<std::unique_ptr<Platform>()>;

    // Installs `log` (when given) as the engine's log sink for the runtime's life.
    explicit Runtime(std::unique_ptr<Platform> platform, LogSink* log = nullptr);
    // The same with a platform made once the log sink is in place, so that what the platform
    // logs while it starts (a damaged store, say) reaches the sink.
    Runtime(const PlatformFactory& makePlatform, LogSink* log);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The context attributes `application` asks for (the defaults without one), for a host
    // that makes its GL context before the launch.
    static GLContextAttrs contextAttributes(Application* application);

    // Asks the application for its context attributes and launches it. A host that brings its
    // own view passes it, and the launch keeps it; otherwise, where the launch made no view, the
    // platform's view named "Casebook" is used. False when there is no application or its launch
    // failed.
    bool launch(const ApplicationFactory& factory, std::unique_ptr<GLView> hostView = nullptr);
    // The same for an application that outlives the runtime (the Android delegate lives as long
    // as the process).
    bool launch(Application& application, std::unique_ptr<GLView> hostView = nullptr);

    // One touch of the host, at a point of the window in pixels (y down).
    void touch(int id, TouchPhase phase, Vec2 windowPixel);
    // One frame of `seconds`.
    void step(double seconds);
    // One frame at a reading of the host's real-time clock, in seconds; the step is the time
    // since the last reading, a stall cut to 0.1 s.
    void stepAt(double hostSeconds) { step(clock_.tick(hostSeconds)); }
    void enterBackground();
    void enterForeground();

    Director& director() { return *director_; }
    const Director& director() const { return *director_; }
    Platform& platform() { return *platform_; }
    // Null before a launch.
    Application* application() { return application_; }

private:
    bool launchWith(Application* application, std::unique_ptr<GLView> hostView);

    std::unique_ptr<Platform> platform_;
    LogSink* log_;
    std::unique_ptr<Director> director_;
    std::unique_ptr<Application> ownedApplication_;
    Application* application_ = nullptr;
    FrameClock clock_;
};

}  // namespace eng
