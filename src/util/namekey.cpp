#include "util/namekey.h"

namespace kita {

QString importNameKey(const QString &name)
{
    // Composed first: a file from another system may write "ü" as "u" and a combining mark.
    const QString folded = name.normalized(QString::NormalizationForm_C).trimmed().toCaseFolded();
    QString key;
    key.reserve(folded.size() + 4);
    for (const QChar c : folded) {
        switch (c.unicode()) {
        // Case folding keeps Turkish's dotless "ı" and dotted "İ" apart from "i", and a name
        // in capitals writes "ı" as "I" ("YILMAZ" for "Yılmaz") and "i" as "İ" or "I": all
        // four are the one letter i. "İ" lowered outside Turkish is "i" and a combining dot.
        case 0x0131: // ı
        case 0x0130: // İ
            key += QLatin1Char('i');
            break;
        case 0x0307: // combining dot above, after an i
            if (!key.endsWith(QLatin1Char('i')))
                key += c;
            break;
        case 0x00E4: // ä
            key += QStringLiteral("ae");
            break;
        case 0x00F6: // ö
            key += QStringLiteral("oe");
            break;
        case 0x00FC: // ü
            key += QStringLiteral("ue");
            break;
        case 0x00DF: // ß
        case 0x1E9E: // ẞ
            key += QStringLiteral("ss");
            break;
        default:
            key += c;
        }
    }
    return key;
}

QString thingNameKey(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).trimmed().toCaseFolded();
}

} // namespace kita
