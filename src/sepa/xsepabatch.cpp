/*
 * Makes one SEPA run per client of the group and reports them all in a single HTML log.
 * batchcreatesepafiles checks the payment type, takes the clients from the hooks and, for each
 * one, finds the house bank by IBAN, opens the client's data and passes it to createsepafile,
 * which fills a fresh xsepa writer and lets it collect and write. Totals add up in the object, and
 * in central mode each run that wrote something is kept in the list of written runs. Sending and
 * cover sheets work from that list through eachwritten, so they need a batch run on the same
 * object first.
 */
#include "sepa/xsepabatch.h"

#include "sepa/smandat.h"
#include "sepa/xsepa.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/moneytext.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// The client's name for the log: its two name lines joined by a blank.
QString clientname(const DataEnv &env)
{
    return (sepaclientfield(QStringLiteral("name"), env).toString().trimmed() + u' ' +
            sepaclientfield(QStringLiteral("name2"), env).toString().trimmed())
        .trimmed();
}

} // namespace

// Also picks the singular and plural nouns for the log, so it must run before amountline. With a
// czahlart other than U or L the nouns keep their former values and cmsg holds the reason.
bool xsepabatch::validatesepaparameter()
{
    cmsg.clear();
    if (czahlart == u"U") {
        csubject = QStringLiteral("Überweisung");
        csubjectmz = QStringLiteral("Überweisungen");
        return true;
    }
    if (czahlart == u"L") {
        csubject = QStringLiteral("Lastschrift");
        csubjectmz = QStringLiteral("Lastschriften");
        return true;
    }
    cmsg = QStringLiteral("Keine gültige Zahlungsart angegeben!");
    return false;
}

void xsepabatch::initlog()
{
    oLog.cmode = QStringLiteral("HTM");
    const QString tmp = appContext().folder(u't');
    clogfile = QDir(tmp.isEmpty() ? QDir::tempPath() : tmp).filePath(QStringLiteral("batchsepa.htm"));
    oLog.starthtml(clogfile, QStringLiteral("Informationen zur Ausgabe der SEPA-Dateien"));
}

void xsepabatch::endlog()
{
    // Read back before closing, so clogfile holds the name the log itself reports.
    clogfile = oLog.getlogfilename();
    oLog.closelogandview();
}

// The count picks the wording: 1 gives "Eine Lastschrift mit einem Betrag von", 3 gives "3
// Lastschriften mit einem Gesamtbetrag von".
QString xsepabatch::amountline(int count, const Money &total, const QString &verb) const
{
    if (count == 1)
        return QStringLiteral("Eine ") + csubject + QStringLiteral(" mit einem Betrag von<br>") +
               YToDMES(total) + u' ' + verb;
    return QString::number(count) + u' ' + csubjectmz + QStringLiteral(" mit einem Gesamtbetrag von<br>") +
           YToDMES(total) + u' ' + verb;
}

void xsepabatch::batchcreatesepafiles()
{
    // Reset before the checks, so a call that stops early leaves zeros and an empty list, not the
    // results of the previous batch.
    nsepaanzahl = 0;
    nsepabetrag = Money();
    nsepadateien = 0;
    written.clear();
    if (!validatesepaparameter())
        return;
    const SepaHooks &hooks = sepaHooks();
    const QList<SepaClient> clients = hooks.clients ? hooks.clients() : QList<SepaClient>();
    nmancount = int(clients.size());
    if (clients.isEmpty() || !hooks.environment)
        return;
    initlog();
    nmanidx = 0;
    for (const SepaClient &client : clients) {
        // Counts from 1. A client without a usable bank or data uses up its number without the
        // callbacks being called, so a progress display may see gaps.
        ++nmanidx;
        // The client's record lies in the system tables every environment shares.
        DataEnv names = currentDataEnv();
        names.clientNumber = client.mannr;
        cmanname = clientname(names);
        oLog.add(QStringLiteral("<h3>Einrichtung: ") + cmanname.toHtmlEscaped() + QStringLiteral("</h3>"));
        oHausbank.nmannr = client.mannr;
        const qint64 bank = oHausbank.getbankbyiban(cbankiban);
        DataEnv env;
        // A client that fails is logged and the loop goes on with the next. The message is escaped
        // first and its carriage returns replaced afterwards, or the inserted break tags would be
        // escaped too.
        if (!oHausbank.setbank(bank)) {
            oLog.add(QStringLiteral("<p>") +
                     oHausbank.cmsg.toHtmlEscaped().replace(u'\r', QStringLiteral("<br>")) +
                     QStringLiteral("</p>"));
        } else if (!hooks.environment(client, env)) {
            oLog.add(QStringLiteral("<p>Die Daten der Einrichtung konnten nicht geöffnet werden!</p>"));
        } else {
            if (beforecreatesepafile)
                beforecreatesepafile(*this);
            m_client = client;
            createsepafile(env);
            if (aftercreatesepafile)
                aftercreatesepafile(*this);
        }
        oLog.add(QStringLiteral("<hr>"));
    }
    if (hooks.closeenvironment)
        hooks.closeenvironment();
    endlog();
}

