#pragma once

#include "bofixture.h"
#include "data/clientschema.h"
#include "data/pdef.h"
#include "data/services_tables.h"

#include <QDir>
#include <QFile>

namespace kita::test {

// A session with the system tables, the service tables, the client's key table and
// lock table; client 5 of group 3 active, user 7 logged in, users 7 and 8 known.
class ServicesFixture : public BoFixture
{
protected:
    void SetUp() override
    {
        BoFixture::SetUp();
        ctx.setFolder(u't', dir.path() + QStringLiteral("/tmp"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        ASSERT_TRUE(createClientTable(db(), QStringLiteral("block")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname) VALUES "
                                             "(7, 'anna', 'Anna Alt'), (8, 'bert', 'Bert & <Sohn>')")));
    }
    static QString readFile(const QString &name)
    {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }
};

} // namespace kita::test
