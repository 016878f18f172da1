// Touch dispatch (priority by drawing order, swallowing, pausing one node's listeners) and the
// menu's claim and release rules.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/menu.hpp"
#include "engine/sprite.hpp"
#include "support/engine_fixture.hpp"

namespace enginetest {
namespace {

using enginetest::PrintTo;

// Keeps just the names, in the order recorded. An Event also carries a time, which these tests
// leave out, so they compare who was reached and in what order, not when.
std::vector<std::string> names(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& event : events)
        out.push_back(event.name);
    return out;
}

// All listeners of a test, the layer's own included, record into the engine's one event list, so
// the order between different nodes shows in a single vector.
class TouchTest : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        layer = engine().runScene();
        // The layer sits behind its children of z 0 and above, so its entries tell whether a touch
        // got past them.
        layer->touches().onSeen = [this](const SeenTouch& t) {
            engine().record("layer " + t.phase);
        };
    }
    // A child of `parent` whose listener records "<name> <phase>" and claims what `claims`
    // allows.
    TouchRecorder& listening(eng::Node& parent, const std::string& name, int z = 0,
                             bool swallow = false, bool claims = true) {
        auto* node = parent.addChild(std::make_unique<eng::Node>(), z);
        // Held through pointers so that the reference returned stays valid when a later call makes
        // the vector grow; a test may keep several recorders at once.
        recorders_.push_back(std::make_unique<TouchRecorder>(*node, swallow));
        TouchRecorder& recorder = *recorders_.back();
        // Both callbacks outlive this call, so they capture the parameters by value. A test can
        // still replace either one through the returned reference.
        recorder.claim = [claims](const SeenTouch&) { return claims; };
        recorder.onSeen = [this, name](const SeenTouch& t) {
            engine().record(name + " " + t.phase);
        };
        // Keyed by name, so a second node of the same name takes over the entry.
        nodes[name] = node;
        return recorder;
    }
    RecordingLayer* layer = nullptr;
    std::map<std::string, eng::Node*> nodes;

private:
    std::vector<std::unique_ptr<TouchRecorder>> recorders_;
};

struct PriorityCase {
    const char* what;
    int zFirst, zSecond;
    bool reorderFirst;  // reorderChild(first, its own z) after both are added
    // Expected names in the order the listeners are asked, the layer's own among them.
    std::vector<std::string> asked;
};

class TouchPriority : public TouchTest, public ::testing::WithParamInterface<PriorityCase> {};

// Both children decline and neither swallows, so one press travels through all three listeners and
// the event list shows the whole order.
TEST_P(TouchPriority, AsksTheNodeDrawnInFrontFirst) {
    const PriorityCase& c = GetParam();
    listening(*layer, "first", c.zFirst, false, false);
    listening(*layer, "second", c.zSecond, false, false);
    // The z stays the same, but reordering puts the node after its siblings of equal z. With 0 and
    // 0, "second" would be asked first; after this call "first" is.
    if (c.reorderFirst) layer->reorderChild(nodes["first"], c.zFirst);
    engine().press({10, 10});
    EXPECT_EQ(names(engine().events), c.asked);
}

// Between siblings the higher z counts before the order of adding: "first" with z 2 is asked
// before "second" with z 1. A child with z -1 is drawn before its parent, so the layer is asked
// ahead of it.
INSTANTIATE_TEST_SUITE_P(
    Arrangements, TouchPriority,
    ::testing::Values(
        PriorityCase{
            "sameZLaterInFront", 0, 0, false, {"second began", "first began", "layer began"}},
        PriorityCase{"higherZInFront", 2, 1, false, {"first began", "second began", "layer began"}},
        PriorityCase{
            "reorderedToItsOwnZ", 0, 0, true, {"first began", "second began", "layer began"}},
        PriorityCase{"belowZeroBehindTheParent",
                     -1,
                     0,
                     false,
                     {"second began", "layer began", "first began"}}),
    ByWhat());

// The front listener's two settings, and what a full tap then records.
struct SwallowCase {
    const char* what;
    bool swallow, claims;
    std::vector<std::string> seen;
};

class Swallowing : public TouchTest, public ::testing::WithParamInterface<SwallowCase> {};

// A tap is a press and a release, so the list also shows who gets the end of the touch: a listener
// that declined "began" gets no "ended".
TEST_P(Swallowing, StopsAClaimedTouchFromReachingTheListenersBehind) {
    const SwallowCase& c = GetParam();
    listening(*layer, "front", 0, c.swallow, c.claims);
    engine().tap({10, 10});
    EXPECT_EQ(names(engine().events), c.seen);
}

