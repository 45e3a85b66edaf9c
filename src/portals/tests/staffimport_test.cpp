// The staff import's search for the stored person: by the portal's ids, by name,
// postcode and birth date, and through the similarity test that opens the pick dialog;
// and the two code rules in which it differs from the child import.

#include "portalfixture.h"
#include "portals/portalcodes.h"
#include "portals/staffimport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test runs the staff import's person search against one small set of stored people, whose
// dates and links are chosen so that every step of the search has someone to find or to pass over.
// The search reads the incoming person from dspersonext and the ids from cextid and cportalid, and
// leaves its result in npersonnr, lpersonidentified, lcancel and oPerson. In place of the pick
// dialog the tests set selectdialog, a function that returns the user's answer as text. The last
// two tests leave the search aside and check the code rules and the closing line of the protocol.
class StaffImport : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        huber = addPerson("Huber", "Anna", QDate(1990, 3, 4), QDate(2020, 1, 1));
        // Her employment ended on 31.12.2019, before the incoming start of 1.9.2024 used below, so
        // the search by name does not take her and she is left to the similarity test.
        maier = addPerson("Maier", "Eva", QDate(1985, 5, 6), QDate(2015, 1, 1), QDate(2019, 12, 31));
        lang = addPerson("Lang", "Paul", QDate(1980, 1, 1), QDate(2021, 1, 1));
        roth = addPerson("Roth", "Lea", QDate(1992, 7, 8), QDate(2022, 1, 1));
        seidl = addPerson("Seidl", "Jan", QDate(1993, 2, 1), QDate(2022, 1, 1));
        // Two with the same name, postcode and birth date: the newer start is linked.
        bergAlt = addPerson("Berg", "Tim", QDate(1991, 1, 1), QDate(2018, 1, 1));
        // Only this newer Tim Berg gets a portal link below. The search looks at him alone, finds
        // him taken and does not fall back to the older, unlinked one.
        bergNeu = addPerson("Berg", "Tim", QDate(1991, 1, 1), QDate(2022, 1, 1));
        // An address that is not staff (a parent).
        eltern = addAddress("Weiß", "Rosa", QDate(1988, 8, 8));
        // The text E-1 is Lea Roth's external id and Jan Seidl's portal id at once. A search that
        // mixed up the two columns would return the wrong one of them.
        link(1, lang, QStringLiteral("P-7"), QString());
        link(2, roth, QString(), QStringLiteral("E-1"));
        link(3, seidl, QStringLiteral("E-1"), QString());
        link(4, bergNeu, QStringLiteral("P-B"), QString());
        // A child's link with an external id: no person.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO portal (ponr, kindnr, adrnr, extid, mnr) VALUES (5, 77, 0, 'K-1', 1)")));
    }

    // Writes the address alone; addPerson adds the row in mitarb that carries the employment
    // dates. All addresses share the postcode 84028, so name and birth date tell the people apart.
    static qint64 addAddress(const char *name, const char *vorname, const QDate &geb)
    {
        return addRecord(QStringLiteral("ad"),
                         {{QStringLiteral("name"), Value(QString::fromUtf8(name))},
                          {QStringLiteral("vorname"), Value(QString::fromUtf8(vorname))},
                          {QStringLiteral("gebdatum"), Value(geb)},
                          {QStringLiteral("plz"), Value(QStringLiteral("84028"))},
                          {QStringLiteral("mitarb"), Value(true)}});
    }
    // Returns the address number, which is also the number the search reports as the person.
    // Without an end date the employment is stored as open.
    qint64 addPerson(const char *name, const char *vorname, const QDate &geb, const QDate &start,
                     const QDate &end = QDate())
    {
        const qint64 adrnr = addAddress(name, vorname, geb);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // functions that return void.
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO mitarb (adrnr, eintrdatum, austrdat, mnr) VALUES (?, "
                                     "?, ?, 1)"),
                      {Value(adrnr), Value(start), Value(end)}))
            << db().lastError().toStdString();
        return adrnr;
    }
    // A kindnr of 0 marks the row as a person's link; a child's link has it the other way round,
    // with adrnr 0. A failing ASSERT leaves only this helper, and SetUp goes on.
    void link(int ponr, qint64 adrnr, const QString &portalid, const QString &extid)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO portal (ponr, kindnr, adrnr, portalid, extid, mnr) "
                                             "VALUES (?, 0, ?, ?, ?, 1)"),
                              {Value(ponr), Value(adrnr), Value(portalid), Value(extid)}))
            << db().lastError().toStdString();
    }

    qint64 huber = 0, maier = 0, lang = 0, roth = 0, seidl = 0, bergAlt = 0, bergNeu = 0, eltern = 0;
};

