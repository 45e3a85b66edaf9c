#include "exports/exporttext.h"

namespace kita {

namespace {

bool inCp1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return true;
    static const char16_t high[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                    0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    for (char16_t h : high)
        if (h == ch)
            return true;
    return false;
}

// Letters that do not decompose into a base letter and a mark.
QString plainLetter(char16_t ch)
{
    switch (ch) {
    case 0x0141:
        return QStringLiteral("L");
    case 0x0142:
        return QStringLiteral("l");
    case 0x0110:
        return QStringLiteral("D");
    case 0x0111:
        return QStringLiteral("d");
    case 0x0131:
        return QStringLiteral("i");
    case 0x0126:
        return QStringLiteral("H");
    case 0x0127:
        return QStringLiteral("h");
    default:
        return QString();
    }
}

} // namespace

Cp1252Text cp1252Text(const QString &text)
{
    Cp1252Text out;
    out.text.reserve(text.size());
    for (const QChar c : text) {
        if (inCp1252(c.unicode())) {
            out.text += c;
            continue;
        }
        QString plain = plainLetter(c.unicode());
        if (plain.isEmpty()) {
            // The decomposed form without its combining marks ("ă" -> "a", "ș" -> "s").
            for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD))
                if (d.category() != QChar::Mark_NonSpacing && inCp1252(d.unicode()))
                    plain += d;
        }
        if (plain.isEmpty()) {
            if (out.refused.isNull())
                out.refused = c;
            continue;
        }
        out.text += plain;
    }
    return out;
}

qint64 leadingWhole(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t.at(n) == u'-' || t.at(n) == u'+'))
        ++n;
    while (n < t.size() && t.at(n) >= u'0' && t.at(n) <= u'9')
        ++n;
    return t.left(n).toLongLong();
}

QString cp1252RefusalMessage(const QString &text, QChar refused)
{
    return QStringLiteral("Das Zeichen \"") + refused + QStringLiteral("\" in \"") + text.trimmed() +
           QStringLiteral("\" kann in der Exportdatei nicht dargestellt werden.") + u'\r' +
           QStringLiteral(
               "Bitte korrigieren Sie die Angabe; die Ausgabe der Beitragsdaten wird abgebrochen.");
}

} // namespace kita
