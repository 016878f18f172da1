/*
 * Draws the director's scenes with OpenGL ES 2.0 as batches of textured quads. For each frame
 * draw() checks the context, makes its objects if there are none, lets go of unneeded pictures,
 * sets the GL state and builds a draw list; submit() then gathers neighbouring quads of equal
 * state and flush() draws each batch. Pictures and texts become textures on first use and are
 * cached by name or key. Several fields mirror GL state to spare repeated calls, so draw() sets
 * both sides at the start of a frame. Everything here needs the rendering thread's context, and a
 * lost context empties the caches.
 */
#include "engine/platform/gles2/renderer.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/director.hpp"
#include "engine/log.hpp"

namespace eng::gles2 {
namespace {

// 4096 quads have 16384 vertices, so the highest index, 16383, fits the 16-bit index buffer.
constexpr size_t kBatchQuads = 4096;
// Text textures not drawn for this many frames are let go; a label that counts down makes a new
// one every second.
constexpr uint64_t kTextFrames = 120;

// Each shader comes with the vertex colour (COLOURED); without, for quads in white at full
// opacity, which would multiply by one; and with one grey level (GREY), for quads in one grey at
// full opacity, as a fade makes white ones.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
varying vec2 v_uv;
#ifdef COLOURED
attribute vec4 a_colour;
varying vec4 v_colour;
#endif
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_uv = a_uv;
#ifdef COLOURED
    v_colour = a_colour;
#endif
}
)";

// The grey variant leaves the texel's alpha alone, because it is used just for quads whose own
// alpha is full.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
#ifdef COLOURED
varying vec4 v_colour;
#endif
#ifdef GREY
uniform float u_grey;
#endif
void main() {
#if defined(COLOURED)
    gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
#elif defined(GREY)
    vec4 texel = texture2D(u_texture, v_uv);
    gl_FragColor = vec4(texel.rgb * u_grey, texel.a);
#else
    gl_FragColor = texture2D(u_texture, v_uv);
#endif
}
)";

// link() binds the shaders' attributes to these locations, and draw() points the vertex arrays at
// them.
enum Attribute : GLuint { kPosition = 0, kUv = 1, kColour = 2 };

// Returns 0 when the shader does not compile, after logging why. The defines are a string of their
// own ahead of the source, so the preprocessor meets them first.
GLuint compile(GLenum type, const char* source, const char* defines) {
    const GLuint shader = glCreateShader(type);
    const char* parts[2] = {defines, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        platformLog(LogPriority::Error, "renderer", std::string("shader: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Renderer::Renderer(Assets& assets) : assets_(assets), text_(assets) {
    // submit() flushes before a batch would pass this size, so the vector does not grow while
    // drawing.
    batch_.reserve(kBatchQuads * 4);
}

// Deletion goes by name in whichever context is current, so that has to be the context the objects
// were made in.
Renderer::~Renderer() {
    if (live_) deleteContextObjects();
}

// Returns 0 on failure. On success the program is left in use, which draw() allows for by
// resetting usedProgram_.
GLuint Renderer::link(const char* defines) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, defines);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader, defines);
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Every program reads the same vertex arrays.
        glBindAttribLocation(program, kPosition, "a_position");
        // Locations take effect at the link, so they are bound before it. Binding a_colour in a
        // variant without it is allowed and does nothing.
        glBindAttribLocation(program, kUv, "a_uv");
        glBindAttribLocation(program, kColour, "a_colour");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            platformLog(LogPriority::Error, "renderer", "a shader program does not link");
            glDeleteProgram(program);
            program = 0;
        } else {
            // A uniform is set on the program in use and stays with it, so choosing texture unit 0
            // once is enough.
            glUseProgram(program);
            glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        }
    }
    // A shader attached to a program is only marked here and goes when the program does.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return program;
}

// All or nothing: if one program fails, the others are deleted and live_ stays false, so the next
// draw() tries again.
bool Renderer::makeContextObjects() {
    program_ = link("#define COLOURED\n");
    plainProgram_ = link("");
    greyProgram_ = link("#define GREY\n");
    if (!program_ || !plainProgram_ || !greyProgram_) {
        for (const GLuint program : {program_, plainProgram_, greyProgram_}) {
            if (program) glDeleteProgram(program);
        }
        program_ = plainProgram_ = greyProgram_ = 0;
        return false;
    }
    greyLocation_ = glGetUniformLocation(greyProgram_, "u_grey");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // A query that gives nothing leaves 0, and then the engine's own limit stands alone.
    maxSide_ =
        largest > 0 ? std::min(static_cast<uint32_t>(largest), kMaxPictureSide) : kMaxPictureSide;

    std::vector<GLushort> indices;
    indices.reserve(kBatchQuads * 6);
    for (size_t q = 0; q < kBatchQuads; ++q) {
        const auto first = static_cast<GLushort>(q * 4);
        // Two triangles share the diagonal from corner 0 to corner 2. Quad 1, with vertices 4 to
        // 7, gets 4, 5, 6, 4, 6, 7.
        for (const int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<GLushort>(first + k));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);

    // One opaque white pixel that contextCurrent() uses to recognise the context. upload() binds
    // it, and a name counts as a texture for glIsTexture only once bound.
    marker_ = upload(Image{1, 1, {255, 255, 255, 255}, true});
    live_ = true;
    return true;
}

