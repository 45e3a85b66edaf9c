#include "fees/feerunexport.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/readoutcome.h"
#include "fees/calcbbelege.h"
#include "fees/debitexport.h"
#include "fees/exportunit.h"
#include "fees/feeexport.h"
#include "io/fileio.h"
#include "io/logfile.h"
#include "ui/statuscontrol.h"
#include "users/manprovider.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace kita {

namespace {

const QString kInvalid = QStringLiteral("Ungültige Parameter!");

// A field of the active client's record, trimmed.
QString clientField(const QString &field)
{
    Connection *c = systemConnection();
    if (!c)
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") +
                          systemTable(QStringLiteral("sysman")) + QStringLiteral(" WHERE mannr = ?"),
                      {Value(appContext().clientNumber())}, Value(QString()))
        .toString()
        .trimmed();
}

QString clientName()
{
    return cwc(clientField(QStringLiteral("name")), clientField(QStringLiteral("name2")));
}

QString heading(const QString &name)
{
    return QStringLiteral("Exportdateien generieren für ") + name;
}

QString exportFolder(const QString &path)
{
    const QString p = path.trimmed();
    return validatePath(p.isEmpty() ? appContext().folder(u't') : p);
}

QString filePath(const QString &folder, const QString &name)
{
    return nativePath(validatePath(folder) + name);
}

// The sum file with its header; false (after the messages) when it cannot be made.
bool createSumFile(xfileio &sf, const QString &name)
{
    if (!sf.create(name)) {
        MsgErr(QStringLiteral("Die Summendatei konnte nicht erstellt werden!"));
        return false;
    }
    sf.write(beitragsSummenKopf());
    return true;
}

void clientHeading(xlogfile &log)
{
    log.add(QStringLiteral("<h2>") + heading(clientName()).toHtmlEscaped() + QStringLiteral("</h2>"));
}

// What the protocol says of an export stopped by a read that failed.
const QString kStopped = QStringLiteral(
    " Der Export wurde abgebrochen. Bitte wiederholen Sie ihn; bleibt der Fehler, wenden Sie sich an Ihre "
    "Systembetreuung.");

// False when the run could not be read: the export stops there, told once in the protocol,
// for its files would go to the bank or the accounting system without the run.
bool exportRun(bocalcbbelege &calc, bobeitragsexport *exporter, xfileio &sf, xlogfile &log, qint64 run)
{
    ReadOutcome read = ReadOutcome::None;
    {
        ReadFailuresToldByCaller told;
        read = calc.getbeitragsdatenoflauf(run);
    }
    if (read == ReadOutcome::Failed) {
        log.addline((QStringLiteral("Der Beitragslauf ") + QString::number(run) +
                     QStringLiteral(" konnte nicht gelesen werden.") + kStopped)
                        .toHtmlEscaped(),
                    Value(qint64(3)));
        return false;
    }
    // An unknown run was told; one without positions has nothing to export.
    if (read != ReadOutcome::Rows)
        return true;
    calc.getstatusermitteltebeitraege(log);
    // The sum line comes first: a run whose export fails still has its line.
    logBeitragsSummen(sf, calc);
    if (!exporter) {
        log.addline(QStringLiteral("Das Beitragsverfahren ist in dieser Version nicht verfügbar: ") +
                        beitragsExportClass(opt::beitragsverfahren.value().toString()).toHtmlEscaped(),
                    Value(qint64(3)));
        return true;
    }
    exporter->lrepeatmode = true;
    exporter->nblaufnr = run;
    if (!exporter->createexportfile())
        log.addline(QStringLiteral("Es konnte keine Exportdatei angelegt werden."), Value(qint64(3)));
    else if (!exporter->cfilename.isEmpty())
        log.addline(QStringLiteral("Die Exportdatei wurde abgelegt: ") + exporter->cfilename.toHtmlEscaped());
    // As in the run's status report: who the file leaves out, and why.
    for (const QString &why : std::as_const(exporter->leftoutpayers))
        log.addline(why, Value(qint64(4)));
    // A debit that has its payment row, sent or open, is not written again.
    if (const auto *ls = dynamic_cast<const LastschriftExport *>(exporter); ls && ls->nvorhanden > 0)
        log.addline(
            QString::number(ls->nvorhanden) +
            QStringLiteral(" Lastschrift(en) des Laufs lagen bereits vor und wurden nicht erneut angelegt."));
    return true;
}

} // namespace

