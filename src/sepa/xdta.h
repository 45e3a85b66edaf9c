#pragma once

#include "data/bo.h"
#include "sepa/remittancetext.h"
#include "util/money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// Collects the direct debits of a fee run as DTAUS payment rows (ZAHLUNG).
class xlastschrift : public RemittanceText
{
public:
    QString claufid;
    QString cverwzw1, cverwzw2;
    qint64 nbanknr = 0;
    QDate dfaellig;
    int nlscount = 0;
    int ngscount = 0;

    // The text with every placeholder replaced, cut to 27 characters.
    QString preparevwz(const QString &cText) const;
    bool addlastschrift(const QString &cBLZ, const QString &cKontoNr, const QString &cBankName,
                        const QString &cAuftraggeber, const Money &nBetrag, const QString &cVwz1,
                        const QString &cVwz2);
    bool resetlslauf(const QString &cLaufId);
};

// Writes the due DTAUS payment rows of one house bank into one DTAUS file (records A,
// C per payment and E) and records the file run in DTA. Rows are marked written only
// together with the finished file.
class xdta
{
public:
    xdta();

    struct Zahlung
    {
        qint64 zahlnr = 0;
        QDate faellig;
        QString name, blz, kontonr, verwzw1, verwzw2, zahlart;
        Money betrag;
    };

    qint64 nbanknr = 0;
    QString cbankname, cbankblz, cbankkontonr;
    QString cauftraggeber;
    QString cdmeuro = QStringLiteral("1");
    QString czahlart = QStringLiteral("L");
    QDate dfaellig;
    QDate dausfuehrung;
    QString cdtapath;
    QString cdtadatei = QStringLiteral("DTAUS0.TXT");
    qint64 ndtanr = 0;
    int nfaellig = 0;
    Money ngesamtbetrag;
    int ndtaanzahl = 0;
    Money ndtabetrag;
    qint64 nblzsumme = 0;
    qint64 nktosumme = 0;
    bool lzentral = false;
    QString csenderid; // the computing centre's sender id in central mode
    bool lprintbegleitzettel = true;
    bool lprintprotokoll = false;
    bool lpreview = false;
    QString cprintprotokolltype = QStringLiteral("e"); // "a": with the split positions

    QList<Zahlung> curZahlungen;

    bool getfaelligezahlungen(const QString &cLaufId = QString());
    // Writes the file; once a payment is in it, the cover sheet and the protocol as asked.
    bool dodta();
    bool createdtadisk();
    // The cover sheet of the file run, and the list of its payments.
    bool printbegleitzettel();
    bool printprotokoll();
    // The split positions of a row's "text#amount" pairs, at most six.
    static QList<QPair<QString, Money>> splitpositions(const QString &splitt);
    bool senddtafile();
    QString getdtapath();
    QString getdtafilename();

    // The records as written: A and E 128 bytes, C 256 bytes.
    QByteArray recordA() const;
    QByteArray recordC(const Zahlung &z) const;
    QByteArray recordE() const;
};

} // namespace kita
