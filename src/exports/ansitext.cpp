#include "exports/ansitext.h"

#include "util/sepatext.h"

#include <QSet>
#include <algorithm>

namespace kita {

bool inAnsiCodePage(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    // The code page's characters in 0x80 to 0x9F.
    static const QSet<char16_t> extra{0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                      0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    return extra.contains(u);
}

QString ansiText(const QString &text, QString *refused)
{
    if (std::all_of(text.cbegin(), text.cend(), inAnsiCodePage))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (inAnsiCodePage(c)) {
            out += c;
            continue;
        }
        QString lost;
        out += sepaCharsetText(QString(c), SepaCharset::Text, &lost);
        if (refused && !lost.isEmpty() && !refused->contains(lost))
            *refused += lost;
    }
    return out;
}

} // namespace kita
