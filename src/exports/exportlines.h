#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class xfileio;

// Lines of the record files the cash and booking exporters write.

// A booking pattern with its placeholders ("[KN]", "[BZFAD]") replaced in one pass by the
// values the function gives (a placeholder it does not know stays as written), so that a
// value that itself reads like a placeholder is written as it is. Afterwards double blanks
// are made single twice and the result is trimmed.
QString expandPattern(const QString &pattern, const std::function<bool(const QString &, QString &)> &value);

// Writes one line (CR LF) of a Windows-1252 file as ansiText (exports/ansitext.h) gives it; a line that would
// lose characters is not written: the message names them and the result is false, as it is when the write
// fails.
bool writeAnsiLine(xfileio &file, const QString &line);

// A field of a delimited record: trimmed and cut to maxlen; a value holding the separator or a
// quote has its double quotes made single and is then enclosed in double quotes, or, where
// quoting is off, has the separator made a blank.
QString delimitedField(const QString &value, int maxlen, const QString &separator, bool quote);

// A record of fields separated by "|", the fields counted from 1. A "|" or a line break in a
// value becomes a blank, so that no name or text can shift the fields behind it.
class PipeRecord
{
public:
    explicit PipeRecord(int fields) : m_fields(fields) {}
    void set(int field, const QString &value);
    QString line() const { return m_fields.join(u'|'); }
    int size() const { return int(m_fields.size()); }

private:
    QStringList m_fields;
};

} // namespace kita
