// Two frames of the game drawn by the project's GLES2 renderer and, in the same run, from the
// same draw list with the same textures, by SDL2's own SDL_Renderer (its opengles2 driver), at
// 1024x768 through SDL's offscreen video driver (Mesa's software GL): case 1's busiest frame, and
// a frame of the fade into case 1, the costliest kind of frame. SDL_Renderer is handed every quad
// of the list, those that the renderer skips included, and draws a fade as an SDL_Renderer
// program does, a blended black rectangle over the frame. A frame is drawn into the back buffer
// and finished (glFinish); nothing is swapped.
//
//   casebook_desktop_reference_bench [Google Benchmark options]
//   casebook_desktop_reference_bench --frames N   draws N frames of each with each and nothing
//                                                 else, for counting instructions
//                                                 (frame_instructions.sh)

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/driver.hpp"
#include "engine/director.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "engine/platform/media/image.hpp"
#include "engine/platform/media/text.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/render/draw_list.hpp"
#include "game/app/entry.hpp"
#include "tools/script/script_runner.hpp"

namespace {

namespace fs = std::filesystem;
using eng::gles2::Renderer;

constexpr int kWidth = 1024, kHeight = 768;

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The same frame, drawn by SDL_Renderer from the same draw list, built with textures of its
// own: one texture per picture or label text, one geometry call per run of quads that share a
// texture, every texture blended as SDL blends a picture with an alpha channel.
class ReferenceFrame final : public eng::TextureCatalogue {
public:
    explicit ReferenceFrame(eng::Assets& assets) : assets_(assets), text_(assets) {}
    ReferenceFrame(const ReferenceFrame&) = delete;
    ReferenceFrame& operator=(const ReferenceFrame&) = delete;
    ~ReferenceFrame() override {
        for (SDL_Texture* texture : textures_)
            SDL_DestroyTexture(texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    std::string open() {
        // Batching is SDL's default only when no driver is named; named, it is asked for.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window_ = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!window_) return std::string("no window: ") + SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) return std::string("no SDL_Renderer: ") + SDL_GetError();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        if (std::strcmp(info.name, "opengles2") != 0) {
            return std::string("SDL_Renderer came up with ") + info.name + ", not opengles2";
        }
        return {};
    }

    std::optional<Picture> picture(std::string_view name) override {
        const auto id = texture("picture:" + std::string(name), [&] {
            std::optional<eng::media::Image> image;
            if (auto bytes = assets_.read(name)) image = eng::media::decodePng(*bytes);
            return image;
        });
        if (!id) return std::nullopt;
        return Picture{id, opaque_[id - 1]};
    }

    eng::TextureId text(const eng::TextRun& run) override {
        return texture("text:" + std::string(run.font) + ":" + std::to_string(run.pixels) + ":" +
                           std::string(run.text),
                       [&] { return text_.render(run.font, run.pixels, run.text); });
    }

    // Takes every quad of the list, those that the renderer leaves out too, and the fade's
    // darkness.
    void take(const eng::DrawList& list, float darkness) {
        fade_ = static_cast<uint8_t>(std::lround(std::clamp(darkness, 0.0f, 1.0f) * 255));
        runs_.clear();
        for (const eng::DrawQuad& quad : list.quads) {
            SDL_Texture* texture = textures_.at(quad.texture - 1);
            if (runs_.empty() || runs_.back().texture != texture) {
                runs_.push_back({texture, {}, {}});
            }
            Run& run = runs_.back();
            const int first = static_cast<int>(run.vertices.size());
            for (const eng::DrawVertex& v : quad.corners) {
                run.vertices.push_back({{(v.x + 1) / 2 * kWidth, (1 - v.y) / 2 * kHeight},
                                        {v.r, v.g, v.b, v.a},
                                        {v.u, v.v}});
            }
            for (const int k : {0, 1, 2, 0, 2, 3})
                run.indices.push_back(first + k);
        }
    }

    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Run& run : runs_) {
            SDL_RenderGeometry(renderer_, run.texture, run.vertices.data(),
                               static_cast<int>(run.vertices.size()), run.indices.data(),
                               static_cast<int>(run.indices.size()));
        }
        if (fade_ > 0) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, fade_);
            SDL_RenderFillRect(renderer_, nullptr);
        }
        SDL_RenderFlush(renderer_);
        glFinish();  // in SDL_Renderer's context, current since its first call
    }

    eng::media::Image read() {
        eng::media::Image image{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight * 4), false};
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             kWidth * 4);
        return image;
    }

    size_t quads() const {
        size_t count = 0;
        for (const Run& run : runs_)
            count += run.vertices.size() / 4;
        return count;
    }
    // What could not be drawn, if anything.
    const std::string& missing() const { return missing_; }

