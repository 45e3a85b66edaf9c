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

} // namespace kita