QString beitragsSummenKopf()
{
    return QStringLiteral("Einrichtung;Abrechnungstag;LS-Summe;LS-Forderung;LS-Erstattung;ÜW-Summe;"
                          "ÜW-Forderung;ÜW-Erstattung;Bar-Summe;Bar-Forderung;Bar-Erstattung;Ges-Summe;"
                          "Ges-Forderung;Ges-Erstattung;Jugendamt;GesamtMitJA;GesamtForderungMitJA");
}

QString beitragsSummenZeile(const bocalcbbelege &c)
{
    const Money claims = c.totals.nbetzahlartls + c.totals.nbetzahlartuew + c.totals.nbetzahlartbar +
                         c.totals.nbetzahlartexp + c.totals.nbetzahlartsonst;
    const Money refunds = c.totals.nbetzahlartgs + c.totals.nbetzahlartuewgs + c.totals.nbetzahlartbargs +
                          c.totals.nbetzahlartexpgs + c.totals.nbetzahlartsonstgs;
    const auto y = [](const Money &m) { return YToC(Value(m)); };
    const QStringList fields{clientName(),
                             DateToC(c.parameters.daktivdate),
                             y(c.totals.nbetzahlartls + c.totals.nbetzahlartgs),
                             y(c.totals.nbetzahlartls),
                             y(c.totals.nbetzahlartgs),
                             y(c.totals.nbetzahlartuew + c.totals.nbetzahlartuewgs),
                             y(c.totals.nbetzahlartuew),
                             y(c.totals.nbetzahlartuewgs),
                             y(c.totals.nbetzahlartbar + c.totals.nbetzahlartbargs),
                             y(c.totals.nbetzahlartbar),
                             y(c.totals.nbetzahlartbargs),
                             y(claims + refunds),
                             y(claims),
                             y(refunds),
                             y(c.totals.njagesamtbetrag),
                             y(claims + refunds + c.totals.njagesamtbetrag),
                             y(claims + c.totals.njagesamtbetrag)};
    QString line;
    for (const QString &f : fields)
        line += f + u';';
    return line;
}

void logBeitragsSummen(xfileio &sf, const bocalcbbelege &calc)
{
    sf.write(beitragsSummenZeile(calc));
}

QString beitragsExportIdent(const QDate &month)
{
    return u'_' + clientField(QStringLiteral("extmanid")) + u'_' + cnmonth(month.month()) + u'_' +
           QString::number(month.year()).rightJustified(4, u'0');
}

bool exportBeitragsLaeufe(xfileio &sf, xlogfile &log, const QDate &start, const QDate &end, bool singleFile,
                          const QString &path, qint64 blaufnr, const QString &ident)
{
    bocalcbbelege calc;
    std::unique_ptr<bobeitragsexport> exporter =
        createBeitragsExport(beitragsExportClass(opt::beitragsverfahren.value().toString()));
    if (exporter) {
        exporter->ocalcbeitrag = &calc;
        if (singleFile) {
            exporter->lappend = true;
            const QString id = ident.trimmed().isEmpty() ? beitragsExportIdent(start) : ident;
            exporter->cdebitorenfilename = QStringLiteral("CustomerCreation") + id + QStringLiteral(".csv");
            exporter->cbuchungsfilename =
                QStringLiteral("CustomerTransactions") + id + QStringLiteral(".csv");
        }
        if (!path.trimmed().isEmpty()) {
            exporter->lexternpath = true;
            exporter->cpathname = validatePath(path);
        }
        // The exporter refuses a run itself while its parameters do not suffice; the
        // protocol names them once.
        const QString objections = exporter->validateexportpar();
        if (!objections.trimmed().isEmpty())
            log.addline(objections.toHtmlEscaped().replace(u'\r', QStringLiteral("<br />")),
                        Value(qint64(3)));
    }
    QList<qint64> runs;
    if (blaufnr > 0) {
        runs << blaufnr;
    } else {
        QueryResult r;
        ReadOutcome listed = ReadOutcome::None;
        {
            ReadFailuresToldByCaller told;
            listed = readDataRows(QStringLiteral("bl"), QStringLiteral("%d\\blauf l"),
                                  QStringLiteral("l.blnr, l.ausfdatum"),
                                  QStringLiteral("l.ausfdatum >= ? AND l.ausfdatum <= ?"),
                                  {Value(start), Value(end)}, QStringLiteral("l.ausfdatum, l.blnr"), r);
        }
        // Unread, the period's runs are not none: the files would go out without them.
        if (listed == ReadOutcome::Failed) {
            log.addline((QStringLiteral("Die Beitragsläufe vom ") + DateToC(start) + QStringLiteral(" bis ") +
                         DateToC(end) + QStringLiteral(" konnten nicht gelesen werden.") + kStopped)
                            .toHtmlEscaped(),
                        Value(qint64(3)));
            if (exporter)
                exporter->ocalcbeitrag = nullptr;
            return false;
        }
        for (int i = 0; i < r.size(); ++i)
            runs << r.value(i, QStringLiteral("blnr")).toInt();
    }
    bool read = true;
    for (const qint64 run : std::as_const(runs)) {
        read = exportRun(calc, exporter.get(), sf, log, run);
        if (!read)
            break;
    }
    if (exporter)
        exporter->ocalcbeitrag = nullptr;
    return read;
}

