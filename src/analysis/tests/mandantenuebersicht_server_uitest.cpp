// The overview of the installation's clients on either store: two facilities and a client
// area, children created and changed around the year 2000, a client that cannot be opened,
// the page and the printed list, and the client active before active again afterwards, also
// after an exception.
#include "analysis/mandantenuebersicht.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "server/backendfixture.h"
#include "ui/hooks.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace kita::test {
namespace {

// Runs the client overview against a small installation, once per database backend. The fixture
// fills the client and child tables and installs a client activator that logs each requested
// switch and can be told to ignore or throw on one client number. The tests start with client 2
// active, let the overview walk through the clients, and then check the rows, the HTML page or the
// printed list together with the log. The log and the active client number show whether the
// overview returned to where it began.
const QStringList kTables = {QStringLiteral("sysman"), QStringLiteral("kind")};

class ClientOverview : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or skip in the base SetUp ends only that function, so it has to be
        // checked here before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // On SQLite the tables are created here; for the server they are named through
        // serverTables().
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("kind")),
                                               QStringLiteral("main")));
            setBoMultipleDatabases(false);
        }
        // A fixed day keeps the run independent of the clock, and the temporary folder receives
        // the page that the first test reads back.
        ctx.setToday(QDate(2025, 3, 20));
        ctx.setPath(Folder::Tmp, tmp.path() + u'/');
        // The user starts from a blank record with nothing but the global right set, which the
        // overview demands; the print test takes it away again.
        currentUser() = xuser();
        currentUser().lglobal = true;
        const QStringList cols{QStringLiteral("mannr"),   QStringLiteral("id"),
                               QStringLiteral("name"),    QStringLiteral("name2"),
                               QStringLiteral("ort"),     QStringLiteral("einrnummer"),
                               QStringLiteral("trname"),  QStringLiteral("trname2"),
                               QStringLiteral("einrart"), QStringLiteral("parentnr")};
        // The blanks around the town are deliberate: the overview is expected to show "Augsburg"
        // without them. Both second name lines are filled, so the line break inside a cell is
        // covered as well.
        insert("sysman", cols,
               {Value(qint64(1)), Value(QStringLiteral("K01")), Value(QStringLiteral("Kita Birke")),
                Value(QStringLiteral("Haus am See")), Value(QStringLiteral(" Augsburg ")),
                Value(QStringLiteral("4711")), Value(QStringLiteral("Pfarrei")),
                Value(QStringLiteral("St. Ulrich")), Value(QStringLiteral("K")), Value(qint64(0))});
        // The second name lines and the facility number are empty here, so the expected row has an
        // empty field and no stray line break.
        insert("sysman", cols,
               {Value(qint64(2)), Value(QStringLiteral("K02")), Value(QStringLiteral("Kita Ahorn")),
                Value(QString()), Value(QStringLiteral("Dachau")), Value(QString()),
                Value(QStringLiteral("Stadt Dachau")), Value(QString()), Value(QStringLiteral("H")),
                Value(qint64(0))});
        // The last value, parentnr 1, makes this a client area of facility 1; the other three rows
        // carry 0 and count as main clients.
        insert("sysman", cols,
               {Value(qint64(3)), Value(QStringLiteral("K03")), Value(QStringLiteral("Bereich Zwerge")),
                Value(QString()), Value(QStringLiteral("Augsburg")), Value(QString()), Value(QString()),
                Value(QString()), Value(QStringLiteral("K")), Value(qint64(1))});
        insert("sysman", cols,
               {Value(qint64(4)), Value(QStringLiteral("K04")), Value(QStringLiteral("Kita Zeder")),
                Value(QString()), Value(QStringLiteral("Bamberg")), Value(QString()), Value(QString()),
                Value(QString()), Value(QStringLiteral("G")), Value(qint64(0))});
        // Facility 1: three children, the first created and changed in 2000 (counted, no date);
        // the earliest later creation 9 April 2019, the latest change 3 March 2025.
        // Facility 4 holds one, which must never be counted for another facility.
        const struct
        {
            qint64 kindnr, mnr;
            QDateTime anl, aen;
        } kids[] = {
            {1, 1, QDateTime(QDate(2000, 12, 31), QTime(23, 0)), QDateTime(QDate(2000, 6, 1), QTime(8, 0))},
            {2, 1, QDateTime(QDate(2019, 4, 9), QTime(8, 0)), QDateTime(QDate(2025, 3, 3), QTime(10, 0))},
            {3, 1, QDateTime(QDate(2021, 2, 1), QTime(8, 0)), QDateTime(QDate(2024, 1, 15), QTime(8, 0))},
            {4, 4, QDateTime(QDate(2022, 2, 1), QTime(8, 0)), QDateTime(QDate(2022, 2, 1), QTime(8, 0))},
        };
        for (const auto &k : kids)
            insert(
                "kind",
                {QStringLiteral("kindnr"), QStringLiteral("name"), QStringLiteral("mnr"),
                 QStringLiteral("anldat"), QStringLiteral("aendat")},
                {Value(k.kindnr), Value(QStringLiteral("Kind")), Value(k.mnr), Value(k.anl), Value(k.aen)});
        // The run starts in facility 2, which the name order visits first.
        ctx.setClient(QStringLiteral("K02"), 2);
        // The activator takes the place of really opening a client. It logs the number before
        // anything else, so failed attempts appear in visits too.
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            if (n == throwing)
                throw std::runtime_error("Datenbank abgestürzt");
            // An unopenable client raises no error: the active client simply stays the one before.
            // Otherwise the id is built from the number padded to two digits, so 2 becomes K02.
            if (n != unopenable)
                ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
        };
    }
    void TearDown() override
    {
        // The hook is global and its lambda holds this fixture's pointer, so it must be gone
        // before the fixture is destroyed.
        uiHooks().clientActivator = nullptr;
        currentUser() = xuser();
        BackendFixture::TearDown();
    }
    // The values must come in the order of the columns. A failed ASSERT leaves only this helper,
    // so SetUp carries on with its next insert, but GoogleTest then does not run the test body.
    void insert(const char *t, const QStringList &columns, const Params &values)
    {
        QStringList names = columns, marks;
        Params p = values;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Catalogue fields of type M that the caller did not name are added with an empty string;
        // names, marks and values grow together so that the placeholders keep matching.
        for (const FieldDef &f : Catalogue::instance().table(QLatin1String(t))->fields)
            if (f.type == u'M' && !columns.contains(f.name)) {
                names << f.name;
                marks << QStringLiteral("?");
                p << Value(QString());
            }
        ASSERT_TRUE(store().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table(QLatin1String(t)), names.join(u','), marks.join(u',')),
                                 p))
            << t << ": " << store().lastError().toStdString();
    }
    // Flattens the result to one string, fields parted by a bar and records by a line break. Names
    // and Träger may contain line breaks themselves, so one record can span several lines of the
    // expected text.
    static QString rows(const bomanstatistik &s)
    {
        QStringList out;
        for (const auto &z : s.azeilen)
            out << QStringList{QString::number(z.lfdnr),
                               z.name,
                               z.einrart,
                               z.ort,
                               z.id,
                               z.nummer,
                               z.traeger,
                               z.kinder,
                               z.von,
                               z.bis}
                       .join(u'|');
        return out.join(u'\n');
    }

    QTemporaryDir tmp;
    QList<qint64> visits;
    // Client numbers start at 1, so 0 in this and the next field means that no client fails.
    qint64 unopenable = 0;
    qint64 throwing = 0;
};

