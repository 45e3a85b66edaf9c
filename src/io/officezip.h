#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;

namespace kita {

// The parts of an office document (.xlsx, .docx, .odt) and what reading one may take.
// A document is small as packed and may unpack to gigabytes (a part of one repeated
// byte, a sheet of millions of cells), so every reader goes through these bounds and
// refuses a document beyond them with a message that names the file.
struct OfficePart
{
    QString name;
    QByteArray data;
};

namespace officebounds {
// All parts of one document together, unpacked (pictures included).
constexpr quint64 kMaxUnpacked = quint64(256) << 20;
// One part that is parsed as XML.
constexpr qsizetype kMaxXmlPart = qsizetype(64) << 20;
// Elements and attributes of one part parsed into a document tree (some hundred bytes
// of memory each).
constexpr qsizetype kMaxXmlNodes = 500000;
// Cells (and shared texts) that the reader of a workbook's values keeps.
constexpr qsizetype kMaxCells = 1000000;
constexpr int kMaxParts = 10000;
} // namespace officebounds

class OfficeArchive
{
public:
    explicit OfficeArchive(const QString &file);
    ~OfficeArchive();
    OfficeArchive(const OfficeArchive &) = delete;
    OfficeArchive &operator=(const OfficeArchive &) = delete;

    // False when the file is no zip archive (error() says so). An archive whose parts
    // together declare more than the bounds is open, with error() set, and reads nothing.
    bool isOpen() const { return m_zip != nullptr; }
    // Every part in the archive's order; false with error() when the archive is
    // damaged or beyond the bounds.
    bool readAll(QList<OfficePart> &parts);
    // One part by name: empty when it is missing (found false); empty with error()
    // set when it is damaged or takes the document beyond the bounds. An XML part is
    // also held to kMaxXmlPart.
    QByteArray read(const QString &name, bool *found = nullptr);
    // "" while nothing went wrong.
    QString error() const { return m_error; }

    // The message for a document beyond the bounds.
    static QString tooLarge(const QString &file);

private:
    bool readIndex(quint64 index, QByteArray &out);
    QString m_file;
    zip *m_zip = nullptr;
    quint64 m_total = 0;
    QString m_error;
};

// True when the XML holds no more than maxNodes elements and attributes and is no
// larger than kMaxXmlPart, checked by a streaming pass before a tree is built of it.
bool xmlWithinBounds(const QByteArray &xml, qsizetype maxNodes = officebounds::kMaxXmlNodes);

} // namespace kita
