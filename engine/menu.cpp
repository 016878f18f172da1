/*
 * Picture buttons and the menu that turns touches into presses. The menu's listener remembers the
 * pressed item and the touch id when a touch begins, follows only that id afterwards, and lets go
 * when it ends or is cancelled; only an ended touch can run the callback. The remembered item is a
 * plain pointer, so the handlers ask holds() whether it is still a child before using it.
 */
#include "engine/menu.hpp"

#include "engine/director.hpp"
#include "engine/touch.hpp"

namespace eng {

std::unique_ptr<MenuItemImage> MenuItemImage::create(std::string normal, std::string pressed,
                                                     Callback callback) {
    return std::make_unique<MenuItemImage>(std::move(normal), std::move(pressed),
                                           std::move(callback));
}

MenuItemImage::MenuItemImage(std::string normal, std::string pressed, Callback callback)
    : normal_(Sprite::create(std::move(normal))),
      pressed_(Sprite::create(std::move(pressed))),
      callback_(std::move(callback)) {
    setAnchorPoint({0.5f, 0.5f});
    // The normal picture alone sets the touch area; a larger pressed picture does not widen it.
    setContentSize(normal_->contentSize());
}

void MenuItemImage::setNormalImage(std::unique_ptr<Sprite> image) {
    if (!image) return;
    normal_ = std::move(image);
    setContentSize(normal_->contentSize());
}

void MenuItemImage::activate() {
    if (callback_) {
        // The callback may swap this button's pictures or change its menu; hold a copy.
        const Callback callback = callback_;
        callback(this);
    }
}

std::unique_ptr<Menu> Menu::create() {
    return std::make_unique<Menu>();
}

Menu::Menu() {
    auto listener = std::make_unique<TouchListener>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch& touch) {
        // A menu inside a hidden node is not on screen either.
        for (const Node* node = this; node; node = node->parent()) {
            if (!node->isVisible()) return false;
        }
        MenuItemImage* item = itemAt(touch.location());
        if (!item) return false;
        // A new press takes over from one whose release never came (its listener was paused,
        // or the touch was lost), so a menu can never lock itself up.
        if (held_ && holds(held_)) held_->selected_ = false;
        held_ = item;
        heldTouch_ = touch.id();
        held_->selected_ = true;
        return true;
    };
    listener->onTouchMoved = [this](Touch& touch) {
        if (touch.id() != heldTouch_ || !held_ || !holds(held_)) return;
        // Sliding off shows the normal picture and sliding back the pressed one; the hold itself
        // lasts until release.
        held_->selected_ = itemAt(touch.location()) == held_;
    };
    listener->onTouchEnded = [this](Touch& touch) {
        if (touch.id() != heldTouch_) return;
        MenuItemImage* item = held_;
        // Let go before the callback runs, so held_ is already null whatever the callback does to
        // the menu.
        held_ = nullptr;
        if (!item || !holds(item)) return;
        item->selected_ = false;
        if (item->isEnabled() && item->isVisible() && itemAt(touch.location()) == item) {
            item->activate();
        }
    };
    listener->onTouchCancelled = [this](Touch& touch) {
        if (touch.id() != heldTouch_) return;
        if (held_ && holds(held_)) held_->selected_ = false;
        held_ = nullptr;
    };
    Director::getInstance()->eventDispatcher().addListener(std::move(listener), this);
}

// Compares addresses without dereferencing item, so it can be asked about a button that is gone.
bool Menu::holds(const MenuItemImage* item) const {
    for (const auto& child : children()) {
        if (child.get() == item) return true;
    }
    return false;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    const Vec2 local = convertToNodeSpace(world);
    const auto& items = children();
    // Children are stored back to front, so the reverse walk finds the frontmost button where two
    // overlap. The point is in the menu's space because boundingBox() is in the parent's.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->boundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

}  // namespace eng
