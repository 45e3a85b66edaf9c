#pragma once

#include "util/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <memory>

namespace kita {

class boBBeleg;
class boextkindbelegung;
class xcalcdocument;

// One month of one child in the evaluation of the replaced parent fees.
struct EbeSatz
{
    QString einrichtung, einrnummer;
    int jahr = 0, monat = 0;
    qint64 gemnr = 0;
    QString gemname, gemkz;
    qint64 kindnr = 0, kindid = 0;
    QString kindname;
    int zeitkat = 0;
    int bereich = 0;
    Money beitrag, staatfoerd, kommfoerd;
};

// The parent fees of the Corona refund months beside the flat rates that replaced them:
// per child and refund month the fee the child's agreements would yield ("SOLL") or the
// fee its monthly vouchers charged ("IST"), written into a copy of the spreadsheet
// template "ebeauswertung" or "ebeistauswertung". Refund months are April to June 2020
// under the rules of 2020 and January to May 2021 under those of every other year. The
// evaluation reads the active client's tables and writes none of them.
class boEBEAuswertung
{
public:
    boEBEAuswertung();
    ~boEBEAuswertung();

    // Inputs; the filters keep their values from run to run.
    int njahr = 2021;
    int nmonatvon = 1, nmonatbis = 5;
    QString cbbereich; // "B", "V", "S"; empty counts every position
    qint64 nfilterbsnr = 0;
    qint64 nfiltergemnr = 0;

    // State of a run.
    qint64 nbsnr = 0, ngemnr = 0;
    QString cgemkz, cgemname;
    QString cmode; // "SOLL" or "IST"
    QString cfbabrechnungsmode;
    int nmonatikj = 0;
    int nbeitragssaetze = 0;
    QList<EbeSatz> curEBE;
    // The spreadsheet the last run wrote; "" when it wrote none.
    QString cexportfile;

    void setbeitragsschema(qint64 bsnr);
    void setgemeinde(qint64 gemnr);
    // Runs the evaluation (true: the fees charged) and writes the spreadsheet; every
    // outcome is shown to the user.
    void doauswertung(bool lactual);

    bool iserstattungsmonat(const QString &cEbe, int nMonat) const;
    bool setgemeindedaten(qint64 nGemNr);
    static Money staatfoerd(int jahr, int bereich);
    static Money kommfoerd(int jahr, int bereich);
    static QString bereichtext(int bereich);

    void initebecursor();
    bool getebekinder();
    void addbeitragssatz(qint64 nKindNr);
    void addsollbeitragssatz(qint64 nKindNr);
    void addistbeitragssatz(qint64 nKindNr);
    bool exporttoxls();
    bool exportisttoxls();

private:
    struct Monatsdaten
    {
        Money betrag;
        qint64 gemnr = 0;
        QString gemname, gemkz;
        int bereich = 0;
    };
    struct Gemeinde
    {
        QString kz, bez;
    };
    void resetmonatsdaten();
    // The Didi month of calendar month m of the run.
    int kitamonat(int m) const;
    bool isgefoerdert(int k) const;
    // Area and municipality of Didi month k; false when the month's municipality is
    // filtered out.
    bool getmonatszuordnung(int k, int &bereich, qint64 &gemnr, QString &gemname, QString &gemkz);
    EbeSatz newsatz(int m, int bereich, qint64 gemnr, const QString &gemname, const QString &gemkz) const;
    void readeinrichtung();
    // The copy of the template for the file pattern; "" with the message when none.
    QString provideauswertungsdatei(const QString &vorlage);
    // The copy opened on its sheet "Auswertung" with the facility's heading; "" with the
    // message when there is none.
    QString openauswertung(xcalcdocument &doc, const QString &vorlage);
    bool finishexport(xcalcdocument &doc, const QString &file);

    std::unique_ptr<boextkindbelegung> oKB;
    std::unique_ptr<boBBeleg> oBV;
    std::array<Monatsdaten, 13> amondaten{};
    std::array<Money, 13> abet{};
    QHash<qint64, Gemeinde> m_gemeinden;
    // A read of the run failed (the reader told it): no workbook is written.
    bool m_readFailed = false;
    QString m_einrichtung, m_einrnummer;
};

} // namespace kita
