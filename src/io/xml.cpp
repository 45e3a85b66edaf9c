/*
 * Looks up values in an XML text by plain string search, without building a tree. getsubject
 * stores the text in cxml, and the element lookups search it from its start on each call, so no
 * position is kept between them. getattributeparams leaves what it finds in cattributeparams, the
 * only text getattributeparam searches, so it has to run first. Whatever becomes a Value goes
 * through convert, except in getboolattribute, which compares the text itself.
 */
#include "io/xml.h"

#include "util/escape.h"
#include "util/strings.h"

namespace kita {

namespace {

// An empty text returns def itself, so an empty element cannot be told from a missing one.
// Otherwise def lends only its type, and a null def means type C.
Value convert(const QString &raw, const Value &def)
{
    if (raw.isEmpty())
        return def;
    const QString text = fsXMLToStr(raw);
    const QChar type = def.isNull() ? QChar(u'C') : def.type();
    return strtotype(text, type);
}

// Leading blanks; trailing blanks, line ends and control characters.
QString trimNode(const QString &s)
{
    // Only blanks go at the front: a leading line end stops this loop and stays.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

} // namespace

// Only the name is upper-cased, not the text, so with luppertags a lower-case tag in cxml is not
// found.
QString xxml::tag(const QString &name) const
{
    const QString n = name.trimmed();
    return luppertags ? n.toUpper() : n;
}

QString xxml::getsubject(const QString &xml)
{
    cxml = xml;
    const qsizetype lt = cxml.indexOf(u'<');
    if (lt < 0)
        return QString();
    const qsizetype gt = cxml.indexOf(u'>', lt + 1);
    if (gt < 0)
        return QString();
    return cxml.mid(lt + 1, gt - lt - 1);
}

QString xxml::content(const QString &name) const
{
    const QString n = tag(name);
    const QString start = u'<' + n + u'>';
    const qsizetype b = cxml.indexOf(start);
    const qsizetype e = cxml.indexOf(QStringLiteral("</") + n + u'>');
    // Both searches start at the beginning of the text, so an end tag that comes before the start
    // tag gives an empty content.
    if (b < 0 || e < b + start.size())
        return QString();
    return cxml.mid(b + start.size(), e - b - start.size());
}

Value xxml::getattribute(const QString &name, const Value &def) const
{
    QString c = content(name);
    if (lextractcdata)
        c.remove(QStringLiteral("<![CDATA[")).remove(QStringLiteral("]]>"));
    return convert(c, def);
}

Value xxml::getattributeext(const QString &name, const Value &def) const
{
    const QString n = tag(name);
    const qsizetype b = cxml.indexOf(u'<' + n);
    if (b < 0)
        return def;
    // Searching after the name skips the attributes the start tag may carry.
    const qsizetype gt = cxml.indexOf(u'>', b + 1 + n.size());
    const qsizetype e = cxml.indexOf(QStringLiteral("</") + n + u'>');
    if (gt < 0 || e <= gt)
        return def;
    return convert(cxml.mid(gt + 1, e - gt - 1), def);
}

bool xxml::getboolattribute(const QString &name, const Value &) const
{
    const QString c = content(name).trimmed().toLower();
    return c == QStringLiteral("1") || c == QStringLiteral("true") || c == QStringLiteral("t") ||
           c == QStringLiteral(".t.");
}

// The n-th start tag is paired with the n-th end tag, each counted on its own, so elements of this
// name must not nest in one another. An occurrence below 1 counts as 1.
QString xxml::getnode(const QString &name, int occurrence) const
{
    const QString n = tag(name);
    const QString start = u'<' + n + u'>';
    const QString end = QStringLiteral("</") + n + u'>';
    qsizetype b = -1, e = -1;
    for (int i = 0; i < qMax(1, occurrence); ++i) {
        b = cxml.indexOf(start, b + 1);
        e = cxml.indexOf(end, e + 1);
        if (b < 0 || e < 0)
            return QString();
    }
    if (e < b + start.size())
        return QString();
    return trimNode(cxml.mid(b + start.size(), e - b - start.size()));
}

bool xxml::deleteelement(const QString &name, const QString &replacement)
{
    const QString n = tag(name);
    const QString start = u'<' + n + u'>';
    const QString end = QStringLiteral("</") + n + u'>';
    const qsizetype b = cxml.indexOf(start);
    if (b < 0)
        return false;
    const qsizetype e = cxml.indexOf(end, b + start.size());
    if (e < 0)
        return false;
    const QString element = cxml.mid(b, e + end.size() - b);
    // Works by text, not position: identical copies go too, while an element of that name with
    // other content stays.
    cxml.replace(element, replacement);
    return true;
}

QString xxml::getattributeparams(const QString &element)
{
    const QString n = tag(element);
    const qsizetype b = cxml.indexOf(u'<' + n);
    if (b < 0) {
        cattributeparams.clear();
        return QString();
    }
    const qsizetype from = b + 1 + n.size();
    qsizetype gt = cxml.indexOf(u'>', from);
    if (gt < 0)
        gt = cxml.size();
    QString params = cxml.mid(from, gt - from).trimmed();
    if (params.endsWith(u'/'))
        params.chop(1);
    cattributeparams = params.trimmed();
    return cattributeparams;
}

Value xxml::getattributeparam(const QString &attribute, const Value &def) const
{
    const QString key = attribute.trimmed() + QStringLiteral("=\"");
    const QString &list = cattributeparams;
    qsizetype at = -1;
    // A hit counts only at the start or after a blank, so id is not found inside rid. In nr="12"
    // id="7" the key for id is at 8, its value begins at 12 and ends before the quote at 13.
    for (qsizetype from = 0; (at = list.indexOf(key, from)) >= 0; from = at + 1)
        if (at == 0 || list.at(at - 1) == u' ')
            break;
    if (at < 0)
        return def;
    const qsizetype begin = at + key.size();
    qsizetype i = begin;
    while (i < list.size()) {
        if (list.at(i) == u'"') {
            // A doubled quote does not end the value, and both characters stay in it.
            if (i + 1 < list.size() && list.at(i + 1) == u'"') {
                i += 2;
                continue;
            }
            break;
        }
        ++i;
    }
    return convert(list.mid(begin, i - begin), def);
}

} // namespace kita
