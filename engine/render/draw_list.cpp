#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/director.hpp"
#include "engine/glview.hpp"
#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"

namespace eng {
namespace {

uint8_t channel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

uint8_t times(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// Picture rows run from the top, so the bottom edge samples v = 1.
constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

// Whether any pixel can show a quad: some opacity, some area, and a part inside the frame.
bool showable(const DrawVertex (&v)[4]) {
    if (v[0].a == 0) return false;
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
    }
    if (maxX <= -1 || minX >= 1 || maxY <= -1 || minY >= 1) return false;
    const float area =
        (v[1].x - v[0].x) * (v[3].y - v[0].y) - (v[1].y - v[0].y) * (v[3].x - v[0].x);
    return area != 0;
}

// An upright rectangle across the frame's whole width, drawn unblended, writes every pixel of the
// rows it covers: what was drawn there before cannot show. Narrows the rows still open below
// `below` and from `above` up.
void narrowByBand(const DrawQuad& quad, Size frame, int& below, int& above) {
    const DrawVertex* v = quad.corners;
    if (quad.blend || v[0].x != v[3].x || v[1].x != v[2].x || v[0].y != v[1].y ||
        v[2].y != v[3].y) {
        return;
    }
    // In pixels of the frame. Only pixel centres inside by more than the GL's snapping of a
    // vertex (1/256 of a pixel at most) count as covered.
    constexpr float kMargin = 1.0f / 64;
    const float width = frame.width, height = frame.height;
    auto pixels = [](float clip, float size) { return (clip + 1) / 2 * size; };
    const float left = pixels(std::min(v[0].x, v[1].x), width);
    const float right = pixels(std::max(v[0].x, v[1].x), width);
    const float bottom = pixels(std::min(v[0].y, v[2].y), height);
    const float top = pixels(std::max(v[0].y, v[2].y), height);
    if (left > 0.5f - kMargin || right < width - 0.5f + kMargin) return;
    if (bottom <= 0.5f - kMargin) {
        // Rows r with r + 0.5 < top.
        below = std::max(below, static_cast<int>(std::ceil(top - 0.5f - kMargin)));
    }
    if (top >= height - 0.5f + kMargin) {
        // Rows r with r + 0.5 > bottom.
        above = std::min(above, static_cast<int>(std::floor(bottom - 0.5f + kMargin)) + 1);
    }
}

// From the last quad back: each shown quad gets the rows that no later band writes over, and
// is no longer shown when it touches none of them; what stays open is cleared.
void applyBands(DrawList& list) {
    int below = 0, above = static_cast<int>(list.frame.height);
    for (auto quad = list.quads.rbegin(); quad != list.quads.rend(); ++quad) {
        if (!quad->shown) continue;
        quad->fromRow = below;
        quad->toRow = above;
        float low = quad->corners[0].y, high = low;
        for (const DrawVertex& v : quad->corners)
            low = std::min(low, v.y), high = std::max(high, v.y);
        if ((high + 1) / 2 * list.frame.height <= static_cast<float>(below) ||
            (low + 1) / 2 * list.frame.height >= static_cast<float>(above)) {
            quad->shown = false;
        }
        narrowByBand(*quad, list.frame, below, above);
    }
    list.clearFrom = below;
    list.clearTo = above;
}

class Builder {
public:
    Builder(Size frame, float pointsToPixels, uint8_t brightness, TextureCatalogue& textures,
            DrawList& list)
        : textures_(textures),
          list_(list),
          pointsToPixels_(pointsToPixels),
          brightness_(brightness) {
        list_.frame = frame;
    }

    void visit(const Node& node, const Affine& parent) {
        if (!node.isVisible()) return;
        const Affine world = parent * node.nodeToParentTransform();
        const auto& children = node.children();
        size_t i = 0;
        for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
            visit(*children[i], world);
        drawNode(node, world);
        for (; i < children.size(); ++i)
            visit(*children[i], world);
    }

private:
    void drawNode(const Node& node, const Affine& world) {
        switch (node.kind()) {
            case NodeKind::Sprite: {
                const auto picture = textures_.picture(node.pictureName());
                if (!picture) return;
                const Color3B c = node.color();
                const uint8_t rgba[4] = {c.r, c.g, c.b, node.opacity()};
                quad(picture->texture, picture->opaque, world, node.contentSize(), rgba);
                return;
            }
            case NodeKind::Button: {
                const auto& item = static_cast<const MenuItemImage&>(node);
                const Sprite& image = item.currentImage();
                const auto picture = textures_.picture(image.pictureName());
                if (!picture) return;
                const Color3B a = item.color(), b = image.color();
                const uint8_t rgba[4] = {times(a.r, b.r), times(a.g, b.g), times(a.b, b.b),
                                         item.opacity()};
                quad(picture->texture, picture->opaque, world, image.contentSize(), rgba);
                return;
            }
            case NodeKind::Label:
                drawLabel(static_cast<const Label&>(node), world);
                return;
            case NodeKind::Particles:
                drawParticles(static_cast<const ParticleSystem&>(node), world);
                return;
            case NodeKind::Node:
            case NodeKind::Scene:
            case NodeKind::Layer:
            case NodeKind::Menu:
                return;
        }
    }

