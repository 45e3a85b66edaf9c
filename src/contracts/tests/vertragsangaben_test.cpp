// The details every document of a contract job shares: the notice period, the enclosed
// annexes with their labels per region version and edition, the logos and the client's
// place-and-date lines.

#include "contracts/textbausteine.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/clientschema.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/globals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Gives each test a client with system and service tables and keeps the program's folders and ini
// files in the test's temporary directory. A test sets region, option or ini key, links a
// bovertragsdaten to a bovertragsdruck through bovdr, lets it build the report object vd in
// globals() and reads the fields back with vd(). The user's region and the vd object are shared
// state, so TearDown puts the one back and releases the other.
class JobDetails : public ClientFixture
{
protected:
    JobDetails() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db()));
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        for (const char *f : {"vorlagen", "user", "group", "app/repll"})
            QDir().mkpath(dir.path() + u'/' + QString::fromLatin1(f));
        // The letters are the keys under which the folders are registered; the logo test fills
        // them in the order a, g, u, v, and each later one wins over those before.
        ctx.setFolder(u'v', dir.path() + QStringLiteral("/vorlagen"));
        ctx.setFolder(u'u', dir.path() + QStringLiteral("/user"));
        ctx.setFolder(u'g', dir.path() + QStringLiteral("/group"));
        ctx.setFolder(u'a', dir.path() + QStringLiteral("/app"));
        region = currentUser().cdioezese;
    }
    void TearDown() override
    {
        currentUser().cdioezese = region;
        globals().releaseObject(QStringLiteral("vd"));
    }
    // Leaves an empty file behind, which is enough where only the presence of a logo counts. The
    // directory must exist, since opening a QFile for writing does not make it.
    void touch(const QString &path) { QFile(dir.path() + u'/' + path).open(QIODevice::WriteOnly); }
    // Needs the vd object to exist, so it is called only after getallgemeinevertragsangaben() has
    // built it.
    static QString vd(const char *field)
    {
        return globals().object(QStringLiteral("vd"))->value(QString::fromLatin1(field)).toString();
    }
    bovertragsbausteine::Setup setup(const QString &r, bool qarn) const
    {
        bovertragsbausteine::Setup s;
        s.region = r;
        s.qarn = qarn;
        s.groupDrucken = [](const SettingDef &) { return QString(); };
        s.sysDrucken = s.groupDrucken;
        return s;
    }
    TestProgram app;
    QString region;
};

TEST_F(JobDetails, NoticePeriod)
{
    // Region K takes the months from the ini key: 3 gives the quarter's end, 1 and a blank key
    // give one month to the month's end. A stored text block overrides the key there, while the S
    // row has both 3 and a stored text and still expects one month.
    struct Case
    {
        const char *region, *ini, *stored, *frist;
    } cases[] = {{"K", "3", "", "drei Monaten zum Quartalsende"},
                 {"K", "1", "", "einem Monat zum Monatsende"},
                 {"K", "", "", "einem Monat zum Monatsende"},
                 {"K", "3", "sechs Monaten zum Monatsende", "sechs Monaten zum Monatsende"},
                 {"S", "3", "sechs Monaten zum Monatsende", "einem Monat zum Monatsende"}};
    for (const auto &c : cases) {
        currentUser().cdioezese = QString::fromLatin1(c.region);
        iniSet(app.groupini, QStringLiteral("Drucken"), QStringLiteral("VertragKuendigung"),
               Value(QString::fromLatin1(c.ini)));
        deletevbstext(QStringLiteral("BVKUENDFRIST"));
        if (*c.stored)
            setvbstext(QStringLiteral("BVKUENDFRIST"), QString::fromLatin1(c.stored));
        EXPECT_EQ(bovertragsdaten::kuendigungsfrist(), QString::fromLatin1(c.frist))
            << c.region << c.ini << c.stored;
    }
}

