/*
 * Reads and writes the month cells of a child line, whose strings hold the months by position: one
 * character each in gew, foerd and monpar, two digits each in zeit. The text and style functions
 * turn a position into what the grid shows; parse and takeMonth go the opposite way, from typed
 * text into the line. The digit in monpar adds up two parts, 1 for the fee subsidy and 2 for the
 * district funding, so 3 means both. The last functions create planned lines and fill fee tables.
 */
#include "analysis/modellzellen.h"

#include "kitayear/buchungsfaktoren.h"

namespace kita::modellzellen {

namespace {

// Reads a position outside the string as a blank, so a line with short strings simply has no
// booking in its later months.
QChar charAt(const QString &s, int i)
{
    return i >= 0 && i < s.size() ? s.at(i) : QChar(u' ');
}

int categoryAt(const QString &zeit, int month)
{
    // Two digits per month: from "0512" month 1 gives 12. Past the end mid returns an empty text,
    // which becomes 0.
    return zeit.mid(2 * month, 2).trimmed().toInt();
}

int digitAt(const QString &s, int i)
{
    const QChar c = charAt(s, i);
    return c.isDigit() ? c.digitValue() : 0;
}

void putChar(QString &s, int i, QChar c)
{
    if (s.size() <= i)
        s = s.leftJustified(i + 1, u' ');
    s[i] = c;
}

bool booked(const AnalysisChildLine &line, int month)
{
    return !charAt(line.gew, month).isSpace() && categoryAt(line.zeit, month) > 0;
}

} // namespace

QStringList monthTitles(const QString &mode)
{
    static const QStringList didi{QStringLiteral("Sept."), QStringLiteral("Okt."), QStringLiteral("Nov."),
                                  QStringLiteral("Dez."),  QStringLiteral("Jan."), QStringLiteral("Feb."),
                                  QStringLiteral("März"),  QStringLiteral("Apr."), QStringLiteral("Mai"),
                                  QStringLiteral("Juni"),  QStringLiteral("Juli"), QStringLiteral("Aug.")};
    static const QStringList calendar{QStringLiteral("Jan."), QStringLiteral("Feb."), QStringLiteral("März"),
                                      QStringLiteral("Apr."), QStringLiteral("Mai"),  QStringLiteral("Juni"),
                                      QStringLiteral("Juli"), QStringLiteral("Aug."), QStringLiteral("Sept."),
                                      QStringLiteral("Okt."), QStringLiteral("Nov."), QStringLiteral("Dez.")};
    return mode == u"K" ? calendar : didi;
}

QString monthText(const AnalysisChildLine &line, int month, const bobuchungsfaktoren &bf)
{
    if (!booked(line, month))
        return QString();
    QString text = QString::number(bf.getzeitkatstunden(categoryAt(line.zeit, month))) + u' ' +
                   bf.gewid2gewstr(QString(charAt(line.gew, month)));
    // Takes the district part 2 off, so 1 and 3 show the " z" while 0 and 2 do not.
    const int digit = digitAt(line.monpar, month);
    if ((digit > 1 ? digit - 2 : digit) == 1)
        text += QStringLiteral(" z");
    return text;
}

int monthStyle(const AnalysisChildLine &line, int month, const bobuchungsfaktoren &bf)
{
    if (!booked(line, month))
        return kStyleEmpty;
    if (charAt(line.foerd, month) != u'J')
        return kStyleNotFunded;
    // Weighting categories 1 to 5 become styles 2 to 6; a number outside that range falls back to
    // the not funded style.
    const int gew = bf.gewid2gew(QString(charAt(line.gew, month)));
    return gew >= 1 && gew <= 5 ? gew + 1 : kStyleNotFunded;
}

QString holidayText(const AnalysisChildLine &line, const bobuchungsfaktoren &bf)
{
    if (line.ferientage <= 0)
        return QString();
    return QString::number(bf.getzeitkatstunden(line.holidayCategory())) + u'/' +
           QString::number(line.ferientage);
}

QString preCourseText(const AnalysisChildLine &line)
{
    const QChar c = charAt(line.monpar, kAnalysisMonths);
    return c.isSpace() || c == u'0' ? QString() : QString(c);
}

QString districtText(const AnalysisChildLine &line)
{
    for (int m = 0; m < kAnalysisMonths; ++m)
        if (categoryAt(line.zeit, m) > 0 && digitAt(line.monpar, m) >= 2)
            return QStringLiteral("X");
    return QString();
}

MonthEntry parse(const QString &typed, const bobuchungsfaktoren &bf)
{
    MonthEntry e;
    QString rest = typed.trimmed().toUpper();
    // The subsidy mark is removed first, or it would be taken for part of the weighting text: "10
    // MU Z" becomes "10 MU".
    if (rest.contains(u'Z')) {
        e.subsidy = 1;
        rest = rest.remove(u'Z').trimmed();
    }
    if (rest.isEmpty())
        return e;
    QString digits;
    for (QChar c : std::as_const(rest))
        if (c.isDigit())
            digits += c;
    e.hours = digits.toInt();
    if (e.hours <= 0)
        return e;
    e.category = e.hours - 1;
    // The last two characters are the weighting: "10 MU" gives "MU", while "10A" gives "0A", whose
    // digit is then dropped.
    QString w = rest.right(2).trimmed();
    if (w.size() == 2 && w.at(0).isDigit())
        w = w.right(1);
    e.weighting = bf.gewstr2gewid(w);
    // When the factors return no letter for the text, the hours are still booked, with weighting
    // "A".
    if (e.weighting.isEmpty())
        e.weighting = QStringLiteral("A");
    return e;
}

bool takeMonth(AnalysisChildLine &line, int month, const QString &typed, int style,
               const bobuchungsfaktoren &bf, bool &changed, QString *error)
{
    changed = false;
    MonthEntry e = parse(typed, bf);
    // The category is stored in two digits and the fee table knows twelve of them.
    if (e.category > 12) {
        // 14 hours give category 13 and end here, before the line has been touched.
        if (error)
            *error = QStringLiteral("Eine Buchung kann höchstens 13 Stunden umfassen (eingegeben: %1).")
                         .arg(e.hours);
        return false;
    }
    if (e.category == 0)
        e.weighting.clear();
    // The style decides over the funding flag; only a booking in a cell without a funding style,
    // such as 1, becomes funded by default.
    QChar funding = u' ';
    if (style == kStyleNotFunded)
        funding = u'N';
    else if (style >= 2 && style <= 6)
        funding = u'J';
    else if (e.category > 0 && !e.weighting.isEmpty())
        funding = u'J';
    const QChar oldGew = charAt(line.gew, month);
    const int oldCategory = categoryAt(line.zeit, month);
    const QChar oldFunding = charAt(line.foerd, month);
    const int oldDigit = digitAt(line.monpar, month);
    const int oldSubsidy = oldDigit > 1 ? oldDigit - 2 : oldDigit;
    const QChar newGew = e.weighting.isEmpty() ? QChar(u' ') : e.weighting.at(0);
    if (newGew == (oldGew.isSpace() ? QChar(u' ') : oldGew) && e.category == oldCategory &&
        funding == (oldFunding.isSpace() ? QChar(u' ') : oldFunding) && e.subsidy == oldSubsidy)
        return true;
    putChar(line.gew, month, newGew);
    // Filled with zeros first, because replace does nothing at a position behind the end of the
    // string.
    if (line.zeit.size() < 2 * kAnalysisMonths)
        line.zeit = line.zeit.leftJustified(2 * kAnalysisMonths, u'0');
    line.zeit.replace(2 * month, 2, QString::number(e.category).rightJustified(2, u'0'));
    putChar(line.foerd, month, funding);
    // Keeps the stored district part: an old 2 with the subsidy typed becomes 3, an old 3 without
    // it becomes 2.
    const int digit = oldDigit > 1 ? 2 + e.subsidy : e.subsidy;
    if (digit != 0 || !charAt(line.monpar, month).isSpace())
        putChar(line.monpar, month, QChar(u'0' + digit));
    if (line.status.isEmpty())
        line.status = QStringLiteral("A");
    changed = true;
    return true;
}

bool carryForward(AnalysisChildLine &line, int from, int count)
{
    const QString before = line.gew + line.zeit + line.foerd;
    // Stops at the last month: from 9 with a count of 5 fills 10 and 11 only. monpar is not
    // copied.
    for (int m = from + 1; m <= from + count && m < kAnalysisMonths; ++m) {
        putChar(line.gew, m, charAt(line.gew, from));
        if (line.zeit.size() < 2 * kAnalysisMonths)
            line.zeit = line.zeit.leftJustified(2 * kAnalysisMonths, u'0');
        line.zeit.replace(2 * m, 2, line.zeit.mid(2 * from, 2));
        putChar(line.foerd, m, charAt(line.foerd, from));
    }
    const bool changed = before != line.gew + line.zeit + line.foerd;
    if (changed && line.status.isEmpty())
        line.status = QStringLiteral("A");
    return changed;
}

QList<AnalysisChildLine> plannedLines(const PlannedChildren &p, int firstNumber, QString *error)
{
    QList<AnalysisChildLine> out;
    if (p.count < 1 || p.from < 1 || p.to > kAnalysisMonths || p.from > p.to) {
        if (error)
            *error = QStringLiteral("Die Angaben zur Gültigkeit sind nicht korrekt!");
        return out;
    }
    // The loop counts months from 0 and the dialog from 1: from 3 to 5 covers m 2 to 4.
    const auto inside = [&](int m) { return m + 1 >= p.from && m + 1 <= p.to; };
    const QChar gew = p.gewid.isEmpty() ? QChar(u' ') : p.gewid.at(0);
    const QString cat = QString::number(p.category).rightJustified(2, u'0');
    for (int i = 0; i < p.count; ++i) {
        AnalysisChildLine l = AnalysisChildLine::newModelChild();
        l.kindnr = 0;
        l.name = QString::number(firstNumber + i) + QStringLiteral(" Neues Kind");
        l.status = QStringLiteral("N");
        l.gew.clear();
        l.zeit.clear();
        l.foerd.clear();
        l.ber.clear();
        l.monpar.clear();
        for (int m = 0; m < kAnalysisMonths; ++m) {
            l.gew += inside(m) ? gew : QChar(u' ');
            l.zeit += inside(m) ? cat : QStringLiteral("00");
            l.foerd += inside(m) ? (p.notFunded ? QChar(u'N') : QChar(u'J')) : QChar(u' ');
            l.ber += inside(m) ? QChar(u'0' + p.area) : QChar(u'0');
            l.monpar += inside(m) ? QChar(u'0' + p.monpar) : QChar(u'0');
        }
        // The holiday category follows the 24 month digits as positions 24 and 25; the pre-course
        // digit likewise follows the twelve in monpar.
        l.zeit += QString::number(p.holidayCategory).rightJustified(2, u'0');
        if (p.precourse > 0)
            l.monpar += QChar(u'0' + p.precourse);
        l.ferientage = p.holidayDays;
        out << l;
    }
    return out;
}

bool fillUp(FeeTable &table, int column, Money step)
{
    const size_t c = size_t(column);
    size_t start = 0;
    // Finds the first amount above 0. With 100 in row 3 and a step of 5, rows 4 to 12 become 105
    // to 145; later amounts already there are overwritten.
    for (size_t r = 1; r <= 12 && start == 0; ++r)
        if (table[r][c] > Money())
            start = r;
    if (start == 0)
        return false;
    for (size_t r = start + 1; r <= 12; ++r)
        table[r][c] = table[r - 1][c] + step;
    return !table[12][c].isZero();
}

void copyColumn(FeeTable &table, int from, int to)
{
    // Rows 13 and 14 go along too, although fillUp never touches them.
    for (size_t r = 1; r <= 14; ++r)
        table[r][size_t(to)] = table[r][size_t(from)];
}

} // namespace kita::modellzellen
