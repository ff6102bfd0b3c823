/*
 * Reads a VCD trace of SCL and SDA back into one level pair per time step, decodes the samples
 * into I2C events and groups the events by transfer. read_vcd_lines holds the levels from one time
 * stamp to the next, decode_i2c compares each sample with the one before it, and split_transfers
 * cuts the event list at each plain start.
 */
#include "i2c_trace.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace vela::test {

std::vector<LineSample> read_vcd_lines(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::map<std::string, char> signal_of_id;  // id -> 'C' (SCL) or 'D' (SDA)
    std::vector<LineSample> samples;
    // Both lines read high, the idle bus, until the file sets them.
    LineSample now{true, true};
    long time = -1;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "$var") {
            std::string type, width, id, name;
            words >> type >> width >> id >> name;
            signal_of_id[id] = name == "SCL" ? 'C' : name == "SDA" ? 'D' : '?';
        } else if (!first.empty() && first[0] == '#') {
            const long next = std::stol(first.substr(1));
            // The steps from the previous stamp up to this one repeat the levels set at that
            // stamp, before this stamp's changes apply.
            if (time >= 0)
                for (long t = time; t < next; ++t) samples.push_back(now);
            time = next;
        } else if (!first.empty() && (first[0] == '0' || first[0] == '1')) {
            const char signal = signal_of_id[first.substr(1)];
            (signal == 'C' ? now.scl : now.sda) = first[0] == '1';
        }
    }
    // The last stamp gets one sample of its own: stamps #0, #2, #4 and #6 give seven samples,
    // steps 0 to 6.
    if (time >= 0) samples.push_back(now);
    return samples;
}

std::vector<std::string> decode_i2c(const std::vector<LineSample>& samples) {
    std::vector<std::string> events;
    bool in_transfer = false;
    int bits = 0;
    unsigned byte = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const LineSample a = samples[i - 1], b = samples[i];
        // SDA moving while SCL stays high is a start when it falls and a stop when it rises; a
        // start inside a transfer is a repeated start.
        if (a.scl && b.scl && a.sda != b.sda) {
            if (!b.sda) {
                events.push_back(in_transfer ? "repeated start" : "start");
                in_transfer = true;
            } else {
                events.push_back("stop");
                in_transfer = false;
            }
            bits = 0;
            byte = 0;
        } else if (in_transfer && !a.scl && b.scl) {
            // Each SCL rise inside a transfer is one bit: eight bits fill the byte most
            // significant first, so 0,1,0,1,1,1,0,0 gives 0x5C, and the ninth is the acknowledge,
            // where low means ack.
            if (bits < 8) {
                byte = byte << 1 | unsigned(b.sda);
                ++bits;
            } else {
                char text[8];
                std::snprintf(text, sizeof text, "0x%02X", byte);
                events.push_back(text);
                events.push_back(b.sda ? "nack" : "ack");
                bits = 0;
                byte = 0;
            }
        }
    }
    return events;
}

std::vector<std::vector<std::string>> split_transfers(const std::vector<std::string>& events) {
    std::vector<std::vector<std::string>> all;
    for (const std::string& event : events) {
        // A repeated start opens no group of its own, so it stays in the current transfer.
        if (event == "start") all.emplace_back();
        if (!all.empty()) all.back().push_back(event);
    }
    return all;
}

}  // namespace vela::test
