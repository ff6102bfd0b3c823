// Linked into every test binary: the process, and every program it starts, has a virtual board
// of its own, so tests running side by side (ctest -j) never see each other's chips, nor the
// board of a user who runs the program meanwhile. A test of the shared board sets
// VELA_VIRTUAL_STATE=shared itself, with a runtime folder of its own.
#include <cstdlib>

namespace {

const bool kPrivateBoard = [] { return ::setenv("VELA_VIRTUAL_STATE", "private", 1) == 0; }();

}  // namespace
