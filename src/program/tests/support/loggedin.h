#pragma once

// An installation whose windowed start reaches the main loop without a dialog: one
// user of client group 1 with the rights of the first user's role, logged in as the
// workstation's default user while the installation has the login switched off, and
// its first client "Mandant 1" (MANDANT1) in that group, unless the test lets the start
// ask for it.
// Its bank directory holds one bank, so that the bank-code checks come on.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "support/initestaccess.h"
#include "users/shippedtables.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/appcontext.h"

#include <QString>

namespace kita::test {

// The installation folder; "" when it could not be made.
inline QString prepareLoggedInInstallation(const QString &home, bool withClient = true)
{
    const QString dir = prepareInstallation(home);
    if (dir.isEmpty())
        return QString();
    QString perms;
    for (const StandardRole &r : shippedStandardRoles())
        if (r.rolenr == 100)
            perms = r.perm;
    // The key the program takes from the workstation ini.
    SimpleContext ctx;
    ctx.setOption(QStringLiteral("installationkeyfile"), dir + QStringLiteral("installation.key"));
    ScopedAppContext scope(&ctx);
    Session s;
    if (!s.openSystem(dir + QStringLiteral("system")) || !createSystemTables(s.connection()) ||
        !s.connection().exec(
            QStringLiteral("INSERT INTO sys.sysuse (usernr, mangrpnr, name, fullname, super, "
                           "perm, rolenr, dioezese) VALUES (1, 1, 'anna', 'Anna', 1, ?, 100, 'A')"),
            {Value(xuser::storedUserPerm(1, perms))}) ||
        !Catalogue::createTable(s.connection(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                QStringLiteral("sys")) ||
        !s.connection().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bic, pz) VALUES "
                                            "('37040044', 'Commerzbank', 'COBADEFFXXX', '13')")))
        return QString();
    if (withClient &&
        (!createUserTables(s.connection()) || !data_create_db(dir + QStringLiteral("MANDANT1")) ||
         !s.connection().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name) VALUES "
                                             "(1, 'MANDANT1', 'Mandant 1', 'Mandant 1')")) ||
         !s.connection().exec(
             QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1000, 1, 1)")) ||
         !s.connection().exec(QStringLiteral(
             "INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Standardgruppe', 'A')"))))
        return QString();
    xprofile sys;
    sys.cinifilename = dir + QStringLiteral("system/diva.ini");
    xprofile ws;
    ws.cinifilename = dir + QStringLiteral("diva.ini");
    const bool set =
        iniSet(sys, QStringLiteral("Login"), QStringLiteral("UserLogin"), Value(QStringLiteral("OFF"))) &&
        iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("DefaultUser"), Value(qint64(1)));
    return set ? dir : QString();
}

} // namespace kita::test
