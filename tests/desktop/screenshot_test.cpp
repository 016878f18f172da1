// The game in the desktop host, driven by a script, checked by its screenshots: what each screen
// must show, not how every pixel looks.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/store.hpp"

#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

namespace fs = std::filesystem;
using eng::media::Image;

// Runs the built desktop program as a separate process and judges it from outside: by its exit
// status, the text it printed, and the pictures and files it left. The screen tests share one
// scripted run per frame size: shotsAt plays the script and keeps the pictures, ScreenshotTest
// hands them to each test, and Board turns design points into the pixels to sample. The
// DesktopHost tests start the program themselves with folders of their own. The stop tests fork it
// directly, wait for a line of its output, and then send a signal.
struct Frame {
    int width, height;
};

// `status` is the raw result of std::system, not an exit code, and stays -1 until the run has
// ended. A picture that could not be read is a default Image.
struct Shots {
    int status = -1;
    std::string output;
    Image title, midFade, levelSelect, caseOne;
};

// The title after its slides, the middle of the fade to the level select (0.25 s into 0.5 s),
// the level select, and case 1's board, in one run of the game.
constexpr const char* kScript = R"(wait 3.5
shot "{dir}/title.png"
tap-picture "Main_PLAY.png"
wait 0.25
shot "{dir}/mid.png"
wait 1
expect-scene LevelScene
shot "{dir}/select.png"
tap-picture "Level_1.png"
wait 1
expect-scene LevelScene1
)";

// Each search starts again at the beginning of the text, so `folder` must not contain the marker
// itself, or the loop would not end. The 5 is the marker's length.
std::string withFolder(std::string text, const std::string& folder) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, folder);
    return text;
}

// Each frame size is played once per test process and kept. The entry is made before the run, so a
// failed run is kept too, and later tests of that size report it without playing again. References
// into a std::map survive later insertions, so the result stays valid when another size is added.
const Shots& shotsAt(Frame frame) {
    static std::map<std::pair<int, int>, Shots> runs;
    const auto key = std::make_pair(frame.width, frame.height);
    if (const auto found = runs.find(key); found != runs.end()) return found->second;
    Shots& shots = runs[key];
    const testsupport::ScratchDir scratch;
    const fs::path dir = scratch.path();
    // The unnamed stream closes at the end of this statement, so the script is wholly on disk
    // before the program opens it.
    std::ofstream(dir / "run.sim") << withFolder(kScript, dir.string());
    // The quotes keep a path with spaces as one shell word. The script takes no shot of case 1's
    // board: that picture comes from --screenshot. 2>&1 follows the redirection, so errors land in
    // out.txt as well.
    const std::string command =
        std::string("'") + CASEBOOK_DESKTOP_PATH + "' --script '" + (dir / "run.sim").string() +
        "' --store '" + (dir / "store").string() + "' --frame " + std::to_string(frame.width) +
        "x" + std::to_string(frame.height) + " --screenshot '" + (dir / "case1.png").string() +
        "' >'" + (dir / "out.txt").string() + "' 2>&1";
    shots.status = std::system(command.c_str());
    std::ifstream out(dir / "out.txt");
    shots.output.assign(std::istreambuf_iterator<char>(out), {});
    auto read = [&](const char* name) { return eng::media::readPng(dir / name).value_or(Image{}); };
    shots.title = read("title.png");
    shots.midFade = read("mid.png");
    shots.levelSelect = read("select.png");
    shots.caseOne = read("case1.png");
    return shots;
}

// A design point's frame pixel (y down) and the frame pixels per design point across.
struct Board {
    // The order matters: members are initialised as declared, and visibleWidth is computed from
    // scale. It counts design points, not pixels.
    float scale, visibleWidth;
    // At 1920x1080 the scale is 1080 / 768 = 1.40625 and the visible width is 1920 / 1.40625 =
    // 1365.33, rounded up to 1366. At 1024x768 they are 1 and 1024.
    explicit Board(Frame frame)
        : scale(static_cast<float>(frame.height) / 768.0f),
          visibleWidth(std::ceil(static_cast<float>(frame.width) / scale)) {}
    // The 1024 design columns are spread over the visible width, while rows are only scaled and
    // flipped. At 1920x1080, (510, 612) becomes about (956.7, 219.4).
    eng::Vec2 pixel(float x, float y) const {
        return {visibleWidth / 1024.0f * x * scale, (768.0f - y) * scale};
    }
    // A box of design size w x h around a design point, as the game places scaled pictures.
    eng::Rect box(float x, float y, float w, float h) const {
        // The width is stretched like the x positions and the height is not: at 1920x1080 a 310x95
        // box covers about 581.5x133.6 pixels. With y down, the corner given to the Rect is the
        // top left one.
        const eng::Vec2 centre = pixel(x, y);
        const float across = visibleWidth / 1024.0f * w * scale;
        return {{centre.x - across / 2, centre.y - h * scale / 2}, {across, h * scale}};
    }
};

