#pragma once

#include "io/importxls.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// What an import run did: rows read, children created and updated, rows refused with
// the row and the reason, and further notes naming a row.
struct ImportProtocol
{
    int read = 0;
    int created = 0;
    int updated = 0;
    int refused = 0;
    bool cancelled = false;
    QStringList lines;
    // "12 Kinder importiert" and the counts, one line each, then the lines.
    QString text() const;
};

// The children of a spreadsheet template: one row is a child with address, up to two
// guardians, a payer, booking, group, SEPA mandate and fee agreement. A facility column
// spreads the rows over the clients of those facilities.
class diKindGeneric : public xImportXLS
{
public:
    QString cmode;
    QString cmerkmale;
    int nmerkmale = 0;
    QString cpfeb1 = QStringLiteral("EB1");
    QString cpfeb2 = QStringLiteral("EB2");
    QString cpfbz = QStringLiteral("BZ");
    QString clabelbezug = QStringLiteral("BEZUGZUKIND");
    QString clabellkz = QStringLiteral("LKZ");
    qint64 nkindnr = 0;
    qint64 ngemnr = 0;
    QDate dab, dbis;
    qint64 nbeitragsschemanr = 0;
    qint64 nsmnr = 0;

    // Makes the client whose facility name or short name is that name the active one;
    // false when none matches or it cannot be opened. Without it every row goes into the
    // active client and the facility column is not read.
    std::function<bool(const QString &name)> setMandantWithName;
    // Called after each row with the row and the sheet's last row; false cancels the
    // run before the next row.
    std::function<bool(int row, int lastRow)> progress;

    ImportProtocol protocol;

    void setMode(const QString &mode);
    void setMerkmale(const QString &list);
    // Imports the file; false when it could not be read or has neither the column
    // EINRICHTUNG nor KIND_NAME (protocol says why).
    bool importFile(const QString &file);

private:
    void importKinder();
    // Refusal text of the row's values that cannot be taken as typed; "" when all can.
    QString checkRow() const;
    bool importRow(QString &why, bool &updated);
    QString getAdressIdentStr(const QString &prefix) const;
    QString getBuchungsZeiten() const;
    QString getBuchungsZeit(const QString &day) const;
    int bookingCategory(double weeklyHours) const;

    struct Previous
    {
        QString ident[3];
        qint64 adrnr[3] = {0, 0, 0};
    } m_prev;
};

// The booking-time category of the template's values (hours per day, the band "a-b",
// weekly hours): -1 when they give none.
int bookingCategoryOf(double hoursPerDay, const QString &band, double weeklyHours);

} // namespace kita
