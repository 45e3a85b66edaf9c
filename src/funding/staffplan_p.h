#pragma once

#include "data/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {
class xdatareader;
}

namespace kita::detail {

// Employments of a period joined with the staff record and the address: staff
// addresses only, the employment valid in the period and, with stay, the staff
// member's stay too; with an area number the employments of that client area. False
// when nothing was read.
bool readStaffRows(const QString &fields, const QDate &beg, const QDate &end, bool stay, qint64 area,
                   QueryResult &rows, const std::function<void(xdatareader &)> &where, const QString &order);
// The creditable weekly hours of a read row (arbzeitb when above 0), in an area its share.
double areaHours(const QueryResult &rows, int row, qint64 area);

// The staff-plan file of a snapshot: per row the name, address number, time pattern,
// class, hours and employment key, with the substitute mark where asked. Writing shows
// its messages and is false after a failure; reading gives the number of rows read,
// -1 without a file name.
bool writeStaffPlan(const QString &file, const QList<QStringList> &rows, bool withErsatz);
int readStaffPlan(const QString &file, bool withErsatz, QList<QStringList> &rows);

} // namespace kita::detail
