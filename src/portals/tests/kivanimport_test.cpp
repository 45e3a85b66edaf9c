// The KIVAN import of list files as the connector stores them: a contract differing only
// in its validity date counts as unchanged, a changed priority of an open child is taken
// as its sub-status, a demand registration that has become a stored child's contract is
// named, and a file of another kind is not read.

#include "io/logfile.h"
#include "portalfixture.h"
#include "portals/kivanimport.h"
#include "portals/kivanportal.h"
#include "support/statementscut.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Writes small list files to a temporary folder, runs them through boportalkivanimport and checks
// the outcome in the importer's counters, the database rows and the protocol text. The importers
// of a test share the fixture's one portal object and database, so a later import meets the
// children and links an earlier one left behind. The record builders produce a single XML element
// and file() puts the list element around it. The tests that need a stored child, a failing
// database or an answer to the period dialog arrange that before the import runs.
class KivanImport : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        // Opening a file creates no missing folder, so tmp must exist before the log and the list
        // files go into it.
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        // The same id stands as EinrichtungId in the wish that demand() builds, so the wish names
        // this installation.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'P-4711'")));
        p.oLog = std::make_unique<xlogfile>();
        p.clogfile = dir.path() + QStringLiteral("/tmp/protokoll.htm");
        p.oLog->starthtml(p.clogfile, QStringLiteral("KIVAN"));
    }
    // Returns the path of the written file. A file of the same name is overwritten, which the loop
    // reusing a.xml relies on. A failed open is recorded by EXPECT, since ASSERT cannot be used in
    // a function that returns a value.
    QString file(const QString &name, const QString &list, const QStringList &records)
    {
        const QString f = dir.path() + QStringLiteral("/tmp/") + name;
        QFile out(f);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringList lines{QStringLiteral("<?xml version=\"1.0\"?>"), u'<' + list + u'>'};
        // The plus signs bind before the stream operator, so the closing tag is appended as one
        // line.
        lines << records << QStringLiteral("</") + list + u'>';
        // Lines are parted by a bare carriage return, as they are inside the records. The file is
        // flushed and closed when out goes out of scope, before the caller hands the path to an
        // importer.
        out.write(lines.join(u'\r').toUtf8());
        return f;
    }
    // Process number and child are fixed, so two calls describe the same contract and differ only
    // in the dates given. The default begin equals the admission date of a child made by addKind,
    // as the period test's expected rows show. Pass begin as a plain date; the time is appended
    // here.
    static QString contract(const QString &gueltig, const QString &begin = QStringLiteral("2024-09-01"))
    {
        return QStringLiteral(
                   "<BetreuungsvertragModel>\r<Vorgangsnummer>KV-V-1</Vorgangsnummer><GueltigAb>") +
               gueltig + QStringLiteral("</GueltigAb><Betreuungsbeginn>") + begin +
               QStringLiteral(
                   "T00:00:00</Betreuungsbeginn><Kind><Nachname>"
                   "Amsel</Nachname><Vorname>Ida</Vorname><Geburtsdatum>2021-02-04T00:00:00</Geburtsdatum>"
                   "<Postleitzahl>84028</Postleitzahl><Ort>Landshut</Ort></Kind>\r</BetreuungsvertragModel>");
    }
    // Two calls with the same number give records that differ in nothing but the priority.
    static QString demand(const QString &nr, const QString &priority)
    {
        return QStringLiteral("<BedarfsmeldungModel>\r<Vorgangsnummer>") + nr +
               QStringLiteral(
                   "</Vorgangsnummer><EinrichtungWuensche><EinrichtungWunschModel><EinrichtungId>P-4711"
                   "</EinrichtungId><Priority>") +
               priority +
               QStringLiteral(
                   "</Priority></EinrichtungWunschModel></EinrichtungWuensche><Kind><Nachname>Brandl"
                   "</Nachname><Vorname>Leo</Vorname><Geburtsdatum>2021-06-11T00:00:00</Geburtsdatum>"
                   "</Kind>\r</BedarfsmeldungModel>");
    }
    // Closes the log so that its whole text is on disk. Call it after the last import that is to
    // be logged, or start a new log afterwards. An unreadable file gives an empty string, which
    // fails the checks for expected text.
    QString protocol()
    {
        p.oLog->closelog();
        QFile f(p.clogfile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    boportalkivan p;
};

TEST_F(KivanImport, AContractDifferingOnlyInItsValidityDateIsUnchanged)
{
    const qint64 k = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    // The link exists before the first import, so both files refer to a contract that is already
    // known.
    p.setportalsatz({.ctyp = QStringLiteral("I"),
                     .cvorg = QStringLiteral("IMP"),
                     .nkindnr = k,
                     .cextid = QStringLiteral("KV-V-1")});
    boportalkivanimport first(&p);
    // The second argument goes with the list: false for contracts, true for demand registrations.
    ASSERT_TRUE(
        first.importfile(file(QStringLiteral("a.xml"), QStringLiteral("ArrayOfBetreuungsvertragModel"),
                              {contract("2025-09-01")}),
                         false));
    boportalkivanimport again(&p);
    ASSERT_TRUE(
        again.importfile(file(QStringLiteral("b.xml"), QStringLiteral("ArrayOfBetreuungsvertragModel"),
                              {contract("2026-01-01")}),
                         false));
    // Read from the second importer, whose single record moved GueltigAb from 2025-09-01 to
    // 2026-01-01.
    EXPECT_EQ(again.nportalidentcount, 1);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("1"));
}

