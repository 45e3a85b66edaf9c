#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <functional>
#include <optional>

namespace kita {

class xlogfile;

// Program users from a spreadsheet template, one row per user with an initial password
// that must be changed at the first login. Existing login names are left alone. A role
// or an access to all client groups that goes beyond the importing user's own rights
// refuses its row.
inline constexpr const char *kUserColumns[] = {"USERNAME",      "FULLNAME",    "VORNAME", "NAME",
                                               "BENUTZERROLLE", "EINRICHTUNG", "TELEFON", "FAX",
                                               "EMAIL",         "FUNKTION",    "ZEICHEN", "PASSWORT"};

class diUserGeneric : public DeclaredSheet<kUserColumns>
{
public:
    QString clogfile; // the HTML protocol of the last run
    qint64 nusernr = 0;
    int nusercount = 0;  // rows read
    int nusernew = 0;    // users created
    int nuserfailed = 0; // rows ignored or refused

    std::function<bool(int row, int lastRow)> progress;
    ImportProtocol protocol{ImportNoun::benutzer()};

    // False when the file could not be read or lacks the column USERNAME (no protocol then).
    bool importFile(const QString &file);

    // A user with this login name exists (trimmed names equal); nullopt when the users cannot be
    // read, which is no free name.
    [[nodiscard]] static std::optional<bool> isUserName(const QString &name);
    // The stored form of a password of that user: the program's salted hash.
    static QString getUserPasswordHex(const QString &pw, qint64 usernr);
    // "" when the importing user may hand out the rights of that role to a user of that
    // client group (0: all groups); else why not.
    static QString beyondOwnRights(qint64 rolenr, qint64 mangrpnr);

private:
    void importUser(xlogfile &log);
    // Writes one row's user inside its unit of the run.
    bool addUser(RowUnit &unit, xlogfile &log);
    void addLog(xlogfile &log, const QString &text, int colour);
};

} // namespace kita
