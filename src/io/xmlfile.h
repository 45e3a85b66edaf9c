#pragma once

#include "io/fileio.h"

namespace kita {

// The system's XML files, written line by line: one start tag, end tag or element
// per line, two blanks of indentation per open node, CR LF. Element texts are
// escaped (Windows-1252 files, and UTF-8 files with lumlautrefs, also get references for
// umlauts and ß, Windows-1252 files for € too); names and
// attribute values are written as given, so callers pass only their own names and
// escape attribute values themselves.
//
// The small reader finds the root and hands out record nodes as text for xxml; it
// expects a node's start and end tag on lines of their own.
class xfilexml : public xfileio
{
public:
    int nnodedepth = 0;
    bool laddemptyelements = false;
    // UTF-8 element texts with the umlauts and ß as character references.
    bool lumlautrefs = false;
    bool luppertags = true;
    QString cnodename;
    QString croot;

    // Creates the file and writes the declaration (prolog, or the default one for
    // the encoding).
    bool create(const QString &name = QString(), const QString &prolog = QString(), bool nomsg = false);

    qint64 beginnode(const QString &name);
    // The text follows the start tag on its line, unescaped.
    qint64 beginnode(const QString &name, const QString &text);
    // One attribute: name="value" (both trimmed, unescaped).
    qint64 beginnode(const QString &name, const QString &attribute, const QString &value);
    qint64 endnode(const QString &name);
    // Nothing is written for an empty text unless writeifempty or laddemptyelements.
    qint64 addelement(const QString &name, const Value &value, bool writeifempty = false);
    qint64 addemptyelement(const QString &name);
    // Text and attribute text unescaped; the end tag only with close.
    qint64 writeelement(const QString &name, const QString &text = QString(), bool close = false,
                        const QString &attributes = QString());
    using xfileio::write;

    bool openroot(const QString &root);
    // The next node (of that name) from its start tag to its end tag, lines joined
    // by CR; empty when there is none or its end tag is missing.
    QString readnode(const QString &name = QString());
    QString getnextnodename();

private:
    QString indent() const { return QString(2 * nnodedepth, u' '); }
    QString tagName(const QString &name) const;
};

} // namespace kita
