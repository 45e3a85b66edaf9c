#pragma once

#include "exports/fixedcashexport.h"

#include <QString>

namespace kita {

// The IHV cash exporter: the claims of a fee run as collection orders of the budget cash
// system, a fixed-width file "IHV-kita-<n>.txt" with a header record of 70 characters and
// one record of 915 characters per position and payer, youth-office shares after the
// payers' records of a voucher. Every record is addressed to its own payer (person account
// and address); a credit carries "-" where a claim carries "+".
class bobeihv : public FixedCashExport
{
public:
    bobeihv();

    static constexpr int kHeadLength = 70;
    static constexpr int kRecordLength = 915;
    // The header record and the collection record.
    static const FixedLayout &headLayout();
    static const FixedLayout &dataLayout();

    // Settings of section "Beitrag".
    QString cbutextformat, cbelegnrformat, ccontainernr, chaushaltskennzeichen, ckapitel, ctitel,
        ctitelzusatz, cpkart, cebene1, cebene2, cmahnschluessel, cschluesselkleinbetrag,
        cschluesselverzugszins, cfeststeller, cimmobiliennummer, clevkey, ckontrolleerforderlich,
        cverfahrenskennzeichen;
    int nsetnr = 0; // the records made

    bool Init() override;
    QString getfilename() override;

protected:
    std::optional<FixedRecord> head() override;
    // The numeric settings checked, then the voucher scan. No client parameter is checked,
    // and the budget key is written as text: accountdigits() stays 0.
    bool records() override;
    // Every payer on its own numbers, the youth office on the office's.
    bool allonmainpayer() const override { return false; }
    std::optional<VoucherPayer> youthofficepayer(const bojugendamtprovider &ja) const override;
    void bookposition(const VoucherPayer &who, int pos) override;

private:
    // The person a record is addressed to.
    struct Empfaenger
    {
        qint64 fadnr = 0;
        QString name, anrede, titel, nname, vorname, ortteil, strasse, plz, wohnort, zahlart;
    };
    Empfaenger payer(Payer slot) const;
    Empfaenger youthoffice() const;
    void writebuchung(int pos, Payer slot, const Empfaenger &to, qint64 belegnr);
    QString transformbuinfo(const QString &pattern, const Empfaenger &to, int pos, Payer slot,
                            const QString &kstpart2, qint64 belegnr) const;
};

} // namespace kita