// The three imports build on one another: the first creates the open child, the second changes its
// priority, the third meets it as a contract child. Their order cannot be changed.
TEST_F(KivanImport, AChangedPriorityBecomesTheOpenChildsSubStatus)
{
    boportalkivanimport first(&p);
    ASSERT_TRUE(first.importfile(
        file(QStringLiteral("a.xml"), QStringLiteral("ArrayOfBedarfsmeldungModel"), {demand("KV-M-9", "2")}),
        true));
    // The sub-status is the priority plus one: 2 gives 3 here, and 0 gives 1 after the second
    // import.
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || substatus FROM kind")), QStringLiteral("-|3"));
    EXPECT_EQ(one(QStringLiteral("SELECT trim(importstat) FROM portal")), QStringLiteral("BM3"));
    boportalkivanimport again(&p);
    ASSERT_TRUE(again.importfile(
        file(QStringLiteral("b.xml"), QStringLiteral("ArrayOfBedarfsmeldungModel"), {demand("KV-M-9", "0")}),
        true));
    EXPECT_EQ(again.nupdcount, 1);
    EXPECT_EQ(again.ndiffcount, 1);
    EXPECT_EQ(one(QStringLiteral("SELECT substatus FROM kind")), QStringLiteral("1"));
    // The same demand registration once it has become a stored child's contract.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE portal SET extid = 'KV-V-9'")));
    boportalkivanimport contract(&p);
    ASSERT_TRUE(contract.importfile(
        file(QStringLiteral("c.xml"), QStringLiteral("ArrayOfBedarfsmeldungModel"), {demand("KV-M-9", "1")}),
        true));
    EXPECT_TRUE(protocol().contains(
        QStringLiteral("Vertragskind <b>Leo Brandl</b> wird in KIVAN noch als Bedarfsmeldung geführt.")));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("1"));
}

// The summary counts the records read, taken and refused in the words of every import: a
// child that could not be stored is no imported one.
TEST_F(KivanImport, TheSummaryCountsReadTakenAndRefusedChildren)
{
    // Unlike contract(), this varies number and surname, because the surname decides below whether
    // the database takes the child.
    const auto contractOf = [](const char *nr, const char *name) {
        return QStringLiteral("<BetreuungsvertragModel>\r<Vorgangsnummer>") + QString::fromLatin1(nr) +
               QStringLiteral("</Vorgangsnummer><GueltigAb>2025-09-01</GueltigAb><Betreuungsbeginn>2025-09-01"
                              "T00:00:00</Betreuungsbeginn><Kind><Nachname>") +
               QString::fromLatin1(name) +
               QStringLiteral(
                   "</Nachname><Vorname>Ida</Vorname><Geburtsdatum>2021-02-04T00:00:00</Geburtsdatum>"
                   "<Postleitzahl>84028</Postleitzahl><Ort>Landshut</Ort></Kind>\r"
                   "</BetreuungsvertragModel>");
    };
    // The refusal comes from the database at the moment of the insert: Eins is stored, while Zwei,
    // Drei and Vier are aborted.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.nochild BEFORE INSERT ON main.kind WHEN "
                                         "NEW.name <> 'Eins' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    struct Case
    {
        QStringList records;
        const char *bold, *counts;
    } cases[] = {
        {{contractOf("KV-V-1", "Zwei"), contractOf("KV-V-2", "Drei")},
         "Es konnten keine Kinder importiert werden!",
         "2 Kinder gelesen, 0 übernommen, 2 abgewiesen"},
        {{contractOf("KV-V-3", "Eins"), contractOf("KV-V-4", "Vier")},
         "Es wurde ein Kind importiert!",
         "2 Kinder gelesen, 1 übernommen, 1 abgewiesen"},
    };
    int n = 0;
    for (const Case &c : cases) {
        boportalkivanimport imp(&p);
        imp.importfile(file(QStringLiteral("s%1.xml").arg(++n),
                            QStringLiteral("ArrayOfBetreuungsvertragModel"), c.records),
                       false);
    }
    // Read once after both runs, because protocol() closes the log they share.
    const QString text = protocol();
    // Headline and figures are searched as one string, so a run's counts must directly follow its
    // own headline.
    for (const Case &c : cases)
        EXPECT_TRUE(text.contains(QStringLiteral("<b>") + QString::fromUtf8(c.bold) +
                                  QStringLiteral("</b><br>") + QString::fromUtf8(c.counts)))
            << c.counts << "\n"
            << text.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("1"));
}

