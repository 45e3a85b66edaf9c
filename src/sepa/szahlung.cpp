/*
 * Turns amounts owed or credited into stored payment rows, and guards what happens to those rows
 * when a collection is repeated or a SEPA run is deleted. A caller sets the due date and the texts
 * first, then adds payments one by one; a new row starts open, with status 0 and sepanr 0. A SEPA
 * run finds its payments through sepanr, a fee run through laufid and blnr, and these links decide
 * which rows may be removed. Deleting a SEPA run can also set back the mandates it used last. The
 * house bank is looked up separately and accepted once name, IBAN and BIC are all there.
 */
#include "sepa/szahlung.h"

#include "data/bankkit.h"
#include "data/connection.h"
#include "reports/systemrows.h"
#include "sepa/sepadb_p.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"

#include <QHash>
#include <QStringList>
#include <iterator>

namespace kita {

// Condenses the payments table into one string of aggregates joined by "|", so two calls can be
// compared to notice a change without reading the rows. A failed read gives an empty string.
QString szahlungstate()
{
    QueryResult r;
    if (!detail::sepaRows(
            QStringLiteral("sz"),
            QStringLiteral("count(*) AS n, sum(status) AS s, sum(sepanr) AS r, sum(betrag) AS b, "
                           "max(aendat) AS a, max(anldat) AS c"),
            QString(), {}, QString(), r) ||
        r.isEmpty())
        return QString();
    QStringList parts;
    for (const Value &v : r.rows.first())
        parts << v.toString();
    return parts.join(u'|');
}

namespace {

// Line break inside the message texts: a single carriage return.
const QString kNewline = QStringLiteral("\r");

} // namespace

// ---- boszahlung ----

boszahlung::boszahlung()
{
    define({.table = "szahlung",
            .key = "sznr",
            .dsid = "sz",
            .name = "Szahlung",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .recallzerosets = true});
}

bool boszahlung::createtabledef()
{
    // The widths bind the code that fills the row: addlastschrift cuts verwzw to 140 and e2eid to
    // 35 characters, so a change here has to be made there as well.
    const TableDefRow rows[] = {
        {"sznr", 'I', 4, "", ""},
        {"name", 'C', 50, "", "Name"},
        {"bankname", 'C', 27, "", "Bankname"},
        {"bic", 'C', 11, "", "BIC"},
        {"iban", 'C', 34, "", "IBAN"},
        {"betrag", 'Y', 8, "", "Betrag"},
        {"verwzw", 'C', 140, "", "Verwendungszweck"},
        {"lsart", 'C', 1, "", "LastschriftArt"},
        {"banknr", 'I', 4, "", "BankNr"},
        {"ausfdatum", 'D', 8, "", "Ausfuehrungsdatum"},
        {"faellig", 'D', 8, "", "Faelligkeitsdatum"},
        {"zahlart", 'C', 1, "", "Zahlungsart"},
        {"sepanr", 'I', 4, "", "SepaNr"},
        {"status", 'N', 1, "", "Status"},
        {"smnr", 'I', 4, "", "MandatsNr"},
        {"e2eid", 'C', 35, "", "E2EID"},
        {"laufid", 'C', 10, "", "Laufid"},
        {"blnr", 'I', 4, "", "AbrLaufNr"},
        {"anldat", 'T', 8, "", ""},
        {"aendat", 'T', 8, "", ""},
        {"anluser", 'I', 4, "", ""},
        {"aenuser", 'I', 4, "", ""},
        {"mnr", 'I', 4, "", ""},
    };
    settabledefrows(*this, rows);
    return true;
}

bool boszahlung::afternewdataset()
{
    // Starting values for a new row. addlastschrift replaces faellig with its own due date
    // afterwards.
    ds.set(QStringLiteral("faellig"), appContext().today());
    ds.set(QStringLiteral("status"), 0);
    ds.set(QStringLiteral("sepanr"), 0);
    return true;
}

// Checks that the current record is complete, collecting all the gaps rather than stopping at the
// first. A complete record without a valid due date gets today's date in ds as a side effect;
// nothing is written to the table here.
bool boszahlung::isvalidzahlung(bool lMsg)
{
    const auto empty = [this](const char *f) {
        const Value v = ds.value(QString::fromLatin1(f));
        // A number counts as missing when it is zero, so banknr 0 and betrag 0 are both reported;
        // a negative amount passes. Text counts as missing when it is blank.
        if (v.isNumeric())
            return v.toMoney().isZero();
        return v.toString().trimmed().isEmpty();
    };
    const struct
    {
        const char *field;
        const char *reason;
    } checks[] = {
        {"banknr", "Hausbank ist nicht angegeben."},
        {"name", "Name ist nicht angegeben."},
        {"bic", "Bankleitzahl ist nicht angegeben."},
        {"iban", "Kontonummer ist nicht angegeben."},
        {"zahlart", "Die Art des Zahlungsvorganges ist nicht angegeben."},
        {"verwzw", "Verwendungszweck ist nicht angegeben."},
        {"betrag", "Betrag ist nicht angegeben."},
    };
    QString reasons;
    for (const auto &c : checks)
        if (empty(c.field))
            reasons += kNewline + QString::fromUtf8(c.reason);
    if (reasons.isEmpty()) {
        if (!ds.value(QStringLiteral("faellig")).toDate().isValid())
            ds.set(QStringLiteral("faellig"), appContext().today());
        return true;
    }
    if (lMsg)
        MsgInfo(QStringLiteral("Die Angaben zur Zahlung sind nicht vollständig:") + kNewline + reasons +
                kNewline + kNewline + QStringLiteral("Bitte korrigieren Sie Ihre Eingabe!"));
    return false;
}

// ---- bosepa ----

bosepa::bosepa()
{
    define({.table = "sepa",
            .key = "sepanr",
            .dsid = "se",
            .name = "SEPA",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .recallzerosets = true});
}

// Offers to set back the mandates last used by this run; it deletes no payment itself. True means
// there was nothing to set back or the user agreed, false that the user declined. The caller must
// have loaded the run, because its key and ausfdatum are taken from the current record.
bool bosepa::removezahlungen()
{
    const qint64 run = vkey.toInt();
    const QDate ausf = ds.value(QStringLiteral("ausfdatum")).toDate();
    QueryResult rows;
    detail::sepaRows(QStringLiteral("sz"), QStringLiteral("sznr, smnr"),
                     QStringLiteral("sepanr = ? AND smnr > 0"), {run}, QStringLiteral("sznr"), rows);
    QList<qint64> mandates;
    bosmandat m;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 smnr = rows.value(i, QStringLiteral("smnr")).toInt();
        // A mandate belongs to this run's reset only if its last collection fell on the run's
        // execution date. With a run of 5 March, a mandate last used on 5 April is left alone,
        // since a later collection already stands on it.
        if (ausf.isValid() && m.read(smnr) && m.ds.value(QStringLiteral("letztels")).toDate() == ausf)
            mandates << smnr;
    }
    if (mandates.isEmpty())
        return true;
    if (!MsgYesNo(
            QStringLiteral("Bitte beachten Sie:") + kNewline +
            QStringLiteral("Wenn Sie den zuletzt ausgeführten SEPA-Zahlungslauf löschen wollen um ihn "
                           "anschließend zu wiederholen, müssen dazu die Mandatsinformationen zurückgesetzt "
                           "werden.") +
            kNewline + kNewline +
            QStringLiteral("Sollen die Mandatsinformationen jetzt zurückgesetzt werden, damit der "
                           "Zahlungslauf wiederholt werden kann?")))
        return false;
    for (const qint64 smnr : mandates)
        m.resetmandat(smnr, ausf);
    return true;
}

