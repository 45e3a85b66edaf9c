/*
 * Ties three roster tables to the shared base class and adds the steps that plain reading and
 * writing lack. A day set arrives as one text with its duties joined by "#"; getorsetdznr splits
 * it into the columns d1 to d10, looks for an existing row by checksum and makes one when none
 * matches, so that weekday entries can share it by number. Removal runs the other way:
 * deleteifnoreference drops a day set once dienstwt no longer points to it, and deleting a
 * template takes its weekday entries along in a second step.
 */
#include "staff/roster/rostertables.h"

#include "data/datareader.h"

#include <array>

namespace kita {

namespace {

quint32 crc32Of(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ quint8(ch)) & 0xFFu] ^ (crc >> 8);
    // CRC-32 starts from all ones and inverts the result at the end. The bytes of "123456789" must
    // give 3421780262, a handy check after a change here.
    return crc ^ 0xFFFFFFFFu;
}

void setupBo(xbo &bo, const char *table, const char *key, const char *dsid, const char *name)
{
    bo.define({.table = table,
               .key = key,
               .dsid = dsid,
               .name = name,
               .path = "%d\\",
               .mode = "o",
               .autokeymode = "Md",
               .appendonsave = true});
    bo.ckeytype = QStringLiteral("N");
}

// The first ten items of a day-set text, trimmed, empty ones left out.
QStringList dutiesOf(const QString &text)
{
    QStringList out;
    // The table has ten duty columns, so an eleventh item is dropped. "a# #b" gives the two duties
    // a and b.
    for (const QString &item : text.split(u'#')) {
        const QString d = item.trimmed();
        if (!d.isEmpty() && out.size() < 10)
            out << d;
    }
    return out;
}

} // namespace

QString dienstHash(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return QString::number(crc32Of(text.toUtf8()));
}

boDienstP::boDienstP()
{
    setupBo(*this, "dienstp", "dpnr", "dp", "Dienstpläne");
}

std::optional<qint64> boDienstP::getdpnrbyname(const QString &name)
{
    QueryResult r;
    const ReadOutcome read =
        readDataRows(cdsid, QStringLiteral("%d\\dienstp"), QStringLiteral("dpnr, bez"),
                     QStringLiteral("typ = ?"), {Value(QStringLiteral("V"))}, QStringLiteral("dpnr"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return 0;
    // Rows come in key order, so of two templates with the same name the lower number wins. Only
    // blanks at the end are cut: a stored "Sommer  " matches "Sommer", one with a leading blank
    // does not.
    for (const auto &row : r.rows) {
        QString bez = row.value(1).toString();
        while (bez.endsWith(u' '))
            bez.chop(1);
        if (bez == name)
            return row.value(0).toInt();
    }
    return 0;
}

bool boDienstP::beforedeletedataset()
{
    // The key is noted before the row goes, because afterdeletedataset needs it to find the
    // weekday entries.
    m_deleting = ds.value(ckeyfield).toInt();
    return true;
}

bool boDienstP::afterdeletedataset()
{
    if (m_deleting <= 0)
        return true;
    boDienstWT wt;
    wt.setDataEnv(dataEnv());
    // Entries of another typ stay even when they carry this dpnr.
    const bool ok =
        wt.sqldelete(QStringLiteral("dpnr = ? AND typ = ?"), {Value(m_deleting), Value(QStringLiteral("V"))});
    m_deleting = 0;
    return ok;
}

boDienstZ::boDienstZ()
{
    setupBo(*this, "dienstz", "dznr", "dz", "Dienstzeiten");
}

QString boDienstZ::textofrow(const QList<Value> &duties)
{
    QStringList out;
    for (const Value &v : duties) {
        const QString d = v.toString().trimmed();
        if (!d.isEmpty())
            out << d;
    }
    return out.join(u'#');
}

qint64 boDienstZ::getorsetdznr(const QString &text, const QString &hash)
{
    if (text.isEmpty())
        return 0;
    const QString h = hash.isEmpty() ? gethash(text) : hash;
    const QStringList duties = dutiesOf(text);
    // The duties in the form that textofrow builds from a stored row, so the comparison below
    // ignores blanks around a duty. The checksum is still that of the text as given.
    const QString wanted = duties.join(u'#');
    QueryResult r;
    const ReadOutcome stored = readDataRows(
        cdsid, QStringLiteral("%d\\dienstz"), QStringLiteral("dznr, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10"),
        QStringLiteral("dhash = ?"), {Value(h)}, QStringLiteral("dznr"), r);
    // A day set that cannot be looked up is not stored a second time under a new number.
    if (stored == ReadOutcome::Failed)
        return 0;
    if (stored == ReadOutcome::Rows) {
        for (const auto &row : r.rows)
            if (textofrow(row.mid(1)) == wanted)
                return row.value(0).toInt();
    }
    if (!new_())
        return 0;
    for (int i = 0; i < duties.size(); ++i)
        ds.set(QStringLiteral("d%1").arg(i + 1), Value(duties.at(i)));
    ds.set(QStringLiteral("dhash"), Value(h));
    if (!write())
        return 0;
    return ds.value(ckeyfield).toInt();
}

bool boDienstZ::deleteifnoreference(qint64 dznr)
{
    if (dznr <= 0)
        return false;
    xdatareader dr;
    dr.setDataEnv(dataEnv());
    // An entry that is to give up its day set must be deleted or pointed elsewhere before this
    // call, or its own reference keeps the row.
    if (dr.getrefcount(QStringLiteral("dw"), QStringLiteral("%d\\dienstwt"), QStringLiteral("dznr"),
                       Value(dznr)) > 0)
        return false;
    return delete_(Value(dznr));
}

boDienstWT::boDienstWT()
{
    setupBo(*this, "dienstwt", "dwtnr", "dw", "Dienstwochentage");
}

bool boDienstWT::copy(qint64 key, const QDate &von, const QDate &bis)
{
    // The source is read into a separate object, so that new_ on this one cannot disturb the
    // values still to be copied.
    boDienstWT src;
    src.setDataEnv(dataEnv());
    if (!src.read(Value(key)))
        return false;
    if (!new_())
        return false;
    // The key field is left out on purpose: the copy is a row of its own.
    for (const char *f : {"adrnr", "wot", "dznr", "dpnr", "typ", "info"})
        ds.set(QString::fromLatin1(f), src.ds.value(QString::fromLatin1(f)));
    ds.set(QStringLiteral("von"), von.isValid() ? Value(von) : Value());
    ds.set(QStringLiteral("bis"), bis.isValid() ? Value(bis) : Value());
    return write();
}

} // namespace kita
