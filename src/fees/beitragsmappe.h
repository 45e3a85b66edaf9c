#pragma once

#include <QString>

namespace kita {

// The fee folder of the open client's operator: clients of one operator that keep the
// same fee folder share their fee types through it. Each fee type lies there in a file
// of its own, under its name, in the fee types' clipboard format (the fee type with all
// its amount sets), so that another client of the folder can paste it.
class xBeitragsMappe
{
public:
    // The open client belongs to an operator and names a fee folder.
    static bool active();
    // The folder ("" when the client keeps none): the system folder's "Beitragsmappen",
    // then the operator's number and the folder's name, with every character that could
    // lead elsewhere in a path replaced.
    static QString folder();
    // The file of a fee type of that name in the folder.
    static QString filename(const QString &folder, const QString &bez);

    // Writes the fee type with its amount sets into the folder, replacing the file of its
    // name there; false (said) when the file cannot be written.
    bool syncbeitragsart(qint64 bartnr);
};

} // namespace kita