private:
    struct Run {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    // The texture of `key`, made from the pixels `make` gives the first time; 0 when there are
    // none.
    template <class Make>
    eng::TextureId texture(const std::string& key, const Make& make) {
        auto found = ids_.find(key);
        if (found == ids_.end()) {
            eng::TextureId id = 0;
            if (const std::optional<eng::media::Image> pixels = make()) {
                SDL_Texture* texture =
                    SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      pixels->width, pixels->height);
                SDL_UpdateTexture(texture, nullptr, pixels->rgba.data(), pixels->width * 4);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
                textures_.push_back(texture);
                opaque_.push_back(pixels->opaque);
                id = static_cast<eng::TextureId>(textures_.size());
            } else {
                missing_ = key;
            }
            found = ids_.emplace(key, id).first;
        }
        return found->second;
    }

    eng::Assets& assets_;
    eng::media::TextRasterizer text_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, eng::TextureId> ids_;
    std::vector<SDL_Texture*> textures_;  // by id - 1
    std::vector<bool> opaque_;
    std::string missing_;
    std::vector<Run> runs_;
    uint8_t fade_ = 0;
};

// Everything the benchmarks draw with, set up inside the simulator's session when the game is
// at the frame to measure.
struct Stage {
    eng::Director* director = nullptr;
    Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;  // the game's, with its context
    SDL_GLContext context = nullptr;
    std::unique_ptr<ReferenceFrame> reference;
    size_t differingPixels = 0;
};
Stage* gStage = nullptr;

void casebookFrame() {
    SDL_GL_MakeCurrent(gStage->window, gStage->context);
    gStage->renderer->draw(*gStage->director);
    glFinish();
}

void referenceFrame() {
    gStage->reference->draw();
}

struct Spent {
    double wallMs = 0, cpuMs = 0;
};

template <class Draw>
Spent timed(const Draw& draw) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = processCpuMs();
    draw();
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), processCpuMs() - cpu};
}

void report(benchmark::State& state, const Spent& total) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = total.wallMs / n;
    // Mesa's software GL draws on threads of its own: the process's CPU time counts them.
    state.counters["cpu_ms"] = total.cpuMs / n;
}

void frame(benchmark::State& state, bool reference) {
    Spent total;
    for (auto _ : state) {
        const Spent spent = timed(reference ? referenceFrame : casebookFrame);
        state.SetIterationTime(spent.wallMs / 1000);
        total.wallMs += spent.wallMs;
        total.cpuMs += spent.cpuMs;
    }
    report(state, total);
    state.counters["quads"] = static_cast<double>(gStage->reference->quads());
    state.counters["differing_pixels"] = static_cast<double>(gStage->differingPixels);
}

// Both frames in turn, so that both meet the same load on a shared machine.
void ratio(benchmark::State& state) {
    Spent ours, theirs;
    for (auto _ : state) {
        const Spent a = timed(casebookFrame);
        const Spent b = timed(referenceFrame);
        state.SetIterationTime((a.wallMs + b.wallMs) / 1000);
        ours.wallMs += a.wallMs, ours.cpuMs += a.cpuMs;
        theirs.wallMs += b.wallMs, theirs.cpuMs += b.cpuMs;
    }
    state.counters["cpu_ratio"] = ours.cpuMs / theirs.cpuMs;
    state.counters["wall_ratio"] = ours.wallMs / theirs.wallMs;
}

void drawFrames(void (*draw)(), int frames) {
    for (int i = 0; i < frames; ++i)
        draw();
}

}  // namespace

// Kept apart, under names of their own, so that callgrind can count each.
extern "C" __attribute__((noinline)) void casebook_draw_frames_busiest_casebook(int frames) {
    drawFrames(casebookFrame, frames);
}
extern "C" __attribute__((noinline)) void casebook_draw_frames_busiest_reference(int frames) {
    drawFrames(referenceFrame, frames);
}
extern "C" __attribute__((noinline)) void casebook_draw_frames_fade_casebook(int frames) {
    drawFrames(casebookFrame, frames);
}
extern "C" __attribute__((noinline)) void casebook_draw_frames_fade_reference(int frames) {
    drawFrames(referenceFrame, frames);
}

