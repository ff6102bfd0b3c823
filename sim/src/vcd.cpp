#include "sim/vcd.h"

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

constexpr char kSclId = '!';
constexpr char kSdaId = '"';

constexpr char kHeader[] =
    "$version velasim $end\n"
    "$timescale 1 us $end\n"
    "$scope module board $end\n"
    "$var wire 1 ! SCL $end\n"
    "$var wire 1 \" SDA $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n";

char level(bool high) {
    return high ? '1' : '0';
}

}  // namespace

VcdRecorder::VcdRecorder(const std::string& path, Lines initial)
    : file_(std::fopen(path.c_str(), "w")), last_(initial) {
    if (!file_)
        throw std::system_error(errno, std::generic_category(),
                                "cannot write trace '" + path + "'");
    std::fputs(kHeader, file_);
    std::fprintf(file_, "#0\n$dumpvars\n%c%c\n%c%c\n$end\n", level(initial.scl), kSclId,
                 level(initial.sda), kSdaId);
}

// The last access lasts one step too; without the closing time a reader would drop the
// final change (a stop would never be seen).
VcdRecorder::~VcdRecorder() {
    std::fprintf(file_, "#%llu\n", (unsigned long long)(time_ + 1));
    std::fclose(file_);
}

void VcdRecorder::write_change(Lines lines) {
    std::fprintf(file_, "#%llu\n", (unsigned long long)time_);
    if (lines.scl != last_.scl) std::fprintf(file_, "%c%c\n", level(lines.scl), kSclId);
    if (lines.sda != last_.sda) std::fprintf(file_, "%c%c\n", level(lines.sda), kSdaId);
    last_ = lines;
}

}  // namespace sim
