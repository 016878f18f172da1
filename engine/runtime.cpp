#include "engine/runtime.hpp"

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform.hpp"

namespace eng {

Runtime::Runtime(std::unique_ptr<Platform> platform, LogSink* log)
    : Runtime([&platform] { return std::move(platform); }, log) {}

Runtime::Runtime(const PlatformFactory& makePlatform, LogSink* log) : log_(log) {
    // A new run of the engine reports each missing file again.
    resetMissingAssets();
    if (log_) setLogSink(log_);
    platform_ = makePlatform();
    setPlatform(platform_.get());
    director_ = std::make_unique<Director>(*platform_);
}

Runtime::~Runtime() {
    // Scenes before the application, as a device host shuts down; the platform and the log sink
    // stay until the last of them is gone.
    director_.reset();
    ownedApplication_.reset();
    setPlatform(nullptr);
    platform_.reset();
    if (log_) setLogSink(nullptr);
}

GLContextAttrs Runtime::contextAttributes(Application* application) {
    if (application) application->initGLContextAttrs();
    return GLView::glContextAttrs();
}

bool Runtime::launch(const ApplicationFactory& factory, std::unique_ptr<GLView> hostView) {
    ownedApplication_ = factory ? factory() : nullptr;
    return launchWith(ownedApplication_.get(), std::move(hostView));
}

bool Runtime::launch(Application& application, std::unique_ptr<GLView> hostView) {
    return launchWith(&application, std::move(hostView));
}

bool Runtime::launchWith(Application* application, std::unique_ptr<GLView> hostView) {
    application_ = application;
    if (!application_) return false;
    if (hostView) director_->setOpenGLView(std::move(hostView));
    contextAttributes(application_);
    if (!application_->applicationDidFinishLaunching()) return false;
    // An application that made no view of its own still gets touches.
    if (!director_->getOpenGLView()) director_->setOpenGLView(platform_->createGLView("Casebook"));
    return true;
}

void Runtime::touch(int id, TouchPhase phase, Vec2 windowPixel) {
    director_->touch(id, phase, windowPixel);
}

void Runtime::step(double seconds) {
    director_->mainLoop(seconds);
}

void Runtime::enterBackground() {
    if (application_) application_->applicationDidEnterBackground();
}

void Runtime::enterForeground() {
    if (application_) application_->applicationWillEnterForeground();
}

}  // namespace eng
