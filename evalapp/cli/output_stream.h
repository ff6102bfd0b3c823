#pragma once
// Standard output for results, keeping why a write failed: a full disk or a file size limit is
// then an error the tool reports (exit code 3), never a result cut short that looks whole.

#include <array>
#include <ostream>
#include <streambuf>

namespace evalapp::cli {

class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    // errno of the first write that failed; 0 while none did. Nothing is written after one.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int fd_;
    int error_ = 0;
    std::array<char, 4096> buffer_{};
};

// Flushes `out` and throws an io Failure ("writing standard output: No space left on device")
// when anything written to it since the start failed.
void require_written(std::ostream& out);

}  // namespace evalapp::cli
