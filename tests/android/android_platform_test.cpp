// The Android platform measures labels with the text module that the renderer draws them with.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/director.hpp"
#include "engine/platform/android/android_platform.hpp"
#include "engine/platform/media/text.hpp"
#include "engine/sprite.hpp"
#include "game/app/entry.hpp"
#include "support/scratch_dir.hpp"
#include "support/sim_trace.hpp"

namespace {

// Plays a scripted piece of case 1 on AndroidPlatform, records each label's font, size and box
// after every frame, then measures and renders the same texts with a separate TextRasterizer and
// compares. The map from text to Measured links the two halves: the frame hook fills it during the
// run, and the test reads it once the runner is gone.
struct Measured {
    std::string font;
    float size = 0;
    eng::Size box;
};

// Case 1 played on the Android platform: the clock runs, a find adds "+10", a miss "-5". Every
// label on screen at every frame, by text.
std::map<std::string, Measured> labelsOfCaseOne(const std::filesystem::path& store) {
    std::map<std::string, Measured> labels;
    casebook::script::HostHooks hooks;
    hooks.makePlatform = [](const casebook::script::Options& options, auto) {
        return std::make_unique<eng::android::AndroidPlatform>(options.assets, options.store,
                                                               options.frame);
    };
    // Captures the map by reference, which holds because the map outlives the runner that takes
    // the hooks.
    hooks.afterFrame = [&](eng::Director& director) {
        if (const eng::Scene* scene = director.getRunningScene()) {
            scene->visitInDrawOrder([&](const eng::Node& node) {
                // The kind check is what makes the static_cast below valid.
                if (node.kind() != eng::NodeKind::Label) return;
                const auto& label = static_cast<const eng::Label&>(node);
                // A text seen again overwrites its entry, so two labels with equal text leave just
                // the one visited last.
                labels[label.string()] = {label.font(), label.fontSize(), label.contentSize()};
            });
        }
    };
    casebook::script::Options options;
    options.assets = CASEBOOK_ASSET_DIR;
    options.store = store;
    std::ostringstream trace, errors;
    casebook::script::ScriptRunner simulator(options, casebook::createApplication, trace, errors,
                                             std::move(hooks));
    // The find brings the score to 10 and the miss takes it to 10 - 5 = 5, so both totals appear
    // as labels beside "+10" and "-5". The waits give the clock time to pass 01:59 and show 01:58.
    std::istringstream script(
        simtrace::scripts({"case1_open.sim"}) +
        "wait 2\ntap-picture \"L1_object_01.png\"\nwait 0.1\ntap 300 500\nwait 1\n");
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
    // result.
    EXPECT_EQ(simulator.run(script), 0) << errors.str();
    return labels;
}

TEST(AndroidPlatform, ALabelsBoxIsTheSizeOfTheTextDrawnForIt) {
    const testsupport::ScratchDir scratch;
    const auto labels = labelsOfCaseOne(scratch.path() / "store");
    // Without this check a text that never appeared would simply be absent from the loop below,
    // and the test would pass without comparing it.
    for (const char* text : {"+10", "-5", "10", "5", "01:58"}) {
        EXPECT_EQ(labels.count(text), 1u) << text << " never shown";
    }

    eng::Assets assets(CASEBOOK_ASSET_DIR);
    eng::media::TextRasterizer drawer(assets);
    for (const auto& [text, label] : labels) {
        SCOPED_TRACE(text);
        const eng::Size drawn = drawer.measure(label.font, label.size, text);
        ASSERT_GT(drawn.width, 0);
        EXPECT_EQ(label.box.width, drawn.width);
        EXPECT_EQ(label.box.height, drawn.height);
        const auto pixels = drawer.render(label.font, label.size, text);
        ASSERT_TRUE(pixels);
        // A bitmap has whole pixels, so a fractional box rounds up: a width of 20.3 needs 21
        // columns.
        EXPECT_EQ(pixels->width, static_cast<int>(std::ceil(label.box.width)));
        EXPECT_EQ(pixels->height, static_cast<int>(std::ceil(label.box.height)));
    }
}

}  // namespace
