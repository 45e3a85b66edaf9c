/*
 * Sets up a client on top of PortalFixture: SetUp fills the client's row in sys.sysman, creates
 * the temporary and exchange folders below the test's own directory and hands two ini files there
 * to the context. The base set-up runs first, and the ini objects get their file names before the
 * exchange path is written through one of them. The path helpers all derive from dir, so what a
 * test exports is found again by the same expressions. The add helpers store the rows of a child
 * and return the number of the address, booking or link, which later queries use as key.
 */
#pragma once

// A client that exchanges with DivaPlaner: the portal fixture's client with a client
// portal id, a system and a group ini, the exchange folder in the temporary folder, an
// installation key of its own; children with guardians and bookings.

#include "app/xprofile.h"
#include "portalfixture.h"
#include "portals/divaplaner.h"
#include "portals/webservice.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>

namespace kita::test {

class DivaPlanerFixture : public PortalFixture
{
protected:
    // The number given here returns as a folder name in exportFolder(); change both together.
    DivaPlanerFixture() : PortalFixture(QStringLiteral("12345")) {}
    void SetUp() override
    {
        PortalFixture::SetUp();
        // An UPDATE that matches no row is no error in SQL, so this assertion proves that the
        // statement ran, not that client 1 exists.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'DP-77', strasse = 'Ringweg 12a', "
                                     "plz = '84028', ort = 'Landshut', portalverf = 'KITAPLANER-NORD' "
                                     "WHERE mannr = 1")))
            << db().lastError().toStdString();
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        QDir().mkpath(tmp());
        ctx.setPath(Folder::Tmp, tmp());
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        groupini.cinifilename = dir.path() + QStringLiteral("/group.ini");
        // The context receives the addresses of members, so both ini objects have to stay alive as
        // long as a test uses the context.
        ctx.setIni(IniScope::System, &sysini);
        ctx.setIni(IniScope::Group, &groupini);
        // Only the root of the exchange is created here, not the folders for client and export
        // below it.
        QDir().mkpath(exchange());
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("PortalDivaPlaner"), QStringLiteral("Pfad"), Value(exchange())));
        // Cleared here and again in TearDown, so that a source one test activates does not reach
        // the next.
        setActivePortalSource({});
    }
    void TearDown() override { setActivePortalSource({}); }

    QString tmp() const { return dir.path() + QStringLiteral("/tmp/"); }
    QString exchange() const { return dir.path() + QStringLiteral("/exchange"); }
    QString exportFolder() const { return exchange() + QStringLiteral("/12345/export/"); }
    // Sorted by name, so a test can rely on the order; a folder that does not exist yet gives an
    // empty list.
    QStringList exportFiles() const
    {
        return QDir(exportFolder()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    }
    // A file that cannot be opened gives the same empty array as an empty file; a test that must
    // tell them apart has to check existence itself.
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A guardian of the child; the relation as given.
    static qint64 addGuardian(qint64 kind, const QList<QPair<QString, Value>> &address,
                              const QString &relation, bool alleinsorg = false, bool alleinerz = false)
    {
        // The address comes first because the guardian row refers to it by adrnr; the address
        // number is returned, not that of the guardian row.
        const qint64 adr = addRecord(QStringLiteral("ad"), address);
        addRecord(QStringLiteral("eb"), {{QStringLiteral("kindnr"), Value(kind)},
                                         {QStringLiteral("adrnr"), Value(adr)},
                                         {QStringLiteral("erzber"), Value(true)},
                                         {QStringLiteral("alleinsorg"), Value(alleinsorg)},
                                         {QStringLiteral("alleinerz"), Value(alleinerz)},
                                         {QStringLiteral("bezzukind"), Value(relation)}});
        return adr;
    }
    static qint64 addBooking(qint64 kind, const QDate &von, const QDate &bis, int kat, bool lunch = false,
                             const QList<QPair<QString, Value>> &more = {})
    {
        QList<QPair<QString, Value>> f{
            {QStringLiteral("kindnr"), Value(kind)},   {QStringLiteral("art"), Value(QStringLiteral("0"))},
            {QStringLiteral("belvon"), Value(von)},    {QStringLiteral("belbis"), Value(bis)},
            {QStringLiteral("buzeitkat"), Value(kat)}, {QStringLiteral("mittagvpfl"), Value(lunch)}};
        f << more;
        return addRecord(QStringLiteral("be"), f);
    }
    // A link of the child in that state with that pending code.
    static qint64 addLink(qint64 kind, const QString &typ, const QString &vorgang, const QString &portalid,
                          const QDateTime &at, const QString &importstat = QString())
    {
        boPortal po;
        // EXPECT instead of ASSERT, because a gtest ASSERT can only stand in a function returning
        // void.
        EXPECT_TRUE(po.new_());
        po.ds.set(QStringLiteral("kindnr"), Value(kind));
        po.ds.set(QStringLiteral("typ"), Value(typ));
        po.ds.set(QStringLiteral("vorgang"), Value(vorgang));
        po.ds.set(QStringLiteral("portalid"), Value(portalid));
        po.ds.set(QStringLiteral("importstat"), Value(importstat));
        po.ds.set(QStringLiteral("poid"), Value(QStringLiteral("KP")));
        po.ds.set(QStringLiteral("datumzeit"), Value(at));
        EXPECT_TRUE(po.write());
        return po.ds.value(QStringLiteral("ponr")).toInt();
    }
    // Meant for a child with one link: the query has no order, so with several links it is open
    // which typ comes back.
    QString typOf(qint64 kind)
    {
        return one(QStringLiteral("SELECT typ FROM portal WHERE kindnr = ?"), {Value(kind)});
    }

    xprofile sysini, groupini;
};

} // namespace kita::test
