/*
 * Plays a text script against an application running on the engine and writes a time-stamped trace
 * of what happens. The run reads one line at a time, splits it into words and hands them to a
 * session, which finds the command by name and drives the runtime with touches, frame steps and
 * store writes. Game time moves only through those frame steps, so a touch alone does not advance
 * it. Commands answer with an empty string or a reason, and the first reason ends the run. A stop
 * asked for by the host outranks such a reason and supplies the exit status.
 */
#include "tools/script/script_runner.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/menu.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/runtime.hpp"
#include "engine/sprite.hpp"

namespace casebook::script {
namespace {

// The design board that script coordinates refer to.
constexpr float kBoardWidth = 1024.0f;
constexpr float kBoardHeight = 768.0f;
// The longest step of drag-picture, in design points.
constexpr double kDragStep = 8.0;
// Keeps a wait far from the overflow of the microsecond clock.
constexpr double kLongestWait = 1e7;
// A drag far off the board would otherwise step frames without end.
constexpr double kLongestDrag = 1e6;
// Far beyond any real command; a longer line is an error rather than a growing buffer.
constexpr size_t kLongestLine = 64 * 1024;

using Words = std::vector<std::string>;
// Named apart from std::quoted, which argument lookup would find for a std::string.
std::string quote(std::string_view text) {
    return eng::headless::quoted(text);
}

// Carriage return is among the blanks, so one at the end of a line never becomes part of an
// unquoted word.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Splits a script line into words: blanks separate, `#` starts a comment, and a word in double
// quotes may hold blanks and `#` (a backslash takes the next character as it is).
std::string splitWords(std::string_view line, Words& words) {
    // Words are appended as they are found, so on an error the list may already hold the earlier
    // ones. The caller must look at the returned reason before using it. A quoted empty string
    // still counts as a word.
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            bool closed = false;
            for (++i; i < line.size();) {
                const char c = line[i++];
                // For example, "a\"b" in a script yields the word a"b. A backslash that is the
                // last character of the line has nothing to escape and is kept as text, after
                // which the quote is reported as unterminated.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return "unterminated quote";
            // A comment may follow a closing quote directly, but other text may not: "a"#note is
            // one word, while "a"b is an error instead of being joined or split silently.
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                return "text right after a closing quote";
            }
        } else {
            while (i < line.size() && !isBlank(line[i]) && line[i] != '#')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return {};
}

// The finite check is needed because from_chars accepts "inf" and "nan", which would otherwise
// reach the coordinate and time arithmetic.
bool parseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end && std::isfinite(out);
}

template <class Int>
bool parseInteger(std::string_view text, Int& out) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end;
}

// Compact, and the same for 0 and -0.
std::string number(float value) {
    // Negative zero compares equal to zero, so the assignment drops the sign that would be printed
    // as "-0".
    if (value == 0.0f) value = 0.0f;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%g", static_cast<double>(value));
    return text.data();
}

// Gives seconds with three decimals and a trailing space, ready for the event text. A time of
// 1234500 microseconds becomes 1235000 / 1000 = 1235 milliseconds and prints as "T 1.235 ".
std::string stamp(eng::Micros time) {
    // Rounded to the millisecond from whole microseconds, so ties do not depend on binary
    // fractions.
    const long long ms = (static_cast<long long>(time) + 500) / 1000;
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "T %lld.%03lld ", ms / 1000, ms % 1000);
    return text.data();
}

const char* kindName(eng::NodeKind kind) {
    switch (kind) {
        case eng::NodeKind::Node:
            return "Node";
        case eng::NodeKind::Scene:
            return "Scene";
        case eng::NodeKind::Layer:
            return "Layer";
        case eng::NodeKind::Sprite:
            return "Sprite";
        case eng::NodeKind::Label:
            return "Label";
        case eng::NodeKind::Button:
            return "Button";
        case eng::NodeKind::Menu:
            return "Menu";
        case eng::NodeKind::Particles:
            return "Particles";
    }
    return "Node";
}

