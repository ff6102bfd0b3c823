// tmx7410: the command-line companion of the evaluation program.

#include <iostream>

#include "cli/tool.h"

int main(int argc, char** argv) {
    return evalapp::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
