/*
 * Turns platform requests into text lines handed to one callback. The platform object owns that
 * callback and the asset lookup, and its sound, store and host helpers hold references to those
 * members, so a helper is only usable while the platform lives. Requests to play a sound or
 * measure text go through the asset lookup first, and a refused file ends the request there.
 * Integer writes go to a file store and then leave a line with their outcome, while reads leave
 * none.
 */
#include "engine/platform/headless/headless_platform.hpp"

#include <cstdio>

namespace eng::headless {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    // Bytes are compared as unsigned below, so UTF-8 bytes of 0x80 and up are copied as they are
    // even where char is signed. A newline becomes the four characters \x0a, which keeps each
    // trace entry on one line.
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class HeadlessPlatform::Audio final : public AudioEngine {
public:
    Audio(Assets& assets, const TraceSink& trace) : assets_(assets), trace_(trace) {}

    void playBackgroundMusic(std::string_view file, bool loop) override {
        // The check comes before the trace line, so a line means that the file passed it.
        if (!assets_.locateUsable(file, FileKind::Sound)) return;
        emit("music play " + quoted(file) + (loop ? " loop" : ""));
    }
    void pauseBackgroundMusic() override { emit("music pause"); }
    void resumeBackgroundMusic() override { emit("music resume"); }
    void stopBackgroundMusic() override { emit("music stop"); }
    // Pitch, pan and gain are dropped: two calls that differ only in those leave the same line.
    void playEffect(std::string_view file, bool loop, float, float, float) override {
        if (!assets_.locateUsable(file, FileKind::Sound)) return;
        emit("effect " + quoted(file) + (loop ? " loop" : ""));
    }
    void pauseAllEffects() override { emit("effects pause"); }
    void resumeAllEffects() override { emit("effects resume"); }
    void stopAllEffects() override { emit("effects stop"); }

private:
    void emit(const std::string& line) const {
        // The sink may be empty, as it is by default, and calling an empty std::function would
        // throw.
        if (trace_) trace_(line);
    }
    Assets& assets_;
    const TraceSink& trace_;
};

class HeadlessPlatform::Store final : public KeyValueStore {
public:
    Store(std::filesystem::path file, const TraceSink& trace)
        : file_(std::move(file)), trace_(trace) {}
    int32_t getInteger(std::string_view key, int32_t defaultValue) const override {
        return file_.getInteger(key, defaultValue);
    }
    // The reason of a failure is the store's log line before it.
    bool setInteger(std::string_view key, int32_t value) override {
        // The write comes first because the line reports its result.
        const bool stored = file_.setInteger(key, value);
        if (trace_) {
            trace_(stored ? "store set " + std::string(key) + " " + std::to_string(value)
                          : "store failed " + std::string(key));
        }
        return stored;
    }

private:
    FileStore file_;
    const TraceSink& trace_;
};

class HeadlessPlatform::Host final : public HostCalls {
public:
    explicit Host(const TraceSink& trace) : trace_(trace) {}
    bool callStaticVoidWithString(std::string_view, std::string_view method, std::string_view,
                                  std::string_view text) override {
        // With methods switched off the call fails and leaves no line.
        if (!available_) return false;
        // Only the method and its last argument are traced: method show with text hi gives show
        // "hi".
        if (trace_) trace_(std::string(method) + " " + quoted(text));
        return true;
    }
    bool available_ = true;

private:
    const TraceSink& trace_;
};

HeadlessPlatform::HeadlessPlatform(std::filesystem::path assetDir, std::filesystem::path storeFile,
                                   Size frameSize, TraceSink trace)
    : assets_(std::move(assetDir)),
      frameSize_(frameSize),
      trace_(std::move(trace)),
      audio_(std::make_unique<Audio>(assets_, trace_)),
      store_(std::make_unique<Store>(std::move(storeFile), trace_)),
      host_(std::make_unique<Host>(trace_)) {}

// Defined here, where the three nested classes are complete, because unique_ptr needs the full
// type to delete it.
HeadlessPlatform::~HeadlessPlatform() = default;

AudioEngine& HeadlessPlatform::audio() {
    return *audio_;
}
KeyValueStore& HeadlessPlatform::store() {
    return *store_;
}
HostCalls& HeadlessPlatform::hostCalls() {
    return *host_;
}

void HeadlessPlatform::setHostMethodsAvailable(bool available) {
    host_->available_ = available;
}

std::unique_ptr<GLView> HeadlessPlatform::createGLView(std::string_view name) {
    return std::make_unique<GLView>(std::string(name), frameSize_);
}

// Ten ASCII characters at size 20 measure 10 * 20 * 0.56 = 112 wide and 23 high.
Size HeadlessPlatform::measureText(std::string_view font, float size, std::string_view text) {
    if (!assets_.locateUsable(font, FileKind::Font)) return {};
    // Without a rasteriser, an average advance of a little over half the size per character.
    return {static_cast<float>(text.size()) * size * 0.56f, size * 1.15f};
}

}  // namespace eng::headless
