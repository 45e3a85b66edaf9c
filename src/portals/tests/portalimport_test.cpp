// How the import compares a field, the checksum of a set, and what it decides for a set
// by the stored link and the dialog's answer.

#include "importset.h"
#include "portalfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

TEST(PortalImportChecksum, IsTheCrc32OfTheTextInDecimal)
{
    EXPECT_EQ(boportalimport::gethash(QStringLiteral("123456789")), QStringLiteral("3421780262"));
    EXPECT_EQ(boportalimport::gethash(QString()), QString());
}

using PortalImportDecisions = PortalFixture;

TEST_F(PortalImportDecisions, AFieldDiffersOnlyBeyondWhatItsKindIgnores)
{
    boportalimport imp;
    imp.lupdatedata = false;
    imp.llogchange = true;
    struct Case
    {
        const char *kind;
        char type;
        Value stored, incoming;
        bool differs;
    };
    const Case cases[] = {
        {"STR", 'C', "Hauptstraße 5", "Hauptstr. 5", false},
        {"STR", 'C', "Haupt-Strasse 5", "hauptstr.5", false},
        {"STR", 'C', "Hauptstr. 5", "Hauptstr. 6", true},
        {"TEL", 'C', "0871/123-45", "(0871) 12345", false},
        {"LKZ", 'C', "", "D", false},
        {"LKZ", 'C', "D", "A", true},
        {"LKZ", 'C', "A", "D", false},
        {"SPRACHE", 'C', ";deutsch;türkisch;", "Deutsch, Türkisch", false},
        {"", 'C', "huber", "Huber", true},
        {"", 'C', "Huber", "", false},
        {"", 'M', "Allergie: Nüsse", "Allergie", false},
        {"", 'M', "Allergie: Nüsse", "Asthma", true},
        {"", 'D', QDate(2021, 1, 1), QDate(), false},
        {"", 'D', QDate(2021, 1, 1), QDate(2021, 1, 2), true},
        {"", 'N', 2, 3, true},
    };
    for (const Case &c : cases) {
        imp.lchange = false;
        imp.diffrows.clear();
        const Value kept = imp.testfieldchange(QStringLiteral("Feld"), c.stored, c.incoming,
                                               QString::fromLatin1(c.kind), QChar(c.type));
        EXPECT_EQ(imp.lchange, c.differs) << c.kind << " " << c.stored.toString().toStdString() << " / "
                                          << c.incoming.toString().toStdString();
        EXPECT_EQ(imp.diffrows.size(), c.differs ? 1 : 0);
        EXPECT_EQ(kept.toString().trimmed(), c.stored.toString().trimmed())
            << "checking leaves the stored value";
    }
    // An empty incoming value counts when asked for; the update mode takes the incoming one.
    imp.lincludeemptyvalues = true;
    imp.lchange = false;
    imp.testfieldchange(QStringLiteral("Name"), Value("Huber"), Value(""), QString(), u'C');
    EXPECT_TRUE(imp.lchange);
    imp.lupdatedata = true;
    EXPECT_EQ(imp.testfieldchange(QStringLiteral("Name"), Value("Huber"), Value(" Maier "), QString(), u'C'),
              Value(QStringLiteral("Maier")));
}

TEST_F(PortalImportDecisions, TheStoredLinkAndTheDialogsAnswerDecideWhatIsWritten)
{
    boportalbase portal;
    const QString dorn = setLine("R-4", "Dorn", "Tom", "30.12.2020", "Neue Straße 5", "84030", "Ergolding");
    const qint64 known = addKind(QStringLiteral("Dorn"), QStringLiteral("Tom"), QDate(2020, 12, 30));
    struct Case
    {
        const char *answer;
        const char *result; // children / links / cancelled
    };
    const Case cases[] = {
        {"0", "1/0/0"},
        {"", "1/0/0"},
        {"-2", "1/0/1"},
        {"-1", "2/1/0"},
    };
    for (const Case &c : cases) {
        SetImport imp({dorn}, &portal);
        int asked = 0;
        imp.selectdialog = [&](boportalimport &) { return ++asked, QString::fromLatin1(c.answer); };
        imp.import();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(one(QStringLiteral(
                      "SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM portal)")) +
                      u'/' + QString::number(imp.lcancel),
                  QString::fromLatin1(c.result))
            << "answer " << c.answer;
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM portalm")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM portal")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM erzber")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM belegung")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kind WHERE kindnr <> ?"), {Value(known)}));
    }

    // The chosen child is linked; a second delivery of the same set touches only its link.
    SetImport take({dorn}, &portal);
    take.selectdialog = [&](boportalimport &) { return QString::number(known); };
    take.import();
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("R-4")), known);
    EXPECT_EQ(portal.getlastimporthash(known), boportalimport::gethash(dorn));
    SetImport same({dorn}, &portal);
    same.selectdialog = [](boportalimport &) {
        ADD_FAILURE() << "a linked child needs no decision";
        return QString();
    };
    same.import();
    EXPECT_EQ(same.nunchangedcount, 1);
    EXPECT_TRUE(same.diffrows.isEmpty());

    // With the similarity test switched off an unknown child is made without asking.
    SetImport skip({setLine("R-9", "Dorn", "Tim", "30.12.2020", "Neue Straße 5", "84030", "Ergolding")},
                   &portal);
    skip.lskipabgleich = true;
    skip.selectdialog = [](boportalimport &) {
        ADD_FAILURE() << "SkipAbgleich asks nothing";
        return QString();
    };
    skip.import();
    EXPECT_EQ(skip.nnewcount, 1);
}

