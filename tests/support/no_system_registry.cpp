// Linked into every test binary: the process starts with VELA_COM_SYSTEM_REGISTRY naming a file
// that is never made, so registrations of an installed package stay out of the tests, and of
// the programs they start. A test that needs a system registry sets the variable itself; one set
// before the binary starts is kept.
#include <cstdlib>

namespace {

const bool kWithoutSystemRegistry = [] {
    return ::setenv("VELA_COM_SYSTEM_REGISTRY", VELA_TEST_ABSENT_SYSTEM_REGISTRY, 0) == 0;
}();

}  // namespace
