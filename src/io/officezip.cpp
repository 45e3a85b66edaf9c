/*
 * Opens an office document as a zip archive and hands out its unpacked parts within fixed size
 * limits. The constructor adds up the declared sizes first, and readIndex() then holds every
 * single read to the same limits through a running total. The first failure is kept in m_error,
 * and from then on readAll() and read() return nothing, so a caller can read several parts and
 * check error() afterwards.
 */
#include "io/officezip.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <zip.h>

namespace kita {

OfficeArchive::OfficeArchive(const QString &file) : m_file(file)
{
    int err = 0;
    m_zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!m_zip) {
        m_error = QStringLiteral("Die Datei '%1' ist kein Office-Dokument oder beschädigt.").arg(file);
        return;
    }
    // The sizes the parts declare, all of them, whichever a reader needs: a document
    // beyond the bounds is refused by every reader alike.
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    quint64 declared = 0;
    // With too many entries the loop doesn't run at all, since the count alone refuses the
    // document. Each size is capped at one byte over the limit: a single oversized part still
    // exceeds it, while the sum over at most 10000 parts can't overflow 64 bits.
    for (zip_int64_t i = 0; i < n && n <= officebounds::kMaxParts; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            declared += std::min<quint64>(st.size, officebounds::kMaxUnpacked + 1);
    }
    if (n > officebounds::kMaxParts || declared > officebounds::kMaxUnpacked)
        m_error = tooLarge(file);
}

OfficeArchive::~OfficeArchive()
{
    // The archive is only read, so it is discarded and not closed with a write-back.
    if (m_zip)
        zip_discard(m_zip);
}

QString OfficeArchive::tooLarge(const QString &file)
{
    return QStringLiteral("Die Datei '%1' wird nicht gelesen: sie ist entpackt größer, als ein "
                          "Office-Dokument sein darf, oder enthält zu viele Zellen.")
        .arg(file);
}

// Needs an open archive; readAll() and read() check that before calling.
bool OfficeArchive::readIndex(quint64 index, QByteArray &out)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        m_error = QStringLiteral("Die Datei '%1' ist beschädigt.").arg(m_file);
        return false;
    }
    // The declared size bounds what is read: a part never unpacks beyond it.
    const QString name = QString::fromUtf8(st.name);
    const bool xml = name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ||
                     name.endsWith(QStringLiteral(".rels"), Qt::CaseInsensitive);
    // Written as a subtraction because m_total + st.size could wrap around. m_total never exceeds
    // kMaxUnpacked, so the difference can't go below zero. With 200 MiB already read, a part of 57
    // MiB is refused and one of 56 MiB still fits.
    if (st.size > officebounds::kMaxUnpacked - m_total ||
        (xml && st.size > quint64(officebounds::kMaxXmlPart))) {
        m_error = tooLarge(m_file);
        return false;
    }
    // Counted per read, not per part: reading the same part twice uses up its size twice.
    m_total += st.size;
    zip_file_t *zf = zip_fopen_index(m_zip, index, 0);
    if (!zf) {
        m_error = QStringLiteral("Die Datei '%1' ist beschädigt.").arg(m_file);
        return false;
    }
    out = QByteArray(qsizetype(st.size), Qt::Uninitialized);
    // The buffer is uninitialized, so anything short of the full declared size counts as damage.
    // An empty part needs no read.
    const bool ok = st.size == 0 || zip_fread(zf, out.data(), st.size) == zip_int64_t(st.size);
    zip_fclose(zf);
    if (!ok) {
        out.clear();
        m_error = QStringLiteral("Die Datei '%1' ist beschädigt.").arg(m_file);
    }
    return ok;
}

bool OfficeArchive::readAll(QList<OfficePart> &parts)
{
    parts.clear();
    if (!m_zip || !m_error.isEmpty())
        return false;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    if (n > officebounds::kMaxParts) {
        m_error = tooLarge(m_file);
        return false;
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        OfficePart p;
        const char *name = zip_get_name(m_zip, zip_uint64_t(i), 0);
        p.name = QString::fromUtf8(name ? name : "");
        if (!readIndex(zip_uint64_t(i), p.data)) {
            // The caller gets all parts or none.
            parts.clear();
            return false;
        }
        parts << p;
    }
    return true;
}

QByteArray OfficeArchive::read(const QString &name, bool *found)
{
    if (found)
        *found = false;
    if (!m_zip || !m_error.isEmpty())
        return QByteArray();
    const zip_int64_t i = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (i < 0)
        return QByteArray();
    // Set before the read, so a damaged part reports found as true with an empty result, unlike a
    // missing one.
    if (found)
        *found = true;
    QByteArray out;
    return readIndex(zip_uint64_t(i), out) ? out : QByteArray();
}

bool xmlWithinBounds(const QByteArray &xml, qsizetype maxNodes)
{
    if (xml.size() > officebounds::kMaxXmlPart)
        return false;
    QXmlStreamReader r(xml);
    qsizetype nodes = 0;
    while (!r.atEnd()) {
        // An element counts as one plus its attributes: <a b="1" c="2"/> is 3 nodes. Text and end
        // tags are free, and exactly maxNodes is still allowed.
        if (r.readNext() == QXmlStreamReader::StartElement) {
            nodes += 1 + r.attributes().size();
            if (nodes > maxNodes)
                return false;
        }
    }
    // A part that does not parse is the tree builder's to refuse.
    return true;
}

} // namespace kita
