/*
 * Corrects the bank details stored in the addresses, in two batch runs that share one setup. The
 * first run validates the selected IBANs, derives BIC and bank name from them and writes back the
 * rows that differ; the second looks up a name in the table sysblz for addresses that have a bank
 * code but no bank name. Both keep the same order: open the status display, start the run, query,
 * pass each write through run.unit, then commit. An update count stands only after a successful
 * commit; when the commit fails it is reported as 0.
 */
#include "admin/bankdatacheck.h"

#include "data/bofactory.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/xibanvalidator.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>

namespace kita {

namespace {

const QString kTitle = QStringLiteral("Datenüberarbeitung");

// Puts the text between the tags unchanged, so the caller must have HTML-escaped it already; the
// same holds for green.
QString red(const QString &t)
{
    return QStringLiteral("<span class=\"red\">") + t + QStringLiteral("</span>");
}

QString green(const QString &t)
{
    return QStringLiteral("<span class=\"green\">") + t + QStringLiteral("</span>");
}

// The directory's bank name of a bank code: its digits, padded to eight places.
QString bankNameOf(const QString &blz)
{
    // Blanks and other separators fall away, so "123 456 78" becomes "12345678".
    QString digits;
    for (const QChar ch : blz)
        if (ch.isDigit())
            digits += ch;
    // Without this test a text with no digits would be padded to "00000000" and looked up like a
    // real code.
    if (digits.isEmpty() || digits.size() > 8)
        return QString();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return QString();
    Connection &c = s->connection();
    const QString table = QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysblz");
    // The directory table may be absent; the name then stays empty and no select is sent to a
    // table that is not there.
    if (!c.tableExists(QStringLiteral("sysblz"), QString::fromLatin1(Session::kSystemSchema)))
        return QString();
    // A code of seven digits gets a leading zero: "1234567" is looked up as "01234567".
    return c
        .selectValue(QStringLiteral("SELECT name FROM ") + table + QStringLiteral(" WHERE blz = ?"),
                     {Value(digits.rightJustified(8, u'0'))})
        .toString()
        .trimmed();
}

} // namespace

namespace {

// The corrections of a run stand together: a run cut off leaves the addresses as they were.
BatchRunSetup bankrun(const QString &title, bool protocol)
{
    BatchRunSetup setup;
    setup.title = title;
    setup.table = QStringLiteral("adressen");
    setup.tell = true;
    // The validation asks for a protocol; setAllBankNamen passes false and adds no log lines.
    if (protocol) {
        setup.logType = QStringLiteral("bankdaten");
        setup.protocol = true;
    }
    return setup;
}

void tellNotSaved(const QString &why)
{
    MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + why);
}

} // namespace

