/*
 * Saves, reads and removes analyses and their child, staff and year-value rows, all tied together
 * by the analysis number annr. A plain analysis stores its lines in full; a model stores only its
 * differences, which the replay methods lay over lines the caller has already loaded from the
 * analysis. Saving goes through replaceRows(), which deletes the old rows and writes the new ones
 * in one transaction, while the insert methods check the widths and fill one record each. Methods
 * report failure by their return value and leave the message in cerror.
 */
#include "analysis/analysisstore.h"

#include "data/bofactory.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "util/money.h"

namespace kita {

namespace {

// One stored difference of a model laid over the analysis's lines: a deleted row marks its
// line "D", a changed row replaces its line ("A"), a row of its own is added ("N").
template <class Line> void applyDiff(QList<Line> &lines, int match, Line *changed)
{
    // A deletion whose line is not in the analysis has nothing to mark and is passed over.
    if (!changed) {
        if (match >= 0)
            lines[match].status = QStringLiteral("D");
        return;
    }
    // The status is set before the copy, since the list takes the line as it is at that moment.
    changed->status = match >= 0 ? QStringLiteral("A") : QStringLiteral("N");
    if (match >= 0)
        lines[match] = *changed;
    else
        lines << *changed;
}

// Stands in gew of a child row or in quali of a staff row, where month letters are kept otherwise,
// and marks the line as removed in the model.
const QString kDelete = QStringLiteral("DELETE");

bool isDeleteText(const Value &v)
{
    return v.toString().trimmed() == kDelete;
}

// A line a model keeps as its difference to the analysis: changed, added or removed.
template <class Line> bool isModelDiff(const Line &l)
{
    // An empty status means unchanged; such lines are not stored with a model, as they come from
    // the analysis itself.
    return l.status == u"A" || l.status == u"N" || l.status == u"D";
}

// Rows of one analysis in stored order.
bool rowsOf(const QString &table, qint64 annr, const QString &extra, Params params, QueryResult &r,
            QString &error)
{
    Connection *c = tableConnection(table);
    if (!c) {
        error = QStringLiteral("Die Tabelle %1 ist nicht erreichbar.").arg(table.toUpper());
        return false;
    }
    // The placeholders are filled by position: annr first, then the values for extra, and the
    // client filter's part of the condition stands last. The filter is fetched before the query
    // because it works with the same parameter list.
    Params p{Value(annr)};
    p << params;
    const QString filter = serverClientFilter(table, p);
    if (!c->query(QStringLiteral("SELECT * FROM ") + tableRef(table) + QStringLiteral(" WHERE annr = ?") +
                      extra + filter + QStringLiteral(" ORDER BY idnr"),
                  p, r)) {
        error = QStringLiteral("Die Tabelle %1 konnte nicht gelesen werden: %2")
                    .arg(table.toUpper(), c->lastError());
        return false;
    }
    return true;
}

AnalysisChildLine childOfRow(const QueryResult &r, int row)
{
    // Texts are trimmed before they are converted: months without a value are stored as "-", so
    // "-AB" keeps its place and becomes " AB", while converting first would let trim shift the
    // months. The municipality and the status are not read; applyDiff() sets the status for
    // models.
    AnalysisChildLine l;
    l.kindnr = r.value(row, QStringLiteral("kindnr")).toInt();
    l.name = r.value(row, QStringLiteral("kindname")).toString().trimmed();
    l.gew = analysistext::weightingFromStored(r.value(row, QStringLiteral("gew")).toString().trimmed());
    l.ber = analysistext::fromStored(r.value(row, QStringLiteral("ber")).toString().trimmed());
    l.zeit = analysistext::fromStored(r.value(row, QStringLiteral("zeit")).toString().trimmed());
    l.foerd = analysistext::fromStored(r.value(row, QStringLiteral("foerd")).toString().trimmed());
    l.monpar = analysistext::fromStored(r.value(row, QStringLiteral("monpar")).toString().trimmed());
    l.ferientage = int(r.value(row, QStringLiteral("ferientage")).toInt());
    l.vorkurs = r.value(row, QStringLiteral("vorkurs")).toBool();
    return l;
}

AnalysisStaffLine staffOfRow(const QueryResult &r, int row)
{
    auto text = [&](const char *f) { return r.value(row, QString::fromLatin1(f)).toString(); };
    AnalysisStaffLine l;
    l.persnr = r.value(row, QStringLiteral("persnr")).toInt();
    l.mabid = r.value(row, QStringLiteral("mabid")).toInt();
    l.name = text("name").trimmed();
    l.origin = text("ber").trimmed();
    l.bergru = text("bergru").trimmed();
    l.tarifgru = text("tarifgru").trimmed();
    l.quali = analysistext::qualiFromStored(text("quali").trimmed());
    // Hours and costs are cut by position in widths of 5 and 10, the widths insertStaff() writes,
    // so these texts are not trimmed as a whole.
    l.hours = analysistext::numbersFromFields(text("arbzeit"), 5);
    l.costs = analysistext::numbersFromFields(text("persko"), 10);
    l.kquali = analysistext::qualiFromStored(text("kquali").trimmed());
    l.khours = analysistext::numbersFromFields(text("karbzeit"), 5);
    return l;
}

// A business object of an analysis table; its keys come from the client's key counters.
std::unique_ptr<xbo> tableBo(const char *dataId)
{
    // May be null; the callers test for that together with new_().
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QString::fromLatin1(dataId));
    if (bo)
        bo->cautokeymode = QStringLiteral("Md");
    return bo;
}

bool anyHours(const MonthValues &v)
{
    // Twelve zeros count as no hours, and saveStaffLines() then writes no row for that kind.
    return std::any_of(v.cbegin(), v.cend(), [](double h) { return h > 0; });
}

} // namespace

