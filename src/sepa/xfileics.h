#pragma once

#include "io/fileio.h"

#include <QString>

namespace kita {

// Writes iCalendar files: text values escaped, content lines folded at 75 octets.
class xfileics : public xfileio
{
public:
    // The text escaped for an iCalendar text value.
    static QString preparestr(const QString &cText);
    // One content line, folded into physical lines of at most 75 UTF-8 bytes, each
    // ended by CR LF; continuation lines begin with a blank. Bytes written.
    qint64 write(const QString &cText);
    // The physical lines write() gives for a content line.
    static QList<QByteArray> fold(const QString &cText);
};

} // namespace kita
