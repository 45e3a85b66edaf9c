/*
 * Carries older client data over to newer layouts, one client after another. The list of clients
 * is read from the system tables first, then overClients opens each of them through the provider
 * and wraps the conversion in a guarded run of its own, so a client that is declined or fails does
 * not stop the rest. The public functions differ in the list they pass, the question they ask and
 * the work they hand over as a lambda, whose returned text closes the run. The contract level is
 * the exception: it handles just the open client and needs no loop.
 */
#include "admin/conversioncommands.h"

#include "admin/guardedrun.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/conversion.h"
#include "data/odbc.h"
#include "io/logfile.h"
#include "kitayear/weektimes.h"
#include "users/manprovider.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QElapsedTimer>
#include <functional>

namespace kita {

namespace {

// What a run needs to know of a client before it is opened: the number goes to the provider, the
// label into the question, the protocol and the status text.
struct Client
{
    qint64 number = 0;
    QString label; // the two name lines and the town
};

// The main clients of the installation in the order of their numbers, or those of
// the active client group.
QList<Client> clients(bool activeGroup, qint64 above = 0)
{
    QList<Client> out;
    // Without a system connection, or when the query fails, the list stays empty and the callers
    // end up with no client converted.
    Connection *c = systemConnection();
    if (!c)
        return out;
    // The bound is exclusive: above = 1 starts with client 2 at the earliest, and the default 0
    // admits every positive number.
    QString sql = QStringLiteral("SELECT m.mannr, m.name, m.name2, m.ort FROM ") +
                  systemTable(QStringLiteral("sysman")) +
                  QStringLiteral(" m WHERE m.parentnr = 0 AND m.mannr > ?");
    Params p{Value(above)};
    // The group number is appended after the bound because the parameters are matched to the
    // question marks by position, and this condition stands later in the text.
    if (activeGroup) {
        sql += QStringLiteral(" AND m.mannr IN (SELECT g.mannr FROM ") +
               systemTable(QStringLiteral("sysmgm")) + QStringLiteral(" g WHERE g.mangrpnr = ?)");
        p << Value(boClientGroupNumber());
    }
    QueryResult r;
    if (!c->query(sql + QStringLiteral(" ORDER BY m.mannr"), p, r))
        return out;
    for (int i = 0; i < r.size(); ++i) {
        const auto t = [&](const char *f) { return r.value(i, QString::fromLatin1(f)).toString().trimmed(); };
        out.append({r.value(i, QStringLiteral("mannr")).toInt(),
                    t("name") + u' ' + t("name2") + QStringLiteral(", ") + t("ort")});
    }
    return out;
}

// One run per client, each in the frame of a guarded run; the number of clients done.
int overClients(const QList<Client> &list, const QString &title, const QString &question,
                const std::function<QString(GuardedRun &)> &work)
{
    // The provider takes the numbers as one text, for instance "3;7;12".
    QStringList numbers;
    for (const Client &c : list)
        numbers << QString::number(c.number);
    boManProvider provider;
    if (!provider.fillmanarraybystr(numbers.join(u';')))
        return 0;
    int done = 0;
    for (int i = 0; i < list.size(); ++i) {
        // The provider counts from 1 and the list from 0, so list.at(0) belongs to index 1. The
        // labels fit the opened clients only as long as both keep the same order.
        if (!provider.setmandantbyidx(i + 1))
            continue;
        // Built after the client has been opened and destroyed at the end of the pass, so no run
        // reaches into the next client.
        GuardedRun run(title, QStringLiteral("konvertierung"), QStringLiteral("kind"));
        if (!run.start(question.arg(list.at(i).label)))
            continue;
        run.log().addline(QStringLiteral("Mandant ") + QString::number(list.at(i).number) +
                          QStringLiteral(": ") + list.at(i).label.toHtmlEscaped());
        // The work is done while the argument is evaluated, before finish is entered. A client
        // whose finish fails is not counted.
        if (!run.finish(work(run)))
            continue;
        // Only finished clients count: of five clients with the second declined, the status after
        // the third reads "2 von 5".
        ++done;
        prompter().statusText(QString::number(done) + QStringLiteral(" von ") + QString::number(list.size()) +
                              QStringLiteral(" Mandanten konvertiert; ") + list.at(i).label);
    }
    // The loop leaves a client only by continue, so this line is reached however the single runs
    // ended.
    provider.resetmandant();
    return done;
}

// Whole seconds, the fraction dropped: 125900 ms become 125 s and are shown as 2 minutes and 5
// seconds.
QString elapsed(const QElapsedTimer &t)
{
    const qint64 s = t.elapsed() / 1000;
    return QStringLiteral("Verarbeitungszeit: ") + QString::number(s / 60) + QStringLiteral(" Minuten und ") +
           QString::number(s % 60) + QStringLiteral(" Sekunden");
}

// Says itself why it refuses, so the callers just return false.
bool adminOnly()
{
    if (currentUser().ladminmode)
        return true;
    MsgErr(QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!"));
    return false;
}

// feeTypes chooses between converting agreements with templates and converting agreements alone; a
// report that is not empty replaces the closing message with count and time.
bool toVersion5(const QList<Client> &list, bool feeTypes, const QString &report)
{
    if (!adminOnly())
        return false;
    QElapsedTimer timer;
    // Started before the first question, so the time shown includes the waiting for answers.
    timer.start();
    prompter().statusOpen(QStringLiteral("Mandanten konvertieren"), QString());
    const int done = overClients(
        list, QStringLiteral("Beitragsdaten in die Version 5 konvertiert"),
        QStringLiteral("Wollen Sie die Beitragsdaten des Mandanten %1 in die Version 5 konvertieren?"),
        [feeTypes](GuardedRun &) {
            if (feeTypes) {
                convertKBToBG();
                convertBSToBV();
            } else {
                convertKB2ToBG(8, 9);
            }
            return QStringLiteral("Beitragsvereinbarungen und Beitragsvorlagen konvertiert.");
        });
    prompter().statusClose();
    if (report.isEmpty())
        MsgInfo(QString::number(done) + QStringLiteral(" Mandanten in die Version 5 konvertiert.\n") +
                elapsed(timer));
    else
        MsgInfo(report);
    // One finished client is enough for true; when all were declined the result is false.
    return done > 0;
}

} // namespace

bool convertAllToVersion5()
{
    return toVersion5(clients(false), true, QString());
}

bool convertToVersion501()
{
    return toVersion5(clients(true), true, QStringLiteral("Beitragsdaten in die Version 4.5 konvertiert."));
}

bool convertDunvelToVersion5()
{
    return toVersion5(clients(false, 1), false, QString());
}

bool convertAllToVersion6()
{
    if (!adminOnly())
        return false;
    QElapsedTimer timer;
    timer.start();
    prompter().statusOpen(QStringLiteral("Mandanten konvertieren"), QString());
    const int done = overClients(
        clients(false), QStringLiteral("Gruppenzuordnungen in die Version 6 konvertiert"),
        QStringLiteral("Wollen Sie die Gruppenzuordnungen des Mandanten %1 in die Version 6 konvertieren?"),
        [](GuardedRun &) {
            convertGruKi();
            return QStringLiteral("Gruppenzuordnungen konvertiert.");
        });
    prompter().statusClose();
    MsgInfo(QString::number(done) + QStringLiteral(" Mandanten in die Version 6 konvertiert.\n") +
            elapsed(timer));
    return done > 0;
}

bool updatebelegungen()
{
    if (!adminOnly())
        return false;
    // Lives outside the lambda and is captured by reference, so it adds up over all clients.
    int read = 0;
    prompter().statusOpen(QStringLiteral("Belegungen aktualisieren"), QString());
    overClients(clients(false), QStringLiteral("Zeitklassen der Belegungen aktualisiert"),
                QStringLiteral("Wollen Sie die Zeitklassen der Belegungen des Mandanten %1 neu berechnen?"),
                [&read](GuardedRun &run) {
                    Connection &c = run.connection();
                    const QString ref = tableRef(QStringLiteral("belegung"));
                    Params p;
                    // Adds its parameters to p while it builds the condition, so it has to run
                    // before the query. WHERE 1 = 1 gives the appended condition something to
                    // follow.
                    const QString filter = serverClientFilter(QStringLiteral("belegung"), p);
                    QueryResult r;
                    c.query(QStringLiteral("SELECT idnr, zeiten, zeitkat FROM ") + ref +
                                QStringLiteral(" WHERE 1 = 1") + filter + QStringLiteral(" ORDER BY idnr"),
                            p, r);
                    int changed = 0;
                    for (int i = 0; i < r.size(); ++i) {
                        ++read;
                        // A new object for each row, so no times of the booking before are left in
                        // it. The stored text is parsed, its minutes are summed and the sum gives
                        // the time class.
                        boWeekTimes times;
                        times.Init();
                        times.strtotimes(r.value(i, QStringLiteral("zeiten")).toString());
                        const QString cls = times.getbelzeitid(times.summinutes());
                        const QString old = r.value(i, QStringLiteral("zeitkat")).toString().trimmed();
                        // The stored class was trimmed, so padding alone does not count as a
                        // difference. Rows that already agree are not written, which makes a
                        // repeated run change nothing.
                        if (cls == old)
                            continue;
                        // New class, then key, then whatever the filter appends: the order of the
                        // question marks in the statement.
                        Params up{Value(cls), r.value(i, QStringLiteral("idnr"))};
                        const QString upFilter = serverClientFilter(QStringLiteral("belegung"), up);
                        if (!c.exec(QStringLiteral("UPDATE ") + ref +
                                        QStringLiteral(" SET zeitkat = ? WHERE idnr = ?") + upFilter,
                                    up))
                            continue;
                        ++changed;
                        run.log().addline(
                            QStringLiteral("Belegung ") + r.value(i, QStringLiteral("idnr")).toString() +
                            QStringLiteral(": Zeitklasse '") + old + QStringLiteral("' -> '") + cls + u'\'');
                    }
                    return QString::number(changed) + QStringLiteral(" Zeitklassen geändert.");
                });
    prompter().statusClose();
    MsgInfo(QString::number(read) + QStringLiteral(" Belegungen aktualisiert!"));
    return true;
}

bool updateVersion4Clients()
{
    if (!adminOnly())
        return false;
    const int done = overClients(
        clients(false), QStringLiteral("Version 4 auf dem SQL-Server aktualisiert"),
        QStringLiteral("Wollen Sie die Belegungen und Beitragssätze des Mandanten %1 auf die Version 4 "
                       "aktualisieren?"),
        [](GuardedRun &) {
            // The number is asked for inside the work, when overClients has already opened the
            // client, and not when the lambda is made.
            updateVersion4(appContext().clientNumber());
            return QStringLiteral("Belegungen und Beitragssätze aktualisiert.");
        });
    return done > 0;
}

bool createVertragsEbene()
{
    GuardedRun run(QStringLiteral("Vertragsebene erstellt"), QStringLiteral("konvertierung"),
                   QStringLiteral("vertrag"));
    if (!run.start(
            QStringLiteral("Wollen Sie für jedes Kind dieses Mandanten, das noch keinen Vertrag hat, einen "
                           "Vertrag aus den Aufnahmedaten anlegen?")))
        return false;
    // Counts on the run's own connection, so the second call also sees rows the run has written
    // but not yet committed.
    const auto contracts = [&run] {
        Params p;
        const QString filter = serverClientFilter(QStringLiteral("vertrag"), p);
        return run.connection()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(QStringLiteral("vertrag")) +
                             QStringLiteral(" WHERE 1 = 1") + filter,
                         p)
            .toInt();
    };
    const qint64 before = contracts();
    updateDataToVersion721();
    // The second count is taken before finish is entered: 40 contracts before and 43 now are
    // reported as 3.
    return run.finish(QString::number(contracts() - before) + QStringLiteral(" Verträge angelegt."));
}

} // namespace kita