// Refuses a text that is too long instead of cutting it, and leaves the reason in cerror. A text
// of exactly the width passes: a name of 40 characters fits, one of 41 does not.
bool AnalysisStore::fits(const QString &what, const QString &text, int width)
{
    if (text.size() <= width)
        return true;
    cerror = QStringLiteral("%1 \"%2\" ist länger als %3 Zeichen und wird nicht gespeichert.")
                 .arg(what, text)
                 .arg(width);
    return false;
}

// Writes the head row of an analysis and returns its new key, which the line methods take as annr;
// 0 means failure. An empty kind becomes "I" and an empty mode "B".
qint64 AnalysisStore::createAnalysis(const QString &kind, const QString &mode, const QDate &date)
{
    std::unique_ptr<xbo> bo = tableBo("na");
    if (!bo || !bo->new_()) {
        cerror = QStringLiteral("Eine neue Analyse konnte nicht angelegt werden.");
        return 0;
    }
    bo->ds.set(QStringLiteral("datum"), Value(date));
    bo->ds.set(QStringLiteral("anart"), Value(kind.isEmpty() ? QStringLiteral("I") : kind));
    bo->ds.set(QStringLiteral("mode"), Value(mode.isEmpty() ? QStringLiteral("B") : mode));
    if (!bo->write()) {
        cerror = QStringLiteral("Die neue Analyse konnte nicht gespeichert werden. %1").arg(bo->geterror());
        return 0;
    }
    return bo->vkey.toInt();
}

// The condition's placeholders must match params in number and order. params is a copy, so the
// work of the client filter on it does not reach the caller's list.
bool AnalysisStore::deleteRows(const QString &table, const QString &condition, Params params)
{
    Connection *c = tableConnection(table);
    const QString filter = serverClientFilter(table, params);
    if (c && c->exec(QStringLiteral("DELETE FROM ") + tableRef(table) + QStringLiteral(" WHERE ") +
                         condition + filter,
                     params))
        return true;
    cerror = QStringLiteral("Die Zeilen der Tabelle %1 konnten nicht gelöscht werden.").arg(table.toUpper());
    return false;
}

bool AnalysisStore::replaceRows(const QString &table, const QString &condition, const Params &params,
                                const std::function<bool()> &write)
{
    Connection *c = tableConnection(table);
    // Without a connection no transaction can be opened; deleteRows() then fails and sets the
    // message.
    if (!c)
        return deleteRows(table, condition, params);
    // The commit is reached only when both the delete and write() have succeeded, so a line
    // refused halfway does not end in a committed half set. write() must use the same connection's
    // table and return false on failure.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    return deleteRows(table, condition, params) && write() && t.commit();
}

