/*
 * Turns permission strings into a spreadsheet that shows, area by area, which role or user holds
 * which right. A caller first builds the list of columns, from the sysusr table, from the
 * logged-in user's roles or from a single user, and then hands it to one of the two writers. The
 * writer with progress display picks the file name and wraps the plain one, which reports failure
 * only through its result. Columns carry clear permission strings, so stored ones are decrypted
 * while the list is built.
 */
#include "users/rightsoverview.h"

#include "data/connection.h"
#include "data/session.h"
#include "users/systemdb.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QDir>
#include <xlsxwriter.h>

namespace kita {

namespace {

using usersdb::db;

using usersdb::sysTable;

// The texts of the standard rights in the overview's order.
const struct
{
    // The letter is looked up in an area's stdrights and, except for 'x', passed on to
    // allowedIn(); the row for 'x' is answered by locked().
    char right;
    const char *text;
} kStdRights[] = {{'x', "Bereich gesperrt"}, {'l', "Liste anzeigen"}, {'v', "Details anzeigen"},
                  {'e', "Bearbeiten"},       {'n', "Neu anlegen"},    {'d', "Entfernen"},
                  {'p', "Drucken/Auswerten"}};

// Whether the perms' entry of the area is the lock.
bool locked(const QString &perms, const QString &area)
{
    // The table above lists the lock as 'x', but the permission string is asked for "-", so the
    // letter cannot simply be passed through.
    return xuser::allowedIn(perms, area, QStringLiteral("-"), 2);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// The client's name and second name of the active client.
QString clientName()
{
    Connection *c = db();
    // Without a connection or the table the heading just lacks the name; the export still goes on.
    if (!c || !c->tableExists(QStringLiteral("sysman"), usersdb::sysSchema()))
        return QString();
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT name, name2 FROM ") + sysTable("sysman") +
                      QStringLiteral(" WHERE mannr = ?"),
                  {Value(appContext().clientNumber())}, r) ||
        r.isEmpty())
        return QString();
    // The outer trim removes the joining blank when one part is empty: "Kita" and "" give "Kita",
    // not "Kita ".
    return (r.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
            r.value(0, QStringLiteral("name2")).toString().trimmed())
        .trimmed();
}

} // namespace

QList<RightsColumn> standardRoleColumns()
{
    QList<RightsColumn> out;
    Connection *c = db();
    QueryResult r;
    // A failed query gives the same empty list as a table without such roles.
    if (!c || !c->query(QStringLiteral("SELECT rolenr, bez, perm FROM ") + sysTable("sysusr") +
                            QStringLiteral(" WHERE rolenr > 1 ORDER BY rolenr"),
                        {}, r))
        return out;
    for (int i = 0; i < r.size(); ++i)
        out << RightsColumn{r.value(i, QStringLiteral("bez")).toString().trimmed(),
                            decryptstr(r.value(i, QStringLiteral("perm")).toString().trimmed())};
    return out;
}

QList<RightsColumn> regionRoleColumns()
{
    QList<RightsColumn> out;
    xuser u = currentUser();
    // Has to run before the loop, which reads the role count and the role arrays of this same
    // object.
    u.filluserrolesarray();
    for (int i = 0; i < u.nrolescount; ++i)
        out << RightsColumn{u.arolenames.at(i), u.getroleperm(u.arolenrs.at(i))};
    return out;
}

QList<RightsColumn> userColumn(const QString &fullname, qint64 rolenr, const QString &perms)
{
    (void)rolenr;
    return {RightsColumn{fullname.trimmed(), perms}};
}

bool writeRightsOverviewFile(const QString &file, const QString &title, const QList<RightsColumn> &columns)
{
    // Nothing is on disk yet after this call; the file is written by workbook_close().
    lxw_workbook *wb = workbook_new(QDir::toNativeSeparators(file).toUtf8().constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
    const auto put = [ws](int row, int col, const QString &text) {
        // Rows and columns count from 1 as on the sheet.
        if (!text.isEmpty())
            worksheet_write_string(ws, lxw_row_t(row - 1), lxw_col_t(col - 1), text.toUtf8().constData(),
                                   nullptr);
    };
    put(1, 1, QStringLiteral("Einrichtung: ") + clientName());
    put(1, 4, QStringLiteral("Erstellt: ") + fd4(appContext().today()));
    put(3, 1, QStringLiteral("Berechtigungsübersicht für ") + title);
    put(5, 1, QStringLiteral("Bereich"));
    put(5, 2, QStringLiteral("Berechtigung für"));
    put(5, 4, QStringLiteral("Berechtigt?"));
    // The first column's name goes into the cell that already holds "Berechtigt?" and replaces it;
    // the general heading stays only when there is no column or the first name is empty.
    for (int i = 0; i < columns.size(); ++i)
        put(5, 4 + i, columns.at(i).name);
    // An area takes its title row, one row for each right and a blank row: a title in row 7 with
    // three rights fills rows 8 to 10, and the next title stands in row 12.
    int row = 7;
    for (const RightsArea &area : rightsAreas()) {
        put(row++, 1, area.bez);
        for (const auto &s : kStdRights) {
            if (!area.stdrights.contains(QChar::fromLatin1(s.right)))
                continue;
            put(row, 2, QString::fromUtf8(s.text));
            for (int i = 0; i < columns.size(); ++i) {
                const QString &perms = columns.at(i).perms;
                // An area that is not locked gets an empty cell here, not "Nein".
                put(row, 4 + i,
                    s.right == 'x'
                        ? (locked(perms, area.id) ? QStringLiteral("gesperrt") : QString())
                        : yesNo(xuser::allowedIn(perms, area.id, QString(QChar::fromLatin1(s.right)), 2)));
            }
            ++row;
        }
        for (const SpecialRight &special : area.specials()) {
            if (!special.offered())
                continue;
            put(row, 2, special.caption);
            for (int i = 0; i < columns.size(); ++i)
                put(row, 4 + i, yesNo(xuser::allowedIn(columns.at(i).perms, area.id, special.tag, 2)));
            ++row;
        }
        ++row;
    }
    // Closing writes the file and also frees the workbook with its sheet, so neither wb nor ws may
    // be used afterwards.
    return workbook_close(wb) == LXW_NO_ERROR;
}

QString writeRightsOverview(const QString &title, const QList<RightsColumn> &columns)
{
    // The file name is appended without a separator, which is why the temporary path gets its own
    // slash.
    const QString folder =
        appContext().folder(u't').isEmpty() ? QDir::tempPath() + u'/' : appContext().folder(u't');
    const QString file = QDir::fromNativeSeparators(folder) +
                         buildFileName(QStringLiteral("Berechtigungsuebersicht_DATETIME")) +
                         QStringLiteral(".xlsx");
    prompter().statusOpen(QStringLiteral("Ausgabe der Berechtigungen"),
                          QStringLiteral("Export wird vorbereitet..."));
    prompter().statusText(QStringLiteral("Daten werden xportiert..."));
    const bool ok = writeRightsOverviewFile(file, title, columns);
    // Closed before the result is looked at, so that neither message appears under an open
    // progress display.
    prompter().statusClose();
    if (!ok) {
        MsgInfo(QStringLiteral("Tabelle konnte nicht angelegt werden."));
        return QString();
    }
    MsgInfo(QStringLiteral("Die Berechtigungsübersicht wurde in die Datei\n") +
            QDir::toNativeSeparators(file) + QStringLiteral("\nausgegeben."));
    return file;
}

} // namespace kita
