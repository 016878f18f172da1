// SDL2_mixer audio on SDL's dummy driver: the pack's sounds load and play, the calls do what the
// engine's audio interface says, and a missing file is logged once.

#include "engine/platform/sdl/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/log.hpp"
#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

// Counts the reports of missing files by name and drops other log lines, so a test can compare the
// whole map.
class MissingNames final : public eng::LogSink {
public:
    void debug(std::string_view) override {}
    void platform(eng::LogPriority, std::string_view, std::string_view) override {}
    void missingAsset(std::string_view name, std::string_view) override {
        ++reports[std::string(name)];
    }
    std::map<std::string, int> reports;
};

class AudioTest : public testing::Test {
protected:
    // What the engine remembers about missing files lives outside the fixture. It is cleared here
    // so that a name reported in an earlier test is reported again.
    AudioTest() { eng::resetMissingAssets(); }
    void SetUp() override { ASSERT_TRUE(audio_.hasDevice()) << "no dummy sound device"; }

    // The order of these members matters. The sink is built before the scope that points at it,
    // and the assets before the audio that is given them; destruction runs the other way, so
    // neither is left with a dead object.
    MissingNames log_;
    eng::ScopedLogSink logScope_{&log_};
    eng::Assets assets_{assetDir()};
    eng::sdl::SdlAudio audio_{assets_};
};

TEST_F(AudioTest, EverySoundOfThePackLoadsAndPlays) {
    size_t sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assetDir())) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".wav" && extension != ".mp3") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        audio_.playEffect(name, false, 1.0f, 0.0f, 1.0f);
        audio_.playBackgroundMusic(name, true);
        EXPECT_TRUE(audio_.isMusicPlaying());
        EXPECT_EQ(audio_.musicTrack(), name);
        ++sounds;
    }
    // Without this floor an empty directory would pass, with the body of the loop never entered.
    EXPECT_GE(sounds, 5u);
    EXPECT_TRUE(log_.reports.empty());
}

TEST_F(AudioTest, MusicLoopsPausesResumesAndStops) {
    audio_.playBackgroundMusic("news_intro.mp3", true);
    EXPECT_TRUE(audio_.isMusicPlaying());
    // Asked for again (the launch and then the title do): it goes on, not from the start.
    audio_.playBackgroundMusic("news_intro.mp3", true);
    // The second request changed nothing, so one start is counted. A request after a stop does
    // start the music anew, which makes the count 2 at the end.
    EXPECT_EQ(audio_.musicStarts(), 1);

    audio_.pauseBackgroundMusic();
    EXPECT_TRUE(audio_.isMusicPaused());
    EXPECT_FALSE(audio_.isMusicPlaying());
    audio_.resumeBackgroundMusic();
    EXPECT_TRUE(audio_.isMusicPlaying());

    audio_.stopBackgroundMusic();
    EXPECT_FALSE(audio_.isMusicPlaying());
    audio_.resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio_.isMusicPlaying());
    audio_.playBackgroundMusic("news_intro.mp3", true);
    EXPECT_TRUE(audio_.isMusicPlaying());
    EXPECT_EQ(audio_.musicStarts(), 2);
}

TEST_F(AudioTest, EffectsPauseResumeAndStopTogether) {
    // Looped, so that none ends by itself while the test looks.
    audio_.playEffect("Button Tap.wav", true, 1.0f, 0.0f, 1.0f);
    audio_.playEffect("ClueSound.wav", true, 1.0f, -0.5f, 0.5f);
    EXPECT_EQ(audio_.effectsPlaying(), 2);
    audio_.pauseAllEffects();
    EXPECT_EQ(audio_.effectsPaused(), 2);
    audio_.resumeAllEffects();
    EXPECT_EQ(audio_.effectsPaused(), 0);
    EXPECT_EQ(audio_.effectsPlaying(), 2);
    audio_.stopAllEffects();
    EXPECT_EQ(audio_.effectsPlaying(), 0);
}

// Covers two ways to fail: names that are not in the pack, and a font that is there but is not
// sound. Three rounds make nine calls, yet each of the three names is reported once.
TEST_F(AudioTest, AMissingOrUnplayableFileIsLoggedOnceAndPlaysNothing) {
    for (int i = 0; i < 3; ++i) {
        audio_.playEffect("No Such Sound.wav", false, 1.0f, 0.0f, 1.0f);
        audio_.playBackgroundMusic("no_such_tune.mp3", true);
        audio_.playEffect("Arial.ttf", false, 1.0f, 0.0f, 1.0f);
    }
    EXPECT_EQ(log_.reports,
              (std::map<std::string, int>{
                  {"Arial.ttf", 1}, {"No Such Sound.wav", 1}, {"no_such_tune.mp3", 1}}));
    EXPECT_EQ(audio_.effectsPlaying(), 0);
    EXPECT_FALSE(audio_.isMusicPlaying());
}

}  // namespace
}  // namespace casebook::desktop_test
