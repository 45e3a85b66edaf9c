/*
 * Applies a status change to a voucher or to one of its positions, in memory only; nothing is
 * stored here. Both setters check the present state and the user's right, ask where needed, and
 * change the record only after that, so a refusal leaves the voucher as it was. The two levels are
 * kept in line: a changed position gives the voucher a new status through getpositionenstatus(),
 * and a changed voucher can reset its positions or refresh them from the agreement. Callers pass
 * "O" for open, while the record holds an empty string.
 */
#include "fees/agreementstatus.h"

#include "fees/bbeleg.h"
#include "fees/feelookups.h"
#include "util/messages.h"

namespace kita {

// What the positions add up to decides what is allowed. With pstat "T", for example, "S" and "A"
// are refused, "T" passes at once, and "O" needs the right and a confirmation.
bool AgreementStatus::setbelegstatus(const QString &value)
{
    const QString pstat = m_bo.getpositionenstatus();
    const QString old = m_bo.ds.value(QStringLiteral("bstatus")).toString().trimmed();
    bool reset = false;
    if (value == u"O") {
        if (pstat == u"T" || pstat == u"A") {
            if (!m_may) {
                MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Statusänderung!"));
                return false;
            }
            if (!MsgConfirmCheck(
                    QStringLiteral("Mindestens eine Position aus dem Beleg ist bereits abgerechnet. Sind Sie "
                                   "sicher, dass Sie den Belegstatus und alle Positionen wieder auf 'offen' "
                                   "setzen wollen?"),
                    QStringLiteral("Alle Positionen jetzt wieder auf 'offen' setzen."),
                    QStringLiteral("Belegstatus ändern")))
                return false;
            reset = true;
        }
    } else if (value == u"S") {
        if (pstat == u"T" || pstat == u"A")
            return MsgInfo(QStringLiteral(
                "Der Status 'inaktiv' kann nicht gesetzt werden, wenn bereits eine Position aus "
                "dem Beleg abgerechnet wurde!"));
    } else if (value == u"A") {
        if (pstat != u"A")
            return MsgInfo(
                QStringLiteral("Der Status 'abgerechnet' kann nur gesetzt werden, wenn alle aktiven "
                               "Positionen des Beleges abgerechnet wurden!"));
    } else if (value == u"T") {
        if (pstat.isEmpty())
            return MsgInfo(
                QStringLiteral("Der Status 'teilabgerechnet' kann nur gesetzt werden, wenn mindestens eine "
                               "Position des Beleges abgerechnet wurde!"));
        // With all active positions billed, "T" says less than they do, so the user has to confirm
        // it.
        if (pstat == u"A" && !MsgYesNo(QStringLiteral(
                                 "Wollen Sie den Status des Beleges wirklich auf 'teilabgerechnet' setzen?")))
            return false;
    }
    m_bo.ds.set(QStringLiteral("bstatus"), Value(value == u"O" ? QString() : value));
    // Open positions are refreshed when the voucher becomes open or partly billed, or leaves the
    // inactive state. Choosing "S", or "A" on a voucher that was not inactive, leaves them alone.
    if (value == u"O" || value == u"T" || (old == u"S" && value != u"S"))
        abgleichmitvorlage();
    // Has to follow abgleichmitvorlage(), which skips positions that have a status. In the other
    // order, the positions just reopened would count as open and have their billed amounts
    // replaced by the agreement's present ones.
    if (reset)
        m_bo.setpositionsstatus(QString(), QStringLiteral("B"));
    return true;
}

// False also covers a row outside 1 to nposmax and a value equal to the present status; neither
// brings a message of its own.
bool AgreementStatus::setposstatus(int row, const QString &value, QString *shown)
{
    if (row < 1 || row > boBBeleg::nposmax)
        return false;
    BelegPosition &p = m_bo.opos(row);
    // A blank status is turned into "O" so that it can be compared with value, which uses the
    // letter.
    const QString old = p.pstatus.trimmed().isEmpty() ? QStringLiteral("O") : p.pstatus.trimmed();
    const auto refuse = [shown](const QString &to = QString()) {
        if (shown)
            *shown = to;
        return false;
    };
    // Billed and paid both count as closed. The right is needed only to cross between open or
    // inactive and closed, so "A" to "B" does not ask for it, while "A" to "O" does.
    const bool wasClosed = old == u"A" || old == u"B";
    const bool toClosed = value == u"A" || value == u"B";
    if (wasClosed != toClosed && !m_may) {
        MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Statusänderung!"));
        return refuse();
    }
    // A payment entered by hand fixes the closed positions of the voucher; open and inactive ones
    // can still be changed.
    if (wasClosed && isZahlungseingang(m_bo.ds.value(QStringLiteral("bgnr")).toInt())) {
        MsgInfo(QStringLiteral(
            "Für diesen Beleg ist bereits ein manueller Zahlungseingang hinterlegt.\nDer Status der "
            "Position kann hier nicht mehr geändert werden!"));
        return refuse();
    }
    if (value == old)
        return false;
    if (value == u"O") {
        if (old == u"B" &&
            !MsgNoYes(QStringLiteral("Diese Position wurde bereits als 'bezahlt' gekennzeichnet. Sind Sie "
                                     "sicher,\ndass Sie diese Position wieder auf 'offen' setzen wollen?")))
            return refuse(QStringLiteral("B"));
        if (old == u"A" &&
            !MsgNoYes(QStringLiteral("Diese Position wurde bereits abgerechnet. Sind Sie sicher,\ndass Sie "
                                     "diese Position wieder auf 'offen' setzen wollen?")))
            return refuse(QStringLiteral("A"));
    } else if (value == u"S") {
        if (wasClosed &&
            !MsgYesNo(QStringLiteral("Sind Sie sicher, dass Sie die bereits abgerechnete Position als "
                                     "inaktiv setzen wollen?")))
            return refuse();
    } else if (value == u"A" && old == u"B") {
        if (!MsgYesNo(QStringLiteral(
                "Sind Sie sicher, dass Sie den Status 'bezahlt' dieser Position zurücknehmen wollen?")))
            return refuse();
    } else if (toClosed && !wasClosed) {
        // A position can be closed by hand only when the voucher has a billing run to assign it
        // to.
        if (m_bo.nposabrlaufnr <= 0) {
            MsgInfo(value == u"A"
                        ? QStringLiteral("Der Status 'abgerechnet' kann nur automatisch über einen "
                                         "Abrechnungslauf vergeben werden!")
                        : QStringLiteral("Der Status 'bezahlt' kann nur bei bereits abgerechneten Positionen "
                                         "gesetzt werden!"));
            return refuse();
        }
        if (!MsgNoYes(
                value == u"A"
                    ? QStringLiteral(
                          "Sind Sie sicher, dass Sie den Status 'abgerechnet' für diese Position manuell "
                          "setzen wollen?")
                    : QStringLiteral(
                          "Sind Sie sicher, dass Sie den Status 'bezahlt' für diese Position manuell "
                          "setzen wollen?")))
            return refuse();
        // A position without a run takes the run, voucher number and date kept in m_bo. One that
        // has a run keeps its own data: reopening does not clear it here, so "A" to "O" and back
        // leaves the first run in place.
        if (p.abrlaufnr <= 0) {
            p.abrlaufnr = m_bo.nposabrlaufnr;
            p.belegnr = m_bo.nposbelegnr;
            p.ausfdat = m_bo.dposausfdat;
        }
    }
    p.pstatus = value == u"O" ? QString() : value;
    // Worked out after the position has its new status. An inactive voucher stays "S" whatever its
    // positions say.
    const QString vs = m_bo.getpositionenstatus();
    if (m_bo.ds.value(QStringLiteral("bstatus")).toString().trimmed() != u"S")
        m_bo.ds.set(QStringLiteral("bstatus"), Value(vs));
    p.editstat = QStringLiteral("1");
    return true;
}

// Does nothing, and says nothing, for a record that is not a monthly voucher, has no agreement, or
// whose agreement cannot be read.
void AgreementStatus::abgleichmitvorlage()
{
    const qint64 agreement = m_bo.ds.value(QStringLiteral("bvnr")).toInt();
    if (m_bo.ds.value(QStringLiteral("btyp")).toString().trimmed() != u"B" || agreement <= 0)
        return;
    boBBeleg v;
    if (!v.read(Value(agreement)))
        return;
    for (int r = 1; r <= boBBeleg::nposmax; ++r) {
        BelegPosition &p = m_bo.opos(r);
        // Billed, paid and inactive positions keep their values; only open ones of type "V" follow
        // the agreement.
        if (p.ptyp != u"V" || !p.pstatus.trimmed().isEmpty())
            continue;
        for (int a = 1; a <= v.nposcount; ++a) {
            const BelegPosition &t = v.opos(a);
            // vpnr in the voucher holds the bpnr of the agreement's position, so the order of the
            // rows does not matter. A position without a match stays as it is.
            if (t.bpnr != p.vpnr)
                continue;
            p.bartnr = t.bartnr;
            p.text = t.text;
            p.menge = t.menge;
            p.ebetrag = t.ebetrag;
            p.ebetragabz = t.ebetragabz;
            p.ebetragwbz = t.ebetragwbz;
            p.ebetragja = t.ebetragja;
            p.bmabz = t.bmabz;
            p.bmwbz = t.bmwbz;
            p.bmja = t.bmja;
            p.editstat = QStringLiteral("1");
        }
    }
}

} // namespace kita