// Writes one child row. A removed child gets only its keys, its name and the marker in gew; the
// month texts are neither checked nor stored then.
bool AnalysisStore::insertChild(qint64 annr, const AnalysisChildLine &l, bool deleted)
{
    const QString name = l.name.trimmed();
    if (!fits(QStringLiteral("Der Name"), name, 40))
        return false;
    std::unique_ptr<xbo> bo = tableBo("nk");
    if (!bo || !bo->new_()) {
        cerror = QStringLiteral("Eine Kinderzeile der Analyse konnte nicht angelegt werden.");
        return false;
    }
    Record &ds = bo->ds;
    ds.set(QStringLiteral("annr"), Value(annr));
    ds.set(QStringLiteral("kindnr"), Value(l.kindnr));
    ds.set(QStringLiteral("kindname"), Value(name));
    if (deleted) {
        ds.set(QStringLiteral("gew"), Value(kDelete));
    } else {
        // The default line of a new model child carries 14 funding marks; the months are 12.
        const struct
        {
            const char *field;
            QString text;
            int width;
        } texts[] = {{"gew", l.gew, 13},
                     {"ber", l.ber, 12},
                     {"zeit", l.zeit, 26},
                     {"foerd", l.foerd.left(kAnalysisMonths), 12},
                     {"monpar", l.monpar, 13}};
        // The widths leave room for what follows the twelve months: a 13th character in gew and
        // monpar, and characters 25 and 26 in zeit. toStored() swaps characters one for one, so
        // the length checked is that of the text in memory.
        for (const auto &t : texts) {
            const QString stored = analysistext::toStored(t.text);
            if (!fits(QStringLiteral("Die Monatsangabe %1 von %2").arg(QLatin1String(t.field), name), stored,
                      t.width))
                return false;
            ds.set(QString::fromLatin1(t.field), Value(stored));
        }
        ds.set(QStringLiteral("ferientage"), Value(l.ferientage));
        ds.set(QStringLiteral("vorkurs"), Value(l.vorkurs));
    }
    if (!bo->write()) {
        cerror = QStringLiteral("Die Kinderzeile \"%1\" konnte nicht gespeichert werden. %2")
                     .arg(name, bo->geterror());
        return false;
    }
    return true;
}

bool AnalysisStore::saveChildLines(qint64 annr, const QList<AnalysisChildLine> &lines)
{
    // An empty list is valid too: it removes the stored rows and writes none.
    return replaceRows(QStringLiteral("anki"), QStringLiteral("annr = ?"), {Value(annr)}, [&] {
        for (const AnalysisChildLine &l : lines)
            if (!insertChild(annr, l, false))
                return false;
        return true;
    });
}

bool AnalysisStore::readChildLines(qint64 annr, QList<AnalysisChildLine> &lines)
{
    // Emptied before the query, so a failed read leaves an empty list and not the former lines.
    lines.clear();
    QueryResult r;
    if (!rowsOf(QStringLiteral("anki"), annr, QString(), {}, r, cerror))
        return false;
    for (int i = 0; i < r.size(); ++i)
        lines << childOfRow(r, i);
    return true;
}

// Stores a model as its differences under its own annr. With no changed, added or removed line the
// model ends up without child rows, and replaying it leaves the analysis as it was.
bool AnalysisStore::saveModelChildLines(qint64 annr, const QList<AnalysisChildLine> &lines)
{
    return replaceRows(QStringLiteral("anki"), QStringLiteral("annr = ?"), {Value(annr)}, [&] {
        for (const AnalysisChildLine &l : lines)
            if (isModelDiff(l) && !insertChild(annr, l, l.status == u"D"))
                return false;
        return true;
    });
}

// Lays the stored differences over lines, which must already hold the analysis's children. A
// failed read returns before anything in the list is touched.
bool AnalysisStore::replayModelChildLines(qint64 annr, QList<AnalysisChildLine> &lines)
{
    QueryResult r;
    if (!rowsOf(QStringLiteral("anki"), annr, QString(), {}, r, cerror))
        return false;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 kindnr = r.value(i, QStringLiteral("kindnr")).toInt();
        int match = -1;
        // Children that exist only in a model have number 0 and must not match each other, so each
        // such row is added as a line of its own.
        if (kindnr > 0)
            for (int k = 0; k < lines.size() && match < 0; ++k)
                if (lines[k].kindnr == kindnr)
                    match = k;
        // Tested on the stored text before childOfRow() decodes it. A removed line stays in the
        // list with status "D", so a later save of the model writes its removal again.
        if (isDeleteText(r.value(i, QStringLiteral("gew"))))
            applyDiff<AnalysisChildLine>(lines, match, nullptr);
        else {
            AnalysisChildLine l = childOfRow(r, i);
            applyDiff(lines, match, &l);
        }
    }
    return true;
}

