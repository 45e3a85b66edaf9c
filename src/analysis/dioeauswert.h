#pragma once

#include "analysis/dioeausgabe.h"
#include "analysis/dioeplaetze.h"
#include "data/readoutcome.h"
#include "users/manprovider.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kita {

struct SettingDef;

class boextabrechnungsdaten;
class xdatareader;

// One evaluation type of the list: its display text, template and file stem, key.
struct DioeAuswertArt
{
    QString title, stem, key;
};

// The evaluation types offered for the edition and the customer switches.
QList<DioeAuswertArt> dioeauswertarten();
// "Trobel" and "Palvin" of [Export]: the client group's value before the system's, only
// "JA" switches on.
bool dioekundenschalter(const SettingDef &row);
// The sheets an evaluation type writes to, the first one active at the start; empty for
// the types that write the first sheet only.
QStringList dioesheets(const QString &key);
// A typed special key names a template and a file: letters, digits, "-" and "_" only.
bool isdioeschluessel(const QString &key);

// One run of an evaluation across the facilities of the user's region version: the
// facility list, each facility made the active client in turn, its rows written, and the
// client that was active at the start active again at the end, also when the run fails
// or breaks off. A facility whose database cannot be opened is not evaluated (no rows
// under another facility's name) and is named in the result and the change log.
class bodioeauswert
{
public:
    bodioeauswert();
    ~bodioeauswert();

    QDate dstichtag;
    QString causwerttype, causwerttitle, ctablename;
    qint64 nmgrnr = 0;
    bool lnuraktive = false;  // only facilities operating on the reference date
    bool lohneferien = false; // holiday bookings left out
    bodioeausgabe out;

    // Filled by the run.
    QList<qint64> amannr;
    int neinrcount = 0;
    int nreported = 0;
    qint64 nmannr = 0;
    qint64 norgmannr = 0;
    QString ceinrichtung;
    QString cstarttime, cendtime;
    QStringList anichtgeoeffnet; // facilities that could not be opened
    QHash<QString, Value> curDM;

    // The output is prepared and opened, the list built and the writer of the key run;
    // false when nothing was evaluated (a message has said why, or none was due).
    bool doauswert();
    bool fillmanarray();
    // The facility becomes the active client; false when it could not be opened.
    bool seteinrichtung(qint64 mannr);
    ReadOutcome readeinrichtung(qint64 mannr);
    // The facility data block: 13 fields in the workbook, 18 in CSV; the workbook's
    // heading names them.
    void filleinrdatenzeile();

    // The change-log detail and the result message of the last run.
    QString changelogdetail() const;
    QString resultmessage() const;

private:
    using FacilityWriter = std::function<void(int running)>;
    // The frame of every writer: start, each facility switched to, read and written,
    // progress, the starting client again, change log and result message.
    void runfacilities(const FacilityWriter &write);
    void writeeinrichtauswert();
    void writestichtagauswert();
    void writejahresauswert();
    void writepersonaljahresauswert();
    // The settlement data of a calendar year: holiday bookings as chosen, short-time
    // bookings left out.
    void prepareyear(boextabrechnungsdaten &ada) const;
    void writebeitragauswert();
    void writebeitragsanalysen();
    // The question before the fee income of a year is computed for every facility.
    bool confirmbeitragsanalyse() const;
    void writebelegungoktdez();
    void writeplaetzeeingruppierung();
    void writeplaetzeeingruppierunga();
    // The heading of both classification evaluations: per month the four counts.
    void captionseingruppierung(const QStringList &counts);
    void writekindernachbereichen();
    void writekindergewnachbereichen();
    void writebdauswert(const QString &mode);
    void writegewichtung() { writebdauswert(QStringLiteral("B")); }
    void writegewichtungkj() { writebdauswert(QStringLiteral("K")); }
    void writekibiggewauswert();
    void writekonfessauswert();
    void writeanalyseauswert(const QString &mode);
    void writeanalyse() { writeanalyseauswert(QStringLiteral("B")); }
    void writeanalysekj() { writeanalyseauswert(QStringLiteral("K")); }
    void writeebeauswert();
    void writeanalysebezirk();
    void writefoerdnachgemeinde();
    bool isebejahr() const;
    // The 13 values (12 months and the average) of a count's column, not-null, headed by
    // the caption and the months from m_firstmonth on.
    void writegroup(const std::vector<std::vector<double>> &a, int column, const QString &caption);
    static QStringList monthcaptions(const QString &prefix, int firstmonth);
    // Every typed key without a writer of its own, "djkmauswert" and "dfkauswert".
    void writeauswert();
    // The children of the active facility with a regular booking on the day, read by a
    // copy of the facility's booking reader.
    QList<DioeSlotKind> readslotkinder(const xdatareader &leser, const QDate &day) const;
    void progress(int n);

    boManProvider m_mp;
    bool m_clientsUnread = false; // the last fillmanarray could not read the clients (told)
    // A read of the run failed (the reader told it): the run stops and its file is not written.
    bool m_runUnread = false;
    int m_firstmonth = 9; // the first month of a group of writegroup
};

} // namespace kita
