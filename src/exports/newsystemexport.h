#pragma once

#include "fees/feeexport.h"

#include <QHash>
#include <QString>

namespace kita {

class PipeRecord;

// The cash-interface exporter of the INFOMA newsystem finance system: one line of 154 fields
// separated by "|" per payer and fee position (external payers and youth offices also with
// their counter line), youth-office shares per position or as one total line per youth
// office after the vouchers. No header; Windows-1252, CR LF.
class bobenewsystem : public bobeitragsexport
{
public:
    bobenewsystem();

    static constexpr int kFields = 154;

    int nlfdnrincrement = 1;
    QString cfadprefix = QStringLiteral("K");
    int nfadnrstellen = 5;
    QString cexternid, cbutextformat, cbelegnrformat, canredeschluessel, cartadressfortschreibung,
        causwirkungen, causgabearten, cgewerbesteuer;
    bool lsetexterneadressnummer = true;
    bool ljafadaufbzfad = false;
    bool lexternmitgegenbuchung = true;
    bool lexportbankdaten = true;
    bool lexportmandatinfo = true;
    bool lunterkonten = false;
    QString ckassenzeichen;

    bool Init() override;
    QString validateexportpar() override;
    bool writebeleg() override;
    bool writejabuchungen() override;
    QString getmanberparam(qint64 mbnr, const QString &name) const override;

    // "B" first, "A" second, "W" third payer, "J" youth office; bartnr 0 with jatotal for a
    // youth office's total ("JA").
    bool writebuchung(const QString &bzmode, qint64 fadnr, qint64 objnr, const QString &kindname,
                      const QString &bzname, int pos, Money betrag, const QString &sh, const QString &betbez,
                      const QString &zahlart, const QString &iban, const QString &bic, qint64 smnr,
                      bool lext);
    QString getanredeschluessel(const QString &anrede) const;
    QString getauswirkungbetrag(const QString &abgabeart, const QString &sh, bool lext) const;
    // A value for a field: trimmed, cut to maxlen, trimmed again, "|" as a blank.
    static QString setfield(const QString &field, int maxlen);

protected:
    bool runexport(const QString &cmode) override;

private:
    void initunterkonten();
    QString transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                            const QString &kindname, const QString &betbez, const QString &bkst) const;
    // The address fields 15 to 30 of the line's payer into the record.
    void getbzdaten(const QString &bzmode, PipeRecord &r) const;
    QString fadfield(qint64 fadnr) const;

    QHash<QString, QString> m_unterkonten;
    bool m_failed = false;
};

} // namespace kita
