#pragma once

// What the benchmarks share: the game's scripts put together into plays, a script that hands
// control back once it is read to the end, and the game launched headless.

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "engine/application.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/geometry.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/runtime.hpp"

namespace casebook::bench {

// One frame of a 60 Hz device, as the simulator steps it.
inline const eng::Micros kFrame = eng::toMicros(1.0 / 60);
inline constexpr double kFrameBudgetSeconds = 1.0 / 60;
inline constexpr double kFadeSeconds = 0.5;

// CPU time of the calling thread, for the shares of the budgets that the benchmarks report
// beside their own times.
double threadCpuSeconds();
// CPU time of the whole process, every thread of it, user and system.
double processCpuSeconds();

// The text of tests/scripts/NAME, or nothing when it is not there.
std::optional<std::string> readScript(std::string_view name);

// From launch to the level select, with every case open.
std::string launchToSelect();

// From launch to case 1 with group 1 found in one burst and the hint used: a sparkle on each
// thumbnail, the clue's pulse and sparkle and the hint's sparkle on the next object, all running.
// The busiest frames of the game.
std::string caseOneMidSearch();

// From launch to the start of the fade into case N's puzzle (a puzzle case): the case opened
// from the level select and its search won at the row's points.
std::string toPuzzleFade(int caseNumber);

// Every case of the case table won, one after the other, from launch, with the scripts the
// end-to-end tests make from the rows; `played` receives their count.
std::string fullPlayThrough(int* played = nullptr);

// Serves a script and, once every line of it has been read, calls `atEnd` before it reports
// the end. The simulator is then still running the game, so `atEnd` may step the director.
class ScriptWithEnd : public std::streambuf {
public:
    ScriptWithEnd(std::string text, std::function<void()> atEnd);

protected:
    int_type underflow() override;

private:
    std::string text_;
    std::function<void()> atEnd_;
    bool ended_ = false;
};

// Runs `script` in the simulator on the real game over the built pack, with the trace thrown
// away; `atEnd` runs inside the session after the last line. False when a command failed, with
// the simulator's message in `error`.
bool simulate(const std::string& script, const std::function<void()>& atEnd, std::string& error);

// A design point of the board to a pixel of the frame, as the simulator converts it.
eng::Vec2 boardToFrame(float x, float y);

// A director on the headless backend with the game's view and design board, and no scene: the
// ground a scene is built on.
class Stage {
public:
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::Runtime> runtime_;
};

}  // namespace casebook::bench
