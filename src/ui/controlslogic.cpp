#include "ui/controlslogic.h"

#include "util/dates.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace kita {

bool parseDateEntry(const QString &text, const QDate &today, QDate *result)
{
    const QString s = text.trimmed();
    *result = QDate();
    if (s.isEmpty() || s == u"..")
        return true;
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return false;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        year += today.year() / 100 * 100;
        if (year > today.year() + 20)
            year -= 100;
    }
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    *result = d;
    return true;
}

QString dateInvalidValueText()
{
    return QStringLiteral("Sie haben einen ungültigen Datumswert angegeben!");
}

bool dateKeyValue(QChar c, const QDate &current, const QDate &today, QDate *result)
{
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
            const QDate before = current.addDays(-1);
            v = QDate(before.year(), before.month(), 1);
        }
        break;
    }
    case '>': {
        if (!current.isValid()) {
            v = QDate(today.year(), today.month(), today.daysInMonth());
        } else {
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

bool dateBoxHandlesChar(QChar c, bool shortcutsOn)
{
    const ushort u = c.unicode();
    if (u >= 32 && u <= 47 && u != '.')
        return true;
    return shortcutsOn && u >= 58 && u <= 126;
}

QString dateInvalidCharText(QChar c, bool capsLock, const QString &modifiers)
{
    QString t = QStringLiteral("Sie haben ein ungültiges Zeichen eingegeben!\n"
                               "Bei Datumsfeldern sind nur die Ziffern 0-9 erlaubt.");
    if (capsLock)
        t += QStringLiteral("\n\nSie haben die Großschreibung eingeschaltet.\n"
                            "Drücken Sie ggf. die Feststelltaste für \n"
                            "Großschreibung, um diese wieder auszuschalten.");
    t += u'[' + QString::number(c.unicode()) + u':' + modifiers + u']';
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
        return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
    case 2:
        return text.toUpper();
    case 3:
        return text.toLower();
    default:
        return text;
    }
}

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

int progressBarWidth(int containerWidth, int percent)
{
    if (percent > 100)
        return -1;
    return std::max(0, (containerWidth - 6) * std::max(percent, 0) / 100);
}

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
    p.dock = (d >= 0 && d <= 3) ? d : 0;
    return p;
}

ToolbarPlace repositionToolbar(const ToolbarPlace &p, int mainWidth, int mainHeight)
{
    if (!p.floating)
        return p;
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
            const int start = std::clamp(selStart, 0, int(old.size()));
            const int len = std::clamp(selLength, 0, int(old.size()) - start);
            const QString rest = old.mid(start + len);
            result = old.left(start) + ins + (rest.startsWith(u' ') ? QString() : QStringLiteral(" ")) + rest;
            *caret = start + int(ins.size());
            return result;
        }
        const QString t = old.trimmed();
        result = t.isEmpty() ? ins : t + u' ' + ins;
    } else if (m == u"K") {
        QStringList parts;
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
    int end = int(text.indexOf(u' ', us + 1));
    if (end < 0) {
        for (int i = us + 1; i < text.size(); ++i)
            if (text.at(i) == u',' || text.at(i) == u'.' || text.at(i) == u';') {
                end = i;
                break;
            }
    }
    if (end < 0)
        return false;
    const QString word = text.mid(us + 1, end - us - 1);
    if (word.isEmpty())
        return false;
    const QString block = lookup(word);
    if (block.isNull())
        return false;
    const QString replacement = blockText(block);
    text = text.left(us) + replacement + text.mid(end);
    *caret = us + int(replacement.size()) + 1;
    return true;
}

} // namespace kita
