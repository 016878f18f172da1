#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "game/common/screen.hpp"

namespace casebook {

inline constexpr const char* kDialogBackdrop = "popup_bg.png";
inline constexpr int kDialogBackZ = 50;
inline constexpr int kDialogFrontZ = 51;

// Builds the nodes of one opening of a modal dialog on a screen. Pictures are scaled by the
// board factors; buttons are not, stand at design points and share one menu at (0, 0). Every
// opening adds new nodes: closed dialogs are shrunk, never removed, so a later opening must not
// reuse them.
class DialogBuilder {
public:
    explicit DialogBuilder(Screen& screen) : screen_(screen) {}

    // "popup_bg.png" over the whole visible area.
    eng::Sprite* backdrop(int z = kDialogBackZ);
    eng::Sprite* picture(std::string name, eng::Vec2 designAt, int z = kDialogFrontZ);
    eng::Sprite* pictureAtCentre(std::string name, int z = kDialogFrontZ);
    eng::MenuItemImage* button(std::string picture, eng::Vec2 designAt,
                               eng::MenuItemImage::Callback callback);
    // Puts the buttons made so far, in order, into one menu.
    eng::Menu* menu(int z = kDialogFrontZ);

private:
    Screen& screen_;
    std::vector<std::unique_ptr<eng::MenuItemImage>> buttons_;
};

// The clue popup of both scenes that show clues: a clue's picture in "mission_complete_frame.png"
// under "mission-Complete!.png" and "you-find-new-clue.png", with one continue button.
struct CluePopup {
    // A new set of the popup's nodes on the screen.
    static CluePopup open(Screen& screen, std::string picture,
                          eng::MenuItemImage::Callback onContinue);
    // Backdrop, frame, title, text, picture and the continue button's menu, in that order.
    std::vector<eng::Node*> nodes() const;

    eng::Sprite* cluePopupBg = nullptr;
    eng::Sprite* cluePopupFrame = nullptr;
    eng::MenuItemImage* cluePopupContinue = nullptr;
    eng::Menu* cluePopupMenu = nullptr;
    eng::Sprite* cluePopupTitle = nullptr;
    eng::Sprite* cluePopupText = nullptr;
    eng::Sprite* cluePopupPicture = nullptr;
};

// While a dialog stands, the layer's own touch listener is paused (its children's menus keep
// answering) and, for most dialogs, the director too.
void pauseDirector();
void resumeDirector();
void pauseListenerOf(const eng::Node& layer);
void resumeListenerOf(const eng::Node& layer);

// Hides closed dialog nodes: scale 0 on both axes, which also leaves no box to hit. Empty
// entries are skipped, so a dialog without some node can pass its empty field.
void shrinkAway(const std::vector<eng::Node*>& nodes);

}  // namespace casebook
