/*
 * Converts the month texts and month numbers of analysis lines between their form in memory and
 * their form in the tables. Position decides the month throughout, so the conversions keep or
 * restore the length of a text, and numberFields() and numbersFromFields() must be called with the
 * same width for the same column.
 */
#include "analysis/analysislines.h"

#include "util/money.h"

namespace kita {

AnalysisChildLine AnalysisChildLine::newModelChild()
{
    AnalysisChildLine l;
    l.gew = QString(kAnalysisMonths, u' ');
    l.zeit = QString(2 * kAnalysisMonths, u'0');
    l.foerd = QString(14, u'J');
    l.ber = QString(kAnalysisMonths, u'1');
    l.monpar = QString(kAnalysisMonths, u' ');
    return l;
}

int AnalysisChildLine::holidayCategory() const
{
    // A text of 24 characters, as newModelChild() makes it, has no holiday part and gives 0; so do
    // two blanks at the end.
    return zeit.size() >= 26 ? zeit.mid(24, 2).trimmed().toInt() : 0;
}

QString AnalysisStaffLine::mainQuali() const
{
    // The order of the letters is their rank: "ZZE" gives "E". A person with only "S" months gets
    // an empty text.
    for (const QChar c : {u'F', u'E', u'Z'})
        if (quali.contains(c))
            return QString(c);
    return {};
}

namespace analysistext {

QString toStored(const QString &text)
{
    QString s = text;
    s.replace(u' ', u'-');
    return s;
}

QString fromStored(const QString &text)
{
    QString s = text;
    s.replace(u'-', u' ');
    return s;
}

QString weightingFromStored(const QString &text)
{
    QString s = fromStored(text);
    const bool anyDigit = std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); });
    if (!anyDigit)
        return s;
    // Older rows kept the weighting category instead of the letter.
    static const std::pair<QChar, QChar> kLegacy[] = {
        {u'5', u'G'}, {u'4', u'C'}, {u'3', u'D'}, {u'2', u'B'}, {u'1', u'A'}};
    // "55-4" arrives here as "55 4" and becomes "GG C".
    for (const auto &[digit, letter] : kLegacy)
        s.replace(digit, letter);
    return s;
}

QString qualiToStored(const QString &text)
{
    // Cut or filled to twelve characters first, so "FF" is stored as "FF" and ten dots.
    QString s = text.leftJustified(kAnalysisMonths, u' ', true);
    s.replace(u' ', u'.');
    return s;
}

QString qualiFromStored(const QString &text)
{
    if (text.trimmed() == u"DELETE")
        return text.trimmed();
    QString s = text;
    s.replace(u'.', u' ');
    return s.leftJustified(kAnalysisMonths, u' ', true);
}

QString numberFields(const MonthValues &values, int width, QString *error)
{
    QString out;
    for (int m = 0; m < kAnalysisMonths; ++m) {
        const double v = roundHalfAway(values[m], 2);
        QString field = QString::number(v, 'f', 2).replace(u'.', u',');
        // 100 hours read "100,00", six characters, and are refused in a field of 5; one refused
        // month discards the whole text.
        if (v < 0 || field.size() > width) {
            if (error)
                *error = QStringLiteral("Der Wert %1 im Monat %2 passt nicht in das Feld mit %3 Stellen "
                                        "und wird nicht gespeichert.")
                             .arg(field)
                             .arg(m + 1)
                             .arg(width);
            return {};
        }
        out += field.rightJustified(width, u'0');
    }
    return out;
}

MonthValues numbersFromFields(const QString &text, int width)
{
    MonthValues v{};
    for (int m = 0; m < kAnalysisMonths; ++m) {
        // Beyond the end of a short text the field is empty and the month becomes 0.
        QString field = text.mid(m * width, width).trimmed();
        field.replace(u',', u'.');
        v[m] = field.toDouble();
    }
    return v;
}

} // namespace analysistext

} // namespace kita
