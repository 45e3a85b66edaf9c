#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <initializer_list>

namespace kita {

class xfileio;

// The exporters' kit: Windows-1252 text and lines, booking patterns, and the delimited and
// fixed-width records of the cash and booking files.

// A booking pattern with its placeholders ("[KN]", "[BZFAD]") replaced in one pass by the
// values the function gives (a placeholder it does not know stays as written), so that a
// value that itself reads like a placeholder is written as it is. Afterwards double blanks
// are made single twice and the result is trimmed.
QString expandPattern(const QString &pattern, const std::function<bool(const QString &, QString &)> &value);

// Windows-1252 text of the export files. The file writer turns what the code page lacks into
// "?", which an accounting system books as it stands: a name loses its letters unnoticed.
// Such characters are transliterated instead (Ł L, Cyrillic and Greek in Latin letters,
// typographic marks as their plain forms); letters and digits without a Latin form are left
// out and appended to *refused, so that the caller can refuse the record with a message.
QString ansiText(const QString &text, QString *refused);

// A field of a record whose fields are separated by one character and never quoted: as
// ansiText, with line breaks as blanks and the separator as "/", so that a text cannot
// shift the fields that follow it.
QString ansiField(const QString &text, QChar separator, QString *refused);

// The texts of one run's fixed-width records: as ansiText, with control characters (line
// breaks, tabs) as blanks, since they would split or shift a record; the characters that
// could not be written are kept for one message over the whole run.
class Text1252
{
public:
    QString operator()(const QString &text);
    // The characters that could not be written, distinct, in order of appearance.
    const QStringList &refused() const { return m_refused; }
    // The message for the refused characters ("" when there are none).
    QString message() const;

private:
    QStringList m_refused;
};

// Writes one line (CR LF) of an export file in its code page, as ansiText gives it. A line
// with a character that has no form there is refused with a message (once per run: failed is
// set then and the message not repeated), as is a line the file does not take; false then.
bool writeExportLine(xfileio &file, const QString &line, bool &failed);
// The same for a file of one line or a caller that stops at the first refusal.
bool writeExportLine(xfileio &file, const QString &line);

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

// A line of a delimited cash file: its fields joined by the separator.
class DelimitedLine
{
public:
    DelimitedLine(QChar separator, const QStringList &fields) : m_line(fields.join(separator)) {}
    const QString &line() const { return m_line; }

private:
    QString m_line;
};

// One field of a fixed-width record: its caption (the name a reader and the messages use),
// first position counted from 1, width, alignment and fill. A value longer than the width
// is cut only in a field that says so (the names and texts the formats cut); in every other
// field (numbers, amounts, codes) it fails the record rather than shift or lose digits. A
// constant field holds its value from the start; every other field must be set, unless the
// layout marks it optional (an unset amount is never a blank one).
struct FixedField
{
    QString name;
    int pos = 1, len = 0;
    bool right = false; // aligned right, filled on the left
    QChar fill = u' ';
    bool cut = false;      // a longer value keeps its first (right-aligned: its last) characters
    QString value;         // a constant field's content
    bool optional = false; // a record may leave it unset: it stays blank

    // A text: left-aligned, filled with blanks, cut to the width.
    static FixedField text(QStringView name, int pos, int len);
    // A code or date that must fit: left-aligned, filled with fill.
    static FixedField exact(QStringView name, int pos, int len, QChar fill = u' ');
    // A number: right-aligned, filled with fill (zeros unless said), never cut.
    static FixedField number(QStringView name, int pos, int len, QChar fill = u'0');
    // A fixed text in its place.
    static FixedField constant(QStringView name, int pos, QStringView value);
    // The same field, cutting a longer value (a format that lets its numbers be cut).
    FixedField cutting() const;
    // The same field, left blank by the records that have nothing for it (the bank fields
    // of a payer who does not pay by debit).
    FixedField blankWhenUnset() const;
};

// The field table of a record kind: its name, its length and its fields; what lies between
// the fields is blank. Every layout there is stands in all() while it lives: the program's
// layouts are objects of their files, made before main(), so that the layout test finds
// each of them without a list of its own.
class FixedLayout
{
public:
    FixedLayout(QStringView name, int length, std::initializer_list<FixedField> fields);
    FixedLayout(QStringView name, int length, QList<FixedField> fields);
    FixedLayout(int length, std::initializer_list<FixedField> fields) : FixedLayout(u"", length, fields) {}
    FixedLayout(int length, QList<FixedField> fields) : FixedLayout(u"", length, std::move(fields)) {}
    FixedLayout(const FixedLayout &other);
    FixedLayout &operator=(const FixedLayout &) = delete;
    ~FixedLayout();

    // Every layout that lives now, in the order they were made.
    static QList<const FixedLayout *> all();

    const QString &name() const { return m_name; }
    int length() const { return m_length; }
    const QList<FixedField> &fields() const { return m_fields; }
    // The index of the field of that name, -1 when there is none.
    int indexOf(QStringView name) const;
    // The text of a field in a written record (for the readers of the files).
    QString read(const QString &record, QStringView name) const;
    QByteArray read(const QByteArray &record, QStringView name) const;
    // What is wrong with the table ("" when the fields lie in order, apart and inside the
    // length, and no name is given twice).
    QString check() const;

private:
    QString m_name;
    int m_length;
    QList<FixedField> m_fields;
};

// A record being built from its layout. Every field starts blank (a constant field as its
// value); set places a value, aligned and filled to the width with the field's fill, so that
// a number set empty is all zeros. A value that does not fit fails the record: ok() is false
// from then on and error() names the field and the value. So does a field that is neither
// constant nor optional and was never set: an unset "Betrag" is never written as a blank
// amount.
class FixedRecord
{
public:
    explicit FixedRecord(const FixedLayout &layout);

    FixedRecord &set(QStringView name, const QString &value);
    FixedRecord &set(QStringView name, qint64 number) { return set(name, QString::number(number)); }
    bool ok() const;
    QString error() const;
    // The record, exactly the layout's length.
    QString line() const;

private:
    // The first field that must be set and is not; "" when none.
    QString unsetField() const;

    const FixedLayout &m_layout;
    QStringList m_values;
    QList<bool> m_set;
    QString m_error;
};

} // namespace kita
