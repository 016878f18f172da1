/*
 * Gives engine tests a small world to run in: Engine writes tiny assets to a scratch folder,
 * starts a runtime on the headless platform over them and sets up a view. Tests then run a scene,
 * advance time and send touches in design coordinates. The touches pass through the runtime to the
 * event dispatcher, whose listeners let a TouchRecorder note them in its node's space.
 */
#include <array>
#include <cmath>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "support/engine_fixture.hpp"

namespace enginetest {

const char* const kParticlePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>maxParticles</key><integer>50</integer>
    <key>duration</key><real>-1</real>
    <key>particleLifespan</key><real>1</real>
    <key>particleLifespanVariance</key><real>0</real>
    <key>speed</key><real>10</real>
    <key>textureFileName</key><string>square_40x40.png</string>
</dict>
</plist>
)";

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed, so this one check covers the open as well as the
    // write.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writePng(const std::filesystem::path& file, uint32_t width, uint32_t height) {
    // Only the start of a PNG: the signature, the IHDR length and type, then room for width and
    // height at offsets 16 and 20. There is no pixel data, so it serves readers that want just the
    // size.
    std::array<char, 24> bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n',
                                  0,      0,   0,   13,  'I',  'H',  'D',    'R'};
    // PNG numbers are big-endian, so the shift runs 24, 16, 8, 0: a width of 200 is stored as 0,
    // 0, 0, 0xc8.
    for (int i = 0; i < 4; ++i) {
        const int shift = 24 - 8 * i;
        bytes[static_cast<size_t>(16 + i)] = static_cast<char>((width >> shift) & 0xff);
        bytes[static_cast<size_t>(20 + i)] = static_cast<char>((height >> shift) & 0xff);
    }
    writeFile(file, std::string_view(bytes.data(), bytes.size()));
}

void PrintTo(const Event& event, std::ostream* out) {
    *out << '{' << event.name << " @" << event.at << "us}";
}

TouchRecorder::TouchRecorder(eng::Node& node, bool swallow) {
    auto listener = std::make_unique<eng::TouchListener>();
    listener->setSwallowTouches(swallow);
    // The position is converted at once, so moving the node later does not change it. The result
    // is a copy, which stays valid if a callback alters the list.
    auto see = [this, &node](const char* phase, eng::Touch& touch) {
        seen.push_back({phase, touch.id(), node.convertToNodeSpace(touch.location())});
        return seen.back();
    };
    listener->onTouchBegan = [this, see](eng::Touch& touch) {
        const SeenTouch touched = see("began", touch);
        // The claim is settled before onSeen runs, so the callback cannot change the answer for
        // this touch.
        const bool claimed = claim(touched);
        if (onSeen) onSeen(touched);
        return claimed;
    };
    auto other = [this, see](const char* phase) {
        return [this, see, phase](eng::Touch& touch) {
            const SeenTouch touched = see(phase, touch);
            if (onSeen) onSeen(touched);
        };
    };
    listener->onTouchMoved = other("moved");
    listener->onTouchEnded = other("ended");
    listener->onTouchCancelled = other("cancelled");
    // The dispatcher takes ownership on the next line, so the plain pointer must be taken first.
    listener_ = listener.get();
    eng::Director::getInstance()->eventDispatcher().addListener(std::move(listener), &node);
}

std::vector<std::string> TouchRecorder::phases() const {
    std::vector<std::string> out;
    for (const SeenTouch& touch : seen)
        out.push_back(touch.phase);
    return out;
}

namespace {
// Keeps the count equal to the number of such nodes alive. The count is shared, so a node may
// outlive the Liveness that made it.
class CountedNode final : public eng::Node {
public:
    explicit CountedNode(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~CountedNode() override { --*count_; }

private:
    std::shared_ptr<int> count_;
};
}  // namespace

std::unique_ptr<eng::Node> Liveness::node() const {
    return std::make_unique<CountedNode>(count_);
}

bool RecordingLayer::init() {
    if (!Layer::init()) return false;
    recorder_ = std::make_unique<TouchRecorder>(*this);
    return true;
}

Engine::Engine(eng::Size frame) : root_("engine-test") {
    if (root_.path().empty()) throw std::runtime_error("no scratch folder");
    assetDir_ = root_.path() / "assets";
    std::filesystem::create_directory(assetDir_);
    writePng(assetDir_ / kPicture100x50, 100, 50);
    writePng(assetDir_ / kPicture40x40, 40, 40);
    writePng(assetDir_ / kPicture200x100, 200, 100);
    writeFile(assetDir_ / kPictureNotPng, "GIF89a, not a PNG at all");
    writeFile(assetDir_ / kFont, "font");
    writeFile(assetDir_ / kSound, "RIFF");
    writeFile(assetDir_ / kParticleFile, kParticlePlist);

    runtime_ = std::make_unique<eng::Runtime>(
        [&] {
            auto made = std::make_unique<eng::headless::HeadlessPlatform>(
                assetDir_, root_.path() / "store.xml", frame,
                [this](std::string_view line) { trace.emplace_back(line); });
            // The runtime owns the platform; this borrowed pointer is needed below to create the
            // view.
            platform_ = made.get();
            return made;
        },
        &log);
    director_ = &runtime_->director();
    director_->setOpenGLView(platform_->createGLView("Casebook"));
    director_->getOpenGLView()->setDesignResolutionSize(1024, 768,
                                                        eng::ResolutionPolicy::FixedHeight);
}

Engine::~Engine() {
    // The runtime goes first, while the trace, the log and the asset folder it uses still exist.
    // The record of missing assets lies outside the engine, so it is reset for the next test.
    runtime_.reset();
    eng::resetMissingAssets();
}

BuiltScene Engine::buildScene() {
    BuiltScene built;
    built.scene = std::make_unique<eng::Scene>();
    built.layer = built.scene->addChild(std::make_unique<RecordingLayer>());
    // This attaches the recorder; without it the layer would note no touches.
    built.layer->init();
    return built;
}

RecordingLayer* Engine::runScene() {
    BuiltScene built = buildScene();
    director_->runWithScene(std::move(built.scene));
    return built.layer;
}

// Steps whole frames until the target time is reached, so it can overshoot: 1 second in frames of
// 0.3 takes four steps and ends at 1.2, within the limit of six. The frame must be above zero.
void Engine::advance(double seconds, double frame) {
    const eng::Micros until = now() + eng::toMicros(seconds);
    // Bounded, so a frozen clock fails the test instead of hanging it.
    const auto frames = static_cast<long>(std::ceil(seconds / frame)) + 2;
    for (long i = 0; now() < until && i < frames; ++i)
        step(frame);
}

void Engine::recordTimer(eng::Node& node, const std::string& name, float seconds, bool repeat,
                         std::function<void()> then) {
    node.scheduleTimer(
        eng::TimerId::named(name),
        [this, name, then](float) {
            // Recording comes first, so whatever the follow-up records is listed after this timer.
            record(name);
            if (then) then();
        },
        seconds, repeat);
}

void Engine::press(eng::Vec2 design, int id) {
    runtime_->touch(id, eng::TouchPhase::Began, view().glToFrame(design));
}
void Engine::move(eng::Vec2 design, int id) {
    runtime_->touch(id, eng::TouchPhase::Moved, view().glToFrame(design));
}
void Engine::release(eng::Vec2 design, int id) {
    runtime_->touch(id, eng::TouchPhase::Ended, view().glToFrame(design));
}

}  // namespace enginetest
