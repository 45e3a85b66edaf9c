#pragma once

#include "fees/feeexport.h"
#include "util/money.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xsepamandat;

// The DATEV exporter: a fee run's month as DATEV's text import ("EXTF" files), a booking
// batch (category 21) with an optional second batch of the external payers' bookings, the
// debtor master file (category 16) and optionally the SEPA mandate file. Every file is
// written in the Windows code page, CR LF, fields separated by ";".
class bobedatev : public bobeitragsexport
{
public:
    bobedatev();
    ~bobedatev() override;

    // Client parameters.
    QString cberaternr;
    QString clskonto, clskostenstelle;
    bool llsausgleich = false;
    qint64 nmandantenbank = 0;

    // Settings.
    QString csubversion = QStringLiteral("STD");
    bool lsetleistungsdatum = false;
    bool lsetkostenstelle2 = false;
    QString cfixkostenstelle;
    bool lextendedbelegnummer = false;
    int nbeginnmonatwirtschaftsjahr = 1;
    QString cbutextformat = QStringLiteral("[FAD] [GT] [KN] [BP]");
    int nbutextstellen = 60;
    QString cbelegnrformat = QStringLiteral("[BPS][FAD]");
    QString cbelegnr2format;
    QString cbuchungsschluessel;
    QString cexternbelegkennzeichen;
    int nsachkontenlaenge = 8;
    bool lnursummejebz = false;
    QString cmandatefilename = QStringLiteral("EXTF_Mandate_JJJJMMTTHHMMSS.csv");
    bool lexportfilemandate = false;
    QString cfixmandatsart;
    bool lbzalsunternehmensgegenstand = false;
    bool lbzalsabweichendezustellbezeichnung = false;
    bool lbzalsabweichenderkontoinhaber = false;
    QString ckundennummerformat, cnummerfremdsystemformat;
    QString cabbucherkennzeichen = QStringLiteral("7");
    QString cmahnungskennzeichen = QStringLiteral("7");
    bool lbriefanrede = false;
    QString cbriefanredezusatz = QStringLiteral(",");
    QString cdfparams;
    QString cfestschreibekennzeichen = QStringLiteral("0");
    QString cgeschaeftspartnerbank;
    QString czusatzinfoart1, czusatzinfo1, czusatzinfoart2, czusatzinfo2;
    bool lzahlungsangabeninbuchung = false;
    QString czahlweisen = QStringLiteral("122");
    bool lwritezuschussforderungangemeinde = false;
    Money nzuschussbetragangemeinde;

    // Per run; read back by the caller.
    QString cgegenkonto;
    int nmandatecount = 0;
    QString cmandfilename;
    int mandatecount() const override { return nmandatecount; }
    QString mandatefilename() const override { return cmandfilename; }

    bool Init() override;
    // The client's numbers, and every account the run books that DATEV would refuse.
    QString validateexportpar() override;
    QString validatedebitorhint(qint64 fadnr) const override;

    bool preparebelegnummer();
    bool writebeleg() override;
    void writezuschussforderungangemeinde(qint64 gemnr);
    // One booking of a row of the amount table; bart is a fee-type number, "JA" for the
    // youth office's sum or empty (balancing bookings).
    void writebuchung(int row, Payer slot, bool lausgleich, qint64 fadnr, const QString &bart,
                      const QString &postext, const QString &kindname, const QString &bzname, bool lext,
                      const QString &mdref, const QString &prefix, const QString &zahlart, const QString &az);
    QString transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                            const QString &kindname, const QString &postext, qint64 belegnr, int bzi,
                            const QString &kst, bool lext, const QString &zahlart, const QString &az);
    QString getheadstr();
    void writebuchungenhead();
    QString getzahlweise(const QString &zahlart) const;
    bool createexternexportfile();
    // A quoted text field: trimmed, cut to n characters, trimmed again, '"' as "'".
    static QString setfield(const QString &text, int n);

    // The debtor file and the mandate file.
    bool createdebitorenfile() override;
    bool writedebitoren() override;
    void writedebitorenhead();
    QString transformdebinfo(const QString &pattern, const DebRow &row) const;
    bool createmandatefile();
    void writemandatehead();
    void writemandat(qint64 nsmnr, const QString &inhaber, const QString &iban, const QString &bic,
                     const QString &bankname);
    void closemandatefile();

    // The column headings of the three record kinds, in their order.
    static const QStringList &buchungheadings();
    static const QStringList &debitorheadings();
    static const QStringList &mandatheadings();

protected:
    bool runexport(const QString &cmode) override;

private:
    // The DATEV header line's 31 fields; debtor file or booking file.
    QString headline(bool debitoren);
    // Writes a record in the code page: characters it lacks are transliterated; a letter
    // that has no such form refuses the record (the run fails, the message names it).
    void putline(xfileio &file, const QString &line);
    // The fields joined by ";" as one line, as putline writes it.
    void putfields(xfileio &file, const QStringList &fields);
    bool fail(const QString &message);
    qint64 belegnrofbooking() const;
    static QString fieldof(const Value &v);

    QString m_userName;
    QString m_kname, m_trname;
    std::unique_ptr<xfileio> oMandF;
    std::unique_ptr<xsepamandat> oSM; // finds the mandates of the debtors
    bool m_failed = false;
    bool m_numbers = false; // the DATEV running number is read, raised and stored
    bool m_invoices = false;
    QStringList m_refused;
};

} // namespace kita
