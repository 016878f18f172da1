#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/geometry.hpp"

namespace eng {

class Director;
class Scene;

// A texture of the backend that draws the list; the list only carries it. 0 is none.
using TextureId = uint32_t;

// A corner of a quad: its place in clip space (-1 to 1, y up), its texture coordinates (v from
// the picture's top) and its colour.
struct DrawVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

// A line of text as a backend rasterises it: the font of the pack, the size in pixels and the
// text.
struct TextRun {
    std::string_view font;
    float pixels = 0;
    std::string_view text;
};

// What the list's builder asks the backend about the textures it draws with. The core decodes
// no picture: whether a picture can be drawn and whether it is opaque are the backend's to say.
class TextureCatalogue {
public:
    struct Picture {
        TextureId texture = 0;
        bool opaque = false;  // every pixel at full alpha
    };
    virtual ~TextureCatalogue() = default;
    // A picture of the pack; nothing when it cannot be drawn (missing, unreadable, too large).
    virtual std::optional<Picture> picture(std::string_view name) = 0;
    // A label's line rasterised; 0 when it cannot be drawn.
    virtual TextureId text(const TextRun& run) = 0;
};

// One quad of a frame. A quad that no pixel shows stays in the list, marked so, for a tool that
// draws the frame another way.
struct DrawQuad {
    TextureId texture = 0;
    // False for an opaque picture at full opacity, which covers what is below it.
    bool blend = true;
    // False when no pixel can show it: it has no opacity, no area, no part on the frame, or every
    // row it touches is written over by opaque bands drawn later.
    bool shown = false;
    // The rows (pixels from the bottom, `toRow` excluded) where it can show; opaque bands drawn
    // later write over the others.
    int fromRow = 0, toRow = 0;
    // Bottom-left, bottom-right, top-right, top-left.
    DrawVertex corners[4];
};

// What one frame draws: every quad of the scene on screen in drawing order (children below z 0,
// the node, the others). The fade through black is in the quads' colours: each is scaled by the
// light the fade leaves, which over the black of the cleared frame draws the frame darkened.
struct DrawList {
    Size frame;  // pixels
    std::vector<DrawQuad> quads;
    // The rows that no shown quad writes over, to be cleared to black first; none when
    // `clearFrom >= clearTo`.
    int clearFrom = 0, clearTo = 0;
};

// Makes the list of the frame the director shows (its scene on screen at its fade), reusing the
// list's storage. Each node kind gives its quads: a sprite its picture, a button its current
// picture, a label its line, a particle effect one quad a particle at its size and colour for its
// age.
void buildDrawList(const Director& director, TextureCatalogue& textures, DrawList& list);
// The same for a scene (none: a frame with nothing on it) laid out for `frame` pixels at
// `pointsToPixels` pixels a design point, at a fade's darkness, 0 to 1.
void buildDrawList(const Scene* scene, Size frame, float pointsToPixels, float darkness,
                   TextureCatalogue& textures, DrawList& list);

// Every picture a scene's nodes may show, visible or not: a sprite's, both of a button's, a
// particle effect's.
void forEachPicture(const Scene& scene, const std::function<void(std::string_view)>& picture);

}  // namespace eng
