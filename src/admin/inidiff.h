#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xfileio;
class xlogfile;

// Compares the system folder's configuration file with an older one the user picks and
// writes the differences, section by section, into an HTML change protocol: new and
// removed sections and lines, and changed values with old and new value. Neither file
// is changed. Values of keys that hold secrets are masked, and every line is escaped,
// as the protocol is a file anybody with the folder can open.
class xIniVergleicher
{
public:
    xIniVergleicher();
    ~xIniVergleicher();

    QStringList aini;
    int niniposcount = 0;
    QString csect;
    int nsectbegpos = 0;
    int nsectendpos = 0;
    int nfoundpos = 0;
    QString csectcolor;
    int nsectdiffcount = 0;
    int ndiffcount = 0;
    QString ckey;
    QString cvalue;
    QString cinipath;
    QString coldinifile;
    QString clogfile;

    // The comparison with cIniFile as the new file; false when it ended without a protocol.
    bool getIniDiff(const QString &cIniFile);
    bool getOldIniFile();
    void startLog();
    void endLog();
    bool getSection(const QString &cSect);
    bool findLineInSect(const QString &cSet);
    bool isDifferentLine(const QString &cSet) const;
    void testForRemovedLinesInSect();
    void testForRemovedSections();
    void addLogLineToSect(const QString &cNewSet, const QString &cOldSet);
    void setKeyValue(const QString &cSet);

    // The line as the protocol shows it: a secret's value masked, markup escaped.
    static QString shown(const QString &line);

private:
    std::unique_ptr<xfileio> oFile;
    std::unique_ptr<xlogfile> oLog;
};

// The system configuration file against a chosen old one (the administrator prompt).
bool diffSysIni();

} // namespace kita
