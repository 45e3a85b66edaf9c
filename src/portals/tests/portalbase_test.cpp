// The active portal's links and messages: how a write moves a link, the portal ids it
// makes, the booking list, the lookups, and the base's defaults.

#include "portalfixture.h"
#include "support/statementscut.h"
#include "support/unreadablecolumn.h"
#include "util/dates.h"

#include <QProcess>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

// A portal whose merge rule keeps a pending termination against a later change.
class KeepingPortal : public boportalbase
{
public:
    // The base takes both values from here: poid is stored with the link, verfahren names the
    // portal in the questions to the user. A portal with these values also reports export data and
    // open messages, which a plain boportalbase does not.
    KeepingPortal()
    {
        verfahren = QStringLiteral("Test");
        poid = QStringLiteral("KP");
    }
    // Called with the written state first and the stored one second; the result is what the link
    // keeps. Stored KUE with AEN written stays KUE, while stored AEN with VRM written becomes VRM.
    QString setvorgang(const QString &neu, const QString &alt) override
    {
        return alt == u"KUE" && neu == u"AEN" ? alt : neu;
    }
};

using PortalLinks = PortalFixture;

TEST_F(PortalLinks, AWriteMovesTheLinkByItsStateAndType)
{
    struct Case
    {
        const char *typ, *vorgang; // stored link; "" for none
        const char *wtyp, *wvorg;  // the write
        // The link expected after the write. Since booking 9 is written over a stored list of 5,
        // buids is 5,9 where the key was appended and empty where the write cleared the list.
        const char *newtyp, *newvorg, *buids;
        bool exportdat, importdat;
    };
    const Case cases[] = {
        {"", "", "N", "NEW", "N", "NEW", "9", false, false},
        {"X", "KUE", "I", "AEN", "X", "KUE", "5,9", false, true},
        {"X", "AEN", "N", "VRM", "X", "VRM", "5,9", false, false},
        {"X", "AEN", "E", "EXP", "E", "EXP", "", true, false},
        {"X", "KUE", "P", "AEN", "P", "KUE", "", true, false},
        {"E", "EXP", "I", "IMP", "I", "IMP", "5,9", false, true},
        {"I", "IMP", "A", "ABS", "A", "ABS", "", true, false},
        {"N", "NEW", "X", "AEN", "X", "AEN", "5,9", false, false},
    };
    KeepingPortal portal;
    int n = 0;
    for (const Case &c : cases) {
        // A child of its own for each case, Kind1 to Kind8, so that the query by kindnr below sees
        // just the link of this case.
        const qint64 kind =
            addKind(QStringLiteral("Kind%1").arg(++n), QStringLiteral("Eva"), QDate(2021, 3, 4));
        // An empty type means that the child starts without a link, as in the first row; the write
        // then has to create one.
        if (*c.typ) {
            boPortal po;
            ASSERT_TRUE(po.new_());
            po.ds.set(QStringLiteral("kindnr"), Value(kind));
            po.ds.set(QStringLiteral("typ"), Value(QString::fromLatin1(c.typ)));
            po.ds.set(QStringLiteral("vorgang"), Value(QString::fromLatin1(c.vorgang)));
            po.ds.set(QStringLiteral("buids"), Value(QStringLiteral("5")));
            ASSERT_TRUE(po.write());
        }
        // Fields left out of the braces keep their defaults, which stand for values the write does
        // not give.
        const qint64 ponr = portal.setportalsatz({.ctyp = QString::fromLatin1(c.wtyp),
                                                  .cvorg = QString::fromLatin1(c.wvorg),
                                                  .nkindnr = kind,
                                                  .nbunr = 9});
        ASSERT_GT(ponr, 0) << c.typ << c.wtyp;
        EXPECT_EQ(portal.nponr, ponr);
        // The link is flattened into one text, for the second case X|KUE|5,9|0|1. The coalesce
        // calls make a missing list or date count as empty, because a NULL would not compare as a
        // flag.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT typ, vorgang, coalesce(buids, ''), coalesce(exportdat, '') <> '', "
                                "coalesce(importdat, '') <> '' FROM portal WHERE kindnr = ?"),
                 {Value(kind)}),
            QStringList(QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(QString::fromLatin1(c.newtyp), QString::fromLatin1(c.newvorg),
                                 QString::fromLatin1(c.buids), QString::number(c.exportdat),
                                 QString::number(c.importdat))))
            << "stored " << c.typ << "/" << c.vorgang << ", written " << c.wtyp << "/" << c.wvorg;
    }
    // One link per child whatever was written; a new link of type N is an initial one.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("8"));
    EXPECT_EQ(one(QStringLiteral("SELECT ursprung || poid FROM portal WHERE vorgang = 'NEW' AND typ = 'N'")),
              QStringLiteral("IKP"));
    // Without a child there is nothing to link: the key returned is 0 and the call does not fail
    // otherwise.
    EXPECT_EQ(
        portal.setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = 0}), 0);
}