    void drawLabel(const Label& label, const Affine& world) {
        if (label.string().empty() || label.contentSize().width <= 0 || label.opacity() == 0) {
            return;
        }
        // Rasterised at the size it covers on screen, so text stays sharp when the board is
        // scaled.
        const float pixelsPerPoint = pointsToPixels_ * std::sqrt(std::fabs(world.determinant()));
        if (!(pixelsPerPoint > 0)) return;
        const float pixels =
            std::clamp(std::round(label.fontSize() * pixelsPerPoint), 1.0f, 512.0f);
        const TextureId texture = textures_.text({label.font(), pixels, label.string()});
        if (!texture) return;
        const Color3B c = label.color();
        const uint8_t rgba[4] = {c.r, c.g, c.b, label.opacity()};
        quad(texture, false, world, label.contentSize(), rgba);
    }

    void drawParticles(const ParticleSystem& system, const Affine& world) {
        if (system.particles().empty()) return;
        const EmitterConfig& config = system.config();
        const auto picture = textures_.picture(config.texture);
        if (!picture) return;
        const float opacity = static_cast<float>(system.opacity()) / 255.0f;
        static constexpr float side[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const ParticleSystem::Particle& p : system.particles()) {
            const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            const float half = (p.startSize + (p.finishSize - p.startSize) * t) / 2;
            if (!(half > 0)) continue;
            float colour[4];
            for (int k = 0; k < 4; ++k) {
                colour[k] =
                    config.startColor[k] + (config.finishColor[k] - config.startColor[k]) * t;
            }
            const uint8_t rgba[4] = {channel(colour[0]), channel(colour[1]), channel(colour[2]),
                                     channel(colour[3] * opacity)};
            DrawQuad& quad = list_.quads.emplace_back();
            for (int i = 0; i < 4; ++i) {
                const Vec2 clip = toClip(world.apply(
                    {p.position.x + side[i][0] * half, p.position.y + side[i][1] * half}));
                quad.corners[i] = {clip.x,  clip.y,  kUv[i][0], kUv[i][1],
                                   rgba[0], rgba[1], rgba[2],   rgba[3]};
            }
            finish(quad, picture->texture, picture->opaque);
        }
    }

    void quad(TextureId texture, bool opaque, const Affine& world, Size size,
              const uint8_t rgba[4]) {
        if (!(size.width > 0) || !(size.height > 0)) return;
        const Vec2 corners[4] = {
            {0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
        DrawQuad& quad = list_.quads.emplace_back();
        for (int i = 0; i < 4; ++i) {
            const Vec2 clip = toClip(world.apply(corners[i]));
            quad.corners[i] = {clip.x,  clip.y,  kUv[i][0], kUv[i][1],
                               rgba[0], rgba[1], rgba[2],   rgba[3]};
        }
        finish(quad, texture, opaque);
    }

    void finish(DrawQuad& quad, TextureId texture, bool opaque) const {
        quad.texture = texture;
        // An opaque picture at full opacity covers what is below it: blending would change
        // nothing.
        quad.blend = !(opaque && quad.corners[0].a == 255);
        quad.shown = showable(quad.corners);
        if (brightness_ == 255) return;
        // Over black, every quad darkened by the fade draws what the whole frame darkened would.
        for (DrawVertex& v : quad.corners) {
            v.r = times(v.r, brightness_);
            v.g = times(v.g, brightness_);
            v.b = times(v.b, brightness_);
        }
    }

    Vec2 toClip(Vec2 world) const {
        return {world.x * pointsToPixels_ * 2.0f / list_.frame.width - 1.0f,
                world.y * pointsToPixels_ * 2.0f / list_.frame.height - 1.0f};
    }

    TextureCatalogue& textures_;
    DrawList& list_;
    float pointsToPixels_;
    uint8_t brightness_;  // 255 less the fade's alpha: what each colour channel is scaled by
};

}  // namespace

void buildDrawList(const Director& director, TextureCatalogue& textures, DrawList& list) {
    if (const GLView* view = director.getOpenGLView()) {
        // The scene on screen is laid out for its own frame, which a resized window leaves as
        // it was until the next scene.
        const Size frame = director.frameOnScreen();
        buildDrawList(director.sceneOnScreen(), frame, view->scaleFor(frame),
                      director.fadeDarkness(), textures, list);
    } else {
        list = {};
    }
}

void buildDrawList(const Scene* scene, Size frame, float pointsToPixels, float darkness,
                   TextureCatalogue& textures, DrawList& list) {
    list.quads.clear();
    const uint8_t fade = channel(darkness);
    Builder builder(frame, pointsToPixels, static_cast<uint8_t>(255 - fade), textures, list);
    // Wholly dark, the frame is black whatever the scene shows.
    if (scene && fade < 255) builder.visit(*scene, Affine{});
    applyBands(list);
}

void forEachPicture(const Scene& scene, const std::function<void(std::string_view)>& picture) {
    scene.visitInDrawOrder([&](const Node& node) {
        switch (node.kind()) {
            case NodeKind::Sprite:
                picture(node.pictureName());
                return;
            case NodeKind::Button: {
                const auto& item = static_cast<const MenuItemImage&>(node);
                picture(item.normalImage().pictureName());
                picture(item.pressedImage().pictureName());
                return;
            }
            case NodeKind::Particles:
                picture(static_cast<const ParticleSystem&>(node).config().texture);
                return;
            default:
                return;
        }
    });
}

}  // namespace eng