bool bosepa::beforedeletedataset()
{
    const qint64 run = vkey.toInt();
    // Loading the run puts ausfdatum into ds, which removezahlungen needs for its comparison.
    if (!read(run))
        return false;
    // Rows of a fee run stand for billed fee positions: removing them would leave the
    // positions billed without a payment, so such a run stays.
    QueryResult fee;
    detail::sepaRows(QStringLiteral("sz"), QStringLiteral("count(*) AS n"),
                     QStringLiteral("sepanr = ? AND laufid <> ''"), {run}, QString(), fee);
    // This test comes before any question, so a refused deletion leaves the mandates untouched.
    if (fee.first(Value(0)).toInt() > 0) {
        MsgInfo(
            QStringLiteral("Die Zahlungen dieses SEPA-Zahlungslaufs stammen aus einer Beitragsabrechnung, "
                           "deren Beitragspositionen abgerechnet sind.") +
            kNewline + QStringLiteral("Der SEPA-Zahlungslauf kann nicht entfernt werden!"));
        return false;
    }
    // Declining the reset leads to a second question. Yes there deletes the run while the mandates
    // keep their dates; no keeps the run.
    if (!removezahlungen() &&
        !MsgYesNo(QStringLiteral("Möchten Sie den SEPA-Zahlungslauf jetzt trotzdem entfernen?")))
        return false;
    const DataEnv env = dataEnv();
    boszahlung z;
    z.setDataEnv(env);
    // The run key has to be the first parameter because its placeholder leads the condition; the
    // client filter is appended behind it.
    Params p{run};
    const QString own = detail::sepaClientFilter(z.cprimarytable, p, QString(), &env);
    z.sqldelete(QStringLiteral("sepanr = ?") + own, p);
    return true;
}

