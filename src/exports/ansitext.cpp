/*
 * Copies the characters Windows-1252 can hold and sends runs of all others through
 * sepaCharsetText. ansiField works on that result and swaps line breaks, tabs and the separator
 * one for one.
 */
#include "exports/ansitext.h"

#include "util/sepatext.h"

#include <QSet>
#include <QStringDecoder>

namespace kita {

namespace {

bool inCodePage(char16_t c)
{
    static const QSet<char16_t> chars = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder dec("windows-1252");
        const QString decoded = dec.decode(all);
        QSet<char16_t> set;
        for (const QChar ch : decoded)
            set.insert(ch.unicode());
        return set;
    }();
    return c < 0x80 || chars.contains(c);
}

} // namespace

QString ansiText(const QString &text, QString *refused)
{
    QString out;
    out.reserve(text.size());
    // A run of foreign characters goes through the transliteration as a whole: Greek letters
    // take their Latin form from their neighbours.
    QString foreign;
    const auto flush = [&] {
        if (!foreign.isEmpty())
            out += sepaCharsetText(foreign, SepaCharset::Text, refused);
        foreign.clear();
    };
    for (const QChar ch : text) {
        // Both halves of a surrogate pair go to the foreign run, so the pair reaches the
        // transliteration undivided.
        if (!ch.isSurrogate() && inCodePage(ch.unicode())) {
            flush();
            out += ch;
        } else {
            foreign += ch;
        }
    }
    // A text that ends in foreign characters has no later character to trigger the flush; without
    // this call its tail would be lost.
    flush();
    return out;
}

QString ansiField(const QString &text, QChar separator, QString *refused)
{
    // Transliteration comes first, so a separator it produces is replaced as well.
    QString t = ansiText(text, refused);
    for (QChar &ch : t) {
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
        else if (ch == separator)
            ch = u'/';
    }
    return t;
}

} // namespace kita
