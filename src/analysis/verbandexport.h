#pragma once

#include "util/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace kita {

class xlogfile;

// The yearly export of the active facility for the diocesan association of the Fennbrück
// region version, over one Didi year (1 September Y to 31 August Y+1): the children's
// regular bookings turned into month slots, the facility and the fee data, an HTML
// protocol of every gap before anything is written, the comma-separated export file and
// the export protocol (children per month, booking-time category and kind).
class boexportbfb
{
public:
    boexportbfb();
    ~boexportbfb();
    boexportbfb(const boexportbfb &) = delete;
    boexportbfb &operator=(const boexportbfb &) = delete;

    // Set by the caller.
    int nabryear = 0;
    Money nbasiswert, nfolgebasiswert;
    QString cexportpath;

    QString ceinrnummer; // the church facility number (11 digits)
    QString cexportfile; // base name of the last export file, without extension
    QString clogfile;    // the information protocol of the last determination
    int nerrors = 0;
    int nwarnings = 0;

    // One child's slot of one month: "XX", "00", "FF" or the 87-character pattern.
    struct MonatsSatz
    {
        int monat = 0; // calendar month
        QString zeitid, zeiten;
        qint64 kindnr = 0;
        QString kindname;
    };
    QList<MonatsSatz> curEBZ;
    bool lhasdaten = false; // a determination has run

    // The facility record and the fee record the protocol reads as "er" and "be".
    QHash<QString, QString> er;
    struct Beitraege
    {
        Money betraggesamt;
        std::array<Money, 12> betragz{};
    } be;

    // Six counting rows per month with export records.
    struct ProtokollZeile
    {
        QString yearmon;
        int setnr = 0, monat = 0;
        QString bez;
        std::array<int, 12> k{};
        int kges = 0;
    };
    QList<ProtokollZeile> curProt;

    bool isvalideinrnummer();
    bool getexportdaten();
    // The number of records written; 0 when nothing was written (a message says why).
    int writeexportfile();
    // "DESIGN", "PDF" (beside the export file), "PREVIEW", anything else prints.
    bool printllprotokoll(const QString &mode);

    // Month 1..12 of the Didi year (September 1) of a calendar month.
    static int getsequencemonth(int calendarMonth)
    {
        return calendarMonth >= 9 ? calendarMonth - 8 : calendarMonth + 4;
    }
    static int calendarmonth(int sequence) { return sequence <= 4 ? sequence + 8 : sequence - 4; }
    // The records of the export file, without their line ends.
    QStringList exportrecords() const;

private:
    struct Buchung
    {
        QDate belvon, belbis;
        QString zeiten;
        bool migration = false, schulkind = false, behindert = false, krippenk = false, keinunter3 = false;
    };
    struct Kind
    {
        qint64 kindnr = 0;
        QString name, vorname;
        QDate aufndat, austrdat, gebdatum;
        QList<Buchung> buchungen; // newest begin first
    };
    QList<Kind> m_kinder;
    std::unique_ptr<xlogfile> oLog;

    bool readbuchungsdaten();
    int preparebuchungsdaten();
    void savebelegungssatz(const Kind &k, const std::array<QString, 13> &slots, const QStringList &errors,
                           const QStringList &warnings, QStringList notes);
    QString getalterflags(const Kind &k, const Buchung &b, int sequence) const;
    void geteinrichtungsdaten();
    void getbeitragsdaten();
    void addtoprotokoll(int monat, const std::array<std::array<int, 12>, 7> &counts);
};

// The record of the export file: every field in double quotes, separated by commas; a
// text trimmed, its line breaks blanks and its double quotes single ones.
QString verbandrecord(const QStringList &fields);

} // namespace kita
