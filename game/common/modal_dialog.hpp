#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "game/common/board.hpp"

namespace casebook {

inline constexpr const char* kDialogBackdrop = "popup_bg.png";
inline constexpr int kDialogBackZ = 50;
inline constexpr int kDialogFrontZ = 51;

// Builds the nodes of one opening of a modal dialog on a layer. Pictures are scaled by the
// board factors; buttons are not, stand at design points and share one menu at (0, 0). Every
// opening adds new nodes: closed dialogs are shrunk, never removed, so a later opening must not
// reuse them.
class DialogBuilder {
public:
    DialogBuilder(eng::Node& layer, BoardScale scale) : layer_(layer), scale_(scale) {}

    // "popup_bg.png" over the whole visible area.
    eng::Sprite* backdrop(int z = kDialogBackZ);
    eng::Sprite* picture(std::string name, eng::Vec2 designAt, int z = kDialogFrontZ);
    eng::Sprite* pictureAtCentre(std::string name, int z = kDialogFrontZ);
    eng::MenuItemImage* button(std::string picture, eng::Vec2 designAt,
                               eng::MenuItemImage::Callback callback);
    // Puts the buttons made so far, in order, into one menu.
    eng::Menu* menu(int z = kDialogFrontZ);

private:
    eng::Node& layer_;
    BoardScale scale_;
    std::vector<std::unique_ptr<eng::MenuItemImage>> buttons_;
};

// While a dialog stands, the layer's own touch listener is paused (its children's menus keep
// answering) and, for most dialogs, the director too.
void pauseDirector();
void resumeDirector();
void pauseListenerOf(const eng::Node& layer);
void resumeListenerOf(const eng::Node& layer);

// Hides closed dialog nodes: scale 0 on both axes, which also leaves no box to hit. Empty
// entries are skipped, so a dialog without some node can pass its empty field.
void shrinkAway(std::initializer_list<eng::Node*> nodes);

}  // namespace casebook