bool showsPicture(eng::NodeKind kind) {
    return kind == eng::NodeKind::Sprite || kind == eng::NodeKind::Button ||
           kind == eng::NodeKind::Particles;
}

// Writes one line for the node and then recurses into its children in stored order, two spaces
// deeper each level. Labels show their text in place of a picture name, and the enabled flag
// appears only on image buttons.
void dumpNode(const eng::Node& node, size_t depth, std::string& out) {
    out.append(depth * 2, ' ');
    out += kindName(node.kind());
    if (const auto* label = dynamic_cast<const eng::Label*>(&node)) {
        out += " text=" + quote(label->string());
    } else if (showsPicture(node.kind())) {
        out += " " + quote(node.pictureName());
    }
    const eng::Rect box = node.boundingBox();
    out += " pos=(" + number(node.position().x) + "," + number(node.position().y) + ")";
    out += " scale=(" + number(node.scaleX()) + "," + number(node.scaleY()) + ")";
    out += " rot=" + number(node.rotation());
    out += " z=" + std::to_string(node.localZOrder());
    out += " opacity=" + std::to_string(node.opacity());
    out += " visible=" + std::string(node.isVisible() ? "1" : "0");
    out += " box=(" + number(box.origin.x) + "," + number(box.origin.y) + "," +
           number(box.size.width) + "," + number(box.size.height) + ")";
    if (const auto* button = dynamic_cast<const eng::MenuItemImage*>(&node)) {
        out += " enabled=" + std::string(button->isEnabled() ? "1" : "0");
    }
    out += '\n';
    for (const auto& child : node.children())
        dumpNode(*child, depth + 1, out);
}

enum class LineRead { Line, End, TooLong, Failed };

// The next line of the script, without its newline, into `line` (`buffer` is the room for it).
LineRead readLine(std::istream& script, std::vector<char>& buffer, std::string& line) {
    // The extra byte holds the terminating null that getline writes, so a line of exactly
    // kLongestLine characters still fits.
    buffer.resize(kLongestLine + 1);
    // Cleared first so that the caller, which reads errno after a failure, does not report an
    // error left over from earlier work.
    errno = 0;
    script.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (script.bad()) return LineRead::Failed;
    const auto count = static_cast<size_t>(script.gcount());
    // End of file is tested before the fail bit, because reading nothing at the end sets both. A
    // last line without a newline still arrives here with a count above zero and is returned as a
    // normal line.
    if (script.eof()) {
        // Standard input shared with stdio keeps its read errors there.
        if (&script == &std::cin && std::ferror(stdin)) return LineRead::Failed;
        if (count == 0) return LineRead::End;
        line.assign(buffer.data(), count);
        return LineRead::Line;
    }
    // With a bad stream and end of file ruled out, a failure here means the buffer filled before a
    // newline was met.
    if (script.fail()) return LineRead::TooLong;
    line.assign(buffer.data(), count - 1);  // the newline is counted, not stored
    return LineRead::Line;
}

// The command word itself is not counted, so the list must hold at least that word. Commands call
// this before they index their arguments.
std::string usage(const Words& words, size_t least, size_t most, std::string_view form) {
    const size_t given = words.size() - 1;
    if (given < least || given > most) return "usage: " + std::string(form);
    return {};
}

}  // namespace