// Only swallowing and claiming together hide the touch from the layer. A claim without swallowing
// shares it, front first in each phase, and a swallower that declines lets it pass and hears no
// more of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Swallowing,
    ::testing::Values(SwallowCase{"swallowedClaim", true, true, {"front began", "front ended"}},
                      SwallowCase{"sharedClaim",
                                  false,
                                  true,
                                  {"front began", "layer began", "front ended", "layer ended"}},
                      SwallowCase{"swallowerDeclines",
                                  true,
                                  false,
                                  {"front began", "layer began", "layer ended"}}),
    ByWhat());

// Pauses do not add up: one resume wakes a node paused twice.
TEST_F(TouchTest, PausingANodesListenersLeavesItsChildrenListening) {
    // Claims without swallowing, so the child alone would not keep a tap from the layer; only the
    // pause does.
    listening(*layer, "child");
    auto& dispatcher = engine().director().eventDispatcher();
    dispatcher.pauseEventListenersForTarget(layer);
    dispatcher.pauseEventListenersForTarget(layer);
    engine().tap({10, 10});
    EXPECT_EQ(names(engine().events), (std::vector<std::string>{"child began", "child ended"}));

    // Cleared so that the second expectation covers the second tap alone.
    engine().events.clear();
    // One resume against the two pauses above. Pausing the child next swaps the roles, so the
    // layer must now be the only one to record.
    dispatcher.resumeEventListenersForTarget(layer);
    dispatcher.pauseEventListenersForTarget(nodes["child"]);
    engine().tap({10, 10});
    EXPECT_EQ(names(engine().events), (std::vector<std::string>{"layer began", "layer ended"}));
}

// The claim is kept per touch id: moves and releases go to whoever claimed that id, even while
// another touch is down.
TEST_F(TouchTest, ConcurrentTouchesAreClaimedEachOnItsOwn) {
    TouchRecorder& left = listening(*layer, "left", 0, true);
    TouchRecorder& right = listening(*layer, "right", 0, true);
    // The two claims split the screen at x = 512 with no overlap. "right" was added later and is
    // asked first, so touch 1 at x = 100 is declined by it and then claimed by "left", while touch
    // 2 at x = 900 is swallowed by "right" and "left" is not asked.
    left.claim = [](const SeenTouch& t) { return t.point.x < 512; };
    right.claim = [](const SeenTouch& t) { return t.point.x >= 512; };
    engine().press({100, 100}, 1);
    engine().press({900, 100}, 2);
    engine().move({120, 100}, 1);
    engine().release({900, 100}, 2);
    engine().release({120, 100}, 1);
    EXPECT_EQ(names(engine().events),
              (std::vector<std::string>{"right began", "left began",  // id 1: right declines
                                        "right began",                // id 2
                                        "left moved", "right ended", "left ended"}));
    // The recorded names carry no id, so the id of the last touch each side saw is checked
    // separately.
    EXPECT_EQ(left.seen.back().id, 1);
    EXPECT_EQ(right.seen.back().id, 2);
}

// A menu on the layer: "a" (200x100 at (300, 300)), "b" over its right half and added later,
// "disabled", "hidden" and "shrunk" (scale 0) elsewhere.
class MenuTest : public TouchTest {
public:
    void SetUp() override {
        TouchTest::SetUp();
        menu = layer->addChild(eng::Menu::create());
        // Positions are item centres: "a" covers x 200 to 400 and "b" x 300 to 500, both y 250 to
        // 350. They overlap from x 300 to 400, and x = 250 belongs to "a" alone, which is why many
        // tests press there.
        items["a"] = item(*menu, "a", {300, 300});
        items["b"] = item(*menu, "b", {400, 300});
        item(*menu, "disabled", {700, 300})->setEnabled(false);
        item(*menu, "hidden", {700, 500})->setVisible(false);
        item(*menu, "shrunk", {700, 100})->setScale(0);
    }
    // Adds an item that records its name and then runs the reaction stored under that name, if
    // there is one. The two pictures differ in size on purpose of the tests below: the touch area
    // is that of the first, 200x100, even while the item is held.
    eng::MenuItemImage* item(eng::Menu& into, const std::string& name, eng::Vec2 at) {
        auto* added = into.addItem(
            eng::MenuItemImage::create(kPicture200x100, kPicture40x40, [this, name](eng::Node*) {
                engine().record(name);
                // Looked up when the item fires, so a test can fill the map after set-up. A
                // reaction must not erase its own entry, as that would destroy the function while
                // it runs.
                if (auto found = reactions.find(name); found != reactions.end()) found->second();
            }));
        added->setPosition(at);
        return added;
    }
    eng::Menu* menu = nullptr;
    std::map<std::string, eng::MenuItemImage*> items;
    std::map<std::string, std::function<void()>> reactions;
};

