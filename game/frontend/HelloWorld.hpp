#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/touch.hpp"

// The title scene: intro animations, the ad call, and PLAY to the level select.
class HelloWorld : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    ~HelloWorld() override = default;
    bool init() override;
    std::string_view name() const override { return "HelloWorld"; }

    bool onTouchBegan(eng::Touch& touch);
    void onTouchMoved(eng::Touch& touch);
    void onTouchEnded(eng::Touch& touch);
    void onTouchCancelled(eng::Touch& touch);

    void clickedSound();

private:
    eng::Vec2 touchPoint{0.0f, 0.0f};
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    eng::Sprite* titleBackground = nullptr;
    eng::Sprite* titlePicture = nullptr;
    eng::Sprite* titleCharacter1 = nullptr;
    eng::Sprite* titleCharacter2 = nullptr;
    eng::Sprite* titleCharacter3 = nullptr;
    eng::Sprite* playButton = nullptr;
};