TEST_F(PortalImportDecisions, OnlyTheNewestNamesakeWithoutLinkMatchesByNamePostcodeAndBirthDate)
{
    boportalbase portal;
    const qint64 older =
        addKind(QStringLiteral("Eder"), QStringLiteral("Paul"), QDate(2022, 1, 2), QStringLiteral("84032"));
    const qint64 newer =
        addKind(QStringLiteral("Eder"), QStringLiteral("Paul"), QDate(2022, 1, 2), QStringLiteral("84032"));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE kind SET aufndat = '2025-01-01' WHERE kindnr = ?"), {Value(newer)}));
    SetImport imp({setLine("R-5", "Eder", "Paul", "02.01.2022", "Am Bach 5", "84032", "Altdorf")}, &portal);
    EXPECT_EQ(imp.getkindbynameplzgebdatum(), 0) << "no set read yet";
    portal.setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = newer});
    int asked = 0;
    imp.selectdialog = [&](boportalimport &i) {
        ++asked;
        EXPECT_EQ(i.getkindbynameplzgebdatum(), 0);
        return QString::number(older);
    };
    imp.import();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("R-5")), older);

    // A child without birth date is never matched nor similar: it is made new.
    SetImport nobirth({setLine("R-6", "Eder", "Paul", "", "Am Bach 5", "84032", "Altdorf")}, &portal);
    nobirth.selectdialog = [](boportalimport &) {
        ADD_FAILURE() << "no birth date, no dialog";
        return QString();
    };
    nobirth.import();
    EXPECT_EQ(nobirth.nnewcount, 1);
}

TEST_F(PortalImportDecisions, AGuardianIsFoundByNameBirthDateOrRelationInTheLinksOrder)
{
    boportalbase portal;
    SetImport imp({setLine("R-5", "Eder", "Paul", "02.01.2022", "Am Bach 5", "84032", "Altdorf")}, &portal);
    imp.selectdialog = [](boportalimport &) { return QStringLiteral("-1"); };
    imp.import();
    const qint64 kind = portal.getkindbyextid(QStringLiteral("R-5"));
    ASSERT_GT(kind, 0);
    Record adr = imp.oAdr.createdsobject(), eb = imp.oEB.createdsobject();
    adr.set(QStringLiteral("name"), Value(QStringLiteral("Eder")));
    adr.set(QStringLiteral("vorname"), Value(QStringLiteral("Bernd")));
    EXPECT_TRUE(imp.finderzber(kind, adr, eb));
    EXPECT_EQ(one(QStringLiteral("SELECT vorname FROM adressen WHERE adrnr = ?"), {Value(imp.nadrnr)}),
              QStringLiteral("Bernd"));
    Record byRelation = imp.oAdr.createdsobject();
    eb.set(QStringLiteral("bezzukind"), Value(QStringLiteral("Mutter")));
    EXPECT_TRUE(imp.finderzber(kind, byRelation, eb));
    EXPECT_EQ(one(QStringLiteral("SELECT vorname FROM adressen WHERE adrnr = ?"), {Value(imp.nadrnr)}),
              QStringLiteral("Anna"));
    EXPECT_FALSE(imp.finderzber(kind, imp.oAdr.createdsobject(), imp.oEB.createdsobject()));
    EXPECT_EQ(imp.nadrnr, 0);
}

} // namespace
} // namespace kita::test