TEST_F(StaffImport, FindsThePersonByIdsByNamePostcodeBirthDateOrAsksWhenSimilar)
{
    // who: the expected person (0 skip, -1 new); dialog: whether the pick dialog opened.
    struct Case
    {
        const char *what, *extid, *portalid, *name, *vorname, *plz;
        QDate geb;
        bool exactonly;
        qint64 who;
        bool identified, dialog;
    };
    const QDate none;
    // All cases share one database, so they also rely on the search writing nothing: Anna Huber is
    // found by name twice in a row, and a link stored by the first hit would send the second to
    // the dialog as already linked.
    const Case cases[] = {
        {"external id first", "E-1", "P-7", "", "", "", none, false, roth, true, false},
        {"then portal id", "", "E-1", "", "", "", none, false, seidl, true, false},
        {"unknown external id, portal id", "X-9", "P-7", "", "", "", none, false, lang, true, false},
        {"a child's link is no person", "K-1", "", "Zeller", "Max", "84028", QDate(1970, 1, 1), true, -1,
         false, false},
        {"exact only: no search by name", "", "", "Huber", "Anna", "84028", QDate(1990, 3, 4), true, -1,
         false, false},
        {"name, postcode, birth date", "", "", "Huber", "Anna", "84028", QDate(1990, 3, 4), false, huber,
         false, false},
        {"the names in capitals, by their key", "", "", " HUBER", "ANNA ", "84028", QDate(1990, 3, 4), false,
         huber, false, false},
        {"ended before the start: similar", "", "", "Maier", "Eva", "84028", QDate(1985, 5, 6), false, 0,
         false, true},
        {"already linked: similar", "", "", "Lang", "Paul", "84028", QDate(1980, 1, 1), false, 0, false,
         true},
        {"only the newest candidate counts", "", "", "Berg", "Tim", "84028", QDate(1991, 1, 1), false, 0,
         false, true},
        {"no postcode: similar", "", "", "Huber", "Anna", "", QDate(1990, 3, 4), false, 0, false, true},
        {"birth date only: similar", "", "", "Zeller", "Max", "84028", QDate(1988, 8, 8), false, 0, false,
         true},
        {"nothing alike: new", "", "", "Zeller", "Max", "84028", QDate(1970, 1, 1), false, -1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Portal and import are new for each case, so no result or flag of the case before can
        // pass for this one's.
        boportalbase portal;
        boportalpersonalimport imp(&portal);
        int opened = 0;
        // The empty answer counts as a skip, which is why every case that opens the dialog expects
        // person 0.
        imp.selectdialog = [&opened](boportalpersonalimport &) {
            ++opened;
            return QString();
        };
        imp.cextid = QString::fromLatin1(c.extid);
        imp.cportalid = QString::fromLatin1(c.portalid);
        // Names go in untrimmed and in their given case, since the search itself has to bring "
        // HUBER" and "Huber" together.
        imp.dspersonext.set(QStringLiteral("name"), Value(QString::fromUtf8(c.name)));
        imp.dspersonext.set(QStringLiteral("vorname"), Value(QString::fromUtf8(c.vorname)));
        imp.dspersonext.set(QStringLiteral("plz"), Value(QString::fromLatin1(c.plz)));
        imp.dspersonext.set(QStringLiteral("gebdatum"), Value(c.geb));
        // The start date is the same in all cases; the search holds it against the end of a stored
        // employment.
        imp.dspersonext.set(QStringLiteral("aufndat"), Value(QDate(2024, 9, 1)));
        // Only a real address number counts as found. Both 0 (skip) and -1 (new) make findperson
        // return false, so a caller has to read npersonnr to tell them apart.
        EXPECT_EQ(imp.findperson(c.exactonly), c.who > 0);
        EXPECT_EQ(imp.npersonnr, c.who);
        EXPECT_EQ(imp.lpersonidentified, c.identified);
        // A count rather than a flag, so that a dialog opened twice would fail too.
        EXPECT_EQ(opened, c.dialog ? 1 : 0);
        EXPECT_FALSE(imp.lcancel);
        // The record is looked at only after a hit, when it must belong to the person reported.
        if (c.who > 0) {
            EXPECT_EQ(imp.oPerson.ds.value(QStringLiteral("adrnr")).toInt(), c.who);
        }
    }
}

TEST_F(StaffImport, TheDialogsAnswerDecides)
{
    // A chosen number that names no address is no match; -2 ends the import.
    const struct
    {
        // The answer travels as text and is turned into npersonnr: -1 and -2 arrive unchanged,
        // while 99999, which no address has, becomes 0 like a skip. Only -2 sets lcancel as well.
        QString answer;
        qint64 who;
        bool found, cancel;
    } cases[] = {{QString::number(eltern), eltern, true, false},
                 {QStringLiteral("-1"), -1, false, false},
                 {QStringLiteral("0"), 0, false, false},
                 {QStringLiteral("-2"), -2, false, true},
                 {QStringLiteral("99999"), 0, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        boportalbase portal;
        boportalpersonalimport imp(&portal);
        imp.selectdialog = [&c](boportalpersonalimport &) { return c.answer; };
        // Rosa Weiß has an address but no employment, and the incoming person has no postcode, so
        // the search by name gives nothing and the similarity test brings up the dialog.
        imp.dspersonext.set(QStringLiteral("name"), Value(QStringLiteral("Weiß")));
        imp.dspersonext.set(QStringLiteral("vorname"), Value(QStringLiteral("Rosa")));
        imp.dspersonext.set(QStringLiteral("gebdatum"), Value(QDate(1988, 8, 8)));
        EXPECT_EQ(imp.findperson(), c.found);
        EXPECT_EQ(imp.npersonnr, c.who);
        EXPECT_EQ(imp.lcancel, c.cancel);
    }
    // The chosen person's record: the address and, for staff, the staff record's dates.
    boPerson p;
    // The person is read by address number. The entry date from the staff row appears under
    // aufndat, the field name the incoming person uses for the start.
    ASSERT_TRUE(p.read(maier));
    EXPECT_EQ(p.ds.value(QStringLiteral("aufndat")).toDate(), QDate(2015, 1, 1));
    EXPECT_EQ(p.ds.value(QStringLiteral("austrdat")).toDate(), QDate(2019, 12, 31));
    EXPECT_EQ(getportalidofperson(lang), QStringLiteral("P-7"));
    // Someone without a link gives an empty text, not an error.
    EXPECT_EQ(getportalidofperson(huber), QString());
}

TEST_F(StaffImport, SimilarityWidensFromNameAndBirthDateToBirthDateAlone)
{
    // Name, first name and birth date must all be filled, or nothing is similar: Huber without a
    // first name fails although the date fits. After that the family name alone is enough (Huber,
    // Petra, 1.1.2000), and so is the birth date alone (Zeller, Max, 4.3.1990). Zeller with
    // 1.1.2000 matches neither.
    const struct
    {
        const char *name, *vorname;
        QDate geb;
        bool similar;
    } cases[] = {{"Huber", "Anna", QDate(1990, 3, 4), true},
                 {"Huber", "Petra", QDate(1990, 3, 4), true},
                 {"Huber", "Petra", QDate(2000, 1, 1), true},
                 {"Zeller", "Max", QDate(1990, 3, 4), true},
                 {"Zeller", "Max", QDate(2000, 1, 1), false},
                 {"Huber", "", QDate(1990, 3, 4), false},
                 {"Huber", "Anna", QDate(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.vorname);
        boportalbase portal;
        boportalpersonalimport imp(&portal);
        imp.dspersonext.set(QStringLiteral("name"), Value(QString::fromUtf8(c.name)));
        imp.dspersonext.set(QStringLiteral("vorname"), Value(QString::fromUtf8(c.vorname)));
        imp.dspersonext.set(QStringLiteral("gebdatum"), Value(c.geb));
        // Asked directly, the test only answers yes or no; no selectdialog is set because none is
        // needed.
        EXPECT_EQ(imp.issimilarperson(), c.similar);
    }
}

TEST(StaffImportCodes, CatholicAloneAndNationalityZeroStayAsTheyCome)
{
    const struct
    {
        const char *text, *staff, *child;
    } konfess[] = {{"katholisch", "", "rk"},
                   {"röm.-kath.", "rk", "rk"},
                   {"evang.-luth.", "lt", "lt"},
                   {"rk", "rk", "rk"}};
    // The two functions share a name: the static member holds the staff rule, the free function
    // the child rule. They part only at plain "katholisch", which staff import leaves empty and
    // child import turns into rk.
    for (const auto &c : konfess) {
        EXPECT_EQ(boportalpersonalimport::getkonfession(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.staff))
            << c.text;
        EXPECT_EQ(getkonfession(QString::fromUtf8(c.text)), QString::fromUtf8(c.child)) << c.text;
    }
    // Staff keep 000 as it came, while the child import replaces it with 001. Other codes are only
    // trimmed, and the word Deutsch becomes 001.
    EXPECT_EQ(boportalpersonalimport::getstaat(QStringLiteral("000")), QStringLiteral("000"));
    EXPECT_EQ(getstaat(QStringLiteral("000")), QStringLiteral("001"));
    EXPECT_EQ(boportalpersonalimport::getstaat(QStringLiteral(" 123 ")), QStringLiteral("123"));
    EXPECT_EQ(boportalpersonalimport::getstaat(QStringLiteral("Deutsch")), QStringLiteral("001"));
}

// The end of a run's protocol counts the persons read, taken and refused in the wording of
// every import.
TEST_F(StaffImport, TheProtocolCountsReadTakenAndRefusedPersons)
{
    // Replaces the three steps that import() calls, so a run needs no file: the first two report
    // success and the third writes a protocol with counts given by the test.
    struct Run : boportalpersonalimport
    {
        using boportalpersonalimport::boportalpersonalimport;
        int read = 0, taken = 0;
        bool getimportdata() override { return true; }
        bool openimportfile() override { return true; }
        bool readimportdata() override
        {
            // The counters are set while the protocol is open, so they are in place when endlog
            // closes it.
            startlog();
            nreadsets = read;
            ntakensets = taken;
            endlog();
            return true;
        }
    };
    // The refused are not set anywhere but derived as read less taken: 3 - 2 = 1 and 1 - 0 = 1.
    // One person read is written as "eine Person" instead of a number.
    const struct
    {
        int read, taken;
        const char *line;
    } cases[] = {{3, 2, "3 Personen gelesen, 2 übernommen, 1 abgewiesen"},
                 {1, 0, "eine Person gelesen, 0 übernommen, 1 abgewiesen"}};
    for (const auto &c : cases) {
        boportalbase portal;
        Run run(&portal);
        run.read = c.read;
        run.taken = c.taken;
        // Announced first, because the protocol is shown while import() is still running.
        prompter.expectProtocol();
        ASSERT_TRUE(run.import());
        // The import writes to the log of the portal object it was built with, so the path is read
        // from there after the run.
        QFile f(portal.clogfile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << portal.clogfile.toStdString();
        const QString log = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.toStdString();
    }
}

} // namespace
} // namespace kita::test
