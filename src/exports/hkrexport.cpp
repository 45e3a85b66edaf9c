#include "exports/hkrexport.h"

#include "exports/cashfile.h"
#include "fees/calcbbelege.h"
#include "fees/jugendamtprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kita {

using cashfile::zeros;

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
    m_lengthfailed = false;
    nexportcount = 0;
    prepareexport();
    if (!writebuchungen())
        return false;
    writejabuchungen();
    if (m_lines.isEmpty())
        return false;
    if (m_lengthfailed)
        return MsgErr(QStringLiteral("Ein Datensatz der Exportdatei hat nicht die Länge von %1 Zeichen.")
                          .arg(kRecordLength));
    // The head carries the file number, drawn when the file is opened; the records are
    // made first, so that a run without them leaves no file and uses no number.
    if (!openexport())
        return false;
    writehead();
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
    const QString head =
        QStringLiteral("E00") + zeros(extmanparItem(1).toLongLong(), 6) +
        zeros(extmanparItem(2).toLongLong(), 6) + kunde.left(10).leftJustified(10, u'0') + u'0' +
        zeros(extmanparItem(3).toLongLong(), 6) + QStringLiteral("HKN600  ZKIA") + zeros(nfilenr, 3) +
        QStringLiteral("I09") + appContext().today().toString(QStringLiteral("ddMMyy")) + QString(6, u' ') +
        QStringLiteral("0000") + (ref.isValid() ? ref.toString(QStringLiteral("yy")) : QStringLiteral("00")) +
        QString(31, u' ') + u'*';
    if (head.size() != kHeadLength)
        return MsgErr(QStringLiteral("Der Kopfsatz der Exportdatei hat nicht die Länge von 100 Zeichen."));
    write(head);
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
    while (rows.next()) {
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
    const QString rec =
        u'D' + zeros(npknr, 7) + zeros(nobjektnr, 4) + QStringLiteral("88220") +
        zeros(cashfile::cents(nbetrag), 10) + (nbetrag.isNegative() ? u'-' : u' ') + QString(11, u' ') +
        (faellig.isValid() ? faellig.toString(QStringLiteral("ddMMyyyy")) : QString(8, u'0')) +
        QString(4, u' ') + (ref.isValid() ? QString::number(ref.year()) : QStringLiteral("0000")) +
        QString(21, u' ');
    // A number too long for its field would shift every field after it.
    if (rec.size() != kRecordLength || QString::number(npknr).size() > 7 ||
        QString::number(nobjektnr).size() > 4)
        m_lengthfailed = true;
    m_lines << rec;
    ++nbuchungencount;
}

} // namespace kita