namespace {

// Draws the frame with the renderer and SDL_Renderer and compares their pixels.
std::string prepare(Stage& stage, eng::Assets& assets) {
    stage.reference = std::make_unique<ReferenceFrame>(assets);
    if (auto why = stage.reference->open(); !why.empty()) return why;
    casebookFrame();
    const eng::media::Image ours = stage.renderer->readFrame();
    // SDL_Renderer makes its own context current: not inside the renderer's frame. It is handed
    // the list without the fade, which it draws its own way.
    const eng::Director& director = *stage.director;
    eng::DrawList list;
    const eng::Size frame = director.frameOnScreen();
    eng::buildDrawList(director.sceneOnScreen(), frame, director.getOpenGLView()->scaleFor(frame),
                       0, *stage.reference, list);
    if (!stage.reference->missing().empty()) return "no pixels for " + stage.reference->missing();
    stage.reference->take(list, director.fadeDarkness());

    stage.reference->draw();
    const eng::media::Image theirs = stage.reference->read();
    SDL_GL_MakeCurrent(stage.window, stage.context);
    // readFrame's rows run from the top, as SDL's do.
    for (size_t i = 0; i + 3 < ours.rgba.size() && i + 3 < theirs.rgba.size(); i += 4) {
        bool same = true;
        for (size_t k = 0; k < 3; ++k)
            same = same && std::abs(ours.rgba[i + k] - theirs.rgba[i + k]) <= 1;
        stage.differingPixels += same ? 0 : 1;
    }
    return {};
}

struct Measured {
    const char* name;         // of the benchmarks
    const char* description;  // of the frame
    void (*ours)(int frames);
    void (*theirs)(int frames);
};

constexpr Measured kFade{"fade", "a frame of the fade into case 2's puzzle",
                         casebook_draw_frames_fade_casebook, casebook_draw_frames_fade_reference};
constexpr Measured kBusiest{"busiest", "case 1's busiest frame",
                            casebook_draw_frames_busiest_casebook,
                            casebook_draw_frames_busiest_reference};

// The costliest frames of the game are the fades, a scene and the fade through black over it;
// of them, counted by callgrind with the fade drawn as a full-frame black quad, the costliest is
// the fade into case 2's puzzle once the puzzle is on screen (109 M instructions, the busiest
// frame 42 M). 21 frames after the fade's start, at 0.6 darkness.
constexpr int kPuzzleCase = 2;
constexpr int kFadeFrames = 21;

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int instructionFrames = 0;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        instructionFrames = std::atoi(argv[2]);
        argc = 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // One reporter for both frames: the library's own default one lives for one run only.
    benchmark::ConsoleReporter reporter;

    const fs::path store = fs::temp_directory_path() / "casebook-reference-bench.store";
    eng::sdl::SdlPlatform* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    casebook::script::HostHooks hooks;
    std::string failure;
    hooks.makePlatform = [&](const casebook::script::Options& options, auto) {
        auto made = std::make_unique<eng::sdl::SdlPlatform>(options.assets, options.store,
                                                            eng::Size{kWidth, kHeight});
        std::string why;
        if (!made->openDisplay(why)) failure = why;
        sdl = made.get();
        renderer = std::make_unique<Renderer>(made->assets());
        return std::unique_ptr<eng::Platform>(std::move(made));
    };
    // Measures the frame on screen: its benchmarks, or its instructions.
    hooks.commands["measure"] = [&](const casebook::script::HostHooks::Words& words,
                                    eng::Director& director) -> std::string {
        if (!failure.empty()) return failure;
        if (!sdl->hasWindow()) return sdl->windowError();
        if (words.size() != 2) return "usage: measure busiest|fade";
        const Measured& measured = words[1] == kFade.name ? kFade : kBusiest;
        Stage stage;
        stage.director = &director;
        stage.renderer = renderer.get();
        stage.window = SDL_GL_GetCurrentWindow();
        stage.context = SDL_GL_GetCurrentContext();
        gStage = &stage;
        if (auto why = prepare(stage, sdl->assets()); !why.empty()) return why;
        std::printf(
            "%s: %zu quads, %zu drawn by the renderer, darkness %.3f, %zu pixels differ between "
            "the two\n",
            measured.description, stage.reference->quads(), stage.renderer->stats().quads,
            director.fadeDarkness(), stage.differingPixels);
        std::fflush(stdout);
        if (instructionFrames > 0) {
            measured.ours(instructionFrames);
            measured.theirs(instructionFrames);
        } else {
            const std::string name = measured.name;
            benchmark::RegisterBenchmark((name + "/casebook").c_str(), frame, false)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/sdl_renderer").c_str(), frame, true)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/casebook_over_sdl_renderer").c_str(), ratio)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            benchmark::ClearRegisteredBenchmarks();
        }
        gStage = nullptr;
        // SDL_Renderer's context goes with it; the game's is current again.
        stage.reference.reset();
        SDL_GL_MakeCurrent(stage.window, stage.context);
        return {};
    };
    hooks.atShutdown = [&] { renderer.reset(); };

    const std::string toFade = casebook::bench::toPuzzleFade(kPuzzleCase);
    if (toFade.empty()) {
        std::fprintf(stderr, "no case %d in the case table\n", kPuzzleCase);
        return 1;
    }
    const std::string scripts[] = {
        // 28 frames on, the sparkles have the most particles alive.
        casebook::bench::caseOneMidSearch() + "frames 28\nmeasure busiest\n",
        toFade + "frames " + std::to_string(kFadeFrames) + "\nmeasure fade\n"};
    casebook::script::Options options;
    options.assets = CASEBOOK_ASSET_DIR;
    options.store = store;
    options.programName = "casebook_desktop_reference_bench";
    std::ostringstream trace;
    casebook::script::ScriptRunner simulator(options, casebook::createApplication, trace, std::cerr,
                                             std::move(hooks));
    int status = 0;
    for (const std::string& script : scripts) {
        std::error_code ignored;
        fs::remove(store, ignored);
        std::istringstream in(script);
        status = simulator.run(in);
        if (status != 0) break;
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove(store, ignored);
    return status;
}