struct ClaimCase {
    const char* what;
    eng::Vec2 point;
    std::vector<std::string> seen;
};

class MenuClaim : public MenuTest, public ::testing::WithParamInterface<ClaimCase> {};

// A claimed tap shows only the item's name, so the menu also swallows it. Where no item qualifies
// the menu declines, and the layer gets both phases.
TEST_P(MenuClaim, TakesOnlyTouchesOverAnEnabledVisibleItemLastAddedFirst) {
    engine().tap(GetParam().point);
    EXPECT_EQ(names(engine().events), GetParam().seen);
}

// What is recorded when the menu leaves a whole tap to the layer.
const std::vector<std::string> kLayerTap = {"layer began", "layer ended"};

// The item's edges count as inside: (200, 250) is one corner of "a" and (500, 350) the opposite
// corner of "b". At (350, 300) both items match and "b", added later, wins.
INSTANTIATE_TEST_SUITE_P(Points, MenuClaim,
                         ::testing::Values(ClaimCase{"onlyA", {250, 300}, {"a"}},
                                           ClaimCase{"aCorner", {200, 250}, {"a"}},
                                           ClaimCase{"overlapGoesToB", {350, 300}, {"b"}},
                                           ClaimCase{"bEdge", {500, 350}, {"b"}},
                                           ClaimCase{"disabled", {700, 300}, kLayerTap},
                                           ClaimCase{"hidden", {700, 500}, kLayerTap},
                                           ClaimCase{"shrunk", {700, 100}, kLayerTap},
                                           ClaimCase{"nothing", {50, 50}, kLayerTap}),
                         ByWhat());

// Being in the unnamed namespace keeps this type apart from the ReleaseCase of the scene change
// tests, which has other members.
struct ReleaseCase {
    const char* what;
    // Runs between press and release, with "a" selected.
    std::function<void(MenuTest&)> whileHeld;
    eng::Vec2 releaseAt;
    bool fires;
};

class MenuRelease : public MenuTest, public ::testing::WithParamInterface<ReleaseCase> {};

// The selection ends with the release whether or not the item fires. In the cases that do not fire
// the list is empty, without even a layer entry, because the menu keeps the touch it claimed.
TEST_P(MenuRelease, FiresOnlyWhenTheItemIsStillEnabledAndUnderTheFinger) {
    engine().press({250, 300});
    EXPECT_TRUE(items["a"]->isSelected());
    GetParam().whileHeld(*this);
    engine().release(GetParam().releaseAt);
    EXPECT_FALSE(items["a"]->isSelected());
    EXPECT_EQ(names(engine().events),
              GetParam().fires ? std::vector<std::string>{"a"} : std::vector<std::string>{});
}

// The touch stays bound to the item pressed: released at (450, 300), over "b" only, it fires
// neither "b" nor "a". The item's state is judged again at the release, so disabling, hiding or
// shrinking it in between cancels the tap.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRelease,
    ::testing::Values(ReleaseCase{"inPlace", [](MenuTest&) {}, {250, 300}, true},
                      ReleaseCase{"elsewhereOnTheItem", [](MenuTest&) {}, {200, 350}, true},
                      ReleaseCase{"movedOff",
                                  [](MenuTest& test) {
                                      test.engine().move({50, 50});
                                      EXPECT_FALSE(test.items["a"]->isSelected());
                                  },
                                  {50, 50},
                                  false},
                      ReleaseCase{"movedOffAndBack",
                                  [](MenuTest& test) {
                                      // Leaving the item only suspends the press; coming back
                                      // selects it again, and the release then fires.
                                      test.engine().move({50, 50});
                                      test.engine().move({260, 300});
                                      EXPECT_TRUE(test.items["a"]->isSelected());
                                  },
                                  {260, 300},
                                  true},
                      ReleaseCase{"overAnotherItem", [](MenuTest&) {}, {450, 300}, false},
                      ReleaseCase{"disabledWhileHeld",
                                  [](MenuTest& test) { test.items["a"]->setEnabled(false); },
                                  {250, 300},
                                  false},
                      ReleaseCase{"hiddenWhileHeld",
                                  [](MenuTest& test) { test.items["a"]->setVisible(false); },
                                  {250, 300},
                                  false},
                      ReleaseCase{"shrunkWhileHeld",
                                  [](MenuTest& test) { test.items["a"]->setScale(0); },
                                  {250, 300},
                                  false}),
    ByWhat());

