// The include rule of the layers: the repository keeps it, and each kind of wrong-way include
// planted in a small tree is caught.

#include "layers/layers.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Puts the breaches into one string, so that a failed comparison prints them all, one to a line.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(Layers, TheRepositoryKeepsThem) {
    // Comparing with the empty text, rather than testing for emptiness, makes the failure message
    // list the offending files and lines. CASEBOOK_SOURCE_DIR has to come from the build.
    EXPECT_EQ(joined(casebook::layers::check(CASEBOOK_SOURCE_DIR)), "");
}

// One small source tree and what `check` must say of it. Only the text of the files matters: an
// include may name a file that isn't planted, because `check` never opens what is included.
struct Planted {
    // Also becomes the name of the test, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* what;
    // Files of the tree and what each holds; the first is where the breach is.
    std::vector<std::pair<const char*, const char*>> files;
    // Part of the breach's line; empty when the tree keeps the layers.
    const char* breach;
};

// Has no state of its own; it only gives the test below its `Planted` parameter, and each case
// runs as a separate test.
class LayersPlanted : public testing::TestWithParam<Planted> {};

// Writes the case's files into a scratch folder and runs the same `check` as for the repository,
// with that folder as the root. The planted names therefore have to start with engine/, game/,
// tools/ or hosts/ to be read at all.
TEST_P(LayersPlanted, AreCaughtOrLetBe) {
    const Planted& planted = GetParam();
    testsupport::ScratchDir root("layers-test");
    for (const auto& [name, text] : planted.files) {
        const fs::path file = root.path() / name;
        // An ofstream doesn't create folders, so without this the file would silently not be
        // written and the case would see no breach.
        fs::create_directories(file.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // `check` reads the file.
        std::ofstream(file) << text;
    }
    const std::vector<std::string> breaches = casebook::layers::check(root.path());
    // Turned into a string to compare the characters; comparing the pointer with "" would not do
    // that.
    if (std::string(planted.breach).empty()) {
        EXPECT_EQ(joined(breaches), "");
        return;
    }
    // ASSERT rather than EXPECT, because breaches[0] below doesn't exist when nothing was found.
    // Asking for exactly one also means that a new case must break a single rule, or the extra
    // line fails it.
    ASSERT_EQ(breaches.size(), 1u) << joined(breaches);
    // Only a part has to match, so a case can give the whole line with its file and number where
    // the position matters, or just the words that tell its rule from the others.
    EXPECT_NE(breaches[0].find(planted.breach), std::string::npos) << breaches[0];
}

INSTANTIATE_TEST_SUITE_P(
    Includes, LayersPlanted,
    testing::Values(
        Planted{"AllowedWays",
                {{"engine/director.cpp",
                  "#include \"engine/node.hpp\"\n#include <vector>\n#include <cstdio>\n"
                  "#include <stdint.h>\n#if defined(NDEBUG) // not on _WIN32\n#endif\n"},
                 {"engine/render/a.cpp", "#include \"engine/node.hpp\"\n"},
                 {"engine/platform/gles2/a.cpp", "#include \"engine/render/a.hpp\"\n"},
                 {"engine/particles.cpp", "#include <tinyxml2.h>\n"},
                 {"engine/file_access.cpp",
                  "#include <sys/stat.h>\n#include <unistd.h>\n#if !defined(__ANDROID__) || \\\n"
                  "    __ANDROID_API__ >= 30\n#endif\n"},
                 {"engine/platform/sdl/a.cpp",
                  "#include <SDL.h>\n#include \"engine/platform/media/text.hpp\"\n"
                  "#include <dlfcn.h>\n#include <link.h>\n"},
                 {"game/cases/a.cpp", "#include \"game/common/b.hpp\"\n"},
                 {"game/puzzle/a.cpp",
                  "#include \"game/arrest/b.hpp\"\n#include \"game/puzzle/c.hpp\"\n"},
                 {"tools/monkey/a.cpp",
                  "#include \"game/app/entry.hpp\"\n"
                  "#include \"engine/platform/headless/h.hpp\"\n"},
                 {"tools/case_scripts/a.cpp",
                  "#include \"game/common/case_layout.hpp\"\n"
                  "#include \"game/common/progress.hpp\"\n"},
                 {"hosts/android/a.cpp", "#include <jni.h>\n#include \"game/app/entry.hpp\"\n"}},
                ""},
        Planted{"CoreIncludesABackend",
                {{"engine/director.cpp", "#include \"engine/platform/sdl/sdl_platform.hpp\"\n"}},
                "engine/director.cpp:1: the engine core includes"},
        Planted{"DrawListsUseGl",
                {{"engine/render/a.cpp", "#include <GLES2/gl2.h>\n"}},
                "the engine core includes <GLES2/gl2.h> (GL)"},
        Planted{"CoreDemangles", {{"engine/node.cpp", "  #  include <cxxabi.h>\n"}}, "<cxxabi.h>"},
        Planted{"CoreCallsTheSystemOutsideItsFileAccess",
                {{"engine/store.cpp", "#include <cerrno>\n#include <unistd.h>\n"}},
                "engine/store.cpp:2: the engine core includes <unistd.h> (POSIX)"},
        Planted{"CoreFileAccessHeaderCallsTheSystem",
                {{"engine/file_access.hpp", "#include <sys/syscall.h>\n"}},
                "engine/file_access.hpp:1: the engine core includes <sys/syscall.h> (POSIX)"},
        Planted{"CoreStartsAThread",
                {{"engine/scheduler.cpp", "#include<pthread.h>\n"}},
                "<pthread.h> (POSIX)"},
        Planted{"CoreIncludesAnotherSystemHeader",
                {{"engine/log.cpp", "#include <linux/fs.h>\n"}},
                "engine/log.cpp:1: the engine core includes <linux/fs.h> (not of the C or C++ "
                "standard library)"},
        Planted{"CoreBranchesOnAPlatform",
                {{"engine/log.cpp", "#include <cstdio>\n#ifdef __ANDROID__\n#endif\n"}},
                "engine/log.cpp:2: the engine core branches on __ANDROID__ (a platform's macro)"},
        Planted{"CoreBranchesOnAPlatformOnAContinuedLine",
                {{"engine/assets.hpp",
                  "#if 0\n#elif defined(NDEBUG) && \\\n    defined(_WIN32)\n#endif\n"}},
                "engine/assets.hpp:2: the engine core branches on _WIN32"},
        Planted{"ParticleReaderInAHeader",
                {{"engine/particles.hpp", "#include <tinyxml2.h>\n"}},
                "<tinyxml2.h>"},
        Planted{
            "BackendIncludesAnother",
            {{"engine/platform/sdl/a.cpp", "#include \"engine/platform/gles2/renderer.hpp\"\n"}},
            "the gles2 backend"},
        Planted{
            "JniOutsideAndroid", {{"engine/platform/sdl/a.cpp", "#include <jni.h>\n"}}, "(JNI)"},
        Planted{"HostUsesGl", {{"hosts/android/a.cpp", "#include <GLES2/gl2.h>\n"}}, "(GL)"},
        Planted{"HostIncludesAnotherHost",
                {{"hosts/desktop/a.cpp", "#include \"hosts/sim/b.hpp\"\n"}},
                "the sim host"},
        Planted{"HostReachesPastTheEntry",
                {{"hosts/desktop/a.cpp", "#include \"game/common/progress.hpp\"\n"}},
                "past game/app"},
        Planted{"ToolReachesIntoTheGame",
                {{"tools/monkey/a.cpp", "#include \"game/common/game_state.hpp\"\n"}},
                "the game's common folder"},
        Planted{"RowScriptsReachPastTheRows",
                {{"tools/case_scripts/a.cpp", "#include \"game/common/sound.hpp\"\n"}},
                "the game's common folder"},
        Planted{"GameCallsTheSystem",
                {{"game/common/a.cpp", "#include <fcntl.h>\n"}},
                "the game's common folder includes <fcntl.h> (POSIX)"},
        Planted{"GameIncludesABackend",
                {{"game/frontend/a.cpp", "#include \"engine/platform/headless/h.hpp\"\n"}},
                "the headless backend"},
        Planted{"CommonIncludesMoreOfTheGame",
                {{"game/common/a.cpp", "#include \"game/ads/b.hpp\"\n"}},
                "game/common/a.cpp:1: the game's common folder includes \"game/ads/b.hpp\" "
                "(game/common "
                "includes nothing else of the game)"},
        Planted{"SceneIncludesAnotherScene",
                {{"game/puzzle/a.hpp", "#include \"game/investigation/b.hpp\"\n"}},
                "game/puzzle/a.hpp:1: the game's puzzle folder includes "
                "\"game/investigation/b.hpp\" (a scene folder includes no other)"},
        Planted{"GameFoldersInACycle",
                {{"game/cases/a.hpp", "#include \"game/arrest/b.hpp\"\n"},
                 {"game/arrest/b.hpp", "#include \"game/ads/c.hpp\"\n"},
                 {"game/ads/c.hpp", "#include \"game/cases/a.hpp\"\n"}},
                "game/ads -> game/cases -> game/arrest -> game/ads"}),
    [](const testing::TestParamInfo<Planted>& param) { return std::string(param.param.what); });

}  // namespace
