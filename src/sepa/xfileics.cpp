#include "sepa/xfileics.h"

namespace kita {

QString xfileics::preparestr(const QString &cText)
{
    QString t = cText;
    int b = 0;
    while (b < t.size() && t.at(b) == u' ')
        ++b;
    int e = int(t.size());
    while (e > b && t.at(e - 1).unicode() <= 32)
        --e;
    t = t.mid(b, e - b);
    t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    t.replace(QStringLiteral("\n\r"), QStringLiteral("\\n"));
    t.replace(u'\n', QStringLiteral("\\n"));
    t.replace(u'\r', QStringLiteral("\\n"));
    t.replace(u'\t', u' ');
    t.replace(u';', QStringLiteral("\\;"));
    t.replace(u',', QStringLiteral("\\,"));
    return t;
}

namespace {

// The most whole characters from the start of the text that take at most max bytes in
// UTF-8; a surrogate pair is one character of four bytes.
qsizetype fittingChars(const QString &t, qsizetype max)
{
    qsizetype bytes = 0, i = 0;
    while (i < t.size()) {
        const char16_t c = t.at(i).unicode();
        const bool pair = t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate();
        const qsizetype len = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (bytes + len > max)
            break;
        bytes += len;
        i += pair ? 2 : 1;
    }
    return i;
}

} // namespace

QList<QByteArray> xfileics::fold(const QString &cText)
{
    QList<QByteArray> lines;
    QString t = cText.trimmed();
    while (t.toUtf8().size() > 75) {
        const int k = int(t.left(75).toUtf8().size()) - 75;
        qsizetype n = k > 0 ? 75 - k : 75;
        // A continuation must carry a character beyond its blank, or the text never gets
        // shorter; where the first 75 characters are mostly multi-byte ones, or the cut
        // would split a character, the line takes the most whole characters that fit.
        const qsizetype least = lines.isEmpty() ? 1 : 2;
        if (n < least || t.left(n).toUtf8().size() > 75 || t.at(n - 1).isHighSurrogate())
            n = fittingChars(t, 75);
        lines << t.left(n).toUtf8();
        t = u' ' + t.mid(n);
    }
    if (!t.isEmpty())
        lines << t.toUtf8();
    return lines;
}

qint64 xfileics::write(const QString &cText)
{
    qint64 n = 0;
    for (const QByteArray &line : fold(cText)) {
        n += fwrite(line);
        n += writecrlf();
    }
    return n;
}

} // namespace kita
