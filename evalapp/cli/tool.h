#pragma once
// tmx7410: the TMX7410 from scripts, through the same library, device link, device search and
// register map as the evaluation program.

#include <ostream>
#include <string>
#include <vector>

namespace evalapp::cli {

// Runs one command line (without the program's name) and gives the exit code.
int run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace evalapp::cli
