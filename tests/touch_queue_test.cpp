// The Android host's touch queue: moves coalesce, every phase is bounded, every touch handed on
// as begun ends.

#include "engine/platform/android/touch_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/engine_fixture.hpp"

namespace {

using eng::android::TouchEvent;
using eng::android::TouchQueue;
using Phase = TouchEvent::Phase;
using Events = std::vector<TouchEvent>;

TouchEvent began(int id, float x = 0) {
    return {Phase::Began, id, {x, 0}};
}
TouchEvent moved(int id, float x) {
    return {Phase::Moved, id, {x, 0}};
}
TouchEvent ended(int id, float x = 0) {
    return {Phase::Ended, id, {x, 0}};
}
TouchEvent cancelled(int id) {
    return {Phase::Cancelled, id, {0, 0}};
}

// Writes an event as phase letter, id and x: moved(0, 3) gives "M0@3". The letter is picked by the
// enumerator's value, so "BMEC" has to follow the order of Phase. The fraction of x is cut off and
// y is left out, so tests that compare these texts don't see either.
std::string text(const TouchEvent& e) {
    const char* phases = "BMEC";
    return phases[static_cast<int>(e.phase)] + std::to_string(e.id) + "@" +
           std::to_string(static_cast<int>(e.pixel.x));
}

// The template parameter hides the alias Events on purpose of use: whatever container take()
// returns can be passed as well as the vectors of a QueueCase.
template <class Events>
std::vector<std::string> texts(const Events& events) {
    std::vector<std::string> out;
    for (const TouchEvent& e : events)
        out.push_back(text(e));
    return out;
}

// Both ids are included, and each move's x is its id, so a move that turns up under the wrong
// touch shows in the text.
Events movesOf(int firstId, int lastId) {
    Events out;
    for (int id = firstId; id <= lastId; ++id)
        out.push_back(moved(id, static_cast<float>(id)));
    return out;
}

Events beginningsOf(int firstId, int lastId) {
    Events out;
    for (int id = firstId; id <= lastId; ++id)
        out.push_back(began(id));
    return out;
}

Events endsOf(int firstId, int lastId) {
    Events out;
    for (int id = firstId; id <= lastId; ++id)
        out.push_back(ended(id));
    return out;
}

// Takes the left side by value and appends to that copy, so sums can be chained in the case table.
Events operator+(Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Signed, so that it mixes with the int ids. With kOpen touches open, their beginnings and
// reserved ends fill about three quarters of the queue, and about a quarter is left for moves.
constexpr int kBound = static_cast<int>(TouchQueue::kBound);
// Touches that leave room for some of their moves.
constexpr int kOpen = kBound * 3 / 8;

// One frame's worth of input: everything in pushed goes in before a single take(), which must give
// exactly taken, in that order.
struct QueueCase {
    const char* what;
    Events pushed;
    Events taken;
};

class TouchQueueTest : public testing::TestWithParam<QueueCase> {};

// Compares texts rather than events, so a failure prints readable lists. The size check holds
// take() to emptying the queue.
TEST_P(TouchQueueTest, HandsOnWhatTheFrameNeeds) {
    TouchQueue queue;
    for (const TouchEvent& event : GetParam().pushed)
        queue.push(event);
    EXPECT_EQ(texts(queue.take()), texts(GetParam().taken));
    EXPECT_EQ(queue.size(), 0u);
}

// In the case of touches that are not open, ids 3 and 4 never began, so their events vanish. The
// second beginning of 0 is dropped because 0 is still open, and what follows its first end is
// dropped because 0 is closed. In the full queue only kBound / 2 beginnings fit, no move does, and
// the ends of the refused ids are refused too.
INSTANTIATE_TEST_SUITE_P(
    Floods, TouchQueueTest,
    testing::Values(
        QueueCase{"MovesOfOneTouchBecomeTheLatest",
                  {began(0), moved(0, 1), moved(0, 2), moved(0, 3), ended(0, 3)},
                  {began(0), moved(0, 3), ended(0, 3)}},
        QueueCase{"MovesOfTwoTouchesEachBecomeTheirLatest",
                  {began(0), began(1), moved(0, 1), moved(1, 5), moved(0, 2), moved(1, 6)},
                  {began(0), began(1), moved(0, 2), moved(1, 6)}},
        QueueCase{"MovesApartFromEachOtherStay",
                  {began(0), moved(0, 1), ended(0), began(0), moved(0, 2), cancelled(0)},
                  {began(0), moved(0, 1), ended(0), began(0), moved(0, 2), cancelled(0)}},
        QueueCase{"OfATouchThatIsNotOpenOnlyABeganIsTaken",
                  {moved(3, 1), ended(3), cancelled(4), began(0), began(0, 9), ended(0), ended(0),
                   moved(0, 5), cancelled(0)},
                  {began(0), ended(0)}},
        // Each began takes a place for itself and one for its end.
        QueueCase{"AFullQueueRefusesBeginningsAndMovesAndTakesEveryEnd",
                  beginningsOf(1, kBound) + movesOf(1, kBound) + endsOf(1, kBound),
                  beginningsOf(1, kBound / 2) + endsOf(1, kBound / 2)},
        QueueCase{"MovesStopShortOfThePlacesKeptForEnds",
                  beginningsOf(1, kOpen) + movesOf(1, kOpen) + endsOf(1, kOpen),
                  beginningsOf(1, kOpen) + movesOf(1, kBound - 2 * kOpen) + endsOf(1, kOpen)}),
    enginetest::ByWhat());

// A broken source in many threads, frame after frame: any phase of many ids in any order.
TEST(TouchQueueFlood, HoldsTheBoundAndEndsEveryTouchItHandsOnAsBegun) {
    // The seed differs from run to run; the trace prints it with a failure, so the same flood can
    // be made again by putting that number here.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    constexpr int kIds = 1000;
    std::uniform_int_distribution<int> anyId(0, kIds - 1), anyPhase(0, 3), burst(0, 5000);
    TouchQueue queue;
    std::map<int, bool> handedOnOpen;  // by id: begun and not yet ended, as the frames saw it
    size_t mostQueued = 0, begun = 0;
    // A failed ASSERT in here leaves only the lambda, not the test.
    auto frame = [&] {
        for (const TouchEvent& e : queue.take()) {
            // An id seen for the first time is inserted as false, that is, not open.
            bool& open = handedOnOpen[e.id];
            // A beginning needs a closed touch, and every other phase needs an open one.
            ASSERT_EQ(open, e.phase != Phase::Began) << text(e);
            if (e.phase == Phase::Began) ++begun;
            // A beginning opens the touch and an end or cancel closes it; a move changes nothing.
            if (e.phase != Phase::Moved) open = !open;
        }
    };
    for (int frames = 0; frames < 200; ++frames) {
        // The frame is taken before each burst but the first, so the last burst is still queued
        // when the closing ends are pushed.
        if (frames > 0) frame();
        for (int n = burst(random); n > 0; --n) {
            const auto phase = static_cast<Phase>(anyPhase(random));
            queue.push({phase, anyId(random), {static_cast<float>(n), 0}});
            // Checked after each push, since the bound has to hold inside a burst and not just
            // when a frame takes the queue.
            ASSERT_LE(queue.size(), TouchQueue::kBound);
            mostQueued = std::max(mostQueued, queue.size());
        }
    }
    // The source ends every touch at last, into a queue that may be full.
    for (int id = 0; id < kIds; ++id)
        queue.push(ended(id));
    // This take covers touches opened in the last burst and those that earlier frames left open.
    frame();
    for (const auto& [id, open] : handedOnOpen)
        EXPECT_FALSE(open) << "touch " << id << " began and never ended";
    // The flood did reach the bound, and touches went through it.
    EXPECT_GE(mostQueued, TouchQueue::kBound * 3 / 4);
    // Without this the test could pass on a queue that refuses nearly everything.
    EXPECT_GT(begun, 1000u);
}

}  // namespace
