/*
 * Turns a typed command line into a PromptCommand, returning at the first reserved word that
 * matches, so the call parser sees just what is left over.
 */
#include "program/menu/promptcommand.h"

namespace kita {

PromptCommand parsePromptCommand(const QString &line)
{
    PromptCommand out;
    const QString text = line.trimmed();
    if (text.isEmpty())
        return out;
    // The line is already trimmed, so a bare "REPAIR" lacks the blank and goes on to the call
    // parser.
    if (text.left(7).toUpper() == u"REPAIR ") {
        out.kind = PromptCommand::Repair;
        return out;
    }
    if (text.startsWith(QStringLiteral("TUSE"))) {
        out.kind = PromptCommand::Tuse;
        // "TUSE abc" gives "abc"; "TUSE" alone leaves the table empty.
        out.table = text.mid(5).trimmed();
        return out;
    }
    if (text == u"REPORTS") {
        out.kind = PromptCommand::Reports;
        return out;
    }
    if (text == u"SYSAUSW") {
        out.kind = PromptCommand::Sysausw;
        return out;
    }
    if (text == u"CLEAR_DB") {
        out.kind = PromptCommand::ClearDb;
        return out;
    }
    const std::optional<CommandCall> call = parseCommandCall(text);
    if (!call) {
        out.kind = PromptCommand::Invalid;
        return out;
    }
    out.kind = PromptCommand::Call;
    out.call = *call;
    return out;
}

} // namespace kita
