#include "layers/layers.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace casebook::layers {
namespace {

namespace fs = std::filesystem;

enum class Kind { Core, Backend, Game, Tool, Host };

struct Layer {
    Kind kind;
    std::string name;  // the backend's, game folder's, tool's or host's folder
};

// The layer of a repository path ("engine/platform/sdl/sdl_platform.hpp"); none for what is
// not checked. The core is engine/ and its draw lists, engine/render/.
std::optional<Layer> layerOf(std::string_view path) {
    const auto folder = [&](std::string_view prefix) -> std::optional<std::string> {
        if (!path.starts_with(prefix)) return std::nullopt;
        const std::string_view rest = path.substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        return std::string(rest.substr(0, slash));
    };
    if (auto backend = folder("engine/platform/")) return Layer{Kind::Backend, *backend};
    if (path.starts_with("engine/") && path.find('/', 7) == std::string_view::npos) {
        return Layer{Kind::Core, {}};
    }
    if (path.starts_with("engine/render/")) return Layer{Kind::Core, {}};
    if (auto game = folder("game/")) return Layer{Kind::Game, *game};
    if (auto tool = folder("tools/")) return Layer{Kind::Tool, *tool};
    if (auto host = folder("hosts/")) return Layer{Kind::Host, *host};
    return std::nullopt;
}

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

// Why `from` may not include our file `target` (of layer `to`, if any); empty when it may.
std::string quotedBreach(const Layer& from, const std::optional<Layer>& to,
                         std::string_view target) {
    if (!to) return from.kind == Kind::Host ? "" : "a file outside the layers";
    const bool core = to->kind == Kind::Core;
    const bool same = to->kind == from.kind && to->name == from.name;
    switch (from.kind) {
        case Kind::Core:
            return core ? "" : describe(*to);
        case Kind::Backend: {
            const bool media =
                to->kind == Kind::Backend && to->name == "media" &&
                (from.name == "sdl" || from.name == "gles2" || from.name == "android");
            return core || same || media ? "" : describe(*to);
        }
        case Kind::Game:
            return core || to->kind == Kind::Game ? "" : describe(*to);
        case Kind::Tool: {
            const bool headless = to->kind == Kind::Backend && to->name == "headless";
            const bool entry = target == "game/app/entry.hpp";
            return core || headless || entry || to->kind == Kind::Tool ? "" : describe(*to);
        }
        case Kind::Host:
            if (to->kind == Kind::Host && !same) return describe(*to);
            if (to->kind == Kind::Game && to->name != "app") return "the game past game/app";
            return {};
    }
    return {};
}

// The platform a system header belongs to, if any.
std::optional<std::string_view> platformOf(std::string_view header) {
    struct Family {
        std::string_view prefix, platform;
    };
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
    return std::nullopt;
}

// Whether `from` (a file at `path`) may include the system header of `platform`.
bool mayUsePlatform(const Layer& from, std::string_view path, std::string_view platform) {
    switch (from.kind) {
        case Kind::Core:
            return platform == "tinyxml2" && path.ends_with(".cpp");
        case Kind::Backend:
            if (from.name == "sdl") return platform == "SDL";
            if (from.name == "gles2") return platform == "GL";
            if (from.name == "media") return platform == "libpng" || platform == "FreeType";
            if (from.name == "android") return platform == "JNI" || platform == "Android";
            return false;
        case Kind::Game:
        case Kind::Tool:
            return false;
        case Kind::Host:
            if (platform == "GL" || platform == "EGL") return false;
            if (platform == "JNI") return from.name == "android";
            if (platform == "SDL") return from.name == "desktop";
            return false;
    }
    return false;
}

struct Include {
    std::string target;
    bool angle = false;
    size_t line = 0;
};

std::vector<Include> includesOf(const fs::path& file) {
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (size_t number = 1; std::getline(in, text); ++number) {
        std::string_view line = text;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] != '#') continue;
        line.remove_prefix(start + 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!line.starts_with("include")) continue;
        line.remove_prefix(7);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.empty() || (line[0] != '"' && line[0] != '<')) continue;
        const char close = line[0] == '"' ? '"' : '>';
        const size_t end = line.find(close, 1);
        if (end == std::string_view::npos) continue;
        found.push_back({std::string(line.substr(1, end - 1)), close == '>', number});
    }
    return found;
}

// A cycle among the game's folders, as "a -> b -> a", or nothing.
std::optional<std::string> gameCycle(const std::map<std::string, std::set<std::string>>& uses) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::optional<std::string> cycle;
    auto visit = [&](auto&& self, const std::string& folder) -> void {
        if (cycle) return;
        state[folder] = 1;
        path.push_back(folder);
        if (const auto next = uses.find(folder); next != uses.end()) {
            for (const std::string& used : next->second) {
                if (state[used] == 1) {
                    std::string text;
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
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string path = file.lexically_relative(root).generic_string();
        const std::optional<Layer> from = layerOf(path);
        if (!from) continue;
        if (from->kind == Kind::Game) gameUses[from->name];
        for (const Include& include : includesOf(file)) {
            const std::string where = path + ":" + std::to_string(include.line) + ": ";
            if (include.angle) {
                const auto platform = platformOf(include.target);
                if (platform && !mayUsePlatform(*from, path, *platform)) {
                    breaches.push_back(where + describe(*from) + " includes <" + include.target +
                                       "> (" + std::string(*platform) + ")");
                }
                continue;
            }
            const std::optional<Layer> to = layerOf(include.target);
            if (const std::string why = quotedBreach(*from, to, include.target); !why.empty()) {
                breaches.push_back(where + describe(*from) + " includes \"" + include.target +
                                   "\" (" + why + ")");
            }
            if (from->kind == Kind::Game && to && to->kind == Kind::Game &&
                to->name != from->name) {
                gameUses[from->name].insert(to->name);
            }
        }
    }
    if (const auto cycle = gameCycle(gameUses)) {
        breaches.push_back("game: the folders include each other in a cycle: " + *cycle);
    }
    return breaches;
}

}  // namespace casebook::layers
