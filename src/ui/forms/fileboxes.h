#pragma once

#include "app/settings.h"

#include <QFrame>
#include <QString>

class QToolButton;

namespace kita {

class xtextbox;

// Where the file and folder boxes remember their value: the entry of a declared row, in its
// store (the workstation's, the system's, the user's or the client group's ini) or in a
// separate ini file. Nothing is read or written until the box is bound to a row.
struct IniStore
{
    // The row's section and key in the row's store; a row of another store (the client's
    // definitions, the fee store) leaves the box unbound.
    void bind(const SettingDef &row);
    // The row's section and key in the ini file of that name, whatever the row's store.
    void bind(const SettingDef &row, const QString &file);

    bool isSet() const { return !cinisection.trimmed().isEmpty() && !cinikey.trimmed().isEmpty(); }
    QString inisection() const { return cinisection; }
    QString inikey() const { return cinikey; }
    // A separate ini file rather than one of the program's stores.
    bool isFile() const;
    QString read() const;
    void write(const QString &value) const;

private:
    // "INI..." the workstation's ini, "SYS..." or empty the system ini, "USER..." the user's,
    // "GROUP..." the client group's, any other text a separate ini file.
    QString cinisection;
    QString cinikey;
    QString cinifile = QStringLiteral("SYSINI");
};

// A file name with a "..." button that opens the file dialog (also F3 in the field).
// With a fixed folder (lfixpath, only while the option fixdocpath is on) names are kept
// relative to it.
class xselectfiletextbox : public QFrame, public IniStore
{
    Q_OBJECT
public:
    explicit xselectfiletextbox(const QString &name, QWidget *parent = nullptr);

    QString cdefaultfilename;
    QString cfilepatterns;
    QString cgetfilebutton = QStringLiteral("OK");
    QString cstartpath;
    bool lstartfilepath = false;
    bool lfixpath = false;
    QString cfixpath;

    xtextbox *txtFileName;
    QToolButton *Command1;

    // The settings the placing form made take effect: default filter, fixed folder,
    // start folder, then the remembered name is read. Forms call it once they have set
    // the properties.
    void afterforminit();
    void readfilename();
    void savefilename();
    void pickfilename();
    // Called with the full name after the dialog returned a file.
    virtual void afterfileselected(const QString &fileName) { (void)fileName; }
    QString cutfixpath(const QString &fileName) const;
    void setfilename(const QString &fileName);
    QString getfilename(bool transformed = false) const;
    QString getfilepatterns() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A folder with a "..." button that opens the folder dialog (also F3 in the field); a
// right click on the button makes a read-only field writable.
class xselectpathtextbox : public QFrame, public IniStore
{
    Q_OBJECT
public:
    explicit xselectpathtextbox(const QString &name, QWidget *parent = nullptr);

    QString cdefaultpathname;
    QString cgetdircaption;
    int ngetdirflags = 0;
    bool ldefaultonlyifempty = false;

    xtextbox *txtPathName;
    QToolButton *Command1;

    // Reads the remembered folder once the placing form has set the properties.
    void afterforminit();
    void readpathname();
    void savepathname();
    void pickpathname();
    bool isvalidpathname();
    bool savevalidpathname();
    bool ispath();
    void setenabled(bool enable);
    QString getpathname() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace kita
