#pragma once

#include <memory>

#include "engine/application.hpp"

namespace casebook {

// The game's application delegate, for hosts that start it themselves (desktop, simulator).
std::unique_ptr<eng::Application> createApplication();

}  // namespace casebook
