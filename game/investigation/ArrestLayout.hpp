#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/geometry.hpp"
#include "engine/node.hpp"

namespace casebook {

using SceneFactory = std::unique_ptr<eng::Scene> (*)();

// The key a won case writes, and its value.
struct UnlockWrite {
    std::string key;
    int32_t value = 0;
};

// The per-case data of the arrest screen and the jail sequence.
struct ArrestLayout {
    // Over suspect 1 and over suspect 2.
    std::optional<std::array<std::string, 2>> evidenceTags;
    // The third row of clue cards: left column, right column.
    std::array<std::string, 2> thirdClueCards;
    // 1: the left Arrest button is the right choice; 2: the right one.
    int guiltySuspect = 1;
    // Design point.
    eng::Vec2 stampPosition;
    std::optional<UnlockWrite> unlock;
    SceneFactory restartScene = nullptr;
};

}  // namespace casebook