TEST_F(PortalLinks, AWriteKeepsWhatItDoesNotGive)
{
    boportalbase portal;
    const qint64 kind = addKind(QStringLiteral("Huber"), QStringLiteral("Max"), QDate(2021, 3, 4));
    // The external id is given with blanks around it and expected back without them, so the write
    // trims it before storing.
    portal.setportalsatz({.ctyp = QStringLiteral("I"),
                          .cvorg = QStringLiteral("IMP"),
                          .nkindnr = kind,
                          .cextid = QStringLiteral("  EXT-1 "),
                          .cimphash = QStringLiteral("123"),
                          .ckindname = QStringLiteral("Huber Max")});
    // This write names neither external id, hash nor name; they have to survive, or the next
    // import could no longer find the child by its external id.
    portal.setportalsatz({.ctyp = QStringLiteral("X"), .cvorg = QStringLiteral("AEN"), .nkindnr = kind});
    EXPECT_EQ(one(QStringLiteral("SELECT extid || '|' || importhash || '|' || kindname FROM portal")),
              QStringLiteral("EXT-1|123|Huber Max"));
    // The blank behind the id must not matter to the lookup either, because the stored id has
    // none.
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("EXT-1 ")), kind);
    EXPECT_EQ(portal.getlastimporthash(kind), QStringLiteral("123"));
    EXPECT_EQ(portal.ismarkedtoexport(kind), true);
}

TEST(PortalBookingList, AKeyIsAppendedOnce)
{
    // 12 is part of the text 112 but not an entry of the list, so the entries have to be compared
    // whole.
    EXPECT_EQ(boportalbase::addbuchungsnummer(12, QStringLiteral("112,7")), QStringLiteral("112,7,12"));
    // 7 is already in the middle of the list, which comes back unchanged and in the same order.
    EXPECT_EQ(boportalbase::addbuchungsnummer(7, QStringLiteral("112,7,12")), QStringLiteral("112,7,12"));
    // 0 stands for no booking and adds nothing.
    EXPECT_EQ(boportalbase::addbuchungsnummer(0, QStringLiteral("112,7")), QStringLiteral("112,7"));
    // A blank list counts as empty, so the first key gets no comma in front of it.
    EXPECT_EQ(boportalbase::addbuchungsnummer(12, QStringLiteral(" ")), QStringLiteral("12"));
}

TEST_F(PortalLinks, APortalIdHasTwentyCharactersOfOneOfTwoForms)
{
    // Both forms give 2 + 10 + 1 + 4 + 3 = 20 characters. The middle ten are either all digits or
    // six digits, an X and three digits; the last three are letters from A to J.
    const QRegularExpression id(QStringLiteral("^VK(\\d{10}|\\d{6}X\\d{3})K\\d{4}[A-J]{3}$"));
    // The fixed child key 17 makes the part K0017 predictable in both forms.
    const qint64 kind =
        addKind(QStringLiteral("Huber"), QStringLiteral("Max"), QDate(2021, 3, 4), {}, {}, 17);
    boportalbase portal;
    const QString six = portal.createportalid(kind);
    EXPECT_TRUE(id.match(six).hasMatch()) << six.toStdString();
    // The six digits 123456 are filled up with zeros to ten, and the child key 17 to four places.
    EXPECT_TRUE(six.startsWith(QStringLiteral("VK0000123456K0017"))) << six.toStdString();
    // A number of five digits leads to the other form, in which the birth date 4 March 2021 stands
    // as 210304. The blanks around it do not count as digits.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET einrnummer = ' 12345 '")));
    const QString five = portal.createportalid(kind);
    EXPECT_TRUE(id.match(five).hasMatch()) << five.toStdString();
    EXPECT_TRUE(five.startsWith(QStringLiteral("VK210304X"))) << five.toStdString();
    // VK, six date digits, X and three more digits fill positions 0 to 11, so the child key starts
    // at 12. Those three digits are checked by the pattern alone.
    EXPECT_EQ(five.mid(12, 5), QStringLiteral("K0017"));
    EXPECT_EQ(portal.createportalid(0), QString());
}

