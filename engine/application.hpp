#pragma once

#include "engine/glview.hpp"

namespace eng {

// The game's delegate for the host's lifecycle. Constructing one registers it as the process's
// application.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void initGLContextAttrs() {}
};

}  // namespace eng
