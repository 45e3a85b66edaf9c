#pragma once

#include "util/money.h"
#include "util/value.h"

#include <QDate>
#include <QString>

namespace kita {

// Value-to-text conversion, predicates and small text joins. German forms
// (decimal comma, dd.mm.yyyy) whatever the process locale. None of these fails.

// A number rounded half away from zero to a whole number, no blanks, at most 15
// places; null counts as 0; a text value comes back trimmed. len > 0 pads with
// blanks on the right (never cuts).
QString astr(const Value &v, int len = 0);
// As astr, but "" where astr gives "0".
QString astrnn(const Value &v, int len = 0);
// A number as its whole-number digits (rounded), a text as its digits only;
// len > 0 pads on the left with "0", a longer result keeps its first len chars.
QString strnull(const Value &v, int len = 0);
// A number rounded to dec places (dec < 0: up to 6) with decimal comma; trailing
// zeros and a trailing comma removed; 0 gives "0", or "" with noNull.
QString ntostr(const Value &n, int dec = -1, bool noNull = false);

// Storage/list text of any value: null "", logical ".T."/".F.", date dd.mm.yyyy,
// date-time "dd.mm.yyyy hh:mm:ss", whole number as astr, other number right-aligned
// in 14 with 4 decimals, money right-aligned in 12 with 2 decimals, text trimmed.
QString typetostr(const Value &v);
// A value as printed output shows it: a number with a fraction with 2 decimals, money
// with 2 decimals and "€" after the amount, everything else as typetostr, trimmed.
QString outputtext(const Value &v);
// Display text: logical "ja"/"nein", null or empty value "", numbers as typetostr
// without the alignment blanks.
QString typetodispstr(const Value &v);
// As typetostr, but a date as yyyy-mm-dd ("" when empty).
QString typetoJSONstr(const Value &v);
// Converts a value to the field type letter (C M N I Y D T L); see strings.cpp. A
// number beyond the range of I (64 bits) or Y (the currency range) gives a null
// value, which callers refuse rather than store a wrong number.
Value strtotype(const Value &v, QChar type);

// True for null, empty or blank text, 0, false, an empty date, 01.01.0001.
bool isempty(const Value &v);
// Null, an empty value or the date 01.01.0001.
bool nullorempty(const Value &v);
// Null false, a logical itself, any other value true only when it equals 1.
bool istrue(const Value &v = Value());
// alt when v is null or empty.
Value nevl(const Value &v, const Value &alt);

int LToNum(const Value &flag);           // 1 / 0
QString LToNumStr(const Value &flag);    // "1" / "0"
QString LToStr(const Value &flag);       // "true" / "false"
QString LToT(const Value &flag);         // "T" / ""
QString TrueToJa(const Value &flag);     // "JA" / two blanks
QString TrueToJaNein(const Value &flag); // "Ja" / "Nein"
QString TrueToX(const Value &flag);      // "x" / one blank

// Joins two trimmed texts (null = empty) with conn when both are non-empty, else
// the non-empty one; len > 0 pads with blanks on the right.
QString cwc(const Value &t1, const Value &t2, const QString &conn = QStringLiteral(" "), int len = 0);
// A number in place of the joiner is the length (joiner one blank).
QString cwc(const Value &t1, const Value &t2, int len);
QString cwk(const Value &t1, const Value &t2, int len = 0);    // joiner ", "
QString cwcr(const Value &t1, const Value &t2, int len = 0);   // joiner CR
QString cwcrlf(const Value &t1, const Value &t2, int len = 0); // joiner CR LF

// prefix + trimmed text, "" when the text is empty or null; len pads.
QString cif(const Value &prefix, const Value &text, int len = 0);
// prefix + trimmed text + suffix, or "".
QString allcif(const Value &prefix, const Value &text, const Value &suffix);
// ", " + trimmed text, or "".
QString cifk(const Value &text, int len = 0);
// ch + trimmed text + ch; an empty text stays empty.
QString wrap(const Value &text, const QString &ch = QStringLiteral("\""));

// Trailing blanks and control characters (codes <= 32) removed, then trimmed.
QString alltcr(const QString &text);
// Trailing blanks and control characters removed only.
QString rtcr(const QString &text);
// Blanks and ch removed repeatedly from both ends.
QString alltchar(const QString &text, const QString &ch);
// Every CR (with an LF right after it) or lone LF becomes one blank; trimmed.
QString crtosp(const QString &text, int len = 0);
QString acrtos(const QString &text, int len = 0);
// Trailing blanks/control chars removed, every line break -> repl, trimmed.
QString crtostr(const QString &text, const QString &repl, int len = 0);
// Trimmed, one leading c and one trailing endC removed (endC empty: c).
QString strip(const QString &text, const QString &c = QStringLiteral("\""), const QString &endC = QString());
// Trimmed, one leading and trailing strip removed, every other strip -> tran.
QString striptran(const QString &text, const QString &stripText, const QString &tran, int len = 0);
// Each character as its 3-digit decimal code.
QString strtoord(const QString &text);
// Trimmed; all but keepL left and keepR right characters replaced by ch when longer.
QString hidewithchar(const QString &text, int keepL, int keepR, const QString &ch = QStringLiteral("*"));

bool isdigitstr(const QString &text);
bool hasalphachar(const QString &text);
bool hasdigitchar(const QString &text);
bool isalphanum(const QString &text, const QString &extra = QString());
bool isdatestr(const QString &text);
bool isdigitwithspecialchar(const QString &text);
// 1 when find is contained in text, else 0.
int isFindStr(const QString &find, const QString &text);

// The number of the first (or last) run of digits, "," and "."; 0 when none.
double extval(const QString &text, bool fromBehind = false);
// Leading spreadsheet column letters as a number (A = 1, AA = 27); 0 when none.
int extractXLSCol(const QString &text);
// First piece from begin to the next end marker (markers kept unless strip).
QString getStrVar(const QString &text, const QString &begin, const QString &end, bool strip = false);
// As getStrVar from pos on (1-based; values below 1 count as 1); pos moves
// behind the piece. Markers are kept.
QString getNextStrVar(const QString &text, int &pos, const QString &begin, const QString &end);

// "ein"/"eine" + one, n + " " + many, "keine " + many.
QString formatCountStr(qint64 n, const QString &gender, const QString &one, const QString &many);
// "" for n < 1, one for 1, many with "<N>" replaced by n.
QString getOneOrCountStr(qint64 n, const QString &one, const QString &many);
// pre + (one | many with "%N%" replaced) + post; "" for n < 1.
QString getOneOrManyStr(qint64 n, const QString &pre, const QString &one, const QString &many,
                        const QString &post);
// "a;b;c" -> "a, b, c".
QString itemsToKommaList(const QString &list);
QString firstCharUpper(const QString &text);
QString firstCharInWordsUpper(const QString &text);
QString lowerFirstChar(const QString &text);
QString converttolower(const QString &text);
// Digits 0-9 -> letters A-J.
QString numtoAJ(const QString &text);
// Digits from the from-th digit on (1-based) shifted by shift mod 10.
QString shiftNumsInStr(const QString &text, int shift, int from = 1);

// DM <-> euro at 1.95583, rounded to cents.
Money dmtoeuro(const Value &amount);
Money eurotodm(const Value &amount);

namespace detail {
// Shared by the text helpers; not for other modules.
QString trimBlanks(const QString &s); // blanks (U+0020) only, as the program trims
QString textOf(const Value &v);       // text trimmed, other values via typetostr, null ""
bool isBlankText(const QString &s);   // only blanks, tabs, CR, LF
double leadingNumber(QStringView text, bool *found);
QString germanDate(const QDate &d);          // dd.mm.yyyy, "" when empty
QString germanDateTime(const QDateTime &dt); // dd.mm.yyyy hh:mm:ss
QString padRight(const QString &s, int len);
QString moneyComma(Money m, int decimals); // "-1234,56"
} // namespace detail

} // namespace kita
