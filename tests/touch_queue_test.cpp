// The Android host's touch queue: moves coalesce and give way, touches' starts and ends stay.

#include "engine/platform/android/touch_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.hpp"

namespace {

using eng::android::TouchEvent;
using eng::android::TouchQueue;
using Phase = TouchEvent::Phase;
using Events = std::vector<TouchEvent>;

// The helpers leave y at 0 because text() compares phase, id and x alone; a difference in y would
// go unseen by these tests.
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

// Turns an event into a short string so that a failed comparison is readable: moved(0, 3) becomes
// "M0@3". The phase's numeric value indexes the letters, so they match only while the phases are
// valued 0 to 3 in the order began, moved, ended, cancelled. The x is cut to a whole number.
std::string text(const TouchEvent& e) {
    const char* phases = "BMEC";
    return phases[static_cast<int>(e.phase)] + std::to_string(e.id) + "@" +
           std::to_string(static_cast<int>(e.pixel.x));
}

template <class Events>
std::vector<std::string> texts(const Events& events) {
    std::vector<std::string> out;
    for (const TouchEvent& e : events)
        out.push_back(text(e));
    return out;
}

// Both ends are included. Each move has its own id, so none coalesces with another, and x repeats
// the id.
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

Events operator+(Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr int kBound = static_cast<int>(TouchQueue::kBound);

struct QueueCase {
    const char* what;
    Events pushed;
    Events taken;
};

class TouchQueueTest : public testing::TestWithParam<QueueCase> {};

TEST_P(TouchQueueTest, HandsOnWhatTheFrameNeeds) {
    TouchQueue queue;
    for (const TouchEvent& event : GetParam().pushed)
        queue.push(event);
    // take() has to run before size() is read, since the second check is that taking empties the
    // queue.
    EXPECT_EQ(texts(queue.take()), texts(GetParam().taken));
    EXPECT_EQ(queue.size(), 0u);
}

// The bound cases turn on exact counts. Pushing moves 1 to kBound + 2 is two too many, so moves 1
// and 2 go. One start and kBound - 1 moves fill the queue exactly, so the two ends that follow
// cost moves 1 and 2. With kBound + 10 starts there is no older move to give up, so the new move
// is the one missing from the result.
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
                  {moved(0, 1), ended(0), began(0), moved(0, 2), cancelled(0), moved(0, 3)},
                  {moved(0, 1), ended(0), began(0), moved(0, 2), cancelled(0), moved(0, 3)}},
        QueueCase{"AFullQueueLetsItsOldestMoveGo", movesOf(1, kBound + 2), movesOf(3, kBound + 2)},
        QueueCase{"AFullQueueKeepsStartsAndEnds",
                  Events{began(0)} + movesOf(1, kBound - 1) + Events{ended(0), ended(1)},
                  Events{began(0)} + movesOf(3, kBound - 1) + Events{ended(0), ended(1)}},
        QueueCase{"StartsAndEndsGoPastTheBoundAndANewMoveGives",
                  beginningsOf(1, kBound + 10) + Events{moved(1, 7), ended(1)},
                  beginningsOf(1, kBound + 10) + Events{ended(1)}}),
    enginetest::ByWhat());

}  // namespace
