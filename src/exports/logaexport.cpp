/*
 * Writes one semicolon-separated record per selected voucher row with payment type E, giving
 * personnel number, accounting circle and total amount. runexport opens the file, writes a leading
 * line of empty fields and lets writebuchungen collect and sort the rows before writebuchung
 * formats them. The payer's key is split by two helpers, and getmanidofak turns the circle into a
 * client mark. validate uses the same functions, so it reports keys that the run would skip or
 * write without a mark.
 */
#include "exports/logaexport.h"

#include "fees/calcbbelege.h"
#include "util/moneytext.h"
#include "util/params.h"

#include <algorithm>

namespace kita {

namespace {

// The key "personnel number/accounting circle": the number read from the leading digits
// of the first part, the circle the second part trimmed.
qint64 personnelNumber(const QString &key)
{
    // Reading stops at the first character that is not an ASCII digit: "0012a/05" gives 12,
    // "A12/05" gives 0. Zero also stands for a number too large for the type, so callers treat it
    // as missing.
    const QString first = key.section(u'/', 0, 0).trimmed();
    qsizetype n = 0;
    while (n < first.size() && first.at(n).isDigit() && first.at(n).unicode() < 0x80)
        ++n;
    return first.left(n).toLongLong();
}

QString accountingCircle(const QString &key)
{
    return key.section(u'/', 1, 1).trimmed();
}

} // namespace

bool bobeloga::Init()
{
    if (!bobeitragsexport::Init())
        return false;
    cfadbez = QStringLiteral("Pers-Nr./AK");
    lautofadnr = false;
    lvalidatekostenstellen = false;
    lvalidatebankverbindung = true;
    lvalidateobjektnr = false;
    lvalidatejakst = false;
    lvalidateextern = true;
    afterinit();
    return true;
}

QString bobeloga::parameter(int part) const
{
    return extmanparItem(part);
}

QString bobeloga::getfilename()
{
    // Each call goes through getnextfilenr first, so this is no plain query. Number 7 gives
    // loga_diva_007.csv; numbers above 999 keep all their digits.
    getnextfilenr();
    return getexportpath() + QStringLiteral("loga_diva_") + QString::number(nfilenr).rightJustified(3, u'0') +
           QStringLiteral(".csv");
}

bool bobeloga::runexport(const QString &)
{
    prepareexport();
    if (!openexport())
        return false;
    writehead();
    writebuchungen();
    closeexport();
    return nexportcount > 0;
}

bool bobeloga::writehead()
{
    // 23 separators make 24 empty fields, the same width as the records of writebuchung.
    write(QString(23, u';'));
    return true;
}

bool bobeloga::writebuchungen()
{
    // Until the cursor is read to its end: a read that stops fails the export.
    lbuchungenfailed = true;
    babcursorrows rows;
    if (!rows.open(cursorname()))
        return false;
    struct Row
    {
        qint64 fadnr;
        QString key;
        Money total;
    };
    // Rows are collected first and written only once the cursor has been read to its end, so a
    // read that breaks off leaves no partial set of bookings.
    QList<Row> take;
    while (rows.next()) {
        const auto v = [&](BabCol c) { return rows.value(c); };
        if (v(BabCol::bsetnr).toInt() != 1 || v(BabCol::bznr).toInt() <= 0 ||
            v(BabCol::bzfadnr).toInt() <= 0 || v(BabCol::bzzahlart).toString().trimmed() != u"E")
            continue;
        take.append(
            {v(BabCol::bzfadnr).toInt(), v(BabCol::bzfadid).toString(), v(BabCol::sumbzbetr).toMoney()});
    }
    if (rows.failed())
        return false;
    lbuchungenfailed = false;
    // The stable sort keeps the cursor's order among rows with the same fadnr.
    std::stable_sort(take.begin(), take.end(), [](const Row &a, const Row &b) { return a.fadnr < b.fadnr; });
    for (const Row &r : std::as_const(take))
        writebuchung(r.key, r.total);
    return true;
}

void bobeloga::writebuchung(const QString &cpknr, Money nbetrag)
{
    const qint64 pers = personnelNumber(cpknr);
    // Unlike a zero amount, a negative one is written.
    if (nbetrag == Money() || pers <= 0)
        return;
    const QString ak = accountingCircle(cpknr);
    QStringList f(24);
    f[0] = getmanidofak(ak);
    f[1] = ak;
    f[2] = QString::number(pers);
    f[6] = parameter(3);
    f[10] = YToCFix(Value(nbetrag), 10);
    // The calculation's active date takes precedence over the booking date. Either is reduced to
    // the first of its month, 2025-03-17 to 2025-03-01; without a valid date the field stays
    // empty.
    const QDate d = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : dbuchungsdatum;
    if (d.isValid())
        f[15] = QStringLiteral("%1-%2-01").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
    f[22] = QStringLiteral("EUR");
    // The fields are written as they are: a ";" of the master data would shift the
    // fields behind it, so it is replaced.
    for (QString &s : f)
        s.replace(u';', u',');
    if (write(f.join(u';')) > 0)
        ++nexportcount;
}

// Marks and groups are matched by position, up to three. With marks "A/B" and groups "1,2/3",
// circle 3 is found in the second group and gives B. A group without a mark at its position gives
// an empty result, as does an unknown circle.
QString bobeloga::getmanidofak(const QString &cak) const
{
    const QString circle = cak.trimmed();
    const QStringList marks = parameter(1).split(u'/');
    const QStringList groups = parameter(2).split(u'/');
    for (int g = 0; g < 3 && g < groups.size(); ++g) {
        QString group = groups.at(g);
        group.remove(u' ');
        if (group.split(u',').contains(circle))
            return marks.value(g).trimmed();
    }
    return QString();
}

QString bobeloga::validate(const QString &ckind, const QString &ceb)
{
    // The run's export check stands on the voucher's row while it asks.
    if (!ocalcbeitrag)
        return QString();
    const BabRow &row = ocalcbeitrag->otlrow;
    if (row[BabCol::bzzahlart].toString().trimmed() != u"E")
        return QString();
    const QString key = row[BabCol::bzfadid].toString().trimmed();
    const QString who = QStringLiteral(" (Kind: ") + ckind + QStringLiteral("  EB: ") + ceb + u')';
    QStringList found;
    if (personnelNumber(key) == 0)
        found << QStringLiteral("Personalnummer fehlt bei Beitragssatz") + who;
    const QString ak = accountingCircle(key);
    // Emptiness is tested before the lookup, because an empty circle would match an empty group in
    // getmanidofak.
    if (ak.isEmpty())
        found << QStringLiteral("Abrechnungskreis fehlt bei Beitragssatz") + who;
    else if (getmanidofak(ak).isEmpty())
        found << QStringLiteral("Ungültiger Abrechnungskreis '") + ak + QStringLiteral("' angegeben") + who;
    return found.join(QStringLiteral("<br>"));
}

QString bobeloga::validateexportpar()
{
    QStringList missing;
    if (parameter(1).isEmpty())
        missing << QStringLiteral("Es ist kein LoGa-Mandant-Kennzeichen eingetragen.");
    if (parameter(2).isEmpty())
        missing << QStringLiteral("Es sind keine Abrechnungskreise eingetragen.");
    if (parameter(3).isEmpty())
        missing << QStringLiteral("Es ist keine Lohnart eingetragen.");
    return missing.join(u'\r');
}

} // namespace kita
