#pragma once

#include "util/hookregistry.h"

#include <QString>
#include <QStringList>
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
    // The language ids (short form, "de", "tr") of a child's language text, in the order of
    // the text: the import converter's conversion of the program's language table.
    std::function<QStringList(const QString &languages)> languageIds;

    template <class V> void visit(V &&v) const
    {
        v("sendFile", sendFile);
        v("languageIds", languageIds);
    }
};

ExportsHooks &exportsHooks();

} // namespace kita
