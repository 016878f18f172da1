// Case 1 played through on a pack in which some pictures, particle files, the font and sounds
// are truncated or garbage: each bad file is reported once and the game plays on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "game/app/entry.hpp"
#include "game/common/game_state.hpp"
#include "hosts/sim/simulator.hpp"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BadFile {
    const char* name;
    // The bytes put in its place, from the good file's bytes.
    std::string (*spoil)(const std::string& good);
};

std::string firstBytes(const std::string& good, size_t count) {
    return good.substr(0, std::min(count, good.size()));
}

const std::vector<BadFile> kBadFiles = {
    // Pictures: cut inside the header, empty, garbage, and a PNG signature with no header chunk.
    {"L1_bg.png", [](const std::string& good) { return firstBytes(good, 20); }},
    {"score.png", [](const std::string&) { return std::string(); }},
    {"level_bg.png", [](const std::string&) { return std::string(4096, '\xa5'); }},
    {"mainscreen_bg_1.png",
     [](const std::string& good) { return firstBytes(good, 8) + std::string(32, '\0'); }},
    // Particle property lists: cut in half, and not XML.
    {"bg.plist", [](const std::string& good) { return firstBytes(good, good.size() / 2); }},
    {"right3.plist", [](const std::string&) { return std::string("{ \"not\": \"a plist\" }"); }},
    // The font and sounds: cut before the magic, and garbage.
    {"Arial.ttf", [](const std::string& good) { return firstBytes(good, 3); }},
    {"news_intro.mp3", [](const std::string& good) { return firstBytes(good, 3); }},
    {"Button Tap.wav", [](const std::string&) { return std::string("MZ\x90\0garbage", 11); }},
};

class CorruptPackTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "corrupt_pack.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        pack_ = dir_ / "pack";
        fs::create_directory(pack_);
        // The good files by link, the bad ones as copies.
        for (const auto& entry : fs::directory_iterator(CASEBOOK_ASSET_DIR)) {
            if (entry.is_regular_file()) {
                fs::create_symlink(entry.path(), pack_ / entry.path().filename());
            }
        }
        for (const BadFile& bad : kBadFiles) {
            const fs::path target = pack_ / bad.name;
            const std::string good = readFile(target);
            ASSERT_FALSE(good.empty()) << bad.name << " is not in the pack";
            fs::remove(target);
            std::ofstream(target, std::ios::binary) << bad.spoil(good);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
    fs::path pack_;
};

std::string playThrough() {
    std::string script;
    for (const char* part : {"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim"})
        script += readFile(fs::path(__FILE__).parent_path() / "scripts" / part);
    return script;
}

TEST_F(CorruptPackTest, CaseOnePlaysThroughWithALogLinePerBadFile) {
    casebook::sim::Options options;
    options.assets = pack_;
    options.store = dir_ / "store";
    std::ostringstream trace, errors;
    MUSIC = 1;
    casebook::sim::Simulator simulator(options, casebook::createApplication, trace, errors);
    std::istringstream script(playThrough());
    EXPECT_EQ(simulator.run(script), 0) << errors.str();

    std::multiset<std::string> reported;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" missing \"");
        if (at != std::string::npos) reported.insert(line.substr(at + 10, line.size() - at - 11));
    }
    std::multiset<std::string> expected;
    for (const BadFile& bad : kBadFiles)
        expected.insert(bad.name);
    EXPECT_EQ(reported, expected);
    // The won case is stored all the same.
    EXPECT_NE(trace.str().find("store set Unlock_2 1002"), std::string::npos);
}

}  // namespace
