/*
 * Exports the monthly data of all clients of a run. Each client is made active in turn and its
 * section gathered in memory; only afterwards, with the starting client active again, are the
 * sections written through one kibigwebdateien. A client that fails at either stage lands in
 * afailedmandanten and the run goes on, so that list decides both the log errors and the result.
 */
#include "data/datareader.h"
#include "funding/kibigwebexport.h"
#include "io/logfile.h"
#include "ui/statuscontrol.h"
#include "users/manprovider.h"
#include "util/appcontext.h"

namespace kita {

namespace {

QString clientname()
{
    QueryResult r;
    // A caption of the log: after the reader's one box the number names the client; the
    // client's own data read apart stop its export when they fail.
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.name, s.name2"),
                     QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(),
                     r) != ReadOutcome::Rows)
        return QString::number(appContext().clientNumber());
    // The outer trim takes away the joining blank when one of the two parts is empty.
    return (r.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
            r.value(0, QStringLiteral("name2")).toString().trimmed())
        .trimmed();
}

// Makes the starting client active again on every way out of the run.
struct ClientRestore
{
    boManProvider &mp;
    ~ClientRestore() { mp.resetmandant(); }
};

} // namespace

// True means that no client failed. Without clients it returns before a log is opened, leaving
// clogfile and nexportfilecount as they were.
bool boextkibigexport::writebatchdata(boManProvider &mp, bool lunion)
{
    afailedmandanten.clear();
    const int n = mp.getmancount();
    if (n == 0)
        return true;
    oLog = std::make_unique<xlogfile>();
    oLog->openlog(QStringLiteral("ExpKiBiGweb"), true,
                  QStringLiteral("Informationen zu den ermittelten Daten"));
    std::vector<kibigeinrichtung> sections;
    QStringList owners;
    {
        // Its destructor runs at the closing brace of this block, also when reading a client
        // throws.
        ClientRestore restore{mp};
        for (int i = 1; i <= n; ++i) {
            if (!mp.setmandantbyidx(i)) {
                // clientname reads the active client, which is not this one here, so the number
                // stands in for the name.
                afailedmandanten << QString::number(mp.mannrbyidx(i));
                continue;
            }
            const QString name = clientname();
            caddstatus = QStringLiteral("\rEinrichtung %1 von %2 - ").arg(i).arg(n) + name;
            oLog->add(QStringLiteral("<p>&nbsp;</p><hr><h2>Monatsdaten für ") + name.toHtmlEscaped() +
                      QStringLiteral("</h2>"));
            if (getabrechnungsdaten()) {
                // er is copied and owners grows in step, so index i names the facility of section
                // i further down.
                sections.push_back(er);
                owners << name;
            } else {
                afailedmandanten << name;
            }
        }
    }
    caddstatus.clear();
    kibigwebdateien files(optionen(), ckibiguserkey, cexportpath);
    files.nmaxsize = nmaxfilesize;
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Datenexport KiBiG.web"), QStringLiteral("Export wird gestartet..."));
    if (lunion)
        files.writebatchuniondata(sections);
    else
        files.writebatchdata(sections);
    status.closestatus();
    // The sections of a file that could not be created are named by their facility.
    for (size_t i = 0; i < sections.size(); ++i)
        if (files.afailed.contains(sections[i].einrnummer) &&
            !afailedmandanten.contains(owners.at(qsizetype(i))))
            afailedmandanten << owners.at(qsizetype(i));
    for (const QString &name : std::as_const(afailedmandanten))
        oLog->adderror(QStringLiteral("<p>Die Daten der Einrichtung ") + name.toHtmlEscaped() +
                       QStringLiteral(" wurden nicht exportiert.</p>"));
    nexportfilecount = int(files.aexportfiles.size());
    // Names from before this run are kept, with \r between them and the new ones.
    if (!files.aexportfiles.isEmpty())
        cexportfile += (cexportfile.isEmpty() ? QString() : QStringLiteral("\r")) + files.cexportfile();
    clogfile = oLog->getlogfilename();
    oLog->closelog();
    oLog->registerlogfile();
    return afailedmandanten.isEmpty();
}

} // namespace kita
