/*
 * Filters text down to what the Windows-1252 code page can hold and lays it out as delimited or
 * fixed-width records. ansiText does the character work for ansiField, Text1252 and
 * writeExportLine; what it cannot convert comes back through the refused argument, and the caller
 * decides whether to stop. Fixed-width records are driven by a FixedLayout: FixedRecord takes
 * values by field name, keeps the first error, and line() pads the values into their positions.
 * Text whose transliteration changes its length has to be converted before it is placed, since
 * converting the finished line would shift the fields behind it.
 */
#include "exports/exportlines.h"

#include "io/fileio.h"
#include "util/messages.h"
#include "util/sepatext.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace kita {

namespace {

bool inCodePage(char16_t c)
{
    // Built once, from the decoder's own table, because code page bytes and Unicode values differ
    // above 0x7F: byte 0x80 is "€", U+20AC, so a plain test for c < 256 would refuse it.
    static const QSet<char16_t> chars = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder dec("windows-1252");
        const QString decoded = dec.decode(all);
        QSet<char16_t> set;
        for (const QChar ch : decoded)
            set.insert(ch.unicode());
        return set;
    }();
    return c < 0x80 || chars.contains(c);
}

} // namespace

QString ansiText(const QString &text, QString *refused)
{
    QString out;
    out.reserve(text.size());
    // A run of foreign characters goes through the transliteration as a whole: Greek letters
    // take their Latin form from their neighbours.
    QString foreign;
    const auto flush = [&] {
        if (!foreign.isEmpty())
            out += sepaCharsetText(foreign, SepaCharset::Text, refused);
        foreign.clear();
    };
    for (const QChar ch : text) {
        // Each half of a surrogate pair joins the foreign run, so both halves reach the
        // transliteration together.
        if (!ch.isSurrogate() && inCodePage(ch.unicode())) {
            // The pending run has to go out before this character, or the text would change its
            // order.
            flush();
            out += ch;
        } else {
            foreign += ch;
        }
    }
    // A run that reaches the end of the text has no following character to flush it.
    flush();
    return out;
}

QString ansiField(const QString &text, QChar separator, QString *refused)
{
    QString t = ansiText(text, refused);
    // Runs after the transliteration, so a separator that the transliteration itself produces is
    // caught too. With ";" as separator "A;B" becomes "A/B"; where the separator is a tab, the
    // first branch wins and it becomes a blank. Each replacement is one for one, so the length
    // stays.
    for (QChar &ch : t) {
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
        else if (ch == separator)
            ch = u'/';
    }
    return t;
}

QString Text1252::operator()(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain)
        if (c.unicode() < 0x20)
            c = u' ';
    QString lost;
    const QString out = ansiText(plain, &lost);
    // Split by code point, not by QChar, so that a character outside the basic plane is listed
    // once and whole rather than as two halves.
    for (const char32_t c : lost.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (!m_refused.contains(one))
            m_refused << one;
    }
    return out;
}

QString Text1252::message() const
{
    if (m_refused.isEmpty())
        return QString();
    return QStringLiteral("Die Exportdatei kann folgende Zeichen nicht enthalten: ") + m_refused.join(u' ') +
           u'\r' + QStringLiteral("Bitte korrigieren Sie die Namen und Texte der Beitragszahler.");
}

// Nothing of a refused line reaches the file. failed is only ever set here, not cleared, so the
// caller starts it as false once per run and can go on through the remaining lines to a single
// message. A write that takes nothing sets failed without a message of its own, and later refusals
// then stay silent too.
bool writeExportLine(xfileio &file, const QString &line, bool &failed)
{
    QString refused;
    const QString t = ansiText(line, &refused);
    if (!refused.isEmpty()) {
        // A "?" in place of a letter would reach the accounting system as the name.
        if (!failed)
            MsgErr(QStringLiteral("Die Exportdatei ") + file.cfilename +
                   QStringLiteral(" kann nicht erzeugt werden!\rDie Zeichen \"") + refused +
                   QStringLiteral("\" können in der Datei nicht dargestellt werden:\r") + line.left(200));
        failed = true;
        return false;
    }
    if (file.write(t) <= 0) {
        failed = true;
        return false;
    }
    return true;
}

bool writeExportLine(xfileio &file, const QString &line)
{
    // The flag lives for this call only, so every refused line shows its message.
    bool failed = false;
    return writeExportLine(file, line, failed);
}

