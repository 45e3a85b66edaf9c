#pragma once

#include "data/bo.h"

#include <QDateTime>

namespace kita {

// Adds the register LOGFILES (system folder, data id "lf") to the catalogue; runs once.
void registerLogFilesTable();

// The register of protocol files opened by type.
class bologfiles : public xbo
{
public:
    bologfiles();

    // A new row, written at once, when type and heading are both given; the key
    // comes from the system counter "LOGFILES" (the server's on an SQL server).
    // file: the path relative to the log folder. An invalid start means now.
    bool addlogfile(const QString &type, const QString &heading, const QString &file,
                    const QDateTime &start = QDateTime(), qint64 mannr = 0);

protected:
    bool createtabledef() override;
};

} // namespace kita