// A child whose birth date cannot be read gets no link with an id made of today's date:
// nothing is written, and the reader's box is the only one.
TEST_F(PortalLinks, ALinkWhoseChildCannotBeReadIsNotWritten)
{
    // With five digits the id is built from the birth date, so an unreadable date matters here;
    // the form with ten digits does not contain it.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET einrnummer = '12345'")));
    const qint64 kind =
        addKind(QStringLiteral("Doğan"), QStringLiteral("Ayşe"), QDate(2021, 3, 4), {}, {}, 17);
    boportalbase portal;
    const qsizetype before = prompter.messages().size();
    // Starting at -1 shows that the 0 expected below came from the call.
    qint64 ponr = -1;
    {
        // The inner block limits the unreadable column to this one write, so that the checks and
        // the second write below can read again.
        UnreadableColumn unreadable(session.sqlite().handle(), "kind", "gebdatum");
        ponr = portal.setportalsatz(
            {.ctyp = QStringLiteral("N"), .cvorg = QStringLiteral("NEW"), .nkindnr = kind});
    }
    EXPECT_EQ(ponr, 0);
    // The member is expected to be 0 as well, so a caller looking at nponr does not find the key
    // of a link that was not written.
    EXPECT_EQ(portal.nponr, 0);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("0"));
    EXPECT_EQ(prompter.messages().size() - before, 1)
        << prompter.messages().mid(before).join(u'|').toStdString();
    // Readable again, the link is written with the child's own date.
    EXPECT_GT(
        portal.setportalsatz({.ctyp = QStringLiteral("N"), .cvorg = QStringLiteral("NEW"), .nkindnr = kind}),
        0);
    EXPECT_TRUE(one(QStringLiteral("SELECT portalid FROM portal")).startsWith(QStringLiteral("VK210304X")));
}

// A child whose links cannot be read is not given a second one beside the link it has, and
// is not found as unlinked: the reader tells it once.
TEST_F(PortalLinks, AChildWhoseLinksCannotBeReadIsNotLinkedASecondTime)
{
    boportalbase portal;
    const qint64 kind = addKind(QStringLiteral("Kowalczyk"), QStringLiteral("Łucja"), QDate(2021, 3, 4));
    // The link has to exist before the column becomes unreadable; without it there would be
    // nothing to duplicate.
    ASSERT_GT(portal.setportalsatz({.ctyp = QStringLiteral("I"),
                                    .cvorg = QStringLiteral("IMP"),
                                    .nkindnr = kind,
                                    .cextid = QStringLiteral("E-8")}),
              0);
    const qsizetype before = prompter.messages().size();
    qint64 ponr = -1;
    std::optional<qint64> found;
    {
        UnreadableColumn unreadable(session.sqlite().handle(), "portal", "kindnr");
        ponr = portal.setportalsatz(
            {.ctyp = QStringLiteral("X"), .cvorg = QStringLiteral("AEN"), .nkindnr = kind});
        found = portal.getkindbyextid(QStringLiteral("E-8"));
    }
    EXPECT_EQ(ponr, 0);
    // No value means that the lookup could not be made. It differs from 0, the answer for a child
    // that was looked for and not found.
    EXPECT_EQ(found, std::nullopt);
    // The one link still has the type and state of the import, so the failed write did not change
    // it either.
    EXPECT_EQ(rows(QStringLiteral("SELECT typ || '/' || vorgang FROM portal")),
              QStringList{QStringLiteral("I/IMP")});
    // Two reads failed, the one inside setportalsatz and the one in getkindbyextid, and each told
    // it once.
    EXPECT_EQ(prompter.messages().size() - before, 2)
        << prompter.messages().mid(before).join(u'|').toStdString();
}

