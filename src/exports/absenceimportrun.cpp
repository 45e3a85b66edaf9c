/*
 * Turns a procedure name and a mode, both given as text, into one run of the matching import
 * class. The mode is checked before the procedure, so no import object exists yet when an unknown
 * mode is refused. importbatchfehlzeiten takes both from a job id and passes them on with silent
 * set.
 */
#include "exports/absenceimportrun.h"

#include "exports/aidaimport.h"
#include "exports/periodimport.h"
#include "util/messages.h"

#include <memory>

namespace kita {

bool importFehlzeiten(const QString &procedure, const QString &mode, bool silent, qint64 group)
{
    const QString p = procedure.trimmed().toUpper(), m = mode.trimmed().toUpper();
    if (m != u"" && m != u"G" && m != u"M") {
        MsgErr(QStringLiteral("Die Importart '") + mode.trimmed() +
               QStringLiteral("' ist für den Import von Fehlzeiten nicht bekannt!"));
        return false;
    }
    // AIDA is handled apart because its class is used by itself here and not through
    // diCSVFehlzeitenP; it offers no run per client.
    if (p == u"AIDA") {
        if (m == u"M") {
            MsgErr(QStringLiteral("Fehlzeiten aus AIDA werden nicht je Einrichtung importiert!"));
            return false;
        }
        diCSVFehlzeitenAIDA imp;
        return m.isEmpty() ? imp.import(silent, QString()) : imp.batchImport(silent, QString(), group);
    }
    std::unique_ptr<diCSVFehlzeitenP> imp;
    if (p == u"PUS")
        imp = std::make_unique<diCSVFehlzeitenPuS>();
    else if (p == u"ASES")
        imp = std::make_unique<diCSVFehlzeitenASES>();
    else if (p == u"ATOSS")
        imp = std::make_unique<diCSVFehlzeitenATOSS>();
    if (!imp) {
        MsgErr(QStringLiteral("Das Verfahren '") + procedure.trimmed() +
               QStringLiteral("' ist für den Import von Fehlzeiten nicht bekannt!"));
        return false;
    }
    if (m.isEmpty())
        return imp->import(silent, QString());
    if (m == u"G")
        return imp->batchImport(silent, QString(), group);
    return imp->batchManImport(silent, QString(), group);
}

bool importbatchfehlzeiten(const QString &id, qint64 group, const QString &)
{
    QString procedure = id.trimmed();
    QString mode = QStringLiteral("G");
    // "PuS-M" becomes procedure "PuS" with mode "M"; "PuS" alone keeps "G". The batch id is not
    // used.
    if (procedure.endsWith(QStringLiteral("-M"), Qt::CaseInsensitive)) {
        procedure.chop(2);
        mode = QStringLiteral("M");
    }
    return importFehlzeiten(procedure, mode, true, group);
}

} // namespace kita
