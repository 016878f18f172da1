// Start-up, the title scene and the level select, on the real game over the placeholder pack.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/glview.hpp"
#include "engine/platform.hpp"
#include "game/common/board.hpp"
#include "game/common/game_state.hpp"
#include "support/game_fixture.hpp"

namespace {

using gametest::GameFixture;
using Lines = std::vector<std::string>;

// Drives the launched game by stepping its clock and tapping, then checks scene names, node
// positions and the recorded trace of host calls. Tests begin with launch, with start and
// finishLaunch, or with openLevelSelect, which seeds the store and goes through the title. The
// trace and platformLog gather lines across steps, so a test empties them before the action it
// wants to measure. Tests that loop over rows or frames call stop before the next launch, so no
// scene carries over.
class FrontEnd : public GameFixture {
protected:
    // From launch to the level select, with the store holding `keys` first.
    void openLevelSelect(const std::map<std::string, int32_t>& keys = {},
                         eng::Size frame = {1024, 768}) {
        start(frame);
        // The keys go in between start and finishLaunch, so they are stored before the first scene
        // is built.
        for (const auto& [key, value] : keys)
            eng::platform().store().setInteger(key, value);
        ASSERT_TRUE(finishLaunch());
        // PLAY's rise takes 2.0 s, so it stands at its final place when tapped; the 0.6 s after
        // the tap lets the fade finish.
        step(2.0);
        tapPicture("Main_PLAY.png");
        step(0.6);
        ASSERT_EQ(sceneName(), "LevelScene");
        // Launch and title leave lines of their own; dropping them makes a test's first trace line
        // come from the level select.
        takeTrace();
        platformLog.clear();
    }
    // Several nodes can share a picture, and nth picks one of them: lock.png with nth 8 belongs to
    // case 10.
    eng::Vec2 at(std::string_view picture, size_t nth = 0) { return node(picture, nth).position(); }
    // A node's place in the drawing order, from the bottom.
    size_t drawn(const eng::Node& wanted) const {
        size_t count = 0, place = 0;
        scene()->visitInDrawOrder([&](const eng::Node& each) {
            // Nodes are matched by address because pictures repeat. The bottom node has place 0,
            // and so does a node the visit never meets.
            if (&each == &wanted) place = count;
            ++count;
        });
        return place;
    }
};

TEST_F(FrontEnd, LaunchAsksForItsContextMusicAdAndTitleInOrder) {
    launch();
    EXPECT_EQ(eng::GLView::glContextAttrs(), (eng::GLContextAttrs{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(director->getOpenGLView()->name(), "Casebook");
    EXPECT_EQ(director->getVisibleSize(), (eng::Size{1024, 768}));
    // The whole list is compared, so an extra call or a changed order fails too.
    EXPECT_EQ(takeTrace(), (Lines{"music play \"news_intro.mp3\" loop",
                                  "openURL \"" CASEBOOK_TEST_AD_UNIT_ID "\"", "effects resume",
                                  "music resume", "music play \"news_intro.mp3\" loop"}));
    EXPECT_EQ(sceneName(), "HelloWorld");
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(FrontEnd, LaunchKeepsTheViewOfAHostThatHasOne) {
    start({1024, 768}, /*withView=*/true);
    ASSERT_TRUE(finishLaunch());
    EXPECT_EQ(director->getOpenGLView()->name(), "Host");
}

TEST_F(FrontEnd, LaunchWithSoundOffPausesInsteadOfPlaying) {
    start();
    // A process starts with sound on; the switch went off before the launch.
    ASSERT_TRUE(finishLaunch([] {
        // The switch goes off after the application is made and before it launches, so the launch
        // already finds sound off.
        auto made = casebook::createApplication();
        MUSIC = 0;
        return made;
    }));
    EXPECT_EQ(takeTrace(),
              (Lines{"openURL \"" CASEBOOK_TEST_AD_UNIT_ID "\"", "effects pause", "music pause"}));
}

// On any frame, to and from their design points.
TEST_F(FrontEnd, TitleSlidesEveryPieceIntoPlace) {
    struct Arrival {
        const char* picture;
        double seconds;
        eng::Vec2 from, to;
    };
    // Kept in order of arrival, since the loop below steps by the difference: 1.5, 0, 0.5 and 1.0
    // s. An earlier time after a later one would give a negative step.
    const Arrival arrivals[] = {{"ch_1.png", 1.5, {-300, 262}, {209, 262}},
                                {"ch_3.png", 1.5, {1300, 259}, {853, 259}},
                                {"Main_PLAY.png", 2.0, {512, -100}, {512, 100}},
                                {"ch_2.png", 3.0, {494, -300}, {494, 277}}};
    for (const eng::Size frame : {eng::Size{1024, 768}, eng::Size{1920, 1080}}) {
        SCOPED_TRACE(frame.width);
        launch(frame);
        auto board = [](eng::Vec2 p) { return casebook::designPoint(p.x, p.y); };
        for (const auto& a : arrivals)
            EXPECT_EQ(at(a.picture), board(a.from)) << a.picture;
        double now = 0;
        for (const auto& a : arrivals) {
            step(a.seconds - now);
            now = a.seconds;
            EXPECT_EQ(at(a.picture), board(a.to)) << a.picture;
            // With no action left the piece has stopped at its place and is not just passing
            // through it.
            EXPECT_EQ(node(a.picture).numberOfRunningActions(), 0u) << a.picture;
        }
        // The title pulses for as long as the scene lives.
        EXPECT_EQ(node("tittle.png").numberOfRunningActions(), 1u);
        stop();
    }
}

TEST_F(FrontEnd, PlayAnswersWhereItStandsWhileRising) {
    launch();
    step(1.0);  // halfway up: centre at y 0, its box reaches 48 above
    ASSERT_EQ(at("Main_PLAY.png"), (eng::Vec2{512, 0}));
    tap(512, 100);  // where it will be, not where it is
    step(0.1);
    EXPECT_EQ(sceneName(), "HelloWorld");
    // The centre has risen another 10 to y 10, so the box now reaches 58 and holds y 40.
    tap(512, 40);
    EXPECT_EQ(sceneName(), "LevelScene");
    tap(512, 40);  // the fade has started: no touch reaches any scene
    step(0.6);
    const Lines trace = takeTrace();
    // The trace covers all three taps, so a single click shows that the first and the last went
    // unanswered.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "effect \"Button Tap.wav\""), 1);
}

TEST_F(FrontEnd, LevelSelectOpensExactlyTheCasesWhoseKeyHoldsItsValue) {
    struct Row {
        std::map<std::string, int32_t> keys;
        std::set<int> open;
    };
    // Case 1 is open without a key. Near misses stay locked: 1010 for case 10, which needs 10010,
    // 1003 under Unlock_2, and a negative value under Unlock_3.
    const Row rows[] = {
        {{}, {1}},
        {{{"Unlock_5", 1005}}, {1, 5}},
        {{{"Unlock_10", 1010}}, {1}},
        {{{"Unlock_10", 10010}}, {1, 10}},
        {{{"Unlock_2", 1003}, {"Unlock_3", -1003}, {"Unlock_4", 1004}}, {1, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.open.size());
        openLevelSelect(row.keys);
        // Each lock is drawn over its thumbnail, and shows while its case is locked.
        for (int k = 2; k <= 10; ++k) {
            // Case 1 has no lock, so the lock of case k is number k - 2. An open case keeps its
            // lock node, at opacity 0.
            const eng::Node& lock = node("lock.png", static_cast<size_t>(k - 2));
            EXPECT_EQ(lock.opacity(), row.open.count(k) ? 0 : 255) << "case " << k;
            EXPECT_GT(drawn(lock), drawn(node("Level_" + std::to_string(k) + ".png")))
                << "case " << k;
        }
        // Page to every case and tap its thumbnail: a locked one does nothing at all, an open
        // one opens its case, after which a new level select pages on to the next.
        int onShow = 1;
        for (int k = 1; k <= 10; ++k) {
            // onShow is the case the pager stands at. It goes back to 1 after a relaunch, so
            // reaching case 5 then takes four taps.
            for (; onShow < k; ++onShow) {
                tapPicture("next.png");
                step(0.5);
            }
            // Paging leaves clicks in the trace, which would pass for an answer to the thumbnail.
            takeTrace();
            platformLog.clear();
            const std::string thumbnail = "Level_" + std::to_string(k) + ".png";
            ASSERT_EQ(at(thumbnail), (eng::Vec2{502, 371}));
            tapPicture(thumbnail);
            const Lines trace = takeTrace();
            // A tap logs its coordinates even when nothing responds, so lines starting with "log"
            // don't count as an answer.
            const bool answered =
                std::any_of(trace.begin(), trace.end(),
                            [](const auto& l) { return l.rfind("log", 0) != 0; }) ||
                !platformLog.empty() || sceneName() != "LevelScene";
            EXPECT_EQ(answered, row.open.count(k) == 1) << "case " << k;
            if (sceneName() == "LevelScene") continue;
            EXPECT_EQ(sceneName(), "LevelScene" + std::to_string(k));
            stop();
            openLevelSelect(row.keys);
            onShow = 1;
        }
        stop();
    }
}

TEST_F(FrontEnd, PagerMovesCasesAndDimsOnlyPastEitherEnd) {
    openLevelSelect();
    // The checks run before any step, so they see the bounce still running.
    tapPicture("prev.png");  // at case 1: click, bounce, dim, nothing moves
    EXPECT_EQ(node("prev.png").opacity(), 100);
    EXPECT_EQ(node("prev.png").numberOfRunningActions(), 1u);
    EXPECT_EQ(at("Level_1.png"), (eng::Vec2{502, 371}));
    EXPECT_EQ(takeTrace(),
              (Lines{"effect \"Button Tap.wav\"", "log x==>200.000000,y==>400.000000"}));
    step(0.5);
    // Nine taps lead from case 1 to case 10.
    for (int i = 0; i < 9; ++i) {
        tapPicture("next.png");
        step(0.5);
    }
    EXPECT_EQ(node("prev.png").opacity(), 255);
    EXPECT_EQ(node("next.png").opacity(), 255);
    EXPECT_EQ(at("Level_10.png"), (eng::Vec2{502, 371}));
    EXPECT_EQ(at("10_mayorhouse-murder-.png"), (eng::Vec2{513, 96}));
    // A case paged past goes to the left, at -502; one paged back from waits on the right, at
    // 1500.
    EXPECT_EQ(at("Level_9.png"), (eng::Vec2{-502, 371}));
    tapPicture("next.png");
    EXPECT_EQ(node("next.png").opacity(), 100);
    EXPECT_EQ(at("Level_10.png"), (eng::Vec2{502, 371}));
    step(0.5);
    tapPicture("prev.png");
    EXPECT_EQ(node("next.png").opacity(), 255);
    EXPECT_EQ(at("Level_9.png"), (eng::Vec2{502, 371}));
    EXPECT_EQ(at("Level_10.png"), (eng::Vec2{1500, 371}));
    // The ninth lock is case 10's, and it moves with its thumbnail.
    EXPECT_EQ(at("lock.png", 8), (eng::Vec2{1500, 371}));
    EXPECT_EQ(at("10_mayorhouse-murder-.png"), (eng::Vec2{1500, 96}));
}

TEST_F(FrontEnd, CaseFourTitleStandsApart) {
    openLevelSelect();
    // Before case 4 is first shown its title lies on the left; paging back from it puts the title
    // at 1500 instead.
    EXPECT_EQ(at("4_christmas-day-murder-.png"), (eng::Vec2{-558, 96}));
    for (int i = 0; i < 3; ++i) {
        tapPicture("next.png");
        step(0.5);
    }
    EXPECT_EQ(at("4_christmas-day-murder-.png"), (eng::Vec2{558, 96}));
    tapPicture("prev.png");
    EXPECT_EQ(at("4_christmas-day-murder-.png"), (eng::Vec2{1500, 96}));
}

TEST_F(FrontEnd, BackClicksAndFadesToTheTitleWithoutABounce) {
    openLevelSelect();
    const eng::Node& back = node("back.png");
    tapPicture("back.png");
    // Read before the step, while the level select's node is still there; the fade then replaces
    // the scene.
    EXPECT_EQ(back.numberOfRunningActions(), 0u);
    step(0.6);
    EXPECT_EQ(sceneName(), "HelloWorld");
    const Lines trace = takeTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "effect \"Button Tap.wav\"");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "openURL \"" CASEBOOK_TEST_AD_UNIT_ID "\""),
              trace.end());
}

TEST_F(FrontEnd, BackgroundAndForegroundPauseSoundOnlyWhenItIsOn) {
    struct Row {
        int32_t music;
        Lines background, foreground;
    };
    const Row rows[] = {{1, {"music pause", "effects pause"}, {"music resume", "effects resume"}},
                        {0, {}, {}}};
    for (const Row& row : rows) {
        launch();
        // Set after the launch, so in both rows the launch itself runs with sound on.
        MUSIC = row.music;
        takeTrace();
        app->applicationDidEnterBackground();
        EXPECT_FALSE(director->isAnimating());
        EXPECT_EQ(takeTrace(), row.background);
        // The picture is at the start of its 1.5 s slide, so a director still running would move
        // it during the next second.
        const eng::Vec2 before = at("ch_1.png");
        step(1.0);
        EXPECT_EQ(at("ch_1.png"), before);
        app->applicationWillEnterForeground();
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(takeTrace(), row.foreground);
        stop();
    }
}

TEST_F(FrontEnd, WideFrameStretchesTheBoardAndTheBounceEndsEven) {
    openLevelSelect({}, {1920, 1080});
    EXPECT_EQ(director->getVisibleSize(), (eng::Size{1366, 768}));
    const eng::Node& arrow = node("next.png");
    EXPECT_EQ(arrow.scaleX(), 1.333984375f);
    EXPECT_EQ(arrow.scaleY(), 1.0f);
    // Only x is stretched, by 1366 / 1024 = 1.333984375, which puts 502 at about 669.66; y stays
    // 371.
    EXPECT_EQ(at("Level_1.png"), (eng::Vec2{1366.0f / 1024 * 502, 371}));
    tapPicture("next.png");
    step(0.2);
    // The bounce works from the mean of both scales, (1.333984375 + 1) / 2 = 1.1669921875, and
    // peaks at 1.1 times that after 0.2 s.
    EXPECT_EQ(arrow.scaleX(), static_cast<float>(1.1 * 2.333984375 / 2));
    EXPECT_EQ(arrow.scaleY(), arrow.scaleX());
    step(0.2);
    // After 0.4 s both scales rest at the mean, so the arrow does not return to its stretched
    // shape.
    EXPECT_EQ(arrow.scaleX(), 1.1669921875f);
    EXPECT_EQ(arrow.scaleY(), 1.1669921875f);
}

}  // namespace
