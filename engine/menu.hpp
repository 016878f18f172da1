#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace eng {

class TouchListener;

// A button shown by a normal and a pressed picture, anchored at its centre. It answers only
// inside a Menu.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    static std::unique_ptr<MenuItemImage> create(std::string normal, std::string pressed,
                                                 Callback callback);
    MenuItemImage(std::string normal, std::string pressed, Callback callback);
    NodeKind kind() const override { return NodeKind::Button; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Replaces the picture shown when not pressed; the content size follows it.
    void setNormalImage(std::unique_ptr<Sprite> image);
    const Sprite& normalImage() const { return *normal_; }
    const Sprite& pressedImage() const { return *pressed_; }
    bool isSelected() const { return selected_; }
    // The picture on show now.
    const Sprite& currentImage() const { return selected_ ? *pressed_ : *normal_; }
    std::string_view pictureName() const override { return normal_->pictureName(); }

private:
    friend class Menu;
    void activate();

    std::unique_ptr<Sprite> normal_;
    std::unique_ptr<Sprite> pressed_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Holds buttons and claims a touch that begins on an enabled, visible one (the last added is
// asked first). The button's callback runs on release when it is still enabled and under the
// finger.
class Menu : public Node {
public:
    static std::unique_ptr<Menu> create();
    Menu();
    NodeKind kind() const override { return NodeKind::Menu; }

    MenuItemImage* addItem(std::unique_ptr<MenuItemImage> item, int z = 0) {
        return addChild(std::move(item), z);
    }

private:
    MenuItemImage* itemAt(Vec2 world) const;
    bool holds(const MenuItemImage* item) const;

    MenuItemImage* held_ = nullptr;
    int heldTouch_ = -1;
};

}  // namespace eng
