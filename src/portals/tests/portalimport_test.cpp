// How the import compares a field, the checksum of a set, and what it decides for a set
// by the stored link and the dialog's answer.

#include "importset.h"
#include "io/logfile.h"
#include "portalfixture.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

// The digits 1 to 9 are the usual check input of CRC-32: the sum is CBF43926 in hex, 3421780262 in
// decimal. An empty text gives an empty string, not "0".
TEST(PortalImportChecksum, IsTheCrc32OfTheTextInDecimal)
{
    EXPECT_EQ(boportalimport::gethash(QStringLiteral("123456789")), QStringLiteral("3421780262"));
    EXPECT_EQ(boportalimport::gethash(QString()), QString());
}

using PortalImportDecisions = PortalFixture;

TEST_F(PortalImportDecisions, AFieldDiffersOnlyBeyondWhatItsKindIgnores)
{
    boportalimport imp;
    // Checking mode: a difference sets lchange and, with llogchange, adds a row to diffrows, but
    // the stored value is handed back.
    imp.lupdatedata = false;
    imp.llogchange = true;
    struct Case
    {
        const char *kind;
        char type;
        // The order of the pair matters. For LKZ, stored "D" against incoming "A" is a change,
        // stored "A" against incoming "D" is not.
        Value stored, incoming;
        bool differs;
    };
    // Streets are compared without case, blanks, hyphens and the spelling of the word for street;
    // telephone numbers without their punctuation. An empty incoming value is no change, nor is a
    // memo text that the stored one already holds, as "Allergie" in "Allergie: Nüsse". Fields
    // without a kind are compared with case, so "huber" and "Huber" differ.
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
        // The cases share one importer, and a difference found earlier would otherwise still stand
        // in lchange and diffrows.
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
    // The incoming value is trimmed before it is taken over: " Maier " becomes "Maier".
    EXPECT_EQ(imp.testfieldchange(QStringLiteral("Name"), Value("Huber"), Value(" Maier "), QString(), u'C'),
              Value(QStringLiteral("Maier")));
}

TEST_F(PortalImportDecisions, TheStoredLinkAndTheDialogsAnswerDecideWhatIsWritten)
{
    boportalbase portal;
    const QString dorn = setLine("R-4", "Dorn", "Tom", "30.12.2020", "Neue Straße 5", "84030", "Ergolding");
    // Name and birth date equal those of the set, but addKind's postcode 84028 is not the set's
    // 84030. The direct match therefore fails and the child is merely similar, which is what
    // brings up the dialog.
    const qint64 known = addKind(QStringLiteral("Dorn"), QStringLiteral("Tom"), QDate(2020, 12, 30));
    struct Case
    {
        // "0" and an empty answer pass over the set, "-2" also cancels the run, and "-1" makes a
        // new child. A positive number, used further below, links that child.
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
        // The comma counts the call and then returns the answer.
        imp.selectdialog = [&](boportalimport &) { return ++asked, QString::fromLatin1(c.answer); };
        imp.import();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(one(QStringLiteral(
                      "SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM portal)")) +
                      u'/' + QString::number(imp.lcancel),
                  QString::fromLatin1(c.result))
            << "answer " << c.answer;
        // Back to the known child alone. After "-1" there is a second child with its link, and R-4
        // would be found as linked in the part below.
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
    // The link keeps the checksum of the whole set. The next delivery compares against it and, if
    // it is equal, counts the set as unchanged without comparing fields.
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
    // Both children start with addKind's date 2024-09-01; the later admission makes this one the
    // newest.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE kind SET aufndat = '2025-01-01' WHERE kindnr = ?"), {Value(newer)}));
    SetImport imp({setLine("R-5", "Eder", "Paul", "02.01.2022", "Am Bach 5", "84032", "Altdorf")}, &portal);
    EXPECT_EQ(imp.getkindbynameplzgebdatum(), 0) << "no set read yet";
    // The newest namesake now has a link and is no longer free for this set.
    portal.setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = newer});
    int asked = 0;
    imp.selectdialog = [&](boportalimport &i) {
        ++asked;
        // Still no match: the older child, though free, does not move up in place of the linked
        // one. It takes the dialog's answer to link it.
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
    // Makes the child new with its guardians, among them Bernd and Anna, which the searches below
    // have to tell apart.
    imp.selectdialog = [](boportalimport &) { return QStringLiteral("-1"); };
    imp.import();
    const qint64 kind = portal.getkindbyextid(QStringLiteral("R-5")).value();
    ASSERT_GT(kind, 0);
    Record adr = imp.oAdr.createdsobject(), eb = imp.oEB.createdsobject();
    adr.set(QStringLiteral("name"), Value(QStringLiteral("Eder")));
    adr.set(QStringLiteral("vorname"), Value(QStringLiteral("Bernd")));
    // A hit leaves the number of the address found in nadrnr, which the query uses to show who it
    // was.
    EXPECT_TRUE(imp.finderzber(kind, adr, eb));
    EXPECT_EQ(one(QStringLiteral("SELECT vorname FROM adressen WHERE adrnr = ?"), {Value(imp.nadrnr)}),
              QStringLiteral("Bernd"));
    // Left empty, so that the relation "Mutter" in eb is all that can lead to Anna.
    Record byRelation = imp.oAdr.createdsobject();
    eb.set(QStringLiteral("bezzukind"), Value(QStringLiteral("Mutter")));
    EXPECT_TRUE(imp.finderzber(kind, byRelation, eb));
    EXPECT_EQ(one(QStringLiteral("SELECT vorname FROM adressen WHERE adrnr = ?"), {Value(imp.nadrnr)}),
              QStringLiteral("Anna"));
    EXPECT_FALSE(imp.finderzber(kind, imp.oAdr.createdsobject(), imp.oEB.createdsobject()));
    // A search without anything to go by finds nobody, and the number from the previous hit is
    // cleared.
    EXPECT_EQ(imp.nadrnr, 0);
}

