#pragma once

#include "data/readoutcome.h"
#include "util/value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class SafeFile;

// Builds one JSON object member by member, keeping the order in which the members are
// added (an outside reader may rely on it, QJsonObject would sort them). Keys and values
// are escaped by Qt's JSON writer. Types: "C" text, "D" date (ISO 8601 text, null when
// empty), "N" number, "L" boolean.
class xJSONBuilder
{
public:
    bool ldateasobject = true;

    void openroot();
    void addelement(const QString &cKey, const Value &vValue, const QString &cType, bool lFlag = true);
    void endroot();
    QString getstr() const { return m_text; }

private:
    QStringList m_members;
    QString m_text;
};

// Writes the active client's children, their guardians and relations, the paying
// companies and the subsidy sponsors as five linked JSON files into the temp folder,
// for an outside system that loads several facilities side by side. Every external id
// is the client's facility number, "-" and the record's own number (a youth office:
// "-JA" and its number), so records of different facilities never share one; a client
// without a facility number is refused, as its ids could meet another's.
class boKindJSONExporter
{
public:
    boKindJSONExporter();
    ~boKindJSONExporter();

    xJSONBuilder ojb;
    QString cexportpath;
    QString csubject, cexportfilename;
    int nexportcount = 0;
    // The files written in this run, their full paths, and the records of each.
    QStringList cwrittenfiles;
    QList<int> nwrittencounts;

    // True when all five files were written.
    bool export_(const Value &unused = Value());

    bool openexportfile(const QString &cSubject);
    void writeexportset();
    bool closeexportfile();
    static QString getbezug(const QString &cBezug);

    bool writekinder();
    bool writeadressen();
    bool writeerzber();
    bool writefirmen();
    bool writeextbz();

    QString externalid(qint64 nr) const;

private:
    bool writeline(const QString &text);
    // Whether the read failed (told by the reader), noted for the run: its files would pass
    // for data they lack.
    bool failed(ReadOutcome read);
    // The open file given up unwritten; false.
    bool dropexportfile();

    QString m_einrnummer;
    bool m_readfailed = false;
    std::unique_ptr<SafeFile> m_file;
};

} // namespace kita
