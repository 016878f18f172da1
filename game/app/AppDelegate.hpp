#pragma once

#include "engine/application.hpp"

// The game's application: launch, background and foreground.
class AppDelegate : public eng::Application {
public:
    // A delegate is made once a process (a launch of the simulator stands for one), which
    // starts with sound on.
    AppDelegate();
    ~AppDelegate() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
