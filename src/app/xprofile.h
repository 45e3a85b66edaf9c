#pragma once

#include "util/appcontext.h"
#include "util/value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

namespace kita {

class IniFileRows;
class xprofile;
struct IniTestAccess;

// The per-client definitions behind `manini` (group "INI", key "section.key").
// The settings store of the data layer implements it for the active client.
class ManDefStore
{
public:
    virtual ~ManDefStore();
    // The stored text, "" when there is no such definition.
    virtual QString GetManDef(const QString &group, const QString &key) = 0;
    // Stores the text, creating the definition when it is missing.
    virtual bool setManDef(const QString &group, const QString &key, const QString &value) = 0;
};

// What an ini object reads of its owner: file names and folders, each folder with
// a trailing separator. The application object implements it.
class ProfileParent
{
public:
    virtual ~ProfileParent();
    virtual QString profileIniFileName() const = 0;     // "diva.ini"
    virtual QString profileUserIniFileName() const = 0; // "diva.ini" or "diva-<nr>.ini"
    // Folder of a level: 'A' program, 'S' system ini, 'G' group, 'U' user, 'M' client.
    virtual QString profileFolder(QChar level) const = 0;
    // The client definitions store; null while none is plugged in.
    virtual ManDefStore *profileManDefStore() const = 0;
};

// Plain ini-file access with the rules of the Windows profile functions: section and
// key names match case-insensitively, a value is trimmed and cut to 200 characters,
// writing keeps every other line of the file. Files are read as UTF-8, falling back
// to Windows-1252 when they are not valid UTF-8, and written as UTF-8 with CR LF.
namespace ini {
// The lines of a file; false when it cannot be read (missing or unreadable).
bool readLines(const QString &file, QStringList &lines);
// Replaces the file with the lines joined by CR LF (atomically).
bool writeText(const QString &file, const QString &text);
// Writes section/key, creating the section or the file when missing. The file is read and
// written under its change lock; false when the lock is not given within 10 seconds.
bool writeValue(const QString &file, const QString &section, const QString &key, const QString &value);

// The entries of a named file by their section and key. Only the settings layer reads them so
// (IniFileRows, for the rows of a transfer's or a peer's own file, and the ini objects for their
// stores): everywhere else an entry is named by its declared row, so that a misspelt key does not
// compile and every entry has its default in one place.
class Entries final
{
    friend class kita::IniFileRows;
    friend class kita::xprofile;
    // The tests' set-up and reading of ini files (tests/support/initestaccess.h only).
    friend struct kita::IniTestAccess;

    Entries() = delete;

    // The trimmed value of section/key (enclosing quotes removed), "" when missing.
    static QString readValue(const QString &file, const QString &section, const QString &key);
    // Writes section/key only while it still holds expected (trimmed), the change lock held from
    // the read to the write; false when it holds another value or the lock is not given.
    static bool replaceValue(const QString &file, const QString &section, const QString &key,
                             const QString &expected, const QString &value);
};
// The lock of one change of an ini (the lock file "<file>.lock" beside it). A change reads
// the whole file and writes it back: two programs changing one ini at the same moment would
// each write back what they read before the other's change — a file number another
// workstation drew in the same file would be put back. A change holds this lock from its
// read to its write; a lock left by a program that ended is taken over after 30 seconds.
class ChangeLock
{
public:
    explicit ChangeLock(const QString &file);
    ~ChangeLock();
    ChangeLock(const ChangeLock &) = delete;
    ChangeLock &operator=(const ChangeLock &) = delete;
    bool held() const { return m_held; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
} // namespace ini

// One ini object. Its member name decides its store (see store()): "Ini" the
// workstation, "sysini" the system, "groupini" the client group, "userini" the user,
// "manini" the active client's definitions. With cinifilename set, every read and
// write goes to that file.
class xprofile final : public IniProfile
{
public:
    explicit xprofile(const QString &membername = QString(), const ProfileParent *parent = nullptr);

    QString cinifilename;
    bool lbuffered = false;
    QList<QPair<QString, QString>> aitem; // "section.name" in lower case, value
    int nitemcount = 0;
    int nmaxitems = 100;

    QString membername() const { return m_name; }

    QString getinifilename() const override;
    QString getsections() const;
    QString readsection(const QString &name) const;
    bool writesection(const QString &name, const QString &text) const;

    static QString setvalue(const Value &value);

    void setbuffer();
    void resetbuffer();
    bool readinifile(const QString &file);
    void additem(const QString &section, const QString &name, const QString &value);
    void dimitems(int capacity);

private:
    // Read and written by text only through IniText (see IniProfile); the class is final, so that
    // no store made on this one opens them again.
    QString get(const QString &section, const QString &key, const QString &def = QString()) const override;
    bool set(const QString &section, const QString &key, const Value &value) const override;
    double getnum(const QString &section, const QString &key, double def = 0) const override;
    bool getbool(const QString &section, const QString &key, bool def = false) const override;

    // The tests' reads of the files and the levels (tests/support/initestaccess.h only).
    friend struct IniTestAccess;

    // Reads of any file and of the levels' files by text, and the write of a file: only this
    // object's own reads and writes of its store go through them, so outside it an entry is
    // read and written through its row.
    QString getpriv(const QString &file, const QString &section, const QString &key) const;
    QString getvar(QChar level, const QString &section, const QString &key,
                   const QString &def = QString()) const;
    QString getext(const QString &levels, const QString &section, const QString &key,
                   const QString &def = QString()) const;
    // The write of a named file by text, as getpriv reads it.
    bool setpriv(const QString &file, const QString &section, const QString &key, const Value &value) const;
    // An entry of the buffer by its section and name, as getpriv reads it while buffered.
    QString getitemvalue(const QString &section, const QString &name) const;

    enum class Store { File, Client };
    // The file of get/set (for the client store: none).
    Store store(QString &file) const;
    QString folder(QChar level) const;
    QString iniName() const;
    QString userIniName() const;

    QString m_name;
    const ProfileParent *m_parent;
};

} // namespace kita