class ScreenshotTest : public testing::TestWithParam<Frame> {
protected:
    // The first test of a frame size pays for the run. A failed assertion here keeps the test body
    // from running, so no test judges the pictures of a failed run.
    void SetUp() override {
        shots_ = &shotsAt(GetParam());
        ASSERT_EQ(shots_->status, 0) << shots_->output;
    }
    static void expectFullFrame(const Image& image, Frame frame) {
        EXPECT_EQ(image.width, frame.width);
        EXPECT_EQ(image.height, frame.height);
    }
    static void expectDrawn(const Image& image) {
        // Several placeholder pictures at least: a blank or single-colour frame has one or two.
        EXPECT_GE(distinctColours(image), 8u);
        // Enough colours alone would let a dim frame through, such as one caught in a fade.
        EXPECT_GT(meanLevel(image), 40.0);
    }
    // Points into the static map in shotsAt, which outlives the fixture; not owned.
    const Shots* shots_ = nullptr;
};

TEST_P(ScreenshotTest, TitleShowsItsPicturesWithTheTitleWhereItStands) {
    const Frame frame = GetParam();
    const Image& title = shots_->title;
    expectFullFrame(title, frame);
    expectDrawn(title);
    // "tittle.png" (620x190 at (510, 612), pulsing between 0.9 and 1): the middle half of its
    // box is its fill colour, under a few particles and its own name.
    const Board board(frame);
    // At the smallest pulse the title is still 558x171, so this 310x95 box lies inside it at every
    // moment of the pulse.
    EXPECT_GT(shareOf(title, fillColour("tittle.png"), board.box(510, 612, 310, 95)), 0.6);
    // The background shows around it.
    EXPECT_GT(shareOf(title, fillColour("mainscreen_bg_1.png")), 0.3);
    // The title reaches down to 612 - 95 = 517 and this box spans 400 to 440, so its colour here
    // would mean a title drawn too low or too large.
    EXPECT_LT(shareOf(title, fillColour("tittle.png"), board.box(510, 420, 200, 40)), 0.05);
}

TEST_P(ScreenshotTest, MiddleOfTheFadeIsBlack) {
    const Image& dark = shots_->midFade;
    expectFullFrame(dark, GetParam());
    // Measured against the title of the same run. The strict comparison also fails if the title
    // itself came out black, since 0 is not below 0.
    EXPECT_LT(meanLevel(dark), 0.05 * meanLevel(shots_->title));
    EXPECT_GT(shareOf(dark, {0, 0, 0}, 4), 0.95);
}

TEST_P(ScreenshotTest, LevelSelectAndCaseOneShowTheirBoards) {
    const Frame frame = GetParam();
    const std::pair<const Image*, const char*> screens[] = {
        {&shots_->levelSelect, "level_bg.png"},
        {&shots_->caseOne, "L1_bg.png"},
    };
    for (const auto& [image, background] : screens) {
        SCOPED_TRACE(background);
        expectFullFrame(*image, frame);
        expectDrawn(*image);
        EXPECT_GT(shareOf(*image, fillColour(background)), 0.3);
    }
    // The level select must be gone, not merely covered in part or still fading out.
    EXPECT_LT(shareOf(shots_->caseOne, fillColour("level_bg.png")), 0.01);
}

// One frame has the board's own shape, where a pixel is a design point; the other is wider, so the
// stretch across is tested too.
INSTANTIATE_TEST_SUITE_P(Frames, ScreenshotTest,
                         testing::Values(Frame{1024, 768}, Frame{1920, 1080}),
                         [](const testing::TestParamInfo<Frame>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

TEST(DesktopHost, WithoutADisplayItNamesTheSimulator) {
    const testsupport::ScratchDir scratch;
    const fs::path out = scratch.path() / "out.txt";
    // SDL_VIDEODRIVER goes as well as the display variables, since a driver named in the tests'
    // own environment could still give the program a window.
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER '") +
        CASEBOOK_DESKTOP_PATH + "' --store '" + (scratch.path() / "store").string() + "' >'" +
        out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // An exit code can be read from the status only after a normal exit, so this has to hold
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(out);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("casebook-sim"), std::string::npos) << text;
    // Its own words come first, before any of the display libraries it tried.
    EXPECT_EQ(text.rfind("casebook: ", 0), 0u) << text;
}

// Here `status` is the decoded exit code, or -1 if the command did not end with a normal exit.
struct HostRun {
    int status = -1;
    std::string output;
};

// casebook with shell words `arguments`, in `environment`; what it printed goes to `out`.
HostRun runHost(const std::string& environment, const std::string& arguments, const fs::path& out) {
    // `environment` stands before the program as shell assignments and may be empty. Neither it
    // nor `arguments` is quoted here, so callers quote their own paths.
    const std::string command = environment + " '" + CASEBOOK_DESKTOP_PATH + "' " + arguments +
                                " >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, and the tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DesktopHost, RefusesAStoreThatCannotBeAFileAndMovesNothing) {
    const testsupport::ScratchDir scratch;
    const fs::path saves = scratch.path() / "saves";
    fs::create_directory(saves);
    std::ofstream(saves / "store") << "casebook-store 1\nUnlock_2\t1002\n";
    // Three paths that cannot be a store file: an empty one, an existing folder, and one that
    // would need the file `store` to be a folder.
    for (const std::string& store :
         {std::string(), saves.string(), (saves / "store" / "store").string()}) {
        SCOPED_TRACE(store);
        const HostRun run = runHost("", "--store '" + store + "'", scratch.path() / "out.txt");
        EXPECT_EQ(run.status, 2) << run.output;
        // rfind with position 0 matches only at the very start, so nothing may be printed before
        // this.
        EXPECT_EQ(run.output.rfind("casebook: --store ", 0), 0u) << run.output;
    }
    // Whole listings, so a renamed save or a file left beside it fails the test even when the
    // contents are intact.
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"out.txt", "saves"}));
    EXPECT_EQ(namesIn(saves), std::vector<std::string>{"store"});
    std::ifstream in(saves / "store");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "casebook-store 1\nUnlock_2\t1002\n");
}