BankCheckResult validateBankverbindungen()
{
    BankCheckResult result;
    Prompter &p = prompter();
    p.statusOpen(kTitle, QStringLiteral("Bankdaten werden automatisch aktualisiert..."));
    BatchRun run(bankrun(QStringLiteral("Protokoll zur Validierung der Bankverbindungen:"), true));
    if (!run.start()) {
        p.statusClose();
        return result;
    }
    xlogfile &log = run.log();
    const QString table = QStringLiteral("adressen");
    Connection &c = run.connection();
    QueryResult rows;
    Params params;
    // The filter comes back as SQL text while its values go into params, so it has to be built
    // before the query is sent.
    const QString filter = serverClientFilter(table, params);
    c.query(QStringLiteral("SELECT adrnr, fname, iban, bic, bankname FROM ") + tableRef(table) +
                QStringLiteral(" WHERE iban IS NOT NULL AND TRIM(iban) <> ''") + filter +
                QStringLiteral(" ORDER BY adrnr"),
            params, rows);
    // One validator serves all rows. Its error text and cbankname belong to the IBAN it handled
    // last, so they are read before the next row starts.
    xIBANValidator v;
    for (const QList<Value> &row : std::as_const(rows.rows)) {
        const qint64 adrnr = row.value(0).toInt();
        const QString name = row.value(1).toString().trimmed().toHtmlEscaped();
        // The cleaned BIC is the one compared below, so a stored BIC that differs merely in what
        // clearStr removes does not count as a change.
        const QString oldBic = xIBANValidator::clearStr(row.value(3).toString());
        const QString iban = xIBANValidator::clearStr(row.value(2).toString());
        const QString oldName = row.value(4).toString().trimmed();
        ++result.tested;
        if (!v.validateIBAN(iban, oldBic)) {
            ++result.invalid;
            log.add(name + QStringLiteral(": (IBAN ") + formatIBAN(iban).toHtmlEscaped() +
                    QStringLiteral(") ") + red(v.getErrorStr().toHtmlEscaped()) + QStringLiteral("<br />"));
            continue;
        }
        const QString bic = v.getBICOfIBAN(iban);
        // Without this test an IBAN that yields no BIC would overwrite the stored one with an
        // empty text.
        if (bic.isEmpty())
            continue;
        const QString bank = v.cbankname.trimmed();
        bool changed = false;
        if (bic != oldBic) {
            changed = true;
            log.add(name + QStringLiteral(": ") +
                    green((QStringLiteral(" BIC geändert von '") + oldBic + QStringLiteral("' zu '") + bic +
                           u'\'')
                              .toHtmlEscaped()) +
                    QStringLiteral("<br />"));
        }
        if (bank != oldName) {
            changed = true;
            log.add(name + QStringLiteral(": ") +
                    green((QStringLiteral(" Bankname geändert von '") + oldName + QStringLiteral("' zu '") +
                           bank + u'\'')
                              .toHtmlEscaped()) +
                    QStringLiteral("<br />"));
        }
        if (!changed)
            continue;
        // The values follow the order of the placeholders. serverClientFilter adds its own values
        // behind them, which is why its text must stay at the end of the WHERE clause.
        Params update{Value(bic), Value(bank), Value(adrnr)};
        const QString where = serverClientFilter(table, update);
        // A failed update is logged in red and the loop goes on with the next address, so one bad
        // row does not stop the check.
        if (run.unit([&] {
                return c.exec(QStringLiteral("UPDATE ") + tableRef(table) +
                                  QStringLiteral(" SET bic = ?, bankname = ? WHERE adrnr = ?") + where,
                              update);
            }))
            ++result.updated;
        else
            log.add(name + QStringLiteral(": ") + red(c.lastError().toHtmlEscaped()) +
                    QStringLiteral("<br />"));
    }
    p.statusClose();
    log.add(QStringLiteral("<b>") + QString::number(result.tested) +
            QStringLiteral(" Bankverbindungen überprüft</b><br />"));
    if (result.updated > 0)
        log.add(QStringLiteral("<b>- ") + QString::number(result.updated) +
                QStringLiteral(" Bankverbindungen aktualisiert</b><br />"));
    if (result.invalid > 0)
        log.add(QStringLiteral("<b>- ") + QString::number(result.invalid) +
                QStringLiteral(" Bankverbindungen ungültig</b><br />"));
    // The corrections go without a change-log entry.
    if (!run.commit()) {
        const QString why = run.error();
        // Nothing was saved, so no correction may be reported. The tested and invalid counts
        // remain, as they describe what was read.
        result.updated = 0;
        // Added before the protocol is closed, so that the failure appears in the same protocol as
        // the corrections it cancels.
        log.add(
            red((QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") + why).toHtmlEscaped()) +
            QStringLiteral("<br />"));
        result.protocol = run.protocolFile();
        run.closeProtocol(true);
        tellNotSaved(why);
        return result;
    }
    result.protocol = run.protocolFile();
    run.closeProtocol(true);
    return result;
}

int setAllBankNamen()
{
    Prompter &p = prompter();
    p.statusOpen(kTitle, QStringLiteral("Banknamen werden automatisch gesetzt..."));
    BatchRun run(bankrun(QStringLiteral("Banknamen gesetzt"), false));
    if (!run.start()) {
        p.statusClose();
        return 0;
    }
    const QString table = QStringLiteral("adressen");
    QueryResult rows;
    run.connection().query(
        QStringLiteral("SELECT adrnr, mnr, blz FROM ") + tableRef(table) +
            QStringLiteral(" WHERE blz IS NOT NULL AND TRIM(blz) <> '' AND (bankname IS NULL "
                           "OR TRIM(bankname) = '') ORDER BY mnr, adrnr"),
        {}, rows);
    int count = 0;
    // Each pass starts from a fresh copy of this environment. A row without a client number is
    // therefore saved under the current client and not under the client of the row before.
    const DataEnv home = currentDataEnv();
    for (const QList<Value> &row : std::as_const(rows.rows)) {
        // A new object for each row, so no field of the previous address can carry over.
        auto adresse = BoFactory::catalogueBo(QStringLiteral("ad"));
        if (!adresse)
            break;
        // The save keeps the address's own client.
        DataEnv env = home;
        if (row.value(1).toInt() > 0)
            env.clientNumber = row.value(1).toInt();
        adresse->setDataEnv(env);
        if (!adresse->read(row.value(0)))
            continue;
        adresse->ds.set(QStringLiteral("bankname"), Value(bankNameOf(row.value(2).toString())));
        if (run.unit([&] { return adresse->write(); }))
            ++count;
        p.statusText(QString::number(count) + QStringLiteral(" Banknamen gesetzt"));
    }
    // The names set so far count for nothing if the commit fails: the result is 0 and the user is
    // told why.
    if (!run.commit()) {
        p.statusClose();
        tellNotSaved(run.error());
        return 0;
    }
    p.statusText(QString::number(count) + QStringLiteral(" Banknamen gesetzt"));
    p.statusClose();
    return count;
}

} // namespace kita