// ---- xsepalastschrift ----

void xsepalastschrift::setfaellig(const QDate &dFaellig)
{
    // Must run before the payments are added: dfaellig is copied into their rows, and the
    // placeholders are filled into their texts. For 5 March 2024, [JAHR] becomes 2024, [MMJJ]
    // 03-2024 (with hyphen and full year), [MJ2] 0324 and [MJ4] 032024. [DATETIME] takes the
    // current time, not the due date.
    dfaellig = dFaellig;
    const QDate d = dFaellig;
    addvwzpar(QStringLiteral("[JAHR]"), d.toString(QStringLiteral("yyyy")));
    addvwzpar(QStringLiteral("[MMJJ]"), d.toString(QStringLiteral("MM-yyyy")));
    addvwzpar(QStringLiteral("[MMMJJJJ]"), cnmonat(d.month()) + u' ' + d.toString(QStringLiteral("yyyy")));
    addvwzpar(QStringLiteral("[MJ2]"), d.toString(QStringLiteral("MMyy")));
    addvwzpar(QStringLiteral("[MJ4]"), d.toString(QStringLiteral("MMyyyy")));
    addvwzpar(QStringLiteral("[DATETIME]"), appContext().now().toString(QStringLiteral("yyyyMMddHHmm")));
}

QString xsepalastschrift::preparevwz(const QString &cText) const
{
    // The cut comes last because filling in placeholders can lengthen the text.
    return replaced(cText).trimmed().left(140);
}

