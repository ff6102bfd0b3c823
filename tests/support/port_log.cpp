/*
 * Records what a World's ports and the message loop do as blank-separated tokens, and expands the
 * shorthand that tests write expected logs in. The constructor hooks a watcher into each port and
 * takes the message pump, and both hooks append through add to one text. The destructor unhooks
 * both, so the World must outlive the log. expand_log parses groups recursively through
 * expand_tokens.
 */
#include "port_log.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "vela/kernel/pump.h"

namespace vela::test {
namespace {

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::string token_of(const sim::PortAccess& a) {
    using A = sim::PortAccess;
    if (a.kind == A::claim) return a.value ? "claim" : "refused";
    if (a.kind == A::release) return "release";
    static const char* const kRegister[] = {"D", "R", "C"};
    // Offsets 0, 1 and 2 are named D, R and C; a higher offset shows as "+" and its value in hex,
    // so a read of offset 5 giving 0 is "+5:0".
    const std::string reg = a.offset < 3 ? kRegister[a.offset] : "+" + hex(a.offset);
    if (a.kind == A::write) {
        // The data register is written as "W3" and the others as "S=5" or "C=4"; a write the port
        // did not answer gets "!" appended.
        const std::string written = a.offset == 0 ? "W" : a.offset == 1 ? "S=" : reg + "=";
        return written + hex(a.value) + (a.failed ? "!" : "");
    }
    return a.failed ? reg + "!" : reg + ":" + hex(a.value);
}

}  // namespace

// The first port's base counts as current from the start, so its events carry no "@" mark; with no
// ports this is 0.
PortLog::PortLog(sim::World& world) : world_(world), current_base_(world.port_count() ? world.port(0).base() : 0) {
    for (std::size_t i = 0; i < world_.port_count(); ++i)
        world_.port(i).set_watcher([this](const sim::VirtualPort& port, const sim::PortAccess& access) {
            // A mark is added only when the port changes, so accesses to 0x378, then 0x278, then
            // 0x278 add "@278" once.
            if (port.base() != current_base_) {
                current_base_ = port.base();
                add("@" + hex(current_base_));
            }
            add(token_of(access));
        });
    // The log is passed as the pump's context, and each pass of the message loop adds ".".
    kernel::set_message_pump([](void* self) { static_cast<PortLog*>(self)->add("."); }, this);
}

PortLog::~PortLog() {
    // Both hooks point at this object, so they are cleared before it goes.
    kernel::set_message_pump(nullptr, nullptr);
    for (std::size_t i = 0; i < world_.port_count(); ++i) world_.port(i).set_watcher(nullptr);
}

void PortLog::add(std::string_view token) {
    if (!text_.empty()) text_ += ' ';
    text_ += token;
}

namespace {

// Tokens up to the end or to the ")*N" that closes the group; `at` moves past what was read.
std::vector<std::string> expand_tokens(std::string_view text, std::size_t& at, bool in_group) {
    std::vector<std::string> out;
    while (at < text.size()) {
        const char c = text[at];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (c == '(') {
            ++at;
            // The inner call stops on the matching ")" and leaves `at` there for the check below.
            const std::vector<std::string> group = expand_tokens(text, at, true);
            if (at + 1 >= text.size() || text[at] != ')' || text[at + 1] != '*')
                throw std::invalid_argument("a group needs ')*N' after it: " + std::string(text));
            at += 2;
            std::size_t times = 0;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) times = times * 10 + (text[at++] - '0');
            for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), group.begin(), group.end());
        } else if (c == ')') {
            if (!in_group) throw std::invalid_argument("')' without '(': " + std::string(text));
            return out;
        } else {
            // A token ends at a blank or a parenthesis, so "W0(W2 W3)*2" splits into "W0" and a
            // group.
            const std::size_t end = text.find_first_of(" \t\n()", at);
            out.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            at = end == std::string_view::npos ? text.size() : end;
        }
    }
    if (in_group) throw std::invalid_argument("'(' without ')*N': " + std::string(text));
    return out;
}

}  // namespace

std::string expand_log(std::string_view written) {
    std::size_t at = 0;
    std::string text;
    for (const std::string& token : expand_tokens(written, at, false)) {
        if (!text.empty()) text += ' ';
        text += token;
    }
    return text;
}

}  // namespace vela::test