TEST_P(ClientOverview, ThePageListsTheMainClientsByNameWithTheirChildren)
{
    unopenable = 4;
    bomanstatistik s;
    ASSERT_EQ(s.readmandaten(), ReadOutcome::Rows);
    EXPECT_EQ(s.nmancount, 3) << "the client area is left out";
    ASSERT_TRUE(s.writeprotokoll());
    // Facility 1 counts all three children, but its dates skip those of 2000: the first creation
    // is the earlier of 09.04.2019 and 01.02.2021, the last change the later of 03.03.2025 and
    // 15.01.2024. Facility 2 has no children and therefore no dates. For facility 4 the message
    // takes the place of the count.
    EXPECT_EQ(rows(s), QStringLiteral(
                           "1|Kita Ahorn|Hort|Dachau|K02||Stadt Dachau|0||\n"
                           "2|Kita Birke\nHaus am See|Kinderkrippe|Augsburg|K01|4711|Pfarrei\nSt. Ulrich|3|"
                           "09.04.2019|03.03.2025\n"
                           "3|Kita Zeder|Kindergarten|Bamberg|K04|||Mandant konnte nicht geöffnet werden||"));
    EXPECT_EQ(appContext().clientNumber(), 2);
    // Client 2 comes first by name but is already active, so no switch is logged for it. Then
    // follow 1 and the failed 4, and the closing 2 is the return to the starting client.
    EXPECT_EQ(visits, (QList<qint64>{1, 4, 2}));
    EXPECT_EQ(s.clogfile, QDir(tmp.path()).filePath(QStringLiteral("manstat.htm")));
    QFile f(s.clogfile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // A line break within a name has to arrive as a br element in the page.
    for (const char *t :
         {"<title>Informationen zu den Mandanten in VelnarDIVA</title>", "Es wurden 3 Mandanten ermittelt.",
          "<th>Einr.-Art</th>", "<td valign=\"top\">Kita Birke<br>Haus am See</td>",
          "<td valign=\"top\">Kita Ahorn</td>", "<td valign=\"top\">09.04.2019</td>", "</html>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(t))) << t << "\n" << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Bereich Zwerge")));
}

