#pragma once
// How an interface names the settings a user gives it, so that the core's messages say what to
// try in that interface's own terms: "try --inverted" to the command-line tool, "try
// inverted=True" to Python. Each interface holds one of these; the texts are its own.

#include <string_view>

namespace evalapp::chip {

struct Wording {
    std::string_view port;       // "--port", "port="
    std::string_view inverted;   // "--inverted", "inverted=True"
    std::string_view normal;     // "--normal", "inverted=False"
    std::string_view polarity;   // the polarity setting as a sentence's subject: "--inverted and --normal are"
    std::string_view smbus;      // "--smbus", "smbus=True"
    std::string_view base;       // "--base", "base="
    std::string_view bus;        // "--bus", "bus="
    std::string_view address;    // "--address", "address="
    std::string_view chip;       // a chip by its name: "--chip", "name="
    std::string_view all;        // every chip found: "--all", "tmx7410.open_all()"
    std::string_view names;      // what shows the chips' names: "tmx7410 sensors", "tmx7410.detect()"
    std::string_view celsius;    // "--celsius", "celsius=True"
    std::string_view raw;        // "--raw", "raw=True"
    std::string_view detect;     // what searches for chips: "tmx7410 detect", "tmx7410.detect()"
    std::string_view buses;      // what lists the I2C adapters; empty: nothing does
    std::string_view dump;       // what lists the registers: "tmx7410 dump", "Chip.dump()"
    // Writing 90 degrees to the register whose key stands for {}: "tmx7410 set --celsius {} 90".
    std::string_view degrees_example;
};

}  // namespace evalapp::chip