void Renderer::deleteContextObjects() {
    for (auto& [name, texture] : pictures_) {
        if (texture.name) glDeleteTextures(1, &texture.name);
    }
    for (auto& [key, texture] : texts_) {
        if (texture.name) glDeleteTextures(1, &texture.name);
    }
    if (marker_) glDeleteTextures(1, &marker_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    for (const GLuint program : {program_, plainProgram_, greyProgram_}) {
        if (program) glDeleteProgram(program);
    }
    // The names are dead now, and this forgets them along with the caches.
    contextLost();
}

// Makes no GL call: the old names died with their context, and in a new one the same numbers may
// belong to other objects.
void Renderer::contextLost() {
    pictures_.clear();
    texts_.clear();
    // Without a remembered pair of scenes, the next sweep runs for the scenes then live.
    sweptRunning_ = sweptOutgoing_ = nullptr;
    marker_ = vertexBuffer_ = indexBuffer_ = program_ = plainProgram_ = greyProgram_ = 0;
    batch_.clear();
    live_ = false;
}

bool Renderer::contextCurrent() {
    // Without a current context every GL call does nothing and a string query answers null.
    if (!glGetString(GL_VERSION)) {
        // Logs once for each stretch without a context, not once a frame; finding a context rearms
        // it.
        if (!saidNoContext_) {
            platformLog(LogPriority::Info, "renderer",
                        "no GL context is current: frames are not drawn");
        }
        saidNoContext_ = true;
        return false;
    }
    saidNoContext_ = false;
    // The marker lives as long as the renderer's objects: once it is no texture of the current
    // context, that context is a new one (which may reuse the old names).
    if (live_ && !glIsTexture(marker_)) contextLost();
    return true;
}

// The decoding figures add up over the renderer's life, the draw calls and quads are those of the
// last frame, and the textures are what is cached now, without the marker.
Renderer::Stats Renderer::stats() const {
    Stats stats;
    stats.decodedPictures = decoded_;
    stats.decodedBytes = decodedBytes_;
    for (const auto& [name, texture] : pictures_) {
        if (!texture.name) continue;
        ++stats.textures;
        stats.pictureBytes += texture.bytes;
    }
    for (const auto& [key, texture] : texts_)
        stats.textures += texture.name ? 1 : 0;
    stats.drawCalls = drawCalls_;
    stats.quads = quads_;
    return stats;
}

// Leaves the new texture bound. That disturbs no batch, as flush() binds its own texture before
// drawing.
uint32_t Renderer::upload(const Image& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Pictures are not powers of two: ES 2.0 allows that only with edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    return name;
}

// A picture that cannot be read or decoded is cached too, as unusable, so it is not read or
// reported again each frame. It stays so until the context's objects are forgotten.
std::optional<TextureCatalogue::Picture> Renderer::picture(std::string_view name) {
    auto found = pictures_.find(name);
    if (found == pictures_.end()) {
        Texture texture;
        if (const auto bytes = assets_.read(name)) {
            media::Decoding decoding;
            decoding.maxSide = maxSide_;
            const auto image = media::decodePng(*bytes, &decoding);
            // Counted before the result is looked at, so a failed decoding's memory is included.
            decodedBytes_ += decoding.allocated;
            if (image) {
                ++decoded_;
                texture.name = upload(*image);
                texture.usable = true;
                texture.opaque = image->opaque;
                texture.bytes = image->rgba.size();
            } else {
                reportMissingAsset(name, decoding.why);
            }
        }
        // Drawn, so a live scene shows it.
        texture.held = true;
        found = pictures_.emplace(std::string(name), texture).first;
    }
    Texture& texture = found->second;
    texture.lastDrawn = frameNumber_;
    if (!texture.usable) return std::nullopt;
    return Picture{texture.name, texture.opaque};
}

// Runs only when the running or outgoing scene has changed. It marks what the live scenes show,
// then deletes the rest beyond the allowance. It comes before the frame's list is built, so no
// quad can name a texture deleted here.
void Renderer::sweepPictures(const Director& director) {
    const Scene* running = director.getRunningScene();
    const Scene* outgoing = director.outgoingScene();
    if (running == sweptRunning_ && outgoing == sweptOutgoing_) return;
    sweptRunning_ = running;
    sweptOutgoing_ = outgoing;

    for (auto& [name, texture] : pictures_)
        texture.held = false;
    auto hold = [&](std::string_view name) {
        if (const auto found = pictures_.find(name); found != pictures_.end()) {
            found->second.held = true;
        }
    };
    // During a change of scenes both are on screen, so the pictures of both are held.
    for (const Scene* scene : {running, outgoing}) {
        if (scene) forEachPicture(*scene, hold);
    }

    // What no live scene shows stays while it fits the allowance, the most recently drawn first.
    std::vector<decltype(pictures_)::iterator> idle;
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
        // Unusable entries are passed over: they hold no texture, and keeping them prevents
        // another try at the file.
        if (!it->second.held && it->second.usable) idle.push_back(it);
    }
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) {
        return a->second.lastDrawn > b->second.lastDrawn;
    });
    size_t kept = 0;
    for (const auto& it : idle) {
        // A picture that does not fit is dropped, but a smaller, older one may still fit. With an
        // allowance of 10 and sizes 6, 5 and 3, the 6 and the 3 stay.
        if (kept + it->second.bytes <= kRecentPictureBytes) {
            kept += it->second.bytes;
            continue;
        }
        if (it->second.name) glDeleteTextures(1, &it->second.name);
        // The iterators still waiting in idle have to survive this, as those of a node-based map
        // do.
        pictures_.erase(it);
    }
}

