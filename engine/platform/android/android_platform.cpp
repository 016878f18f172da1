/*
 * Builds the Android backend from its parts and writes log lines to the system. The sound player
 * and the text rasterizer are both built on the one Assets object held here, so they outlive
 * neither it nor the platform. The log sink is separate and keeps no state: its methods end in
 * writeLine() or, off a device, in a print to standard error.
 */
#include "engine/platform/android/android_platform.hpp"

#include <cstdio>
#include <string>

#include "engine/platform/android/java_audio.hpp"
#include "engine/platform/android/jni_bridge.hpp"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace eng::android {

// Members are made in the order the class declares them, so assets_ exists before audio_ takes a
// reference to it and is destroyed after it.
AndroidPlatform::AndroidPlatform(std::filesystem::path assetDir, std::filesystem::path storeFile,
                                 Size surfaceSize)
    : assets_(std::move(assetDir)),
      store_(std::move(storeFile)),
      surfaceSize_(surfaceSize),
      audio_(std::make_unique<JavaAudio>(assets_)),
      host_(std::make_unique<JniHostCalls>()),
      text_(assets_) {}

AndroidPlatform::~AndroidPlatform() = default;

AudioEngine& AndroidPlatform::audio() {
    return *audio_;
}
HostCalls& AndroidPlatform::hostCalls() {
    return *host_;
}

// Takes the size as it is now. A later setSurfaceSize() changes the stored size alone;
// surfaceCreated() resizes the existing view itself.
std::unique_ptr<GLView> AndroidPlatform::createGLView(std::string_view name) {
    return std::make_unique<GLView>(std::string(name), surfaceSize_);
}

Size AndroidPlatform::measureText(std::string_view font, float size, std::string_view text) {
    return text_.measure(font, size, text);
}

namespace {

#ifdef __ANDROID__
int androidPriority(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return ANDROID_LOG_VERBOSE;
        case LogPriority::Debug:
            return ANDROID_LOG_DEBUG;
        case LogPriority::Info:
            return ANDROID_LOG_INFO;
        case LogPriority::Warn:
            return ANDROID_LOG_WARN;
        case LogPriority::Error:
            return ANDROID_LOG_ERROR;
    }
    return ANDROID_LOG_INFO;
}
#endif

// A string_view need not end in NUL, so the device branch copies both texts for the C call and the
// other passes their lengths to the format.
void writeLine(LogPriority priority, std::string_view tag, std::string_view text) {
#ifdef __ANDROID__
    __android_log_write(androidPriority(priority), std::string(tag).c_str(),
                        std::string(text).c_str());
#else
    std::fprintf(stderr, "%s/%.*s: %.*s\n", priorityLetter(priority), static_cast<int>(tag.size()),
                 tag.data(), static_cast<int>(text.size()), text.data());
#endif
}

}  // namespace

void SystemLogSink::debug(std::string_view line) {
#ifdef __ANDROID__
    writeLine(LogPriority::Debug, "casebook", line);
#else
    std::fprintf(stderr, "casebook: %.*s\n", static_cast<int>(line.size()), line.data());
#endif
}

void SystemLogSink::platform(LogPriority priority, std::string_view tag, std::string_view text) {
    writeLine(priority, tag, text);
}

void SystemLogSink::missingAsset(std::string_view name, std::string_view why) {
    const std::string line = "cannot use asset \"" + std::string(name) + "\": " + std::string(why);
#ifdef __ANDROID__
    writeLine(LogPriority::Warn, "casebook", line);
#else
    std::fprintf(stderr, "casebook: %s\n", line.c_str());
#endif
}

}  // namespace eng::android
