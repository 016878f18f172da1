#include "engine/platform/gles2/renderer.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"

namespace eng::gles2 {
namespace {

constexpr size_t kBatchQuads = 4096;
// Text textures not drawn for this many frames are let go; a label that counts down makes a new
// one every second.
constexpr uint64_t kTextFrames = 120;

// Each shader comes with the vertex colour (COLOURED) and without, for quads in white at full
// opacity, which would multiply by one.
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

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
#ifdef COLOURED
varying vec4 v_colour;
#endif
void main() {
#ifdef COLOURED
    gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
#else
    gl_FragColor = texture2D(u_texture, v_uv);
#endif
}
)";

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColour = 2 };

GLuint compile(GLenum type, const char* source, bool coloured) {
    const GLuint shader = glCreateShader(type);
    const char* parts[2] = {coloured ? "#define COLOURED\n" : "", source};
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

uint8_t channel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

uint8_t times(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

// Whether any pixel can show a quad: some opacity, some area, and a part inside the frame.
bool Renderer::showable(const Vertex (&v)[4]) {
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

Renderer::Renderer(Assets& assets) : assets_(assets), text_(assets) {
    batch_.reserve(kBatchQuads * 4);
}

Renderer::~Renderer() {
    if (live_) deleteContextObjects();
}

GLuint Renderer::link(bool coloured) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, coloured);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader, coloured);
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Both programs read the same vertex arrays.
        glBindAttribLocation(program, kPosition, "a_position");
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
            glUseProgram(program);
            glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        }
    }
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return program;
}

bool Renderer::makeContextObjects() {
    program_ = link(true);
    plainProgram_ = link(false);
    if (!program_ || !plainProgram_) {
        if (program_) glDeleteProgram(program_);
        if (plainProgram_) glDeleteProgram(plainProgram_);
        program_ = plainProgram_ = 0;
        return false;
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    maxSide_ =
        largest > 0 ? std::min(static_cast<uint32_t>(largest), kMaxPictureSide) : kMaxPictureSide;

    std::vector<GLushort> indices;
    indices.reserve(kBatchQuads * 6);
    for (size_t q = 0; q < kBatchQuads; ++q) {
        const auto first = static_cast<GLushort>(q * 4);
        for (const int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<GLushort>(first + k));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);

    const Image white{1, 1, {255, 255, 255, 255}, true};
    white_ = upload(white);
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
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
    if (plainProgram_) glDeleteProgram(plainProgram_);
    contextLost();
}

void Renderer::contextLost() {
    pictures_.clear();
    texts_.clear();
    sweptRunning_ = sweptOutgoing_ = nullptr;
    white_ = vertexBuffer_ = indexBuffer_ = program_ = plainProgram_ = 0;
    batch_.clear();
    items_.clear();
    live_ = false;
}

bool Renderer::contextCurrent() {
    // Without a current context every GL call does nothing and a string query answers null.
    if (!glGetString(GL_VERSION)) {
        if (!saidNoContext_) {
            platformLog(LogPriority::Info, "renderer",
                        "no GL context is current: frames are not drawn");
        }
        saidNoContext_ = true;
        return false;
    }
    saidNoContext_ = false;
    // The white texture lives as long as the renderer's objects: once it is no texture of the
    // current context, that context is a new one (which may reuse the old names).
    if (live_ && !glIsTexture(white_)) contextLost();
    return true;
}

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

const Renderer::Texture* Renderer::picture(std::string_view name) {
    auto found = pictures_.find(name);
    if (found == pictures_.end()) {
        Texture texture;
        if (const auto bytes = assets_.read(name)) {
            media::Decoding decoding;
            decoding.maxSide = maxSide_;
            const auto image = media::decodePng(*bytes, &decoding);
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
    return texture.usable ? &texture : nullptr;
}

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
    for (const Scene* scene : {running, outgoing}) {
        if (!scene) continue;
        scene->visitInDrawOrder([&](const Node& node) {
            switch (node.kind()) {
                case NodeKind::Sprite:
                    hold(node.pictureName());
                    return;
                case NodeKind::Button: {
                    const auto& item = static_cast<const MenuItemImage&>(node);
                    hold(item.normalImage().pictureName());
                    hold(item.pressedImage().pictureName());
                    return;
                }
                case NodeKind::Particles:
                    hold(static_cast<const ParticleSystem&>(node).config().texture);
                    return;
                default:
                    return;
            }
        });
    }

    // What no live scene shows stays while it fits the allowance, the most recently drawn first.
    std::vector<decltype(pictures_)::iterator> idle;
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
        if (!it->second.held && it->second.usable) idle.push_back(it);
    }
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) {
        return a->second.lastDrawn > b->second.lastDrawn;
    });
    size_t kept = 0;
    for (const auto& it : idle) {
        if (kept + it->second.bytes <= kRecentPictureBytes) {
            kept += it->second.bytes;
            continue;
        }
        if (it->second.name) glDeleteTextures(1, &it->second.name);
        pictures_.erase(it);
    }
}