// A contract whose search for its child (by the portal's ids, or by name, postcode and birth
// date) cannot be read makes no second child or link of the one that may be there, and one
// whose booking's municipality cannot be read is not written without it: nothing is written,
// and the protocol names the child once with the reason, with no box.
TEST_F(KivanImport, AContractWhoseSearchOrMunicipalityCannotBeReadWritesNothing)
{
    const qint64 amsel = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    // Each statement is a fragment of the SQL text by which StatementsCut finds the read to break
    // off.
    const struct
    {
        const char *statement, *reason;
        bool known; // the child is stored before the import
    } cases[] = {
        {"trim(k.plz)", "die vorhandenen Kinder konnten nicht gelesen werden", true},
        {"trim(p.extid)", "die vorhandenen Kinder konnten nicht gelesen werden", true},
        // The child found by name, birth date and postcode may be another record's.
        {"p.portalid FROM", "die vorhandenen Kinder konnten nicht gelesen werden", true},
        // A new child's booking needs its municipality.
        {"g.gemnr, g.bez", "die Gemeinden konnten nicht gelesen werden", false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        // The deleted child is not put back, so the cases with known set must come before those
        // without.
        if (!c.known) {
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kind WHERE kindnr = ?"), {Value(amsel)}));
        }
        // The previous round's protocol() closed its log. A new file also keeps earlier rounds out
        // of the count of exactly one message.
        p.oLog = std::make_unique<xlogfile>();
        p.clogfile = dir.path() + QStringLiteral("/tmp/protokoll%1.htm").arg(++n);
        p.oLog->starthtml(p.clogfile, QStringLiteral("KIVAN"));
        const qsizetype before = prompter.messages().size();
        boportalkivanimport imp(&p);
        {
            // The read breaks off.
            StatementsCut cut(session, c.statement);
            imp.importfile(file(QStringLiteral("a.xml"), QStringLiteral("ArrayOfBetreuungsvertragModel"),
                                {contract("2025-09-01")}),
                           false);
            // If the importer's SQL is reworded and the fragment no longer occurs, this fails, so
            // the case cannot pass without its read having been broken.
            EXPECT_GT(cut.met(), 0) << "the read was not met";
        }
        EXPECT_EQ(prompter.messages().mid(before), QStringList());
        // One where the child was stored beforehand, none where it was deleted: the import adds no
        // row in either case.
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QString::number(int(c.known)));
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("0"));
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM belegung")), QStringLiteral("0"));
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM erzber")), QStringLiteral("0"));
        const QString text = protocol();
        EXPECT_EQ(text.count(QStringLiteral("Kind Ida Amsel konnte nicht gespeichert werden: ") +
                             QString::fromUtf8(c.reason)),
                  1)
            << text.toStdString();
    }
}

// The record has the form the priority test imports successfully; only the list element differs,
// so the refusal rests on that name.
TEST_F(KivanImport, AFileOfAnotherKindIsNotRead)
{
    boportalkivanimport imp(&p);
    EXPECT_FALSE(imp.importfile(
        file(QStringLiteral("x.xml"), QStringLiteral("Kinder"), {demand("KV-M-1", "0")}), true));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("0"));
}

TEST_F(KivanImport, ACopyForAnotherPeriodIsANewOpenChildWithTheRecordsDates)
{
    const qint64 k = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    // The record carries no telephone number, so finding this one on the new child shows it was
    // taken from the stored child.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET telefon = '0871 7' WHERE kindnr = ?"), {Value(k)}));
    QString shownPortal;
    // Stands in for the dialog and answers "copy". It holds a reference to a local variable and
    // must not outlive this test.
    kivanPeriodDialog() = [&shownPortal](const Record &, const Record &, const QString &portal) {
        shownPortal = portal;
        return QStringLiteral("copy");
    };
    boportalkivanimport imp(&p);
    // The result is kept and asserted only after the hook is reset, because a failing ASSERT would
    // leave the test with the hook still set.
    const bool read =
        imp.importfile(file(QStringLiteral("a.xml"), QStringLiteral("ArrayOfBetreuungsvertragModel"),
                            {contract("2025-09-01", QStringLiteral("2025-09-01"))}),
                       false);
    kivanPeriodDialog() = nullptr;
    ASSERT_TRUE(read);
    EXPECT_EQ(shownPortal, QStringLiteral("KIVAN"));
    // The first column is 1 for the stored child and 0 for the new one. The stored child keeps its
    // status and date and gets no link; the copy is open, begins on 2025-09-01 and carries KV-V-1.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT k.kindnr = ? , k.status, k.aufndat, k.telefon, coalesce(trim(p.extid), '') "
                       "FROM kind k LEFT JOIN portal p ON p.kindnr = k.kindnr ORDER BY k.kindnr"),
                   {Value(k)}),
              QStringList({QStringLiteral("1|+|2024-09-01|0871 7|"),
                           QStringLiteral("0|-|2025-09-01|0871 7|KV-V-1")}));
    EXPECT_TRUE(protocol().contains(QStringLiteral("Kopie von Kind <b>Ida Amsel</b> wurde importiert.")));
}

} // namespace
} // namespace kita::test
