#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the transfers and imports of this module read, one row each.
// Each is kept in a section that only the run names (an upload's, an import procedure's own), so a
// reader takes the row in that section (in()); the section a row names is the usual one.
struct IoSettingDefs
{
    // An upload's own section of its file: the address, the folder below it (scrambled), the server,
    // the FTP proxy and the port, the first folder, passive FTP, TLS (explicit or implicit) and the
    // certificates of the authorities.
    SettingDef url, par3, server, proxy, proxyportnr, initdir, passiv, explicittls, ftps, cafile;
    // The login, kept encrypted (par10 the user, par9 the password); one an administrator wrote in
    // clear (ftpuser, ftppassw) is encrypted at its first use and then emptied. Never logged.
    SettingDef par10, par9, ftpuser, ftppassw;
    // The login of the transfers of the first version of the parameters, scrambled.
    SettingDef init1, init2;
    // An import procedure's source and target folders, in its own section [Import<procedure>].
    SettingDef quellpfad, zielpfad;

    QList<const SettingDef *> all() const;
};

const IoSettingDefs &ioSettingDefs();

} // namespace kita
