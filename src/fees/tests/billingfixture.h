/*
 * Builds one fixed set of fee data by writing rows straight into the fee tables, with no help from
 * the billing code. seed drives it: schemes, fee types and amounts first, then child after child
 * the person, booking, payer and agreement, then the special cases, and last the key counters.
 * Rows go through insert, which takes the columns from the catalogue and the connection from the
 * table name, so both must be set up beforehand. The steps are chained on one success flag, so the
 * first failure ends the seeding and leaves its text in error.
 */
#pragma once

// A client's fees for the billing month March 2025, in whatever store the fee tables live
// in (the client's SQLite file or the SQL server): children with a 07:00-12:00 booking
// (booking-time category 4), each with a fee agreement of scheme 1 from September 2024
// with a base fee (130.00 at category 4) and 20 meals at 3.50. The main payers pay in
// turn by direct debit, transfer, cash and export (child 1 "L", 2 "Ü", 3 "B", 4 "E", 5 "L"
// ...); direct-debit payers have a mandate. With n >= 15 the special children are:
//   5, 6  a youth office pays 50.00 a month of their fees
//   7     leaves on 15.03.2025 (March is no longer a booked month of the child: category
//         0), the agreement runs to 31.03.2025
//   8     a holiday booking in August 2025 (category 8, one month)
//   9     a stored March voucher with 15 meals instead of 20
//   10    a stored March voucher, deactivated ("S")
//   11    a stored March voucher already billed ("A", voucher number 57, run 1)
//   12    a second payer (grandparents) pays 40.00 a month by transfer
//   13    a stored March voucher with a refund of -250.00
//   14    a third position, an outing of 15.00 due on 25.03.2025
//   15    the only agreement is of scheme 2
// With twoSchemes every even child's agreement is of scheme 2 instead, so that two runs
// of the same month can be written side by side.

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/sysids.h"
#include "util/money.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace kita::test {

// Keys are computed from the child number i, so a test can name a row without looking it up: payer
// 100+i, mandate 200+i, agreement 1000+i, stored voucher 3000+i, agreement positions 10000+2i-1
// and 10000+2i. Agreements and vouchers share the table bbeleg. With the special children the
// count must therefore stay below 2009, as agreement 1000+2009 would take number 3009, which is
// child 9's stored voucher.
struct BillingFixture
{
    // kRefund gets no row in bartbetr and is the one type seeded as variabel, so its amount stands
    // in the position alone. The other three have an amount row valid from September 2024.
    static constexpr qint64 kBase = 301, kMeals = 302, kOuting = 303, kRefund = 304;
    // The day lies after child 7 has left (15.03.) and before child 14's outing falls due
    // (25.03.). Moving it past either date changes what those two cases exercise.
    static QDate billingDay() { return QDate(2025, 3, 20); }

    // mnr goes into the mnr column of the tables that have one, unless the caller of insert gives
    // that column itself.
    explicit BillingFixture(qint64 mnr = 1) : m_mnr(mnr) {}

    // Set by insert when it fails and not cleared by a later success, so read it only after a
    // false result.
    QString error;