// Stores one payment and returns whether it was written. A false result has three forms: an empty
// cfehler means the amount was zero and there was nothing to do; a filled cfehler alone names the
// first missing detail; lwritefailed in addition means the row could not be created or saved.
// nzahlnr holds the new key after success and 0 otherwise.
bool xsepalastschrift::addlastschrift(const QString &cBIC, const QString &cIBAN, const QString &cBankname,
                                      const QString &cName, const Money &nBetrag, const QString &cVwz,
                                      qint64 nSmNr, const QString &cSplit)
{
    Q_UNUSED(cSplit);
    nzahlnr = 0;
    cfehler.clear();
    lwritefailed = false;
    // Rounding comes before the zero test, so 0.004 is skipped instead of being stored as a
    // payment of 0.00.
    const Money amount = nBetrag.rounded(2);
    const bool negative = amount.units() < 0;
    if (amount.isZero())
        return false;
    if (cIBAN.trimmed().isEmpty())
        cfehler = QStringLiteral("IBAN fehlt");
    else if (cBIC.trimmed().isEmpty())
        cfehler = QStringLiteral("BIC fehlt");
    else if (cName.trimmed().isEmpty())
        cfehler = QStringLiteral("Kontoinhaber fehlt");
    else if (!(nSmNr > 0 || negative))
        cfehler = QStringLiteral("kein SEPA-Mandat");
    if (!cfehler.isEmpty())
        return false;
    if (!boZahlung.new_()) {
        lwritefailed = true;
        cfehler = QStringLiteral("die Zahlung konnte nicht angelegt werden");
        return false;
    }
    Record &d = boZahlung.ds;
    // The amount is stored without its sign and zahlart carries the direction: -12.50 becomes
    // 12.50 with "U", while 12.50 stays 12.50 with "L".
    d.set(QStringLiteral("betrag"), negative ? Money::fromUnits(-amount.units()) : amount);
    d.set(QStringLiteral("bankname"), cBankname);
    d.set(QStringLiteral("bic"), cBIC);
    d.set(QStringLiteral("iban"), cIBAN);
    d.set(QStringLiteral("name"), cName.trimmed());
    QString vwz;
    // A text passed in replaces both preset lines. Otherwise the two are joined, with a space only
    // when neither is empty.
    if (!cVwz.isEmpty()) {
        vwz = preparevwz(cVwz);
    } else {
        const QString a = preparevwz(cverwzw1), b = preparevwz(cverwzw2);
        vwz = a.isEmpty() || b.isEmpty() ? a + b : a + u' ' + b;
    }
    // Cut again after joining: two full lines and the space make 281 characters.
    d.set(QStringLiteral("verwzw"), vwz.left(140));
    d.set(QStringLiteral("e2eid"), preparevwz(cendtoendid).left(35));
    d.set(QStringLiteral("faellig"), dfaellig);
    d.set(QStringLiteral("banknr"), nbanknr);
    d.set(QStringLiteral("laufid"), claufid);
    d.set(QStringLiteral("blnr"), nblaufnr);
    d.set(QStringLiteral("smnr"), nSmNr);
    d.set(QStringLiteral("zahlart"), negative ? QStringLiteral("U") : QStringLiteral("L"));
    // Status 0 marks the row as open, the state resetlslauf requires before it deletes a row.
    d.set(QStringLiteral("status"), 0);
    d.set(QStringLiteral("sepanr"), 0);
    if (!boZahlung.write()) {
        lwritefailed = true;
        cfehler = QStringLiteral("die Zahlung konnte nicht gespeichert werden");
        return false;
    }
    // Counted after the write, so a failed payment appears in neither total.
    negative ? ++ngscount : ++nlscount;
    nzahlnr = boZahlung.vkey.toInt();
    return true;
}

// Removes the open payments of a run id so that the run can be repeated. The work is passed to
// confirmRunRepeat as a callback. Rows whose fee run is reported as billed stay; without a billed
// function, all open rows of the id go.
bool xsepalastschrift::resetlslauf(const QString &cLaufId, const std::function<bool(qint64 blnr)> &billed)
{
    return detail::confirmRunRepeat(QStringLiteral("sz"), cLaufId, [&] {
        // The open rows of the run id as the data reader gives them, the active client's
        // only, each deleted by its key.
        QueryResult open;
        if (!detail::sepaRows(QStringLiteral("sz"), QStringLiteral("sznr, blnr"),
                              QStringLiteral("laufid = ? AND status = 0"), {cLaufId}, QString(), open))
            return false;
        QHash<qint64, bool> kept;
        QList<qint64> gone;
        for (int i = 0; i < open.size(); ++i) {
            const qint64 run = open.value(i, QStringLiteral("blnr")).toInt();
            // The answer is remembered per fee run, so 300 rows sharing one blnr cause a single
            // call.
            if (billed && !kept.contains(run))
                kept.insert(run, billed(run));
            if (!kept.value(run, false))
                gone << open.value(i, QStringLiteral("sznr")).toInt();
        }
        // Nothing to delete counts as success and needs no transaction.
        if (gone.isEmpty())
            return true;
        boszahlung z;
        Connection *c = detail::sepaConnection(z.cprimarytable);
        if (!c)
            return false;
        // The blocks go together: a failed one leaves every open row in place.
        Transaction tr(*c);
        if (!tr.isActive())
            return false;
        constexpr qsizetype kBlock = 500;
        // Blocks limit the number of placeholders in one statement: 1200 keys go as 500, 500 and
        // 200.
        for (qsizetype from = 0; from < gone.size(); from += kBlock) {
            Params p;
            QStringList marks;
            for (qsizetype i = from; i < qMin(from + kBlock, gone.size()); ++i) {
                p << gone.at(i);
                marks << QStringLiteral("?");
            }
            // Status is tested again here, so a row that stopped being open since it was read is
            // not deleted.
            if (!z.sqldelete(
                    QStringLiteral("status = 0 AND sznr IN (") + marks.join(QStringLiteral(", ")) + u')', p))
                return false;
        }
        return tr.commit();
    });
}

