#pragma once

#include "util/hookregistry.h"

#include <QString>
#include <functional>

namespace kita {

enum class ExportUpload { Sent, Incomplete, Failed };

// What the exporters need from the program above them.
struct ExportsHooks
{
    // Uploads a written file by SFTP to the connection of that name among the portal
    // connections, under its own name into the server folder (the server's host key
    // checked); Incomplete when the connection's settings are incomplete, Failed with
    // the transfer's error text in error.
    std::function<ExportUpload(const QString &destination, const QString &file, const QString &caption,
                               QString &error)>
        sendFile;

    template <class V> void visit(V &&v) const { v("sendFile", sendFile); }
};

ExportsHooks &exportsHooks();

} // namespace kita