// Writes one staff row. A removed person gets the keys and the marker in quali; payroll adds
// costs, groups and the payroll's own qualification and hours.
bool AnalysisStore::insertStaff(qint64 annr, const AnalysisStaffLine &l, bool deleted, bool payroll)
{
    const QString name = l.name.trimmed();
    if (!fits(QStringLiteral("Der Name"), name, 40) ||
        !fits(QStringLiteral("Die Berufsgruppe"), l.bergru, 6) ||
        !fits(QStringLiteral("Die Tarifgruppe"), l.tarifgru, 3) ||
        !fits(QStringLiteral("Die Herkunft"), l.origin, 1))
        return false;
    std::unique_ptr<xbo> bo = tableBo("np");
    if (!bo || !bo->new_()) {
        cerror = QStringLiteral("Eine Personalzeile der Analyse konnte nicht angelegt werden.");
        return false;
    }
    Record &ds = bo->ds;
    ds.set(QStringLiteral("annr"), Value(annr));
    ds.set(QStringLiteral("persnr"), Value(l.persnr));
    // Part of the key in models: replayModelStaffLines() finds a line by persnr and mabid
    // together.
    ds.set(QStringLiteral("mabid"), Value(l.mabid));
    if (deleted) {
        ds.set(QStringLiteral("quali"), Value(kDelete));
    } else {
        QString error;
        const QString hours = analysistext::numberFields(l.hours, 5, &error);
        const QString costs = payroll ? analysistext::numberFields(l.costs, 10, &error) : QString(120, u'0');
        const QString khours = payroll ? analysistext::numberFields(l.khours, 5, &error) : QString();
        // One test covers all the conversions, because numberFields() sets the text on a refusal
        // and does not clear it on success.
        if (!error.isEmpty()) {
            cerror = QStringLiteral("%1: %2").arg(name, error);
            return false;
        }
        ds.set(QStringLiteral("name"), Value(name));
        ds.set(QStringLiteral("ber"), Value(l.origin));
        ds.set(QStringLiteral("quali"), Value(analysistext::qualiToStored(l.quali)));
        ds.set(QStringLiteral("arbzeit"), Value(hours));
        if (payroll) {
            ds.set(QStringLiteral("persko"), Value(costs));
            ds.set(QStringLiteral("bergru"), Value(l.bergru));
            ds.set(QStringLiteral("tarifgru"), Value(l.tarifgru));
            ds.set(QStringLiteral("kquali"), Value(analysistext::qualiToStored(l.kquali)));
            ds.set(QStringLiteral("karbzeit"), Value(khours));
        }
    }
    if (!bo->write()) {
        cerror = QStringLiteral("Die Personalzeile \"%1\" konnte nicht gespeichert werden. %2")
                     .arg(name, bo->geterror());
        return false;
    }
    return true;
}

// Stores the staff of an analysis and then replaces the caller's lines by what was stored. With
// payroll each line is one row; otherwise a person is split into up to three rows, by ordinary
// hours, hours as additional staff and hours as specialist.
bool AnalysisStore::saveStaffLines(qint64 annr, QList<AnalysisStaffLine> &lines, bool payroll)
{
    const bool saved = replaceRows(QStringLiteral("anpe"), QStringLiteral("annr = ?"), {Value(annr)}, [&] {
        for (const AnalysisStaffLine &l : std::as_const(lines)) {
            if (payroll) {
                if (!insertStaff(annr, l, false, true))
                    return false;
                continue;
            }
            // One row per kind of hours the person has in the year.
            auto kindRow = [&](qint64 mabid, const MonthValues &hours, QChar letter) {
                // With 39 ordinary hours in months 1 to 6 and 5 additional ones in month 3, a
                // person gets a row of kind 1 with letters in the first six places and a row of
                // kind 3 with a single "Z" in the third.
                AnalysisStaffLine row = l;
                row.mabid = mabid;
                row.hours = hours;
                row.quali.clear();
                // A letter is set only where the row has hours, so letters and hours agree month
                // by month. Kind 1 takes the person's own letter, or a blank when quali is too
                // short; the other kinds have a fixed one.
                for (int m = 0; m < kAnalysisMonths; ++m)
                    row.quali += hours[m] > 0 ? (letter.isNull() ? l.quali.mid(m, 1).leftJustified(1)
                                                                 : QString(letter))
                                              : QStringLiteral(" ");
                return anyHours(hours) ? insertStaff(annr, row, false, false) : true;
            };
            if (!kindRow(1, l.hours, QChar()) || !kindRow(3, l.zkHours, u'Z') || !kindRow(4, l.skHours, u'S'))
                return false;
        }
        return true;
    });
    // Reading back gives the lines the mabid of their rows, by which a model's differences are
    // matched later. When saving fails, the caller's list stays as it was.
    return saved && readStaffLines(annr, lines);
}

bool AnalysisStore::readStaffLines(qint64 annr, QList<AnalysisStaffLine> &lines)
{
    lines.clear();
    QueryResult r;
    if (!rowsOf(QStringLiteral("anpe"), annr, QString(), {}, r, cerror))
        return false;
    for (int i = 0; i < r.size(); ++i)
        lines << staffOfRow(r, i);
    return true;
}