TextureId Renderer::text(const TextRun& run) {
    std::string key(run.font);
    // The NUL keeps the parts apart: font "A1" at 2 and font "A" at 12 would otherwise give one
    // key. It is added as a char, since the literal "\0" would append nothing.
    key += '\0';
    key += std::to_string(static_cast<int>(run.pixels));
    key += '\0';
    key += run.text;
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        TextTexture texture;
        // A text that cannot be rendered is cached with name 0, so it is not rendered again while
        // it keeps being asked for.
        if (const auto image = text_.render(run.font, run.pixels, run.text)) {
            texture.name = upload(*image);
        }
        found = texts_.emplace(std::move(key), texture).first;
    }
    found->second.lastDrawn = frameNumber_;
    return found->second.name;
}

void Renderer::dropUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last drawn in frame 10 is kept through frame 130 and dropped in frame 131, when
        // the difference is 121.
        if (frameNumber_ - it->second.lastDrawn > kTextFrames) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// The grey level from 0 to 255 when all corners share it at full alpha, otherwise -1. Four corners
// of 128, 128, 128, 255 give 128; an alpha of 254 in one of them gives -1.
int Renderer::greyOf(const DrawQuad& quad) {
    const uint8_t grey = quad.corners[0].r;
    for (const DrawVertex& v : quad.corners) {
        if (v.r != grey || v.g != grey || v.b != grey || v.a != 255) return -1;
    }
    return grey;
}

// Quads are drawn in list order, because later ones paint over earlier ones. So only neighbours
// share a batch, and equal textures further apart are not brought together.
void Renderer::submit(const DrawList& list) {
    // A frame fitted into a window of another size has rows that are not the window's, which the
    // scissor counts in: the whole window is cleared, the bars with it, and no quad is cut.
    const int height = static_cast<int>(frame_.height);
    if (scaled_) {
        scissor(0, height);
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (list.clearFrom < list.clearTo) {
        // Only the rows the list names are cleared; an empty range leaves the colour buffer as it
        // is.
        scissor(list.clearFrom, list.clearTo);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const DrawQuad& quad : list.quads) {
        if (!quad.shown) continue;
        const uint32_t texture = quad.texture;
        const int grey = greyOf(quad);
        const int fromRow = scaled_ ? 0 : quad.fromRow, toRow = scaled_ ? height : quad.toRow;
        // Any change of state ends the batch, as does a full one: at 16384 vertices the next quad
        // has to start anew. For the first quad flush() finds nothing to draw.
        if (texture != batchTexture_ || quad.blend != batchBlends_ || grey != batchGrey_ ||
            fromRow != batchFrom_ || toRow != batchTo_ || batch_.size() + 4 > kBatchQuads * 4) {
            flush();
            batchTexture_ = texture;
            batchBlends_ = quad.blend;
            batchGrey_ = grey;
            batchFrom_ = fromRow;
            batchTo_ = toRow;
        }
        batch_.insert(batch_.end(), std::begin(quad.corners), std::end(quad.corners));
        ++quads_;
    }
    // The last batch has no following quad to push it out.
    flush();
}

// Limits drawing to rows counted from the bottom, as glScissor takes them: 100 to 300 becomes y
// 100, height 200. The test is switched only when scissoring_ disagrees, so that field has to
// match GL.
void Renderer::scissor(int fromRow, int toRow) {
    const bool whole = fromRow <= 0 && toRow >= static_cast<int>(frame_.height);
    if (whole != !scissoring_) {
        if (whole) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glEnable(GL_SCISSOR_TEST);
        }
        scissoring_ = !whole;
    }
    if (!whole) {
        glScissor(0, fromRow, static_cast<GLsizei>(frame_.width), toRow - fromRow);
    }
}

