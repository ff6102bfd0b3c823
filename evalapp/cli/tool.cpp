/*
 * Turns one command line into an exit code. run parses the words, answers --version and the
 * overview itself, finds the verb by name and runs it. run_verb turns library failures into usage
 * or io Failures. run prints any Failure on standard error, prefixed with the verb's name when
 * that names a known verb. A result counts only once standard output has taken it whole.
 */
#include "cli/tool.h"

#include <algorithm>

#include "cli/output_stream.h"
#include "cli/verbs.h"
#include "chip/link_error.h"
#include "chip/device_search.h"
#include "vela/com/hresult.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

// print_overview builds the verb list that follows this text from verbs(), so a verb added to that
// table shows up here with no change to the string.
constexpr std::string_view kOverview =
    "usage: tmx7410 VERB [OPTIONS] [ARGUMENTS]\n"
    "\n"
    "The TMX7410 thermal monitor from scripts, through the VelaCom library as the evaluation\n"
    "program reaches it. Addresses are hexadecimal (0x optional); values are decimal, or\n"
    "hexadecimal with 0x. Nothing asks for confirmation. Short options: -h help, -p port,\n"
    "-s smbus, -b bus, -a address, -j json, -c celsius, -i interval, -n count.\n"
    "\n"
    "verbs:\n";

constexpr std::string_view kExitCodes =
    "\n"
    "exit codes: 0 done; 1 no TMX7410 found, or none answering where the options say;\n"
    "2 usage: bad option or argument, unknown register, value out of range, read-only register,\n"
    "a file that is not a dump (nothing reaches the bus); 3 the library, a device or a file\n"
    "failed, standard output included; 4 the device holds another value than the one written;\n"
    "5 load stopped by SIGINT or SIGTERM before its last write (standard error says which\n"
    "registers were written).\n"
    "\n"
    "tmx7410 VERB --help says more about each verb; tmx7410 --version gives the version.\n";

// This is a linear search by exact, case-sensitive name. It gives nullptr when nothing matches,
// and run_words turns that into a usage error.
const Verb* find_verb(std::string_view name) {
    const auto& all = verbs();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Verb& v) { return v.name == name; });
    return it == all.end() ? nullptr : &*it;
}

void print_overview(std::ostream& out) {
    out << kOverview;
    for (const Verb& verb : verbs()) {
        std::string name(verb.name);
        // resize pads the name to eight characters and would cut a longer one. The longest name,
        // sensors, has seven, so at least one space stays before each summary.
        name.resize(8, ' ');
        out << "  " << name << verb.summary << '\n';
    }
    out << kExitCodes << "The README: " << kReadmePath << '\n';
}

// What the library said, and what usually helps.
std::string library_failure(const chip::LinkError& error) {
    std::string text = "the library failed: " + chip::failure_reason(error).toStdString();
    // Only a class that is not registered gets the registration hint. Every other library failure
    // points at the README's section on real hardware.
    if (error.code() == REGDB_E_CLASSNOTREG)
        text += "\nregister it first: build/bin/regsvr build/bin/libVelaComPort01.so (VELA_COM_REGISTRY names the registry)";
    else
        text += "\n\"Running on real hardware\" in " + std::string(kReadmePath) + " says how to reach ports and the SMBus";
    return text;
}

Exit run_verb(const Verb& verb, const Arguments& arguments, Output& output) {
    try {
        return verb.run(arguments, output);
    } catch (const chip::LinkError& error) {
        // A platform setting is the user's to mend, as a bad option is; its line says how.
        if (chip::is_setting_failure(error)) throw Failure(FailureKind::usage, error.reason());
        throw Failure(FailureKind::io, library_failure(error));
    }
}

// The command line's verb (or --help, --version) run; `verb_name` is the verb as given.
Exit run_words(const std::vector<std::string>& words, Output& output, std::string& verb_name) {
    const Arguments arguments = parse_arguments(words);
    // verb_name is set before any verb lookup or run that can throw, so run can still name the
    // verb in its error line.
    verb_name = arguments.verb;
    // --version is answered here only when no verb is given. Behind a verb it is not handled here.
    if (arguments.verb.empty() && arguments.has("--version")) {
        output.out << "tmx7410 " << EVALAPP_VERSION_MAJOR << '.' << EVALAPP_VERSION_MINOR << '.' << EVALAPP_VERSION_PATCH
                   << '\n';
        return Exit::ok;
    }
    if (arguments.verb.empty()) {
        // With no verb, the overview goes to standard output with exit ok for --help. Otherwise it
        // goes to standard error with exit usage.
        print_overview(arguments.has("--help") ? output.out : output.err);
        return arguments.has("--help") ? Exit::ok : Exit::usage;
    }
    const Verb* verb = find_verb(arguments.verb);
    if (!verb) usage_error("unknown verb " + vela::settings::quoted(arguments.verb) + "; tmx7410 --help lists them");
    if (arguments.has("--help")) {
        // Verbs whose takes_link is set get the shared link options' help after their own.
        output.out << verb->help << (verb->takes_link ? kLinkHelp : "");
        return Exit::ok;
    }
    // The verb's chip object, and with it the library's objects and the ports, went with it.
    return run_verb(*verb, arguments, output);
}

}  // namespace

int run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    Output output{out, err};
    std::string verb_name;
    try {
        const Exit code = run_words(words, output, verb_name);
        // A result that did not reach standard output whole is no result.
        require_written(out);
        return int(code);
    } catch (const Failure& failure) {
        // Standard output is flushed first, so what the verb already printed comes before the
        // error line when both streams share a terminal.
        out.flush();
        // The verb prefix appears only for a known verb. For example, "tmx7410 foo" reports
        // "tmx7410: unknown verb ..." without repeating foo.
        err << "tmx7410" << (verb_name.empty() || !find_verb(verb_name) ? "" : " " + verb_name) << ": " << failure.what()
            << '\n';
        return int(exit_code(failure.kind()));
    } catch (const std::exception& error) {
        // Any other exception gets no verb prefix and exits as an io failure.
        err << "tmx7410: " << error.what() << '\n';
        return int(Exit::io);
    }
}

}  // namespace evalapp::cli
