#pragma once

#include "util/value.h"

#include <QList>
#include <QString>

namespace kita {

struct DataEnv;
class Connection;
class xzip;

// The XML backup set of one client: a folder with one XML file per table. The
// same table list serves the writer here and the client import.

// When a table belongs to the set.
enum class BackupCond { Always, Invoices, Meals, Roster, Tasks, NotLumo };

// Which rows of a shared system table belong to the active client.
enum class BackupRows { Client, ManRow, ManAreas, ManBanks, ManProfile, ManTasks };

struct BackupTable
{
    QString dataid;
    QString table;  // lower case, without folder
    QString bo;     // business-object class
    QString root;   // root element
    QString file;   // file name with ".xml"
    QString record; // record element (the business object's name in capitals)
    BackupCond cond = BackupCond::Always;
    BackupRows rows = BackupRows::Client;
    QString filter; // a further condition of the program's own on the rows; "" none
    bool system() const { return rows != BackupRows::Client; }
};

// The tables of the set in the order the writer writes them.
const QList<BackupTable> &backupTables();
// The entry of a business-object class ("boKind"), case-insensitive; nullptr when unknown.
const BackupTable *backupTableOfBo(const QString &bo);
const BackupTable *backupTableOfFile(const QString &file);

// The module switches of the application that decide which tables a set holds:
// the options "lrechnungen", "lessen", "ldienstplan", "ltasks", "llumo" and
// "lutf8backup" of the application context (all off unless set).
struct BackupSwitches
{
    bool lrechnungen = false;
    bool lessen = false;
    bool ldienstplan = false;
    bool ltasks = false;
    bool llumo = false;
    bool lutf8backup = false;
    static BackupSwitches current();
    bool holds(BackupCond c) const;
};

// One value of a record block as the set writes it; a null QString when the
// element is left out (empty text, false, 0, empty date). Amounts keep their
// third and fourth decimal when they have them, so that no amount is rounded.
QString backupValueText(const Value &v, QChar type, bool utf8);
// The reverse: the element text of a field of that type as a value; a null value
// for a number that is no number or lies beyond its type's range.
Value backupTextValue(const QString &text, QChar type);

// Writes the set of the client of env into the folder; without env, of the active
// client (current session).
// Every table is read inside one read transaction, so the set is one consistent
// state of the data even while other workstations write. cMsg is the caption of
// the status window ("Daten exportieren" when empty). Returns false when the
// data could not be read or a file not written (after a message). With
// zipAhead, the files of local tables are compressed while they are written and
// handed to that zip object for its next zip (xzip::setprecompressed).
bool all2xml(const QString &cPath, const QString &cMsg = QString(), xzip *zipAhead = nullptr,
             const DataEnv *env = nullptr);
// The migration set: UTF-8, with vertrag.xml and settings.xml.
bool migrate2xml(const QString &cPath, const QString &cMsg = QString(), xzip *zipAhead = nullptr,
                 const DataEnv *env = nullptr);
// The staff transfer set: the addresses of staff (flag mitarb) in adressen.xml,
// and anstell.xml, mitarb.xml and termin.xml whole, in the format of the backup set.
bool mab2xml(const QString &cPath, const DataEnv *env = nullptr);
// One table into cPath (a file is only made when the table has rows); the rows
// of the shared system tables are those of client mannr. False on a read or
// write error.
bool table2xml(const BackupTable &t, const QString &cPath, bool utf8, qint64 mannr, xzip *zipAhead = nullptr);
// settings.xml from the ini file diva.ini of the folder; nothing when it is missing.
bool settings2xml(const QString &cMainNode, const QString &cIniPath, const QString &cPath);

} // namespace kita
