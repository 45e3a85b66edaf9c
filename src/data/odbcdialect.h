#pragma once

#include "util/value.h"

#include <QString>

namespace kita {

// Dialect rules of the two SQL servers: translation of the local expression
// language and SQL literals for script files. Statements sent by the program bind
// their values; literals exist only where a script file must hold them.

// Translates a condition written in the local expression language into MySQL:
// "==" -> "=", ".T."/".F." -> 1/0, iif( -> if(, allt( -> trim(, padr( -> rpad(,
// substr( -> substring(, dow( -> dayofweek(, "#" -> "<>", ".and./.or./.not.",
// "{}" -> '0000-00-00', "{dd.mm.yyyy}" -> 'yyyy-mm-dd'. Only code is translated:
// quoted literals ('...', "...", [...]) pass unchanged (double-quoted and bracketed
// ones become single-quoted), so data holding ".T." or "==" is never altered.
QString translateToMySql(const QString &text);
// The same for MS SQL Server: allt( -> rtrim(, rpad(/padr( -> dbo.rpad(,
// isfindstr( -> dbo.isfindstr(, substr( -> substring(, dow( -> DATEPART(dw,,
// "{}" -> NULL, then "!= NULL"/"<> NULL" -> IS NOT NULL and "= NULL" -> IS NULL.
QString translateToMsSql(const QString &text);
// The reduced translation of the read-only reader: "==", ".T." and ".F." only.
QString translateReduced(const QString &text);

// MySQL literal of a value for a field type (C M X D T N I Y L) and optional
// length. Texts: C and M trimmed, C and X cut to the length first, then every
// backslash doubled and every quote written twice (valid whether or not the
// server reads backslashes as escapes for quotes), enclosed in '.
QString mysqlLiteral(const Value &value, QChar type, int length = 0);
// MS SQL Server literal: empty dates and date-times NULL, dates 'yyyymmdd' and
// date-times 'yyyy-mm-ddThh:mm:ss' (read alike under every date format setting of
// a session), quotes doubled, backslashes unchanged.
QString mssqlLiteral(const Value &value, QChar type, int length = 0);
// Literal of the read-only reader: empty dates '', dates 'dd.mm.yyyy', texts not cut.
QString readerLiteral(const Value &value, QChar type);
// A value read from a Microsoft SQL Server or through the plain reader, in the
// kind the field type asks for: logicals from their numbers, dates from the
// date-time the driver reports for a date column.
Value serverFieldValue(const Value &value, QChar type);

// The numeric text of a literal for N (decimals kept), I (whole, halves away from
// zero) and Y (four decimals).
QString numberLiteral(const Value &value, QChar type);

} // namespace kita