void batchLaufAbrechnung(int year, int startMonth, int endMonth, bool singleFile, bool allClients,
                         const QString &path)
{
    const QString folder = exportFolder(path);
    const QString work = singleFile ? validatePath(appContext().folder(u't')) : folder;
    // The first run's unit puts every waiting set in place: a later run of the period whose
    // set that was is not written again.
    ExportPass pass;
    if (year <= 2010 || year > appContext().today().year() || startMonth < 1 || startMonth > 12) {
        MsgInfo(kInvalid);
        return;
    }
    boManProvider mp;
    if (allClients) {
        mp.nmgrnr = boClientGroupNumber();
        // Clients that cannot be read (told) are no run over none: nothing is written.
        if (mp.fillmanarray() == boManProvider::Listed::Unread)
            return;
    }
    const QDate start(year, startMonth, 1);
    const QDate end = DateLastDayOfMonth(endMonth >= 1 && endMonth <= 12 ? QDate(year, endMonth, 1) : start);
    const QString ident = beitragsExportIdent(start);
    const QStringList merged{QStringLiteral("CustomerCreation") + ident + QStringLiteral(".csv"),
                             QStringLiteral("CustomerTransactions") + ident + QStringLiteral(".csv")};
    if (singleFile)
        for (const QString &m : merged)
            deleteFile(filePath(work, m));
    xfileio sf;
    if (!createSumFile(sf, filePath(folder, QStringLiteral("batchbexpsum") + ident + QStringLiteral(".csv"))))
        return;
    xlogfile log;
    log.starthtml(filePath(folder, QStringLiteral("batchbexplog") + ident + QStringLiteral(".htm")),
                  QStringLiteral("Beitragsexport ") + QString::number(year) + u' ' + cnmonth(startMonth) +
                      QStringLiteral(" bis ") + cnmonth(end.month()));
    const auto one = [&] {
        statusControl().openstatus(heading(clientName()));
        clientHeading(log);
        return exportBeitragsLaeufe(sf, log, start, end, singleFile, work, 0, ident);
    };
    bool read = true;
    if (allClients) {
        for (int i = 1; i <= mp.getmancount() && read; ++i)
            if (mp.setmandantbyidx(i))
                read = one();
        mp.resetmandant();
    } else {
        read = one();
    }
    // The merged files lack the run that could not be read and the ones after it: they are
    // not placed, for the accounting system would take them for the whole period.
    if (!read && singleFile) {
        for (const QString &m : merged)
            deleteFile(filePath(work, m));
        log.addline(QStringLiteral("Die Sammeldateien wurden nicht abgelegt."), Value(qint64(3)));
    }
    statusControl().closestatus();
    sf.close();
    log.end();
    if (read && singleFile && QDir(work) != QDir(folder))
        for (const QString &m : merged)
            if (QFileInfo::exists(filePath(work, m)) && !moveFile(filePath(work, m), filePath(folder, m)))
                MsgErr(QStringLiteral("Die Datei ") + m +
                       QStringLiteral(" konnte nicht in das Ausgabeverzeichnis verschoben werden!"));
    if (!log.isempty())
        log.view();
}

