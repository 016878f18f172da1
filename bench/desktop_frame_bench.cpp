// The time the GLES2 renderer takes to draw one frame of the title and of case 1's board, at
// 1024x768 and 1920x1080, and that time as a share of the 16.7 ms of a 60 Hz frame. The frame is
// finished (glFinish) inside the timing, so the GL's work counts and not only its queueing.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/director.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/runtime.hpp"
#include "game/app/scenes.hpp"
#include "game/frontend/HelloWorld.hpp"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

void drawFrames(benchmark::State& state, const std::function<std::unique_ptr<eng::Scene>()>& make) {
    const eng::Size frame{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / "casebook-desktop-bench.store";
    auto made = std::make_unique<eng::sdl::SdlPlatform>(CASEBOOK_ASSET_DIR, store, frame);
    eng::sdl::SdlPlatform* platform = made.get();
    eng::Runtime runtime(std::move(made));
    eng::Director* director = &runtime.director();
    std::string why;
    if (!platform->openDisplay(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    director->setOpenGLView(platform->createGLView("Casebook"));
    if (!platform->hasWindow()) {
        state.SkipWithError(platform->windowError().c_str());
        return;
    }
    director->getOpenGLView()->setDesignResolutionSize(1024, 768,
                                                       eng::ResolutionPolicy::FixedHeight);
    director->runWithScene(make());
    // Past the title's slides, with the particles going.
    for (int i = 0; i < 240; ++i)
        runtime.step(1.0 / 60);

    {
        eng::gles2::Renderer renderer(platform->assets());
        renderer.draw(*director);  // pictures decoded and uploaded outside the timing
        glFinish();
        double totalMs = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            renderer.draw(*director);
            glFinish();
            const std::chrono::duration<double, std::milli> spent =
                std::chrono::steady_clock::now() - start;
            totalMs += spent.count();
            state.SetIterationTime(spent.count() / 1000.0);
        }
        const double meanMs = totalMs / static_cast<double>(state.iterations());
        state.counters["frame_ms"] = meanMs;
        state.counters["share_of_16.7ms"] = meanMs / kFrameBudgetMs;
    }
}

void title(benchmark::State& state) {
    drawFrames(state, [] { return HelloWorld::createScene(); });
}
void caseOne(benchmark::State& state) {
    drawFrames(state, [] { return LevelScene1::createScene(); });
}

BENCHMARK(title)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(caseOne)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen driver draws into memory, which is what is measured here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
