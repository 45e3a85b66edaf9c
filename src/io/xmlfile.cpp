/*
 * Writes XML line by line through xfileio and reads records back the same way. While writing,
 * nnodedepth is the only state: the beginnode overloads raise it, endnode lowers it, and indent
 * turns it into blanks. Reading goes forward only, normally openroot once and then readnode until
 * it returns an empty text, with cnodename holding the name of the node just read.
 */
#include "io/xmlfile.h"

#include "util/escape.h"

namespace kita {

bool xfilexml::create(const QString &name, const QString &prolog, bool nomsg)
{
    if (!xfileio::create(name, nomsg))
        return false;
    // A depth left over from an earlier file would indent this one.
    nnodedepth = 0;
    QString decl = prolog;
    if (decl.isEmpty())
        decl = lutf8format
                   ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>")
                   : QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>");
    xfileio::write(decl);
    return true;
}

qint64 xfilexml::beginnode(const QString &name)
{
    // The indent is taken before the depth grows, so the tag stands at its parent's level: at
    // depth 1 it gets 2 blanks and its content 4.
    const qint64 n = xfileio::write(indent() + u'<' + name + u'>');
    ++nnodedepth;
    return n;
}

qint64 xfilexml::beginnode(const QString &name, const QString &text)
{
    const qint64 n = xfileio::write(indent() + u'<' + name + u'>' + text);
    ++nnodedepth;
    return n;
}

qint64 xfilexml::beginnode(const QString &name, const QString &attribute, const QString &value)
{
    const qint64 n = xfileio::write(indent() + u'<' + name + u' ' + attribute.trimmed() +
                                    QStringLiteral("=\"") + value.trimmed() + QStringLiteral("\">"));
    ++nnodedepth;
    return n;
}

qint64 xfilexml::endnode(const QString &name)
{
    // Lowered before writing, so that the end tag lines up with its start tag; a surplus call
    // stays at depth 0.
    nnodedepth = qMax(0, nnodedepth - 1);
    return xfileio::write(indent() + QStringLiteral("</") + name + u'>');
}

qint64 xfilexml::addelement(const QString &name, const Value &value, bool writeifempty)
{
    const QString text = !lutf8format ? fsXML(value) : lumlautrefs ? fsXMLUTF8Uml(value) : fsXMLUTF8(value);
    // The return value 0 tells the caller that no line was written.
    if (text.isEmpty() && !writeifempty && !laddemptyelements)
        return 0;
    return xfileio::write(indent() + u'<' + name + u'>' + text + QStringLiteral("</") + name + u'>');
}

qint64 xfilexml::addemptyelement(const QString &name)
{
    return xfileio::write(indent() + u'<' + name + QStringLiteral(" />"));
}

qint64 xfilexml::writeelement(const QString &name, const QString &text, bool close, const QString &attributes)
{
    QString line = indent() + u'<' + name;
    if (!attributes.isEmpty())
        line += u' ' + attributes;
    line += u'>' + text;
    if (close)
        line += QStringLiteral("</") + name + u'>';
    return xfileio::write(line);
}

QString xfilexml::tagName(const QString &name) const
{
    const QString n = name.trimmed();
    return luppertags ? n.toUpper() : n;
}

// Consumes lines up to and including the root's start tag, so the next read gives the line after
// it. Without a match the file is read to its end.
bool xfilexml::openroot(const QString &root)
{
    const QString tag = u'<' + tagName(root) + u'>';
    while (isopened() && !eof())
        if (read().trimmed() == tag)
            return true;
    return false;
}

QString xfilexml::getnextnodename()
{
    while (isopened() && !eof()) {
        const QString line = read().trimmed();
        // The XML declaration has this form too, so openroot has to have passed it before.
        if (line.size() >= 2 && line.startsWith(u'<') && line.at(1) != u'/' && line.endsWith(u'>')) {
            const QString name = line.mid(1, line.size() - 2);
            return luppertags ? name.toUpper() : name;
        }
    }
    return QString();
}

QString xfilexml::readnode(const QString &name)
{
    if (!name.trimmed().isEmpty()) {
        cnodename = tagName(name);
        const QString start = u'<' + cnodename + u'>';
        bool found = false;
        // Nodes of other names are read past here and are not offered again by later calls.
        while (isopened() && !eof() && !found)
            found = read().trimmed() == start;
        if (!found)
            cnodename.clear();
    } else {
        cnodename = getnextnodename();
    }
    if (cnodename.isEmpty())
        return QString();
    // Compared with case: with luppertags cnodename is upper-case, so the end tag in the file must
    // be as well.
    const QString end = QStringLiteral("</") + cnodename + u'>';
    QString node = u'<' + cnodename + u'>';
    while (isopened() && !eof()) {
        const QString line = read();
        node += u'\r' + line;
        if (line.trimmed() == end)
            return node;
    }
    // The file ended inside the node: the lines collected so far are dropped.
    cnodename.clear();
    return QString();
}

} // namespace kita
