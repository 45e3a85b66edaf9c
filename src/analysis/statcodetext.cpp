/*
 * Turns the codes of the statistics survey into captions and reads and edits their texts in the
 * system table statkiju. Reading fills the table with the shipped lists if it does not exist yet,
 * then returns the rows in the order of the survey form; writing changes one existing row. Both go
 * through the system connection and answer a failure with false and a message in the error text.
 */
#include "analysis/statcodetext.h"

#include "data/catalogue.h"
#include "data/odbc.h"
#include "data/statcodes.h"
#include "data/systables.h"

namespace kita {

QString statCodeText(const QString &code, const QString &text)
{
    if (!text.trimmed().isEmpty())
        return text.trimmed();
    // The code as stored: "02" is another code than "2" on the survey form.
    const QString c = code.trimmed();
    // No code and no text gives an empty caption, so a field left unset prints blank and is not
    // shown as a missing text.
    if (c.isEmpty())
        return QString();
    return QStringLiteral("Code ") + c + QStringLiteral(" (Text fehlt)");
}

QString statCodeListName(const QString &typ)
{
    const QString t = typ.trimmed().toUpper();
    if (t == u"TA")
        return QStringLiteral("Art des Trägers");
    if (t == u"RF")
        return QStringLiteral("Rechtsform des Trägers");
    if (t == u"SB")
        return QStringLiteral("Stellung im Beruf");
    if (t == u"AB")
        return QStringLiteral("Arbeitsbereich");
    if (t == u"AA")
        return QStringLiteral("Berufsausbildungsabschluss");
    // An unknown list keeps its upper-cased key as its name, so that messages still say which list
    // is meant.
    return t;
}

QString statCodeTextsWhere()
{
    return QStringLiteral(
        "Die fehlenden Texte entnehmen Sie dem Erhebungsbogen des Statistischen Landesamts; "
        "eintragen kann sie der Systemadministrator oder ein Supervisor unter 'Texte der "
        "Statistik-Codes bearbeiten'.");
}

namespace {

// The column width comes from the table definition, so the length check follows a change there;
// 120 applies only when the definition is not found.
int textWidth()
{
    registerSystemTables();
    const TableDef *t = Catalogue::instance().table(QStringLiteral("statkiju"));
    const FieldDef *f = t ? t->field(QStringLiteral("bez")) : nullptr;
    return f ? f->width : 120;
}

} // namespace

bool readStatCodeRows(QList<StatCodeRow> &rows, QString *error)
{
    // Cleared before the first exit, so a failed read leaves an empty list and no rows of an
    // earlier call.
    rows.clear();
    Connection *sys = systemConnection();
    if (!sys) {
        if (error)
            *error = QStringLiteral("Keine Verbindung zum Systemordner.");
        return false;
    }
    // A new installation gets the shipped lists first.
    if (!sys->tableExists(QStringLiteral("statkiju"), systemSchema()) &&
        !fillStatCodes(*sys, systemSchema())) {
        if (error)
            *error = sys->lastError();
        return false;
    }
    QueryResult r;
    if (!sys->query(QStringLiteral("SELECT typ, id, bez FROM ") + systemTable(QStringLiteral("statkiju")) +
                        QStringLiteral(" ORDER BY typ, id"),
                    {}, r)) {
        if (error)
            *error = sys->lastError();
        return false;
    }
    static const QStringList order{QStringLiteral("TA"), QStringLiteral("RF"), QStringLiteral("SB"),
                                   QStringLiteral("AB"), QStringLiteral("AA")};
    for (int i = 0; i < r.size(); ++i)
        rows << StatCodeRow{r.value(i, QStringLiteral("typ")).toString().trimmed(),
                            r.value(i, QStringLiteral("id")).toString().trimmed(),
                            r.value(i, QStringLiteral("bez")).toString().trimmed()};
    // The query sorts by letter, which would put AA first. The stable sort moves the lists into
    // form order and keeps the id order within each list; a type not in the list ranks 99 and goes
    // to the end.
    std::stable_sort(rows.begin(), rows.end(), [](const StatCodeRow &a, const StatCodeRow &b) {
        const qsizetype x = order.indexOf(a.typ), y = order.indexOf(b.typ);
        return (x < 0 ? 99 : x) < (y < 0 ? 99 : y);
    });
    return true;
}

bool writeStatCodeText(const QString &typ, const QString &id, const QString &bez, QString *error)
{
    // A text that is too long is refused as a whole and not cut, and the message gives both
    // lengths.
    const int width = textWidth();
    if (bez.size() > width) {
        if (error)
            *error = QStringLiteral("Der Text zu ") + statCodeListName(typ) + QStringLiteral(" Code ") + id +
                     QStringLiteral(" ist ") + QString::number(bez.size()) +
                     QStringLiteral(" Zeichen lang; gespeichert werden höchstens ") + QString::number(width) +
                     QStringLiteral(" Zeichen.");
        return false;
    }
    Connection *sys = systemConnection();
    if (!sys || !sys->exec(QStringLiteral("UPDATE ") + systemTable(QStringLiteral("statkiju")) +
                               QStringLiteral(" SET bez = ? WHERE typ = ? AND id = ?"),
                           {Value(bez), Value(typ), Value(id)})) {
        if (error)
            *error = QStringLiteral("Der Text konnte nicht gespeichert werden: ") +
                     (sys ? sys->lastError() : QStringLiteral("keine Verbindung zum Systemordner"));
        return false;
    }
    return true;
}

} // namespace kita
