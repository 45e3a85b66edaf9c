#pragma once

#include <QString>

namespace kita {

// The children exports of a WinDIVA customer's folder, imported in one of the import
// modes ("SN", "MVTF", "WKTraeger", "TBQ", "Batch"; empty: "WKTraeger"), each file
// facility by facility with its fee types, progress and a protocol at the end. The
// folder is a setting of the mode, asked for when it is not set or not there. False
// when the mode is unknown, no folder was chosen or it holds no export.
bool importWK(const QString &mode = QString());
// The staff of WinDIVA's staff export, the file chosen by the user.
bool importWKPers();
// The clients of the facilities of a WinDIVA children export, the file chosen by the user.
bool importWKMandanten();

} // namespace kita
