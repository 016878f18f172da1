/*
 * Makes picture and text nodes whose content size comes from the platform: a sprite asks the
 * assets for its picture's size, a label has its text measured. Both do so while being
 * constructed, so the platform must be set first, and again on each new picture or string.
 */
#include "engine/sprite.hpp"

#include "engine/assets.hpp"
#include "engine/platform.hpp"

namespace eng {

std::unique_ptr<Sprite> Sprite::create(std::string picture) {
    return std::make_unique<Sprite>(std::move(picture));
}

Sprite::Sprite(std::string picture) {
    setAnchorPoint({0.5f, 0.5f});
    setPicture(std::move(picture));
}

void Sprite::setPicture(std::string picture) {
    picture_ = std::move(picture);
    // Uses the member, since the parameter has been moved from.
    setContentSize(platform().assets().pictureSize(picture_));
}

std::unique_ptr<Label> Label::create(std::string text, std::string font, float size) {
    return std::make_unique<Label>(std::move(text), std::move(font), size);
}

Label::Label(std::string text, std::string font, float size)
    : text_(std::move(text)), font_(std::move(font)), size_(size) {
    setAnchorPoint({0.5f, 0.5f});
    measure();
}

void Label::setString(std::string text) {
    text_ = std::move(text);
    measure();
}

void Label::measure() {
    setContentSize(platform().measureText(font_, size_, text_));
}

}  // namespace eng
