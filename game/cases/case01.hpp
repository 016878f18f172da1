#pragma once

#include "game/investigation/CaseLayout.hpp"

namespace casebook {

// Case 1, the ballroom: searched, solved in the lab and closed by the arrest in one scene.
const CaseLayout& case01Layout();

}  // namespace casebook
