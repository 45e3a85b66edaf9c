#pragma once

#include "funding/kibigwebdateien.h"
#include "funding/kibigwebxml.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace kita {

class boextabrechnungsdaten;
class boextkindbelegung;
class boManProvider;
class xlogfile;

// The monthly data of the active facility for the state portal: the children's month
// values, the staff's monthly hours and the facility record of one export year, the
// log of what was found and what looks wrong, and the XML file of one facility.
class boextkibigexport
{
public:
    boextkibigexport();
    ~boextkibigexport();

    std::unique_ptr<boextabrechnungsdaten> boAbrD;
    std::unique_ptr<xlogfile> oLog;

    int nabrechnungsjahr = 0, nabryear = 0, nabrmonate = 12;
    int nabrbegmonat = 1, nabrendmonat = 12;
    int nbegexportmon = 1, nendexportmon = 12;
    QDate dabrbeg, dabrend, dbegexportdate, dendexportdate;
    QString ckibiguserkey;
    bool lkibigwebkeyjemandant = false;
    bool lexportnurkinder = false;
    bool lkeinekindnamenausgeben = false, lkeinepersonalnamenausgeben = false;
    bool lexportschliesszeiten = true;
    int nmaxgemeinden = 90;
    QString cexportpath, cexportfile, clogfile, caddstatus;
    int nexportfilecount = 0;
    int nkinder = 0, nokkinder = 0, nkierror = 0;
    // The facility record and the data of the last determination.
    QString trname;
    // The facility's data could not be read (readeinrichtung): the log names the failure.
    bool m_facilityUnread = false;
    kibigeinrichtung er;

    static bool validatekibiguserkey(const QString &key);
    void setexportpar(int year, int endmonth, int beginmonth = 0);
    QString getkibiguserkey();
    void setkibiguserkey(const QString &key);

    bool getkibigabrechnungsdaten();
    bool getabrechnungsdaten();
    bool writexmldata();
    // The run over the clients of the provider, each made active in turn: one facility
    // section per client split over files below the size limit, or with lunion one
    // section for all. The starting client is active again afterwards. False when a
    // client's data could not be determined or written; those clients are named in
    // afailedmandanten and in the run's log.
    bool writebatchdata(boManProvider &mp, bool lunion = false);
    QStringList afailedmandanten;
    qint64 nmaxfilesize = 5000000;

    // Parts of the determination.
    bool getbuchungsdaten();
    bool getgemeindedaten();
    void savebelegungssatz(boextkindbelegung &kb);
    static QString validategewichtungen(const QString &gew);
    static QString gethauptfoerdergemeinde(const QString &gem, const QString &gew);
    // False when the run stops: the staff could not be read whole (the protocol says so).
    bool getpersonaldaten();
    QString countpersonalinabrechnungszeitraum();
    void geteinrichtungsdaten();
    // The operator name and facility number of the active client, without log lines.
    void readeinrichtung();
    void getschliesszeiten();
    kibigoptionen optionen() const;

private:
    bool m_firstkindmessage = true;
};

} // namespace kita
