#include "exports/exporttext.h"

#include "io/fileio.h"
#include "util/messages.h"
#include "util/sepatext.h"

#include <QRegularExpression>

namespace kita {

namespace {

bool inCodePage(QChar c)
{
    if (c.unicode() < 0x80)
        return true;
    static const xfileio probe; // the file writers' own Windows-1252 table
    return probe.encode(QString(c)) != "?";
}

} // namespace

QString ansiText(const QString &text, QString *refused)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate() && inCodePage(c)) {
            out += c;
            continue;
        }
        QString one(c);
        if (c.isHighSurrogate() && i + 1 < text.size())
            one += text.at(++i);
        QString lost;
        const QString plain = sepaCharsetText(one, SepaCharset::Text, &lost);
        out += plain;
        if (plain.isEmpty() && refused && !refused->contains(one))
            *refused += one;
    }
    return out;
}

QString expandPattern(const QString &pattern, const std::function<bool(const QString &, QString &)> &value)
{
    static const QRegularExpression placeholder(QStringLiteral("\\[[A-Z0-9]+\\]"));
    QString t;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        t += pattern.mid(from, m.capturedStart() - from);
        QString v;
        t += value(m.captured(), v) ? v : m.captured();
        from = m.capturedEnd();
    }
    t += pattern.mid(from);
    for (int i = 0; i < 2; ++i) {
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
        t = t.trimmed();
    }
    return t;
}

bool writeAnsiLine(xfileio &file, const QString &line)
{
    QString refused;
    const QString text = ansiText(line, &refused);
    if (!refused.isEmpty()) {
        MsgErr(QStringLiteral("Die Exportdatei ") + file.cfilename +
               QStringLiteral(" kann diese Zeichen nicht aufnehmen: ") + refused + u'\r' + line.left(120) +
               u'\r' + QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        return false;
    }
    return file.write(text) > 0;
}

void PipeRecord::set(int field, const QString &value)
{
    if (field < 1 || field > m_fields.size())
        return;
    QString v = value;
    for (QChar &c : v)
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    m_fields[field - 1] = v;
}

} // namespace kita
