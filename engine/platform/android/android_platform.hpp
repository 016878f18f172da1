#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/log.hpp"
#include "engine/platform.hpp"
#include "engine/platform/media/text.hpp"

namespace eng::android {

// The platform of the Android host: the game's files in one folder, the store in one file, sound
// and host calls handed to the Java side over JNI.
class AndroidPlatform final : public Platform {
public:
    AndroidPlatform(std::filesystem::path assetDir, std::filesystem::path storeFile,
                    Size surfaceSize);
    ~AndroidPlatform() override;

    AudioEngine& audio() override;
    KeyValueStore& store() override { return store_; }
    HostCalls& hostCalls() override;
    Assets& assets() override { return assets_; }
    // A view the size of the current surface.
    std::unique_ptr<GLView> createGLView(std::string_view name) override;
    // With FreeType, as the renderer draws the text.
    Size measureText(std::string_view font, float size, std::string_view text) override;

    Size surfaceSize() const { return surfaceSize_; }
    void setSurfaceSize(Size size) { surfaceSize_ = size; }

private:
    Assets assets_;
    FileStore store_;
    Size surfaceSize_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<HostCalls> host_;
    media::TextRasterizer text_;
};

// Writes log lines where the system keeps them: the Android log on a device, standard error
// (as the engine does without a sink) anywhere else.
class SystemLogSink final : public LogSink {
public:
    void debug(std::string_view line) override;
    void platform(LogPriority priority, std::string_view tag, std::string_view text) override;
    void missingAsset(std::string_view name, std::string_view why) override;
};

}  // namespace eng::android