TEST_F(PortalLinks, TheExternalIdWinsOverThePortalId)
{
    boportalbase portal;
    const qint64 a = addKind(QStringLiteral("A"), QStringLiteral("Eva"), QDate(2021, 1, 1));
    const qint64 b = addKind(QStringLiteral("B"), QStringLiteral("Eva"), QDate(2021, 1, 1));
    portal.setportalsatz({.ctyp = QStringLiteral("I"),
                          .cvorg = QStringLiteral("IMP"),
                          .nkindnr = a,
                          .cextid = QStringLiteral("E-7")});
    // This link has no external id, so child b can be found by its portal id but not by an
    // external one.
    portal.setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = b});
    const QString idOfB = portal.getportalidofkind(b).value();
    // The two ids point to different children here: the portal id to b, the external id to a. The
    // external one decides.
    EXPECT_EQ(portal.getkindbyid(idOfB, QStringLiteral("E-7")), a);
    // An external id that no link holds falls back to the portal id instead of ending the search.
    EXPECT_EQ(portal.getkindbyid(idOfB, QStringLiteral("E-unknown")), b);
    EXPECT_EQ(portal.getkindbyid(QString(), QString()), 0);
    // Both children share first name and birth date, so the surname has to tell them apart.
    EXPECT_EQ(portal.getkindbynameplzgebdatum(QStringLiteral("B"), QStringLiteral("Eva"),
                                              QStringLiteral("84028"), QDate(2021, 1, 1)),
              b);
    // An empty postal code finds nobody, although name and birth date alone would fit b.
    EXPECT_EQ(portal.getkindbynameplzgebdatum(QStringLiteral("B"), QStringLiteral("Eva"), QString(),
                                              QDate(2021, 1, 1)),
              0);
    EXPECT_TRUE(portal.getportalinfoofkind(a));
    // The second argument narrows the text to one portal; the same child gives a text without it.
    EXPECT_EQ(portal.getportalinfostrofkind(a, QStringLiteral("BA")), QString());
    // The text is split at the carriage return, and value(1) takes its second line; a missing line
    // would give an empty text and fail the comparison instead of stopping the program.
    EXPECT_EQ(portal.getportalinfostrofkind(a).split(u'\r').value(1),
              QStringLiteral("Verknüpfung mit externer ID: E-7"));
}