QString expandPattern(const QString &pattern, const std::function<bool(const QString &, QString &)> &value)
{
    static const QRegularExpression placeholder(QStringLiteral("\\[[A-Z0-9]+\\]"));
    QString t;
    qsizetype from = 0;
    // The matches are taken from the pattern, not from the growing result, which is why an
    // inserted value is never searched for placeholders.
    for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        t += pattern.mid(from, m.capturedStart() - from);
        QString v;
        t += value(m.captured(), v) ? v : m.captured();
        from = m.capturedEnd();
    }
    t += pattern.mid(from);
    // One pass halves a run of blanks: four become two, then one. A run of five goes to three and
    // ends as two.
    for (int i = 0; i < 2; ++i) {
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
        t = t.trimmed();
    }
    return t;
}

void PipeRecord::set(int field, const QString &value)
{
    // A field number outside 1 to size() is ignored without any report.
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
    // The second trim removes a blank the cut may leave at the end: "abc def" with maxlen 4 is cut
    // to "abc " and ends as "abc".
    QString t = value.trimmed().left(maxlen).trimmed();
    if ((!separator.isEmpty() && t.contains(separator)) || t.contains(u'\'') || t.contains(u'"')) {
        // Inner double quotes go first, so that the only ones left are the enclosing pair: Kita
        // "Sonne" becomes "Kita 'Sonne'". The enclosing quotes come on top of maxlen, so the
        // result can be two characters longer.
        t.replace(u'"', u'\'');
        if (quote)
            t = u'"' + t + u'"';
        else if (!separator.isEmpty())
            t.replace(separator, QStringLiteral(" "));
    }
    return t;
}

} // namespace kita

namespace kita {

FixedField FixedField::text(QStringView name, int pos, int len)
{
    return {name.toString(), pos, len, false, u' ', true, QString(), false};
}

FixedField FixedField::exact(QStringView name, int pos, int len, QChar fill)
{
    return {name.toString(), pos, len, false, fill, false, QString(), false};
}

FixedField FixedField::number(QStringView name, int pos, int len, QChar fill)
{
    return {name.toString(), pos, len, true, fill, false, QString(), false};
}

FixedField FixedField::constant(QStringView name, int pos, QStringView value)
{
    // The width is taken from the value, so a constant always fills its field exactly.
    return {name.toString(), pos, int(value.size()), false, u' ', false, value.toString(), false};
}

FixedField FixedField::cutting() const
{
    FixedField f = *this;
    f.cut = true;
    return f;
}

FixedField FixedField::blankWhenUnset() const
{
    FixedField f = *this;
    f.optional = true;
    return f;
}

namespace {

// The layouts that live; a layout enters it when made and leaves it when it goes. Made at
// the first layout's start, it goes after the last of the program's layouts.
QList<const FixedLayout *> &livingLayouts()
{
    static QList<const FixedLayout *> layouts;
    return layouts;
}

} // namespace

FixedLayout::FixedLayout(QStringView name, int length, std::initializer_list<FixedField> fields)
    : m_name(name.toString()), m_length(length), m_fields(fields)
{
    livingLayouts().append(this);
}

FixedLayout::FixedLayout(QStringView name, int length, QList<FixedField> fields)
    : m_name(name.toString()), m_length(length), m_fields(std::move(fields))
{
    livingLayouts().append(this);
}

FixedLayout::FixedLayout(const FixedLayout &other)
    : m_name(other.m_name), m_length(other.m_length), m_fields(other.m_fields)
{
    // A copy is a layout with its own address and has to register itself; the implicit copy
    // constructor would leave it out of all().
    livingLayouts().append(this);
}

FixedLayout::~FixedLayout()
{
    livingLayouts().removeOne(this);
}

QList<const FixedLayout *> FixedLayout::all()
{
    // The list is a copy, but its pointers are valid only as long as the layouts they name.
    return livingLayouts();
}

int FixedLayout::indexOf(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name == name)
            return i;
    return -1;
}

QString FixedLayout::read(const QString &record, QStringView name) const
{
    const int i = indexOf(name);
    // Positions count from 1, mid from 0. An unknown name gives an empty text, and a record that
    // ends early gives what is left of the field.
    return i < 0 ? QString() : record.mid(m_fields.at(i).pos - 1, m_fields.at(i).len);
}

