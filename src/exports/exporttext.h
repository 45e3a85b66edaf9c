#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class xfileio;

// Text helpers the cash and accounting exporters share.

// The text as the Windows-1252 files of these exporters can hold it: characters of the
// code page stay, other letters are transliterated (Ł L, Ş S, Cyrillic by ISO 9), typographic
// marks become their plain forms, and what has no such form is left out and, distinct and in
// order, appended to *refused, so that the caller can refuse the text instead of writing "?".
QString ansiText(const QString &text, QString *refused = nullptr);

// A booking pattern with its placeholders ("[KN]", "[BZFAD]") replaced in one pass by the
// values the function gives (a placeholder it does not know stays as written), so that a
// value that itself reads like a placeholder is written as it is. Afterwards double blanks
// are made single twice and the result is trimmed.
QString expandPattern(const QString &pattern, const std::function<bool(const QString &, QString &)> &value);

// Writes one line (CR LF) of a Windows-1252 file as ansiText gives it; a line that would lose
// characters is not written: the message names them and the result is false, as it is when
// the write fails.
bool writeAnsiLine(xfileio &file, const QString &line);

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