uint32_t Renderer::labelTexture(const Label& label, float pixelsPerPoint, float& pixelSize) {
    pixelSize = std::clamp(std::round(label.fontSize() * pixelsPerPoint), 1.0f, 512.0f);
    std::string key = label.font();
    key += '\0';
    key += std::to_string(static_cast<int>(pixelSize));
    key += '\0';
    key += label.string();
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        TextTexture texture;
        if (const auto image = text_.render(label.font(), pixelSize, label.string())) {
            texture.name = upload(*image);
        }
        found = texts_.emplace(std::move(key), texture).first;
    }
    found->second.lastDrawn = frameNumber_;
    return found->second.name;
}

void Renderer::dropUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frameNumber_ - it->second.lastDrawn > kTextFrames) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

Vec2 Renderer::toClip(Vec2 world) const {
    return {world.x * pointsToPixels_ * 2.0f / frame_.width - 1.0f,
            world.y * pointsToPixels_ * 2.0f / frame_.height - 1.0f};
}

void Renderer::push(const QuadSource& source, uint32_t texture, bool blend,
                    const Vertex (&corners)[4]) {
    if (observer_) observer_(source, corners);
    if (!showable(corners)) return;
    Item item{texture, blend, false, 0, 0, {corners[0], corners[1], corners[2], corners[3]}};
    item.plain = std::all_of(std::begin(corners), std::end(corners),
                             [](const Vertex& v) { return (v.r & v.g & v.b & v.a) == 255; });
    items_.push_back(item);
}

void Renderer::narrowByBand(const Item& item, int& below, int& above) const {
    // An upright rectangle across the frame's whole width, drawn unblended, writes every pixel
    // of the rows it covers: what was drawn there before cannot show.
    const Vertex* v = item.corners;
    // Rows of a scaled frame are not the window's, which the scissor counts in.
    if (scaled_ || item.blend || v[0].x != v[3].x || v[1].x != v[2].x || v[0].y != v[1].y ||
        v[2].y != v[3].y) {
        return;
    }
    // In pixels of the frame. Only pixel centres inside by more than the GL's snapping of a
    // vertex (1/256 of a pixel at most) count as covered.
    constexpr float kMargin = 1.0f / 64;
    const float width = frame_.width, height = frame_.height;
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

void Renderer::submit() {
    const int height = static_cast<int>(frame_.height);
    // From the last quad back: the rows below `below` and from `above` up are written over
    // by a later quad.
    int below = 0, above = height;
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
        item->fromRow = below;
        item->toRow = above;
        narrowByBand(*item, below, above);
    }
    if (below < above) {
        scissor(below, above);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const Item& item : items_) {
        float low = item.corners[0].y, high = low;
        for (const Vertex& v : item.corners)
            low = std::min(low, v.y), high = std::max(high, v.y);
        if ((high + 1) / 2 * frame_.height <= static_cast<float>(item.fromRow) ||
            (low + 1) / 2 * frame_.height >= static_cast<float>(item.toRow)) {
            continue;  // every row it touches is written over later
        }
        if (item.texture != batchTexture_ || item.blend != batchBlends_ ||
            item.plain != batchPlain_ || item.fromRow != batchFrom_ || item.toRow != batchTo_ ||
            batch_.size() + 4 > kBatchQuads * 4) {
            flush();
            batchTexture_ = item.texture;
            batchBlends_ = item.blend;
            batchPlain_ = item.plain;
            batchFrom_ = item.fromRow;
            batchTo_ = item.toRow;
        }
        batch_.insert(batch_.end(), std::begin(item.corners), std::end(item.corners));
        ++quads_;
    }
    flush();
    items_.clear();
}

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
    const GLuint program = batchPlain_ ? plainProgram_ : program_;
    if (program != usedProgram_) {
        glUseProgram(program);
        usedProgram_ = program;
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)),
                 batch_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    ++drawCalls_;
    batch_.clear();
}