TEST_F(PortalLinks, MessagesGoWithTheirLinkAndTheBaseReportsNothingOpen)
{
    boportalbase base;
    const qint64 kind = addKind(QStringLiteral("Huber"), QStringLiteral("Max"), QDate(2021, 3, 4));
    const qint64 ponr =
        base.setportalsatz({.ctyp = QStringLiteral("X"), .cvorg = QStringLiteral("AEN"), .nkindnr = kind});
    base.setportalmessage(ponr, QStringLiteral("I"), QStringLiteral("IMP"), kind, QStringLiteral("a"));
    base.setportalmessage(ponr, QStringLiteral("I"), QStringLiteral("IMP"), kind, QStringLiteral("b"));
    // A child but no link: this message is not stored.
    base.setportalmessage(0, QStringLiteral("I"), QStringLiteral("IMP"), kind, QStringLiteral("dropped"));
    // Neither link nor child: this one belongs to the run as a whole and is kept, which makes
    // three rows with a and b.
    base.setportalmessage(0, QStringLiteral("L"), QStringLiteral("EXL"), 0, QStringLiteral("run"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portalm")), QStringLiteral("3"));
    EXPECT_FALSE(base.hasexportdata());
    EXPECT_FALSE(base.hasopenmessages());
    KeepingPortal named;
    EXPECT_TRUE(named.hasexportdata());
    EXPECT_TRUE(named.hasopenmessages());

    boPortal po;
    // SET marks the link as anonymous; another text, as in the second call, takes the mark away
    // again.
    EXPECT_TRUE(po.setanonym(ponr, kind, QStringLiteral("SET")));
    EXPECT_EQ(one(QStringLiteral("SELECT CASE WHEN anonym THEN 'j' ELSE 'n' END FROM portal")),
              QStringLiteral("j"));
    EXPECT_TRUE(po.setanonym(ponr, kind, QStringLiteral("anything")));
    EXPECT_EQ(one(QStringLiteral("SELECT CASE WHEN anonym THEN 'j' ELSE 'n' END FROM portal")),
              QStringLiteral("n"));
    // The link key and the child have to belong together, so the right key with another child is
    // refused.
    EXPECT_FALSE(po.setanonym(ponr, kind + 1, QStringLiteral("SET")));

    // Deleting the link takes its messages a and b with it. The message of the run hangs on no
    // link and stays.
    ASSERT_TRUE(po.delete_(Value(ponr)));
    EXPECT_EQ(rows(QStringLiteral("SELECT betreff FROM portalm")), QStringList{"run"});
}

TEST(PortalComponent, VersionsCompareByTheirFourParts)
{
    boportalbase p;
    // The required version comes first, the one to be tested second; 69 is not below 55 in the
    // last part.
    EXPECT_TRUE(p.validatechilkatversion(QStringLiteral("9.5.0.55"), QStringLiteral("9.5.0.69")));
    EXPECT_FALSE(p.validatechilkatversion(QStringLiteral("9.5.0.55"), QStringLiteral("9.5.0.5")));
    // The parts are compared as numbers: 10 is above 9, whereas as text it would sort before it.
    // The shorter version may leave out its last parts.
    EXPECT_TRUE(p.validatechilkatversion(QStringLiteral("9.5.0.55"), QStringLiteral("10.0")));
    // An empty requirement is met by whatever version is given.
    EXPECT_TRUE(p.validatechilkatversion(QString(), QStringLiteral("9.5.0.55")));
    // The transport library installed here speaks TLS.
    EXPECT_TRUE(p.validatechilkatversion());
    EXPECT_FALSE(p.getchilkatversion().isEmpty());
}

TEST_F(PortalLinks, ACertificateTellsItsValidityOrWhyItCannotBeRead)
{
    const QString key = dir.path() + QStringLiteral("/k.pem"), pem = dir.path() + QStringLiteral("/c.pem"),
                  p12 = dir.path() + QStringLiteral("/c.p12");
    // The test needs the openssl program: execute returns a negative value when it cannot be
    // started or crashes, so comparing with 0 covers that as well as a failed command. The
    // certificate is signed by itself and valid for two days.
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", pem,
                                 "-days", "2", "-subj", "/CN=Kita Test"}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"), {"pkcs12", "-export", "-in", pem, "-inkey", key,
                                                            "-out", p12, "-passout", "pass:geheim"}),
              0);
    boportalbase p;
    const QString first = p.getcertinfo(p12, QStringLiteral("geheim"));
    // getcertinfo leaves the last day of validity in dcertbis. The test takes the date from there
    // instead of working it out, so the clock at the moment of creation does not matter.
    const QDate bis = p.dcertbis;
    ASSERT_TRUE(bis.isValid()) << first.toStdString();
    // The last day itself still counts as valid; the day after it is the first on which the
    // certificate is expired.
    ctx.setToday(bis);
    EXPECT_TRUE(
        p.getcertinfo(p12, QStringLiteral("geheim")).startsWith(QStringLiteral("Zertifikat gültig von ")));
    EXPECT_TRUE(p.getcertinfo(p12, QStringLiteral("geheim")).endsWith(QStringLiteral(" bis ") + fd4(bis)));
    ctx.setToday(bis.addDays(1));
    EXPECT_EQ(p.getcertinfo(p12, QStringLiteral("geheim")),
              QStringLiteral("Zertifikat abgelaufen am ") + fd4(bis));
    EXPECT_EQ(p.getcertinfo(p12, QStringLiteral("falsch")),
              QStringLiteral("Das Passwort passt nicht zum angegebenen Zertifikat!"));
    // The wrong password also clears the date, so the one from the successful call before does not
    // linger.
    EXPECT_FALSE(p.dcertbis.isValid());
    EXPECT_EQ(p.getcertinfo(p12 + QStringLiteral(".fehlt"), QStringLiteral("geheim")),
              QStringLiteral("Zertifikatsdatei nicht vorhanden!"));
    // Without a password the answer is an empty text and not the message about a wrong one.
    EXPECT_EQ(p.getcertinfo(p12, QString()), QString());
}

// A portal that registers every child it is handed for the initial export.
class InitialPortal : public KeepingPortal
{
public:
    bool initialregisterkind(qint64 nkindnr, const Record &ds, bool) override
    {
        seen << ds.value(QStringLiteral("name")).toString().trimmed();
        // A child counts as registered when its link got a key above 0; a failed write gives 0 and
        // so false.
        return setportalsatz(
                   {.ctyp = QStringLiteral("N"), .cvorg = QStringLiteral("NEW"), .nkindnr = nkindnr}) > 0;
    }
    // Holds the names in the order in which the children were handed over, so that the test can
    // check the order too.
    QStringList seen;
};

