#pragma once

#include "util/hookregistry.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>

namespace kita {

class LockService;
class xlock;
class xodbc;
class xprofile;

// What the data layer needs from the program, and the application's state that
// business objects read (filled at start and after each login or client change).
struct DataHooks
{
    // The memo editor of GetOrSetPDef: edits text under the caption; false when
    // cancelled. Empty: the prompter's input.
    std::function<bool(const QString &caption, QString &text)> memoEditor;
    // The lock dialog ("Funktion gesperrt"); true when the lock was taken over.
    // Empty: the prompter's dialog.
    std::function<bool(xlock &lock, const QString &msg)> lockDialog;
    // Whether rows of a data id belong to one client (carry `mnr`); the table
    // registry installs its answer. Empty: the catalogue decides.
    std::function<bool(const QString &dataId)> manTableResolver;
    // Name of a client group for displays.
    std::function<QString(qint64 number)> clientGroupNameResolver;
    // The application's lock manager (the program's `lock`), not owned.
    LockService *lockService = nullptr;
    // Shows a page file under a title (the HTML viewer form). Empty: pages are only written.
    std::function<void(const QString &file, const QString &title)> htmlViewer;
    // The description of a record named by a data key ("ki123"). Empty: the key.
    std::function<QString(const QString &key)> dataKeyInfoResolver;
    // The application's server connection (the program's `odbc`), not owned.
    xodbc *serverOdbc = nullptr;
    // After a failed connection the user may change the settings; true when saved.
    std::function<bool()> odbcSettingsEditor;
    // The update of the group's report definitions; the group updates run it first.
    std::function<void()> reportDefinitionUpdate;
    // The region-version code asked for every user and client group.
    std::function<QString()> dioezeseChooser;
    // The settings form of the SQL server: the ini it edits, and its two test buttons.
    const xprofile *sqlParamsProfile = nullptr;
    std::function<void()> localDateTest;
    std::function<void()> badReferenceRepair;
    // The stored permission string a user takes over with a role (role number, user
    // number, the user's stored string, kept when the role has none).
    std::function<QString(qint64 rolenr, qint64 usernr, const QString &stored)> rolePermResolver;

    // State, not hooks: saved and restored with them.
    bool profileStoreOn = true; // `lisprofile`
    qint64 userNumber = 0;
    QString userName;
    QChar userRegion;
    qint64 clientGroupNumber = 0;
    bool changeLogOn = true;
    bool logDataChange = false;
    bool multipleDatabases = true;
    QDate referenceDate;
    QDate referenceEndDate;

    template <class V> void visit(V &&v) const
    {
        v("memoEditor", memoEditor);
        v("lockDialog", lockDialog);
        v("manTableResolver", manTableResolver);
        v("clientGroupNameResolver", clientGroupNameResolver);
        v("lockService", lockService);
        v("htmlViewer", htmlViewer);
        v("dataKeyInfoResolver", dataKeyInfoResolver);
        v("serverOdbc", serverOdbc);
        v("odbcSettingsEditor", odbcSettingsEditor);
        v("reportDefinitionUpdate", reportDefinitionUpdate);
        v("dioezeseChooser", dioezeseChooser);
        v("sqlParamsProfile", sqlParamsProfile);
        v("localDateTest", localDateTest);
        v("badReferenceRepair", badReferenceRepair);
        v("rolePermResolver", rolePermResolver);
    }
};

DataHooks &dataHooks();

} // namespace kita