struct SelfChangeCase {
    const char* what;
    std::function<void(MenuTest&)> inCallback;
    std::vector<std::string> secondTap;  // what a second tap at (250, 300) reaches
};

class MenuSelfChange : public MenuTest, public ::testing::WithParamInterface<SelfChangeCase> {};

// The change runs inside the menu's own handling of the release, and the second tap shows that the
// menu still works and already follows the new state.
TEST_P(MenuSelfChange, SurvivesACallbackThatChangesItsOwnItems) {
    reactions["a"] = [this] { GetParam().inCallback(*this); };
    engine().tap({250, 300});
    // Without this the second tap could repeat the change, for example by adding another item.
    reactions.clear();
    engine().tap({250, 300});
    std::vector<std::string> expected = {"a"};
    expected.insert(expected.end(), GetParam().secondTap.begin(), GetParam().secondTap.end());
    EXPECT_EQ(names(engine().events), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MenuSelfChange,
    ::testing::Values(
        SelfChangeCase{"disablesItself", [](MenuTest& test) { test.items["a"]->setEnabled(false); },
                       kLayerTap},
        SelfChangeCase{"swapsItsPicture",
                       [](MenuTest& test) {
                           // The new picture covers x 280 to 320, so the second tap at x = 250
                           // misses it and falls through to the layer.
                           test.items["a"]->setNormalImage(eng::Sprite::create(kPicture40x40));
                       },
                       kLayerTap},  // now 40x40 around (300, 300)
        SelfChangeCase{"shrinksItself", [](MenuTest& test) { test.items["a"]->setScale(0); },
                       kLayerTap},
        SelfChangeCase{"shrinksEveryItem",
                       [](MenuTest& test) {
                           for (const auto& child : test.menu->children())
                               child->setScale(0);
                       },
                       kLayerTap},
        SelfChangeCase{"addsAnItemInFront",
                       [](MenuTest& test) {
                           // Grows the menu's items while one of them is firing. The new item
                           // covers x 150 to 350 and was added last, so it takes the second tap
                           // from "a".
                           test.item(*test.menu, "added", {250, 300});
                       },
                       {"added"}},
        SelfChangeCase{"createsAnotherMenu",
                       [](MenuTest& test) {
                           // With z 5 the new menu is in front of the first one, so it is asked
                           // first and swallows the tap.
                           auto* other = test.layer->addChild(eng::Menu::create(), 5);
                           test.item(*other, "other", {250, 300});
                       },
                       {"other"}},
        SelfChangeCase{"hidesItsMenu", [](MenuTest& test) { test.menu->setVisible(false); },
                       kLayerTap}),
    ByWhat());

struct HiddenCase {
    const char* what;
    std::function<void(eng::Node& panel, eng::Menu& menu)> hide;
};

class MenuOutOfSight : public TouchTest, public ::testing::WithParamInterface<HiddenCase> {};

// The item lies at (200, 200) in a panel at (100, 100), so it is hit at (300, 300).
TEST_P(MenuOutOfSight, ClaimsNothing) {
    auto* panel = layer->addChild(std::make_unique<eng::Node>());
    panel->setPosition(100, 100);
    auto* menu = panel->addChild(eng::Menu::create());
    menu->addItem(eng::MenuItemImage::create(kPicture200x100, kPicture200x100,
                                             [this](eng::Node*) { engine().record("item"); }))
        ->setPosition(200, 200);
    // Shows that the item can be reached before anything is hidden; otherwise the silence checked
    // afterwards would prove nothing.
    engine().tap({300, 300});
    ASSERT_EQ(names(engine().events), (std::vector<std::string>{"item"}));
    engine().events.clear();

    GetParam().hide(*panel, *menu);
    engine().tap({300, 300});
    // The panel's own position, the point onto which scale 0 on the panel collapses its contents.
    // A shrunk item must not be hit there either.
    engine().tap({100, 100});
    EXPECT_EQ(names(engine().events), (std::vector<std::string>{"layer began", "layer ended",
                                                                "layer began", "layer ended"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MenuOutOfSight,
    ::testing::Values(
        HiddenCase{"menuHidden", [](eng::Node&, eng::Menu& m) { m.setVisible(false); }},
        HiddenCase{"parentHidden", [](eng::Node& p, eng::Menu&) { p.setVisible(false); }},
        HiddenCase{"parentShrunk", [](eng::Node& p, eng::Menu&) { p.setScale(0); }},
        HiddenCase{"menuShrunk", [](eng::Node&, eng::Menu& m) { m.setScale(0); }}),
    ByWhat());

}  // namespace
}  // namespace enginetest
