/*
 * Fills in and checks bank data, first for the fee payers of the current client and then for the
 * client's own accounts. run() collects the distinct payer addresses that have bank data, reads
 * each one again and hands a Bank copy of its fields to the local function handle, which computes,
 * checks or corrects them. handle alters only that copy and raises a flag; the calling loop writes
 * the record back when the flag is set. Both loops share the counters, which end up as the summary
 * of the HTML log.
 */
#include "sepa/sepabatchiban.h"

#include "data/bofactory.h"
#include "data/odbc.h"
#include "data/xibanvalidator.h"
#include "io/logfile.h"
#include "reports/systemrows.h"
#include "sepa/sepadb_p.h"
#include "users/sysbos.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QSet>

namespace kita {

namespace {

// A working copy of the bank fields of one record, so that handle can treat payer addresses and
// own accounts alike although they keep the bank's name in different columns. The order of the
// members matters, because both loops fill it by position.
struct Bank
{
    QString blz, kto, bic, iban, name;
};

// The log is HTML, so names and error texts have to be escaped before they are joined with its
// line breaks.
QString esc(const QString &t)
{
    return t.toHtmlEscaped();
}

} // namespace

bool xsepabatchiban::run(const QDate &dStichtag)
{
    // Reset here, so that an object can run again without adding to the counts of the run before.
    ncreated = nfailed = npresent = ninvalid = ncorrected = 0;
    // The children and their agreements are the server's while the program works on one.
    Connection *c = detail::sepaConnection(QStringLiteral("bbeleg"));
    if (!c)
        return false;
    const qint64 mnr = currentDataEnv().clientNumber;
    QueryResult r;
    c->query(
        QStringLiteral("SELECT b.bznr, b.abznr, b.wbznr FROM ") + tableRef(QStringLiteral("kind")) +
            QStringLiteral(" k JOIN ") + tableRef(QStringLiteral("bbeleg")) +
            QStringLiteral(
                " b ON b.kindnr = k.kindnr WHERE b.btyp = 'V' AND k.mnr = ? AND b.mnr = ? AND (b.gueltigbis "
                "IS NULL OR b.gueltigbis < ") +
            detail::kFirstDate +
            QStringLiteral(" OR b.gueltigbis >= ?) AND k.status = '+' AND k.aufndat >= ") +
            detail::kFirstDate + QStringLiteral(" AND (k.austrdat IS NULL OR k.austrdat < ") +
            detail::kFirstDate +
            QStringLiteral(" OR k.austrdat >= ? OR b.gueltigbis >= ?) ORDER BY k.kindnr, b.gueltigvon DESC"),
        {mnr, mnr, dStichtag, dStichtag, dStichtag}, r);
    if (r.isEmpty()) {
        MsgInfo(QStringLiteral("Es konnten keine Beitragszahler zu dem Stichtag ermittelt werden."));
        return false;
    }
    auto adresse = BoFactory::catalogueBo(QStringLiteral("ad"));
    QList<qint64> payers;
    QSet<qint64> seen;
    for (int i = 0; i < r.size(); ++i)
        for (const char *f : {"bznr", "abznr", "wbznr"}) {
            const qint64 adr = r.value(i, QString::fromLatin1(f)).toInt();
            // Zero or less means that the role has no payer. An address that pays for three
            // children is listed once, and testing seen before the read spares reading it again.
            if (adr <= 0 || seen.contains(adr) || !adresse->read(adr))
                continue;
            const QString iban = adresse->ds.value(QStringLiteral("iban")).toString().trimmed();
            const bool hasAccount =
                !adresse->ds.value(QStringLiteral("blz")).toString().trimmed().isEmpty() &&
                !adresse->ds.value(QStringLiteral("kontonr")).toString().trimmed().isEmpty();
            // Either is enough: from bank code and account an IBAN can be computed, and a stored
            // IBAN can be checked.
            if (hasAccount || !iban.isEmpty()) {
                seen.insert(adr);
                payers << adr;
            }
        }
    std::sort(payers.begin(), payers.end());
    if (payers.isEmpty()) {
        MsgInfo(QStringLiteral(
            "Es konnten keine Beitragszahler mit Bankverbindungen zu dem Stichtag ermittelt werden."));
        return false;
    }
    const QString tmp = appContext().folder(u't');
    xlogfile log;
    log.cmode = QStringLiteral("HTM");
    log.starthtml(QDir(tmp.isEmpty() ? QDir::tempPath() : tmp).filePath(QStringLiteral("creaiban.htm")),
                  QStringLiteral("Protokoll zur automatischen IBAN-Generierung:"));
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("IBAN und BIC automatisch ermitteln"), QString());
    xIBANValidator v;
    // One account: the own accounts allow a short IBAN and name themselves differently.
    const auto handle = [&](Bank &b, const QString &who, bool own, bool &changed) {
        changed = false;
        const QString iban = xIBANValidator::clearStr(b.iban);
        // For a payer, fewer than four characters count as no IBAN, so a lone "DE" is computed
        // anew. For an own account only an empty one does, so "DE" goes on to the check.
        const bool noIban = own ? iban.isEmpty() : iban.size() < 4;
        const bool canCompute = !b.blz.trimmed().isEmpty() && b.kto.trimmed().size() >= 2 &&
                                (!own || b.blz.trimmed().size() >= 2);
        if (noIban && canCompute) {
            if (v.createIBAN(b.blz, b.kto)) {
                // BIC and IBAN are replaced together, as both come from the same calculation. The
                // bank's name stays as it was when the validator has none.
                b.bic = v.cbic;
                b.iban = v.ciban;
                if (!v.cbankname.isEmpty())
                    b.name = v.cbankname;
                changed = true;
                ++ncreated;
                p.statusText(QString::number(ncreated) + QStringLiteral(" Bankverbindungen aktualisiert"));
                // These two codes can accompany a successful creation: the IBAN is kept and the
                // validator's text is logged beside it as a remark.
                if (v.getErrorNr() == 401 || v.getErrorNr() == 212)
                    log.add(esc((own ? QStringLiteral("_") : QString()) + v.getErrorStr() + who +
                                QStringLiteral(" [") + formatIBAN(b.iban) + u']') +
                            QStringLiteral("<br />"));
            } else {
                // The record stays as it was, since changed is still false. The log marks such
                // lines with ">" for own accounts and ">#" for payers.
                ++nfailed;
                log.add(esc(QStringLiteral(">") + (own ? QString() : QStringLiteral("#")) + v.getErrorStr() +
                            who + QStringLiteral(" [") + b.blz.trimmed() + u'/' + b.kto.trimmed() + u']') +
                        QStringLiteral("<br />"));
            }
            return;
        }
        // With neither an IBAN nor a usable account there is nothing to compute or check, so the
        // entry is neither counted nor logged.
        if (noIban)
            return;
        // Counted before the check, so the invalid and the corrected ones are parts of this
        // number, as the summary words them.
        ++npresent;
        bool ok = v.validateIBAN(iban, b.bic.trimmed());
        if (!ok && v.getErrorNr() == 302 && canCompute) {
            const QString oldBic = b.bic.trimmed();
            // A second validator keeps the error text of v intact for the log line below, in case
            // the calculation does not confirm the stored IBAN.
            xIBANValidator calc;
            // The BIC is replaced only if bank code and account lead to the very IBAN that is
            // stored. Otherwise the data contradict each other and the entry is logged as invalid.
            if (calc.createIBAN(b.blz, b.kto) && calc.ciban == iban && calc.cbic != oldBic) {
                b.bic = calc.cbic;
                changed = true;
                ++ncorrected;
                log.add(esc(QStringLiteral("BIC automatisch korrigiert") + who + QStringLiteral(" [") +
                            oldBic + QStringLiteral(" -> ") + b.bic + u']') +
                        QStringLiteral("<br />"));
                ok = true;
            }
        }
        if (!ok) {
            ++ninvalid;
            const QString bic = b.bic.trimmed();
            log.add(esc(QStringLiteral("*") + v.getErrorStr() + who + QStringLiteral(" [") +
                        formatIBAN(iban) + (bic.isEmpty() ? QString() : u'/' + bic) + u']') +
                    QStringLiteral("<br />"));
        }
    };
    for (const qint64 adr : std::as_const(payers)) {
        // The collecting loop used the same object, which now holds the last address it read, so
        // each payer is read again before its record is changed.
        if (!adresse->read(adr))
            continue;
        Record &d = adresse->ds;
        Bank b{d.value(QStringLiteral("blz")).toString(), d.value(QStringLiteral("kontonr")).toString(),
               d.value(QStringLiteral("bic")).toString(), d.value(QStringLiteral("iban")).toString(),
               d.value(QStringLiteral("bankname")).toString()};
        bool changed = false;
        handle(b, QStringLiteral(" - ") + d.value(QStringLiteral("fname")).toString().trimmed(), false,
               changed);
        if (changed) {
            d.set(QStringLiteral("bic"), b.bic);
            d.set(QStringLiteral("iban"), b.iban);
            d.set(QStringLiteral("bankname"), b.name);
            adresse->write();
        }
    }
    // Reached only when at least one payer with bank data was found, as run() has returned before
    // otherwise.
    bosysmba own;
    const QueryResult accounts =
        systemRows(QStringLiteral("sysmba"), QStringLiteral(" WHERE mannr = ? ORDER BY banknr"), {mnr});
    for (int i = 0; i < accounts.size(); ++i) {
        if (!own.read(accounts.value(i, QStringLiteral("banknr"))))
            continue;
        Record &d = own.ds;
        Bank b{d.value(QStringLiteral("blz")).toString(), d.value(QStringLiteral("kontonr")).toString(),
               d.value(QStringLiteral("bic")).toString(), d.value(QStringLiteral("iban")).toString(),
               d.value(QStringLiteral("name")).toString()};
        bool changed = false;
        // The text is built before handle runs, so the log shows the name the account had before
        // one from the validator replaces it.
        handle(b, QStringLiteral(" - Eigene Bankverbindung: ") + b.name.trimmed(), true, changed);
        if (changed) {
            d.set(QStringLiteral("bic"), b.bic);
            d.set(QStringLiteral("iban"), b.iban);
            d.set(QStringLiteral("name"), b.name);
            own.write();
        }
    }
    p.statusClose();
    log.add(QStringLiteral("<br /><b>") + QString::number(ncreated) +
            QStringLiteral(" IBAN-Nummern automatisch erzeugt.</b><br />"));
    if (nfailed > 0)
        log.add(QStringLiteral("Zu ") + QString::number(nfailed) +
                QStringLiteral(" Bankverbindungen konnte die IBAN nicht ermittelt werden.<br />"));
    if (npresent > 0) {
        log.add(QStringLiteral("<br /><b>") + QString::number(npresent) +
                QStringLiteral(" IBAN-Nummern bereits hinterlegt.</b><br />"));
        if (ninvalid > 0)
            log.add(QStringLiteral("Davon sind ") + QString::number(ninvalid) +
                    QStringLiteral(" IBAN-Nummern ungültig!<br />"));
        if (ncorrected > 0)
            log.add(QStringLiteral("Davon bei ") + QString::number(ncorrected) +
                    QStringLiteral(" Bankverbindungen die BIC korrigiert!<br />"));
    }
    cprotokoll = log.getlogfilename();
    log.closelogandview();
    return true;
}

} // namespace kita
