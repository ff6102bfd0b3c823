/*
 * Keeps, per thread, a view of the last member name noted.
 */
#include "vela/com/guarded.h"

namespace vela::com {
namespace {
thread_local std::string_view last;
}

void note_member(std::string_view name) { last = name; }
std::string_view last_member() { return last; }

}  // namespace vela::com