TEST(DesktopHost, AScriptedRunWithoutAStoreLeavesThePlayersOwnAlone) {
    const testsupport::ScratchDir scratch;
    const fs::path data = scratch.path() / "data", temporary = scratch.path() / "tmp";
    fs::create_directories(data / "casebook");
    fs::create_directory(temporary);
    const std::string players = "casebook-store 1\nUnlock_2\t1002\n";
    std::ofstream(data / "casebook" / "store") << players;
    std::ofstream(scratch.path() / "run.sim") << "set Unlock_3 1003\n";
    // Both the player's data folder and the temporary folder are moved into the scratch folder, so
    // a write to either can be seen. The output goes outside both, to keep it out of their
    // listings.
    const HostRun run = runHost(
        "XDG_DATA_HOME='" + data.string() + "' TMPDIR='" + temporary.string() + "'",
        "--script '" + (scratch.path() / "run.sim").string() + "'", scratch.path() / "out.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    // The write went somewhere, without a word from the store.
    EXPECT_EQ(run.output.find(" store "), std::string::npos) << run.output;
    EXPECT_EQ(namesIn(data / "casebook"), std::vector<std::string>{"store"});
    std::ifstream in(data / "casebook" / "store");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), players);
    // The run's own store went with it.
    EXPECT_TRUE(fs::is_empty(temporary));
}

// `status` is the exit code expected for the signal, 128 plus its number: 128 + 15 = 143 for
// SIGTERM and 128 + 2 = 130 for SIGINT.
struct StopCase {
    const char* what;
    int signal;
    int status;
};

class DesktopHostStop : public testing::TestWithParam<StopCase> {};

// A scripted run that would go on for days ends at the signal, its store as written.
TEST_P(DesktopHostStop, EndsAScriptedRunCleanly) {
    const testsupport::ScratchDir scratch;
    const fs::path script = scratch.path() / "run.sim", store = scratch.path() / "store";
    std::ofstream(script) << "set Unlock_2 1002\nwait 1000000\n";
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    // Forked without a shell between, so `child` is the program itself and the signal goes
    // straight to it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Only standard output goes into the pipe. If the program cannot be started, _exit ends the
    // child before it can run the rest of the test, with a code that neither case expects.
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execl(CASEBOOK_DESKTOP_PATH, CASEBOOK_DESKTOP_PATH, "--script", script.c_str(), "--store",
                store.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    // The first frame starts the title scene, after the script's write.
    std::string trace;
    char buffer[4096];
    // The whole trace is searched each time because a line may be split between two reads. If the
    // program ends early, read returns 0 and the loop stops; that works only because the parent
    // has closed its own writing end.
    for (ssize_t n; trace.find(" scene HelloWorld\n") == std::string::npos &&
                    (n = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        trace.append(buffer, static_cast<size_t>(n));
    }
    ::kill(child, GetParam().signal);
    // Reading on to the end keeps the program from blocking on a full pipe while it shuts down,
    // and completes the trace for the failure messages.
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        trace.append(buffer, static_cast<size_t>(n));
    ::close(output[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The program has to catch the signal and exit by itself; being killed by it would not count
    // as an exit.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << trace;
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status) << trace;

    std::ifstream in(store, std::ios::binary);
    eng::StoreValues values;
    EXPECT_TRUE(
        eng::parseStoreText(std::string(std::istreambuf_iterator<char>(in), {}), values).none());
    // Equality, not a lookup: the script's one write must be there and nothing else.
    EXPECT_EQ(values, (eng::StoreValues{{"Unlock_2", 1002}}));
    EXPECT_FALSE(fs::exists(store.string() + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopHostStop,
                         testing::Values(StopCase{"Terminate", SIGTERM, 143},
                                         StopCase{"Interrupt", SIGINT, 130}),
                         [](const testing::TestParamInfo<StopCase>& param) {
                             return std::string(param.param.what);
                         });

}  // namespace
}  // namespace casebook::desktop_test
