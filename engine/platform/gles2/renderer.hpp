#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.hpp"
#include "engine/geometry.hpp"
#include "engine/platform/media/image.hpp"
#include "engine/platform/media/text.hpp"

namespace eng {
class Director;
class Node;
class ParticleSystem;
class Label;
}  // namespace eng

namespace eng::gles2 {

using media::Image;
using media::TextRasterizer;

// Draws what the director shows with OpenGL ES 2.0 into the current context: every visible node
// in drawing order with its full transform, opacity and colour, then the fade through black.
// Pictures are decoded once and kept by name; their GL textures are made again after the context
// is lost. The host makes a context current before every call.
class Renderer {
public:
    explicit Renderer(Assets& assets);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into the default framebuffer, sized to the director's view.
    void draw(const Director& director);
    // The pixels of the frame last drawn, rows from the top; call before the buffers are swapped.
    Image readFrame() const;

    // The context went away with every object in it (Android drops it in the background): the
    // names are forgotten, not deleted, and the next draw makes them again in the new context.
    void contextLost();

    struct Stats {
        size_t decodedPictures = 0;  // PNG decodes since the start
        size_t textures = 0;         // textures alive in the context
        size_t drawCalls = 0;        // in the last frame
    };
    Stats stats() const;

private:
    struct Texture {
        Image pixels;  // kept so a new context needs no decoding
        uint32_t name = 0;
        bool usable = false;
    };
    struct TextTexture {
        Image pixels;
        uint32_t name = 0;
        uint64_t lastFrame = 0;
    };
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Quad {
        Vec2 corners[4];  // frame clip space: bottom-left, bottom-right, top-right, top-left
    };

    bool makeContextObjects();
    void deleteContextObjects();
    const Texture* picture(std::string_view name);
    uint32_t upload(const Image& image);
    uint32_t labelTexture(const Label& label, float pixelsPerPoint);
    void visit(const Node& node, const Affine& parent);
    void drawNode(const Node& node, const Affine& world);
    void drawParticles(const ParticleSystem& system, const Affine& world);
    void drawLabel(const Label& label, const Affine& world);
    void quad(uint32_t texture, const Affine& world, Rect local, const uint8_t rgba[4]);
    void push(uint32_t texture, const Vertex (&corners)[4]);
    void flush();
    Vec2 toClip(Vec2 world) const;
    void dropUnusedText();

    Assets& assets_;
    TextRasterizer text_;
    std::map<std::string, Texture, std::less<>> pictures_;
    std::map<std::string, TextTexture, std::less<>> texts_;

    bool live_ = false;  // the GL objects below exist in the current context
    uint32_t program_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    uint32_t white_ = 0;
    int positionAttr_ = -1, uvAttr_ = -1, colourAttr_ = -1, samplerUniform_ = -1;

    std::vector<Vertex> batch_;
    uint32_t batchTexture_ = 0;
    Size frame_;
    float pointsToPixels_ = 1.0f;
    uint64_t frameNumber_ = 0;
    size_t decoded_ = 0;
    size_t drawCalls_ = 0;
};

}  // namespace eng::gles2
