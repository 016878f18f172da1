#pragma once

#include "tools/script/temporary_folder.hpp"

namespace testsupport {

// A test's scratch folder is the programs' temporary folder.
using ScratchDir = casebook::script::TemporaryFolder;

}  // namespace testsupport
