#pragma once

#include <string>
#include <vector>

namespace quavora::cli {

// The program's arguments, without its name, as UTF-8 texts like every text of the engine.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace quavora::cli