    // The parse result is dereferenced unchecked, so the text must be a well-formed amount such as
    // "3.50".
    static Money eur(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
    static QString kindName(int i, int children)
    {
        // The number is padded with zeros so that names sort as text in the order of the children:
        // child 7 is "Kind07 Anna" among 20 children and "Kind0007 Anna" among 100. The width
        // depends on the total, so pass the same count that was given to seed.
        return QStringLiteral("Kind%1 Anna").arg(i, children > 99 ? 4 : 2, 10, QLatin1Char('0'));
    }
    static QString payKind(int i)
    {
        static const QString kinds[] = {QStringLiteral("L"), QStringLiteral("Ü"), QStringLiteral("B"),
                                        QStringLiteral("E")};
        // Children count from 1: child 12 gives 11 % 4 = 3, "E". A child 0 would index at -1,
        // because % keeps the sign of the left operand.
        return kinds[(i - 1) % 4];
    }

    // One row into the table where the fee tables are kept; the columns not given get the
    // table's empty values.
    bool insert(const char *table, const QHash<QString, Value> &values)
    {
        // An unknown table and a missing connection are reported alike, as "no table" with the
        // name.
        const QString name = QString::fromLatin1(table);
        const TableDef *def = Catalogue::instance().table(name);
        Connection *c = tableConnection(name);
        if (!def || !c) {
            error = QStringLiteral("no table ") + name;
            return false;
        }
        // The three lists grow in the same loop, which keeps the n-th placeholder in step with the
        // n-th column and value.
        QStringList cols, places;
        Params params;
        // The loop runs over the table definition and not over the values given. A key in values
        // that matches no column name exactly is therefore dropped without an error, and the
        // column it was meant for gets its empty value.
        for (const FieldDef &f : def->fields) {
            cols << f.name;
            places << QStringLiteral("?");
            if (values.contains(f.name))
                params << values.value(f.name);
            else if (f.name == u"mnr")
                params << Value(m_mnr);
            else
                params << emptyOf(f);
        }
        if (!c->exec(QStringLiteral("INSERT INTO ") + tableRef(name) + QStringLiteral(" (") +
                         cols.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')',
                     params)) {
            error = name + QStringLiteral(": ") + c->lastError();
            return false;
        }
        return true;
    }

    // The empty value has the kind of the column, so a date column is given a null date and an
    // amount column a zero Money, not a text or a bare number.
    static Value emptyOf(const FieldDef &f)
    {
        switch (f.type.unicode()) {
        case 'C':
        case 'M':
        case 'X':
            return Value(QString());
        case 'D':
            return Value(QDate());
        case 'T':
            return Value(QDateTime());
        case 'L':
            return Value(false);
        case 'Y':
            return Value(Money());
        case 'N':
            // A numeric column with decimals takes a floating zero, one without takes an integer
            // zero.
            return f.decimals > 0 ? Value(0.0) : Value(qint64(0));
        default:
            return Value(qint64(0));
        }
    }

    // Gives five equal day entries joined by '#', each with from, to and two empty fields:
    // "07:00|12:00||#07:00|12:00||#..." for the standard booking.
    static QString week(const char *from, const char *to)
    {
        QStringList rows;
        for (int d = 0; d < 5; ++d)
            rows << QString::fromLatin1(from) + u'|' + QString::fromLatin1(to) + QStringLiteral("||");
        return rows.join(u'#');
    }

    // parent is the bgnr of the agreement or voucher that owns the position. vpnr links a
    // voucher's position to the agreement position it was taken from, as 20017 to 10017 for child
    // 9; it is 0 for the agreement's own positions and for one that exists on the voucher alone.
    bool position(qint64 bpnr, qint64 parent, qint64 vpnr, const char *ptyp, int lfdnr, qint64 bartnr,
                  Money menge, Money ebetrag, const QString &pstatus = QString(), qint64 belegnr = 0,
                  qint64 run = 0, const QDate &faellig = QDate())
    {
        // betragbz is filled only for a position with a status and stays zero otherwise. The
        // quantity is brought back from units to a plain count before multiplying, so 20 meals at
        // 3.50 give 70.00; the callers pass whole quantities, and the formula relies on that.
        return insert(
            "bpos",
            {{QStringLiteral("bpnr"), Value(bpnr)},
             {QStringLiteral("parentnr"), Value(parent)},
             {QStringLiteral("vpnr"), Value(vpnr)},
             {QStringLiteral("ptyp"), Value(QString::fromLatin1(ptyp))},
             {QStringLiteral("pstatus"), Value(pstatus)},
             {QStringLiteral("lfdnr"), Value(qint64(lfdnr))},
             {QStringLiteral("bartnr"), Value(bartnr)},
             {QStringLiteral("menge"), Value(menge)},
             {QStringLiteral("ebetrag"), Value(ebetrag)},
             {QStringLiteral("betragbz"),
              Value(pstatus.isEmpty() ? Money()
                                      : Money::fromUnits(menge.units() / Money::kScale * ebetrag.units()))},
             {QStringLiteral("belegnr"), Value(belegnr)},
             {QStringLiteral("abrlaufnr"), Value(run)},
             {QStringLiteral("faellig"), Value(faellig)}});
    }

    // The month's voucher of child i's agreement, stored.
    bool voucher(int i, qint64 bgnr, const QString &status)
    {
        // Writes the head only; the caller adds the positions under the same bgnr. bvnr points
        // back to the agreement 1000+i, and payer, payment kind and mandate are built by the same
        // rules as in seed, so a change to the agreement there must be repeated here.
        return insert("bbeleg", {{QStringLiteral("bgnr"), Value(bgnr)},
                                 {QStringLiteral("kindnr"), Value(qint64(i))},
                                 {QStringLiteral("bvnr"), Value(qint64(1000 + i))},
                                 {QStringLiteral("bsmanr"), Value(qint64(1))},
                                 {QStringLiteral("btyp"), Value(QStringLiteral("B"))},
                                 {QStringLiteral("bstatus"), Value(status)},
                                 {QStringLiteral("bjahr"), Value(qint64(2025))},
                                 {QStringLiteral("bmonat"), Value(qint64(3))},
                                 {QStringLiteral("gueltigvon"), Value(QDate(2025, 3, 1))},
                                 {QStringLiteral("gueltigbis"), Value(QDate(2025, 3, 31))},
                                 {QStringLiteral("bznr"), Value(qint64(100 + i))},
                                 {QStringLiteral("bzzahlart"), Value(payKind(i))},
                                 {QStringLiteral("bzsmnr"), Value(payKind(i) == u"L" ? qint64(200 + i) : 0)},
                                 {QStringLiteral("bzfadnr"), Value(qint64(5000 + i))}});
    }

    // Keys are fixed, so the tables must not yet hold these rows. Returns false at the first step
    // that fails, leaving the rows written before it in place, as no transaction is opened here.
    bool seed(int children, bool twoSchemes = false)
    {
        // The special cases need all fifteen children and are switched off by twoSchemes, so
        // seed(20, true) gives twenty plain children, ten to a scheme.
        const bool special = children >= 15 && !twoSchemes;
        bool ok = insert("beitrsma", {{QStringLiteral("bsmanr"), Value(qint64(1))},
                                      {QStringLiteral("bez"), Value(QStringLiteral("Kindergarten"))},
                                      {QStringLiteral("id"), Value(QStringLiteral("KG"))},
                                      {QStringLiteral("bbereich"), Value(QStringLiteral("B"))}}) &&
                  insert("beitrsma", {{QStringLiteral("bsmanr"), Value(qint64(2))},
                                      {QStringLiteral("bez"), Value(QStringLiteral("Krippe"))},
                                      {QStringLiteral("id"), Value(QStringLiteral("KR"))},
                                      {QStringLiteral("bbereich"), Value(QStringLiteral("K"))}});
        const struct
        {
            qint64 nr;
            const char *bez;
            bool multiple, variabel;
        } types[] = {{kBase, "Grundbeitrag", false, false},
                     {kMeals, "Essensgeld", true, false},
                     {kOuting, "Ausflug", false, false},
                     {kRefund, "Erstattung", false, true}};
        for (const auto &t : types)
            ok = ok && insert("beitrart", {{QStringLiteral("bartnr"), Value(t.nr)},
                                           {QStringLiteral("bez"), Value(QString::fromLatin1(t.bez))},
                                           {QStringLiteral("multiple"), Value(t.multiple)},
                                           {QStringLiteral("variabel"), Value(t.variabel)},
                                           {QStringLiteral("abrart"), Value(QStringLiteral("D"))}});
        // The base fee by booking-time category: 4 is betragz5, 5 betragz6, 6 betragz7.
        ok = ok &&
             insert("bartbetr", {{QStringLiteral("idnr"), Value(qint64(1))},
                                 {QStringLiteral("bartnr"), Value(kBase)},
                                 {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                 {QStringLiteral("betragz5"), Value(eur("130.00"))},
                                 {QStringLiteral("betragz6"), Value(eur("150.00"))},
                                 {QStringLiteral("betragz7"), Value(eur("170.00"))}}) &&
             insert("bartbetr", {{QStringLiteral("idnr"), Value(qint64(2))},
                                 {QStringLiteral("bartnr"), Value(kMeals)},
                                 {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                 {QStringLiteral("betrag"), Value(eur("3.50"))}}) &&
             insert("bartbetr", {{QStringLiteral("idnr"), Value(qint64(3))},
                                 {QStringLiteral("bartnr"), Value(kOuting)},
                                 {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                 {QStringLiteral("betrag"), Value(eur("15.00"))}}) &&
             insert("jugamt", {{QStringLiteral("janr"), Value(qint64(1))},
                               {QStringLiteral("bez"), Value(QStringLiteral("Jugendamt Musterstadt"))},
                               {QStringLiteral("name"), Value(QStringLiteral("Jugendamt Musterstadt"))}});
        // The loop condition tests ok, which is why the first assignment in the body may overwrite
        // it without losing an earlier failure.
        for (int i = 1; ok && i <= children; ++i) {
            const QString name = kindName(i, children);
            const QString kind = payKind(i);
            // For child 7 the exit date and the end of the booking are both 15.03.2025, while the
            // agreement below runs on to the end of the month.
            const bool leaves = special && i == 7;
            ok = insert("kind", {{QStringLiteral("kindnr"), Value(qint64(i))},
                                 {QStringLiteral("kindid"), Value(qint64(1000 + i))},
                                 {QStringLiteral("name"), Value(name.section(u' ', 0, 0))},
                                 {QStringLiteral("vorname"), Value(QStringLiteral("Anna"))},
                                 {QStringLiteral("fname"), Value(name)},
                                 {QStringLiteral("geschlecht"), Value(QStringLiteral("w"))},
                                 {QStringLiteral("gebdatum"), Value(QDate(2020, 5, 1))},
                                 {QStringLiteral("aufndat"), Value(QDate(2024, 9, 1))},
                                 {QStringLiteral("austrdat"), Value(leaves ? QDate(2025, 3, 15) : QDate())},
                                 {QStringLiteral("status"), Value(QStringLiteral("+"))}}) &&
                 insert("belegung", {{QStringLiteral("idnr"), Value(qint64(i))},
                                     {QStringLiteral("kindnr"), Value(qint64(i))},
                                     {QStringLiteral("art"), Value(QStringLiteral("0"))},
                                     {QStringLiteral("belvon"), Value(QDate(2024, 9, 1))},
                                     {QStringLiteral("belbis"), Value(leaves ? QDate(2025, 3, 15) : QDate())},
                                     {QStringLiteral("zeiten"), Value(week("07:00", "12:00"))}}) &&
                 insert("adressen",
                        {{QStringLiteral("adrnr"), Value(qint64(100 + i))},
                         {QStringLiteral("name"), Value(name.section(u' ', 0, 0))},
                         {QStringLiteral("vorname"), Value(QStringLiteral("Eva"))},
                         {QStringLiteral("fname"), Value(name.section(u' ', 0, 0) + QStringLiteral(" Eva"))},
                         {QStringLiteral("strasse"), Value(QStringLiteral("Hauptstr. %1").arg(i))},
                         {QStringLiteral("plz"), Value(QStringLiteral("80331"))},
                         {QStringLiteral("wohnort"), Value(QStringLiteral("München"))},
                         {QStringLiteral("iban"), Value(QStringLiteral("DE02120300000000202051"))},
                         {QStringLiteral("bic"), Value(QStringLiteral("BYLADEM1001"))}});
            // The mandate number 200+i is the one the agreement and a stored voucher carry in
            // bzsmnr; for the other payment kinds that column is 0. Child 5 gets the reference
            // "M-2024-00005".
            if (ok && kind == u"L")
                ok = insert("smandat", {{QStringLiteral("smnr"), Value(qint64(200 + i))},
                                        {QStringLiteral("kindnr"), Value(qint64(i))},
                                        {QStringLiteral("adrnr"), Value(qint64(100 + i))},
                                        {QStringLiteral("gueltigab"), Value(QDate(2024, 9, 1))},
                                        {QStringLiteral("gueltig"), Value(true)},
                                        {QStringLiteral("referenz"),
                                         Value(QStringLiteral("M-2024-%1").arg(i, 5, 10, QLatin1Char('0')))},
                                        {QStringLiteral("art"), Value(QStringLiteral("W"))}});
            // The conditional binds more loosely than ||, so either case on the left selects
            // scheme 2.
            const qint64 scheme = (special && i == 15) || (twoSchemes && i % 2 == 0) ? 2 : 1;
            // Collected first and inserted further down, because the youth office and the second
            // payer add columns to the same row.
            QHash<QString, Value> agreement{
                {QStringLiteral("bgnr"), Value(qint64(1000 + i))},
                {QStringLiteral("kindnr"), Value(qint64(i))},
                {QStringLiteral("bsmanr"), Value(scheme)},
                {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                {QStringLiteral("gueltigbis"), Value(leaves ? QDate(2025, 3, 31) : QDate())},
                {QStringLiteral("bznr"), Value(qint64(100 + i))},
                {QStringLiteral("bzzahlart"), Value(kind)},
                {QStringLiteral("bzsmnr"), Value(kind == u"L" ? qint64(200 + i) : 0)},
                {QStringLiteral("bzfadnr"), Value(qint64(5000 + i))}};
            // janr 1 is the youth office row written before the loop.
            if (special && (i == 5 || i == 6)) {
                agreement.insert(QStringLiteral("janr"), Value(qint64(1)));
                agreement.insert(QStringLiteral("jazahlt"), Value(true));
                agreement.insert(QStringLiteral("jazahltvon"), Value(QDate(2024, 9, 1)));
                agreement.insert(QStringLiteral("jabetrag"), Value(eur("50.00")));
            }
            // Number 99 lies just below the main payers' 100+i, so the additional address cannot
            // meet one of theirs. Child 12's main payer pays by "E", so the two payers of this
            // agreement differ in payment kind.
            if (special && i == 12) {
                agreement.insert(QStringLiteral("abznr"), Value(qint64(99)));
                agreement.insert(QStringLiteral("abzzahlart"), Value(QStringLiteral("Ü")));
                agreement.insert(QStringLiteral("abzbetrag"), Value(eur("40.00")));
                agreement.insert(QStringLiteral("abzvon"), Value(QDate(2024, 9, 1)));
                ok = ok && insert("adressen",
                                  {{QStringLiteral("adrnr"), Value(qint64(99))},
                                   {QStringLiteral("name"), Value(QStringLiteral("Großeltern"))},
                                   {QStringLiteral("fname"), Value(QStringLiteral("Großeltern Zwölf"))}});
            }
            // Child 9 gets positions 10017 and 10018 under agreement 1009. They carry no status,
            // voucher number or run, and come to 130.00 + 70.00 = 200.00 a month.
            ok =
                ok && insert("bbeleg", agreement) &&
                position(10000 + 2 * i - 1, 1000 + i, 0, "V", 1, kBase, Money::fromWhole(1), eur("130.00")) &&
                position(10000 + 2 * i, 1000 + i, 0, "V", 2, kMeals, Money::fromWhole(20), eur("3.50"));
            // After a failure this leads back to the loop condition, which ends the loop. Without
            // it the plain assignments to ok below could hide the failure.
            if (!ok || !special)
                continue;
            // Ordinary bookings use the child number as idnr, so 5000 keeps this second booking of
            // child 8 clear of them. It is told apart by art "F" where the ordinary one has "0".
            if (i == 8)
                ok = insert("belegung", {{QStringLiteral("idnr"), Value(qint64(5000))},
                                         {QStringLiteral("kindnr"), Value(qint64(i))},
                                         {QStringLiteral("art"), Value(QStringLiteral("F"))},
                                         {QStringLiteral("belvon"), Value(QDate(2025, 8, 1))},
                                         {QStringLiteral("belbis"), Value(QDate(2025, 8, 29))},
                                         {QStringLiteral("btmode"), Value(QStringLiteral("M"))},
                                         {QStringLiteral("butage"), Value(qint64(20))},
                                         {QStringLiteral("buzeitkat"), Value(qint64(8))}});
            // The meals come to 15 x 3.50 = 52.50 here, against 70.00 in the agreement, so a test
            // can tell from the amount which of the two was used.
            if (i == 9)
                ok = voucher(i, 3009, QString()) &&
                     position(20017, 3009, 10017, "V", 1, kBase, Money::fromWhole(1), eur("130.00")) &&
                     position(20018, 3009, 10018, "V", 2, kMeals, Money::fromWhole(15), eur("3.50"));
            // This voucher holds the base fee alone, without the meals position of the agreement.
            if (i == 10)
                ok = voucher(i, 3010, QStringLiteral("S")) &&
                     position(20019, 3010, 10019, "V", 1, kBase, Money::fromWhole(1), eur("130.00"));
            // The billed state is spread over three tables that must agree: status "A" on the
            // voucher and on both positions, run 1 in the positions, and the blauf row with blnr
            // 1. As the positions have a status, position also fills their betragbz, with 130.00
            // and 70.00.
            if (i == 11)
                ok = voucher(i, 3011, QStringLiteral("A")) &&
                     position(20021, 3011, 10021, "V", 1, kBase, Money::fromWhole(1), eur("130.00"),
                              QStringLiteral("A"), 57, 1) &&
                     position(20022, 3011, 10022, "V", 2, kMeals, Money::fromWhole(20), eur("3.50"),
                              QStringLiteral("A"), 57, 1) &&
                     insert("blauf", {{QStringLiteral("blnr"), Value(qint64(1))},
                                      {QStringLiteral("datum"), Value(QDate(2025, 3, 5))},
                                      {QStringLiteral("ausfdatum"), Value(QDate(2025, 3, 5))},
                                      {QStringLiteral("bsmanr"), Value(qint64(1))},
                                      {QStringLiteral("anzahl"), Value(qint64(2))}});
            // The refund has type "B" and vpnr 0, as no agreement position stands behind it. It
            // outweighs the two others: 130.00 + 70.00 - 250.00 = -50.00, so the voucher as a
            // whole is negative.
            if (i == 13)
                ok = voucher(i, 3013, QString()) &&
                     position(20025, 3013, 10025, "V", 1, kBase, Money::fromWhole(1), eur("130.00")) &&
                     position(20026, 3013, 10026, "V", 2, kMeals, Money::fromWhole(20), eur("3.50")) &&
                     position(20027, 3013, 0, "B", 3, kRefund, Money::fromWhole(1), eur("-250.00"));
            // This position belongs to the agreement 1014 itself, not to a stored voucher. Its
            // number is 20028, since 10028 is already the meals position of the same child.
            if (i == 14)
                ok = position(10000 + 2 * 14 + 10000, 1000 + i, 0, "V", 3, kOuting, Money::fromWhole(1),
                              eur("15.00"), QString(), 0, 0, QDate(2025, 3, 25));
        }
        // The key counters of the tables a run writes start above the rows put in here.
        for (const char *t : {"bbeleg", "bpos", "blauf"})
            ok = ok && NewIntIDBlock(QString::fromLatin1(t).toUpper(), 0, QString::fromLatin1(t),
                                     Catalogue::instance().table(QString::fromLatin1(t))->keyField) > 0;
        // A false result can also come from a key counter that returned no positive number; error
        // is then still empty, because only insert writes to it.
        return ok;
    }

private:
    qint64 m_mnr;
};

} // namespace kita::test
