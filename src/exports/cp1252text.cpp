#include "exports/cp1252text.h"

#include "io/fileio.h"
#include "util/messages.h"
#include "util/sepatext.h"

#include <QSet>
#include <QStringDecoder>

namespace kita {

namespace {

const QSet<char16_t> &codePage()
{
    static const QSet<char16_t> chars = [] {
        QSet<char16_t> s;
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder dec("windows-1252");
        const QString text = dec.isValid() ? dec.decode(all) : QString::fromLatin1(all);
        for (QChar c : text)
            if (c != QChar::ReplacementCharacter)
                s.insert(c.unicode());
        return s;
    }();
    return chars;
}

} // namespace

QString cp1252Text(const QString &text, QString *refused)
{
    const QSet<char16_t> &cp = codePage();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate() && cp.contains(c.unicode())) {
            out.append(c);
            continue;
        }
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            one.append(text.at(++i));
        QString lost;
        const QString plain = sepaCharsetText(one, SepaCharset::Text, &lost);
        out.append(plain);
        if (plain.isEmpty() && refused && !refused->contains(one))
            refused->append(one);
    }
    return out;
}

bool writeExportLine(xfileio &file, const QString &line, bool &failed)
{
    QString refused;
    const QString t = cp1252Text(line, &refused);
    if (!refused.isEmpty()) {
        // A "?" in place of a letter would reach the accounting system as the name.
        if (!failed)
            MsgErr(QStringLiteral("Die Exportdatei ") + file.cfilename +
                   QStringLiteral(" kann nicht erzeugt werden!\rDie Zeichen \"") + refused +
                   QStringLiteral("\" können in der Datei nicht dargestellt werden:\r") + line.left(200));
        failed = true;
        return false;
    }
    if (file.write(t) <= 0) {
        failed = true;
        return false;
    }
    return true;
}

} // namespace kita
