#pragma once

#include "util/value.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

namespace kita {

// Runs the statements and expressions of band commands (the template language of
// the report layer). Installed by that layer as ioHooks().bandEngine; without one,
// ">" does nothing and ":" / "=" lines are left out.
class BandEngine
{
public:
    virtual ~BandEngine();
    virtual void run(const QString &statement) = 0;
    virtual Value eval(const QString &expression) = 0;
};
BandEngine *bandEngine();

// Base of every file writer: text lines (CR LF), fixed-width fields, raw bytes and
// texts collected in memory, one file at a time. Texts are handed over as QString
// and converted at the file's edge: Windows-1252 by default, UTF-8 without BOM
// with lutf8format, code page 850 with ldosformat. A character the code page lacks
// is written as a stand-in ("EUR" for the euro sign, plain quotes and dashes for
// typographic ones, the bare letter for a letter with marks); one without a stand-in
// fails the write with a message naming it, so the file is not completed.
//
// A file made by create() is written under a temporary name beside the target and
// moved onto it by close(), so that an export that fails half-way never leaves a
// file that looks whole (an earlier file of the same name stays as it was). Inside a
// FilePlacementScope (io/fileplacement.h) close() leaves the move to the scope.
class xfileio
{
public:
    xfileio();
    virtual ~xfileio(); // commits a created file that is still open
    xfileio(const xfileio &) = delete;
    xfileio &operator=(const xfileio &) = delete;

    QString cfilename;
    int nfhandle = -1;
    bool lutf8format = false;
    bool ldosformat = false;
    bool lbuffer = false;
    QString cbuffer; // texts as handed over; converted when written
    QString cbufferconn = QStringLiteral("\r");
    bool lwritetofile = true;

    // mode 0 read only, 1 write only, 2 read and write. A missing file gives false
    // without a message.
    bool open(const QString &name = QString(), int mode = 2, bool nomsg = false);
    bool opentoread(const QString &name = QString(), bool nomsg = false);
    bool create(const QString &name = QString(), bool nomsg = false);
    // Appending as a whole: the existing file is copied under a temporary name and
    // written on there, so that close() replaces it in one step with the old and new
    // lines (and a run that fails leaves it as it was). False when it cannot be read.
    bool createappend(const QString &name = QString(), bool nomsg = false);
    // False when the file could not be completed (then a created file is dropped).
    bool close();
    bool isopened() const { return nfhandle >= 1; }
    bool eof() const;

    // Bytes written to the file (0 when nothing was). width < 0: the text and CR LF;
    // else exactly width bytes, cut or padded with blanks, no line end. A UTF-8
    // character is never cut in half: the width is then filled with blanks.
    qint64 write(const QString &text, int width = -1);
    qint64 writeint(const Value &value, int width);
    qint64 writespace(int count);
    qint64 writecr();
    qint64 writelf();
    qint64 writecrlf();
    qint64 append(const QString &text, int width = -1);
    qint64 fwrite(const QByteArray &bytes, qint64 count = -1);
    qint64 writebytes(const QByteArray &bytes, qint64 count = -1);
    bool writetofile(const QString &name, const QString &text);

    // count < 0: the next line without its end (CR, LF or CR LF).
    QString read(qint64 count = -1);
    // All lines, trailing blanks removed, joined by CR LF. Opens read-only.
    QString readfromfile(const QString &name);
    qint64 getfilesize();
    bool seek(qint64 position);
    bool seektoend();
    bool seektobeginn();
    static bool isemptydir(const QString &folder);

    void setbuffer(const QString &text = QString());
    void addtobuffer(const QString &text);
    QString getbuffer() const { return cbuffer; }
    qint64 getbufferlength() const; // in bytes of the file's encoding
    qint64 writebuffer();

    void writeband(const QString &band);
    virtual void writebandline(const QString &text);
    QString bandtostr(const QString &band);

    // The text as it goes into the file, and back. refused, when given, receives the
    // first character that has no place in the file's code page (left out of the bytes).
    QByteArray encode(const QString &text) const;
    QByteArray encode(const QString &text, QString *refused) const;
    QString decode(const QByteArray &bytes) const;

protected:
    // Direct writers (protocols) write in place: what was written before an abort
    // is worth keeping there.
    bool latomic = true;
    // create() fails when the file exists already (unique protocol names).
    bool createexclusive(const QString &name, bool nomsg);

private:
    // encode() for a write: a refused character fails the file.
    QByteArray encodechecked(const QString &text);
    bool createImpl(const QString &name, bool nomsg, bool exclusive);
    qint64 put(const QByteArray &bytes);
    QByteArray readLineBytes();
    void fail(const QString &what) const;

    QFile m_file;
    QString m_target; // set while a created file lives under its temporary name
    bool m_writeFailed = false;
};

// A stop box titled "XFileIO", or the silent log in silent runs.
void fileIoMessage(const QString &text);

} // namespace kita
