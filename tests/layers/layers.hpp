#pragma once

// The include rule of the repository's layers, read from the `#include` lines of the sources:
//   engine core (engine/*)        -> nothing of ours beyond itself; of the system's headers
//                                    those of the C and C++ standard libraries, tinyxml2 in a
//                                    .cpp (the particle reader), POSIX's only in the store's
//                                    file access (engine/file_access.cpp), which alone branches
//                                    on a platform's macro (__ANDROID__, __linux__, _WIN32, ...)
//   a backend (engine/platform/X) -> the core and itself; the SDL, GLES2 and Android backends
//                                    the text and picture module (media) too; each backend alone
//                                    includes its platform's headers, JNI only in Android's; any
//                                    backend POSIX's
//   a game folder (game/X)        -> the core and the game's folders, which form no cycle;
//                                    game/common nothing else of the game; a folder of scenes
//                                    (frontend, investigation, puzzle) no other such folder
//   a tool (tools/X)              -> the core, the headless backend, the tools and the game's
//                                    entry (game/app/entry.hpp); the row scripts
//                                    (tools/case_scripts) a case's record and its progress keys
//                                    (game/common/case_layout.hpp, game/common/progress.hpp)
//   a host (hosts/X)              -> anything but another host and the game past game/app; no GL
//                                    or EGL of its own; JNI only in the Android host
// No game folder or tool includes a platform's header (SDL, GL, EGL, JNI, Android, libpng,
// FreeType, tinyxml2, POSIX). Tests, benchmarks, fuzzers and the asset generator are not checked.

#include <filesystem>
#include <string>
#include <vector>

namespace casebook::layers {

// Every breach of the rule under `root`, one line each ("FILE:LINE: what"); empty when the
// layers hold.
std::vector<std::string> check(const std::filesystem::path& root);

}  // namespace casebook::layers
