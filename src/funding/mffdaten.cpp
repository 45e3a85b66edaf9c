/*
 * Reads the funding formula's categories, amounts per booking-time band, monthly child data and
 * vouchers from the database. The band columns are defined once and used both to build the amount
 * query and to take its result apart, so their order decides which amount lands at which index.
 * The amount and month readers keep a failed read apart from an absent record, while the caption
 * and the voucher treat both alike.
 */
#include "funding/mffdaten.h"

#include "data/datareader.h"
#include "util/dates.h"

namespace kita {

// The text is a flat list of pairs: "1;A;2;B" gives two categories. Empty items are kept by the
// split, so a blank text does not shift the pairs after it; a last item without a partner is
// dropped.
QList<MffKategorie> getmffkategorien(const QString &definition)
{
    QList<MffKategorie> out;
    if (definition.trimmed().isEmpty())
        return out;
    const QStringList items = definition.split(u';');
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        out << MffKategorie{items.at(i).trimmed(), items.at(i + 1).trimmed()};
    return out;
}

// Eleven captions from 2 to 12 hours and one for more than that make twelve, as many as
// mffbandcolumns has. The list is built on the first call, and the reference stays valid
// afterwards.
const QStringList &mffbandheaders()
{
    static const QStringList headers = [] {
        QStringList h;
        for (int n = 2; n <= 12; ++n)
            h << QStringLiteral("bis %1 Std.").arg(n);
        h << QStringLiteral("über 12 Std.");
        return h;
    }();
    return headers;
}

const QStringList &mffbandcolumns()
{
    static const QStringList columns = [] {
        QStringList c;
        // There is no 3 in the numbering. Index 1 is betragz2 beside the caption for up to 3
        // hours; from index 2 on the number equals the hours, and betragz13 stands beside the
        // caption for over 12.
        for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            c << QStringLiteral("betragz%1").arg(n);
        return c;
    }();
    return columns;
}

// Has three results: nullopt when the read failed, a default line when there is no such row, and
// otherwise the line with its key and twelve amounts. Callers must not take nullopt for zero
// amounts.
std::optional<MffBetragszeile> readmffbetragszeile(qint64 rate, const QString &code)
{
    MffBetragszeile line;
    QueryResult r;
    const QString fields = QStringLiteral("a.idnr, a.") + mffbandcolumns().join(QStringLiteral(", a."));
    // Code 99 stands for the rate's own row, found by its key. Other codes look for a row below
    // the rate with that subtype, and the lowest idnr wins if there are several.
    const bool own = code.trimmed() == u"99";
    const ReadOutcome read =
        own ? readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"), fields,
                           QStringLiteral("a.idnr = ?"), {Value(rate)}, QString(), r)
            : readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"), fields,
                           QStringLiteral("a.bbparent = ? AND a.subtyp = ?"),
                           {Value(rate), Value(code.trimmed())}, QStringLiteral("a.idnr"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows || r.isEmpty())
        return line;
    line.idnr = r.value(0, QStringLiteral("idnr")).toInt();
    for (int i = 0; i < 12; ++i)
        line.betraege[size_t(i)] = r.value(0, mffbandcolumns().at(i)).toMoney();
    return line;
}

QString getmffbetragsinfo(qint64 rate)
{
    QString name, period;
    QueryResult r;
    // A caption: after the reader's one box it names the rate by its key alone.
    if (readDataRows(QStringLiteral("bb"),
                     QStringLiteral("%d\\bartbetr a JOIN %d\\beitrart b ON b.bartnr = a.bartnr"),
                     QStringLiteral("b.bez, a.gueltigvon, a.gueltigbis"), QStringLiteral("a.idnr = ?"),
                     {Value(rate)}, QString(), r) == ReadOutcome::Rows &&
        !r.isEmpty()) {
        name = r.value(0, QStringLiteral("bez")).toString().trimmed();
        const QDate from = r.value(0, QStringLiteral("gueltigvon")).toDate();
        const QDate to = r.value(0, QStringLiteral("gueltigbis")).toDate();
        // Without a valid end date the period is open and only its start is shown.
        period = to.isValid() ? DateToC(from) + QStringLiteral(" - ") + DateToC(to)
                              : QStringLiteral("ab ") + DateToC(from);
    }
    return QStringLiteral("Beitragsart: ") + name + QStringLiteral(", ") + period + QStringLiteral(" (") +
           QString::number(rate) + u')';
}

boKindMFF::boKindMFF()
{
    define({.table = "kindmff",
            .key = "kmnr",
            .name = "MFF-Monatsdaten",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true});
}

// Finds the key by child, year and calendar month, then loads that record into the object. A child
// number of 0 or less gives None without a query.
ReadOutcome boKindMFF::readmonat(qint64 kindnr, int year, int month)
{
    QueryResult r;
    // The child's table answers for the client filter of a server.
    const ReadOutcome found =
        kindnr > 0
            ? readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kindmff m"), QStringLiteral("m.kmnr"),
                           QStringLiteral("m.kindnr = ? AND m.bjahr = ? AND m.bmonat = ?"),
                           {Value(kindnr), Value(qint64(year)), Value(qint64(month))},
                           QStringLiteral("m.kmnr"), r)
            : ReadOutcome::None;
    if (found == ReadOutcome::Rows && !r.isEmpty()) {
        if (read(r.value(0, QStringLiteral("kmnr")), true))
            return ReadOutcome::Rows;
        // A read that did not succeed but did not fail either falls through and counts as None.
        if (readFailed(*this)) {
            blankdataset();
            return ReadOutcome::Failed;
        }
    }
    // Clears the dataset on this path too, so that no values of a previously loaded month remain
    // when the result is not Rows.
    blankdataset();
    return found == ReadOutcome::Failed ? ReadOutcome::Failed : ReadOutcome::None;
}

// Resets beleg before anything else, so a failed call leaves no old values in it. A voucher
// without a positive child number returns false, although its year and month are then filled in.
bool readmffbeleg(qint64 bgnr, MffBeleg &beleg)
{
    beleg = MffBeleg();
    QueryResult r;
    // A voucher that cannot be read names no child: after the reader's one box the form
    // takes nothing over for it.
    if (bgnr <= 0 ||
        readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                     QStringLiteral("b.kindnr, b.bjahr, b.bmonat"), QStringLiteral("b.bgnr = ?"),
                     {Value(bgnr)}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return false;
    beleg.kindnr = r.value(0, QStringLiteral("kindnr")).toInt();
    beleg.bjahr = int(r.value(0, QStringLiteral("bjahr")).toInt());
    beleg.bmonat = int(r.value(0, QStringLiteral("bmonat")).toInt());
    return beleg.kindnr > 0;
}

} // namespace kita
