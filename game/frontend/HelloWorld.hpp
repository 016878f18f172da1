/*
 * Declares the title screen as a layer over the shared Screen, taking over setup in init() and the
 * start of a touch, while moves, ends and cancels keep Screen's handling.
 */
#pragma once

#include <memory>
#include <string_view>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/touch.hpp"
#include "game/common/navigation.hpp"
#include "game/common/screen.hpp"

// The title scene: intro animations, the ad call, and PLAY to the level select.
class HelloWorld : public casebook::Screen {
public:
    static std::unique_ptr<eng::Scene> createScene();
    ~HelloWorld() override = default;
    bool init() override;
    std::string_view name() const override { return casebook::kHomeScene; }

    bool onTouchBegan(eng::Touch& touch) override;

private:
    // They start null, and as plain pointers they do not delete the sprites.
    eng::Sprite* titleBackground = nullptr;
    eng::Sprite* titlePicture = nullptr;
    eng::Sprite* titleCharacter1 = nullptr;
    eng::Sprite* titleCharacter2 = nullptr;
    eng::Sprite* titleCharacter3 = nullptr;
    eng::Sprite* playButton = nullptr;
};
