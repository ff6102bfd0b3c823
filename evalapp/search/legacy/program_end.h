#pragma once
// Ending the program from the wizard when there is nothing to go on with. Tests replace the
// ending to see that it happened without leaving the test binary.

#include <functional>

namespace evalapp::search::legacy {

using ProgramEndHandler = std::function<void()>;
void set_program_end_handler(ProgramEndHandler handler);  // empty: leave the event loop at once
void end_program();

}  // namespace evalapp::search::legacy
