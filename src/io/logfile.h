#pragma once

#include "io/fileio.h"

#include <QDateTime>

namespace kita {

// Finished protocols are shown through the prompter.

// The folder of protocols opened by type: the context's folder 'l' when set, else
// the temporary folder's "logs" subfolder. Ends with a separator.
QString logFolder();

// A protocol file of a run: plain text ("TXT") or an HTML page ("HTM"), Windows-1252,
// one CR LF line per text. The file comes into being with the first text. Texts of
// an HTML protocol are markup: callers escape what comes from outside
// (QString::toHtmlEscaped). Protocols opened by type are registered in LOGFILES.
class xlogfile : public xfileio
{
public:
    xlogfile();

    QString cmode = QStringLiteral("TXT");
    QString chead;
    QString clogfilename;
    QString clogfilebase; // relative to the log folder, with "\" (openlog only)
    QString ctype;
    qint64 nlogmannr = 0;
    int ncount = 0;
    int nerrors = 0;
    int nwarnings = 0;
    QDateTime tstarttime;
    QDateTime tendtime;
    QString ctable;
    int ntablecols = 2;
    int ntablerows = 0;

    void start(const QString &file = QString(), const QString &head = QString());
    void starthtml(const QString &file = QString(), const QString &head = QString());
    // An HTML protocol in the type's subfolder of the log folder; the client flag
    // binds it to the active client.
    void openlog(const QString &type, bool client, const QString &head);
    void setlogfilename(const QString &name);

    void add(const QString &text);
    void adderror(const QString &text);
    void addwarning(const QString &text);
    // cls: a number 1 green, 2 gray, 3 red, 4 orange, 5 blue, 6 brown, or a class
    // name; null for none. addpar knows only the numbers 1 to 3.
    void addline(const QString &text, const Value &cls = Value());
    void addpar(const QString &text, const Value &cls = Value());
    void opentable(int columns, const QString &h1 = QString(), const QString &h2 = QString(),
                   const QString &h3 = QString(), const QString &h4 = QString(),
                   const QString &h5 = QString(), const QString &h6 = QString());
    void addtablerow(const QString &c1 = QString(), const QString &c2 = QString(),
                     const QString &c3 = QString(), const QString &c4 = QString(),
                     const QString &c5 = QString(), const QString &c6 = QString());
    void closetable();

    bool iserror() const { return nerrors > 0; }
    bool iswarning() const { return nwarnings > 0; }
    bool isempty() const { return ncount == 0; }
    void reseterrors() { nerrors = 0; }
    void resetwarnings() { nwarnings = 0; }
    QString getlogfilename() const { return clogfilename; }

    // A text protocol asks whether to show it (question default
    // "Wollen Sie die das Protokoll anzeigen?"), unless the run is silent.
    void end(const QString &question = QString());
    void view();
    void endview();
    void closelog();
    void closelogandview(bool silent = false);
    bool registerlogfile();
    bool setlogdirectory(const QString &subfolder);
    qint64 appendlog(const QString &text, int width = -1);

private:
    bool createFile();
    bool createLogFile();
    void writeHead();
    QString row(const QString &cell, const QStringList &texts) const;

    bool m_uniqueName = false; // a made-up name: never overwrite another protocol
};

} // namespace kita
