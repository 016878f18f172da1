/*
 * Plays an application in a headless runtime with seeded random events and stops at the first
 * broken invariant. runMonkey() builds one Monkey, whose run() launches the runtime, fills the
 * store and then alternates oneEvent() with checkState() until the events run out or a failure is
 * recorded. Random draws come from one generator in a fixed order, so adding, dropping or
 * reordering a draw changes what a given seed plays. Touches and steps pass through touch() and
 * frames(), which write their script line before they act. Failures can also arrive from inside
 * the runtime, by the log or the store's trace, and fail() keeps the first.
 */
#include "tools/monkey/monkey.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/menu.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/runtime.hpp"
#include "engine/sprite.hpp"

namespace casebook::monkey {
namespace {

// Points in the script are in this fixed board space, whatever the frame; sceneToBoard() and
// boardToPixel() convert to and from the visible size.
constexpr float kBoardWidth = 1024.0f;
constexpr float kBoardHeight = 768.0f;

// Frames of the devices the game meets, from 4:3 to wider than 16:9.
constexpr std::array<eng::Size, 5> kFrames = {
    {{1024, 768}, {1920, 1080}, {2048, 1536}, {800, 480}, {2400, 1080}}};

// Parts of picture names that mark what the player is meant to tap.
constexpr std::array<std::string_view, 10> kLikelyControls = {
    "object", "clue", "btn", "Btn", "button", "arrow", "suspect", "Arrest", "continue", "piece"};

// xoshiro256** seeded through splitmix64: the same stream on every machine, unlike the standard
// distributions.
class Random {
public:
    // The four state words are always distinct, because the mixing is one-to-one and the counter
    // differs each time. The state is therefore never all zero, which the generator could not
    // leave, and seed 0 works like any other.
    explicit Random(uint64_t seed) {
        for (auto& word : state_) {
            seed += 0x9e3779b97f4a7c15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            word = z ^ (z >> 31);
        }
    }
    // The result is taken from the old state, and t is saved before state_[1] changes. The updates
    // feed each other, so their order is part of the stream.
    uint64_t next() {
        const uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }
    // [0, 1)
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // [lo, hi]
    long between(long lo, long hi) {
        // Needs lo <= hi: with hi one below lo the divisor would be 0. between(1, 4) takes a
        // remainder of 0 to 3 and adds 1.
        return lo + static_cast<long>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    // Uses up one draw whatever p is. As unit() stays below 1, a p of 1 always succeeds and a p of
    // 0 never does.
    bool chance(double p) { return unit() < p; }
    float within(float lo, float hi) { return lo + static_cast<float>(unit()) * (hi - lo); }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<uint64_t, 4> state_{};
};

// The seed changes the starting value, so each seed hashes the same name differently. The last
// shift brings high bits down, which matters because pictureTaste() uses only the lowest three
// bits.
uint64_t hashName(uint64_t seed, std::string_view name) {
    uint64_t hash = 1469598103934665603ull ^ seed;
    for (const char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return hash ^ (hash >> 29);
}

// Seventeen significant digits are more than a float needs to read back as the same value, so a
// replayed script touches the same point.
std::string number(float value) {
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%.17g", static_cast<double>(value));
    return text.data();
}

// A node is hidden when any ancestor is, so the walk goes up to the root. Position and opacity are
// not looked at; callers test the box against the screen themselves.
bool shownOnScreen(const eng::Node& node) {
    for (const eng::Node* at = &node; at; at = at->parent()) {
        if (!at->isVisible()) return false;
    }
    return true;
}

eng::Rect worldBox(const eng::Node& node) {
    return node.nodeToWorldTransform().applyToRect({{0.0f, 0.0f}, node.contentSize()});
}

// Counts the node itself too, so a leaf gives 1.
size_t countNodes(const eng::Node& node) {
    size_t count = 1;
    for (const auto& child : node.children())
        count += countNodes(*child);
    return count;
}

// Something worth tapping. The weight matters only for the draw in aim(); survey() sets it to 1
// because purposeful() picks by other rules.
struct Target {
    eng::Rect box;  // scene space, clipped to the screen
    std::string picture;
    double weight = 0;
    bool button = false;
};

// The number in a picture name such as "L3_object_07.png" after `head`: digits up to ".png" at
// the end, or -1.
int numberAfter(std::string_view picture, std::string_view head) {
    // For "L3_object_07.png" and "_object_" the head is found at 2, which leaves 16 - 2 - 8 - 4 =
    // 2 characters, "07", and the result is 7. The heads in use contain no dot, so they cannot
    // overlap the tail and make the length wrap.
    const size_t at = picture.find(head);
    constexpr std::string_view tail = ".png";
    if (at == std::string_view::npos || !picture.ends_with(tail)) return -1;
    const std::string_view digits =
        picture.substr(at + head.size(), picture.size() - at - head.size() - tail.size());
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing has to use up all the characters: "07b" stops early and an empty string is an error,
    // and both give -1.
    return error == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

constexpr std::string_view kObjectHead = "_object_";
constexpr std::string_view kPieceHead = "puzzle_part_";
// Puzzle target markers are this picture at opacity 0.
constexpr std::string_view kMarkerPicture = "dot.png";

struct Piece {
    // Not clipped, unlike a Target's box: clipping would move the centre that holdsPiece()
    // compares.
    eng::Rect box;  // scene space, whole
    std::string picture;
    int number = 0;
    // Filled in by survey() after the whole scene has been visited.
    bool placed = false;
};

// What the purposeful events aim at in the running scene.
struct Survey {
    std::vector<Target> buttons;
    std::optional<Target> lowestObject;
    // Has meaning only while lowestObject holds a value.
    int lowestNumber = 0;
    std::vector<Target> pulsingClues;
    std::vector<Piece> pieces;
    std::vector<eng::Rect> markers;
    bool piecesTakeTouches = false;

    // The unplaced piece with the lowest number, or null. Null means either that all are placed or
    // that there are none, so a caller who cares must also look at pieces. The pointer is into
    // this Survey and lasts no longer than it.
    const Piece* freePiece() const {
        const Piece* lowest = nullptr;
        for (const Piece& piece : pieces) {
            if (!piece.placed && (!lowest || piece.number < lowest->number)) lowest = &piece;
        }
        return lowest;
    }
};

// Markers may lie closer together than their size, so only a piece centred on a marker fills it.
bool holdsPiece(const eng::Rect& marker, const Piece& piece) {
    // The centres must differ by less than half a unit on both axes: 100 and 100.4 match, 100 and
    // 100.5 do not.
    const eng::Vec2 a = marker.center(), b = piece.box.center();
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
}

// Rounded to whole units so that a marker found again in a later survey gives the same key in the
// set of tried spots.
std::pair<long, long> spot(const eng::Rect& box) {
    return {std::lround(box.center().x), std::lround(box.center().y)};
}

using Phase = eng::TouchPhase;

}  // namespace

// One run of one seed. It registers itself with the runtime as log sink and gives it callbacks
// that hold this pointer, so it can be neither copied nor outlived by the runtime. The options and
// the factory are kept by reference and must outlive it; the script may be null.
class Monkey final : public eng::LogSink {
public:
    Monkey(const MonkeyOptions& options, const MonkeyFactory& factory, std::ostream* script)
        : options_(options),
          factory_(factory),
          script_(script),
          random_(options.seed),
          dt_(std::max<eng::Micros>(eng::toMicros(options.dt), 1)),
          storeFile_(options.scratch / "store") {
        // A given frame uses up no draw, a missing one does, so the same seed plays differently
        // with and without a given frame.
        frame_ = options.frame.width > 0 && options.frame.height > 0
                     ? options.frame
                     : kFrames[static_cast<size_t>(random_.between(0, kFrames.size() - 1))];
        // The chance, from 0 to 0.85, that aim() goes back to the picture it aimed at last.
        stubbornness_ = random_.unit() * 0.85;
        // The share of events that go to purposeful() instead of the random mix.
        purpose_ = random_.within(0.1f, 0.6f);
        patience_ = random_.between(0, 12);
        chooseMix();
    }
    // Ends the runtime while all members are still alive, since its callbacks and its log sink
    // reach into this object.
    ~Monkey() override { shutDown(); }
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    MonkeyResult run() {
        writeScript("# casebook-sim --frame " + std::to_string(static_cast<int>(frame_.width)) +
                    "x" + std::to_string(static_cast<int>(frame_.height)) + " (monkey seed " +
                    std::to_string(options_.seed) + ")");
        // A failed launch ends the run with 0 events and with its reason in the result.
        if (!launch()) return finish();
        seedProgress();
        // The failure is tested before each event because it can be set deep inside a step, a
        // touch or a log call, none of which unwinds the caller.
        for (long i = 0; i < options_.events && result_.failure.empty(); ++i) {
            // Set before the event plays, so that a failure carries the number of its own event,
            // counted from 1.
            result_.events = i + 1;
            oneEvent();
            if (result_.failure.empty()) checkState();
        }
        return finish();
    }

    // eng::LogSink
    void debug(std::string_view) override {}
    void platform(eng::LogPriority priority, std::string_view tag, std::string_view text) override {
        if (priority == eng::LogPriority::Error) {
            fail("error logged: " + std::string(tag) + ": " + std::string(text));
        }
    }
    void missingAsset(std::string_view name, std::string_view why) override {
        if (options_.fullPack)
            fail("missing file \"" + std::string(name) + "\": " + std::string(why));
    }

private:
    // Ends the script with the failure as a comment line, so that a saved script says why it was
    // kept.
    MonkeyResult finish() {
        result_.simulatedSeconds = static_cast<double>(simulated_) / 1e6;
        if (!result_.failure.empty()) writeScript("# failed here: " + result_.failure);
        return result_;
    }

    // Only the first reason is kept, as later ones may just follow from it. It does not stop the
    // caller; the loops look at the failure and end by themselves.
    void fail(std::string why) {
        if (result_.failure.empty()) result_.failure = std::move(why);
    }

    void writeScript(const std::string& line) {
        if (script_) *script_ << line << '\n';
    }

    // --- the application's lifetime ---

    bool launch() {
        // The platform is built anew at each launch but on the same store file and frame, which is
        // what lets kill() compare the keys across a restart.
        runtime_ = std::make_unique<eng::Runtime>(
            [this] {
                return std::make_unique<eng::headless::HeadlessPlatform>(
                    options_.assets, storeFile_, frame_,
                    [this](std::string_view line) { traced(line); });
            },
            this);
        director_ = &runtime_->director();
        // Registered before the application launches so that its first scene is observed too; the
        // node bound and the per-scene sets depend on it.
        director_->setSceneStartObserver([this](const eng::Scene& scene) { sceneStarted(scene); });
        if (runtime_->launch(factory_)) return true;
        fail(runtime_->application() ? "the application failed to launch"
                                     : "no application to launch");
        return false;
    }

    // Clears the borrowed pointer along with the runtime that owns the director, so nothing is
    // left dangling until the next launch() sets it.
    void shutDown() {
        director_ = nullptr;
        runtime_.reset();
    }

    eng::KeyValueStore& store() { return runtime_->platform().store(); }

    // Some seeds start with cases already open, or with keys holding values that open nothing,
    // so that later scenes are reached without winning every case before them.
    void seedProgress() {
        const bool allOpen = random_.chance(0.3);
        for (const ProgressKey& key : options_.progressKeys) {
            int32_t value = 0;
            // Drawn even when allOpen already decides, so both outcomes use the same number of
            // draws for this choice. Otherwise four keys in ten get their opening value, one in
            // ten gets a wrong one and half are left alone.
            const double roll = random_.unit();
            if (allOpen || roll < 0.4) {
                value = key.openingValue;
            } else if (roll < 0.5) {
                // Below the opening value, so that only an opening write may change it.
                constexpr std::array<int32_t, 3> wrong = {-1, 1, 1010};
                value = wrong[static_cast<size_t>(random_.between(0, 2))];
                // Keeps a wrong value under the opening one, since a later opening write must not
                // count as going down: with an opening value of 1000, a drawn 1010 becomes 999.
                if (value >= key.openingValue) value = key.openingValue - 1;
            }
            // Zero stands for leaving the key as it is, so nothing is written to the store or to
            // the script.
            if (value != 0) {
                store().setInteger(key.key, value);
                writeScript("set " + key.key + " " + std::to_string(value));
            }
            // A store kept from an earlier run may hold a key this one leaves alone.
            startValue_[key.key] = last_[key.key] = store().getInteger(key.key);
        }
        // Armed only now, so that the writes made above are not judged or counted as the game's
        // own.
        progressArmed_ = true;
    }

    void traced(std::string_view line) {
        // "store set KEY VALUE"
        constexpr std::string_view prefix = "store set ";
        if (!progressArmed_ || !line.starts_with(prefix)) return;
        // Counts every store write, whether or not it is to a progress key.
        ++result_.reach.storeWrites;
        line.remove_prefix(prefix.size());
        // The split is at the last space, so a key may contain spaces itself: "store set case 2 7"
        // gives the key "case 2" and the value "7".
        const size_t space = line.rfind(' ');
        if (space == std::string_view::npos) return;
        const std::string key(line.substr(0, space));
        for (const ProgressKey& progress : options_.progressKeys) {
            if (progress.key != key) continue;
            const std::string_view digits = line.substr(space + 1);
            int32_t value = 0;
            // Text that does not start with a number leaves the value at 0, which is then compared
            // like any other.
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
            ++result_.reach.progressWrites;
            // Catches a bad write at once, even if another write covers it before checkState()
            // reads the store.
            if (value != progress.openingValue) {
                fail("progress key " + key + " written with " + std::string(digits) +
                     ", not its opening value " + std::to_string(progress.openingValue));
            }
        }
    }

    // Starts the per-scene bookkeeping afresh. The node count at this moment is the base from
    // which checkState() measures growth, so touches and time spent in the previous scene must not
    // carry over.
    void sceneStarted(const eng::Scene& scene) {
        ++result_.reach.scenes[scene.layerName()];
        sceneBase_ = countNodes(scene);
        sceneInputs_ = 0;
        tappedInScene_.clear();
        markersTried_.clear();
        puzzleOpen_ = false;
        scene.visitInDrawOrder([this](const eng::Node& node) {
            // A scene with a puzzle piece at its start is watched for completion; checkState()
            // clears the flag when that happens.
            if (numberAfter(node.pictureName(), kPieceHead) >= 0) puzzleOpen_ = true;
        });
        sceneGameStart_ = director_->gameTime();
    }

    // --- time and touches ---

    void step() {
        // Time is kept in whole microseconds and turned into seconds only here, so the sums in
        // simulated_ and inFade_ do not drift.
        runtime_->step(static_cast<double>(dt_) / 1e6);
        simulated_ += dt_;
        if (director_->isInTransition() && director_->isAnimating()) {
            inFade_ += dt_;
            // Measures one unbroken stretch of fading, as the counter returns to 0 on any step
            // without it. Three extra steps allow for rounding to the frame: with steps of 16667
            // microseconds the limit is 50001 above the longest fade.
            if (inFade_ > eng::toMicros(options_.longestFade) + 3 * dt_) {
                fail("frozen: a fade has run for " +
                     std::to_string(static_cast<double>(inFade_) / 1e6) + " s");
            }
        } else {
            inFade_ = 0;
        }
    }

    // The script gets the full count before the first step, though a failure ends the stepping
    // early. A count of 0 is allowed and steps nothing.
    void frames(long count) {
        writeScript("frames " + std::to_string(count));
        for (long i = 0; i < count && result_.failure.empty(); ++i)
            step();
    }

    eng::Size visible() const { return director_->getVisibleSize(); }

    // Design points as the simulator reads them, so the script replays the same pixels.
    eng::Vec2 sceneToBoard(eng::Vec2 scene) const {
        // With a visible size of 2048 by 1536, the scene point (1000, 768) becomes (500, 384) on
        // the board.
        return {scene.x * (kBoardWidth / visible().width),
                scene.y * (kBoardHeight / visible().height)};
    }
    eng::Vec2 boardToPixel(eng::Vec2 board) const {
        // Undoes sceneToBoard() and then maps to the frame. Touches take this way round through
        // the board, rather than going straight from the scene, so that rounding is the same live
        // and in a replay.
        const eng::Vec2 scene{visible().width / kBoardWidth * board.x,
                              visible().height / kBoardHeight * board.y};
        return director_->getOpenGLView()->glToFrame(scene);
    }

    // The point is in board space. For a cancel it is ignored: the script line carries no point,
    // and the runtime gets the last pixel of finger 0.
    void touch(int id, Phase phase, eng::Vec2 board) {
        static constexpr std::array<std::string_view, 4> first = {"down", "move", "up", "cancel"};
        if (phase == Phase::Cancelled) {
            writeScript("cancel");
        } else {
            // The phase's value indexes the names, so they must stay in the order of the
            // enumerators. The second finger has its own commands, such as "down2".
            std::string command(first[static_cast<size_t>(phase)]);
            if (id == 1) command += "2";
            writeScript(command + " " + number(board.x) + " " + number(board.y));
        }
        const eng::Vec2 pixel = phase == Phase::Cancelled ? lastPixel_ : boardToPixel(board);
        if (id == 0) lastPixel_ = pixel;
        // Counted before the touch is delivered: if the touch starts a new scene, sceneStarted()
        // then resets the count and the touch is not charged to that scene.
        ++sceneInputs_;
        runtime_->touch(id, phase, pixel);
    }

    // --- what is on screen ---

    std::vector<Target> targets() const {
        std::vector<Target> found;
        const eng::Scene* scene = director_->getRunningScene();
        if (!scene) return found;
        const eng::Rect screen{{0.0f, 0.0f}, visible()};
        const float screenArea = screen.size.width * screen.size.height;
        scene->visitInDrawOrder([&](const eng::Node& node) {
            const auto kind = node.kind();
            // Only sprites and buttons are wanted. The kind is also what the cast below relies on.
            if (kind != eng::NodeKind::Sprite && kind != eng::NodeKind::Button) return;
            if (!shownOnScreen(node)) return;
            if (kind == eng::NodeKind::Button) {
                const auto& button = static_cast<const eng::MenuItemImage&>(node);
                if (!button.isEnabled()) return;
            }
            const eng::Rect box = worldBox(node);
            if (box.empty() || !box.intersectsRect(screen)) return;
            // Clipped so that the centre lies on screen: a box from -100 to 300 becomes 0 to 300,
            // and its centre moves from 100 to 150.
            const float minX = std::max(box.minX(), 0.0f),
                        maxX = std::min(box.maxX(), screen.maxX());
            const float minY = std::max(box.minY(), 0.0f),
                        maxY = std::min(box.maxY(), screen.maxY());
            // The factors below multiply this start of 4 for a button or 1 for a sprite. A small
            // button named with "btn", of ordinary taste and not yet tapped, reaches 4 * 3 * 3 =
            // 36, against 0.2 for a tapped plain backdrop.
            Target target{{{minX, minY}, {maxX - minX, maxY - minY}},
                          std::string(node.pictureName()),
                          kind == eng::NodeKind::Button ? 4.0 : 1.0,
                          kind == eng::NodeKind::Button};
            for (const std::string_view part : kLikelyControls) {
                if (target.picture.find(part) != std::string::npos) {
                    target.weight *= 3;
                    // One match is enough; a name with both "btn" and "arrow" is tripled once, not
                    // twice.
                    break;
                }
            }
            // Backdrops are taps anywhere, which random points already give.
            if (target.box.size.width * target.box.size.height > 0.4f * screenArea) {
                target.weight *= 0.2;
            }
            target.weight *= pictureTaste(target.picture);
            // What this scene has not been tapped on yet is the way on.
            if (!tappedInScene_.contains(target.picture)) target.weight *= 3;
            found.push_back(std::move(target));
        });
        return found;
    }

    // Each seed likes some pictures and shuns others, so that some runs stay in one scene and
    // go deep while others roam.
    double pictureTaste(const std::string& picture) const {
        // The taste comes from a hash and not from the generator, so it uses up no draw and stays
        // the same for a picture throughout the run.
        switch (hashName(options_.seed, picture) % 8) {
            case 0:
                return 0.05;
            case 1:
                return 0.3;
            case 7:
                return 4.0;
            default:
                return 1.0;
        }
    }

    // Tells whether a paused game can still be resumed by the player. A button counts only if it
    // is enabled, shown, at least partly on screen and in a menu whose touches are not paused.
    bool pressableButtonOnScreen() const {
        const eng::Scene* scene = director_->getRunningScene();
        if (!scene) return false;
        const eng::Rect screen{{0.0f, 0.0f}, visible()};
        bool found = false;
        scene->visitInDrawOrder([&](const eng::Node& node) {
            // The visit cannot be cut short, so once a button is found the remaining nodes are
            // skipped here.
            if (found || node.kind() != eng::NodeKind::Button || !shownOnScreen(node)) return;
            const auto& button = static_cast<const eng::MenuItemImage&>(node);
            if (!button.isEnabled()) return;
            const eng::Node* menu = node.parent();
            if (!menu || director_->eventDispatcher().isPaused(menu)) return;
            const eng::Rect box = worldBox(node);
            found = !box.empty() && box.intersectsRect(screen);
        });
        return found;
    }

    eng::Vec2 randomBoardPoint() {
        // A braced list is evaluated from left to right, so x is always drawn before y; the
        // arguments of a plain call would have no such order.
        return {random_.within(0.0f, kBoardWidth), random_.within(0.0f, kBoardHeight)};
    }

    // Remembers the picture for the repeats, for the weights of this scene and for the report.
    // Random points do not come here, so they leave the last aim as it was.
    void noteAim(const Target& target) {
        lastAimedAt_ = target.picture;
        tappedInScene_.insert(target.picture);
        result_.tappedPictures.insert(target.picture);
        if (target.button) result_.reach.buttonsPressed.insert(target.picture);
    }

    // A point aimed at a live control, or at random when nothing is on screen.
    eng::Vec2 aim() {
        const std::vector<Target> all = targets();
        double total = 0;
        for (const Target& target : all)
            total += target.weight;
        if (all.empty() || random_.chance(0.1)) return randomBoardPoint();
        const Target* chosen = nullptr;
        // Players press the same thing again and again: paging through the cases takes it.
        if (random_.chance(stubbornness_)) {
            // The loop has no break, so among several nodes with the same picture the one drawn
            // last is taken. If the picture is gone, the weighted draw below decides.
            for (const Target& target : all) {
                if (target.picture == lastAimedAt_) chosen = &target;
            }
        }
        if (!chosen) {
            // Each target owns a stretch of the total as long as its weight. With weights 4, 1, 1
            // and a pick of 4.5, the first leaves 0.5 and the second -0.5, so the second is
            // chosen. The last target is the fallback should rounding leave the pick at 0 or
            // above.
            double pick = random_.unit() * total;
            chosen = &all.back();
            for (const Target& target : all) {
                pick -= target.weight;
                if (pick < 0) {
                    chosen = &target;
                    break;
                }
            }
        }
        noteAim(*chosen);
        eng::Vec2 at = chosen->box.center();
        if (random_.chance(0.5)) {
            // Anywhere in the middle of the box; its edges are for the unit tests.
            at.x += (random_.within(-0.4f, 0.4f)) * chosen->box.size.width;
            at.y += (random_.within(-0.4f, 0.4f)) * chosen->box.size.height;
        }
        return sceneToBoard(at);
    }

    // --- playing on purpose ---

    bool takesTouches(const eng::Node& node) const {
        // Asks about the parent, as touches are listened for there and not on the node itself; a
        // node without a parent takes none.
        const eng::Node* owner = node.parent();
        return owner && !director_->eventDispatcher().isPaused(owner);
    }

    // Collects in one visit what purposeful() and checkState() need. Markers and pieces are
    // recorded even when their parent takes no touches, so that a finished puzzle can still be
    // recognised; the other things count only if they can be touched.
    Survey survey() const {
        Survey found;
        const eng::Scene* scene = director_->getRunningScene();
        if (!scene) return found;
        const eng::Rect screen{{0.0f, 0.0f}, visible()};
        const auto clipped = [&](const eng::Rect& box) -> eng::Rect {
            const float minX = std::max(box.minX(), 0.0f),
                        maxX = std::min(box.maxX(), screen.maxX());
            const float minY = std::max(box.minY(), 0.0f),
                        maxY = std::min(box.maxY(), screen.maxY());
            return {{minX, minY}, {maxX - minX, maxY - minY}};
        };
        scene->visitInDrawOrder([&](const eng::Node& node) {
            const auto kind = node.kind();
            if (kind != eng::NodeKind::Sprite && kind != eng::NodeKind::Button) return;
            if (!shownOnScreen(node)) return;
            const eng::Rect box = worldBox(node);
            if (box.empty() || !box.intersectsRect(screen)) return;
            const std::string_view picture = node.pictureName();
            if (kind == eng::NodeKind::Button) {
                if (static_cast<const eng::MenuItemImage&>(node).isEnabled() && takesTouches(node))
                    found.buttons.push_back({clipped(box), std::string(picture), 1.0, true});
                return;
            }
            // Tested before opacity or touches are considered, because markers are fully
            // transparent.
            if (picture == kMarkerPicture) {
                found.markers.push_back(box);
            } else if (const int piece = numberAfter(picture, kPieceHead); piece >= 0) {
                found.pieces.push_back({box, std::string(picture), piece, false});
                found.piecesTakeTouches = found.piecesTakeTouches || takesTouches(node);
            } else if (!takesTouches(node)) {
                return;
            } else if (const int object = numberAfter(picture, kObjectHead); object >= 0) {
                // Strictly lower, so of two objects with the same number the one drawn first
                // stays.
                if (!found.lowestObject || object < found.lowestNumber) {
                    found.lowestObject = Target{clipped(box), std::string(picture), 1.0, false};
                    found.lowestNumber = object;
                }
            } else if (picture.find("clue") != std::string_view::npos && node.opacity() > 0 &&
                       node.numberOfRunningActions() > 0) {
                found.pulsingClues.push_back({clipped(box), std::string(picture), 1.0, false});
            }
        });
        // Done after the visit because markers may be drawn later than the pieces lying on them.
        for (Piece& piece : found.pieces) {
            piece.placed =
                std::any_of(found.markers.begin(), found.markers.end(),
                            [&](const eng::Rect& marker) { return holdsPiece(marker, piece); });
        }
        return found;
    }

    // One step of play: close what is open, take what pulses, find the next object, fit the next
    // piece; anything else is an ordinary tap.
    void purposeful() {
        const Survey board = survey();
        if (board.piecesTakeTouches && !board.markers.empty()) {
            // When all pieces are placed there is none to drag, and the rules below take over.
            if (const Piece* piece = board.freePiece()) return fitPiece(board, *piece);
        }
        // Buttons come first while the game is paused, since they are the way out of a dialog, and
        // when no clue or object is left; otherwise only one time in twenty.
        const bool nothingElse = !board.lowestObject && board.pulsingClues.empty();
        if (!board.buttons.empty() &&
            (director_->isPaused() || nothingElse || random_.chance(0.05))) {
            std::vector<double> weights;
            for (const Target& button : board.buttons)
                weights.push_back(tappedInScene_.contains(button.picture) ? 1.0 : 3.0);
            return tapTarget(board.buttons[pick(weights)]);
        }
        if (!board.pulsingClues.empty()) return tapTarget(board.pulsingClues.front());
        if (board.lowestObject) return tapTarget(*board.lowestObject);
        // Elsewhere, press one thing a number of times over (paging through the cases takes
        // it), then something else.
        if (repeatsLeft_ > 0) {
            --repeatsLeft_;
            // If the picture last aimed at has left the screen, the search falls through to a new
            // choice below and the remaining repeats are replaced.
            for (const Target& target : targets()) {
                if (target.picture == lastAimedAt_) return tapTarget(target);
            }
        }
        // Drawn before the tap: patience 0 gives no repeats, patience 12 up to twelve, all of what
        // this tap aims at.
        repeatsLeft_ = random_.between(0, patience_);
        tap();
    }

    // Returns an index drawn in proportion to the weights. The list must not be empty, as the
    // fallback for rounding takes size() - 1; purposeful() calls it only with buttons at hand.
    size_t pick(const std::vector<double>& weights) {
        double total = 0;
        for (const double weight : weights)
            total += weight;
        double left = random_.unit() * total;
        for (size_t i = 0; i < weights.size(); ++i) {
            left -= weights[i];
            if (left < 0) return i;
        }
        return weights.size() - 1;
    }

    void tapTarget(const Target& target) {
        noteAim(target);
        const eng::Vec2 at = sceneToBoard(target.box.center());
        touch(0, Phase::Began, at);
        touch(0, Phase::Ended, at);
        frames(random_.between(1, 4));
    }

    // Drags the piece to the first free marker not yet tried for it in this scene.
    void fitPiece(const Survey& board, const Piece& piece) {
        // The reference points into markersTried_, which sceneStarted() clears, so it must not be
        // used once the first touch below has been sent.
        std::set<std::pair<long, long>>& tried = markersTried_[piece.picture];
        const eng::Rect* goal = nullptr;
        // The first round looks for a free marker not yet tried. If there is none, the tried spots
        // are forgotten and the second round starts over; if there is still none, every marker is
        // held and an ordinary tap is made instead.
        for (int round = 0; round < 2 && !goal; ++round) {
            for (const eng::Rect& marker : board.markers) {
                const bool held =
                    std::any_of(board.pieces.begin(), board.pieces.end(),
                                [&](const Piece& p) { return p.placed && holdsPiece(marker, p); });
                if (!held && !tried.contains(spot(marker))) {
                    goal = &marker;
                    break;
                }
            }
            if (!goal) tried.clear();
        }
        if (!goal) return tap();
        // Noted before the drag, so that a piece which does not stay on this marker goes to
        // another one next time.
        tried.insert(spot(*goal));
        result_.tappedPictures.insert(piece.picture);
        const eng::Vec2 from = sceneToBoard(piece.box.center());
        const eng::Vec2 to = sceneToBoard(goal->center());
        touch(0, Phase::Began, from);
        // A wiggle where the piece lies, then one move onto the marker: a piece that snaps leaves
        // the drag marker on its own marker, not beside it.
        const long wiggles = random_.between(0, 3);
        for (long i = 0; i < wiggles; ++i) {
            frames(1);
            touch(0, Phase::Moved, from + eng::Vec2{random_.within(-4, 4), random_.within(-4, 4)});
        }
        // A frame on each side of the move lets the game run between the touches instead of
        // getting them all at once.
        frames(1);
        touch(0, Phase::Moved, to);
        frames(1);
        touch(0, Phase::Ended, to);
        frames(random_.between(1, 4));
    }

    // --- the events ---

    struct Kind {
        double weight;
        void (Monkey::*run)();
    };
    static constexpr size_t kKindCount = 10;
    // The weights are relative and add up to 92.45 before scaling. Tap must stay first:
    // chooseMix() treats index 0 specially, and oneEvent() falls back to the front.
    static const std::array<Kind, kKindCount>& kinds() {
        static constexpr std::array<Kind, kKindCount> all = {{
            {40, &Monkey::tap},
            {6, &Monkey::tapAnywhere},
            {8, &Monkey::drag},
            {4, &Monkey::secondFinger},
            {3, &Monkey::cancelled},
            {22, &Monkey::shortWait},
            {6, &Monkey::wait},
            {1.2, &Monkey::longWait},
            {2, &Monkey::backgroundTrip},
            {0.25, &Monkey::kill},
        }};
        return all;
    }

    // Each seed scales the mix of events, from a tenth to three times as often (taps only up):
    // a seed with few waits and kills can beat the case clock, one with many finds what time
    // and the background do.
    void chooseMix() {
        for (size_t i = 0; i < kKindCount; ++i) {
            // Drawn evenly on a logarithmic scale, so a factor between 0.1 and 0.3 is as likely as
            // one between 1 and 3. The tap's factor is raised to at least 1, which keeps its
            // weight between 40 and 120.
            const double factor = std::exp(random_.within(std::log(0.1f), std::log(3.0f)));
            mix_[i] = kinds()[i].weight * (i == 0 ? std::max(factor, 1.0) : factor);
        }
    }

    void oneEvent() {
        // Decided before the mix, so the weights share out only the events that are not
        // purposeful.
        if (random_.chance(purpose_)) return purposeful();
        double total = 0;
        for (const double weight : mix_)
            total += weight;
        double pick = random_.unit() * total;
        for (size_t i = 0; i < kKindCount; ++i) {
            pick -= mix_[i];
            if (pick < 0) return (this->*kinds()[i].run)();
        }
        (this->*kinds().front().run)();
    }

    void tap() {
        const eng::Vec2 at = aim();
        touch(0, Phase::Began, at);
        touch(0, Phase::Ended, at);
        // Three taps in ten are followed by no frame, so the next event reaches the game before it
        // has stepped.
        if (random_.chance(0.7)) frames(random_.between(1, 4));
    }

    void tapAnywhere() {
        // Skips aim(), so it neither counts as tapping a picture nor changes what gets repeated.
        const eng::Vec2 at = randomBoardPoint();
        touch(0, Phase::Began, at);
        touch(0, Phase::Ended, at);
    }

    void drag() {
        const eng::Vec2 from = aim();
        const eng::Vec2 to = random_.chance(0.5) ? aim() : randomBoardPoint();
        touch(0, Phase::Began, from);
        const long moves = random_.between(1, 12);
        for (long i = 1; i <= moves; ++i) {
            frames(1);
            // Runs up to exactly 1: four moves give 0.25, 0.5, 0.75 and 1, so the last move is at
            // the point where the finger lifts.
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            touch(0, Phase::Moved, from + (to - from) * t);
        }
        touch(0, Phase::Ended, to);
    }

    void secondFinger() {
        const eng::Vec2 first = aim();
        const eng::Vec2 second = aim();
        touch(0, Phase::Began, first);
        if (random_.chance(0.5)) frames(random_.between(1, 3));
        touch(1, Phase::Began, second);
        if (random_.chance(0.5)) touch(0, Phase::Moved, randomBoardPoint());
        // Either finger may lift first, as the game must cope with both orders.
        if (random_.chance(0.5)) {
            touch(1, Phase::Ended, second);
            touch(0, Phase::Ended, first);
        } else {
            touch(0, Phase::Ended, first);
            frames(random_.between(0, 2));
            touch(1, Phase::Ended, second);
        }
    }

    void cancelled() {
        const eng::Vec2 at = aim();
        touch(0, Phase::Began, at);
        if (random_.chance(0.5)) touch(0, Phase::Moved, randomBoardPoint());
        frames(random_.between(0, 3));
        touch(0, Phase::Cancelled, at);
    }

    long framesFor(double seconds) const {
        // At least one frame, however short the wait. With steps of 20000 microseconds, 0.3 s
        // makes 15 frames; the constructor's minimum of 1 for dt_ keeps the division valid.
        return std::max(1L, std::lround(seconds * 1e6 / static_cast<double>(dt_)));
    }
    void shortWait() { frames(random_.between(1, 12)); }
    void wait() { frames(framesFor(random_.within(0.3f, 4.0f))); }
    // Long enough, now and then, for the case clock to run out.
    void longWait() {
        frames(framesFor(random_.chance(0.2) ? 125.0 : random_.within(5.0f, 30.0f)));
    }

    void backgroundTrip() {
        writeScript("background");
        runtime_->enterBackground();
        // Checked at once, because the steps and the foreground below could hide a state that was
        // wrong on entering the background.
        checkState();
        if (!result_.failure.empty()) return;
        // The runtime is stepped while in the background too, usually for a few frames and
        // sometimes for up to a minute of game time.
        frames(random_.chance(0.3) ? framesFor(random_.within(1.0f, 60.0f))
                                   : random_.between(0, 5));
        // A game killed in the background gets no foreground call; the new launch takes its place.
        if (random_.chance(0.1)) return kill();
        // Hosts have been seen to send a second foreground.
        const long times = random_.chance(0.05) ? 2 : 1;
        for (long i = 0; i < times; ++i) {
            writeScript("foreground");
            runtime_->enterForeground();
        }
    }

    // The system ends the process at once; the next start must find every key as it was.
    void kill() {
        std::map<std::string, int32_t> before;
        for (const ProgressKey& key : options_.progressKeys)
            before[key.key] = store().getInteger(key.key);
        writeScript("# the process is killed and started again: casebook-sim cannot follow");
        // The old runtime must be gone before launch() builds the next, or two would share one
        // store file. The keys were read above because the store goes with it.
        shutDown();
        ++result_.relaunches;
        if (!launch()) return;
        for (const auto& [key, value] : before) {
            const int32_t now = store().getInteger(key);
            // Read after the launch, so a start that itself changes a progress key also fails
            // here.
            if (now != value) {
                fail("after a kill " + key + " reads " + std::to_string(now) + ", not " +
                     std::to_string(value));
            }
        }
    }

    // --- the invariants ---

    void checkState() {
        // While paused, only a button can bring the game on, so a pause without one that can be
        // pressed would last for ever.
        if (director_->isPaused() && !pressableButtonOnScreen()) {
            fail("frozen: the director is paused and no enabled button is on screen");
        }
        // Counts the change from running to paused between two checks, so a dialog that stays open
        // over many events counts once.
        if (director_->isPaused() && !wasPaused_) ++result_.reach.dialogs;
        wasPaused_ = director_->isPaused();
        if (puzzleOpen_) {
            const Survey board = survey();
            // No free piece means completion only if there are pieces at all; a scene that has
            // already removed them proves nothing.
            if (!board.pieces.empty() && !board.freePiece()) {
                ++result_.reach.puzzlesCompleted;
                puzzleOpen_ = false;
            }
        }
        for (const ProgressKey& key : options_.progressKeys) {
            const int32_t value = store().getInteger(key.key);
            // Two values are allowed, and the check below guards the order between them: a key
            // seeded with 999 may rise to 1000, but a return to 999 passes here and is caught as
            // going down.
            if (value != startValue_[key.key] && value != key.openingValue) {
                fail(key.key + " holds " + std::to_string(value) +
                     ", neither its value at the start nor its opening value");
            }
            if (value < last_[key.key]) {
                fail(key.key + " went down from " + std::to_string(last_[key.key]) + " to " +
                     std::to_string(value));
            }
            last_[key.key] = value;
        }
        if (const eng::Scene* scene = director_->getRunningScene()) {
            const size_t count = countNodes(*scene);
            result_.mostNodes = std::max(result_.mostNodes, count);
            const double seconds =
                static_cast<double>(director_->gameTime() - sceneGameStart_) / 1e6;
            // The allowance grows with touches and time, so effects may add nodes but a leak
            // overtakes it. With 2 nodes per touch, 1 per second and a slack of 50, a scene built
            // with 100 may hold 100 + 20 + 5 + 50 = 175 after 10 touches and 5 s.
            const double bound = static_cast<double>(sceneBase_) +
                                 static_cast<double>(options_.nodesPerInput * sceneInputs_) +
                                 static_cast<double>(options_.nodesPerSecond) * seconds +
                                 static_cast<double>(options_.nodesSlack);
            if (static_cast<double>(count) > bound) {
                fail("scene " + scene->layerName() + " holds " + std::to_string(count) +
                     " nodes: built with " + std::to_string(sceneBase_) + ", then " +
                     std::to_string(sceneInputs_) + " touches in " + std::to_string(seconds) +
                     " s");
            }
        }
    }

    const MonkeyOptions& options_;
    const MonkeyFactory& factory_;
    std::ostream* script_;
    Random random_;
    eng::Micros dt_;
    std::filesystem::path storeFile_;
    eng::Size frame_;
    MonkeyResult result_;
    double stubbornness_ = 0;
    std::array<double, kKindCount> mix_{};
    std::string lastAimedAt_;
    std::set<std::string> tappedInScene_;
    double purpose_ = 0;
    long patience_ = 0;
    long repeatsLeft_ = 0;
    // Per piece picture, the marker spots a drag of it has been tried on in this scene.
    std::map<std::string, std::set<std::pair<long, long>>> markersTried_;
    bool puzzleOpen_ = false;
    bool wasPaused_ = false;

    std::unique_ptr<eng::Runtime> runtime_;
    // Borrowed from runtime_: set by launch() and null after shutDown().
    eng::Director* director_ = nullptr;
    // The last pixel of finger 0, where a cancel is delivered.
    eng::Vec2 lastPixel_;
    eng::Micros simulated_ = 0;
    eng::Micros inFade_ = 0;

    bool progressArmed_ = false;
    std::map<std::string, int32_t> startValue_;
    // The value at the last check, updated each time, whereas startValue_ stays fixed after
    // seedProgress().
    std::map<std::string, int32_t> last_;

    size_t sceneBase_ = 0;
    long sceneInputs_ = 0;
    // Game time, not simulated time, so the node allowance follows the director's own clock.
    eng::Micros sceneGameStart_ = 0;
};

// Counts are summed, while the pressed buttons are merged as a set, so a button pressed in two
// runs counts once.
void MonkeyReach::add(const MonkeyReach& other) {
    for (const auto& [name, count] : other.scenes)
        scenes[name] += count;
    dialogs += other.dialogs;
    puzzlesCompleted += other.puzzlesCompleted;
    storeWrites += other.storeWrites;
    progressWrites += other.progressWrites;
    buttonsPressed.insert(other.buttonsPressed.begin(), other.buttonsPressed.end());
}

// Two scenes named A and three named B read "5 scenes of 2 kinds (A x2 B x3)". The number of cases
// won is the number of writes to progress keys, so a key written twice counts twice.
std::string MonkeyReach::summary() const {
    long started = 0;
    std::string names;
    for (const auto& [name, count] : scenes) {
        started += count;
        names += (names.empty() ? "" : " ") + name + " x" + std::to_string(count);
    }
    return std::to_string(started) + " scenes of " + std::to_string(scenes.size()) + " kinds (" +
           names + "), " + std::to_string(dialogs) + " dialogs, " +
           std::to_string(puzzlesCompleted) + " puzzles completed, " + std::to_string(storeWrites) +
           " stores written (" + std::to_string(progressWrites) + " cases won), " +
           std::to_string(buttonsPressed.size()) + " buttons pressed";
}

// Options, factory and script are only borrowed for the call. The result is returned by value, so
// it remains valid after the Monkey and its runtime are gone.
MonkeyResult runMonkey(const MonkeyOptions& options, const MonkeyFactory& factory,
                       std::ostream* script) {
    Monkey monkey(options, factory, script);
    return monkey.run();
}

}  // namespace casebook::monkey
