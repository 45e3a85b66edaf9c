// The portal export over the clients of a group: each client made active in turn, its
// facility section written, a client whose file cannot be written (a full disk) named as
// failed while the others are written, a "/" of a facility number kept out of the file
// name, and the starting client active again at the end.
#include "data/boenv.h"
#include "data/catalogue.h"
#include "funding/kibigwebexport.h"
#include "io/safefile.h"
#include "kibigwebclient.h"
#include "ui/hooks.h"
#include "users/manprovider.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace kita::test {
namespace {

class KibigWebGruppe : public KibigWebClient
{
protected:
    void SetUp() override
    {
        KibigWebClient::SetUp();
        for (const char *t : {"sysmgr", "sysmgm"}) {
            if (!db().tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QLatin1String(t)),
                                                   QString::fromLatin1(Session::kSystemSchema)));
            }
        }
        // Three facilities of group 1, by facility name Amsel, Biber, Dachs; Biber's
        // number holds a character that would name a folder.
        sql("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord')");
        sql("UPDATE sys.sysman SET einrichtng = 'Amsel', name = 'Kita Amsel' WHERE mannr = 1");
        sql("INSERT INTO sys.sysman (mannr, id, einrichtng, name, trname, einrnummer) VALUES "
            "(2, 'K02', 'Biber', 'Kita Biber', 'Gemeinde', '0918/7777'), "
            "(3, 'K03', 'Dachs', 'Kita Dachs', 'Gemeinde', '0918 9999')");
        sql("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1), (21, 2, 1), (31, 3, 1)");
        setBoClientGroupNumber(1);
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
        };
        ex.setexportpar(2025, 6);
        ex.setkibiguserkey(kKibigKey);
        ex.cexportpath = outDir();
        // Every facility in a file of its own.
        ex.nmaxfilesize = 1;
    }
    void TearDown() override { setBoClientGroupNumber(0); }
    void sql(const char *statement)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(statement))) << db().lastError().toStdString();
    }

    boextkibigexport ex;
    QList<qint64> visits;
};

TEST_F(KibigWebGruppe, AFacilityWhoseFileCannotBeWrittenIsNamedAndTheOthersAreWritten)
{
    boManProvider mp;
    mp.setactivemandantenofgroup(2025);
    ASSERT_EQ(mp.amannr, (QList<qint64>{1, 2, 3}));
    // The disk is full while the first facility's file is written.
    SafeFile::injectWriteFailure(5000);
    prompter.expectMessage(QStringLiteral("' der Einrichtung 09185678 konnte nicht geschrieben werden!"));
    EXPECT_FALSE(ex.writebatchdata(mp));
    EXPECT_EQ(ex.afailedmandanten, QStringList{QStringLiteral("Kita Amsel")});
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_EQ(visits, (QList<qint64>{2, 3, 1}));
    const QStringList files = QDir(outDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("kibig_daten_09189999_200720251030_3.xml"),
                                  QStringLiteral("kibig_daten_0918_7777_200720251030_2.xml")}));
    EXPECT_EQ(ex.cexportfile, QStringLiteral("kibig_daten_0918_7777_200720251030_2.xml\r"
                                             "kibig_daten_09189999_200720251030_3.xml"));
    EXPECT_EQ(ex.nexportfilecount, 2);
    QFile log(ex.clogfile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Monatsdaten für Kita Dachs")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Die Daten der Einrichtung Kita Amsel wurden nicht exportiert.")));

    // Each file is well-formed and holds the facility's 60 children.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    for (const QString &f : files) {
        QFile x(outDir() + u'/' + f);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(x.readAll()).count(QStringLiteral("<MonatsdatenKind>")), 60)
            << f.toStdString();
        if (xmllint.isEmpty())
            continue;
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), outDir() + u'/' + f});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}

TEST_F(KibigWebGruppe, FacilitiesSharingOneNumberAreOneSection)
{
    sql("UPDATE sys.sysman SET einrnummer = '0918 5678'");
    boManProvider mp;
    mp.setactivemandantenofgroup(2025);
    ASSERT_TRUE(mp.lsameeinrnummern);
    ex.nmaxfilesize = 5000000;
    EXPECT_TRUE(ex.writebatchdata(mp, true));
    EXPECT_TRUE(ex.afailedmandanten.isEmpty());
    EXPECT_EQ(appContext().clientNumber(), 1);
    const QStringList files = QDir(outDir()).entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile x(outDir() + u'/' + files.first());
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(x.readAll());
    EXPECT_EQ(text.count(QStringLiteral("<Einrichtung ")), 1);
    // The same bookings read for each of the three clients.
    EXPECT_EQ(text.count(QStringLiteral("<MonatsdatenKind>")), 180);
}

} // namespace
} // namespace kita::test
