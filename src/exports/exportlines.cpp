#include "exports/exportlines.h"

#include "exports/ansitext.h"
#include "exports/cp1252text.h"
#include "io/fileio.h"
#include "util/messages.h"

#include <QRegularExpression>

namespace kita {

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
    bool failed = false;
    return writeExportLine(file, line, failed);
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

QString delimitedField(const QString &value, int maxlen, const QString &separator, bool quote)
{
    QString t = value.trimmed().left(maxlen).trimmed();
    if ((!separator.isEmpty() && t.contains(separator)) || t.contains(u'\'') || t.contains(u'"')) {
        t.replace(u'"', u'\'');
        if (quote)
            t = u'"' + t + u'"';
        else if (!separator.isEmpty())
            t.replace(separator, QStringLiteral(" "));
    }
    return t;
}

} // namespace kita
