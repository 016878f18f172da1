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

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(Layers, TheRepositoryKeepsThem) {
    EXPECT_EQ(joined(casebook::layers::check(CASEBOOK_SOURCE_DIR)), "");
}

struct Planted {
    const char* what;
    // Files of the tree and what each holds; the first is where the breach is.
    std::vector<std::pair<const char*, const char*>> files;
    // Part of the breach's line; empty when the tree keeps the layers.
    const char* breach;
};

class LayersPlanted : public testing::TestWithParam<Planted> {};

TEST_P(LayersPlanted, AreCaughtOrLetBe) {
    const Planted& planted = GetParam();
    testsupport::ScratchDir root("layers-test");
    for (const auto& [name, text] : planted.files) {
        const fs::path file = root.path() / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    const std::vector<std::string> breaches = casebook::layers::check(root.path());
    if (std::string(planted.breach).empty()) {
        EXPECT_EQ(joined(breaches), "");
        return;
    }
    ASSERT_EQ(breaches.size(), 1u) << joined(breaches);
    EXPECT_NE(breaches[0].find(planted.breach), std::string::npos) << breaches[0];
}

INSTANTIATE_TEST_SUITE_P(
    Includes, LayersPlanted,
    testing::Values(
        Planted{"AllowedWays",
                {{"engine/director.cpp", "#include \"engine/node.hpp\"\n#include <vector>\n"},
                 {"engine/render/a.cpp", "#include \"engine/node.hpp\"\n"},
                 {"engine/platform/gles2/a.cpp", "#include \"engine/render/a.hpp\"\n"},
                 {"engine/particles.cpp", "#include <tinyxml2.h>\n"},
                 {"engine/platform/sdl/a.cpp",
                  "#include <SDL.h>\n#include \"engine/platform/media/text.hpp\"\n"},
                 {"game/cases/a.cpp", "#include \"game/common/b.hpp\"\n"},
                 {"tools/monkey/a.cpp",
                  "#include \"game/app/entry.hpp\"\n"
                  "#include \"engine/platform/headless/h.hpp\"\n"},
                 {"hosts/android/a.cpp", "#include <jni.h>\n#include \"game/app/entry.hpp\"\n"}},
                ""},
        Planted{"CoreIncludesABackend",
                {{"engine/director.cpp", "#include \"engine/platform/sdl/sdl_platform.hpp\"\n"}},
                "engine/director.cpp:1: the engine core includes"},
        Planted{"DrawListsUseGl",
                {{"engine/render/a.cpp", "#include <GLES2/gl2.h>\n"}},
                "the engine core includes <GLES2/gl2.h> (GL)"},
        Planted{"CoreDemangles", {{"engine/node.cpp", "  #  include <cxxabi.h>\n"}}, "<cxxabi.h>"},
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
        Planted{"GameIncludesABackend",
                {{"game/frontend/a.cpp", "#include \"engine/platform/headless/h.hpp\"\n"}},
                "the headless backend"},
        Planted{"GameFoldersInACycle",
                {{"game/frontend/a.hpp", "#include \"game/cases/b.hpp\"\n"},
                 {"game/cases/b.hpp", "#include \"game/investigation/c.hpp\"\n"},
                 {"game/investigation/c.hpp", "#include \"game/frontend/a.hpp\"\n"}},
                "game/cases -> game/investigation -> game/frontend -> game/cases"}),
    [](const testing::TestParamInfo<Planted>& param) { return std::string(param.param.what); });

}  // namespace
