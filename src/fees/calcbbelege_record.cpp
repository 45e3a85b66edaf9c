// The billing run's reading record: its select lists and its rows, by the record's columns.

#include "fees/calcbbelege_record.h"

#include "data/connection.h"
#include "util/strings.h"

namespace kita {

// Builds the select list of one billing run reading from the column table kSatzColumns and turns
// the rows it gives back into BeitragsSatz records. The SatzReading constructor takes the columns
// whose source the reading kind knows and notes each in m_columns and, as select text, in
// m_select. take then puts cell i of a row under m_columns[i], so the two lists must grow together
// and in the same order.
QString BeitragsSatz::text(SatzCol c) const
{
    const Value &v = value(c);
    return v.isNull() ? QString() : v.toString().trimmed();
}

bool BeitragsSatz::flag(SatzCol c) const
{
    return istrue(value(c));
}

namespace {

// The table alias a reading takes a column from; none where it does not select it.
const char *aliasOf(SatzFrom from, SatzReading::Kind kind)
{
    switch (from) {
    case SatzFrom::K:
        return "k";
    case SatzFrom::G:
        return "g";
    case SatzFrom::A1:
        return "a1";
    case SatzFrom::A2:
        return "a2";
    case SatzFrom::A3:
        return "a3";
    case SatzFrom::M1:
        return "m1";
    case SatzFrom::M2:
        return "m2";
    case SatzFrom::M3:
        return "m3";
    case SatzFrom::B:
    case SatzFrom::OWN:
        return "b";
    case SatzFrom::VA:
        return kind == SatzReading::Kind::Vouchers ? "v" : "b";
    case SatzFrom::P:
        return kind == SatzReading::Kind::Run ? "p" : nullptr;
    case SatzFrom::U:
        return nullptr;
    }
    return nullptr;
}

bool isAddress(SatzFrom from)
{
    return from == SatzFrom::A1 || from == SatzFrom::A2 || from == SatzFrom::A3;
}

} // namespace

SatzReading::SatzReading(Kind kind, const QString &emailField)
{
    for (size_t i = 0; i < kSatzColumns.size(); ++i) {
        const SatzColumn &c = kSatzColumns.at(i);
        const char *alias = aliasOf(c.from, kind);
        if (!alias)
            continue;
        const QString column = QString::fromLatin1(c.column);
        m_columns.push_back(SatzCol(int(i)));
        // Source A1 with column iban becomes "a1.iban AS iban". For an address's email column,
        // emailField replaces the column read, while the alias keeps the record's name.
        m_select << QString::fromLatin1(alias) + u'.' +
                        (isAddress(c.from) && column == u"email" ? emailField : column) +
                        QStringLiteral(" AS ") + QString::fromLatin1(c.name);
    }
}

QString SatzReading::select() const
{
    return m_select.join(QStringLiteral(", "));
}

bool SatzReading::take(const QueryResult &rows, QList<BeitragsSatz> &out) const
{
    out.clear();
    const size_t width = m_columns.size();
    // An empty column list is let through and leaves the check to the rows. Every width is
    // compared before the first record is built, so a refused result leaves out empty, not half
    // filled.
    if (!rows.columns.isEmpty() && size_t(rows.columns.size()) != width)
        return false;
    for (const QList<Value> &r : rows.rows)
        if (size_t(r.size()) != width)
            return false;
    out.reserve(rows.size());
    for (const QList<Value> &r : rows.rows) {
        BeitragsSatz &rec = out.emplace_back();
        for (size_t i = 0; i < width; ++i)
            rec.m_v[size_t(m_columns[i])] = r.at(qsizetype(i));
    }
    return true;
}

} // namespace kita
