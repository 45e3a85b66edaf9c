#pragma once

#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kita {

class boabrechnungsdaten;
class xcalcdocument;
class xlogfile;

// The facility's data as the application of the city funding formula names them:
// carrier, facility, the account that receives the payment and the run's inputs.
struct MffEinrichtung
{
    QString trname, trstrasse, trplz, trort, trvertr, transprech, trtelefon, trfax, tremail;
    QString name, strasse, plz, ort, leitung, einrnummer;
    QString bankname, bic, iban, kontoinh;
    // The older settlement names the account by bank code and account number.
    QString blz, kontonr;
    double basisw = 0, behindfakt = 0;
    QString stichtag, antragdatum, kigajahr;
    int abrmonate = 0;
    double fixplaetze = 0;
};

// The application for difference funding under the city's funding formula: for the
// reference date it counts the active children's bookings per municipality, weighting
// and booking-time category, checks municipality, staff, carrier, facility and bank
// data into an HTML protocol, and fills a copy of the city's application workbook.
class bomffabrechnung
{
public:
    bomffabrechnung();
    virtual ~bomffabrechnung();

    // Inputs.
    int nabryear = 0;
    QDate dstichtag;
    QDate dantragdatum;
    int nabrmonate = 12;
    qint64 nbanknr = 0;
    Money nbasiswert;
    double nbehindertfaktor = 4.5;
    QString cfixplaetze;
    QString cexportpath;

    // Results.
    int nabrmonat = 1;
    int nkinder = 0, nokkinder = 0, nkierror = 0, ngemcount = 0;
    // The summary's counts: children with funding, of them crèche and after-school
    // children (the booking's area of the month), and children whose month data give
    // the reduction from the third child on.
    int nfoerderkinder = 0, nkrippenkinder = 0, nhortkinder = 0, ndrittkinder = 0;
    QString clogfile;
    QString cexportfile;
    int nexportfilecount = 0;

    std::unique_ptr<boabrechnungsdaten> boAbrD;
    std::unique_ptr<xlogfile> oLog;
    MffEinrichtung er;

    // akb[g * 5 + w][t]: children of municipality index g (0: without funding),
    // weighting category w (1-5) and booking-time category t (1-9).
    std::vector<std::array<int, 10>> akb;
    struct Protokollzeile
    {
        int gemnr = 0;
        QString gemname, kindname;
        int zeitkat = 0, gewkat = 0, kibigkat = 0;
        Money foerdbet;
    };
    QList<Protokollzeile> curKMFF;

    // The run; true when the protocol holds no error.
    bool getabrechnungsdaten(bool lohneeinrichtungsdaten = false);
    bool getbuchungsdaten();
    bool getgemeindedaten();
    void savebelegungssatz();
    void resetkbarray();
    void initprotokoll();
    void addtoprotokoll(int gemnr, const QString &gemname, const QString &kindname, int gewkat, int kibigkat,
                        int zeitkat);
    // False when the run stops: the staff could not be read whole (the protocol says so).
    virtual bool getpersonaldaten();
    void geteinrichtungsdaten();
    bool isvalidexportpath();
    // The workbook; true when it was written.
    bool fillmffcalc();
    bool fillmfffile(int page, int pages, int first, int last);
    void fillmffallgemein(xcalcdocument &doc);

    // "mff_differenzfoerderungsantrag_2021_<digits of the number>_<ddmmyyyyhhmm>.xlsx".
    static QString exportfilename(const QString &einrnummer, const QDateTime &now);

protected:
    // A read of the run failed and its protocol says so: it finds nothing missing after it.
    bool m_unread = false;
    // What the older settlement does otherwise: its protocol file, its summary line
    // and the bank data it needs.
    virtual QString protokolldatei() const;
    virtual void addzusammenfassung();
    virtual bool bankvollstaendig() const;
    // Copies the template under the name into the export folder (a second file of the
    // same minute gets a number of its own); the copy's path, or "" after the message
    // that begins with the table's caption.
    QString kopievorlage(const QString &vorlage, const QString &file, const QString &caption) const;
    // The count akb[row][t], 0 outside the array.
    int kbcount(int row, int t) const;

private:
    int m_kbrows = 0;
};

} // namespace kita