TEST_F(PortalLinks, TheInitialTransferRegistersTheActiveChildrenOfThePeriod)
{
    // Beck is added before Amsel, so the order Amsel, Beck expected below comes from sorting and
    // not from the order of insertion.
    addKind(QStringLiteral("Beck"), QStringLiteral("Ida"), QDate(2021, 1, 1));
    addKind(QStringLiteral("Amsel"), QStringLiteral("Leo"), QDate(2021, 1, 1));
    const qint64 gone = addKind(QStringLiteral("Christ"), QStringLiteral("Mia"), QDate(2020, 1, 1));
    // The leaving date takes Christ out of the transfer, which is why the question speaks of 2
    // children although three are stored.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE kind SET austrdat = '2025-07-31' WHERE kindnr = ?"), {Value(gone)}));
    InitialPortal portal;
    prompter.expectConfirmCheck(
        QStringLiteral("Wollen Sie die Daten Ihrer Kinder mit den Erziehungsberechtigten aus "
                       "VelnarDIVA zu Test übertragen?"),
        true);
    // Declining this second question does not undo anything: the call still returns true and both
    // links remain.
    prompter.expectQuestion(QStringLiteral("2 Kinder für den Initialexport zu Test vorbereitet."), false);
    EXPECT_TRUE(portal.initbestandsabgleich(false));
    EXPECT_EQ(portal.seen, QStringList({"Amsel", "Beck"}));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal WHERE typ = 'N' AND ursprung = 'I'")),
              QStringLiteral("2"));
    // Without the confirmation nothing is registered; the base registers nobody.
    prompter.expectConfirmCheck(QStringLiteral("Wollen Sie die Daten Ihrer Kinder"), false);
    EXPECT_FALSE(portal.initbestandsabgleich(false));
    boportalbase base;
    prompter.expectConfirmCheck(QStringLiteral("zu Base übertragen?"), true);
    prompter.expectMessage(
        QStringLiteral("Es konnten keine aktiven Kinder ermittelt und ausgegeben werden!"));
    // The run was confirmed and carried out, so it returns true even though the base registered
    // nobody; false is left for the missing confirmation.
    EXPECT_TRUE(base.initbestandsabgleich(false));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

// The active children that cannot be read are not none: the reader tells it once, no
// second box says none were found, and nobody is registered.
TEST_F(PortalLinks, TheInitialTransferStopsWhenTheActiveChildrenCannotBeRead)
{
    // One active child exists, so a message that none were found would be plainly wrong here.
    addKind(QStringLiteral("Beck"), QStringLiteral("Ida"), QDate(2021, 1, 1));
    InitialPortal portal;
    prompter.expectConfirmCheck(QStringLiteral("Wollen Sie die Daten Ihrer Kinder"), true);
    // The read of the active children breaks off.
    StatementsCut cut(session, "k.kindnr, k.name, k.vorname");
    const qsizetype before = prompter.messages().size();
    const bool ok = portal.initbestandsabgleich(false);
    // The cut ends before the count of links further down, so that the check itself reads
    // normally.
    cut.release();
    // Shows that the text given to the cut still fits the statement; if the query is reworded,
    // this line tells it apart from a wrong reaction to the failure.
    EXPECT_GT(cut.met(), 0) << "the read was not met";
    EXPECT_FALSE(ok);
    const QStringList told = prompter.messages().mid(before);
    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.filter(QStringLiteral("keine aktiven Kinder")).isEmpty())
        << told.join(u'\n').toStdString();
    EXPECT_TRUE(portal.seen.isEmpty());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("0"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST(PortalChange, TextsCompareTrimmedOtherFieldsByValue)
{
    TestClient c(childClient());
    ASSERT_TRUE(registerClientSchema());
    bokind k;
    ASSERT_TRUE(k.init());
    // Both records start from the same empty layout, so they differ just in what is set below.
    Record a = k.createdsobject(), b = k.createdsobject();
    a.set(QStringLiteral("name"), Value(QStringLiteral("Huber ")));
    b.set(QStringLiteral("name"), Value(QStringLiteral("Huber")));
    EXPECT_FALSE(boportalbase::ischange(a, b, QStringLiteral("name;vorname")));
    // Only a gets a birth date, so the date in one record stands against an empty value in the
    // other.
    a.set(QStringLiteral("gebdatum"), Value(QDate(2021, 1, 1)));
    EXPECT_TRUE(boportalbase::ischange(a, b, QStringLiteral("name;gebdatum")));
    // Without field names nothing is compared, although the birth dates still differ.
    EXPECT_FALSE(boportalbase::ischange(a, b, QString()));
}

} // namespace
} // namespace kita::test