bool AnalysisStore::saveModelStaffLines(qint64 annr, const QList<AnalysisStaffLine> &lines, bool payroll)
{
    return replaceRows(QStringLiteral("anpe"), QStringLiteral("annr = ?"), {Value(annr)}, [&] {
        // A changed line is stored in full, not field by field, so the replay can put it in place
        // of the analysis's line.
        for (const AnalysisStaffLine &l : lines)
            if (isModelDiff(l) && !insertStaff(annr, l, l.status == u"D", payroll))
                return false;
        return true;
    });
}

bool AnalysisStore::replayModelStaffLines(qint64 annr, QList<AnalysisStaffLine> &lines)
{
    QueryResult r;
    if (!rowsOf(QStringLiteral("anpe"), annr, QString(), {}, r, cerror))
        return false;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 persnr = r.value(i, QStringLiteral("persnr")).toInt();
        const qint64 mabid = r.value(i, QStringLiteral("mabid")).toInt();
        int match = -1;
        // A person can have several lines, one per kind of hours, so the number alone would hit
        // the wrong one: a change to kind 3 must not replace the line of kind 1. Added persons
        // with number 0 match nothing.
        if (persnr > 0)
            for (int k = 0; k < lines.size() && match < 0; ++k)
                if (lines[k].persnr == persnr && lines[k].mabid == mabid)
                    match = k;
        if (isDeleteText(r.value(i, QStringLiteral("quali"))))
            applyDiff<AnalysisStaffLine>(lines, match, nullptr);
        else {
            AnalysisStaffLine l = staffOfRow(r, i);
            applyDiff(lines, match, &l);
        }
    }
    return true;
}

bool AnalysisStore::readYearValues(qint64 annr, const QString &typ, MonthValues &values)
{
    values = MonthValues{};
    QueryResult r;
    if (!rowsOf(QStringLiteral("anjy"), annr, QStringLiteral(" AND typ = ?"), {Value(typ)}, r, cerror))
        return false;
    // No row for this typ is not an error: the values stay at zero and the result is true.
    if (r.isEmpty())
        return true;
    for (int m = 0; m < kAnalysisMonths; ++m)
        values[m] = r.value(0, QStringLiteral("y%1").arg(m + 1)).toDouble();
    return true;
}

// Removes the values of one typ and leaves the analysis's other year values alone; it also
// succeeds when there was no such row.
bool AnalysisStore::deleteYearValues(qint64 annr, const QString &typ)
{
    return deleteRows(QStringLiteral("anjy"), QStringLiteral("annr = ? AND typ = ?"),
                      {Value(annr), Value(typ)});
}

// Replaces the row of this annr and typ, so that readYearValues(), which takes the first row,
// finds the values written last.
bool AnalysisStore::writeYearValues(qint64 annr, const QString &typ, const MonthValues &values)
{
    if (!fits(QStringLiteral("Der Typ"), typ, 2))
        return false;
    return replaceRows(
        QStringLiteral("anjy"), QStringLiteral("annr = ? AND typ = ?"), {Value(annr), Value(typ)}, [&] {
            std::unique_ptr<xbo> bo = tableBo("ny");
            if (!bo || !bo->new_()) {
                cerror = QStringLiteral("Eine Zeile der Jahreswerte konnte nicht angelegt werden.");
                return false;
            }
            bo->ds.set(QStringLiteral("annr"), Value(annr));
            bo->ds.set(QStringLiteral("typ"), Value(typ));
            // The columns y1 to y12 count from 1, the array from 0. The values pass through Money
            // and are stored as amounts.
            for (int m = 0; m < kAnalysisMonths; ++m)
                bo->ds.set(QStringLiteral("y%1").arg(m + 1), Value(Money::fromDouble(values[m])));
            if (!bo->write()) {
                cerror = QStringLiteral("Die Jahreswerte %1 konnten nicht gespeichert werden. %2")
                             .arg(typ, bo->geterror());
                return false;
            }
            return true;
        });
}

bool AnalysisStore::removeAnalysis(qint64 annr)
{
    // No analysis has been stored under such a number, as createAnalysis() gives 0 for a failure,
    // so there is nothing to delete.
    if (annr <= 0)
        return true;
    // The head row in "analyse" goes last: if a table before it fails, the loop stops with the
    // analysis still listed, and the removal can be repeated.
    for (const char *table : {"anki", "anpe", "angb", "anjy", "analyse"})
        if (!deleteRows(QString::fromLatin1(table), QStringLiteral("annr = ?"), {Value(annr)}))
            return false;
    return true;
}

} // namespace kita
