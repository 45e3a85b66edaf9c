#include "exports/hkrexport.h"

#include "exports/cashfile.h"
#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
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
    lvalidatekostenstellen = false;
    lvalidatebankverbindung = false;
}

bool bobehkr::Init()
{
    bobeitragsexport::Init();
    afterinit();
    return true;
}

QString bobehkr::validateexportpar()
{
    QStringList msg;
    if (digitsOf(clientField(QStringLiteral("extmanid"))).left(18).toLongLong() <= 0)
        msg << QStringLiteral("Es ist keine Kundennummer eingetragen.");
    if (extmanparItem(1).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine Datenverwaltungs-OE eingetragen.");
    if (extmanparItem(2).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine DFÜ-Kosten-OE eingetragen.");
    if (extmanparItem(3).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine Anwahl-Terminal-Nr. eingetragen.");
    return msg.join(u'\r');
}

QString bobehkr::getfilename()
{
    cfilename = getexportpath() + QStringLiteral("STKIA") + zeros(getnextfilenr(), 3);
    return cfilename;
}

bool bobehkr::writehead()
{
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
    if (!head.ok())
        return MsgErr(head.error());
    write(head.line());
    return true;
}

bool bobehkr::writebuchungen()
{
    // One pass over the cursor as it steps: each payer's bookings of the first fee set,
    // then written payer after payer by account number.
    struct Booking
    {
        qint64 fadnr, objnr;
        Money betrag;
    };
    std::array<std::vector<Booking>, kPayers.size()> take;
    // A repeat reads the run back: its rows carry the positions' running numbers and no
    // voucher sums, so that each voucher's first row there and the sum of its positions'
    // shares give what the run's first position and sum gave.
    qint64 voucher = -1;
    std::array<qsizetype, kPayers.size()> booked{-1, -1, -1};
    const bool read = payerRows([&](const babcursorrows &row, Payer p) {
        const size_t k = size_t(std::find(kPayers.begin(), kPayers.end(), p) - kPayers.begin());
        const qint64 fadnr = row.value(p, PayerCol::FadNr).toInt(),
                     objnr = row.value(p, PayerCol::ObjNr).toInt();
        if (lrepeatmode) {
            const qint64 nr = row.value(BabCol::parentnr).toInt();
            if (nr != voucher)
                booked.fill(-1);
            voucher = nr;
            if (fadnr <= 0 || objnr <= 0)
                return;
            const Money share = row.value(p, PayerCol::PosBetrag).toMoney();
            if (booked.at(k) < 0) {
                booked.at(k) = qsizetype(take.at(k).size());
                take.at(k).push_back({fadnr, objnr, share});
            } else {
                take.at(k).at(size_t(booked.at(k))).betrag += share;
            }
            return;
        }
        if (row.value(BabCol::bsetnr).toInt() == 1 && fadnr > 0 && objnr > 0)
            take.at(k).push_back({fadnr, objnr, row.value(p, PayerCol::Summe).toMoney()});
    });
    if (!read)
        return false;
    for (std::vector<Booking> &bookings : take) {
        std::stable_sort(bookings.begin(), bookings.end(),
                         [](const Booking &a, const Booking &b) { return a.fadnr < b.fadnr; });
        for (const Booking &b : bookings)
            writebuchung(b.fadnr, b.objnr, b.betrag);
    }
    return true;
}

bool bobehkr::writejabuchungen()
{
    youthOffices([this](const bojugendamtprovider::Office &o) {
        if (o.betrag > Money() && o.fadnr > 0 && o.objnr > 0)
            writebuchung(o.fadnr, o.objnr, o.betrag);
    });
    return true;
}

void bobehkr::writebuchung(qint64 npknr, qint64 nobjektnr, Money nbetrag)
{
    if (nbetrag.isZero())
        return;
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
