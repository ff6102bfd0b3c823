// tmx7410: the command-line companion of the evaluation program.

#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/output_stream.h"
#include "cli/tool.h"

int main(int argc, char** argv) {
    // A file that reaches the size limit is an error the tool reports, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    evalapp::cli::DescriptorOutput standard_output(STDOUT_FILENO);
    std::ostream out(&standard_output);
    return evalapp::cli::run(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
}
