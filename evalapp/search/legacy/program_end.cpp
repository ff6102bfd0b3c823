#include "search/legacy/program_end.h"

#include <QCoreApplication>
#include <utility>

namespace evalapp::search::legacy {

namespace {
ProgramEndHandler& handler() {
    static ProgramEndHandler h;
    return h;
}
}  // namespace

void set_program_end_handler(ProgramEndHandler h) { handler() = std::move(h); }

// exit rather than quit: quit asks every window to close first, and a window may refuse.
void end_program() {
    if (handler()) return handler()();
    QCoreApplication::exit(0);
}

}  // namespace evalapp::search::legacy
