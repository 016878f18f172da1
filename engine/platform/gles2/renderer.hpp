#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.hpp"
#include "engine/geometry.hpp"
#include "engine/platform/media/image.hpp"
#include "engine/platform/media/text.hpp"
#include "engine/render/draw_list.hpp"

namespace eng {
class Director;
class Scene;
}  // namespace eng

namespace eng::gles2 {

using media::Image;

// Draws the frame's draw list (engine/render/draw_list.hpp) with OpenGL ES 2.0 into the current
// context, answering the list's questions about pictures and text from its textures.
// The host makes a context current before every call; without one nothing is drawn (with one
// log line), and a draw into a context other than the one of the last draw (Android drops it in
// the background) makes every GL object again, decoding the pictures again.
//
// The GL does no work that cannot change a pixel: only the list's shown quads are drawn, each
// within the rows it can show in (what an opaque band drawn later across the frame's width, a
// bottom bar or a backdrop, covers is left out); only the rows that no quad writes over are
// cleared (the whole window, bars and all, where the frame is fitted into a window of another
// size, whose rows are not the frame's); an opaque picture at full opacity is drawn without
// blending, a quad in white at full opacity without the colour multiply, and one in a grey at full
// opacity (as the fade darkens white) by one grey level rather than its vertex colours.
//
// Pictures are decoded from their files when first drawn and kept only as GL textures. A texture
// lives while a node of the running or the outgoing scene shows it (visible or not); once no live
// scene does, it stays among the recently used ones, which are let go, least recently drawn
// first, beyond kRecentPictureBytes. After a context loss pictures are decoded again.
class Renderer final : private TextureCatalogue {
public:
    // Pixel bytes of the textures that no live scene shows, kept so that a way back (the title
    // after a case, the level select after the title) finds its pictures.
    static constexpr size_t kRecentPictureBytes = size_t{16} << 20;

    explicit Renderer(Assets& assets);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the list of the frame the director shows into the default framebuffer: the frame of
    // the scene on screen, fitted into the view's window with black bars beside it where their
    // shapes differ.
    void draw(const Director& director);
    // The window's pixels as last drawn, rows from the top; call before the buffers are swapped.
    Image readFrame() const;

    // The context went away with every object in it: the names are forgotten, not deleted, and
    // the next draw decodes and makes them again. A draw notices a new context by itself.
    void contextLost();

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
    static uint32_t link(const char* defines);
    // False when no context is current; forgets the objects of a context that has gone.
    bool contextCurrent();
    bool makeContextObjects();
    void deleteContextObjects();
    // The list's questions, answered from the textures: a picture is decoded and uploaded the
    // first time it is asked for, a line of text rasterised.
    std::optional<Picture> picture(std::string_view name) override;
    TextureId text(const TextRun& run) override;
    uint32_t upload(const Image& image);
    // The one grey level of a quad at full opacity (255: white), or -1.
    static int greyOf(const DrawQuad& quad);
    void submit(const DrawList& list);
    void scissor(int fromRow, int toRow);
    void flush();
    void sweepPictures(const Director& director);
    void dropUnusedText();

    Assets& assets_;
    media::TextRasterizer text_;
    std::map<std::string, Texture, std::less<>> pictures_;
    std::map<std::string, TextTexture, std::less<>> texts_;
    // The live scenes at the last sweep; a change sweeps again.
    const Scene* sweptRunning_ = nullptr;
    const Scene* sweptOutgoing_ = nullptr;

    bool live_ = false;           // the GL objects below exist in the current context
    bool saidNoContext_ = false;  // the missing context is logged
    uint32_t program_ = 0;        // texture times the vertex colour
    uint32_t plainProgram_ = 0;   // the texture alone, for white at full opacity
    uint32_t greyProgram_ = 0;    // the texture times one grey, for a grey at full opacity
    int greyLocation_ = -1;
    int greySet_ = -1;  // the grey level the program holds, -1 unknown
    uint32_t usedProgram_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    uint32_t marker_ = 0;  // a texture of one pixel, drawn by nothing: the context is ours
    uint32_t maxSide_ = kMaxPictureSide;  // the GL's largest texture, within the picture cap

    DrawList list_;  // the frame's, its storage kept from frame to frame
    std::vector<DrawVertex> batch_;
    uint32_t batchTexture_ = 0;
    bool batchBlends_ = true;
    int batchGrey_ = -1;  // the batch's grey level (255: plain), or -1: vertex colours
    int batchFrom_ = 0, batchTo_ = 0;
    bool scissoring_ = false;  // GL_SCISSOR_TEST as last set
    bool blending_ = false;    // GL_BLEND as last set
    Size frame_;
    Size window_;
    bool scaled_ = false;  // the frame is drawn at another size than its own
    uint64_t frameNumber_ = 0;
    size_t decoded_ = 0;
    size_t decodedBytes_ = 0;
    size_t drawCalls_ = 0;
    size_t quads_ = 0;
};

}  // namespace eng::gles2
