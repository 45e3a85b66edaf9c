#pragma once

#include "util/value.h"

#include <QString>

namespace kita {

// Reads values out of an XML text held in memory by searching for the literal tags
// of a name (no parser: the first matching pair wins, at any depth). "Attributes"
// in the system's sense are element contents; real XML attributes are read through
// getattributeparams / getattributeparam. A missing or malformed element gives the
// default, never an error.
class xxml
{
public:
    QString cxml;
    bool luppertags = true;
    bool lextractcdata = false;
    QString cattributeparams;

    // Stores the text and returns what lies between its first "<" and the next ">".
    QString getsubject(const QString &xml);
    // Content of the first element, decoded and converted to the default's type;
    // the default when missing or empty. Without a default: a logical.
    Value getattribute(const QString &name, const Value &def = Value(false)) const;
    // As getattribute, but the start tag may carry attributes (only its beginning
    // "<name" is matched); CDATA markers stay.
    Value getattributeext(const QString &name, const Value &def = Value(false)) const;
    bool getboolattribute(const QString &name, const Value &def = Value(QString())) const;
    // Raw content of the n-th element (1-based), undecoded.
    QString getnode(const QString &name, int occurrence = 1) const;
    // Replaces every occurrence of the first element of that name (tags included).
    bool deleteelement(const QString &name, const QString &replacement = QString());
    QString getattributeparams(const QString &element);
    Value getattributeparam(const QString &attribute, const Value &def = Value(false)) const;

private:
    QString tag(const QString &name) const;
    QString content(const QString &name) const;
};

} // namespace kita