void repeatLaufAbrechnung(const QString &runs, bool singleFile, const QString &path)
{
    const QString folder = exportFolder(path);
    if (runs.trimmed().isEmpty()) {
        MsgInfo(kInvalid);
        return;
    }
    // Which of the asked runs still wait for their files, before they are placed: a repeat
    // that has just put a run's files in the folder stops there, for the user looked for
    // exactly those files, and a new set would bring the run's bookings in a second time.
    QHash<qint64, QString> waiting;
    for (const QString &item : runs.split(u';')) {
        bool ok = false;
        const qint64 run = item.trimmed().toLongLong(&ok);
        QString which;
        if (ok && run > 0 && exportRunUnplaced(run, &which))
            waiting.insert(run, which);
    }
    // The files of an export cut off after its commit go under their names first: a user
    // who found none must not get the run's bookings a second time. The pass tells, once,
    // which files now stand and which runs are therefore not written again.
    ExportPass pass;
    QString why;
    const bool placing = finishExportPlacements(true, &why);
    // Could no placement run (another workstation exports), the waiting runs say so; the
    // refusal below names a cause the placement has told.
    if (!placing && !waiting.isEmpty())
        MsgErr(why);
    QStringList repeatable;
    for (const QString &item : runs.split(u';')) {
        bool ok = false;
        const qint64 run = item.trimmed().toLongLong(&ok);
        QString which;
        if (ok && run > 0 && !placing && waiting.contains(run)) {
            MsgInfo(unplacedRunText(run) + QStringLiteral(" Der Export wird nicht wiederholt."));
            continue;
        }
        if (ok && run > 0 && placing && pass.placed(run)) {
            pass.refuse(run);
            continue;
        }
        if (ok && run > 0 && waiting.contains(run) && !exportRunUnplaced(run)) {
            // Another workstation put them in place meanwhile.
            MsgInfo(QStringLiteral("Die Dateien des Laufs ") + QString::number(run) +
                    QStringLiteral(" lagen noch nicht im Exportordner und sind jetzt dort: ") +
                    waiting.value(run) + QStringLiteral("; der Export wird nicht wiederholt."));
            continue;
        }
        if (ok && run > 0 && exportRunUnplaced(run, &which)) {
            MsgErr(
                QStringLiteral("Der Export des Laufs ") + QString::number(run) +
                QStringLiteral(" wird nicht wiederholt: seine Dateien ") + which +
                QStringLiteral(" sind gespeichert, konnten aber noch nicht unter ihren Namen abgelegt "
                               "werden.\rBitte beheben Sie die gemeldete Ursache; die Dateien werden beim "
                               "nächsten Export oder Programmstart abgelegt. Ein wiederholter Export brächte "
                               "dieselben Buchungen ein zweites Mal in die Buchhaltung."));
            continue;
        }
        repeatable << item;
    }
    if (repeatable.isEmpty())
        return;
    xfileio sf;
    if (!createSumFile(sf, filePath(folder, QStringLiteral("batchbexpsummen.csv"))))
        return;
    xlogfile log;
    log.starthtml(filePath(folder, QStringLiteral("batchbexplog.htm")),
                  QStringLiteral("Beitragsexport wiederholen"));
    clientHeading(log);
    statusControl().openstatus(heading(clientName()));
    for (const QString &item : std::as_const(repeatable)) {
        bool ok = false;
        const qint64 run = item.trimmed().toLongLong(&ok);
        if (!ok || run <= 0)
            continue;
        bool failed = false;
        QDate day;
        {
            ReadFailuresToldByCaller told;
            day = getAusfuehrungsDatumOfBeitragslauf(run, &failed);
        }
        // Unread, the day is not none: the repeat would pass over the run as if it had none.
        if (failed) {
            log.addline((QStringLiteral("Das Ausführungsdatum des Beitragslaufs ") + QString::number(run) +
                         QStringLiteral(" konnte nicht gelesen werden.") + kStopped)
                            .toHtmlEscaped(),
                        Value(qint64(3)));
            break;
        }
        if (!day.isValid())
            continue;
        if (!exportBeitragsLaeufe(sf, log, QDate(day.year(), day.month(), 1), DateLastDayOfMonth(day),
                                  singleFile, path, run, QString()))
            break;
    }
    statusControl().closestatus();
    sf.close();
    log.end();
    log.view();
}

} // namespace kita
