/*
 * Routes debug lines, platform lines and missing-asset reports to the installed sink, or to
 * standard error when none is set. The sink is a plain pointer that is not owned here, so it must
 * outlive its installation. Missing-asset reports first pass through a set of names already seen,
 * which resetMissingAssets() empties.
 */
#include "engine/log.hpp"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace eng {
namespace {

LogSink* gSink = nullptr;

// std::less<> lets find() take a string_view without building a string for each lookup.
std::set<std::string, std::less<>>& reportedNames() {
    static std::set<std::string, std::less<>> names;
    return names;
}

}  // namespace

const char* priorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return "V";
        case LogPriority::Debug:
            return "D";
        case LogPriority::Info:
            return "I";
        case LogPriority::Warn:
            return "W";
        case LogPriority::Error:
            return "E";
    }
    return "?";
}

void setLogSink(LogSink* sink) {
    gSink = sink;
}
LogSink* logSink() {
    return gSink;
}

void debugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it reads a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        // One more char than measured, for the terminator: "abc" measures 3 and needs 4.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    if (gSink) {
        gSink->debug(line);
    } else {
        std::fprintf(stderr, "casebook: %s\n", line.c_str());
    }
}

void platformLog(LogPriority priority, const char* tag, std::string_view text) {
    if (gSink) {
        gSink->platform(priority, tag, text);
    } else {
        std::fprintf(stderr, "%s/%s: %.*s\n", priorityLetter(priority), tag,
                     static_cast<int>(text.size()), text.data());
    }
}

void reportMissingAsset(std::string_view name, std::string_view why) {
    auto& names = reportedNames();
    // Only the name counts: a later report with a different reason is dropped too.
    if (names.find(name) != names.end()) return;
    names.emplace(name);
    if (gSink) {
        gSink->missingAsset(name, why);
    } else {
        std::fprintf(stderr, "casebook: cannot use asset \"%.*s\": %.*s\n",
                     static_cast<int>(name.size()), name.data(), static_cast<int>(why.size()),
                     why.data());
    }
}

void resetMissingAssets() {
    reportedNames().clear();
}

}  // namespace eng
