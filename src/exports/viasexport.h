#pragma once

#include "exports/fixedcashexport.h"

#include <QString>

namespace kita {

// The VIA-S exporter: a fee run as one fixed-width transfer file (no separators, one
// record per line, Windows code page): head "01", the debtors "50" (two records each),
// per payer and voucher an open-item booking "20" with its revenue lines "21" and
// cost-centre lines "22", a direct-debit settlement where asked, and the foot "90" with
// the number of records.
class bobevias : public FixedCashExport
{
public:
    bobevias();

    // Client parameters.
    QString canwendernr, cmandant, cabrechnungsbereich, ckontengruppe, clskonto;
    bool llsausgleich = false;

    // Settings.
    bool lnumnullempty = false;
    QString cbutextformat = QStringLiteral("[KN] [BP]");
    QString cbutext2format;
    QString cbelegnrformat = QStringLiteral("[BP]-[FAD]");
    QString copnrformat = QStringLiteral("[BP]");
    QString custschluessel = QStringLiteral("00");

    // The head (141 characters), a debtor record (372, 380 with the mandate's date), the
    // booking "20" (175), its revenue line "21" (89), cost-centre line "22" (71) and the
    // foot (10).
    static const FixedLayout &headLayout();
    static const FixedLayout &debtorLayout(bool since);
    static const FixedLayout &bookingLayout();
    static const FixedLayout &revenueLayout();
    static const FixedLayout &costCentreLayout();
    static const FixedLayout &footLayout();

    bool Init() override;
    QString getfilename() override;
    bool writedebitoren() override;
    void writedebitor(const DebRow &row, const QString &subkind);
    void writebuchung(int row, Payer slot, const QString &kind, qint64 fadnr, const QString &kindname,
                      qint64 belegnr);
    void writegegenbuchung(int row, Payer slot, const QString &kind, qint64 fadnr, qint64 bartnr,
                           const QString &postext, const QString &kindname);
    // Cents in 11 characters, a negative amount "-" and 10 digits.
    static QString amountfield(Money amount);
    QString transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                            const QString &kindname, const QString &postext, qint64 belegnr);

protected:
    std::optional<FixedRecord> head() override;
    // The user number, the accounting client, the billing area and the cost centre, and
    // the fee types' revenue accounts for the field "Erlöskonto" of seven digits.
    QStringList clientchecks() override;
    // The debtors' numbers checked, the debtor records, the bookings and the foot that
    // counts every record of the file; no booking, no file.
    bool records() override;
    // A payer's booking "20" with its lines, and the settlement of a direct debit.
    void bookpayer(const VoucherPayer &who) override;
    // The count of the run is its bookings "20".
    void written() override;

private:
    // The file's name, which the user number and the cost centre make.
    QString filename() const;
    // A text field: characters the code page lacks transliterated first.
    QString text(const QString &value);
    // The number rule: a value of 0 or empty gives zeros (blanks with NumFelderLeer), any
    // other its digits.
    void number(FixedRecord &r, QStringView field, const Value &value) const;

    // The message for the characters the code page lacks.
    QString refusal();

    int m_bookings = 0; // the bookings "20"
    int m_nr = 0;       // the number of the booking in hand
    QString m_refused;  // letters the code page cannot hold
};

} // namespace kita