TEST_F(JobDetails, AnnexBoxesAndLabelsFollowRegionVersionAndEdition)
{
    // A row above 0 names the block to select and field the box it must tick; row 0 checks a label
    // alone. So for F, block 16 ticks a8 while its label stands in anlage8. In the Qarn edition a
    // label shows its number only where AnlagenNummer is 1: plain Anlage in two rows, Anlage 16 in
    // the last.
    struct Case
    {
        const char *region;
        bool qarn, numbersIni;
        int row;
        const char *field, *label, *labelField;
    } cases[] = {
        {"F", false, false, 16, "a8", "Anlage 6", "anlage8"},
        {"F", false, false, 25, "a16", "Anlage 13", "anlage16"},
        {"F", false, false, 0, "", "Anlage 7a", "anlage9a"},
        {"F", false, false, 0, "", "Anlage 13", "anlage15"},
        {"", false, false, 18, "a8", "Anlage 12", "anlage12"},
        {"", false, false, 27, "a16", "Anlage 9a", "anlage9a"},
        {"", true, false, 19, "a8", "Anlage", "anlage12"},
        {"", true, false, 15, "a4a", "Anlage", "anlage9a"},
        {"", true, true, 28, "a16", "Anlage 16", "anlage16"},
    };
    for (const auto &c : cases) {
        // Region and edition are set twice, in the user and option here and in the Setup below;
        // the two must agree, or a case would mix two versions.
        currentUser().cdioezese = QString::fromLatin1(c.region);
        ctx.setOption(QStringLiteral("lqarn"), Value(c.qarn));
        iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("AnlagenNummer"),
               Value(c.numbersIni ? "1" : "0"));
        bovertragsdruck run(setup(QString::fromLatin1(c.region), c.qarn));
        bovertragsdaten data;
        // data holds only the address of run. Declared later, it is destroyed first and so never
        // outlives what it points to.
        data.bovdr = &run;
        if (c.row)
            run.boVBS->setselected(c.row, true);
        data.getallgemeinevertragsangaben();
        if (c.row) {
            // The escape \'fe stands for a ticked box and \'a8 for an open one; a second box must
            // stay open, so that ticking everything would fail.
            EXPECT_EQ(vd(c.field), QStringLiteral("\\'fe")) << c.region << " " << c.field;
            EXPECT_EQ(vd(c.row == 16 ? "a9" : "a5"), QStringLiteral("\\'a8")) << c.region << " " << c.field;
        }
        EXPECT_EQ(vd(c.labelField), QString::fromLatin1(c.label)) << c.region << " " << c.labelField;
    }
    EXPECT_TRUE(globals().object(QStringLiteral("vd"))->names().contains(QStringLiteral("a6")));
    currentUser().cdioezese = QStringLiteral("F");
    bovertragsdruck run(setup(QStringLiteral("F"), false));
    bovertragsdaten data;
    data.bovdr = &run;
    data.getallgemeinevertragsangaben();
    EXPECT_FALSE(globals().object(QStringLiteral("vd"))->names().contains(QStringLiteral("anlage6")));
    EXPECT_FALSE(globals().object(QStringLiteral("vd"))->names().contains(QStringLiteral("a7")));
}

TEST_F(JobDetails, LogosAreFoundInTheirFoldersInTurn)
{
    currentUser().cdioezese = QStringLiteral("K");
    bovertragsdruck run(setup(QStringLiteral("K"), false));
    bovertragsdaten data;
    data.bovdr = &run;
    const auto name = [&](const char *file) {
        return QDir::fromNativeSeparators(data.getlogofile(QString::fromLatin1(file)))
            .mid(dir.path().size() + 1);
    };
    // Nothing is there yet, and diff.gif is answered although the test never creates it. Each
    // touch then adds a file that must win while the earlier ones remain: the region's own file in
    // app/repll, then group, user and vorlagen.
    EXPECT_EQ(name("vertragslogo.gif"), QStringLiteral("app/repll/diff.gif"));
    touch(QStringLiteral("app/repll/vertragslogo-k.gif"));
    EXPECT_EQ(name("vertragslogo.gif"), QStringLiteral("app/repll/vertragslogo-k.gif"));
    touch(QStringLiteral("group/vertragslogo.gif"));
    EXPECT_EQ(name("vertragslogo.gif"), QStringLiteral("group/vertragslogo.gif"));
    touch(QStringLiteral("user/vertragslogo.gif"));
    EXPECT_EQ(name("vertragslogo.gif"), QStringLiteral("user/vertragslogo.gif"));
    touch(QStringLiteral("vorlagen/vertragslogo.gif"));
    EXPECT_EQ(name("vertragslogo.gif"), QStringLiteral("vorlagen/vertragslogo.gif"));
    data.getallgemeinevertragsangaben();
    EXPECT_EQ(QDir::fromNativeSeparators(vd("logo")).mid(dir.path().size() + 1),
              QStringLiteral("vorlagen/vertragslogo.gif"));
    EXPECT_EQ(QDir::fromNativeSeparators(vd("gblogo3")).mid(dir.path().size() + 1),
              QStringLiteral("app/repll/diff.gif"));
    // Texts arrive escaped for RTF: ü as \'fc and ä as \'e4.
    EXPECT_EQ(vd("unterztraeger"), QStringLiteral("Unterschrift f\\'fcr den Tr\\'e4ger"));
}

