#pragma once

#include "engine/application.hpp"

// The game's application: launch, background and foreground.
class AppDelegate : public eng::Application {
public:
    ~AppDelegate() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
