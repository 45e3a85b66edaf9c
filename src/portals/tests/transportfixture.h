#pragma once

// A client of a temporary installation as the portal transports see it: the system tables
// with the client record (portal profile, portal id, facility number, DORAZEDE profile),
// a system and a group ini, a temp folder and an installation key of its own.

#include "app/xprofile.h"
#include "data/registry.h"
#include "portals/webservice.h"
#include "support/clientfixture.h"
#include "users/usertables.h"
#include "util/appcontext.h"

#include <QFile>

namespace kita::test {

class TransportFixture : public ClientFixture
{
protected:
    TransportFixture() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, portalverf, portalid, "
                                             "einrnummer, klprofil) VALUES (1, 'K1', 'Kita Sonnenschein', "
                                             "'KITAPLANER-NORD', 'P-4711', '1234', 'NORD')")))
            << db().lastError().toStdString();
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        QDir().mkpath(tmp());
        ctx.setPath(Folder::Tmp, tmp());
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
        setActivePortalSource({});
    }
    void TearDown() override
    {
        setActivePortalSource({});
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }

    QString tmp() const { return dir.path() + QStringLiteral("/tmp/"); }
    // The stored value of a profile entry, as its bytes lie in the table.
    QString storedProfile(const QString &name)
    {
        const QStringList rows = queryRows(
            db(),
            QStringLiteral("SELECT value FROM sys.reg WHERE trim(sect) = 'PORTAL' AND trim(grup) = 'CONNECT' "
                           "AND trim(name) = ?"),
            {Value(name)});
        return rows.value(0);
    }
    void setProfile(const QString &name, const QString &value)
    {
        xregistry reg;
        reg.setsysdef(QStringLiteral("PORTAL"), QStringLiteral("CONNECT"), name, value);
    }
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    xprofile sysini, groupini;
};

} // namespace kita::test
