/*
 * Turns what a user types, presses or drags in the input controls into checked values, corrected
 * places or rewritten text, without touching a widget: callers pass in the text, the limits and
 * today's date, and nothing is kept between calls. Typed entries go through a reader that accepts
 * or refuses the whole text and then, for dates and numbers, through a separate range check. A
 * number passes from parseNumberEntry as a NumberEntry to numberFitError, whose limits can come
 * from numberFieldRange. The range checks return an empty string for a pass and a German message
 * for a refusal. The later functions clamp splitter and toolbar places and insert text blocks,
 * reporting the new caret position.
 */
#include "ui/controlslogic.h"

#include "util/dates.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <tuple>

namespace kita {

namespace {

// The year of a two-digit entry: the latest century in which the date lies at most 20
// years after today; later ones are taken as the past.
int fullYear(int yy, int month, int day, const QDate &today)
{
    // With today 10.05.2024 the limit is 10.05.2044: "10.05.44" becomes 2044, while "11.05.44"
    // falls through to 1944.
    const QDate limit = today.addYears(20);
    // Starts one century ahead, because near the end of a century the 20 years reach into the
    // next: in 2090, "05" gives 2105.
    for (int century = (today.year() / 100 + 1) * 100; century > 0; century -= 100) {
        const int year = century + yy;
        // Compares plain numbers instead of building a QDate, so a day that does not exist still
        // gets a year here; parseDateEntry refuses it afterwards.
        if (std::tuple(year, month, day) <= std::tuple(limit.year(), limit.month(), limit.day()))
            return year;
    }
    return yy;
}

} // namespace

// An empty entry and an unreadable one both leave a null date in *result; only the return value
// tells them apart, so callers must check it before using the date.
bool parseDateEntry(const QString &text, const QDate &today, QDate *result)
{
    const QString s = text.trimmed();
    *result = QDate();
    if (s.isEmpty() || s == u"..")
        return true;
    // With the points, or digits alone that fill the mask: "14052023", "140523".
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    // The anchors allow six or eight digits and nothing between, so "1405202" is refused rather
    // than read as a shortened year.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        m = digits.match(s);
    if (!m.hasMatch())
        return false;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    // The number of typed digits decides, not the value: "0024" is the year 24, "24" goes through
    // fullYear.
    if (m.captured(3).size() == 2)
        year = fullYear(year, month, day, today);
    const QDate d(year, month, day);
    // The patterns limit only the count of digits; days such as 31.02. or a month 13 are caught
    // here.
    if (!d.isValid())
        return false;
    *result = d;
    return true;
}

QString dateInvalidValueText()
{
    return QStringLiteral("Sie haben einen ungültigen Datumswert angegeben!");
}

// Relies on whole holding at least "0", as parseNumberEntry ensures, so that ",5" comes out as
// "0.5". No grouping points are left in it, which makes the point here unambiguous.
QString NumberEntry::plain() const
{
    return (negative ? QStringLiteral("-") : QString()) + whole +
           (fraction.isEmpty() ? QString() : u'.' + fraction);
}

// "1.234,50" gives whole "1234" and fraction "5"; "1.234" is one thousand two hundred thirty-four,
// as the point only groups. *entry is written on success only, so a refused text leaves the
// caller's old value in place.
bool parseNumberEntry(const QString &text, NumberEntry *entry)
{
    // The sign, then digits plain or grouped by three, then a comma with digits.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d+|\\d{1,3}(?:\\.\\d{3})+)?(?:,(\\d+))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    // Both digit parts are optional in the pattern so that ",5" and "5" match; that also lets ""
    // and a lone sign through, which this test refuses.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    NumberEntry e;
    e.negative = m.captured(1) == u"-";
    e.whole = m.captured(2).remove(u'.');
    // numberFitError judges the size by the count of digits, so leading zeros must go first; the
    // last digit stays, so "000" becomes "0".
    while (e.whole.size() > 1 && e.whole.startsWith(u'0'))
        e.whole.remove(0, 1);
    if (e.whole.isEmpty())
        e.whole = QStringLiteral("0");
    e.fraction = m.captured(3);
    // Trailing zeros would count as decimals in numberFitError. Without them "12,00" has no
    // fraction and passes a whole-number field.
    while (e.fraction.endsWith(u'0'))
        e.fraction.chop(1);
    // "-0,00" becomes a plain zero, so plain() never yields "-0".
    if (e.whole == u"0" && e.fraction.isEmpty())
        e.negative = false;
    *entry = e;
    return true;
}

// Width 8 with 2 decimals leaves 8 - 3 = 5 places: up to 99999, and down to -9999 because the
// minus sign takes one of them. With a single place the minimum is therefore 0. The cap of 18
// places keeps the power of ten within qint64.
void numberFieldRange(int width, int decimals, qint64 *min, qint64 *max)
{
    const int places = width <= 0 ? 15 : qBound(1, width - (decimals > 0 ? decimals + 1 : 0), 18);
    qint64 p = 1;
    for (int i = 0; i < places; ++i)
        p *= 10;
    *max = p - 1;
    *min = width <= 0 ? -(p - 1) : -(p / 10 - 1);
}

// Expects an entry from parseNumberEntry, with its zeros already stripped. Only the whole part is
// held against the range, so with a maximum of 99999 and 2 decimals "99999,99" still fits.
QString numberFitError(const NumberEntry &entry, qint64 min, qint64 max, int decimals)
{
    if (entry.fraction.size() > decimals)
        return decimals == 0 ? QStringLiteral("In diesem Feld sind nur ganze Zahlen erlaubt.")
                             : QStringLiteral("In diesem Feld sind höchstens %1 Nachkommastellen erlaubt.")
                                   .arg(decimals);
    // Up to 18 digits always fit a qint64. A longer number skips the conversion and gets the range
    // message instead of overflowing.
    bool ok = entry.whole.size() <= 18;
    const qint64 whole = ok ? entry.whole.toLongLong(&ok) : 0;
    // One bound per sign is enough as long as min is not above 0 and max not below it, which holds
    // for the ranges of numberFieldRange.
    const bool fits = ok && (entry.negative ? -whole >= min : whole <= max);
    if (fits)
        return QString();
    const auto shown = [](qint64 v) {
        QString digits = QString::number(v < 0 ? -v : v);
        // Inserts from the right so that the positions still to come do not shift: 1234567 becomes
        // 1234.567, then 1.234.567. Stopping above 0 avoids a leading point for 123.
        for (int i = int(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(i, u'.');
        // The sign is added after the grouping; counted as a digit it would turn -123 into
        // "-.123".
        return (v < 0 ? QStringLiteral("-") : QString()) + digits;
    };
    return QStringLiteral("Der Wert liegt außerhalb des erlaubten Bereichs!\nErlaubt sind Werte von ") +
           shown(min) + QStringLiteral(" bis ") + shown(max) + u'.';
}

QString numberInvalidText(int decimals)
{
    return decimals == 0
               ? QStringLiteral("Sie haben keine gültige ganze Zahl eingegeben!\n"
                                "Erlaubt sind nur die Ziffern 0-9, ein Vorzeichen und der Tausenderpunkt.")
               : QStringLiteral("Sie haben keine gültige Zahl eingegeben!\n"
                                "Erlaubt sind nur die Ziffern 0-9, ein Vorzeichen, der Tausenderpunkt und "
                                "das Dezimalkomma.");
}

QString moneyInvalidText()
{
    return QStringLiteral("Sie haben keinen gültigen Betrag eingegeben!\n"
                          "Erlaubt sind nur die Ziffern 0-9, ein Vorzeichen, der Tausenderpunkt und das "
                          "Dezimalkomma.");
}

bool timeEntryReadable(const QString &text)
{
    const QString s = text.trimmed();
    // An empty box counts as readable, so a caller that requires a time must test for that itself.
    if (s.isEmpty())
        return true;
    static const QRegularExpression re(QStringLiteral("^(?:(\\d{1,2})[:.](\\d{1,2})|(\\d{1,4}))$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return false;
    int hours = 0, minutes = 0;
    if (!m.captured(3).isEmpty()) {
        const QString d = m.captured(3);
        // One or two digits are hours alone, otherwise the last two are minutes: "7" is 7:00,
        // "730" is 7:30, "0730" the same. For hours alone the remainder is empty and converts to
        // 0.
        const int split = d.size() <= 2 ? int(d.size()) : int(d.size()) - 2;
        hours = d.left(split).toInt();
        minutes = d.mid(split).toInt();
    } else {
        hours = m.captured(1).toInt();
        minutes = m.captured(2).toInt();
    }
    return hours <= 24 && minutes <= 59;
}

QString timeInvalidText()
{
    return QStringLiteral("Sie haben keine gültige Uhrzeit eingegeben!\n"
                          "Erlaubt sind Stunden bis 24 und Minuten bis 59, etwa 7:30 oder 0730.");
}

// Letters count from today and ignore the box's date; the signs work on that date. Only lower-case
// letters are known, and an unknown key leaves *result untouched.
bool dateKeyValue(QChar c, const QDate &current, const QDate &today, QDate *result)
{
    // The fallback keeps the steps below on a valid date, but for an empty box the result is
    // replaced by today at the end: the first '+' enters today, the second tomorrow.
    const QDate base = current.isValid() ? current : today;
    QDate v;
    switch (c.unicode()) {
    case 'h':
        v = today;
        break;
    case 'm':
        v = today.addDays(1);
        break;
    case 'u':
        v = today.addDays(2);
        break;
    case 'g':
        v = today.addDays(-1);
        break;
    case 'v':
        v = today.addDays(-2);
        break;
    case 'j':
        v = QDate(today.year(), 1, 1);
        break;
    case 'd':
        v = QDate(today.year(), 12, 31);
        break;
    case 'b':
        v = getbeginnofkitajahr(today);
        break;
    case 'e':
        v = getendofkitajahr(today);
        break;
    case 'n':
        v = getbeginnofkitajahr(today).addYears(1);
        break;
    case 'r':
        v = getendofkitajahr(today).addYears(1);
        break;
    case 'x':
        v = QDate(9999, 12, 31);
        break;
    case '+':
        v = base.addDays(1);
        break;
    case '-':
        v = base.addDays(-1);
        break;
    case '*':
        v = base.addDays(7);
        break;
    case '_':
        v = base.addDays(-7);
        break;
    case '<': {
        if (!current.isValid()) {
            v = QDate(today.year(), today.month(), 1);
        } else {
            // Going back one day first makes repeated presses move on: 15.03. gives 01.03., and
            // 01.03. gives 01.02. instead of staying put.
            const QDate before = current.addDays(-1);
            v = QDate(before.year(), before.month(), 1);
        }
        break;
    }
    case '>': {
        if (!current.isValid()) {
            v = QDate(today.year(), today.month(), today.daysInMonth());
        } else {
            // The same step forwards: 31.01.2024 leads to 01.02. and so to 29.02.2024, the last
            // day of the next month.
            const QDate after = current.addDays(1);
            v = QDate(after.year(), after.month(), after.daysInMonth());
        }
        break;
    }
    default:
        return false;
    }
    // With an empty box the signs count from today.
    if (!current.isValid() && (c == u'+' || c == u'-' || c == u'*' || c == u'_'))
        v = today;
    *result = v;
    return true;
}

// Digits and the point go into the box as text. '+', '-' and '*' lie in the range that is handled
// regardless of shortcutsOn, while '<', '>', '_' and the letters need it. Capitals are handled too
// but unknown to dateKeyValue, which is where the caps-lock hint of dateInvalidCharText applies.
bool dateBoxHandlesChar(QChar c, bool shortcutsOn)
{
    const ushort u = c.unicode();
    if (u >= 32 && u <= 47 && u != '.')
        return true;
    return shortcutsOn && u >= 58 && u <= 126;
}

QString dateInvalidCharText(bool capsLock)
{
    QString t = QStringLiteral("Sie haben ein ungültiges Zeichen eingegeben!\n"
                               "Bei Datumsfeldern sind nur die Ziffern 0-9 erlaubt.");
    if (capsLock)
        t += QStringLiteral("\n\nSie haben die Großschreibung eingeschaltet.\n"
                            "Drücken Sie ggf. die Feststelltaste für \n"
                            "Großschreibung, um diese wieder auszuschalten.");
    return t;
}

QString dateRangeError(const QDate &d, const QDate &today, bool noFuture, int plusYears, int minusYears)
{
    if (!d.isValid())
        return QString();
    if (noFuture && d > today)
        return QStringLiteral("Kein Datum in der Zukunft erlaubt!");
    if (plusYears > 0 && d.year() > today.year() + plusYears)
        return QStringLiteral("Ungültiges Datum! Wert liegt zu weit in der Zukunft.");
    if (minusYears > 0 && d.year() < today.year() - minusYears)
        return QStringLiteral("Ungültiges Datum! Wert liegt zu weit in der Vergangenheit.");
    return QString();
}

QString applySpecialFormat(const QString &text, int format)
{
    switch (format) {
    case 1:
        // Only the first character changes: "anna MEIER" becomes "Anna MEIER".
        return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
    case 2:
        return text.toUpper();
    case 3:
        return text.toLower();
    default:
        return text;
    }
}

// Rates by length and by how many of four classes occur: lower case, upper case, digits and
// everything else. German umlauts and ß count as letters; other accented letters and inner blanks
// fall into the last class.
int getpwquality(const QString &passwordIn, int minLength)
{
    const QString pw = passwordIn.trimmed();
    const int m = std::max(minLength, 8);
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : pw) {
        if ((c >= u'a' && c <= u'z') || c == u'ä' || c == u'ö' || c == u'ü' || c == u'ß')
            lower = true;
        else if ((c >= u'A' && c <= u'Z') || c == u'Ä' || c == u'Ö' || c == u'Ü')
            upper = true;
        else if (c >= u'0' && c <= u'9')
            digit = true;
        else
            other = true;
    }
    const int classes = int(lower) + int(upper) + int(digit) + int(other);
    const int len = int(pw.size());
    // The tests run from the best rating down, so the first hit is the highest. With m = 8, ten
    // characters of four classes give 4, nine give 3. The lower steps use fixed lengths: with m =
    // 12, ten characters of four classes give 2.
    if (len > m + 1 && classes == 4)
        return 4;
    if (len >= m && classes >= 3)
        return 3;
    if ((len >= 6 && classes >= 2) || len >= 8)
        return 2;
    if (len >= 5)
        return 1;
    return 0;
}

// Compares position by position, case included: "secret1" and "secret23" differ in one shared
// position and by one in length, which makes 2.
bool isdifferent(const QString &oldPw, const QString &newPw, int minDiff)
{
    const int shorter = int(std::min(oldPw.size(), newPw.size()));
    int count = 0;
    for (int i = 0; i < shorter; ++i)
        if (oldPw.at(i) != newPw.at(i))
            ++count;
    count += int(std::abs(oldPw.size() - newPw.size()));
    return count >= minDiff;
}

QString pwQualityText(int rating)
{
    switch (rating) {
    case 4:
        return QStringLiteral("sehr gut");
    case 3:
        return QStringLiteral("gut");
    case 2:
        return QStringLiteral("schwach");
    case 1:
        return QStringLiteral("sehr schwach");
    default:
        return QString();
    }
}

// A container of 206 at 50 percent gives 200 * 50 / 100 = 100; multiplying first keeps the integer
// division from dropping the percentage. Negative percentages and containers narrower than 6 give
// 0, so -1 remains the mark for "above 100".
int progressBarWidth(int containerWidth, int percent)
{
    if (percent > 100)
        return -1;
    return std::max(0, (containerWidth - 6) * std::max(percent, 0) / 100);
}

// With h 500, minTop 100 and minBottom 80, a stored 50 is raised to 80 and gives top 420; a stored
// 450 gives top 100 and is corrected to 400. If the container is too small for both minimums, the
// upper one wins.
int splitterTop(int h, int *pos, int minTop, int minBottom)
{
    if (*pos < minBottom)
        *pos = minBottom;
    int top = h - *pos;
    if (top < minTop)
        top = minTop;
    else if (top > h - minBottom)
        top = h - minBottom;
    *pos = h - top;
    return top;
}

ToolbarPlace parseToolbarPlace(const QString &text)
{
    ToolbarPlace p;
    const QString t = text.trimmed();
    // The comma alone decides between the two forms that toolbarPlaceText writes: "120,300" floats
    // at top 120, left 300, while "2" is a dock edge.
    if (t.contains(u',')) {
        const QStringList parts = t.split(u',');
        const int top = parts.value(0).trimmed().toInt();
        const int left = parts.value(1).trimmed().toInt();
        if (top < 0 || left < 0)
            return p; // docked at the top
        p.floating = true;
        p.top = top;
        p.left = left;
        return p;
    }
    const int d = t.toInt();
    // Text that is no number converts to 0, so empty or unreadable settings dock at the top, as do
    // edges outside 0 to 3.
    p.dock = (d >= 0 && d <= 3) ? d : 0;
    return p;
}

ToolbarPlace repositionToolbar(const ToolbarPlace &p, int mainWidth, int mainHeight)
{
    if (!p.floating)
        return p;
    // Keeps at least 100 units of the window beyond the toolbar's corner: in a width of 1000, left
    // 900 stays and 901 docks. The default place returned then drops the old coordinates.
    if (p.left < 0 || p.top < 0 || p.left > mainWidth - 100 || p.top > mainHeight - 100)
        return {};
    return p;
}

QString toolbarPlaceText(const ToolbarPlace &p)
{
    if (p.floating)
        return QString::number(p.top) + u',' + QString::number(p.left);
    return QString::number(p.dock);
}

namespace {
QString blockText(const QString &b)
{
    // replace() changes the string in place, hence the copy; the caller's block keeps its
    // underscores.
    return QString(b).replace(u'_', u' ');
}
QString joined(const QStringList &blocks, const QString &sep)
{
    QStringList l;
    for (const QString &b : blocks)
        l << blockText(b);
    return l.join(sep);
}
// Trailing line breaks and blanks.
QString trimEnd(const QString &s)
{
    // Unlike trimmed(), this keeps leading blanks and line breaks, so the start of the old text is
    // preserved.
    int n = int(s.size());
    while (n > 0 && (s.at(n - 1) == u' ' || s.at(n - 1) == u'\n' || s.at(n - 1) == u'\r'))
        --n;
    return s.left(n);
}
} // namespace

QString textBlockInsert(const QString &old, const QStringList &blocks, const QString &mode, bool atPrompt,
                        int selStart, int selLength, int *caret)
{
    const QString m = mode.trimmed().toUpper();
    QString result;
    if (m == u"V") {
        result = joined(blocks, QStringLiteral("\n\n")) + QStringLiteral("\n\n") + trimEnd(old);
    } else if (m == u"A") {
        result = trimEnd(old) + QStringLiteral("\n\n") + joined(blocks, QStringLiteral("\n\n"));
    } else if (m == u"C") {
        const QString ins = joined(blocks, QStringLiteral(" "));
        if (atPrompt) {
            // The remembered selection may no longer fit the text, so the start is clamped first
            // and the length to what remains behind it. Selected text is replaced by the blocks.
            const int start = std::clamp(selStart, 0, int(old.size()));
            const int len = std::clamp(selLength, 0, int(old.size()) - start);
            const QString rest = old.mid(start + len);
            // A blank is added only if the rest does not begin with one: "ab cd" with "x_y" at 2
            // becomes "abx y cd". The caret goes right behind the inserted text, here 5, before
            // the blank.
            result = old.left(start) + ins + (rest.startsWith(u' ') ? QString() : QStringLiteral(" ")) + rest;
            *caret = start + int(ins.size());
            return result;
        }
        const QString t = old.trimmed();
        result = t.isEmpty() ? ins : t + u' ' + ins;
    } else if (m == u"K") {
        QStringList parts;
        // Empty parts are left out, so no stray ", " appears when the box or the selection of
        // blocks is empty.
        if (!old.trimmed().isEmpty())
            parts << old.trimmed();
        const QString b = joined(blocks, QStringLiteral(", "));
        if (!b.isEmpty())
            parts << b;
        result = parts.join(QStringLiteral(", "));
    } else {
        result = joined(blocks, QStringLiteral(", "));
    }
    *caret = int(result.size());
    return result;
}

bool textBlockAutoText(QString &text, const std::function<QString(const QString &)> &lookup, int *caret)
{
    const int us = int(text.indexOf(u'_'));
    if (us < 0 || !lookup)
        return false;
    // A blank takes precedence even if punctuation comes earlier: in "_ab,c d" the word looked up
    // is "ab,c".
    int end = int(text.indexOf(u' ', us + 1));
    if (end < 0) {
        for (int i = us + 1; i < text.size(); ++i)
            if (text.at(i) == u',' || text.at(i) == u'.' || text.at(i) == u';') {
                end = i;
                break;
            }
    }
    // Without an end mark the word may still be being typed, so nothing is looked up yet.
    if (end < 0)
        return false;
    const QString word = text.mid(us + 1, end - us - 1);
    if (word.isEmpty())
        return false;
    const QString block = lookup(word);
    // A null string means no such block. An empty but non-null one counts as found and removes the
    // underscore and the word.
    if (block.isNull())
        return false;
    const QString replacement = blockText(block);
    // The end mark stays in the text and the caret lands behind it: "x _ab." with the block
    // "Gute_Nacht" becomes "x Gute Nacht." with the caret at 2 + 10 + 1 = 13.
    text = text.left(us) + replacement + text.mid(end);
    *caret = us + int(replacement.size()) + 1;
    return true;
}

// Differs from textBlockAutoText in that only a blank ends the word and underscores in the found
// entry are kept. If the word after the first underscore is unknown, later underscores are not
// tried.
bool autotextExpand(QString &text, const std::function<QString(const QString &)> &lookup, int *caret)
{
    const int us = int(text.indexOf(u'_'));
    if (us < 0 || !lookup)
        return false;
    const int blank = int(text.indexOf(u' ', us + 1));
    // Covers both a missing blank (-1) and one directly behind the underscore, which would leave
    // an empty word.
    if (blank < us + 2)
        return false;
    const QString entry = lookup(text.mid(us + 1, blank - us - 1)).trimmed();
    if (entry.isEmpty())
        return false;
    text = text.left(us) + entry + u' ' + text.mid(blank + 1);
    *caret = us + int(entry.size()) + 1;
    return true;
}

} // namespace kita
