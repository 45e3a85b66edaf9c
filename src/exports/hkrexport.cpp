/*
 * Writes a fixed-width cash file whose data records hold one total per voucher and payer, not one
 * per position. writebuchungen() collects the totals, leaves out payers without both numbers,
 * sorts the rest and hands them to writebuchung(); writejabuchungen() adds the youth offices
 * through the same method, and head() supplies the head record. clientchecks() demands the
 * client's numbers that head() writes, so the two have to read them alike.
 */
#include "exports/hkrexport.h"

#include "exports/cashfile.h"
#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace kita {

using cashfile::zeros;

namespace {

// clang-format off
const FixedLayout kHead(u"HKR head", 100, {
    FixedField::constant(u"Kennung", 1, u"E00"),
    FixedField::number(u"Datenverwaltungs-OE", 4, 6),
    FixedField::number(u"DFÜ-Kosten-OE", 10, 6),
    // Filled with zeros on the right: 4711 is 4711000000.
    FixedField::exact(u"Kundennummer", 16, 10, u'0'),
    FixedField::constant(u"Null", 26, u"0"),
    FixedField::number(u"Anwahl-Terminal-Nr", 27, 6),
    FixedField::constant(u"Verfahren", 33, u"HKN600  ZKIA"),
    FixedField::number(u"Dateinummer", 45, 3),
    FixedField::constant(u"Version", 48, u"I09"),
    FixedField::exact(u"Erstellt", 51, 6),
    FixedField::constant(u"Nullen", 63, u"0000"),
    FixedField::number(u"Jahr", 67, 2),
    FixedField::constant(u"Ende", 100, u"*"),
});

// Positions count from 1. The amount takes 18 to 27 with its sign apart in 28; 29 to 39, 48 to 51
// and 56 to 76 belong to no field here.
const FixedLayout kData(u"HKR data", 76, {
    FixedField::constant(u"Satzart", 1, u"D"),
    FixedField::number(u"PK-Nummer", 2, 7),
    FixedField::number(u"Objektnummer", 9, 4),
    FixedField::constant(u"Kennzahl", 13, u"88220"),
    FixedField::number(u"Betrag", 18, 10),
    FixedField::exact(u"Vorzeichen", 28, 1),
    FixedField::exact(u"Fälligkeit", 40, 8, u'0'),
    FixedField::number(u"Jahr", 52, 4),
});
// clang-format on

} // namespace

const FixedLayout &bobehkr::headLayout()
{
    return kHead;
}

const FixedLayout &bobehkr::dataLayout()
{
    return kData;
}

bobehkr::bobehkr()
{
    lautofadnr = false;
    lvalidateobjektnr = true;
    // A payer without its account or object number is left out: a repeat must not leave
    // out one the run wrote.
    lnotespayers = true;
    lvalidatekostenstellen = false;
    lvalidatebankverbindung = false;
}

bool bobehkr::Init()
{
    bobeitragsexport::Init();
    afterinit();
    return true;
}

QStringList bobehkr::clientchecks()
{
    QStringList msg;
    // At most 18 digits are read, as these fit qint64; a longer number could overflow to 0 and
    // pass for a missing one. The parameters below count as missing when they are 0 or no number,
    // while a negative one passes and loses its sign in head().
    if (digitsOf(clientField(QStringLiteral("extmanid"))).left(18).toLongLong() <= 0)
        msg << QStringLiteral("Es ist keine Kundennummer eingetragen.");
    if (extmanparItem(1).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine Datenverwaltungs-OE eingetragen.");
    if (extmanparItem(2).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine DFÜ-Kosten-OE eingetragen.");
    if (extmanparItem(3).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine Anwahl-Terminal-Nr. eingetragen.");
    return msg;
}

QString bobehkr::getfilename()
{
    // File number 7 gives "STKIA007". Each call asks getnextfilenr() for a number, so this is no
    // mere read.
    cfilename = getexportpath() + QStringLiteral("STKIA") + zeros(getnextfilenr(), 3);
    return cfilename;
}

std::optional<FixedRecord> bobehkr::head()
{
    // Going through a number drops leading zeros: "004711" becomes 4711 and, filled on the right
    // by the layout, 4711000000. As text it would become 0047110000.
    const QString kunde =
        QString::number(digitsOf(clientField(QStringLiteral("extmanid"))).left(18).toLongLong());
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    FixedRecord head(headLayout());
    head.set(u"Datenverwaltungs-OE", std::abs(extmanparItem(1).toLongLong()))
        .set(u"DFÜ-Kosten-OE", std::abs(extmanparItem(2).toLongLong()))
        .set(u"Kundennummer", kunde)
        .set(u"Anwahl-Terminal-Nr", std::abs(extmanparItem(3).toLongLong()))
        .set(u"Dateinummer", qint64(nfilenr))
        .set(u"Erstellt", appContext().today().toString(QStringLiteral("ddMMyy")));
    head.set(u"Jahr", ref.isValid() ? ref.toString(QStringLiteral("yy")) : QString());
    return head;
}

bool bobehkr::writebuchungen()
{
    // Each voucher's payers with their numbers, then written payer after payer by account
    // number.
    std::vector<VoucherTotal> totals;
    // A read that stops before the cursor's end fails the export.
    lbuchungenfailed = !voucherTotals(
        [](const babcursorrows &row, Payer p) {
            return row.value(p, PayerCol::FadNr).toInt() > 0 && row.value(p, PayerCol::ObjNr).toInt() > 0;
        },
        totals);
    // After a failed read nothing is booked, not even totals already gathered.
    if (lbuchungenfailed)
        return false;
    for (const Payer p : kPayers) {
        std::vector<VoucherTotal> bookings;
        std::copy_if(totals.begin(), totals.end(), std::back_inserter(bookings),
                     [p](const VoucherTotal &t) { return t.payer == p; });
        // Stable, so that vouchers of one account keep their order: accounts 20, 10, 20 come out
        // as 10, then the two 20s as they were.
        std::stable_sort(bookings.begin(), bookings.end(),
                         [](const VoucherTotal &a, const VoucherTotal &b) { return a.fadnr < b.fadnr; });
        for (const VoucherTotal &b : bookings)
            writebuchung(b.fadnr, b.objnr, b.total);
    }
    return true;
}

bool bobehkr::writejabuchungen()
{
    youthOffices([this](const bojugendamtprovider::Office &o) {
        // Offices need both numbers just as payers do, but also an amount above zero; a payer's
        // negative total does get a record.
        if (o.betrag > Money() && o.fadnr > 0 && o.objnr > 0)
            writebuchung(o.fadnr, o.objnr, o.betrag);
    });
    return true;
}

void bobehkr::writebuchung(qint64 npknr, qint64 nobjektnr, Money nbetrag)
{
    if (nbetrag.isZero())
        return;
    // Two dates are in play: the year comes from daktivdate, the due date from dfaelligdate.
    // December 2024 due on 05.01.2025 gives Jahr 2024 and Fälligkeit 05012025. An invalid date
    // gives an empty text.
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    FixedRecord rec(dataLayout());
    rec.set(u"PK-Nummer", npknr)
        .set(u"Objektnummer", nobjektnr)
        .set(u"Betrag", cashfile::cents(nbetrag))
        .set(u"Vorzeichen", nbetrag.isNegative() ? QStringLiteral("-") : QString())
        .set(u"Fälligkeit", faellig.isValid() ? faellig.toString(QStringLiteral("ddMMyyyy")) : QString())
        .set(u"Jahr", ref.isValid() ? QString::number(ref.year()) : QString());
    add(rec);
}

} // namespace kita
