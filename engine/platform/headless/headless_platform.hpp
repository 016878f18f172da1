#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform.hpp"

namespace eng::headless {

// Receives one line for every observable effect: sound calls, host calls, store writes.
using TraceSink = std::function<void(std::string_view line)>;

// Quotes text for a trace line: double quotes, with backslash escapes.
std::string quoted(std::string_view text);

// A platform with no window, no sound device and no Java side. Everything it is asked to do is
// reported to the trace; file checks are real, so a missing sound is reported as missing.
class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform(std::filesystem::path assetDir, std::filesystem::path storeFile,
                     Size frameSize, TraceSink trace = {});
    ~HeadlessPlatform() override;

    AudioEngine& audio() override;
    KeyValueStore& store() override;
    HostCalls& hostCalls() override;
    Assets& assets() override { return assets_; }
    std::unique_ptr<GLView> createGLView(std::string_view name) override;
    Size measureText(std::string_view font, float size, std::string_view text) override;

    Size frameSize() const { return frameSize_; }
    // Whether the host answers static method calls (a host without the Java method does not).
    void setHostMethodsAvailable(bool available);

private:
    class Audio;
    class Store;
    class Host;

    Assets assets_;
    Size frameSize_;
    TraceSink trace_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Host> host_;
};

}  // namespace eng::headless
