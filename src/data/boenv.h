#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <functional>

namespace kita {

class xdatareader;
class xchangelog;

// What business objects, the data reader and the change log need of the running
// application beyond appContext(): the logged-in user, the client group, the
// application's switches and the lock manager. The application object fills these
// in at start and after each login or client change; they live in dataHooks(), so
// a ScopedHooks in a test puts them back.

// The logged-in user: number (audit fields, REG type U), login name (file log) and
// region letter (REG type D).
void setBoUser(qint64 number, const QString &loginName = QString(), QChar region = QChar());
qint64 boUserNumber();
QString boUserName();
QChar boUserRegion();

// The active client's group number (REG type G, "{mangrunr}").
void setBoClientGroupNumber(qint64 number);
qint64 boClientGroupNumber();

// The application's change log switch (`lchangelog`, on by default) and the
// application-wide flag that makes new business objects keep their record as read
// (`llogdatachange`, off by default).
void setBoChangeLogOn(bool on);
bool boChangeLogOn();
void setBoLogDataChange(bool on);
bool boLogDataChange();

// False when a local installation keeps all clients in one database; then the data
// reader filters per-client tables by `mnr` (`lmultipledatabases`, default true).
void setBoMultipleDatabases(bool on);
bool boMultipleDatabases();

// Whether rows of a data id belong to one client (carry `mnr`). The table registry
// installs its answer (dataHooks().manTableResolver); without one, the client tables
// of the catalogue that have an `mnr` column and the system data id "xn" count as
// per-client.
bool ismantable(const QString &dataId);

// The key date and key end date of the current list ("{refdate}", "{refdatebis}").
void setBoReferenceDates(const QDate &from, const QDate &to = QDate());
QDate boReferenceDate();
QDate boReferenceEndDate();

// Name of a client group for displays (users show their group's name), through
// dataHooks().clientGroupNameResolver; "" without one.
QString clientGroupName(qint64 number);

// The application's lock manager (the program's `lock`): logical locks of exclusive jobs.
class LockService
{
public:
    virtual ~LockService();
    // Takes the lock of the key for the active client; false when it is held (the
    // manager has told the user).
    virtual bool set(const QString &key) = 0;
    virtual void free(const QString &key) = 0;
};
// dataHooks().lockService; nullptr: none.
LockService *lockService();

// The shared data reader (the program's `dr`) and change log (the program's `log`).
xdatareader &dataReader();
xchangelog &changeLog();

} // namespace kita