void Renderer::flush() {
    if (batch_.empty()) return;
    scissor(batchFrom_, batchTo_);
    if (batchBlends_ != blending_) {
        if (batchBlends_) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        blending_ = batchBlends_;
    }
    // White at full opacity (255) takes the plain program, 0 to 254 the grey one, and -1 the one
    // that reads vertex colours.
    const GLuint program = batchGrey_ == 255 ? plainProgram_
                           : batchGrey_ >= 0 ? greyProgram_
                                             : program_;
    if (program != usedProgram_) {
        glUseProgram(program);
        usedProgram_ = program;
    }
    // The uniform stays with its program across switches, so it is set again only for another
    // level. Level 51 is sent as 0.2.
    if (program == greyProgram_ && batchGrey_ != greySet_) {
        glUniform1f(greyLocation_, static_cast<float>(batchGrey_) / 255.0f);
        greySet_ = batchGrey_;
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    // Each batch replaces the buffer's whole contents, so the driver need not wait for the
    // previous draw to finish with them. The vertex pointers stay valid, as they refer to the
    // buffer object.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(DrawVertex)),
                 batch_.data(), GL_STREAM_DRAW);
    // Four vertices make six indices: 12 vertices are 3 quads and 18 indices. The null is an
    // offset into the bound index buffer, whose pattern starts at vertex 0 like the batch.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    ++drawCalls_;
    batch_.clear();
}

void Renderer::draw(const Director& director) {
    // Counts frames that are not drawn as well, so a text's age includes them.
    ++frameNumber_;
    drawCalls_ = 0;
    quads_ = 0;
    const GLView* view = director.getOpenGLView();
    if (!view) return;
    // The scene on screen fills the frame it was laid out for, fitted into the window.
    frame_ = director.frameOnScreen();
    const Rect box = view->frameInWindow(frame_);
    if (box.empty()) return;
    window_ = view->windowSize();
    scaled_ = frame_ != window_;
    // Has to come before live_ is tested, because it clears live_ when the context turns out to be
    // a new one.
    if (!contextCurrent()) return;
    if (!live_ && !makeContextObjects()) return;
    sweepPictures(director);

    // The box is measured from the window's top and the viewport from its bottom: in a window 1000
    // high, a box ending at 900 starts at 100.
    glViewport(static_cast<GLint>(box.minX()), static_cast<GLint>(window_.height - box.maxY()),
               static_cast<GLsizei>(box.size.width), static_cast<GLsizei>(box.size.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    scissoring_ = false;
    // Nothing reads the depth or the stencil buffer; the colour buffer is cleared by submit().
    glClearColor(0, 0, 0, 1);
    glEnable(GL_BLEND);
    blending_ = true;
    // Colour blends with straight alpha; the frame's own alpha stays opaque, so a compositor
    // never shows the desktop through the window.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // No program is 0 and no level is -1 when the grey program is chosen, so the first flush sets
    // both afresh.
    usedProgram_ = 0;
    greySet_ = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColour);
    // A pointer refers to the buffer bound at the time of this call, so vertexBuffer_ is bound
    // above.
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, u)));
    // Normalised, so the bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, r)));
    batchTexture_ = 0;

    // The whole list is built before anything is drawn, so textures it needs are uploaded before
    // the first batch.
    buildDrawList(director, *this, list_);
    submit(list_);
    // Comes after the list is built, when every text in this frame has been stamped with its
    // number.
    dropUnusedText();
}

// The whole window as last drawn, bars included, top row first; empty when nothing is live or the
// window has no area. Call it before the buffers are swapped, since the back buffer's contents may
// be undefined afterwards.
Image Renderer::readFrame() const {
    Image image;
    image.width = static_cast<int>(window_.width);
    image.height = static_cast<int>(window_.height);
    if (!live_ || image.width <= 0 || image.height <= 0) return {};
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL counts rows from the bottom.
    const size_t row = static_cast<size_t>(image.width) * 4;
    // Swaps rows from both ends inwards. With a height of 5 it swaps 0 with 4 and 1 with 3, and
    // row 2 stays. The height is at least 1 here, so the subtraction cannot wrap.
    for (size_t top = 0, bottom = static_cast<size_t>(image.height) - 1; top < bottom;
         ++top, --bottom) {
        std::swap_ranges(image.rgba.begin() + static_cast<ptrdiff_t>(top * row),
                         image.rgba.begin() + static_cast<ptrdiff_t>((top + 1) * row),
                         image.rgba.begin() + static_cast<ptrdiff_t>(bottom * row));
    }
    return image;
}

}  // namespace eng::gles2
