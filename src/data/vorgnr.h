#pragma once

#include <QString>

namespace kita {

// Document numbers: a short code, an optional year and a running number drawn
// from a key counter of the active client. How the number of a document type is
// composed is a four-character setting, stored per client in the ini section
// [Vorgangsnummern] under the type (default "52"):
//   1    fixed digits of the running number ("0" to "6"; 0: no leading zeros)
//   2    year part: "2" two digits, "4" four digits, anything else none
//   3-4  short code, blanks for none

// The setting of the type as stored for the active client, padded to four
// characters; "52" padded when none is stored.
QString vorgNrConfig(const QString &type);
// The counter of the type under the setting: the first four characters of the
// type, the short code in upper case padded to two, and with a year part the last
// two digits of the year.
QString vorgNrCounterName(const QString &type, const QString &config, int year);
// The number under the setting for a running number.
QString composeVorgNr(const QString &config, int year, qint64 number, bool sepId);

// The number of the next document of the type: config replaces the stored setting
// when given; year 0 means the current year; temp only reads the counter's next
// value, otherwise it is drawn and the counter advances; sepId puts "-" after a
// short code.
QString GetVorgNr(const QString &type, int year = 0, bool temp = false, const QString &config = QString(),
                  bool sepId = false);

} // namespace kita
