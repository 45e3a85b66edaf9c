#pragma once

// Zip archives made and read by the tests with libzip directly, beside the program's
// own archive layer: office documents and workbooks to feed it, parts of what it wrote.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <zip.h>

namespace kita::test {

struct ZipPart
{
    const char *name;
    QByteArray data;
};

// An archive of these parts in their order; a "mimetype" part is stored uncompressed,
// as OpenDocument asks.
inline void writeZip(const QString &file, const QList<ZipPart> &parts)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const ZipPart &p : parts) {
        zip_source_t *src = zip_source_buffer(za, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, p.name, src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        if (QByteArray(p.name) == "mimetype")
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// The bytes of one part of the archive; empty when the archive or the part is missing.
inline QByteArray readZipPart(const QString &file, const char *name)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!za)
        return QByteArray();
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(za, name, 0);
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

} // namespace kita::test
