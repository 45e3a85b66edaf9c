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

const FixedLayout &bobehkr::headLayout()
{
    // clang-format off
    static const FixedLayout l(100, {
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
    // clang-format on
    return l;
}

const FixedLayout &bobehkr::dataLayout()
{
    // clang-format off
    static const FixedLayout l(76, {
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
    return l;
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

bool bobehkr::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_lines.clear();
    m_failure.clear();
    nexportcount = 0;
    prepareexport();
    if (!writebuchungen())
        return false;
    writejabuchungen();
    if (!m_failure.isEmpty())
        return MsgErr(m_failure);
    if (m_lines.isEmpty())
        return false;
    // The head carries the file number, drawn when the file is opened; the records are
    // made first, so that a run without them leaves no file and uses no number.
    if (!openexport())
        return false;
    if (!writehead()) {
        closeexport(); // the unfinished file goes with the failed run
        return false;
    }
    for (const QString &line : std::as_const(m_lines))
        write(line);
    if (!closeexport())
        return false;
    nexportcount = int(m_lines.size());
    return true;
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
    babcursorrows rows;
    if (!rows.open(cursorname()))
        return false;
    struct Booking
    {
        qint64 fadnr, objnr;
        Money betrag;
    };
    struct Columns
    {
        Payer payer;
        std::vector<Booking> take;
    };
    std::array<Columns, 3> payers{{{Payer::Bz, {}}, {Payer::Abz, {}}, {Payer::Wbz, {}}}};
    // A repeat reads the run back: its rows carry the positions' running numbers and no
    // voucher sums, so that each voucher's first row there and the sum of its positions'
    // shares give what the run's first position and sum gave.
    qint64 voucher = -1;
    std::array<qsizetype, 3> booked{-1, -1, -1};
    while (rows.next()) {
        if (lrepeatmode) {
            const qint64 nr = rows.value(BabCol::parentnr).toInt();
            if (nr != voucher)
                booked.fill(-1);
            voucher = nr;
            for (size_t k = 0; k < payers.size(); ++k) {
                Columns &p = payers.at(k);
                const qint64 fadnr = rows.value(p.payer, PayerCol::FadNr).toInt(),
                             objnr = rows.value(p.payer, PayerCol::ObjNr).toInt();
                if (rows.value(p.payer, PayerCol::Nr).toInt() <= 0 || fadnr <= 0 || objnr <= 0)
                    continue;
                const Money share = rows.value(p.payer, PayerCol::PosBetrag).toMoney();
                if (booked.at(k) < 0) {
                    booked.at(k) = qsizetype(p.take.size());
                    p.take.push_back({fadnr, objnr, share});
                } else {
                    p.take.at(size_t(booked.at(k))).betrag += share;
                }
            }
            continue;
        }
        if (rows.value(BabCol::bsetnr).toInt() != 1)
            continue;
        for (Columns &p : payers) {
            const qint64 fadnr = rows.value(p.payer, PayerCol::FadNr).toInt(),
                         objnr = rows.value(p.payer, PayerCol::ObjNr).toInt();
            if (rows.value(p.payer, PayerCol::Nr).toInt() > 0 && fadnr > 0 && objnr > 0)
                p.take.push_back({fadnr, objnr, rows.value(p.payer, PayerCol::Summe).toMoney()});
        }
    }
    if (rows.failed())
        return false;
    for (Columns &p : payers) {
        std::stable_sort(p.take.begin(), p.take.end(),
                         [](const Booking &a, const Booking &b) { return a.fadnr < b.fadnr; });
        for (const Booking &b : p.take)
            writebuchung(b.fadnr, b.objnr, b.betrag);
    }
    return true;
}

bool bobehkr::writejabuchungen()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja || !ocalcbeitrag->ljaausgeben)
        return true;
    for (const bojugendamtprovider::Office &o : ja->rows())
        if (o.betrag > Money() && o.fadnr > 0 && o.objnr > 0)
            writebuchung(o.fadnr, o.objnr, o.betrag);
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
    if (!rec.ok() && m_failure.isEmpty())
        m_failure = rec.error();
    m_lines << rec.line();
    ++nbuchungencount;
}

} // namespace kita