TEST_P(ClientOverview, TheListIsPrintedAndOnlyAGlobalUserMayRunIt)
{
    QTemporaryDir program;
    ctx.setFolder(u'a', program.path());
    ctx.setFolder(u'r', program.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QList<ReportDocument> printed;
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed << doc;
    };
    printMandantenStatistik();
    // The original hook is put back before the first assertion that could leave the test, because
    // the replacement refers to the local list.
    reportsHooks().preview = preview;
    ASSERT_EQ(printed.size(), 1) << prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(appContext().clientNumber(), 2);
    const QString pdf = tmp.filePath(QStringLiteral("mandanten.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    QProcess p;
    // Needs the pdftotext program on the machine; "-layout" keeps the columns of a row on one line
    // and the final "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // In print the two name lines are joined by a blank, unlike on the page.
    for (const char *t :
         {"VelnarDIVA - Mandantenübersicht", "Für Träger: Stadt Dachau", "Kita Birke Haus am See",
          "Pfarrei St. Ulrich", "Kinderkrippe", "09.04.2019", "03.03.2025"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();

    currentUser().lglobal = false;
    // The print run above has logged its own switches; only an emptied log can show that the
    // refused call opens no client.
    visits.clear();
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Auswertung."));
    showMandantenStatistik();
    EXPECT_TRUE(visits.isEmpty());
}

TEST_P(ClientOverview, AnExceptionMidRunLeavesTheClientActiveThatWasBefore)
{
    throwing = 4;
    bomanstatistik s;
    ASSERT_EQ(s.readmandaten(), ReadOutcome::Rows);
    // The exception must reach the caller and still not leave client 1 active: the log shows 1,
    // the throwing 4 and then the return to 2.
    EXPECT_THROW(s.writeprotokoll(), std::runtime_error);
    EXPECT_EQ(appContext().clientNumber(), 2);
    EXPECT_EQ(visits, (QList<qint64>{1, 4, 2}));
}

// Clients that cannot be read are no clients missing: the overview is not shown, and the
// reader's box is the only word of it.
TEST_P(ClientOverview, ClientsThatCannotBeReadAreNotSaidToBeNone)
{
    const QString sysman = table(QStringLiteral("sysman"));
    // Renaming one column that the reader needs makes the query fail while the clients are still
    // there.
    ASSERT_TRUE(store().exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN trname2 TO weg").arg(sysman)))
        << store().lastError().toStdString();
    // Only messages added after this point are looked at, so earlier ones cannot blur the count of
    // one.
    const qsizetype before = prompter.messages().size();
    showMandantenStatistik();
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << told.first().toStdString();
    EXPECT_TRUE(visits.isEmpty());
    ASSERT_TRUE(store().exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN weg TO trname2").arg(sysman)));
}

// Each TEST_P above runs once per backend, with backendName supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Stores, ClientOverview, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