// Every read of the session whose statement holds the text fails while it stands, as a
// read the engine breaks off does.
class ReadsFailing
{
public:
    // SQLite calls the handler after each step of its virtual machine, as the interval is 1. A
    // result other than 0 makes it break off the running statement as interrupted.
    ReadsFailing(sqlite3 *db, const char *statement) : m_db(db), m_statement(statement)
    {
        sqlite3_progress_handler(
            m_db, 1,
            [](void *p) {
                auto *self = static_cast<ReadsFailing *>(p);
                // The handler is not told which statement is running, so it walks through those
                // prepared on the connection and looks for a busy one with the text in its SQL.
                for (sqlite3_stmt *st = sqlite3_next_stmt(self->m_db, nullptr); st;
                     st = sqlite3_next_stmt(self->m_db, st))
                    if (sqlite3_stmt_busy(st) && sqlite3_sql(st) &&
                        std::strstr(sqlite3_sql(st), self->m_statement)) {
                        ++self->met;
                        return 1;
                    }
                return 0;
            },
            this);
    }
    // Takes the handler off before the object is gone, since SQLite holds a bare pointer to it.
    ~ReadsFailing() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    // The handler was registered with the address of this very object; a copy would not be known
    // to it, and its destructor would end the original's effect.
    ReadsFailing(const ReadsFailing &) = delete;
    ReadsFailing &operator=(const ReadsFailing &) = delete;
    // Counts the interruptions, so that a test can tell a read that failed from one that was not
    // run.
    int met = 0;

private:
    sqlite3 *m_db;
    // Not owned: the text has to outlive the object, as the string literals in the test do.
    const char *m_statement;
};

// A set of the group "Bären".
class GroupSetImport : public SetImport
{
public:
    using SetImport::SetImport;

protected:
    void getkinddaten() override
    {
        SetImport::getkinddaten();
        // Set after the base has read the set's data, so that the group is not overwritten. A set
        // with a group makes the import look it up.
        cgruppe = QStringLiteral("Bären");
    }
};