TEST_F(JobDetails, ClientCostCentrePlaceDateLinesAndBankAccounts)
{
    ASSERT_TRUE(createUserTables(db()));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, ort, extmanpar) VALUES "
                                         "(1, 'K1', 'Kita Eins', 'Passau', ' KST-17 ;Nord')")));
    // The accounts go in with lfdnr 2 before 1, so the order expected further down cannot come
    // from insertion; the third belongs to client 2.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, iban, kontoinh) VALUES "
                                 "(2, 1, 2, 'Volksbank', 'DE02120300000000202051', 'Kita Eins'), "
                                 "(1, 1, 1, 'Sparkasse Passau', 'DE89370400440532013000', 'Kita Eins'), "
                                 "(3, 2, 1, 'Fremdbank', 'DE12500105170648489890', 'Andere')")));
    bovertragsdruck run{setup(QStringLiteral("S"), false)};
    bovertragsdaten vd;
    vd.bovdr = &run;
    struct Case
    {
        QDate vertrag, unterz;
        const char *ortdatum, *ortuzdatum;
    } cases[] = {{QDate(2024, 10, 1), QDate(2024, 9, 15), "Passau, 01.10.2024", "Passau, 15.09.2024"},
                 {QDate(), QDate(), "Passau", "Passau"}};
    for (const auto &c : cases) {
        // getmandaten() takes the contract date from the ki object and the signing date from run,
        // so both must be in place before the call.
        globals()
            .createObject(QStringLiteral("ki"))
            .addProperty(QStringLiteral("aufnvdat"), Value(c.vertrag));
        run.dunterzdatum = c.unterz;
        vd.getmandaten();
        const DataObject *ma = globals().object(QStringLiteral("ma"));
        ASSERT_TRUE(ma);
        EXPECT_EQ(ma->value(QStringLiteral("ortdatum")).toString(), QLatin1String(c.ortdatum));
        EXPECT_EQ(ma->value(QStringLiteral("ortuzdatum")).toString(), QLatin1String(c.ortuzdatum));
        // The column holds KST-17 with blanks around it and a second part after the semicolon; the
        // first part counts, trimmed.
        EXPECT_EQ(ma->value(QStringLiteral("kostenstelle")).toString(), QStringLiteral("KST-17"));
    }
    // The client's accounts in their order; another client's account is not among them.
    const DataObject *ma = globals().object(QStringLiteral("ma"));
    EXPECT_EQ(ma->value(QStringLiteral("bvname1")).toString(), QStringLiteral("Sparkasse Passau"));
    EXPECT_EQ(ma->value(QStringLiteral("bviban1")).toString(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(ma->value(QStringLiteral("bvname2")).toString(), QStringLiteral("Volksbank"));
    EXPECT_EQ(ma->value(QStringLiteral("bvname3")).toString(), QString());
    EXPECT_EQ(globals().object(QStringLiteral("mb"))->value(QStringLiteral("name")).toString(),
              QStringLiteral("Sparkasse Passau"));
    // TearDown releases vd alone, so the objects made here are released by hand.
    for (const char *o : {"ki", "ma", "mb"})
        globals().releaseObject(QString::fromLatin1(o));
}

} // namespace
} // namespace kita::test
