/*
 * Reads the sources under a repository root and returns a line of text for what breaks the layer
 * rule. `check` lists the files, gives each a layer by its path, and takes its preprocessor lines
 * from `directivesOf`. A quoted include is judged by the layers at both ends, an angle-bracket one
 * by the platform its header belongs to. Includes between game folders also fill a graph, which
 * `gameCycle` searches once the files have been read. Only text is looked at: no include is
 * resolved or opened and no condition is evaluated, so an include under `#if 0` counts too.
 */
#include "layers/layers.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace casebook::layers {
namespace {

namespace fs = std::filesystem;

enum class Kind { Core, Backend, Game, Tool, Host };

// Two layers are the same when both kind and name match; the core has an empty name, so its files
// form one layer.
struct Layer {
    Kind kind;
    std::string name;  // the backend's, game folder's, tool's or host's folder
};

// The layer of a repository path ("engine/platform/sdl/sdl_platform.hpp"); none for what is
// not checked. The core is engine/ and its draw lists, engine/render/.
std::optional<Layer> layerOf(std::string_view path) {
    // Gives the path component right after `prefix`, and nothing unless a slash follows it:
    // "game/common/b.hpp" with "game/" gives "common", while a file lying directly in game/ has no
    // folder and so no layer.
    const auto folder = [&](std::string_view prefix) -> std::optional<std::string> {
        if (!path.starts_with(prefix)) return std::nullopt;
        const std::string_view rest = path.substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        return std::string(rest.substr(0, slash));
    };
    if (auto backend = folder("engine/platform/")) return Layer{Kind::Backend, *backend};
    // Position 7 is just past "engine/", so a second slash means a subfolder: "engine/node.hpp" is
    // core, but "engine/other/a.hpp" falls through and ends with no layer unless the folder is
    // render/.
    if (path.starts_with("engine/") && path.find('/', 7) == std::string_view::npos) {
        return Layer{Kind::Core, {}};
    }
    // Unlike the test above, this takes files at any depth under engine/render/.
    if (path.starts_with("engine/render/")) return Layer{Kind::Core, {}};
    if (auto game = folder("game/")) return Layer{Kind::Game, *game};
    if (auto tool = folder("tools/")) return Layer{Kind::Tool, *tool};
    if (auto host = folder("hosts/")) return Layer{Kind::Host, *host};
    return std::nullopt;
}

// The wording goes into the breach lines both as the including side and as the reason, and the
// tests match parts of it.
std::string describe(const Layer& layer) {
    switch (layer.kind) {
        case Kind::Core:
            return "the engine core";
        case Kind::Backend:
            return "the " + layer.name + " backend";
        case Kind::Game:
            return "the game's " + layer.name + " folder";
        case Kind::Tool:
            return "the " + layer.name + " tool";
        case Kind::Host:
            return "the " + layer.name + " host";
    }
    return {};
}

// The game's folders of scenes, which reach each other only by the scene changes of game/common.
bool isSceneFolder(std::string_view folder) {
    return folder == "frontend" || folder == "investigation" || folder == "puzzle";
}

// Why `from` may not include our file `target` (of layer `to`, if any); empty when it may.
std::string quotedBreach(const Layer& from, const std::optional<Layer>& to,
                         std::string_view target) {
    // The target is taken as written, from the repository's root. A bare "node.hpp" has no layer
    // even when it names a sibling file, so it is a breach everywhere but in a host.
    if (!to) return from.kind == Kind::Host ? "" : "a file outside the layers";
    const bool core = to->kind == Kind::Core;
    const bool same = to->kind == from.kind && to->name == from.name;
    switch (from.kind) {
        case Kind::Core:
            return core ? "" : describe(*to);
        case Kind::Backend: {
            // This is one-way: the three named backends may include media, but media gets only the
            // core and itself.
            const bool media =
                to->kind == Kind::Backend && to->name == "media" &&
                (from.name == "sdl" || from.name == "gles2" || from.name == "android");
            return core || same || media ? "" : describe(*to);
        }
        case Kind::Game:
            if (core || same) return {};
            if (to->kind != Kind::Game) return describe(*to);
            // This must come after the core and same-folder test, which has already let common
            // include its own files.
            if (from.name == "common") return "game/common includes nothing else of the game";
            // Two different scene folders meet here, as the same folder was let through above. A
            // scene folder including, say, game/arrest passes, and only the cycle search can still
            // object.
            if (isSceneFolder(from.name) && isSceneFolder(to->name)) {
                return "a scene folder includes no other";
            }
            return {};
        case Kind::Tool: {
            const bool headless = to->kind == Kind::Backend && to->name == "headless";
            // Compared with the whole path, so the tool gets this one header and not the rest of
            // game/app.
            const bool entry = target == "game/app/entry.hpp";
            // The row scripts are made from a case's record and its progress keys.
            const bool rows =
                from.name == "case_scripts" &&
                (target == "game/common/case_layout.hpp" || target == "game/common/progress.hpp");
            return core || headless || entry || rows || to->kind == Kind::Tool ? "" : describe(*to);
        }
        case Kind::Host:
            if (to->kind == Kind::Host && !same) return describe(*to);
            // Whatever is left, the core, the backends and the tools, is open to a host.
            if (to->kind == Kind::Game && to->name != "app") return "the game past game/app";
            return {};
    }
    return {};
}

// The one file of the core with the operating system's headers: the store's file access.
constexpr std::string_view kCoreFileAccess = "engine/file_access.cpp";

// The headers of the C++ standard library and of the C standard library, in both spellings.
bool isStandardHeader(std::string_view header) {
    // Names are compared whole, so "semaphore" is standard while "semaphore.h" is left to the
    // POSIX list.
    static constexpr std::string_view headers[] = {
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono",
        "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine", "deque",
        "exception", "execution", "expected", "filesystem", "flat_map", "flat_set", "format",
        "forward_list", "fstream", "functional", "future", "generator", "initializer_list",
        "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator", "latch", "limits", "list",
        "locale", "map", "mdspan", "memory", "memory_resource", "mutex", "new", "numbers",
        "numeric", "optional", "ostream", "print", "queue", "random", "ranges", "ratio", "regex",
        "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span",
        "spanstream", "sstream", "stack", "stacktrace", "stdexcept", "stdfloat", "stop_token",
        "streambuf", "string", "string_view", "strstream", "syncstream", "system_error", "thread",
        "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map", "unordered_set",
        "utility", "valarray", "variant", "vector", "version",
        // The C library, as C++ names it
        "cassert", "ccomplex", "cctype", "cerrno", "cfenv", "cfloat", "cinttypes", "ciso646",
        "climits", "clocale", "cmath", "csetjmp", "csignal", "cstdalign", "cstdarg", "cstdbool",
        "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctgmath", "ctime", "cuchar",
        "cwchar", "cwctype",
        // and as C does
        "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h",
        "iso646.h", "limits.h", "locale.h", "math.h", "setjmp.h", "signal.h", "stdalign.h",
        "stdarg.h", "stdatomic.h", "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h",
        "stdnoreturn.h", "string.h", "tgmath.h", "threads.h", "time.h", "uchar.h", "wchar.h",
        "wctype.h"};
    return std::ranges::find(headers, header) != std::end(headers);
}

// The headers of POSIX beyond the C library's, and the system's own under sys/
// (<sys/syscall.h>), as the C libraries of Linux and Android have them.
bool isPosixHeader(std::string_view header) {
    // Matched as prefixes, so <sys/stat.h> needs no entry of its own; the names below must match
    // in full.
    static constexpr std::string_view folders[] = {"sys/", "arpa/", "net/", "netinet/"};
    static constexpr std::string_view headers[] = {
        "aio.h",    "cpio.h",   "dirent.h",  "dlfcn.h",     "fcntl.h",    "fmtmsg.h",  "fnmatch.h",
        "ftw.h",    "glob.h",   "grp.h",     "iconv.h",     "langinfo.h", "libgen.h",  "monetary.h",
        "mqueue.h", "ndbm.h",   "netdb.h",   "nl_types.h",  "poll.h",     "pthread.h", "pwd.h",
        "regex.h",  "sched.h",  "search.h",  "semaphore.h", "spawn.h",    "strings.h", "stropts.h",
        "syslog.h", "tar.h",    "termios.h", "trace.h",     "ulimit.h",   "unistd.h",  "utime.h",
        "utmpx.h",  "wordexp.h"};
    const auto under = [&](std::string_view folder) { return header.starts_with(folder); };
    return std::ranges::any_of(folders, under) ||
           std::ranges::find(headers, header) != std::end(headers);
}

// Whether `name` is a macro that tells one operating system from another.
bool isPlatformMacro(std::string_view name) {
    // These match only as whole names, which keeps an ordinary identifier such as linux_path from
    // counting as `linux`.
    static constexpr std::string_view names[] = {"linux",          "unix",        "__APPLE__",
                                                 "__MACH__",       "__CYGWIN__",  "__MINGW32__",
                                                 "__FreeBSD__",    "__NetBSD__",  "__OpenBSD__",
                                                 "__EMSCRIPTEN__", "__Fuchsia__", "__gnu_linux__"};
    // Prefixes take in the variants of a macro: "__ANDROID" covers both __ANDROID__ and
    // __ANDROID_API__, "__linux" covers __linux__.
    static constexpr std::string_view prefixes[] = {"__ANDROID", "__linux", "__unix",
                                                    "_WIN32",    "_WIN64",  "_POSIX_"};
    const auto starts = [&](std::string_view prefix) { return name.starts_with(prefix); };
    return std::ranges::find(names, name) != std::end(names) ||
           std::ranges::any_of(prefixes, starts);
}

// The first platform macro that a conditional directive's condition names, if any.
std::optional<std::string> platformMacroIn(std::string_view condition) {
    // A platform named in a trailing comment is no branch, so the text is cut at the first comment
    // mark. With neither mark, both finds give npos and substr keeps the whole condition.
    condition = condition.substr(0, std::min(condition.find("//"), condition.find("/*")));
    const auto word = [](char c) {
        // The cast is needed because isalnum is undefined for a negative char, which a non-ASCII
        // byte can be.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    };
    // Splits the condition into whole identifiers. "defined(_WIN32)" yields "defined", then
    // "_WIN32", which is returned; MY_WIN32 is a single word and doesn't match. Either branch
    // moves `at` forward, so the loop ends.
    for (size_t at = 0; at < condition.size();) {
        if (!word(condition[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < condition.size() && word(condition[end]))
            ++end;
        const std::string_view name = condition.substr(at, end - at);
        if (isPlatformMacro(name)) return std::string(name);
        at = end;
    }
    return std::nullopt;
}

// The platform a system header belongs to, if any.
std::optional<std::string_view> platformOf(std::string_view header) {
    struct Family {
        std::string_view prefix, platform;
    };
    // Matched by prefix in this order, before the POSIX lists are tried. "SDL" takes <SDL.h> and
    // also <SDL2/SDL.h>. A platform named here is refused everywhere until `mayUsePlatform` grants
    // it, as with the C++ ABI, which no layer gets. The names are compared as text there, so both
    // places must spell them alike.
    static constexpr std::array<Family, 12> families = {{
        {"SDL", "SDL"},
        {"GLES2/", "GL"},
        {"GLES3/", "GL"},
        {"GL/", "GL"},
        {"EGL/", "EGL"},
        {"KHR/", "EGL"},
        {"jni.h", "JNI"},
        {"android/", "Android"},
        {"png", "libpng"},
        {"ft2build.h", "FreeType"},
        {"tinyxml2.h", "tinyxml2"},
        {"cxxabi.h", "the C++ ABI"},
    }};
    for (const Family& family : families) {
        if (header.starts_with(family.prefix)) return family.platform;
    }
    if (isPosixHeader(header)) return "POSIX";
    return std::nullopt;
}

// Whether `from` (a file at `path`) may include the system header of `platform`.
bool mayUsePlatform(const Layer& from, std::string_view path, std::string_view platform) {
    switch (from.kind) {
        case Kind::Core:
            // The full path must match, so even engine/file_access.hpp is refused POSIX headers.
            if (platform == "POSIX") return path == kCoreFileAccess;
            // Keeping tinyxml2 out of the core's headers keeps it from spreading to the files that
            // include them.
            return platform == "tinyxml2" && path.ends_with(".cpp");
        case Kind::Backend:
            // Every backend stands on the same system.
            if (platform == "POSIX") return true;
            if (from.name == "sdl") return platform == "SDL";
            if (from.name == "gles2") return platform == "GL";
            if (from.name == "media") return platform == "libpng" || platform == "FreeType";
            if (from.name == "android") return platform == "JNI" || platform == "Android";
            // Any other backend, headless among them, has POSIX and nothing more.
            return false;
        case Kind::Game:
        case Kind::Tool:
            return false;
        case Kind::Host:
            if (platform == "POSIX") return true;
            if (platform == "GL" || platform == "EGL") return false;
            if (platform == "JNI") return from.name == "android";
            if (platform == "SDL") return from.name == "desktop";
            return false;
    }
    return false;
}

// A preprocessor line: its keyword ("include", "if", ...) and the rest, with the lines it is
// continued on.
struct Directive {
    // The keyword is stored without the '#', and is empty for a line holding only '#'.
    std::string keyword;
    std::string rest;
    // The 1-based line the directive starts on, even when it is continued on later ones.
    size_t line = 0;
};

// Joins continued lines before looking for a '#'. A file that can't be opened gives no directives.
std::vector<Directive> directivesOf(const fs::path& file) {
    std::vector<Directive> found;
    std::ifstream in(file);
    std::string text;
    for (size_t number = 1; std::getline(in, text); ++number) {
        const size_t first = number;
        for (std::string next; !text.empty() && text.back() == '\\' && std::getline(in, next);
             ++number) {
            text.pop_back();
            text += next;
        }
        std::string_view line = text;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] != '#') continue;
        line.remove_prefix(start + 1);
        // Allows for space after the '#', as in "  #  include <cxxabi.h>". The min turns npos into
        // the line's length, since remove_prefix must not go past the end.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        // The keyword may touch what follows: "#include<pthread.h>" splits at '<' into "include"
        // and "<pthread.h>".
        const size_t keywordEnd = std::min(line.find_first_of(" \t<\"("), line.size());
        std::string_view rest = line.substr(keywordEnd);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        // The views point into `text`, which the next getline overwrites, so the parts are copied
        // into strings.
        found.push_back({std::string(line.substr(0, keywordEnd)), std::string(rest), first});
    }
    return found;
}

// `else` and `endif` are left out as they carry no condition to search.
bool isConditional(std::string_view keyword) {
    return keyword == "if" || keyword == "ifdef" || keyword == "ifndef" || keyword == "elif" ||
           keyword == "elifdef" || keyword == "elifndef";
}

struct Include {
    std::string target;
    // True for <...>, false for "...": it decides whether `check` looks at platforms or at layers.
    bool angle = false;
};

std::optional<Include> includeOf(const Directive& directive) {
    if (directive.keyword != "include") return std::nullopt;
    const std::string_view rest = directive.rest;
    // An include through a macro has no literal name to judge and is passed over.
    if (rest.empty() || (rest[0] != '"' && rest[0] != '<')) return std::nullopt;
    const char close = rest[0] == '"' ? '"' : '>';
    const size_t end = rest.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    // `end` is counted from the opening mark, so the name is end - 1 long: in "engine/node.hpp"
    // with its quotes, the closing one is at 16 and 15 characters are kept.
    return Include{std::string(rest.substr(1, end - 1)), close == '>'};
}

// A cycle among the game's folders, as "a -> b -> a", or nothing.
std::optional<std::string> gameCycle(const std::map<std::string, std::set<std::string>>& uses) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::optional<std::string> cycle;
    // A lambda can't name itself, so it is handed to itself as `self` to recurse.
    auto visit = [&](auto&& self, const std::string& folder) -> void {
        if (cycle) return;
        state[folder] = 1;
        path.push_back(folder);
        // A folder that is included but has no scanned file is missing from the map and counts as
        // a leaf.
        if (const auto next = uses.find(folder); next != uses.end()) {
            for (const std::string& used : next->second) {
                // operator[] gives 0, not yet visited, for a folder seen for the first time.
                if (state[used] == 1) {
                    std::string text;
                    // The path may begin with folders that only lead to the cycle; starting at
                    // `used` leaves them out.
                    auto from = std::find(path.begin(), path.end(), used);
                    for (; from != path.end(); ++from)
                        text += "game/" + *from + " -> ";
                    cycle = text + "game/" + used;
                    return;
                }
                if (state[used] == 0) self(self, used);
                if (cycle) return;
            }
        }
        // Leaving a folder takes it off the path and marks it done together, so state 1 always
        // means "on `path`".
        path.pop_back();
        state[folder] = 2;
    };
    for (const auto& [folder, used] : uses) {
        if (state[folder] == 0) visit(visit, folder);
    }
    return cycle;
}

}  // namespace

