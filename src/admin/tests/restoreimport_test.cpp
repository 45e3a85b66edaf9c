#include "admin/backup.h"
#include "admin/restore.h"
#include "data/boenv.h"
#include "imports/hooks.h"
#include "support/backupfixture.h"

#include <QDir>
#include <QFileInfo>

using namespace kita;
using namespace kita::test;

namespace {

// A facility import from a set that the program's own backup wrote of a filled
// client (QUELLE, number 1) into the client ZIEL (number 7) of another installation.
class RestoreImportTest : public ClientFixture
{
protected:
    RestoreImportTest() : ClientFixture(ClientSetup().unopened()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ctx.setFolder(u'u', src.userDir());
        ctx.setFolder(u's', src.systemDir());
        setBoUser(3, QStringLiteral("Maria Musterfrau"));
        ctx.setClient(QStringLiteral("QUELLE"), 1);
        ASSERT_TRUE(src.addClient(1, QStringLiteral("QUELLE"), QStringLiteral("Kita Sonnenschein Ähren")));
        ASSERT_TRUE(session.open(src.clientDir(QStringLiteral("QUELLE")), src.systemDir()));
        ASSERT_TRUE(fillClient(session.connection(), 1));
        QDir().mkpath(dest());
        xbackup b;
        ASSERT_TRUE(b.backupactivemandant(dest(), true));
        set = dest() + u'/' + b.cbackupfilename;
        session.close();

        ASSERT_TRUE(dst.addClient(7, QStringLiteral("ZIEL"), QStringLiteral("Kita Ziel")));
        ctx.setClient(QStringLiteral("ZIEL"), 7);
        ctx.setFolder(u'u', dst.userDir());
        ASSERT_TRUE(session.open(dst.clientDir(QStringLiteral("ZIEL")), dst.systemDir()));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO kind (kindnr, kindid, name, mnr) VALUES (1, 1, 'Eigen', 7)")));
        importsHooks().masterDataReconciler = [this](const ReconcileRequest &r) {
            asked << r.caption;
            return QStringLiteral("1;");
        };
    }
    QString dest() const { return dir.path() + QStringLiteral("/sets"); }
    Connection &db() { return session.connection(); }
    QString rows(const QString &sql)
    {
        return db().selectValue(QStringLiteral("SELECT group_concat(x, ',') FROM (") + sql + u')').toString();
    }

    Installation src{dir.path() + QStringLiteral("/a")};
    Installation dst{dir.path() + QStringLiteral("/b")};
    QString set;
    QStringList asked;
};

TEST_F(RestoreImportTest, SetOfAnotherClientComesInFromTheStartDateAsANewArea)
{
    // The sample rows end on 26.02.2024 (row 2) and 25.02.2024 (row 3); row 1 is open.
    prompter.expectQuestion(QStringLiteral("Einrichtung 'Kita Sonnenschein Ähren' jetzt"), true);
    xrestore r;
    ASSERT_TRUE(r.import(set, QDate(2024, 2, 26)));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(r.cbidappversion, QStringLiteral("7.5 - 9"));
    const qint64 area =
        db().selectValue(QStringLiteral("SELECT mannr FROM sys.sysman WHERE parentnr = 7")).toInt();
    ASSERT_GT(area, 7);
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT einrichtng FROM sys.sysman WHERE mannr = ?"), {Value(area)})
            .toString(),
        QStringLiteral("Kita Sonnenschein Ähren"));

    // The children that left before the start date stay out, the others come in
    // beside the client's own under new keys and ids.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name || '/' || kindid || '/' || mnr AS x FROM kind ORDER BY kindid")),
        QStringLiteral("Eigen/1/7,Müller-Lüdenscheidt & Söhne <1>/2/7,Müller-Lüdenscheidt & Söhne <2>/3/7"));
    // Bookings: cut at the start date, moved to the new area, pointing to the new children.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.name || '/' || b.belvon || '/' || (b.mbnr = ") + QString::number(area) +
             QStringLiteral(") AS x FROM belegung b JOIN kind k ON k.kindnr = b.kindnr ORDER BY k.name")),
        QStringLiteral(
            "Müller-Lüdenscheidt & Söhne <1>/2024-02-26/1,Müller-Lüdenscheidt & Söhne <2>/2024-02-26/1"));
    // Only the active address (row 2) is taken, and with it the guardian link of row 2.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT a.name || '>' || k.name AS x FROM erzber e JOIN adressen a ON a.adrnr = "
                            "e.adrnr JOIN kind k ON k.kindnr = e.kindnr")),
        QStringLiteral("Müller-Lüdenscheidt & Söhne <2>>Müller-Lüdenscheidt & Söhne <2>"));
    // Every municipality, school, youth office, fee type and scheme went through the dialog.
    for (const char *caption : {"Gemeinden", "Schulen", "Jugendämter", "Beitragsarten", "Beitragsschemen"})
        EXPECT_EQ(asked.count(QString::fromUtf8(caption)), 3) << caption;
}

TEST_F(RestoreImportTest, SetWithoutTheMarkerFileGivesFalseWithoutAMessage)
{
    // A whole-installation set holds client sets, no marker file at its top.
    session.close();
    ctx.setClient(QStringLiteral("QUELLE"), 1);
    ctx.setFolder(u'u', src.userDir());
    ASSERT_TRUE(session.open(src.clientDir(QStringLiteral("QUELLE")), src.systemDir()));
    ASSERT_TRUE(data_create_db(src.clientDir(QStringLiteral("ZWEI"))));
    {
        Session s;
        ASSERT_TRUE(s.open(src.clientDir(QStringLiteral("ZWEI")), src.systemDir()));
        ASSERT_TRUE(s.connection().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (2, 'ZWEI', 'Kita Zwei')")));
    }
    LocalClientDirectory clients(src.systemDir(), src.dataDir(), [](const BackupClient &) {});
    xbackup all;
    all.clients = &clients;
    ASSERT_TRUE(all.backupallmandanten(dest(), true));
    const QStringList whole = QDir(dest()).entryList({QStringLiteral("DIDI-2*.zip")}, QDir::Files);
    ASSERT_EQ(whole.size(), 1);
    const qint64 before = db().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt();

    prompter.allowMessages(false);
    xrestore r;
    EXPECT_FALSE(r.import(dest() + u'/' + whole.first(), QDate()));
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt(), before);
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
