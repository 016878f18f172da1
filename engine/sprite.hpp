#pragma once

#include <memory>
#include <string>

#include "engine/node.hpp"

namespace eng {

// A picture from a file, anchored at its centre; its content size is the picture's pixel size.
// A missing or unreadable picture gives a sprite of size 0x0 that draws nothing and is never hit.
class Sprite : public Node {
public:
    static std::unique_ptr<Sprite> create(std::string picture);
    explicit Sprite(std::string picture);
    NodeKind kind() const override { return NodeKind::Sprite; }

    // Shows another picture; the content size follows it.
    void setPicture(std::string picture);
    std::string_view pictureName() const override { return picture_; }

private:
    std::string picture_;
};

// A line of text in a TrueType font, anchored at its centre.
class Label : public Node {
public:
    static std::unique_ptr<Label> create(std::string text, std::string font, float size);
    Label(std::string text, std::string font, float size);
    NodeKind kind() const override { return NodeKind::Label; }

    void setString(std::string text);
    const std::string& string() const { return text_; }
    const std::string& font() const { return font_; }
    float fontSize() const { return size_; }

private:
    void measure();
    std::string text_;
    std::string font_;
    float size_;
};

}  // namespace eng
