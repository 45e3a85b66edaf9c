#pragma once

#include "imports/kindgeneric.h"
#include "util/money.h"

#include <QDate>
#include <QMap>
#include <functional>

namespace kita {

// The children of a district's facilities from the EasyKid program's export: the rows as
// the generic import reads them, under EasyKid's column names, and in every client the
// district's fee catalogue, its youth office and the office of the education-and-
// participation benefit (BuT); bookings go to the client area their text names, with a
// holiday booking where asked, and the agreements carry the care fee by sibling rank,
// subsidy, holiday, drinks and meal fees and the offices' take-overs.
class diKindEasyKid : public diKindGeneric
{
public:
    diKindEasyKid();

    QDate dbeitragab = QDate(2024, 9, 1);  // start of every fee amount created
    QDate dstandardab = QDate(2024, 9, 1); // reference date of the fee subsidy
    // The district office's postcode, and the word of the facility that has the kinds
    // "Kindergarten,Kindergartenhort" (settings of the conversion).
    QString cplz;
    QString ckigahortwort;
    // The month "JJJJMM" of the voucher that charges the administration fee.
    QString cverwaltungsmonat = QStringLiteral("202501");
    // The district's fee schedule: per tiered fee type of the catalogue its amounts of
    // booking-time categories 1 to 9. A fee type the schedule lacks (beyond the two rows
    // built in) stops the client's set-up with a message, never gets amounts of 0.
    QMap<QString, QList<Money>> feeSchedule;
    // Reads the schedule's table: a CSV file whose header names the column "Beitragsart"
    // followed by the nine amounts of each row (decimal comma or point). False, with the
    // reason, when it cannot be read or a row holds no nine amounts.
    static bool readFeeSchedule(const QString &file, QMap<QString, QList<Money>> &schedule, QString &why);
    // The client area of that name below the active client; 0 when none.
    std::function<qint64(const QString &name)> getManBereichNr;

    qint64 nmbnr = 0;  // client area of the current row
    qint64 njanr = 0;  // youth office of the current client
    qint64 nabznr = 0; // BuT office address of the current client

    // The maintenance run over a sheet of the children (from row 3: child id in column 1,
    // sibling order in 21, mandate reference in 63 and signature date in 64): the sibling
    // order becomes the object number of the child's agreements and vouchers, the date the
    // start of the mandates with that reference. False when the file cannot be read.
    struct UpdateCounts
    {
        int rows = 0, vouchers = 0, mandates = 0;
    };
    bool updateimport(const QString &file, UpdateCounts &counts);

    // The area word of a booking text: between its first and second blank.
    static QString getBereichsBezeichnung(const QString &text);
    // The facility kinds whose fee types the client gets, from its name and FORM.
    QString kindsOf(const QString &facility, const QString &form) const;

protected:
    void afterHeader() override;
    QStringList lackedColumns() const override;
    bool beginClient(RowUnit &unit, QString &why) override;
    bool addBuchung(RowUnit &unit, QString &why) override;
    bool addBeitrag(RowUnit &unit, qint64 payerNr, QString &why) override;

private:
    bool addBeitragsArten(RowUnit &unit, const QString &kinds, QString &why);
    bool addJugendamt(RowUnit &unit, QString &why);
    bool addBuT(RowUnit &unit, QString &why);
    bool addFerienBuchung(RowUnit &unit, QString &why);
    // The four flags of a booking from the area, the criterion, the factor and the columns.
    void bookingFlags(ImportedBo &be, const QString &area) const;
};

} // namespace kita
