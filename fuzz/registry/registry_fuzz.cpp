// The COM registry file's text. parse_tree either names the damaged line or builds a tree; a
// tree it built, written by format_tree, parses again undamaged to the same tree, and writing
// that tree gives the same text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry_text.h"
#include "registry_tree.h"

namespace {

using namespace vela::com::registry::detail;

std::string_view g_text;

void expect(bool holds, const char* what, const std::string& detail = {}) {
    if (holds) return;
    std::fprintf(stderr, "registry text: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_text = std::string_view(reinterpret_cast<const char*>(data), size);
    Tree tree;
    if (const auto error = parse_tree(g_text, tree)) {
        const auto lines = std::size_t(std::count(g_text.begin(), g_text.end(), '\n')) + 1;
        expect(error->line >= 1 && error->line <= lines, "damage reported outside the text");
        expect(!error->reason.empty(), "damage reported without a reason");
        return 0;
    }
    for (const auto& [key, values] : tree.keys()) expect(is_valid_key(key), "tree holds an invalid key", key);
    const std::string written = format_tree(tree);
    Tree again;
    if (const auto error = parse_tree(written, again))
        expect(false, "the written tree is refused",
               "line " + std::to_string(error->line) + ", " + error->reason + "\n" + written);
    expect(again.keys() == tree.keys(), "the written tree parses to another tree", written);
    expect(format_tree(again) == written, "writing the tree again gives another text", written);
    return 0;
}
