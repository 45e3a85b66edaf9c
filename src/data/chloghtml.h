#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace kita {

// The change log as HTML pages (file chlog.htm of the temporary folder, UTF-8).
// Every value taken from the log is escaped, so a record text or message title
// holding "<" or "&" shows as written and cannot change the page.

// Pages are shown through dataHooks().htmlViewer (the HTML viewer form); without
// it they are only written.

// The description of a record named by a data key ("ki123"); the domain lookups
// install theirs (dataHooks().dataKeyInfoResolver). Without one: " (" + key + ")",
// or the number alone when the data id is missing or the number is not above 0.
QString dataKeyInfo(const QString &key);

// The change history of one record of the active client, titled
// "Datenänderungsprotokoll: " + title: the creation (when anlTime is given), then
// the entries whose refkey or ref2key is the data key, newest first; without
// entries the last change, or "Keine Änderungen protokolliert.". Writes and shows
// the page; returns the file name, "" when it could not be written.
QString showdatalog(const QString &dataKey, const QString &title, qint64 anlUser, const QDateTime &anlTime,
                    qint64 aenUser, const QDateTime &aenTime);
// The entries of a type for the active client, newest first, under the title.
QString showlog(const QString &type, const QString &title);
// The day log: entries from the start of the day to the start of dateTo (without
// dateTo: the one day, reaching back 7 more days with a data filter and 30 more
// with a type filter), of user (0: all), client mnr (0: all clients of the active
// client group), whose data keys begin with the data filter and whose type is the
// type filter when given; newest first. Builds the page and returns its file name.
QString getdaylog(const QDate &date, qint64 user, qint64 mnr, const QString &dataFilter,
                  const QString &typeFilter, const QDate &dateTo = QDate());

} // namespace kita
