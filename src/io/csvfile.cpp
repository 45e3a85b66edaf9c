#include "io/csvfile.h"

#include "util/escape.h"

namespace kita {

void xfilecsv::addfield(const Value &value, bool noborder)
{
    const QString text = fsCSV(value, cfieldborder, cfieldseperator);
    if (nfield > 0)
        cline += cfieldseperator;
    if (noborder)
        cline += text;
    else
        cline += cfieldborder + text + cfieldborder;
    ++nfield;
}

qint64 xfilecsv::write()
{
    qint64 n = 0;
    if (!cline.isEmpty())
        n = xfileio::write(cline);
    cline.clear();
    nfield = 0;
    return n;
}

void xfilecsvexl::addfield(const Value &value)
{
    if (m_fields > 0)
        cline += cfieldseperator;
    cline += fsCSVEXL(value);
    ++m_fields;
}

qint64 xfilecsvexl::write()
{
    qint64 n = 0;
    if (!cline.isEmpty())
        n = xfileio::write(cline);
    cline.clear();
    m_fields = 0;
    return n;
}

namespace {
// The value list stands inside a double-quoted PHP string, which takes away one
// level of backslashes and expands "$" before MySQL sees the statement. So the
// MySQL escapes get a PHP escape on top: a doubled backslash is doubled again and
// "$" is escaped; "\'" and "\"" already reach MySQL as meant.
QString forPhpString(const QString &mysqlEscaped)
{
    QString out;
    out.reserve(mysqlEscaped.size() + 8);
    for (qsizetype i = 0; i < mysqlEscaped.size(); ++i) {
        const QChar c = mysqlEscaped.at(i);
        if (c == u'\\' && i + 1 < mysqlEscaped.size() && mysqlEscaped.at(i + 1) == u'\\') {
            out += QStringLiteral("\\\\\\\\");
            ++i;
        } else if (c == u'\\' && i + 1 < mysqlEscaped.size()) {
            out += c;
            out += mysqlEscaped.at(++i);
        } else if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'$') {
            out += QStringLiteral("\\$");
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

void xfilecsvphp::addfield(const Value &value)
{
    if (nfield > 0)
        cline += cfieldseperator;
    cline += cfieldborder + forPhpString(fsPHP(value)) + cfieldborder;
    ++nfield;
}

void xfilecsvphp::addnull()
{
    if (nfield > 0)
        cline += cfieldseperator;
    cline += QStringLiteral("NULL");
    ++nfield;
}

qint64 xfilecsvphp::writefields(const QString &table, const QString &mode)
{
    if (nfield == 0)
        return 0;
    const QString op = mode == QStringLiteral("N") ? QStringLiteral("INSERT") : QStringLiteral("REPLACE");
    const QString line = QStringLiteral("mysql_query(\"") + op + QStringLiteral(" INTO ") + table +
                         QStringLiteral(" VALUES(") + cline + QStringLiteral(")\");");
    cline.clear();
    nfield = 0;
    return xfileio::write(line);
}

} // namespace kita
