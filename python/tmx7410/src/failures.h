#pragma once
// The tool's and the chip object's failures raised as the tmx7410 package's exceptions: a usage
// failure as UsageError, nothing found as NotFound, a transfer the chip did not answer as
// NoAnswer, a platform setting the library cannot use as SettingError, another failure of the
// library as LinkError, a read-back that differs as Mismatch.

#include <stdexcept>
#include <string>

namespace tmxpy {

// The written value and the one the chip holds differ.
class Mismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A transfer the chip did not answer, named by what was tried.
class NoAnswer : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call on a chip already closed.
class Closed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void register_translator();

}  // namespace tmxpy