void Renderer::quad(const QuadSource& source, uint32_t texture, bool opaque, const Affine& world,
                    Size size, const uint8_t rgba[4]) {
    if (!(size.width > 0) || !(size.height > 0)) return;
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    // Picture rows run from the top, so the bottom edge samples v = 1.
    static constexpr float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 clip = toClip(world.apply(corners[i]));
        vertices[i] = {clip.x, clip.y, uv[i][0], uv[i][1], rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // An opaque picture at full opacity covers what is below it: blending would change nothing.
    push(source, texture, !(opaque && rgba[3] == 255), vertices);
}

void Renderer::draw(const Director& director) {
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
    pointsToPixels_ = view->scaleFor(frame_);
    if (!contextCurrent()) return;
    if (!live_ && !makeContextObjects()) return;
    sweepPictures(director);

    glViewport(static_cast<GLint>(box.minX()), static_cast<GLint>(window_.height - box.maxY()),
               static_cast<GLsizei>(box.size.width), static_cast<GLsizei>(box.size.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    scissoring_ = false;
    // Nothing reads the depth or the stencil buffer; of the colour buffer, only the rows that
    // no quad of the frame writes over are cleared.
    glClearColor(0, 0, 0, 1);
    glEnable(GL_BLEND);
    blending_ = true;
    // Colour blends with straight alpha; the frame's own alpha stays opaque, so a compositor
    // never shows the desktop through the window.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    usedProgram_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColour);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    batchTexture_ = 0;

    if (const Scene* scene = director.sceneOnScreen()) visit(*scene, Affine{});

    if (const float darkness = director.fadeDarkness(); darkness > 0.0f) {
        const uint8_t alpha = channel(darkness);
        const Vertex black[4] = {{-1, -1, 0, 0, 0, 0, 0, alpha},
                                 {1, -1, 0, 0, 0, 0, 0, alpha},
                                 {1, 1, 0, 0, 0, 0, 0, alpha},
                                 {-1, 1, 0, 0, 0, 0, 0, alpha}};
        push({}, white_, alpha < 255, black);
    }
    submit();
    dropUnusedText();
}

void Renderer::visit(const Node& node, const Affine& parent) {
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

void Renderer::drawNode(const Node& node, const Affine& world) {
    switch (node.kind()) {
        case NodeKind::Sprite: {
            const Texture* texture = picture(node.pictureName());
            if (!texture) return;
            const Color3B c = node.color();
            const uint8_t rgba[4] = {c.r, c.g, c.b, node.opacity()};
            quad({node.pictureName()}, texture->name, texture->opaque, world, node.contentSize(),
                 rgba);
            return;
        }
        case NodeKind::Button: {
            const auto& item = static_cast<const MenuItemImage&>(node);
            const Sprite& image = item.currentImage();
            const Texture* texture = picture(image.pictureName());
            if (!texture) return;
            const Color3B a = item.color(), b = image.color();
            const uint8_t rgba[4] = {times(a.r, b.r), times(a.g, b.g), times(a.b, b.b),
                                     item.opacity()};
            quad({image.pictureName()}, texture->name, texture->opaque, world, image.contentSize(),
                 rgba);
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

void Renderer::drawLabel(const Label& label, const Affine& world) {
    if (label.string().empty() || label.contentSize().width <= 0 || label.opacity() == 0) return;
    // Rasterised at the size it covers on screen, so text stays sharp when the board is scaled.
    const float pixelsPerPoint = pointsToPixels_ * std::sqrt(std::fabs(world.determinant()));
    if (!(pixelsPerPoint > 0)) return;
    float pixelSize = 0;
    const uint32_t texture = labelTexture(label, pixelsPerPoint, pixelSize);
    if (!texture) return;
    const Color3B c = label.color();
    const uint8_t rgba[4] = {c.r, c.g, c.b, label.opacity()};
    quad({{}, &label, pixelSize}, texture, false, world, label.contentSize(), rgba);
}

void Renderer::drawParticles(const ParticleSystem& system, const Affine& world) {
    if (system.particles().empty()) return;
    const EmitterConfig& config = system.config();
    const Texture* texture = picture(config.texture);
    if (!texture) return;
    const float opacity = static_cast<float>(system.opacity()) / 255.0f;
    static constexpr float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static constexpr float side[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleSystem::Particle& p : system.particles()) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float half = (p.startSize + (p.finishSize - p.startSize) * t) / 2;
        if (!(half > 0)) continue;
        float colour[4];
        for (int k = 0; k < 4; ++k)
            colour[k] = config.startColor[k] + (config.finishColor[k] - config.startColor[k]) * t;
        const uint8_t r = channel(colour[0]), g = channel(colour[1]), b = channel(colour[2]),
                      a = channel(colour[3] * opacity);
        Vertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 clip = toClip(
                world.apply({p.position.x + side[i][0] * half, p.position.y + side[i][1] * half}));
            vertices[i] = {clip.x, clip.y, uv[i][0], uv[i][1], r, g, b, a};
        }
        push({config.texture}, texture->name, !(texture->opaque && a == 255), vertices);
    }
}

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
    for (size_t top = 0, bottom = static_cast<size_t>(image.height) - 1; top < bottom;
         ++top, --bottom) {
        std::swap_ranges(image.rgba.begin() + static_cast<ptrdiff_t>(top * row),
                         image.rgba.begin() + static_cast<ptrdiff_t>((top + 1) * row),
                         image.rgba.begin() + static_cast<ptrdiff_t>(bottom * row));
    }
    return image;
}

}  // namespace eng::gles2