QByteArray FixedLayout::read(const QByteArray &record, QStringView name) const
{
    const int i = indexOf(name);
    return i < 0 ? QByteArray() : record.mid(m_fields.at(i).pos - 1, m_fields.at(i).len);
}

QString FixedLayout::check() const
{
    int end = 0; // the last position taken so far
    QSet<QString> names;
    for (const FixedField &f : m_fields) {
        if (f.name.isEmpty() || names.contains(f.name))
            return QStringLiteral("Feldname \"%1\" fehlt oder ist doppelt").arg(f.name);
        names.insert(f.name);
        // Fields must be listed by ascending position without overlap: after one at position 1
        // with length 5, end is 5 and the next may start at 6 or later. The last may end exactly
        // on the record's length.
        if (f.len <= 0 || f.pos <= end || f.pos + f.len - 1 > m_length)
            return QStringLiteral(
                       "Feld \"%1\" (%2, %3) liegt nicht hinter dem vorigen im Satz von %4 Zeichen")
                .arg(f.name)
                .arg(f.pos)
                .arg(f.len)
                .arg(m_length);
        if (f.value.size() > f.len)
            return QStringLiteral("Feld \"%1\" ist für seinen Wert zu kurz").arg(f.name);
        end = f.pos + f.len - 1;
    }
    return QString();
}

// The layout is held by reference and must outlive the record. m_values and m_set run parallel to
// its fields, and a constant with content counts as set from the start.
FixedRecord::FixedRecord(const FixedLayout &layout) : m_layout(layout)
{
    for (const FixedField &f : layout.fields()) {
        m_values << f.value;
        m_set << !f.value.isEmpty();
    }
}

QString FixedRecord::unsetField() const
{
    const QList<FixedField> &fields = m_layout.fields();
    for (int i = 0; i < fields.size(); ++i)
        if (!m_set.at(i) && !fields.at(i).optional && fields.at(i).value.isEmpty())
            return fields.at(i).name;
    return QString();
}

bool FixedRecord::ok() const
{
    return m_error.isEmpty() && unsetField().isEmpty();
}

QString FixedRecord::error() const
{
    if (!m_error.isEmpty())
        return m_error;
    const QString unset = unsetField();
    return unset.isEmpty() ? QString()
                           : QStringLiteral("Das Feld \"%1\" des Datensatzes ist nicht gesetzt; die "
                                            "Exportdatei wird nicht erzeugt.")
                                 .arg(unset);
}

FixedRecord &FixedRecord::set(QStringView name, const QString &value)
{
    const int i = m_layout.indexOf(name);
    if (i < 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Der Datensatz hat kein Feld \"%1\".").arg(name);
        return *this;
    }
    const FixedField &f = m_layout.fields().at(i);
    // A misfit leaves the field's former value in place. Only the first error is kept, so calls
    // can be chained and checked once at the end through ok().
    if (value.size() > f.len && !f.cut) {
        // Cut, the value would name another payer or amount; longer, it would shift every
        // field behind it.
        if (m_error.isEmpty())
            m_error = QStringLiteral("Der Wert \"%1\" passt nicht in das Feld \"%2\" (%3 Stellen) des "
                                     "Datensatzes; die Exportdatei wird nicht erzeugt.")
                          .arg(value, f.name)
                          .arg(f.len);
        return *this;
    }
    m_values[i] = value;
    // Set even for an empty value, which tells a field deliberately left empty (filled with its
    // fill character) from one never set.
    m_set[i] = true;
    return *this;
}

// Does not look at ok(); a caller checks that first, since a failed record still yields a line of
// full length.
QString FixedRecord::line() const
{
    QString rec(m_layout.length(), u' ');
    const QList<FixedField> &fields = m_layout.fields();
    for (int i = 0; i < fields.size(); ++i) {
        const FixedField &f = fields.at(i);
        const QString &v = m_values.at(i);
        if (!m_set.at(i))
            continue;
        QString placed;
        // Either way placed is exactly f.len long, so the replace below keeps the record's length.
        // In a right-aligned field of 8 filled with zeros "1250" becomes "00001250"; a cutting one
        // of 5 keeps "34567" of "1234567".
        if (v.size() >= f.len)
            placed = f.right ? v.right(f.len) : v.left(f.len);
        else
            placed = f.right ? v.rightJustified(f.len, f.fill) : v.leftJustified(f.len, f.fill);
        rec.replace(f.pos - 1, f.len, placed);
    }
    return rec;
}

} // namespace kita
