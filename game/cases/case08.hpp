#pragma once

#include "game/investigation/CaseLayout.hpp"

namespace casebook {

// Case 8, the library: searched, solved in the lab and closed by the arrest in one scene.
const CaseLayout& case08Layout();

}  // namespace casebook
