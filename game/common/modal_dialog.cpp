/*
 * Assembles modal dialogs on a screen and offers the helpers that freeze what lies behind them. A
 * DialogBuilder adds pictures to the screen at once but holds buttons back until menu() hands them
 * over together. CluePopup::open runs one builder through a whole popup and returns plain pointers
 * to the nodes, which its caller can later pass to shrinkAway().
 */
#include "game/common/modal_dialog.hpp"

#include "engine/director.hpp"

namespace casebook {

eng::Sprite* DialogBuilder::backdrop(int z) {
    return pictureAtCentre(kDialogBackdrop, z);
}

eng::Sprite* DialogBuilder::picture(std::string name, eng::Vec2 designAt, int z) {
    return screen_.place(std::move(name), designAt, z);
}

eng::Sprite* DialogBuilder::pictureAtCentre(std::string name, int z) {
    return screen_.placeAtCentre(std::move(name), z);
}

eng::MenuItemImage* DialogBuilder::button(std::string picture, eng::Vec2 designAt,
                                          eng::MenuItemImage::Callback callback) {
    // The same picture serves both states, so a pressed button looks no different.
    auto item = eng::MenuItemImage::create(picture, picture, std::move(callback));
    item->setPosition(designPoint(designAt.x, designAt.y));
    buttons_.push_back(std::move(item));
    // The pointer outlives the builder's list: menu() moves the ownership of the item, not the
    // item itself.
    return buttons_.back().get();
}

eng::Menu* DialogBuilder::menu(int z) {
    auto* menu = screen_.addChild(eng::Menu::create(), z);
    menu->setPosition(0.0f, 0.0f);
    for (auto& item : buttons_)
        menu->addItem(std::move(item));
    // The moves left empty pointers behind; clearing them lets a second menu start with only its
    // own buttons.
    buttons_.clear();
    return menu;
}

CluePopup CluePopup::open(Screen& screen, std::string picture,
                          eng::MenuItemImage::Callback onContinue) {
    DialogBuilder popup(screen);
    CluePopup nodes;
    nodes.cluePopupBg = popup.backdrop(kDialogBackZ);
    // The frame shares the backdrop's z, below the title, text, picture and menu at the front z.
    nodes.cluePopupFrame = popup.pictureAtCentre("mission_complete_frame.png", kDialogBackZ);
    nodes.cluePopupTitle = popup.picture("mission-Complete!.png", {487, 539});
    nodes.cluePopupText = popup.picture("you-find-new-clue.png", {692, 371});
    nodes.cluePopupPicture = popup.picture(std::move(picture), {282, 314});
    nodes.cluePopupContinue =
        popup.button("mission_complete_continue.png", {687, 203}, std::move(onContinue));
    // Must follow button(): an item not yet handed to a menu would be destroyed with the local
    // builder, leaving cluePopupContinue dangling.
    nodes.cluePopupMenu = popup.menu();
    return nodes;
}

std::vector<eng::Node*> CluePopup::nodes() const {
    // The continue button is not listed because it sits inside the menu.
    return {cluePopupBg,   cluePopupFrame,   cluePopupTitle,
            cluePopupText, cluePopupPicture, cluePopupMenu};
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

void shrinkAway(const std::vector<eng::Node*>& nodes) {
    for (eng::Node* node : nodes) {
        if (node) node->setScale(0.0f);
    }
}

}  // namespace casebook