std::vector<std::string> check(const fs::path& root) {
    std::vector<std::string> breaches;
    std::map<std::string, std::set<std::string>> gameUses;
    std::vector<fs::path> files;
    for (const char* top : {"engine", "game", "tools", "hosts"}) {
        std::error_code error;
        // A top folder that is missing sets `error` and is skipped without a throw, which lets the
        // tests plant small trees.
        for (fs::recursive_directory_iterator it(root / top, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path& file = it->path();
            const auto extension = file.extension();
            if (it->is_regular_file() &&
                (extension == ".cpp" || extension == ".hpp" || extension == ".h")) {
                files.push_back(file);
            }
        }
    }
    // Directory iteration has no fixed order; sorting gives the breaches the same order on each
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The generic form has forward slashes on any system, as the prefixes in `layerOf` expect.
        const std::string path = file.lexically_relative(root).generic_string();
        const std::optional<Layer> from = layerOf(path);
        if (!from) continue;
        // The bare lookup enters the folder in the map even if it includes no other game folder.
        if (from->kind == Kind::Game) gameUses[from->name];
        for (const Directive& directive : directivesOf(file)) {
            const std::string where = path + ":" + std::to_string(directive.line) + ": ";
            // The core tells no platform from another but where it makes the system's calls.
            if (from->kind == Kind::Core && path != kCoreFileAccess &&
                isConditional(directive.keyword)) {
                if (const auto macro = platformMacroIn(directive.rest)) {
                    breaches.push_back(where + describe(*from) + " branches on " + *macro +
                                       " (a platform's macro)");
                }
            }
            const std::optional<Include> include = includeOf(directive);
            if (!include) continue;
            if (include->angle) {
                const auto platform = platformOf(include->target);
                // A known platform is judged by the layer's permission. With no known platform
                // only the core is strict, so <link.h> passes in a backend while <linux/fs.h> is a
                // breach in the core.
                if (platform && !mayUsePlatform(*from, path, *platform)) {
                    breaches.push_back(where + describe(*from) + " includes <" + include->target +
                                       "> (" + std::string(*platform) + ")");
                } else if (!platform && from->kind == Kind::Core &&
                           !isStandardHeader(include->target)) {
                    breaches.push_back(where + describe(*from) + " includes <" + include->target +
                                       "> (not of the C or C++ standard library)");
                }
                continue;
            }
            const std::optional<Layer> to = layerOf(include->target);
            if (const std::string why = quotedBreach(*from, to, include->target); !why.empty()) {
                breaches.push_back(where + describe(*from) + " includes \"" + include->target +
                                   "\" (" + why + ")");
            }
            if (from->kind == Kind::Game && to && to->kind == Kind::Game &&
                to->name != from->name) {
                // The edge is recorded whether or not the include was just reported, so a
                // forbidden include can also show up in a cycle.
                gameUses[from->name].insert(to->name);
            }
        }
    }
    // This has to wait for the last file, since a cycle may be closed by any of them. The line
    // names folders and no file, and comes last.
    if (const auto cycle = gameCycle(gameUses)) {
        breaches.push_back("game: the folders include each other in a cycle: " + *cycle);
    }
    return breaches;
}

}  // namespace casebook::layers
