// Case 1 played through on a pack in which some pictures, particle files, the font and sounds
// are truncated or garbage: each bad file is reported once and the game plays on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/game_fixture.hpp"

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

class CorruptPackTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        pack_ = scratch() / "pack";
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

    fs::path pack_;
};

TEST_F(CorruptPackTest, CaseOnePlaysThroughWithALogLinePerBadFile) {
    const simtrace::Play run = play(
        simtrace::scripts({"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim"}), pack_);
    EXPECT_EQ(run.code, 0) << run.errors;

    std::multiset<std::string> reported;
    for (const std::string& line : run.starting("missing \"")) {
        reported.insert(line.substr(9, line.size() - 10));
    }
    std::multiset<std::string> expected;
    for (const BadFile& bad : kBadFiles)
        expected.insert(bad.name);
    EXPECT_EQ(reported, expected);
    // The won case is stored all the same.
    EXPECT_TRUE(run.mentions("store set Unlock_2 1002"));
}

}  // namespace
