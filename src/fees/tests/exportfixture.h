#pragma once

// A client for the fee exporters: its tables, a client record with its interface
// parameters, the system and group ini of the export settings as files of their own, and
// a fee cursor made from literal rows.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {

// The test client's context with ini stores that are real files.
class IniContext : public SimpleContext
{
public:
    explicit IniContext(const QString &folder)
    {
        m_group.cinifilename = folder + QStringLiteral("/group.ini");
        m_system.cinifilename = folder + QStringLiteral("/system.ini");
    }
    const IniProfile &ini(IniScope which) const override
    {
        return which == IniScope::System ? static_cast<const IniProfile &>(m_system) : m_group;
    }
    xprofile m_group{QStringLiteral("groupini")};
    xprofile m_system{QStringLiteral("sysini")};
};

class ExportFixture : public ClientFixture
{
protected:
    ExportFixture()
        : ClientFixture(ClientSetup()
                            .client(QStringLiteral("T1"), 5)
                            .clientTables()
                            .systemTables()
                            .today(QDate(2026, 3, 20)))
    {
        ictx.setToday(QDate(2026, 3, 20));
        ictx.setNow(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        ictx.setClient(QStringLiteral("T1"), 5);
        ictx.setPath(Folder::User, dir.path());
        ictx.setFolder(u't', dir.path());
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        exec("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id TEXT, extmanid TEXT, "
             "extmanpar TEXT, parentnr INTEGER, einrichtng TEXT, kname TEXT)");
        exec("INSERT INTO sys.sysman (mannr, id, extmanid, extmanpar, parentnr, einrichtng) VALUES (5, 'T1 "
             "', ' 12', "
             "'4711; KST9 ;X', 0, 'Kita Sonnenschein')");
    }
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    // The export settings of the fee section.
    void setting(const char *key, const Value &v)
    {
        ictx.m_group.set(QStringLiteral("Beitrag"), QString::fromLatin1(key), v);
    }
    // A fee cursor from a SELECT of literal rows; amounts in euros.
    void feeCursor(const QString &select)
    {
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("curBAB"), select, {},
                                   {{QStringLiteral("menge"), u'Y'},
                                    {QStringLiteral("ebetrag"), u'Y'},
                                    {QStringLiteral("betragbz"), u'Y'},
                                    {QStringLiteral("betragabz"), u'Y'},
                                    {QStringLiteral("betragwbz"), u'Y'},
                                    {QStringLiteral("betragja"), u'Y'},
                                    {QStringLiteral("gebdatum"), u'D'}}))
            << db().lastError().toStdString();
        // The literal amounts are euros; the cursor keeps money in 1/10000.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE temp.curbab SET menge = CAST(round(menge * 10000) AS INTEGER), "
                                     "ebetrag = CAST(round(ebetrag * 10000) AS INTEGER), betragbz = "
                                     "CAST(round(betragbz * 10000) AS INTEGER), betragabz = "
                                     "CAST(round(betragabz * 10000) AS INTEGER), betragwbz = "
                                     "CAST(round(betragwbz * 10000) AS INTEGER), betragja = "
                                     "CAST(round(betragja * 10000) AS INTEGER)")))
            << db().lastError().toStdString();
    }

    IniContext ictx{dir.path()};
    ScopedAppContext scopedIni{&ictx};
};

} // namespace kita::test
