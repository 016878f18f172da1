#include "game/common/modal_dialog.hpp"

#include "engine/director.hpp"

namespace casebook {

eng::Sprite* DialogBuilder::backdrop(int z) {
    return pictureAtCentre(kDialogBackdrop, z);
}

eng::Sprite* DialogBuilder::picture(std::string name, eng::Vec2 designAt, int z) {
    auto* sprite = layer_.addChild(eng::Sprite::create(std::move(name)), z);
    sprite->setPosition(designPoint(designAt.x, designAt.y));
    sprite->setScale(scale_.scaleX, scale_.scaleY);
    return sprite;
}

eng::Sprite* DialogBuilder::pictureAtCentre(std::string name, int z) {
    const eng::Size visible = visibleSize();
    auto* sprite = layer_.addChild(eng::Sprite::create(std::move(name)), z);
    sprite->setPosition(visible.width / 2, visible.height / 2);
    sprite->setScale(scale_.scaleX, scale_.scaleY);
    return sprite;
}

eng::MenuItemImage* DialogBuilder::button(std::string picture, eng::Vec2 designAt,
                                          eng::MenuItemImage::Callback callback) {
    auto item = eng::MenuItemImage::create(picture, picture, std::move(callback));
    item->setPosition(designPoint(designAt.x, designAt.y));
    buttons_.push_back(std::move(item));
    return buttons_.back().get();
}

eng::Menu* DialogBuilder::menu(int z) {
    auto* menu = layer_.addChild(eng::Menu::create(), z);
    menu->setPosition(0.0f, 0.0f);
    for (auto& item : buttons_)
        menu->addItem(std::move(item));
    buttons_.clear();
    return menu;
}

void pauseDirector() {
    eng::Director::getInstance()->pause();
}
void resumeDirector() {
    eng::Director::getInstance()->resume();
}

void pauseListenerOf(const eng::Node& layer) {
    eng::Director::getInstance()->eventDispatcher().pauseEventListenersForTarget(&layer);
}

void resumeListenerOf(const eng::Node& layer) {
    eng::Director::getInstance()->eventDispatcher().resumeEventListenersForTarget(&layer);
}

void shrinkAway(std::initializer_list<eng::Node*> nodes) {
    for (eng::Node* node : nodes) {
        if (node) node->setScale(0.0f);
    }
}

}  // namespace casebook
