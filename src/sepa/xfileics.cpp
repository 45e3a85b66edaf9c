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

QList<QByteArray> xfileics::fold(const QString &cText)
{
    QList<QByteArray> lines;
    QString t = cText.trimmed();
    while (t.toUtf8().size() > 75) {
        const int k = int(t.left(75).toUtf8().size()) - 75;
        int n = k > 0 ? 75 - k : 75;
        // Lines of mostly multi-byte characters, or shorter than 75 characters: the
        // longest start that fits.
        if (n < 1 || t.left(n).toUtf8().size() > 75)
            for (n = 1; t.left(n + 1).toUtf8().size() <= 75;)
                ++n;
        if (n > 1 && t.at(n - 1).isHighSurrogate())
            --n;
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
