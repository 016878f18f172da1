#pragma once

#include <string_view>

namespace eng {

enum class LogPriority { Verbose, Debug, Info, Warn, Error };

// Receives every line the engine and the game log. A host installs one; without one, lines go to
// standard error.
class LogSink {
public:
    virtual ~LogSink() = default;
    // The engine's debug log (formatted by debugLog).
    virtual void debug(std::string_view line) = 0;
    // The platform log (logcat on Android).
    virtual void platform(LogPriority priority, std::string_view tag, std::string_view text) = 0;
    // An asset file that could not be used; reported once per name.
    virtual void missingAsset(std::string_view name, std::string_view why) = 0;
};

void setLogSink(LogSink* sink);
LogSink* logSink();

// Installs a sink for its own life; the sink before it comes back afterwards.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink* sink) : previous_(logSink()) { setLogSink(sink); }
    ~ScopedLogSink() { setLogSink(previous_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* previous_;
};

// "V", "D", "I", "W" or "E".
const char* priorityLetter(LogPriority priority);

void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void platformLog(LogPriority priority, const char* tag, std::string_view text);

// Reports a missing or unusable asset the first time it is seen; later reports of the same name
// are dropped so a missing picture used every frame does not flood the log.
void reportMissingAsset(std::string_view name, std::string_view why);
// Forgets which names were reported (a new run of the engine).
void resetMissingAssets();

}  // namespace eng
