#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace kita {

class xlogfile;
class xmandant;

// Looks for fee vouchers whose payer amount was changed after 27 July 2022 and
// compares, place by place, the fee types of the agreement with those of its billed
// monthly voucher; where they differ both sides go to the HTML protocol. Changes nothing.
class xBeitragsDifferenzFinder
{
public:
    static constexpr int kMaxPositions = 15;
    using Side = std::array<std::array<QString, 3>, kMaxPositions>;

    xBeitragsDifferenzFinder();

    Side aposv;
    Side aposb;
    int nposvcount = 0;
    int nposbcount = 0;
    int nchanges = 0;
    int nmonat = 7;
    int njahr = 2022;
    bool lvorlage = false;
    bool lbeleg = false;
    qint64 nbelegnr = 0;
    qint64 nvorlagenr = 0;
    QString cvorlagezr;
    QString cbelegzr;
    QString cbgident;
    QString cloginfo;

    void getBeitragsAenderungen(xlogfile &oLog, int nMonat, int nJahr);
    bool readBeitragsAnderungenAusLogFile();
    void reset();
    bool getBelegAndVorlage(xlogfile &oLog);
    bool readBeleg(qint64 nBelegNr);
    bool getBelegPositionen(qint64 nVorlageNr);
    void addVorlagePositionen();
    void addBelegPositionen();
    void writePositionsDiff(xlogfile &oLog);
    QString getbartbez(const QString &bartnr) const;

private:
    struct Entry
    {
        qint64 belegnr = 0;
        QString loginfo;
    };
    struct Row
    {
        QString btyp;
        qint64 bvnr = 0;
        int bjahr = 0;
        int bmonat = 0;
        QDate gueltigvon;
        QDate gueltigbis;
        QString ident;
        QString bartnr;
        QString text;
        QString betrag;
    };
    QList<Entry> m_entries;
    QList<Row> m_rows; // the voucher read last, one row per position
    QStringList m_bartnr;
    QStringList m_bartbez;
    void addPositions(Side &side, int &count);
};

// The protocol of the current client for a month (empty: July 2022), shown at the end;
// the file's name.
QString findBeitragsAenderungen(int nMonat, int nJahr);
// The same for every main client of the active client group in one protocol.
QString findAllBeitragsAenderungen(xmandant &man, int nMonat, int nJahr);

} // namespace kita
