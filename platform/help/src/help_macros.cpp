/*
 * Parses WinHelp macro strings and runs the macros it knows against a help window. parse_macros
 * splits the text at ';' or ':' outside quotes and parentheses. parse_macro splits each piece into
 * a name and comma-separated, unquoted arguments. run_macros looks each name up, in its full or
 * short form and in any case, in a fixed table. It runs the actions in order and stops at the
 * first unknown name.
 */
#include "help_macros.h"

#include <array>

#include "help_window.h"
#include "help_windows.h"

namespace vela::help {

namespace {

// Splits at the separators that stand outside quotes and parentheses.
QStringList split_top_level(const QString& text, const QString& separators) {
    QStringList parts;
    QString part;
    int depth = 0;
    QChar quote_end;
    for (const QChar c : text) {
        if (!quote_end.isNull()) {
            if (c == quote_end) quote_end = QChar();
        } else if (c == u'"') {
            quote_end = u'"';
        } else if (c == u'`') {
            // A backquote opens a quote that a single quote closes, as in `text'. Inside either
            // kind of quote, parentheses and separators are ordinary characters.
            quote_end = u'\'';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && separators.contains(c)) {
            parts << part;
            part.clear();
            // The separator itself is left out of both parts.
            continue;
        }
        part += c;
    }
    parts << part;
    return parts;
}

// Only a matching pair of outer quotes is removed: "text" or `text'. A lone quote stays.
QString unquoted(QString text) {
    text = text.trimmed();
    const bool quoted = text.size() >= 2 && ((text.front() == u'"' && text.back() == u'"') ||
                                             (text.front() == u'`' && text.back() == u'\''));
    return quoted ? text.mid(1, text.size() - 2) : text;
}

Macro parse_macro(const QString& text) {
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.lastIndexOf(u')');
    if (open < 0) return {text.trimmed(), {}};
    Macro macro{text.left(open).trimmed(), {}};
    // When no ')' follows the '(', the rest of the text is the argument list. For example,
    // "JI(`a.hlp', t1)" gives the name "JI" and the arguments "a.hlp" and "t1".
    const QString inside = text.mid(open + 1, (close > open ? close : text.size()) - open - 1);
    if (!inside.trimmed().isEmpty())
        for (const QString& argument : split_top_level(inside, QStringLiteral(",")))
            macro.arguments << unquoted(argument);
    return macro;
}

QString last_argument(const Macro& macro) { return macro.arguments.isEmpty() ? QString() : macro.arguments.back(); }

// "main" names the main window, as in WinHelp.
void close_named_window(HelpWindow& window, const Macro& macro) {
    QString name = last_argument(macro);
    if (name.compare(QStringLiteral("main"), Qt::CaseInsensitive) == 0) name.clear();
    // When no window has that name, nothing is closed.
    if (HelpWindow* named = find_window(window.document(), name)) named->close();
}

using Action = void (*)(HelpWindow&, const Macro&);

struct KnownMacro {
    const char* name;
    const char* short_name;
    Action run;
};

// JumpContext reads its number with base 0, so "0x10" and "16" both mean 16. JumpContext, JumpId
// and CloseWindow use only their last argument, so "JI(file, topic)" jumps to topic in the current
// document.
const std::array<KnownMacro, 9> kMacros{{
    {"Contents", "", [](HelpWindow& w, const Macro&) { w.show_contents(); }},
    {"JumpContents", "", [](HelpWindow& w, const Macro&) { w.show_contents(); }},
    {"JumpContext", "JC", [](HelpWindow& w, const Macro& m) { w.show_context(last_argument(m).toUInt(nullptr, 0)); }},
    {"JumpId", "JI", [](HelpWindow& w, const Macro& m) { w.show_topic(last_argument(m)); }},
    {"Search", "", [](HelpWindow& w, const Macro&) { w.find_keyword({}); }},
    {"Find", "", [](HelpWindow& w, const Macro&) { w.find_keyword({}); }},
    {"Back", "", [](HelpWindow& w, const Macro&) { w.go_back(); }},
    {"CloseWindow", "CW", close_named_window},
    {"Exit", "", [](HelpWindow&, const Macro&) { close_all(); }},
}};

const KnownMacro* known(const QString& name) {
    // An empty short_name means the macro has no short form, and it is never matched against a
    // name.
    for (const auto& macro : kMacros)
        if (name.compare(QLatin1String(macro.name), Qt::CaseInsensitive) == 0 ||
            (*macro.short_name && name.compare(QLatin1String(macro.short_name), Qt::CaseInsensitive) == 0))
            return &macro;
    return nullptr;
}

}  // namespace

std::vector<Macro> parse_macros(const QString& text) {
    std::vector<Macro> macros;
    // ':' separates macros just as ';' does, but one inside quotes does not: "JI(`a:b')" stays one
    // macro. Empty pieces are dropped.
    for (const QString& part : split_top_level(text, QStringLiteral(";:")))
        if (!part.trimmed().isEmpty()) macros.push_back(parse_macro(part));
    return macros;
}

bool run_macros(HelpWindow& window, const QString& text) {
    for (const Macro& macro : parse_macros(text)) {
        const KnownMacro* action = known(macro.name);
        if (!action) {
            // Macros before the unknown one have already run, and those after it are not run. The
            // status line names the macro that stopped the run.
            window.set_status(QObject::tr("Unknown help macro: %1").arg(macro.name));
            return false;
        }
        action->run(window, macro);
    }
    return true;
}

}  // namespace vela::help
