/*
 * Writes the problems and totals of children and staff into the log as HTML. child and person both
 * go through problems, each under a notice given on its first use, and person also remembers who
 * was left out. staffSummary reads that list, so it has to follow the person calls. Names are
 * taken as plain text and escaped on output, while messages pass through with their markup.
 */
#include "analysis/statprotokoll.h"

#include "io/logfile.h"

#include <QRegularExpression>

namespace kita {

namespace {

// Ends the paragraph that both notices open, so it must stay last in them.
const QString kCheck =
    QStringLiteral("Überprüfen Sie folgende Daten, bevor Sie die Statistik ausgeben:<br>&nbsp;</p>");

} // namespace

// Errors and warnings go to the log as separate entries, each list in one paragraph.
void StatProtocol::problems(const QString &title, const QStringList &errors, const QStringList &warnings)
{
    m_log.add(QStringLiteral("<p><b>") + title.toHtmlEscaped() + QStringLiteral("</b></p>"));
    if (!errors.isEmpty())
        m_log.adderror(QStringLiteral("<p>") + errors.join(QStringLiteral("<br>")) + QStringLiteral("</p>"));
    if (!warnings.isEmpty())
        m_log.addwarning(QStringLiteral("<p>") + warnings.join(QStringLiteral("<br>")) +
                         QStringLiteral("</p>"));
}

bool StatProtocol::child(const QString &kindname, const QStringList &errors, const QStringList &warnings)
{
    if (errors.isEmpty() && warnings.isEmpty())
        return false;
    // The flag is never reset, so a second run with the same object would lack the notice.
    if (!m_childNotice) {
        m_childNotice = true;
        m_log.add(QStringLiteral("<p><span class=\"red\"><b>Die Angaben zu den Kindern sind möglicherweise "
                                 "unvollständig!</b></span><br>") +
                  kCheck);
    }
    problems(QStringLiteral("Kind: ") + kindname, errors, warnings);
    return true;
}

void StatProtocol::childSummary(int present, int accepted, int deferred)
{
    // With no accepted child the error stands alone, and the number present is not told.
    if (accepted <= 0) {
        m_log.adderror(QStringLiteral(
            "<p>Es konnten keine aktiven Kinder und zugehörige Statistikangaben ermittelt werden.</p>"));
        return;
    }
    m_log.add(QStringLiteral("<br><p><b>Es wurden %1 aktive Kinder ermittelt.<br>"
                             "Davon haben %2 Kinder gültige Statistikangaben.</b></p>")
                  .arg(present)
                  .arg(accepted));
    if (deferred > 0)
        m_log.add(
            QStringLiteral("<p class=\"green\"><b>%1 Kinder wurden vom Schulbesuch zurückgestellt.</b></p>")
                .arg(deferred));
}

bool StatProtocol::person(const QString &name, const QStringList &errors, const QStringList &warnings)
{
    if (errors.isEmpty() && warnings.isEmpty())
        return false;
    if (!m_staffNotice) {
        m_staffNotice = true;
        m_log.add(QStringLiteral("<p><span class=\"red\"><b>Die Angaben zum Personal sind möglicherweise "
                                 "unvollständig!</b></span><br>") +
                  kCheck);
    }
    if (!errors.isEmpty()) {
        // staffSummary escapes the list as a whole, so tags left in a message would show up as
        // text there. The copy is needed because remove changes the string itself.
        QStringList faults;
        for (const QString &e : errors)
            faults << QString(e).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).trimmed();
        m_leftOut << name + QStringLiteral(" (") + faults.join(QStringLiteral(" ")) + u')';
    }
    // The addition appears only with errors; a person with warnings alone is still reported.
    problems(errors.isEmpty() ? name : name + QStringLiteral(" – wird nicht gemeldet"), errors, warnings);
    return true;
}

// pedagogical alone decides: with 0 and 3 the error is added and the 3 are not mentioned.
void StatProtocol::staffSummary(int pedagogical, int domestic)
{
    if (pedagogical <= 0) {
        m_log.adderror(
            QStringLiteral("<p>&nbsp;<br><span class=\"red\"><b>Es konnten keine Angaben zum Personal "
                           "ermittelt werden!</b></span><br>"
                           "Überprüfen Sie unter 'Verwaltung->Mitarbeiter', ob Sie alle MitarbeiterInnen "
                           "richtig angelegt haben. Überprüfen Sie insbesondere das Eintritts- und "
                           "Austrittsdatum sowie die angelegten Anstellungen.<br>&nbsp;</p>"));
        if (!m_leftOut.isEmpty())
            m_log.adderror(QStringLiteral("<p>Wegen fehlender oder fehlerhafter Angaben nicht gemeldet: ") +
                           m_leftOut.join(QStringLiteral(", ")).toHtmlEscaped() + QStringLiteral("</p>"));
        return;
    }
    m_log.add(QStringLiteral(
                  "<br><p><b>Es wurden %1 Personen im Bereich pädagogisches- und Verwaltungspersonal "
                  "ermittelt.<br>Es wurden %2 Personen im Bereich hauswirtschaftlich/technisches Personal "
                  "ermittelt.</b></p>")
                  .arg(pedagogical)
                  .arg(domestic));
}

} // namespace kita