// A failed read of the search for the set's child, or of the groups, is no child and no
// group not there: the set writes nothing and asks nothing, and the protocol names the
// child once, without a box for each set.
TEST_F(PortalImportDecisions, AFailedReadOfTheSearchOrTheGroupsWritesNothingOfTheSet)
{
    // The log file is opened in this folder, so it must exist beforehand.
    QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    // The group does exist. A protocol calling it missing would have mistaken the failed read for
    // an empty result.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gruppe (grunr, bez) VALUES (3, 'Bären')")));
    // Equals the first set in name, postcode and birth date and is similar to the second, Tim, so
    // a failed search could otherwise end in a duplicate.
    addKind(QStringLiteral("Doğan"), QStringLiteral("Tom"), QDate(2020, 12, 30), QStringLiteral("84030"));
    const struct
    {
        // statement is a piece of SQL by which the read to break is recognised; child is split at
        // its first blank into first name and surname.
        const char *label, *statement, *child;
    } cases[] = {
        {"the search by name, postcode and birth date", "trim(k.plz)", "Tom Doğan"},
        {"the search for a similar child", "k.strasse FROM", "Tim Doğan"},
        {"the groups", "g.grunr, g.bez", "Ida Şahin"},
        {"the links by the portal's ids", "trim(p.extid)", "Ayşe Yılmaz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        boportalbase portal;
        portal.clogfile = dir.path() + QStringLiteral("/tmp/protokoll.htm");
        portal.oLog = std::make_unique<xlogfile>();
        portal.oLog->starthtml(portal.clogfile, QStringLiteral("Import"));
        const QString first = QString::fromUtf8(c.child).section(u' ', 0, 0);
        const QString name = QString::fromUtf8(c.child).section(u' ', 1);
        // An importer and a log of its own for each case, so that the single protocol entry
        // expected below cannot come from an earlier one.
        GroupSetImport imp(
            {setLine(QStringLiteral("R-") + first, name, first, QStringLiteral("30.12.2020"),
                     QStringLiteral("Neue Straße 5"), QStringLiteral("84030"), QStringLiteral("Ergolding"))},
            &portal);
        int asked = 0;
        imp.selectdialog = [&](boportalimport &) { return ++asked, QStringLiteral("-1"); };
        const qsizetype before = prompter.messages().size();
        {
            // Stands for the import alone: the block ends before the checks, whose own reads have
            // to work.
            ReadsFailing failing(session.sqlite().handle(), c.statement);
            imp.import();
            // Without this the case would pass unnoticed if the text no longer occurred in a
            // statement.
            EXPECT_GT(failing.met, 0) << "the read was not met";
        }
        EXPECT_EQ(prompter.messages().mid(before), QStringList());
        EXPECT_EQ(asked, 0);
        // For the two Doğan cases the stored Tom is all there is. For the other surnames mid(1) of
        // the one-element list is empty, so no child may be there.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT vorname FROM kind WHERE name = ? ORDER BY kindnr"), {Value(name)}),
            QStringList{QStringLiteral("Tom")}.mid(name == u"Doğan" ? 0 : 1));
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal WHERE trim(extid) = ?"),
                      {Value(QStringLiteral("R-") + first)}),
                  QStringLiteral("0"));
        portal.oLog->closelog();
        QFile log(portal.clogfile);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString protocol = QString::fromUtf8(log.readAll());
        // Exactly one entry: the failure is reported, but not repeated for further steps of the
        // same set.
        EXPECT_EQ(protocol.count(QStringLiteral("konnte nicht gespeichert werden")), 1)
            << protocol.toStdString();
        // The protocol is HTML, so the name is looked for in its escaped form; the text goes on to
        // name what could not be read.
        EXPECT_TRUE(protocol.contains(QStringLiteral("Kind ") + QString::fromUtf8(c.child).toHtmlEscaped() +
                                      QStringLiteral(" konnte nicht gespeichert werden: die ")))
            << protocol.toStdString();
        EXPECT_FALSE(protocol.contains(QStringLiteral("nicht vorhanden"))) << protocol.toStdString();
    }
}

} // namespace
} // namespace kita::test