void xsepabatch::createsepafile(const DataEnv &env)
{
    xsepa w;
    w.setDataEnv(env);
    w.nbanknr = oHausbank.nbanknr;
    w.cbankname = oHausbank.cname;
    w.cbankiban = oHausbank.ciban;
    w.cbankbic = oHausbank.cbic;
    w.cbankblz = oHausbank.cblz;
    QString auftraggeber = fsDTA(sepaclientfield(QStringLiteral("namedta"), env).toString());
    if (auftraggeber.isEmpty())
        auftraggeber = fsDTA(sepaclientfield(QStringLiteral("einrichtng"), env).toString());
    w.cauftraggeber = auftraggeber;
    w.czahlart = czahlart;
    w.dfaellig = dfaellig;
    w.leinzeldateien = w.lzentral || leinzeldateien;
    w.lprintprotokoll = lprintprotokoll;
    // The clients' files share their names: each client writes into a folder of its own.
    if (!w.lzentral && !csepapath.trimmed().isEmpty()) {
        const QString id =
            env.clientId.trimmed().isEmpty() ? QString::number(env.clientNumber) : env.clientId.trimmed();
        // Only the last path part of the id counts, so an id like 12/7 gives the folder 7 directly
        // below csepapath.
        const QString folder = QDir(csepapath.trimmed()).filePath(QFileInfo(id).fileName());
        QDir().mkpath(folder);
        w.csepapath = folder;
    }
    if (!w.getfaelligezahlungen()) {
        oLog.add(QStringLiteral("Keine fälligen ") + csubjectmz + QStringLiteral(" gefunden!"));
        return;
    }
    oLog.add(amountline(w.nfaellig, w.ngesamtbetrag, QStringLiteral("ermittelt.")));
    if (aftergetfaelligezahlungen)
        aftergetfaelligezahlungen(*this, w.nfaellig, w.ngesamtbetrag);
    // Handed over only after the callback, so a dausfuehrung it changes on the batch still reaches
    // this run.
    w.dausfuehrung = dausfuehrung;
    w.dosepa();
    if (w.nsepaanzahl > 0) {
        oLog.add(amountline(w.nsepaanzahl, w.nsepabetrag, QStringLiteral("ausgegeben.")));
        nsepaanzahl += w.nsepaanzahl;
        nsepabetrag = Money::fromUnits(nsepabetrag.units() + w.nsepabetrag.units());
        if (w.lzentral) {
            written << Written{m_client, w.nsepanr, w.csepadateien, w.csepapath};
            // The names come as one comma-separated text: two names count 2, an empty text 0.
            nsepadateien += int(w.csepadateien.split(u',', Qt::SkipEmptyParts).size());
        }
    } else {
        oLog.add(QStringLiteral("Es konnten keine fälligen ") + csubjectmz +
                 QStringLiteral(" ausgegeben werden!"));
    }
}

bool xsepabatch::eachwritten(const std::function<bool(xsepa &)> &act)
{
    const SepaHooks &hooks = sepaHooks();
    if (!hooks.environment || written.isEmpty())
        return false;
    bool ok = true;
    for (const Written &x : std::as_const(written)) {
        DataEnv env;
        if (!hooks.environment(x.client, env)) {
            ok = false;
            continue;
        }
        xsepa w;
        w.setDataEnv(env);
        w.nsepanr = x.sepanr;
        w.csepadateien = x.dateien;
        w.csepapath = x.path;
        // act stands left of the &&, so it still runs for the remaining clients after one has
        // failed.
        ok = act(w) && ok;
    }
    if (hooks.closeenvironment)
        hooks.closeenvironment();
    return ok;
}

bool xsepabatch::sendsepafiles()
{
    return eachwritten([](xsepa &w) { return w.sendsepafile(); });
}

bool xsepabatch::printallbegleitzettel()
{
    return eachwritten([](xsepa &w) { return w.printallbegleitzettel(w.nsepanr); });
}

} // namespace kita
