// The fee agreement a row of the generic children import makes: its payer, mandate and
// kind of payment, and up to three positions at the row's amounts.

#include "data/datareader.h"
#include "fees/bobarten.h"
#include "fees/bokindbetr.h"
#include "imports/kindgeneric.h"
#include "util/moneytext.h"

namespace kita {

namespace {

// The fee type of that designation, 0 when there is none.
qint64 feeTypeNamed(const QString &name)
{
    QueryResult r;
    if (!readDataRows(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bartnr"),
                      QStringLiteral("trim(b.bez) = ?"), {Value(name.trimmed())}, QStringLiteral("b.bartnr"),
                      r) ||
        r.isEmpty())
        return 0;
    return r.rows.at(0).at(0).toInt();
}

} // namespace

bool diKindGeneric::addBeitrag(qint64 payerNr, QString &why)
{
    const auto F = [this](const QString &c) { return getField(c); };
    const auto [von, bis] = bookingPeriod();
    // Agreement. A direct debit needs the mandate it draws on: without one the row is
    // refused, so that no agreement is left that the collection cannot use.
    QString kindOfPay = F(QStringLiteral("BZ_ZAHLUNGSART"));
    kindOfPay.replace(u'Ü', QStringLiteral("UE")).replace(u'ü', QStringLiteral("ue"));
    kindOfPay = kindOfPay.left(1).toUpper();
    if (kindOfPay != u"L" && kindOfPay != u"B" && kindOfPay != u"U")
        kindOfPay = F(QStringLiteral("BZ_IBAN")).isEmpty() ? QStringLiteral("B") : QStringLiteral("L");
    if (kindOfPay == u"L" && nsmnr == 0) {
        why =
            QStringLiteral("Zahlungsart Lastschrift ohne gültiges SEPA-Mandat (Mandatsreferenz und IBAN des "
                           "Zahlers nötig)");
        return false;
    }
    bokindbetr bb;
    // The agreement has just read the client's fee types: the check of fixed amounts below
    // takes them as read, not reading them again.
    bobarten types = bb.oba;
    bb.cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(nkindnr)))
        return false;
    bb.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(von));
    bb.ds.set(QStringLiteral("gueltigbis"), Value(bis));
    bb.ds.set(QStringLiteral("bznr"), Value(payerNr));
    if (bb.ds.has(QStringLiteral("bzsmnr")))
        bb.ds.set(QStringLiteral("bzsmnr"), Value(nsmnr));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(kindOfPay));
    qint64 deb = qint64(getNumField(QStringLiteral("BZ_DEBITORENNUMMER")));
    if (deb == 0)
        deb = qint64(getNumField(QStringLiteral("BZ_FADNR")));
    bb.ds.set(QStringLiteral("bzfadnr"), Value(deb));
    bb.ds.set(QStringLiteral("bzobjnr"), Value(qint64(getNumField(QStringLiteral("BZ_OBJNR")))));
    bb.ds.set(QStringLiteral("bsmanr"), Value(nbeitragsschemanr));
    const struct
    {
        const char *name, *amount, *fallback;
        bool always;
    } fees[] = {{"ELTERNBEITRAG_BEZEICHNUNG", "ELTERNBEITRAG", "Grundbeitrag", true},
                {"ESSENSBEITRAG_BEZEICHNUNG", "ESSENSBEITRAG", "Essensbeitrag", false},
                {"ZUSATZBEITRAG_BEZEICHNUNG", "ZUSATZBEITRAG", "Zusatzbeitrag", false}};
    bb.nposcount = 0;
    types.setbezugsdatum(von);
    for (const auto &f : fees) {
        const double amount = getNumField(QString::fromLatin1(f.amount));
        if (!f.always && amount <= 0)
            continue;
        const auto bart = [](const QString &n) { return feeTypeNamed(n); };
        const QString given = F(QString::fromLatin1(f.name));
        qint64 nr = given.isEmpty() ? 0 : bart(given);
        if (!nr)
            nr = bart(QString::fromLatin1(f.fallback));
        if (!nr) {
            protocol.lines << QStringLiteral(
                                  "Zeile %1: Beitragsart '%2' nicht gefunden, Position nicht angelegt")
                                  .arg(ndatarow)
                                  .arg(given.isEmpty() ? QString::fromLatin1(f.fallback) : given);
            continue;
        }
        // A fee type of fixed amounts is billed at its own amount for the booking's
        // category, whatever the agreement holds: an amount of the row it would not bill
        // is refused, or the agreement would promise fees the run never collects.
        const Money stated = Money::fromDouble(amount);
        if (!stated.isZero() && !types.isvariabel(nr)) {
            const Money billed = types.getbartbetrag(nr, nbuzeitkat, von, Money(), false);
            if (billed != stated) {
                why =
                    QStringLiteral("Beitragsart '%1' hat feste Beträge (%2 €); der Betrag %3 € aus %4 würde "
                                   "nicht abgerechnet")
                        .arg(types.getbartbez(nr).trimmed(), YToC(Value(billed), true),
                             YToC(Value(stated), true), QString::fromLatin1(f.amount));
                return false;
            }
        }
        BelegPosition &pos = bb.opos(++bb.nposcount);
        pos = BelegPosition();
        pos.editstat = QStringLiteral("1");
        pos.ptyp = QStringLiteral("V");
        pos.lfdnr = bb.nposcount;
        pos.bartnr = nr;
        pos.menge = Money::fromDouble(1);
        pos.ebetrag = Money::fromDouble(amount);
    }
    if (!bb.write()) {
        why = bb.geterror();
        return false;
    }
    return true;
}

} // namespace kita
