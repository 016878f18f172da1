// createScene of every scene plus the first frame the GLES2 renderer draws of it, which decodes
// and uploads the scene's pictures, as a share of the 0.5 s fade. Cold: a fresh renderer with no
// picture decoded; warm: the renderer has drawn the scene before. The frame is finished
// (glFinish) inside the timing.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/scenes.hpp"
#include "engine/director.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/runtime.hpp"

namespace {

using casebook::bench::SceneBuild;
using casebook::bench::SceneFactory;

constexpr double kFadeMs = 500.0;
constexpr eng::Size kFrame{1024, 768};

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The window and its context, open for the whole of one benchmark run.
class Window {
public:
    explicit Window(benchmark::State& state) {
        auto made = std::make_unique<eng::sdl::SdlPlatform>(
            CASEBOOK_ASSET_DIR,
            std::filesystem::temp_directory_path() / "casebook-desktop-build-bench.store", kFrame);
        platform_ = made.get();
        runtime_ = std::make_unique<eng::Runtime>(std::move(made));
        std::string why;
        if (!platform_->openDisplay(why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        newDirector();  // its view opens the window
        if (!platform_->hasWindow()) {
            state.SkipWithError(platform_->windowError().c_str());
            return;
        }
        ready_ = true;
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ready() const { return ready_; }
    eng::Assets& assets() { return platform_->assets(); }

    // A director with nothing on screen, as the one a scene change hands the new scene to; it
    // stands in for the runtime's own while it lives.
    std::unique_ptr<eng::Director> newDirector() {
        auto director = std::make_unique<eng::Director>(*platform_);
        director->setOpenGLView(platform_->createGLView("Casebook"));
        if (auto* view = director->getOpenGLView()) {
            view->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::FixedHeight);
        }
        return director;
    }

private:
    std::unique_ptr<eng::Runtime> runtime_;
    eng::sdl::SdlPlatform* platform_ = nullptr;
    bool ready_ = false;
};

struct Spent {
    double wallMs = 0;
    double cpuMs = 0;
};

// The timed part: the build and the first frame of the built scene.
Spent buildAndDraw(SceneFactory factory, eng::Director& director, eng::gles2::Renderer& renderer) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    director.runWithScene(factory());
    renderer.draw(director);
    glFinish();
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), processCpuMs() - cpuStart};
}

void report(benchmark::State& state, const Spent& total, size_t decoded) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["fade%"] = 100 * total.wallMs / n / kFadeMs;
    // Mesa's software GL draws on threads of its own, so the process's CPU time can exceed the
    // wall time.
    state.counters["cpu_fade%"] = 100 * total.cpuMs / n / kFadeMs;
    state.counters["decoded"] = static_cast<double>(decoded) / n;
}

void cold(benchmark::State& state, SceneFactory factory) {
    Window window(state);
    if (!window.ready()) return;
    Spent total;
    size_t decoded = 0;
    for (auto _ : state) {
        auto director = window.newDirector();
        auto renderer = std::make_unique<eng::gles2::Renderer>(window.assets());
        // The shaders and buffers are made once when the game starts, not per scene.
        renderer->draw(*director);
        glFinish();
        const Spent spent = buildAndDraw(factory, *director, *renderer);
        state.SetIterationTime(spent.wallMs / 1000.0);
        total.wallMs += spent.wallMs;
        total.cpuMs += spent.cpuMs;
        decoded += renderer->stats().decodedPictures;
        director.reset();
        renderer.reset();
    }
    report(state, total, decoded);
}

void warm(benchmark::State& state, SceneFactory factory) {
    Window window(state);
    if (!window.ready()) return;
    eng::gles2::Renderer renderer(window.assets());
    {
        auto director = window.newDirector();
        buildAndDraw(factory, *director, renderer);
    }
    const size_t decodedBefore = renderer.stats().decodedPictures;
    Spent total;
    for (auto _ : state) {
        auto director = window.newDirector();
        const Spent spent = buildAndDraw(factory, *director, renderer);
        state.SetIterationTime(spent.wallMs / 1000.0);
        total.wallMs += spent.wallMs;
        total.cpuMs += spent.cpuMs;
        director.reset();
    }
    report(state, total, renderer.stats().decodedPictures - decodedBefore);
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen driver draws into memory, which is what is measured here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (const SceneBuild& build : casebook::bench::sceneBuilds()) {
        benchmark::RegisterBenchmark(("build/decoded_cold/" + build.name).c_str(), cold,
                                     build.factory)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("build/decoded_warm/" + build.name).c_str(), warm,
                                     build.factory)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
