/*
 * Guards an agreement's start date against other agreements and keeps its positions complete and
 * comparable. The positions live in the base voucher and are reached by number, 1 to nposmax,
 * through opos(). bufferbelegpositioneno() takes a copy of them as they stand at the call, so it
 * has to run before anything edits them. repairbelegpositionen() works on the live positions, and
 * dumpbelegpositionen() only reads them.
 */
#include "fees/bokindbetr.h"

#include "data/datareader.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"

namespace kita {

bokindbetr::bokindbetr()
{
    llogdatachange = true;
    // The record as read is what a save compares the stored one with.
    lbufferoriginal = true;
}

void bokindbetr::bufferbelegpositioneno()
{
    // Cleared before the switch is tested, so that with buffering off no copies of an earlier
    // record remain. Entry r - 1 of the buffer belongs to position r.
    m_buffer.clear();
    if (!lbufferpositions)
        return;
    for (int r = 1; r <= nposmax; ++r)
        m_buffer << opos(r);
}

// Applies only to vouchers of type V with a valid start; all others pass unread.
bool bokindbetr::validatebelegzeitraum(const QDate &von, const QDate &, bool)
{
    // Another agreement of the child and scheme valid on the first day would bill the
    // same months twice.
    if (!von.isValid() || ds.value(QStringLiteral("btyp")).toString().trimmed() != u"V")
        return true;
    QueryResult r;
    // The record's own number is excluded, or a stored agreement would collide with itself.
    const qint64 own = ds.value(QStringLiteral("bgnr")).toInt();
    const ReadOutcome read = readDataRows(
        QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
        QStringLiteral("b.bgnr, b.gueltigvon, b.gueltigbis"),
        QStringLiteral("b.kindnr = ? AND b.btyp = 'V' AND b.bsmanr = ? AND b.bgnr <> ?"),
        {ds.value(QStringLiteral("kindnr")), ds.value(QStringLiteral("bsmanr")), Value(own)}, QString(), r);
    // Unread, the other agreements are not none: the check refuses, the reader told why.
    if (read == ReadOutcome::Failed)
        return false;
    if (read == ReadOutcome::None)
        return true;
    for (int i = 0; i < r.size(); ++i) {
        // Both ends count as valid days and a missing end means open. With a start of 1 September,
        // an agreement ending 31 August passes, while one ending 1 September or having no end
        // refuses. A row without a start date is ignored.
        const QDate ov = r.value(i, QStringLiteral("gueltigvon")).toDate();
        const QDate ob = r.value(i, QStringLiteral("gueltigbis")).toDate();
        if (ov.isValid() && ov <= von && (!ob.isValid() || ob >= von))
            return MsgInfo(QStringLiteral("Zu diesem Beginn ist bereits eine Beitragsvereinbarung des "
                                          "Beitragsschemas gültig: ") +
                           formatZeitraum(ov, ob) + QStringLiteral("!"));
    }
    return true;
}

void bokindbetr::repairbelegpositionen()
{
    const qint64 agreement = ds.value(QStringLiteral("bvnr")).toInt();
    boBBeleg v;
    // Without an agreement number nothing is read. If there is none or the read fails, the fee
    // type alone supplies the missing texts.
    const bool haveAgreement = agreement > 0 && v.read(Value(agreement));
    for (int r = 1; r <= nposmax; ++r) {
        BelegPosition &p = opos(r);
        if (p.bartnr <= 0)
            continue;
        // A position belongs to the agreement position whose bpnr equals its vpnr; a vpnr of 0
        // means no link. Only empty fields are filled, so entered texts and due dates stay.
        if (haveAgreement)
            for (int a = 1; a <= v.nposcount; ++a)
                if (v.opos(a).bpnr == p.vpnr && p.vpnr > 0) {
                    if (p.text.trimmed().isEmpty())
                        p.text = v.opos(a).text;
                    if (!p.faellig.isValid())
                        p.faellig = v.opos(a).faellig;
                }
        // Last resort after the agreement: the fee type's text or, if that is empty, its name.
        if (p.text.trimmed().isEmpty())
            p.text =
                oba.getbarttext(p.bartnr).isEmpty() ? oba.getbartbez(p.bartnr) : oba.getbarttext(p.bartnr);
        if (p.abrart.isEmpty())
            p.abrart = oba.getabrart(p.bartnr);
        // Set on each position with a fee type, also when nothing had to be filled.
        p.editstat = QStringLiteral("1");
    }
}

QString bokindbetr::dumpbelegpositionen() const
{
    QStringList lines;
    for (int r = 1; r <= nposmax; ++r) {
        const BelegPosition &p = opos(r);
        // arg() fills the lowest placeholder left, so the order of the calls must follow the
        // numbering.
        lines << QStringLiteral(
                     "%1: bpnr %2 vpnr %3 typ %4 status %5 bart %6 menge %7 ebetrag %8 bz %9 abz %10 "
                     "wbz %11 ja %12 lauf %13")
                     .arg(r)
                     .arg(p.bpnr)
                     .arg(p.vpnr)
                     .arg(p.ptyp, p.pstatus)
                     .arg(p.bartnr)
                     .arg(astry(Value(p.menge)), astry(Value(p.ebetrag)), astry(Value(p.betragbz)),
                          astry(Value(p.betragabz)), astry(Value(p.betragwbz)), astry(Value(p.betragja)))
                     .arg(p.abrlaufnr);
    }
    return lines.join(u'\n');
}

bool bokindbetr::aftersavedataset()
{
    // The mail trigger of the base checks the saved record only.
    return boBBeleg::aftersavedataset();
}

} // namespace kita
