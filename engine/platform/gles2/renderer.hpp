#pragma once

#include <cstdint>
#include <functional>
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
class Scene;
}  // namespace eng

namespace eng::gles2 {

using media::Image;

// Draws what the director shows with OpenGL ES 2.0 into the current context: every visible node
// in drawing order with its full transform, opacity and colour, then the fade through black.
// The host makes a context current before every call; without one nothing is drawn (with one
// log line), and a draw into a context other than the one of the last draw (Android drops it in
// the background) makes every GL object again, decoding the pictures again.
//
// A frame's quads are gathered and drawn at its end, with the GL doing no work that cannot
// change a pixel: a quad without opacity, without area or outside the frame is left out, and so
// is what an opaque band drawn later across the frame's width (a bottom bar, a backdrop) covers;
// only the rows that no quad writes over are cleared; an opaque picture at full opacity is drawn
// without blending, and a quad in white at full opacity without the colour multiply.
//
// Pictures are decoded from their files when first drawn and kept only as GL textures. A texture
// lives while a node of the running or the outgoing scene shows it (visible or not); once no live
// scene does, it stays among the recently used ones, which are let go, least recently drawn
// first, beyond kRecentPictureBytes. After a context loss pictures are decoded again.
class Renderer {
public:
    // Pixel bytes of the textures that no live scene shows, kept so that a way back (the title
    // after a case, the level select after the title) finds its pictures.
    static constexpr size_t kRecentPictureBytes = size_t{16} << 20;

    explicit Renderer(Assets& assets);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into the default framebuffer: the frame of the scene on screen, fitted
    // into the view's window with black bars beside it where their shapes differ.
    void draw(const Director& director);
    // The window's pixels as last drawn, rows from the top; call before the buffers are swapped.
    Image readFrame() const;

    // The context went away with every object in it: the names are forgotten, not deleted, and
    // the next draw decodes and makes them again. A draw notices a new context by itself.
    void contextLost();

    struct Vertex {
        float x, y, u, v;  // clip space; texture coordinates from the picture's top
        uint8_t r, g, b, a;
    };
    // What a quad shows: a picture of the pack, a label's text rasterised at `labelPixels`, or
    // (neither) plain white, as the fade.
    struct QuadSource {
        std::string_view picture;
        const Label* label = nullptr;
        float labelPixels = 0;
    };
    // Sees every quad a frame asks for, drawn or skipped, in drawing order, with its corners
    // (bottom-left, bottom-right, top-right, top-left): for tools that draw the same frame
    // another way.
    using QuadObserver = std::function<void(const QuadSource&, const Vertex (&)[4])>;
    void observeQuads(QuadObserver observer) { observer_ = std::move(observer); }

    struct Stats {
        size_t decodedPictures = 0;  // PNG decodes since the start
        size_t decodedBytes = 0;     // pixel bytes allocated for decoding, failed decodes too
        size_t textures = 0;         // textures alive in the context, pictures and text
        size_t pictureBytes = 0;     // pixel bytes of the picture textures alive
        size_t drawCalls = 0;        // in the last frame
        size_t quads = 0;            // drawn in the last frame
    };
    Stats stats() const;

private:
    struct Texture {
        uint32_t name = 0;
        bool usable = false;  // decoded; false remembers a missing or refused picture
        bool opaque = false;
        size_t bytes = 0;
        uint64_t lastDrawn = 0;
        bool held = false;  // shown by a node of a live scene at the last sweep
    };
    struct TextTexture {
        uint32_t name = 0;
        uint64_t lastDrawn = 0;
    };
    static uint32_t link(bool coloured);
    // False when no context is current; forgets the objects of a context that has gone.
    bool contextCurrent();
    bool makeContextObjects();
    void deleteContextObjects();
    const Texture* picture(std::string_view name);
    uint32_t upload(const Image& image);
    // `pixelSize` receives the size the text is rasterised at.
    uint32_t labelTexture(const Label& label, float pixelsPerPoint, float& pixelSize);
    void visit(const Node& node, const Affine& parent);
    void drawNode(const Node& node, const Affine& world);
    void drawParticles(const ParticleSystem& system, const Affine& world);
    void drawLabel(const Label& label, const Affine& world);
    void quad(const QuadSource& source, uint32_t texture, bool opaque, const Affine& world,
              Size size, const uint8_t rgba[4]);
    static bool showable(const Vertex (&corners)[4]);
    void push(const QuadSource& source, uint32_t texture, bool blend, const Vertex (&corners)[4]);
    // A quad of the frame, and the rows (from the bottom) where it can show.
    struct Item {
        uint32_t texture;
        bool blend;
        bool plain;  // white at full opacity
        int fromRow, toRow;
        Vertex corners[4];
    };
    void narrowByBand(const Item& item, int& below, int& above) const;
    void submit();
    void scissor(int fromRow, int toRow);
    void flush();
    Vec2 toClip(Vec2 world) const;
    void sweepPictures(const Director& director);
    void dropUnusedText();

    Assets& assets_;
    media::TextRasterizer text_;
    QuadObserver observer_;
    std::map<std::string, Texture, std::less<>> pictures_;
    std::map<std::string, TextTexture, std::less<>> texts_;
    // The live scenes at the last sweep; a change sweeps again.
    const Scene* sweptRunning_ = nullptr;
    const Scene* sweptOutgoing_ = nullptr;

    bool live_ = false;           // the GL objects below exist in the current context
    bool saidNoContext_ = false;  // the missing context is logged
    uint32_t program_ = 0;        // texture times the vertex colour
    uint32_t plainProgram_ = 0;   // the texture alone, for white at full opacity
    uint32_t usedProgram_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    uint32_t white_ = 0;
    uint32_t maxSide_ = kMaxPictureSide;  // the GL's largest texture, within the picture cap

    std::vector<Item> items_;  // the frame so far, drawn at its end
    std::vector<Vertex> batch_;
    uint32_t batchTexture_ = 0;
    bool batchBlends_ = true;
    bool batchPlain_ = false;
    int batchFrom_ = 0, batchTo_ = 0;
    bool scissoring_ = false;  // GL_SCISSOR_TEST as last set
    bool blending_ = false;    // GL_BLEND as last set
    Size frame_;
    Size window_;
    bool scaled_ = false;  // the frame is drawn at another size than its own
    float pointsToPixels_ = 1.0f;
    uint64_t frameNumber_ = 0;
    size_t decoded_ = 0;
    size_t decodedBytes_ = 0;
    size_t drawCalls_ = 0;
    size_t quads_ = 0;
};

}  // namespace eng::gles2