// ---- xhausbank ----

qint64 xhausbank::getbankbyiban(const QString &cIBAN)
{
    // Looks for the bank within one client: nmannr if set, otherwise the current client. Outer
    // blanks are ignored on both sides, inner ones are not. Only the number is kept; setbank loads
    // the details.
    nbanknr = 0;
    const QString iban = cIBAN.trimmed();
    if (iban.isEmpty())
        return 0;
    const QueryResult r =
        systemRows(QStringLiteral("sysmba"), QStringLiteral(" WHERE mannr = ? AND trim(iban) = ?"),
                   {nmannr > 0 ? nmannr : currentDataEnv().clientNumber, iban});
    nbanknr = r.value(0, QStringLiteral("banknr")).toInt();
    return nbanknr;
}

// Loads a house bank and accepts it only when its details are complete. nbanknr is cleared first
// and set at the end, so it stays 0 after any failure, with the reason in cmsg.
bool xhausbank::setbank(qint64 nBankNr)
{
    cmsg.clear();
    nbanknr = 0;
    if (nBankNr <= 0) {
        cmsg = QStringLiteral("Keine Bankverbindung");
        return false;
    }
    const QueryResult r =
        systemRows(QStringLiteral("sysmba"), QStringLiteral(" WHERE banknr = ?"), {nBankNr});
    if (r.isEmpty()) {
        cmsg = QStringLiteral("Bankverbindung nicht gefunden (") + QString::number(nBankNr) + u')';
        return false;
    }
    cname = fsDTA(r.value(0, QStringLiteral("name")).toString());
    ciban = r.value(0, QStringLiteral("iban")).toString().trimmed();
    cbic = r.value(0, QStringLiteral("bic")).toString().trimmed();
    cblz = r.value(0, QStringLiteral("blz")).toString().trimmed();
    // A bank stored without its BIC takes the one the bank directory gives its bank code.
    if (cbic.isEmpty() && ciban.size() == 22 && ciban.startsWith(QStringLiteral("DE")))
        cbic = bankBicOfBLZ(ciban.mid(4, 8));
    if (validatebank())
        nbanknr = nBankNr;
    return nbanknr > 0;
}

// Tests the details already loaded and lists all the gaps in one message. cmsg is written only on
// failure, so the caller clears it beforehand.
bool xhausbank::validatebank()
{
    QString missing;
    if (cname.trimmed().isEmpty())
        missing += QStringLiteral("Die Bankbezeichnung fehlt.") + kNewline;
    if (ciban.trimmed().isEmpty())
        missing += QStringLiteral("Es ist keine IBAN hinterlegt.") + kNewline;
    if (cbic.trimmed().isEmpty())
        missing += QStringLiteral("Es ist keine BIC hinterlegt.") + kNewline;
    if (missing.isEmpty())
        return true;
    cmsg = QStringLiteral("Die Angaben zur Bankverbindung der Einrichtung sind unvollständig!") + kNewline +
           kNewline + missing + kNewline +
           QStringLiteral("Ergänzen Sie die fehlenden Angaben in der Mandantenverwaltung.");
    return false;
}

} // namespace kita
