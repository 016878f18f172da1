#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.hpp"

namespace casebook {

// The game's application delegate, for hosts that start it themselves (desktop, simulator).
// Each one stands for a new process: the sound is on.
std::unique_ptr<eng::Application> createApplication();

// A store key that records progress, and the one value the game ever writes to it.
struct ProgressKey {
    std::string key;
    int32_t openingValue = 0;
};
// The keys of every case after the first, in case order.
std::vector<ProgressKey> progressKeys();

}  // namespace casebook