// One launch of the application: the platform, the director, the application, and the state
// of the script's fingers. It is the engine's log sink while it lives.
class ScriptRunner::Session final : public eng::LogSink {
public:
    // While the runtime is being built the director pointer is still null, so anything logged then
    // is stamped with the initial zero clock. The hooks are kept by reference and must outlive the
    // session.
    Session(const Options& options, std::ostream& trace, const HostHooks& hooks)
        : trace_(trace), dt_(eng::toMicros(options.dt)), hooks_(hooks) {
        auto traceLine = [this](std::string_view line) { emit(line); };
        runtime_ = std::make_unique<eng::Runtime>(
            [&]() -> std::unique_ptr<eng::Platform> {
                if (hooks_.makePlatform) return hooks_.makePlatform(options, traceLine);
                return std::make_unique<eng::headless::HeadlessPlatform>(
                    options.assets, options.store, options.frame, traceLine);
            },
            this);
        director_ = &runtime_->director();
        // Installed before launch is called, so that a scene started by the launch itself can be
        // traced too.
        director_->setSceneStartObserver(
            [this](const eng::Scene& scene) { emit("scene " + scene.layerName()); });
    }

    ~Session() override {
        // The host's shutdown hook comes first, while the runtime and the director still exist.
        if (hooks_.atShutdown) hooks_.atShutdown();
        // What is logged while the engine shuts down keeps the last time of the run.
        finalClock_ = director_->clock();
        // Cleared before the runtime is destroyed because emit tests this pointer. Lines logged
        // during the teardown then use the saved clock and do not ask a director that is going
        // away.
        director_ = nullptr;
        runtime_.reset();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Whether an application object exists after the failure tells a factory that produced nothing
    // from an application that refused to start.
    std::string launch(const ApplicationFactory& factory) {
        if (runtime_->launch(factory)) return {};
        return runtime_->application() ? "the application failed to launch"
                                       : "no application to launch";
    }

    // The status the host wants the run to end with, once it has asked for a stop.
    std::optional<int> stopStatus() {
        // The first status is kept and the hook is not asked again, so later calls all give the
        // same answer.
        if (!stop_ && hooks_.stopRequested) stop_ = hooks_.stopRequested();
        return stop_;
    }

    // What the host does once the script is over.
    std::string finish() { return hooks_.atEnd ? hooks_.atEnd(*director_) : std::string(); }

    // Expects at least one word, since the first selects the command. The result is empty on
    // success, or the reason that run prints next to the line number.
    std::string execute(const Words& words) {
        struct Command {
            std::string_view name;
            std::string (*run)(Session&, const Words&);
        };
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // can be a compile-time constant. The touch entries differ only in finger number and
        // phase.
        static constexpr Command commands[] = {
            {"wait", [](Session& s, const Words& w) { return s.wait(w); }},
            {"frames", [](Session& s, const Words& w) { return s.frames(w); }},
            {"tap", [](Session& s, const Words& w) { return s.tap(w); }},
            {"down", [](Session& s, const Words& w) { return s.touch(w, 0, Phase::Began); }},
            {"move", [](Session& s, const Words& w) { return s.touch(w, 0, Phase::Moved); }},
            {"up", [](Session& s, const Words& w) { return s.touch(w, 0, Phase::Ended); }},
            {"cancel", [](Session& s, const Words& w) { return s.cancel(w); }},
            {"down2", [](Session& s, const Words& w) { return s.touch(w, 1, Phase::Began); }},
            {"up2", [](Session& s, const Words& w) { return s.touch(w, 1, Phase::Ended); }},
            {"tap-picture", [](Session& s, const Words& w) { return s.tapPicture(w); }},
            {"drag-picture", [](Session& s, const Words& w) { return s.dragPicture(w); }},
            {"background", [](Session& s, const Words& w) { return s.background(w); }},
            {"foreground", [](Session& s, const Words& w) { return s.foreground(w); }},
            {"set", [](Session& s, const Words& w) { return s.set(w); }},
            {"dump", [](Session& s, const Words& w) { return s.dump(w); }},
            {"expect-scene", [](Session& s, const Words& w) { return s.expectScene(w); }},
        };
        for (const Command& command : commands) {
            if (command.name == words.front()) return command.run(*this, words);
        }
        // Host commands are searched after the table, so a host can add names but cannot replace a
        // built-in one.
        if (const auto hook = hooks_.commands.find(words.front()); hook != hooks_.commands.end()) {
            return hook->second(words, *director_);
        }
        return "unknown command " + quote(words.front());
    }

    // eng::LogSink
    void debug(std::string_view line) override { emit("log " + quote(line)); }
    void platform(eng::LogPriority priority, std::string_view tag, std::string_view text) override {
        emit(std::string("plog ") + eng::priorityLetter(priority) + " " + std::string(tag) + " " +
             quote(text));
    }
    void missingAsset(std::string_view name, std::string_view /*why*/) override {
        emit("missing " + quote(name));
    }

private:
    using Phase = eng::TouchPhase;

    // Flushed after each event, so the trace is already handed on if the application dies in the
    // next step.
    void emit(std::string_view event) {
        trace_ << stamp(director_ ? director_->clock() : finalClock_) << event << '\n';
        trace_.flush();
    }

    // False once the host has asked for a stop: no more frames.
    bool step(eng::Micros micros) {
        // The frame hook runs before the stop question, so a host may decide on a stop from what
        // it saw in this very frame.
        runtime_->step(static_cast<double>(micros) / 1e6);
        if (hooks_.afterFrame) hooks_.afterFrame(*director_);
        return !stopStatus();
    }

    // A design point of the board to a point of the running scene, as the game places nodes:
    // the ratio first, then the product.
    eng::Vec2 boardToScene(float x, float y) const {
        // With a visible size of 2048 by 1536, the board point 512 384 becomes 2 * 512 = 1024 and
        // 2 * 384 = 768.
        const eng::Size visible = director_->getVisibleSize();
        return {visible.width / kBoardWidth * x, visible.height / kBoardHeight * y};
    }

    // Reads two neighbouring words, so the caller must have checked the word count. The output
    // point is written only when both are numbers.
    std::string readPoint(const Words& words, size_t at, eng::Vec2& scenePoint) const {
        double x = 0, y = 0;
        if (!parseNumber(words[at], x)) return "not a number: " + words[at];
        if (!parseNumber(words[at + 1], y)) return "not a number: " + words[at + 1];
        scenePoint = boardToScene(static_cast<float>(x), static_cast<float>(y));
        return {};
    }

    // The second half of the conversion: readPoint goes from board to scene, and this goes from
    // scene to the frame pixels that the runtime's touch call takes.
    std::string toFrame(eng::Vec2 scenePoint, eng::Vec2& pixel) const {
        const eng::GLView* view = director_->getOpenGLView();
        if (!view) return "the director has no view";
        pixel = view->glToFrame(scenePoint);
        return {};
    }

    // Remembers the pixel for a later cancel, which has no coordinates of its own. The id indexes
    // a two-entry array, so it must be 0 or 1.
    void send(int id, Phase phase, eng::Vec2 pixel) {
        lastPixel_[static_cast<size_t>(id)] = pixel;
        runtime_->touch(id, phase, pixel);
    }

    std::string wait(const Words& words) {
        if (auto bad = usage(words, 1, 1, "wait SECONDS"); !bad.empty()) return bad;
        double seconds = 0;
        if (!parseNumber(words[1], seconds) || seconds < 0) {
            return "not a number of seconds: " + words[1];
        }
        if (seconds > kLongestWait) return "too long a wait";
        // The last step is cut short so that the wait adds up exactly. With a step of 16667
        // microseconds, a wait of 0.05 seconds runs 16667, 16667 and 16666. Whole microseconds
        // leave no rounding drift, and a wait of zero runs no frame.
        for (eng::Micros left = eng::toMicros(seconds); left > 0;) {
            const eng::Micros micros = std::min(dt_, left);
            // A stop is not an error here: the command ends with an empty reason, and run picks up
            // the status afterwards.
            if (!step(micros)) break;
            left -= micros;
        }
        return {};
    }

    std::string frames(const Words& words) {
        if (auto bad = usage(words, 1, 1, "frames N"); !bad.empty()) return bad;
        long long count = 0;
        if (!parseInteger(words[1], count) || count < 0) {
            return "not a number of frames: " + words[1];
        }
        // Every frame here is a full step, unlike the last one of a wait.
        for (long long i = 0; i < count; ++i) {
            if (!step(dt_)) break;
        }
        return {};
    }

    std::string tap(const Words& words) {
        if (auto bad = usage(words, 2, 2, "tap X Y"); !bad.empty()) return bad;
        eng::Vec2 point, pixel;
        if (auto bad = readPoint(words, 1, point); !bad.empty()) return bad;
        if (auto bad = toFrame(point, pixel); !bad.empty()) return bad;
        // Press and release go out with no frame between them, so both carry the same game time.
        // The point is converted beforehand, so a bad coordinate sends no touch at all.
        send(0, Phase::Began, pixel);
        send(0, Phase::Ended, pixel);
        return {};
    }

    std::string touch(const Words& words, int id, Phase phase) {
        // The usage text is built from the word that was typed, since one method serves down,
        // move, up and the second-finger commands.
        if (auto bad = usage(words, 2, 2, words.front() + " X Y"); !bad.empty()) return bad;
        eng::Vec2 point, pixel;
        if (auto bad = readPoint(words, 1, point); !bad.empty()) return bad;
        if (auto bad = toFrame(point, pixel); !bad.empty()) return bad;
        send(id, phase, pixel);
        return {};
    }

    std::string cancel(const Words& words) {
        if (auto bad = usage(words, 0, 0, "cancel"); !bad.empty()) return bad;
        // Cancels the first finger only, at the last pixel sent for it.
        runtime_->touch(0, Phase::Cancelled, lastPixel_[0]);
        return {};
    }

    // The centre, in scene space, of the box of the index-th node (from 0) of the running
    // scene, in drawing order, that shows the picture.
    std::string pictureCentre(const std::string& name, size_t index, eng::Vec2& centre) const {
        const eng::Scene* scene = director_->getRunningScene();
        if (!scene) return "no scene is running";
        std::vector<const eng::Node*> found;
        scene->visitInDrawOrder([&](const eng::Node& node) {
            const auto kind = node.kind();
            // Particles also have a picture name in the dump, but they are not matched here: only
            // sprites and buttons can be aimed at by picture.
            if ((kind == eng::NodeKind::Sprite || kind == eng::NodeKind::Button) &&
                node.pictureName() == name) {
                found.push_back(&node);
            }
        });
        if (found.empty()) return "no node of the running scene shows " + quote(name);
        if (index >= found.size()) {
            return "only " + std::to_string(found.size()) + " node(s) of the running scene show " +
                   quote(name);
        }
        const eng::Node& node = *found[index];
        // The content rectangle goes through the node's whole transform to the world, so the
        // placement of its parents counts as well as its own.
        const eng::Rect box =
            node.nodeToWorldTransform().applyToRect({{0.0f, 0.0f}, node.contentSize()});
        // An empty box is refused because its centre would give no meaningful spot to touch.
        if (box.empty()) return "the box of the node showing " + quote(name) + " is empty";
        centre = box.center();
        return {};
    }

    std::string tapPicture(const Words& words) {
        if (auto bad = usage(words, 1, 2, "tap-picture NAME [N]"); !bad.empty()) return bad;
        size_t nth = 1;
        // Scripts count from 1 while pictureCentre counts from 0. Zero is refused because the
        // subtraction below would wrap the unsigned number round to a huge index.
        if (words.size() == 3 && (!parseInteger(words[2], nth) || nth == 0)) {
            return "not a node number (1 is the first): " + words[2];
        }
        eng::Vec2 centre, pixel;
        if (auto bad = pictureCentre(words[1], nth - 1, centre); !bad.empty()) return bad;
        if (auto bad = toFrame(centre, pixel); !bad.empty()) return bad;
        send(0, Phase::Began, pixel);
        send(0, Phase::Ended, pixel);
        return {};
    }

    std::string dragPicture(const Words& words) {
        if (auto bad = usage(words, 3, 3, "drag-picture NAME X Y"); !bad.empty()) return bad;
        eng::Vec2 from, to, pixel;
        if (auto bad = readPoint(words, 2, to); !bad.empty()) return bad;
        if (auto bad = pictureCentre(words[1], 0, from); !bad.empty()) return bad;
        if (auto bad = toFrame(from, pixel); !bad.empty()) return bad;
        send(0, Phase::Began, pixel);
        // The length in design points decides the number of moves.
        const eng::Size visible = director_->getVisibleSize();
        // Undoes the scaling of boardToScene, so the number of moves does not depend on the
        // device. With a visible width of 2048, a distance of 200 in the scene is 100 design
        // points.
        const double dx = static_cast<double>(to.x - from.x) * kBoardWidth / visible.width;
        const double dy = static_cast<double>(to.y - from.y) * kBoardHeight / visible.height;
        const double length = std::hypot(dx, dy);
        // Written as a negated comparison so that a NaN length is turned down too.
        if (!(length <= kLongestDrag)) return "too long a drag";
        const auto moves =
            std::isfinite(length) ? static_cast<long>(std::ceil(length / kDragStep)) : 0L;
        // One frame runs before each move, so the game sees the finger travel over time. A drag of
        // 100 points takes ceil(100 / 8) = 13 moves of about 7.7 points each, and a drag of zero
        // length makes none.
        for (long i = 1; i <= moves; ++i) {
            if (!step(dt_)) return {};
            const float t = static_cast<float>(static_cast<double>(i) / static_cast<double>(moves));
            // The last move uses the target itself, so rounding in the interpolation cannot leave
            // the finger slightly off.
            const eng::Vec2 at = i == moves ? to : from + (to - from) * t;
            if (auto bad = toFrame(at, pixel); !bad.empty()) return bad;
            send(0, Phase::Moved, pixel);
        }
        if (auto bad = toFrame(to, pixel); !bad.empty()) return bad;
        send(0, Phase::Ended, pixel);
        return {};
    }

    std::string background(const Words& words) {
        if (auto bad = usage(words, 0, 0, "background"); !bad.empty()) return bad;
        runtime_->enterBackground();
        return {};
    }

    std::string foreground(const Words& words) {
        if (auto bad = usage(words, 0, 0, "foreground"); !bad.empty()) return bad;
        runtime_->enterForeground();
        return {};
    }

    std::string set(const Words& words) {
        if (auto bad = usage(words, 2, 2, "set KEY VALUE"); !bad.empty()) return bad;
        int32_t value = 0;
        if (!parseInteger(words[2], value)) return "not a 32-bit integer: " + words[2];
        // Writes straight to the platform's store without running a frame. Values outside 32 bits,
        // such as 2147483648, have already been refused by the parse.
        runtime_->platform().store().setInteger(words[1], value);
        return {};
    }

    std::string dump(const Words& words) {
        if (auto bad = usage(words, 0, 1, "dump [NAME]"); !bad.empty()) return bad;
        const eng::Scene* scene = director_->getRunningScene();
        if (!scene) return "no scene is running";
        // Only this optional heading carries a time stamp. The tree below it goes to the trace
        // directly, as plain indented lines.
        if (words.size() == 2) emit("dump " + quote(words[1]));
        std::string out;
        dumpNode(*scene, 0, out);
        trace_ << out;
        trace_.flush();
        return {};
    }

    std::string expectScene(const Words& words) {
        if (auto bad = usage(words, 1, 1, "expect-scene NAME"); !bad.empty()) return bad;
        const eng::Scene* scene = director_->getRunningScene();
        if (!scene) return "no scene is running";
        const std::string running = scene->layerName();
        if (running != words[1]) return "the running scene is " + running;
        return {};
    }

    std::ostream& trace_;
    // Held in whole microseconds and at least 1, which run checks before it makes a session; a
    // zero step would keep a wait from ever ending.
    eng::Micros dt_;
    // The time used while there is no director: zero during construction, then the last clock
    // reading during shutdown.
    eng::Micros finalClock_ = 0;
    const HostHooks& hooks_;
    std::unique_ptr<eng::Runtime> runtime_;
    // Points into the runtime, which owns the director; null before the runtime is built and again
    // once shutdown begins.
    eng::Director* director_ = nullptr;
    std::array<eng::Vec2, 2> lastPixel_{};
    std::optional<int> stop_;
};

// The two streams are held by reference, not copied, so they must outlive the runner.
ScriptRunner::ScriptRunner(Options options, ApplicationFactory factory, std::ostream& trace,
                           std::ostream& errors)
    : options_(std::move(options)), factory_(std::move(factory)), trace_(trace), errors_(errors) {}

ScriptRunner::ScriptRunner(Options options, ApplicationFactory factory, std::ostream& trace,
                           std::ostream& errors, HostHooks hooks)
    : options_(std::move(options)),
      factory_(std::move(factory)),
      trace_(trace),
      errors_(errors),
      hooks_(std::move(hooks)) {}

ScriptRunner::~ScriptRunner() = default;

// Returns 0 when the whole script ran, 1 on a failure, or the host's own status after a stop. The
// session is local, so every return past its creation also shuts the application down.
int ScriptRunner::run(std::istream& script) {
    if (!(options_.dt > 0) || eng::toMicros(options_.dt) < 1) {
        errors_ << options_.programName << ": the frame step must be at least one microsecond\n";
        return 1;
    }
    Session session(options_, trace_, hooks_);
    if (auto why = session.launch(factory_); !why.empty()) {
        errors_ << options_.programName << ": launch: " << why << '\n';
        return 1;
    }
    std::string line;
    std::vector<char> buffer;
    for (long number = 1;; ++number) {
        const LineRead read = readLine(script, buffer, line);
        // Saved at once, because the stop hook called next could change errno before the message
        // is built.
        const int readError = errno;
        // A stop may have cut a read of standard input short.
        if (const auto stop = session.stopStatus(); stop && read != LineRead::Line) return *stop;
        if (read == LineRead::End) break;
        if (read != LineRead::Line) {
            trace_.flush();
            errors_ << options_.programName << ": line " << number << ": ";
            if (read == LineRead::TooLong) {
                errors_ << "the line is longer than " << kLongestLine << " bytes\n";
            } else {
                errors_ << "cannot read the script"
                        << (readError != 0 ? std::string(": ") + std::strerror(readError) : "")
                        << '\n';
            }
            errors_.flush();
            return 1;
        }
        // Splitting already treats a carriage return as a blank; removing it here keeps it out of
        // the line echoed in an error message.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Words words;
        std::string why = splitWords(line, words);
        // Blank and comment-only lines do nothing, but they still count, so reported line numbers
        // match the script.
        if (why.empty() && words.empty()) continue;
        if (why.empty()) why = session.execute(words);
        // Asked before the command's own reason is looked at, so if both are present the run ends
        // with the host's status and prints no error.
        if (const auto stop = session.stopStatus()) {
            trace_.flush();
            return *stop;
        }
        if (!why.empty()) {
            trace_.flush();
            errors_ << options_.programName << ": line " << number << ": " << line << ": " << why
                    << '\n';
            errors_.flush();
            return 1;
        }
    }
    // Reached only when the script has ended without a stop or a failed line, so the host's final
    // work is skipped in those cases.
    if (auto why = session.finish(); !why.empty()) {
        trace_.flush();
        errors_ << options_.programName << ": " << why << '\n';
        return 1;
    }
    return 0;
}

}  // namespace casebook::script
