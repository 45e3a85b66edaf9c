/*
 * Moves stored dates and year numbers of the open client by whole years. Each public function
 * passes a field list, a direction and a question to shift, which opens one guarded run and hands
 * the fields to shiftField one by one. Year numbers are changed by a single statement, while dates
 * are read, moved in Qt and written back row by row through the table's key. The first failing
 * field ends the run.
 */
#include "admin/dateshift.h"

#include "admin/guardedrun.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "io/logfile.h"

#include <span>

namespace kita {

namespace {

// One column to move. The flag decides between adding to a number in SQL and calendar arithmetic
// on a date.
struct Field
{
    const char *table;
    const char *field;
    bool year = false; // a year number, not a date
};

// Each column may stand here only once, since a second entry would move it a second time. A table
// appears once for every column concerned.
const Field kAll[] = {
    {"adressen", "gebdatum"},    {"adressen", "wegfallam"},  {"analyse", "datum"},
    {"anstell", "beginndat"},    {"anstell", "enddat"},      {"bartbetr", "gueltigvon"},
    {"bartbetr", "gueltigbis"},  {"belegung", "belvon"},     {"belegung", "belbis"},
    {"bbeleg", "gueltigvon"},    {"bbeleg", "gueltigbis"},   {"bbeleg", "faellig"},
    {"bbeleg", "ausfdat"},       {"bbeleg", "jazahltvon"},   {"bbeleg", "jazahltbis"},
    {"bbeleg", "abzvon"},        {"bbeleg", "abzbis"},       {"bbeleg", "wbzvon"},
    {"bbeleg", "wbzbis"},        {"bbeleg", "bjahr", true},  {"blauf", "datum"},
    {"blauf", "ausfdatum"},      {"blauf", "faellig"},       {"bpos", "ausfdat"},
    {"bpos", "faellig"},         {"bpos", "bezahltam"},      {"dta", "datum"},
    {"dta", "ausfdatum"},        {"gruki", "gkvon"},         {"gruki", "gkbis"},
    {"grultg", "glvon"},         {"grultg", "glbis"},        {"kind", "aufndat"},
    {"kind", "austrdat"},        {"kind", "geschw1gd"},      {"kind", "geschw2gd"},
    {"kind", "geschw3gd"},       {"kind", "aufnvdat"},       {"kind", "gebdatum"},
    {"kind", "anmdat"},          {"kind", "tetanus"},        {"kind", "behbdat"},
    {"kindbetr", "gueltigvon"},  {"kindbetr", "gueltigbis"}, {"kindbetr", "jazahltvon"},
    {"kindbetr", "jazahltbis"},  {"mitarb", "eintrdatum"},   {"mitarb", "austrdat"},
    {"termin", "beginndat"},     {"termin", "enddat"},       {"zahlung", "ausfdatum"},
    {"zahlung", "faellig"},      {"rechnung", "redatum"},    {"rechnung", "zahlbarbis"},
    {"rechnblk", "bjahr", true},
};

// Every entry is also in kAll, so running both lists moves these columns twice.
const Field kStaff[] = {
    {"adressen", "gebdatum"}, {"adressen", "wegfallam"}, {"anstell", "beginndat"}, {"anstell", "enddat"},
    {"grultg", "glvon"},      {"grultg", "glbis"},       {"mitarb", "eintrdatum"}, {"mitarb", "austrdat"},
    {"termin", "beginndat"},  {"termin", "enddat"},
};

// One field of one table moved by a year; false with the reason when a statement failed.
bool shiftField(GuardedRun &run, const Field &f, int years, QString *why)
{
    Connection &c = run.connection();
    const QString table = QString::fromLatin1(f.table), field = QString::fromLatin1(f.field);
    // The field has to be known to the catalogue and the table present in the database. If either
    // is lacking, that is logged and true returned, so the run goes on with the next field.
    const TableDef *def = Catalogue::instance().table(table);
    if (!def || !def->field(field) || !tablePresent(table)) {
        run.log().addline(QStringLiteral("Tabelle ") + table.toUpper() +
                              QStringLiteral(" mit dem Datumsfeld ") + field +
                              QStringLiteral(" ist nicht vorhanden."),
                          Value(qint64(2)));
        return true;
    }
    const QString ref = tableRef(table);
    if (f.year) {
        // The number of years is bound first and the filter's parameters follow, as in the
        // statement. With -1 a bjahr of 2024 becomes 2023; NULL and 0 stand for no year and stay.
        Params params{Value(qint64(years))};
        const QString filter = serverClientFilter(table, params);
        if (!c.exec(QStringLiteral("UPDATE ") + ref + QStringLiteral(" SET ") + field +
                        QStringLiteral(" = ") + field + QStringLiteral(" + ? WHERE ") + field +
                        QStringLiteral(" IS NOT NULL AND ") + field + QStringLiteral(" <> 0") + filter,
                    params)) {
            *why = c.lastError();
            return false;
        }
    } else {
        // Every date is written back by its key, so a table without one cannot be handled and
        // stops the run.
        if (def->keyField.isEmpty()) {
            *why =
                QStringLiteral("Die Tabelle ") + table.toUpper() + QStringLiteral(" hat keinen Schlüssel.");
            return false;
        }
        Params params;
        const QString filter = serverClientFilter(table, params);
        QueryResult rows;
        // The lower bound leaves out empty and zero dates, which would otherwise be moved like
        // real ones.
        if (!c.query(QStringLiteral("SELECT ") + def->keyField + QStringLiteral(", ") + field +
                         QStringLiteral(" FROM ") + ref + QStringLiteral(" WHERE ") + field +
                         QStringLiteral(" IS NOT NULL AND ") + field + QStringLiteral(" >= '1000-01-01'") +
                         filter,
                     params, rows)) {
            *why = c.lastError();
            return false;
        }
        const QString update = QStringLiteral("UPDATE ") + ref + QStringLiteral(" SET ") + field +
                               QStringLiteral(" = ? WHERE ") + def->keyField + QStringLiteral(" = ?");
        // All rows were fetched before the first update, so a moved date cannot come up again in
        // the same pass.
        for (const QList<Value> &row : std::as_const(rows.rows)) {
            // addYears falls back to the last valid day of the month: 29.02.2024 plus one year is
            // 28.02.2025, and taking the year off again gives 28.02.2024. Moving forward and back
            // therefore does not always restore the old value.
            const Value v = row.value(1);
            // A time stays with its date.
            const Value moved =
                v.isDateTime() ? Value(v.toDateTime().addYears(years)) : Value(v.toDate().addYears(years));
            // New date, key, then the filter's parameters, in the order of the question marks.
            Params up{moved, row.value(0)};
            const QString upFilter = serverClientFilter(table, up);
            if (!c.exec(update + upFilter, up)) {
                *why = c.lastError();
                return false;
            }
        }
    }
    run.log().addline(QStringLiteral("In Tabelle ") + table.toUpper() + QStringLiteral(" das Datumsfeld ") +
                      field + QStringLiteral(" geändert!"));
    return true;
}

// The span lets lists of different length share this function. The sign of years also picks the
// title, which speaks of one year, so the callers pass 1 or -1.
bool shift(std::span<const Field> fields, int years, const QString &question)
{
    GuardedRun run(years > 0 ? QStringLiteral("Datumswerte um ein Jahr erhöht")
                             : QStringLiteral("Datumswerte um ein Jahr verringert"),
                   QStringLiteral("datumsfelder"), QStringLiteral("kind"));
    if (!run.start(question))
        return false;
    QString why;
    // Table and column are put before the reason, because the error text of the database need not
    // name them.
    for (const Field &f : fields)
        if (!shiftField(run, f, years, &why))
            return run.fail(QStringLiteral("Tabelle ") + QString::fromLatin1(f.table).toUpper() +
                            QStringLiteral(", Datumsfeld ") + QString::fromLatin1(f.field) +
                            QStringLiteral(": ") + why);
    // The number is the length of the list; for kStaff it is 10.
    return run.finish(QString::number(fields.size()) + QStringLiteral(" Datumsfelder geändert."));
}

} // namespace

bool datumpluseinJahr()
{
    return shift(kAll, 1, QStringLiteral("Wollen Sie wirklich alle Datumswerte um ein Jahr erhöhen?"));
}

bool datumkindpluseinJahr()
{
    return shift(kAll, 1,
                 QStringLiteral("Wollen Sie wirklich alle Datumswerte der Kinder um ein Jahr erhöhen?"));
}

bool datumminuseinJahr()
{
    return shift(kAll, -1, QStringLiteral("Wollen Sie wirklich alle Datumswerte um ein Jahr verringern?"));
}

// The one command here that works on the shorter staff list.
bool datummabminuseinJahr()
{
    return shift(
        kStaff, -1,
        QStringLiteral("Wollen Sie wirklich alle Datumswerte des Personals um ein Jahr verringern?"));
}

} // namespace kita
