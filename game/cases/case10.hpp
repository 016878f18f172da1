#pragma once

#include "game/investigation/CaseLayout.hpp"

namespace casebook {

// Case 10, the mayor's house, the last case: searched, solved in the lab and closed by the
// arrest in one scene, opening nothing after it.
const CaseLayout& case10Layout();

}  // namespace casebook
