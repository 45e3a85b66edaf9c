// The active portal chosen by the portal setting, and saves of children and bookings
// reaching it through the children module's slot.

#include "children/hooks.h"
#include "io/logfile.h"
#include "portalfixture.h"
#include "portals/portalhooks.h"
#include "portals/webservice.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

using ActivePortal = PortalFixture;

TEST_F(ActivePortal, TheSettingChoosesThePortalAndSavesMarkLinkedChildren)
{
    // Fills the children module's slot, through which the portalRegister calls below reach the
    // active portal.
    installPortalHooks();
    // The setting is split at the hyphen and its case does not matter: "kivan-eins" gives the
    // procedure Kivan and the instance EINS.
    setportal(QStringLiteral("kivan-eins"));
    // Held as a reference so that its address can be compared after the next setportal. It is not
    // used any more once the setting is emptied below, when another object is active.
    boportalbase &p = activePortal();
    EXPECT_EQ(p.verfahren, QStringLiteral("Kivan"));
    EXPECT_EQ(p.instanz, QStringLiteral("EINS"));
    EXPECT_EQ(p.poid, QStringLiteral("KV"));
    EXPECT_EQ(portalVerfahren(), QStringLiteral("Kivan"));
    // The same portal stays; another replaces it.
    setportal(QStringLiteral("KIVAN-2"));
    EXPECT_EQ(&activePortal(), &p);
    EXPECT_EQ(p.instanz, QStringLiteral("2"));
    // The connectors see the portal object's name, instance and switches.
    p.ldebug = true;
    // The switch was set on the object after it became active, so a true ldebug here shows that
    // the info follows the object's present state.
    const ActivePortalInfo info = activePortalInfo();
    EXPECT_EQ(info.verfahren, QStringLiteral("Kivan"));
    EXPECT_EQ(info.instanz, QStringLiteral("2"));
    EXPECT_TRUE(info.ldebug);
    EXPECT_TRUE(bool(info.debuglog));
    p.ldebug = false;

    const qint64 linked = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    const qint64 unlinked = addKind(QStringLiteral("Brandl"), QStringLiteral("Leo"), QDate(2021, 6, 11));
    // Just the first child gets a link. The second goes through the same save below and must not
    // gain one.
    p.setportalsatz({.ctyp = QStringLiteral("I"),
                     .cvorg = QStringLiteral("IMP"),
                     .nkindnr = linked,
                     .cextid = QStringLiteral("K-1")});
    bokind kind;
    for (qint64 k : {linked, unlinked}) {
        ASSERT_TRUE(kind.read(Value(k)));
        // Taken before the street is set, so that portalRegister gets the old record beside the
        // new one and can tell what changed.
        Record before = kind.ds;
        kind.ds.set(QStringLiteral("strasse"), Value(QStringLiteral("Neuer Weg 1")));
        ASSERT_TRUE(kind.write());
        portalRegister(QStringLiteral("kind"), k, kind.ds, before);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, typ, vorgang FROM portal ORDER BY kindnr")),
              QStringList{QStringLiteral("%1|X|AEN").arg(linked)});

    // A current booking adds its key to the link; an ended one does not.
    bobelegung b;
    // The open booking is written first and gets the lower idnr; the second ended on 2025-01-31.
    for (const QDate &bis : {QDate(), QDate(2025, 1, 31)}) {
        ASSERT_TRUE(b.new_(Value(linked)));
        Record before = b.ds;
        b.ds.set(QStringLiteral("kindnr"), Value(linked));
        b.ds.set(QStringLiteral("belvon"), Value(QDate(2024, 9, 1)));
        b.ds.set(QStringLiteral("belbis"), Value(bis));
        ASSERT_TRUE(b.write());
        portalRegister(QStringLiteral("belegung"), linked, b.ds, before);
    }
    // min(idnr) is the open booking. Had the ended one been added as well, buids would hold more
    // than this one number.
    EXPECT_EQ(one(QStringLiteral("SELECT buids FROM portal")),
              one(QStringLiteral("SELECT min(idnr) FROM belegung")));

    // Without a portal nothing is written and nothing is open.
    setportal(QString());
    EXPECT_EQ(activePortal().verfahren, QStringLiteral("Base"));
    EXPECT_EQ(portalVerfahren(), QString());
    EXPECT_FALSE(activePortalInfo().ldebug);
    EXPECT_FALSE(bool(activePortalInfo().debuglog));
    // With the table emptied, a row written by the call below would show up in the count.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM portal")));
    ASSERT_TRUE(kind.read(Value(linked)));
    Record before = kind.ds;
    kind.ds.set(QStringLiteral("strasse"), Value(QStringLiteral("Dritter Weg 3")));
    portalRegister(QStringLiteral("kind"), linked, kind.ds, before);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("0"));
}

TEST_F(ActivePortal, ExchangeFoldersArePerFacilityAndProtocolsGoInTheirLogFolder)
{
    // getpath builds on this folder: procedure, facility number and the given subfolder, with a
    // slash at the end.
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
    boportalbase p;
    p.verfahren = QStringLiteral("Kivan");
    const QString sub = p.getpath(QStringLiteral("import"));
    EXPECT_EQ(sub, dir.path() + QStringLiteral("/tmp/Kivan/123456/import/"));
    // A client without facility number keeps a folder of its own.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET einrnummer = ''")));
    // The same object follows the change at once. The folder is now named M1, after client number
    // 1.
    EXPECT_EQ(p.getpath(), dir.path() + QStringLiteral("/tmp/Kivan/M1/"));
    p.startlog();
    p.addlog(QStringLiteral("<h3>Test</h3>"));
    p.debuglog(QStringLiteral("nur mit DebugLog"));
    const QString file = p.clogfile;
    p.oLog->closelog();
    // Compared up to the date, which is the day set in the test's context.
    EXPECT_TRUE(file.startsWith(dir.path() + QStringLiteral("/tmp/Kivan/M1/log/Kivan-log-20251006-")))
        << file.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<h3>Test</h3>"));
    // debuglog writes only while ldebug is on, and it was not switched on here; addlog writes
    // regardless.
    EXPECT_FALSE(text.contains("nur mit DebugLog"));
}

} // namespace
} // namespace kita::test
