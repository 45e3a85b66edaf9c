// Evaluations across twelve facilities in two client groups of one region version, on
// either store: which facilities are written and in which order, the output files
// against hand-written golden files of a two-facility group, a facility that cannot be
// opened named and passed over, and the starting client active again after the run,
// after a refused output and after an exception.
#include "analysis/dioeauswert.h"
#include "analysis/tests/workbookreadback.h"
#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "io/calcdoc.h"
#include "io/importxls.h"
#include "io/listexport.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"
#include "support/xlsxreader.h"
#include "ui/hooks.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/money.h"
#include "util/options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace kita::test {
namespace {

// Runs the central evaluations over a small fixed set of facilities and compares what they leave
// behind: visited clients, files, messages and change log entries. The fixture writes all rows
// through the store under test, then replaces two hooks, so that each client switch is noted in
// visits and each opened workbook in shown. A test sets up a bodioeauswert with choose, announces
// the expected message or question to the prompter, and calls doauswert. The names in this list
// serve both the server set-up and the local table creation, which skips the first three, so their
// order matters.
const QStringList kTables = {
    QStringLiteral("sysman"),   QStringLiteral("sysmgr"),   QStringLiteral("sysmgm"),
    QStringLiteral("kind"),     QStringLiteral("adressen"), QStringLiteral("belegung"),
    QStringLiteral("erzber"),   QStringLiteral("gruki"),    QStringLiteral("gruppe"),
    QStringLiteral("kijas"),    QStringLiteral("gemeinde"), QStringLiteral("vertrag"),
    QStringLiteral("termin"),   QStringLiteral("mitarb"),   QStringLiteral("anstell"),
    QStringLiteral("grultg"),   QStringLiteral("beitrart"), QStringLiteral("bartbetr"),
    QStringLiteral("beitrsma"), QStringLiteral("bbeleg"),   QStringLiteral("bpos"),
    QStringLiteral("bvorlage"), QStringLiteral("jugamt")};

// A golden file that cannot be opened is reported as a non-fatal failure and yields empty bytes,
// so the caller's comparison still runs and normally fails as well. The path is joined from the
// source directory macro at compile time; the tests therefore need the source tree at run time.
QByteArray golden(const char *name)
{
    QFile f(QStringLiteral(KITA_SOURCE_DIR "/src/analysis/tests/data/golden/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Unlike golden, this reports nothing: an output file that does not exist reads as empty. Tests
// where that difference counts check the file's existence or its number of rows separately.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture with fifteen facilities and client areas, their children, staff and fees, all reached
// through a mnr or group number. Facility 1 is the starting client, so a run has to end there
// again. The members unopenable and throwing steer the client switch and are set by a test before
// doauswert; visits and shown collect what the run did. The backend is the test parameter, and the
// same rows are written to both stores.
class CentralEvaluations : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        registerUserTables();
        // The table definitions are registered before the base set-up and before the first insert,
        // because insert and the local table creation look up the fields in the Catalogue.
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip inside the base SetUp leaves only that function. Without this
        // check the inserts below would run against a store that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            // mid(3) leaves out sysman, sysmgr and sysmgm, the first three names of kTables. A new
            // client table therefore belongs behind them in the list, otherwise it would not be
            // created on the local store.
            for (const QString &t : kTables.mid(3))
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            // Every client's rows in the one local database, told apart by mnr.
            setBoMultipleDatabases(false);
        }
        // Today is 20 March 2025 and shows up in the file names as 20250320, while choose sets the
        // reference date to 5 March. Keeping the two apart shows which date a file name or a title
        // was made from.
        ctx.setToday(QDate(2025, 3, 20));
        ctx.setNow(QDateTime(QDate(2025, 3, 20), QTime(9, 15, 0)));
        // Group and document folder are the same directory here, so most tests see all output
        // through outputFiles. The test on where the CSV file lands moves the group folder
        // elsewhere to tell them apart.
        ctx.setPath(Folder::Group, out.path() + u'/');
        ctx.setPath(Folder::Doc, out.path() + u'/');
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
        currentUser() = xuser();
        // The user's region is A. Group 4 belongs to region B, so its facility 15 stays out of a
        // run over all groups and is listed when group 4 itself is chosen.
        currentUser().cdioezese = QStringLiteral("A");
        exec("INSERT INTO %1 (mangrpnr, name, dioezese) VALUES (1, 'Nord', 'A'), (2, 'Süd', 'A'), "
             "(3, 'Paar', 'A'), (4, 'Fremd', 'B'), (5, 'Belegt', 'A')",
             "sysmgr");
        // Twelve facilities: 1 to 6 in "Nord", 7 to 12 in "Süd"; 3 is in both; 1 and 2
        // also form the group "Paar", whose two rows the golden files hold.
        facility(1, "Kita Amsel", "Nord; Haus A", "Augsburg", "86150", 1);
        facility(2, "Kita Biber", "", "Aichach", "86551", 1);
        // Facilities 3 to 12 differ in the number used as name2 and in the postcode, 85003 to
        // 85012; up to 6 they lie in Bamberg and group 1, from 7 in Dachau and group 2. The
        // temporary byte arrays behind constData live until the call has returned, which is long
        // enough because facility copies the texts into strings.
        for (int n = 3; n <= 12; ++n)
            facility(n, "Kita", QString::number(n).toUtf8().constData(), n <= 6 ? "Bamberg" : "Dachau",
                     QString::number(85000 + n).toUtf8().constData(), n <= 6 ? 1 : 2);
        // Facility 3 now has two membership rows, 31 and 32. A run over all groups has to list it
        // once, while group 2 alone has to contain it too.
        member(3, 2);
        // "Belegt" holds 7 and 8, whose children are booked for the evaluations by slot.
        member(7, 5);
        member(8, 5);
        member(1, 3);
        member(2, 3);
        // Hidden from the evaluations, a client area, and a facility of another region.
        facility(13, "Kita Verborgen", "", "Augsburg", "86150", 1);
        // Facility 13 and the areas 14 and 16 share group 1, town and postcode with facility 1. If
        // the filter on zenthide or parentnr were lost, they would appear right beside it in the
        // expected order.
        exec("UPDATE %1 SET zenthide = 1 WHERE mannr = 13", "sysman");
        facility(14, "Bereich Krippe", "", "Augsburg", "86150", 1);
        exec("UPDATE %1 SET parentnr = 1, einrart = 'K' WHERE mannr = 14", "sysman");
        // Facility 1's second area, for school children.
        facility(16, "Bereich Hort", "", "Augsburg", "86150", 1);
        exec("UPDATE %1 SET parentnr = 1, einrart = 'H' WHERE mannr = 16", "sysman");
        facility(15, "Kita Fern", "", "Bamberg", "96047", 4);
        // Fills the columns that the facility overview prints for facility 1. The region is stored
        // as the number 9162000 and is expected in the output as the eight-digit text 09162000, so
        // the leading zero has to come from the evaluation.
        exec("UPDATE %1 SET einrnummer = '4711', einrnrkir = '09-112', steinrnr = 123456, stregio = 9162000, "
             "einrart = 'K', strasse = 'Amselweg 1', ansprechp = 'Frau Roth', telefon = '0821 1', "
             "trname = 'Pfarrei', trname2 = 'St. Ulrich', trstrasse = 'Domplatz 2', trplz = '86152', "
             "trort = 'Augsburg', trvertr = 'Pfarrer Graf', trtelefon = '0821 2', plallg = 20, pludrei = 12, "
             "plregel = 25, plinteg = 3, plschueler = 0, stinteg = 1 WHERE mannr = 1",
             "sysman");
        // Facility 2 gets a number and a kind but no statistics code and no region, which lets the
        // tests tell an empty cell from a printed 0.
        exec("UPDATE %1 SET einrnummer = '4712', einrart = 'H', plregel = 40 WHERE mannr = 2", "sysman");
        // Facility 1: two children, the later one changed on 3 March 2025; two active
        // volunteers and one that left. Facility 2 has none.
        const QStringList kindCols{QStringLiteral("kindnr"), QStringLiteral("name"),
                                   QStringLiteral("vorname"), QStringLiteral("mnr"),
                                   QStringLiteral("aendat")};
        // The overview prints the latest aendat of a facility's children. For facility 1 that is 3
        // March 2025, not 10 January; the child of facility 7 has a still later date, 19 March,
        // which must not show up in facility 1's row.
        insert("kind", kindCols,
               {Value(qint64(1)), Value(QStringLiteral("Adler")), Value(QStringLiteral("Anna")),
                Value(qint64(1)), Value(QDateTime(QDate(2025, 1, 10), QTime(8, 0)))});
        insert("kind", kindCols,
               {Value(qint64(2)), Value(QStringLiteral("Berg")), Value(QStringLiteral("Ben")),
                Value(qint64(1)), Value(QDateTime(QDate(2025, 3, 3), QTime(11, 20)))});
        insert("kind", kindCols,
               {Value(qint64(3)), Value(QStringLiteral("Fremd")), Value(QStringLiteral("Fee")),
                Value(qint64(7)), Value(QDateTime(QDate(2025, 3, 19), QTime(10, 0)))});
        // Facility 7: a child from three, 07:00 to 12:15 every day, and an integrative child
        // under three 09:00 to 11:00 every day;
        // facility 8: a child without any time.
        const struct
        {
            qint64 kindnr, mnr;
            QDate born;
            const char *zeiten, *gewkat, *status, *konfess;
        } booked[] = {
            {10, 7, QDate(2021, 5, 1),
             "07:00|12:15||#07:00|12:15||#07:00|12:15||#07:00|12:15||#07:00|12:15||", "1", "+", "rk"},
            {11, 7, QDate(2023, 6, 1),
             "09:00|11:00||#09:00|11:00||#09:00|11:00||#09:00|11:00||#09:00|11:00||", "5", "+", "ev"},
            {12, 8, QDate(2022, 1, 1), "08:00|08:00||#|||#|||#|||#|||", "1", "", ""},
        };
        // The times hold five days separated by "#", each with a start and an end separated by
        // "|". The first child has 07:00 to 12:15, which is 5.25 hours a day; the second 09:00 to
        // 11:00, which is 2; the third starts and ends at 08:00 on the first day and has empty
        // days after it, so it has no time at all.
        for (const auto &b : booked) {
            insert("kind",
                   {QStringLiteral("kindnr"), QStringLiteral("name"), QStringLiteral("gebdatum"),
                    QStringLiteral("mnr"), QStringLiteral("status"), QStringLiteral("aufndat"),
                    QStringLiteral("konfess")},
                   {Value(b.kindnr), Value(QStringLiteral("Kind")), Value(b.born), Value(b.mnr),
                    Value(QString::fromLatin1(b.status)), Value(QDate(2024, 9, 1)),
                    Value(QString::fromLatin1(b.konfess))});
            // The booking reuses the child's number as its own key, so child numbers have to stay
            // distinct over all facilities. The integrative mark is derived from weighting
            // category 5: child 11 gets it, children 10 and 12 do not.
            insert("belegung",
                   {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("belvon"),
                    QStringLiteral("art"), QStringLiteral("zeiten"), QStringLiteral("gewkat"),
                    QStringLiteral("behindert"), QStringLiteral("mnr")},
                   {Value(b.kindnr), Value(b.kindnr), Value(QDate(2024, 9, 1)), Value(QStringLiteral("0")),
                    Value(QString::fromLatin1(b.zeiten)), Value(QString::fromLatin1(b.gewkat)),
                    Value(QLatin1String(b.gewkat) == QLatin1String("5")), Value(b.mnr)});
        }
        // Facility 7's supplementary carer, 39 hours a week since the Didi year began.
        insert("adressen",
               {QStringLiteral("adrnr"), QStringLiteral("name"), QStringLiteral("mitarb"),
                QStringLiteral("mnr")},
               {Value(qint64(20)), Value(QStringLiteral("Pflege")), Value(true), Value(qint64(7))});
        // A member of staff takes three linked rows: the address marked as staff, the staff
        // record, and the employment with hours and qualification. The address number 20 joins
        // them.
        insert("mitarb", {QStringLiteral("adrnr"), QStringLiteral("eintrdatum"), QStringLiteral("mnr")},
               {Value(qint64(20)), Value(QDate(2020, 1, 1)), Value(qint64(7))});
        // The employment starts on 1 September 2024, the same day as the bookings above, so
        // children and staff hours meet in the same months. The 39 hours are stored as a Money
        // value, the fixed-point type the other amounts use as well.
        insert("anstell",
               {QStringLiteral("idnr"), QStringLiteral("adrnr"), QStringLiteral("beginndat"),
                QStringLiteral("arbzeit"), QStringLiteral("qualifik"), QStringLiteral("mnr")},
               {Value(qint64(20)), Value(qint64(20)), Value(QDate(2024, 9, 1)), Value(Money::fromWhole(39)),
                Value(QStringLiteral("K")), Value(qint64(7))});
        // Facility 1's fee types: a scale of 180,00 with 20,00 more in category 4, and
        // meals with a base amount only; facility 2 has none.
        insert("beitrart", {QStringLiteral("bartnr"), QStringLiteral("bez"), QStringLiteral("mnr")},
               {Value(qint64(1)), Value(QStringLiteral("Betreuung")), Value(qint64(1))});
        insert("beitrart", {QStringLiteral("bartnr"), QStringLiteral("bez"), QStringLiteral("mnr")},
               {Value(qint64(2)), Value(QStringLiteral("Essen")), Value(qint64(1))});
        // Both fee rows share this column order, so the values that follow have to keep it: key,
        // fee type, start, base amount, the addition for category 4, client.
        const QStringList setCols{QStringLiteral("idnr"),       QStringLiteral("bartnr"),
                                  QStringLiteral("gueltigvon"), QStringLiteral("betrag"),
                                  QStringLiteral("betragz4"),   QStringLiteral("mnr")};
        insert("bartbetr", setCols,
               {Value(qint64(1)), Value(qint64(1)), Value(QDate(2024, 9, 1)), Value(Money::fromWhole(180)),
                Value(Money::fromWhole(20)), Value(qint64(1))});
        // Money() is an explicit zero addition: the meals cost 50 in category 4 as well, where the
        // care scale reaches 180 + 20 = 200.
        insert("bartbetr", setCols,
               {Value(qint64(2)), Value(qint64(2)), Value(QDate(2024, 9, 1)), Value(Money::fromWhole(50)),
                Value(Money()), Value(qint64(1))});
        // Only active volunteers count. Facility 1 has addresses 1 and 2, while 3 is inactive and
        // 4 is no volunteer, which makes 2; facility 2 has address 5, which makes 1. These are the
        // last figures of the two rows in the workbook test.
        const struct
        {
            qint64 adrnr;
            const char *name;
            bool ehrenamtl, aktiv;
            qint64 mnr;
        } addresses[] = {{1, "Ehrlich", true, true, 1},
                         {2, "Hilfreich", true, true, 1},
                         {3, "Fort", true, false, 1},
                         {4, "Eltern", false, true, 1},
                         {5, "Andere", true, true, 2}};
        for (const auto &a : addresses)
            insert("adressen",
                   {QStringLiteral("adrnr"), QStringLiteral("name"), QStringLiteral("ehrenamtl"),
                    QStringLiteral("aktiv"), QStringLiteral("mnr")},
                   {Value(a.adrnr), Value(QString::fromLatin1(a.name)), Value(a.ehrenamtl), Value(a.aktiv),
                    Value(a.mnr)});
        ctx.setClient(QStringLiteral("K01"), 1);
        // Stands in for the program's client switch. The number is noted before anything can go
        // wrong, so visits also holds the facility that failed. For the unopenable facility the
        // context simply stays on the former client, and the evaluation has to notice that by
        // itself. Facility numbers start at 1, so the default 0 of both switches matches none of
        // them.
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            if (n == throwing)
                throw std::runtime_error("Datenbank abgestürzt");
            if (n != unopenable)
                ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
        };
        // Notes the file instead of starting an office program, and reports success. Tests compare
        // the list with the exported file to see that the workbook was opened exactly once.
        xoffice::setOpener([this](const QString &, const QString &file, const QString &) {
            shown << file;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captured this fixture, so it is taken out before the fixture goes away. The
        // current user is global too and is reset, so that the region set here does not reach the
        // next test.
        xoffice::setOpener(nullptr);
        currentUser() = xuser();
        BackendFixture::TearDown();
    }

    // A row with the given columns; the memo columns, which the server gives no default,
    // are filled with the empty text.
    void insert(const char *t, const QStringList &columns, const Params &values)
    {
        // names, marks and p grow together: the position of a column name has to match its
        // question mark and its value, because the values are bound by position.
        QStringList names = columns, marks;
        Params p = values;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Walks the fields of the table's Catalogue definition and adds those of type M that the
        // caller did not name. A table unknown to the Catalogue has no definition to walk, so its
        // schema has to be registered first.
        for (const FieldDef &f : Catalogue::instance().table(QLatin1String(t))->fields)
            if (f.type == u'M' && !columns.contains(f.name)) {
                names << f.name;
                marks << QStringLiteral("?");
                p << Value(QString());
            }
        // A failed ASSERT returns from insert, not from the test that called it. The test still
        // counts as failed, and the message names the table and the store's own error.
        ASSERT_TRUE(store().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table(QLatin1String(t)), names.join(u','), marks.join(u',')),
                                 p))
            << t << ": " << store().lastError().toStdString();
    }
    // %1 is replaced by the table name as the store in use spells it, so one statement serves both
    // backends. The text is read as UTF-8 because it may hold umlauts, as in the group name "Süd".
    void exec(const char *sql, const char *t)
    {
        ASSERT_TRUE(store().exec(QString::fromUtf8(sql).arg(table(QLatin1String(t)))))
            << store().lastError().toStdString();
    }
    // Writes a facility that is visible and has no parent, and puts it into one group; hidden
    // facilities and client areas are made from it by a later UPDATE. The id is the number with
    // two digits, so 7 becomes K07, which is also what the client activator builds.
    void facility(qint64 n, const char *name, const char *name2, const char *town, const char *plz,
                  qint64 group)
    {
        insert("sysman",
               {QStringLiteral("mannr"), QStringLiteral("id"), QStringLiteral("name"),
                QStringLiteral("name2"), QStringLiteral("einrichtng"), QStringLiteral("ort"),
                QStringLiteral("plz"), QStringLiteral("parentnr"), QStringLiteral("zenthide")},
               {Value(n), Value(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0'))),
                Value(QString::fromUtf8(name)), Value(QString::fromUtf8(name2)),
                Value(QString::fromUtf8(name)), Value(QString::fromUtf8(town)), Value(QString::fromUtf8(plz)),
                Value(qint64(0)), Value(false)});
        member(n, group);
    }
    // The key is made from both numbers: facility 3 in group 2 gives 32, facility 12 in group 2
    // gives 122. It stays unique as long as the group number has one digit.
    void member(qint64 n, qint64 group)
    {
        ASSERT_TRUE(store().exec(QStringLiteral("INSERT INTO %1 (idnr, mannr, mangrpnr) VALUES (?, ?, ?)")
                                     .arg(table(QStringLiteral("sysmgm"))),
                                 {Value(n * 10 + group), Value(n), Value(group)}));
    }
    // A workbook template of the installation: one sheet with a heading row.
    void makeTemplate(const QString &stem)
    {
        // The template lies in the base folder below the Sys path set in SetUp, under the stem of
        // the evaluation. Without this call the folder holds no template, and the workbook is
        // built from nothing.
        QDir().mkpath(dir.path() + QStringLiteral("/system/base"));
        xcalcdocument doc;
        ASSERT_TRUE(doc.newdocument());
        // The heading goes into row 3 because rows 1 and 2 take the title and the reference date.
        // Its single cell "Nr." differs from the full generated heading, which shows later whether
        // the template was used.
        doc.setcell(3, 1, Value(QStringLiteral("Nr.")));
        ASSERT_TRUE(
            doc.savedocument(dir.path() + QStringLiteral("/system/base/") + stem + QStringLiteral(".xlsx")));
    }
    // Sets what a run needs: the type, the stem of the file and template name, the format and the
    // group. Group 0 stands for all facilities of the region. The reference date is reset here as
    // well, so a test that wants another one has to set it after this call.
    void choose(bodioeauswert &run, const char *key, const char *stem, const char *format, qint64 group = 0)
    {
        run.causwerttype = QString::fromLatin1(key);
        run.ctablename = QString::fromLatin1(stem);
        run.out.cexportformat = QString::fromLatin1(format);
        run.nmgrnr = group;
        run.dstichtag = QDate(2025, 3, 5);
    }
    // Hidden files are included so that a leftover temporary file with a leading dot is noticed
    // too. Directories are left out, which keeps the folders of the LibreOffice runs from
    // counting.
    QStringList outputFiles() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    TempDir out;
    // Client numbers in the order of the switches, including the switch back at the end of a run.
    // It is not cleared between several runs of one test.
    QList<qint64> visits;
    QStringList shown;
    // The facility whose switch silently does nothing, as if its database could not be opened; 0
    // for none.
    qint64 unopenable = 0;
    // The facility whose switch throws; 0 for none.
    qint64 throwing = 0;
};

TEST_P(CentralEvaluations, TheFacilitiesOfTheRegionVersionInTownPostcodeNameOrder)
{
    // Facility 4 closed on 28 February 2025, before the reference date of 5 March. It falls out
    // when active facilities alone are asked for and stays in otherwise.
    exec("UPDATE %1 SET betriebbis = '2025-02-28' WHERE mannr = 4", "sysman");
    const struct
    {
        qint64 group;
        bool onlyActive;
        QList<qint64> listed;
    } cases[] = {
        // Aichach, Augsburg, Bamberg 85003..85006, Dachau 85007..85012; 3 once.
        {0, false, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, true, {2, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
        {2, false, {3, 7, 8, 9, 10, 11, 12}},
        {3, false, {2, 1}},
        {4, false, {15}},
    };
    for (const auto &c : cases) {
        bodioeauswert run;
        run.nmgrnr = c.group;
        run.lnuraktive = c.onlyActive;
        run.dstichtag = QDate(2025, 3, 5);
        EXPECT_EQ(run.fillmanarray(), !c.listed.isEmpty());
        EXPECT_EQ(run.amannr, c.listed) << c.group << c.onlyActive;
        // The starting client is remembered when the list is filled, so a run knows where to
        // return to even if the list does not contain that client, as for groups 2 and 4.
        EXPECT_EQ(run.norgmannr, 1);
    }
}

TEST_P(CentralEvaluations, EachCsvEvaluationEqualsItsGoldenFile)
{
    // Group 3 holds facilities 1 and 2 without bookings, group 5 the booked facilities 7 and 8.
    // Where one type occurs with both, the golden files show the empty and the filled form of the
    // same evaluation.
    const struct
    {
        const char *key, *stem, *golden;
        qint64 group;
    } cases[] = {
        {"Einricht", "deinricht", "deinricht-20250320.csv", 3},
        {"Stichtag", "dauswert", "dauswert-20250320.csv", 3},
        {"Jahr", "dkjauswert", "dkjauswert-20250320.csv", 3},
        {"PersJahr", "persjauswert", "persjauswert-20250320.csv", 3},
        {"Beitrag", "dbeitraege", "dbeitraege-20250320.csv", 3},
        {"BeitragsAnalyse", "dbeitragsanalyse", "dbeitragsanalyse-20250320.csv", 3},
        {"KinderNachBereichen", "KinderNachBereichen", "KinderNachBereichen-20250320.csv", 3},
        {"Sonder", "Sonder", "Sonder-20250320.csv", 3},
        {"Gewichtung", "dgewicht", "dgewicht-20250320.csv", 3},
        {"KiBiGGewichtung", "dkibiggewicht", "dkibiggewicht-20250320.csv", 3},
        {"Konfess", "dkonfess", "dkonfess-20250320.csv", 3},
        {"Konfess", "dkonfess", "dkonfess-belegt.csv", 5},
        {"Analyse", "djanalyse", "djanalyse.csv", 3},
        {"AnalyseKJ", "djanalyse", "djanalysekj.csv", 3},
        {"AnalyseBezirk", "dicvJahresAuswertung", "dicvJahresAuswertung-20250320.csv", 3},
        {"KinderGewNachBereichen", "KinderGewNachBereichen", "KinderGewNachBereichen-20250320.csv", 3},
        {"FoerdNachGemeinde", "FoerderungNachGemeinden", "FoerderungNachGemeinden-20250320.csv", 3},
        {"dfkauswert", "dfkauswert", "dfkauswert-20250320.csv", 3},
        {"BelegungOktDez", "dbelegungoktdez", "dbelegungoktdez-20250320.csv", 5},
        {"PlaetzeEingruppierung", "dplaetzeeingruppierung", "dplaetzeeingruppierung-20250320.csv", 5},
        {"PlaetzeEingruppierungA", "dplaetzeeingruppierung", "dplaetzeeingruppierunga.csv", 5},
        // The booked facilities: two children in Kita 7 every month (weighting 1 at 5.25 hours a
        // day, category 5; integrative under three at 2 hours, category 1) and a supplementary
        // carer of 39 hours; none counted in Kita 8.
        {"Stichtag", "dauswert", "dauswert-belegt.csv", 5},
        {"Gewichtung", "dgewicht", "dgewicht-belegt.csv", 5},
        {"GewichtungKJ", "dgewichtkj", "dgewichtkj-belegt.csv", 5},
        {"KiBiGGewichtung", "dkibiggewicht", "dkibiggewicht-belegt.csv", 5},
        {"KinderNachBereichen", "KinderNachBereichen", "KinderNachBereichen-belegt.csv", 5},
        {"Jahr", "dkjauswert", "dkjauswert-belegt.csv", 5},
        {"PersJahr", "persjauswert", "persjauswert-belegt.csv", 5},
        {"dfkauswert", "dfkauswert", "dfkauswert-belegt.csv", 5},
        {"KinderGewNachBereichen", "KinderGewNachBereichen", "KinderGewNachBereichen-belegt.csv", 5},
    };
    QList<qint64> expectedVisits;
    for (const auto &c : cases) {
        bodioeauswert run;
        choose(run, c.key, c.stem, "CSV", c.group);
        // This type asks before it starts, and the question has to be announced before doauswert.
        // The second argument is the answer given, here yes.
        if (QLatin1String(c.key) == QLatin1String("BeitragsAnalyse"))
            prompter.expectQuestion(QStringLiteral("Wollen Sie die Auswertung jetzt trotzdem starten?"),
                                    true);
        prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
        ASSERT_TRUE(run.doauswert()) << c.key;
        EXPECT_EQ(run.out.cexportfile, QDir::toNativeSeparators(out.path() + u'/' + QLatin1String(c.stem) +
                                                                QStringLiteral("-20250320.csv")));
        // Both sides are decoded as UTF-8 before they are compared, so a difference is printed as
        // readable text and not as escaped bytes.
        EXPECT_EQ(QString::fromUtf8(contents(run.out.cexportfile)), QString::fromUtf8(golden(c.golden)))
            << c.key;
        EXPECT_EQ(appContext().clientNumber(), 1);
        // Aichach before Augsburg, where the run began and stays; Dachau's two, then back.
        expectedVisits << (c.group == 3 ? QList<qint64>{2, 1} : QList<qint64>{7, 8, 1});
    }
    // Collected over all cases and compared once. For group 3 the run ends on facility 1, the
    // starting client, so there is no further switch; group 5 ends on 8 and needs one back to 1. A
    // needless switch would show up here as an extra number.
    EXPECT_EQ(visits, expectedVisits);
    // The evaluations of one stem write one file (the last one).
    EXPECT_EQ(outputFiles().size(), std::size(cases) - 11) << outputFiles().join(u' ').toStdString();
}

// Checks the shape of each file, not its figures: number of lines, width of the heading and no
// empty heading. Twelve facilities with twelve months give 144 lines, five months give 60, and the
// areas give 13, as facility 1 has two lines and the other eleven have one each.
TEST_P(CentralEvaluations, EveryTypeWritesItsFileOverTheTwelveFacilities)
{
    // The lines of each file over the twelve facilities, below its heading line (a file of
    // no line has none): one per facility; twelve months per
    // facility for the funding analyses and the areas' children; five replacement months of
    // 2021; Kita 7's three months October to December (the only booked slots); Kita 1's two
    // client areas; no municipality registered anywhere.
    const struct
    {
        const char *key;
        int lines;
    } cases[] = {{"Stichtag", 12},
                 {"Jahr", 12},
                 {"PersJahr", 12},
                 {"Gewichtung", 12},
                 {"GewichtungKJ", 12},
                 {"KiBiGGewichtung", 12},
                 {"Einricht", 12},
                 {"Analyse", 144},
                 {"AnalyseKJ", 144},
                 {"AnalyseBezirk", 12},
                 {"BelegungOktDez", 3},
                 {"PlaetzeEingruppierung", 12},
                 {"PlaetzeEingruppierungA", 12},
                 {"Konfess", 12},
                 {"Beitrag", 12},
                 {"KinderGewNachBereichen", 13},
                 {"FoerdNachGemeinde", 0},
                 {"KinderNachBereichen", 144},
                 {"BeitragsAnalyse", 12},
                 {"AnalyseEBE", 60},
                 {"djkmauswert", 12},
                 {"dfkauswert", 12},
                 {"djauswert", 12}};
    for (const auto &c : cases) {
        const char *key = c.key;
        bodioeauswert run;
        // The key doubles as the stem, so types that normally share a file name get separate
        // files. That is what makes the count of 23 files at the end equal to the number of types.
        choose(run, key, key, "CSV");
        // This type accepts the years 2020 and 2021 only. The date is set after choose, which
        // would otherwise put it back to 2025.
        if (QLatin1String(key) == QLatin1String("AnalyseEBE"))
            run.dstichtag = QDate(2021, 3, 5);
        if (QLatin1String(key) == QLatin1String("BeitragsAnalyse"))
            prompter.expectQuestion(QStringLiteral("Wollen Sie die Auswertung jetzt trotzdem starten?"),
                                    true);
        prompter.expectMessage(QStringLiteral("12 Einrichtungen ausgewertet."));
        ASSERT_TRUE(run.doauswert()) << key;
        EXPECT_TRUE(QFileInfo::exists(run.out.cexportfile)) << key;
        // Read back as a reader of the file reads it: a heading line above the lines, one
        // heading for every column any line has.
        QString sep = QStringLiteral(";");
        const QList<QStringList> rows = splitCsv(decodeCsv(contents(run.out.cexportfile), true), sep);
        // An evaluation without any line leaves an empty file, not a lone heading, hence 0 and not
        // 1 for FoerdNachGemeinde.
        EXPECT_EQ(rows.size(), c.lines == 0 ? 0 : c.lines + 1) << key;
        qsizetype widest = 0;
        // Starts at 1 so that the heading is measured against the data lines and not against
        // itself. A heading that is too short would leave figures without a name, one that is too
        // long would name columns no line has.
        for (qsizetype i = 1; i < rows.size(); ++i)
            widest = std::max(widest, rows.at(i).size());
        if (!rows.isEmpty()) {
            EXPECT_EQ(rows.first().size(), widest) << key;
            EXPECT_FALSE(rows.first().contains(QString()))
                << key << ": " << rows.first().join(u';').toStdString();
        }
        EXPECT_EQ(appContext().clientNumber(), 1) << key;
    }
    EXPECT_EQ(outputFiles().size(), 23);
}

// The CSV file goes where the workbook goes, the program's documents folder, not the client
// group's; read back by the program's CSV reader it heads its columns, and the statistics
// codes keep their leading zeros (region 09162000 of Kita Amsel).
TEST_P(CentralEvaluations, TheCsvFileLandsBesideTheWorkbookWithHeadingsAndTheCodesWhole)
{
    // A second temporary directory takes over as group folder, so a file written to the wrong one
    // of the two would be found in it.
    TempDir group;
    ctx.setPath(Folder::Group, group.path() + u'/');
    bodioeauswert csv;
    choose(csv, "Einricht", "deinricht", "CSV", 3);
    prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
    ASSERT_TRUE(csv.doauswert());
    EXPECT_EQ(csv.out.cexportfile,
              QDir::toNativeSeparators(out.path() + QStringLiteral("/deinricht-20250320.csv")));
    EXPECT_TRUE(QDir(group.path()).entryList(QDir::Files).isEmpty());
    QString sep;
    const QList<QStringList> rows = splitCsv(decodeCsv(contents(csv.out.cexportfile), true), sep);
    // One heading and two facilities. Row 1 is Kita Biber in Aichach and row 2 Kita Amsel in
    // Augsburg, because the list is ordered by town.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(sep, QStringLiteral(";"));
    const QStringList &heads = rows.at(0);
    // The columns are looked up by their headings, so the test survives a change in their order.
    // indexOf gives -1 for an unknown heading, and the ASSERTs stop before it is used as an index.
    const qsizetype region = heads.indexOf(QStringLiteral("Region")),
                    number = heads.indexOf(QStringLiteral("Statistik-Nr."));
    ASSERT_GE(region, 0) << heads.join(u';').toStdString();
    ASSERT_GE(number, 0);
    EXPECT_EQ(heads.size(), rows.at(2).size());
    EXPECT_EQ(rows.at(2).at(region), QStringLiteral("09162000"));
    EXPECT_EQ(rows.at(2).at(number), QStringLiteral("123456"));
    // Kita Biber has no codes: nothing stands for them, not a 0.
    EXPECT_EQ(rows.at(1).at(region), QString());
    EXPECT_EQ(rows.at(1).at(number), QString());

    bodioeauswert xls;
    choose(xls, "Einricht", "deinricht", "XLS", 3);
    prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
    ASSERT_TRUE(xls.doauswert());
    // The folders are compared with each other and not with a fixed path: whatever folder the
    // workbook uses, the CSV file has to use the same.
    EXPECT_EQ(QFileInfo(xls.out.cexportfile).absolutePath(), QFileInfo(csv.out.cexportfile).absolutePath());
}

// Runs the same evaluation twice, first without and then with a template, and reads the result
// with the test's own reader and with LibreOffice. The second run reuses the same object, so it
// also shows that nothing of the first run is left in the lists: the running numbers start at 1
// again.
TEST_P(CentralEvaluations, TheWorkbookIsFilledFromTheTemplateAndOpensInLibreOffice)
{
    bodioeauswert run;
    choose(run, "Einricht", "deinricht", "XLS", 3);
    run.causwerttitle = QStringLiteral("Einrichtungsübersicht");
    // Without a template in the installation the workbook is made new: title, reference
    // date, a heading row from the columns and the rows.
    prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
    ASSERT_TRUE(run.doauswert()) << "no template in the installation";
    EXPECT_EQ(shown, QStringList{run.out.cexportfile});
    {
        // Reads the file of the first run. The second run writes to the same name, so this has to
        // be done before it.
        const XlsxSheet plain = readXlsxSheet(run.out.cexportfile, QString());
        EXPECT_EQ(plain.cell(1, 1), QStringLiteral("Einrichtungsübersicht"));
        EXPECT_EQ(plain.cell(2, 1), QStringLiteral("Stichtag: 05.03.2025"));
        EXPECT_EQ(
            plain.row(3),
            QStringLiteral("Nr.|Mandant|Einr.-Nr.|Kirchl. Einr.-Nr.|Statistik-Nr.|Region|Art|Einrichtung|"
                           "Straße|PLZ|Ort|Ansprechpartner|Träger|Straße des Trägers|PLZ des Trägers|"
                           "Ort des Trägers|Vertreter des Trägers|Letzte Änderung|Ehrenamtliche"));
        // Running number 1 with client 2, since Aichach comes first. The empty places are the
        // codes and addresses facility 2 does not have, and the final 1 is its one active
        // volunteer.
        EXPECT_EQ(plain.row(4), QStringLiteral("1|2|4712||||H|Kita Biber||86551|Aichach||||||||1"));
        // The statistics codes are texts that keep their leading zeros.
        EXPECT_EQ(plain.cell(5, 6), QStringLiteral("09162000"));
        // The kind 's' marks a text cell. As a number the region would lose its leading zero, even
        // if it looked right in this reader.
        EXPECT_EQ(plain.kind(5, 6), 's');
        EXPECT_EQ(plain.kind(5, 5), 's');
    }
    // Emptied so that the next comparison sees the workbook of the second run alone.
    shown.clear();

    makeTemplate(QStringLiteral("deinricht"));
    prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
    ASSERT_TRUE(run.doauswert());
    EXPECT_EQ(shown, QStringList{run.out.cexportfile});
    const XlsxSheet sheet = readXlsxSheet(run.out.cexportfile, QString());
    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("Einrichtungsübersicht"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("Stichtag: 05.03.2025"));
    // The generated heading would have 19 captions. Finding "Nr." alone shows that the row came
    // from the template and was not written over.
    EXPECT_EQ(sheet.row(3), QStringLiteral("Nr.")) << "the template's heading stays";
    EXPECT_EQ(sheet.row(4), QStringLiteral("1|2|4712||||H|Kita Biber||86551|Aichach||||||||1"));
    // Traces facility 1 through the overview: name and name2 are joined to "Kita Amsel Nord; Haus
    // A", likewise the two names of the provider; 03.03.2025 is the later of the two children's
    // changes and 2 the number of active volunteers.
    EXPECT_EQ(sheet.row(5),
              QStringLiteral("2|1|4711|09-112|123456|09162000|K|Kita Amsel Nord; Haus A|Amselweg 1|"
                             "86150|Augsburg|Frau Roth|Pfarrei St. Ulrich|Domplatz 2|86152|"
                             "Augsburg|Pfarrer Graf|03.03.2025|2"));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "soffice (LibreOffice) is not installed";
    QProcess p;
    // A user profile of its own below the output folder keeps the conversion apart from a
    // LibreOffice that is already running or was set up differently. The converted file takes the
    // base name of the workbook and lands in conv.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + out.path() + QStringLiteral("/lo"),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                      QStringLiteral("--outdir"), out.path() + QStringLiteral("/conv"), run.out.cexportfile});
    // A first start has to create the profile and can be slow, hence the limit of two minutes. The
    // exit code is not asked for; a failed conversion shows up as empty contents below.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray csv = contents(out.path() + QStringLiteral("/conv/deinricht-20250320.csv"));
    EXPECT_TRUE(csv.contains("Kita Amsel Nord; Haus A")) << csv.toStdString();
    // The commas on both sides make sure that the whole cell is 09162000 and not part of a longer
    // text.
    EXPECT_TRUE(csv.contains(",09162000,")) << "LibreOffice reads the region as text" << csv.toStdString();
}

TEST_P(CentralEvaluations, TheBookedFacilitiesWorkbookReadsBackThroughLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "soffice (LibreOffice) is not installed";
    // With the template in place the heading row holds one cell, so the checks below can look at
    // the title and the data rows alone.
    makeTemplate(QStringLiteral("dauswert"));
    bodioeauswert run;
    choose(run, "Stichtag", "dauswert", "XLS", 5);
    run.causwerttitle = QStringLiteral("Stichtagsauswertung");
    prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
    ASSERT_TRUE(run.doauswert());
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + out.path() + QStringLiteral("/lo"),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                      QStringLiteral("--outdir"), out.path() + QStringLiteral("/conv"), run.out.cexportfile});
    ASSERT_TRUE(p.waitForFinished(120000));
    // Kita 7: the running number, the facility block of 13 fields, one empty column, the
    // places, the integrative mark, then two children (column 22), the staffing ratio 15 / (39 / 5)
    // rounded to 1.92, 8 booked hours a day and 15 weighted, the 39 staff hours a week (by 5:
    // 7.8), all of them supplementary; zeros leave their cells empty, and the sheet ends with its
    // last filled column.
    const QList<QByteArray> lines =
        contents(out.path() + QStringLiteral("/conv/dauswert-20250320.csv")).split('\n');
    // Guards the access to the fifth line. Title, reference date and heading take the first three,
    // so the facilities stand in the lines with index 3 and 4.
    ASSERT_GE(lines.size(), 5)
        << contents(out.path() + QStringLiteral("/conv/dauswert-20250320.csv")).toStdString();
    EXPECT_EQ(QString::fromUtf8(lines.at(0).trimmed()),
              QString::fromUtf8("Stichtagsauswertung,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"));
    EXPECT_EQ(QString::fromUtf8(lines.at(3).trimmed()),
              QString::fromUtf8("1,7,,,,Kita 7,,85007,Dachau,,,,,,,,,,,,,2,1.92,,8,15,7.8,39,,39"));
    // Facility 8 has a child without any time, so its figures are zero and its cells empty. The
    // commas remain because LibreOffice writes every line up to the last used column of the sheet.
    EXPECT_EQ(QString::fromUtf8(lines.at(4).trimmed()),
              QString::fromUtf8("2,8,,,,Kita 8,,85008,Dachau,,,,,,,,,,,,,,,,,,,,,"));
}

// The rows of a sheet below its heading row that hold any cell.
int rowsBelow(const XlsxSheet &sheet, int heading)
{
    int rows = 0;
    int last = 0;
    // The keys are pairs of row and column. The last row is found from the cells themselves, as
    // the sheet keeps no row count of its own here.
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
        last = std::max(last, it.key().first);
    // An empty row in between is passed over and does not end the count. A row whose cells are all
    // empty texts consists of separators alone and counts as 0.
    for (int r = heading + 1; r <= last; ++r)
        rows += sheet.row(r).remove(u'|').isEmpty() ? 0 : 1;
    return rows;
}

TEST_P(CentralEvaluations, EveryTypeWithoutATemplateWritesItsSheetsWithAHeadingAndTheRowsOfEachFacility)
{
    // Over the twelve facilities, as the CSV files have them: the rows of each type, the row
    // of its heading (the row above its first row, and never the reference date's row 2)
    // and one caption of it. The types of the other edition follow with its switches.
    const struct
    {
        const char *key;
        int rows, heading;
        const char *caption;
    } cases[] = {{"Stichtag", 12, 3, "Einrichtung"},
                 {"Jahr", 12, 3, "AS Jan"},
                 {"PersJahr", 12, 3, "Personalstunden Jan"},
                 {"Gewichtung", 12, 3, "Regelkinder Sep"},
                 {"GewichtungKJ", 12, 3, "Regelkinder Jan"},
                 {"KiBiGGewichtung", 12, 4, "Gewichtung 2 Kat. 1"},
                 {"Einricht", 12, 3, "Ehrenamtliche"},
                 {"Analyse", 144, 3, "Förderung gesamt"},
                 {"AnalyseKJ", 144, 3, "Förderung gesamt"},
                 {"AnalyseBezirk", 12, 3, "AS Bezirk Jahr"},
                 {"BelegungOktDez", 3, 3, "Plätze"},
                 {"PlaetzeEingruppierung", 12, 3, "Jan gewichtet"},
                 {"PlaetzeEingruppierungA", 12, 3, "Durchschnitt"},
                 {"Konfess", 12, 3, "röm.-kath. Ø"},
                 {"Beitrag", 12, 3, "Mandant"},
                 {"KinderGewNachBereichen", 13, 5, "Jan Förderfaktor"},
                 {"KinderNachBereichen", 144, 3, "Stunden Hort"},
                 {"BeitragsAnalyse", 12, 4, "Einrichtung / Bereich"}};
    xprofile sysini;
    sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
    // The address of the former profile is kept, since the context works with a pointer. sysini
    // replaces it for the duration of this test.
    const IniProfile *previous = &ctx.ini(IniScope::System);
    ctx.setIni(IniScope::System, &sysini);
    // The guard runs on each way out, also when an ASSERT returns early. It is declared after
    // sysini and therefore runs before sysini is destroyed, so the context is not left with a
    // pointer to a dead profile.
    const auto restore = qScopeGuard([&] {
        opt::lqarn.set(Value(false));
        ctx.setIni(IniScope::System, previous);
    });
    QSet<QString> written;
    // The list of types depends on this switch, so it is asked for again in both rounds. A type
    // offered in both is written twice, the second time over the first file.
    for (const bool qarn : {false, true}) {
        opt::lqarn.set(Value(qarn));
        iniSet(sysini, QStringLiteral("Export"), QStringLiteral("Trobel"), Value(QStringLiteral("JA")));
        iniSet(sysini, QStringLiteral("Export"), QStringLiteral("Palvin"), Value(QStringLiteral("JA")));
        for (const DioeAuswertArt &art : dioeauswertarten()) {
            const auto *c = std::find_if(std::begin(cases), std::end(cases),
                                         [&](const auto &x) { return art.key == QLatin1String(x.key); });
            // Types without an entry in the table are passed over. The count at the end of the
            // test makes sure that the opposite does not happen: an entry that no edition offers
            // would leave written too small.
            if (c == std::end(cases))
                continue;
            written.insert(art.key);
            bodioeauswert auswert;
            choose(auswert, c->key, art.stem.toLatin1().constData(), "XLS");
            auswert.causwerttitle = art.title;
            if (art.key == u"BeitragsAnalyse")
                prompter.expectQuestion(QStringLiteral("Wollen Sie die Auswertung jetzt trotzdem starten?"),
                                        true);
            // The end names the file and its folder.
            prompter.expectMessage(
                QStringLiteral("12 Einrichtungen ausgewertet.\n\nDaten wurden in die Datei ") + art.stem +
                QStringLiteral("-20250320.xlsx im Ordner ") +
                QDir::toNativeSeparators(QFileInfo(out.path()).absoluteFilePath()) +
                QStringLiteral(" ausgegeben"));
            ASSERT_TRUE(auswert.doauswert()) << c->key;
            const QStringList sheets = dioesheets(art.key);
            // A type without named sheets gives an empty list. One null name then stands for the
            // workbook's default sheet, so the same checks run for both kinds.
            for (const QString &name : sheets.isEmpty() ? QStringList{QString()} : sheets) {
                const XlsxSheet sheet = readXlsxSheet(auswert.out.cexportfile, name);
                const QString where = art.key + u' ' + name;
                EXPECT_EQ(sheet.cell(1, 1), art.title) << where.toStdString();
                EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("Stichtag: 05.03.2025")) << where.toStdString();
                // The sample caption is required on the first sheet alone; for the others the
                // second half of the condition is true. With an empty sheet list value(0) is a
                // null string and equals the name, so the caption is checked there too.
                EXPECT_TRUE(sheet.row(c->heading).split(u'|').contains(QString::fromUtf8(c->caption)) ||
                            name != sheets.value(0))
                    << where.toStdString() << ": " << sheet.row(c->heading).toStdString();
                EXPECT_FALSE(sheet.row(c->heading).remove(u'|').isEmpty()) << where.toStdString();
                EXPECT_EQ(rowsBelow(sheet, c->heading), c->rows) << where.toStdString();
                // Every column that holds a figure below the heading row is headed.
                QSet<int> unheaded;
                // Collects each column that has a filled cell below the heading row and an empty
                // one in it. The set keeps a column once, however many rows use it, and it is
                // sorted afterwards for a readable message.
                for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
                    if (it.key().first > c->heading && !it.value().isEmpty() &&
                        sheet.cell(c->heading, it.key().second).isEmpty())
                        unheaded.insert(it.key().second);
                QList<int> columns(unheaded.cbegin(), unheaded.cend());
                std::sort(columns.begin(), columns.end());
                QStringList named;
                for (const int col : std::as_const(columns))
                    named << QString::number(col);
                // And the heading row has no hole where a gap was skipped (the areas' children
                // stand at the fixed columns of their months, a column apart).
                if (art.key != u"KinderGewNachBereichen") {
                    // The row joins its cells with "|", so two in a row mean a column without
                    // heading between two headed ones.
                    EXPECT_FALSE(sheet.row(c->heading).contains(QStringLiteral("||")))
                        << where.toStdString() << ": " << sheet.row(c->heading).toStdString();
                }
                EXPECT_TRUE(columns.isEmpty())
                    << where.toStdString() << ": columns without heading " << named.join(u',').toStdString()
                    << " under " << sheet.row(c->heading).toStdString();
            }
        }
    }
    // The set holds a key once, though a type may run in both rounds. Its size of 18 is reached
    // when every entry of the table was offered by at least one edition.
    EXPECT_EQ(written.size(), qsizetype(std::size(cases))) << "every type of both editions";
}

TEST_P(CentralEvaluations, TheWeightingSheetsReadBackThroughLibreOfficeAndATemplateWithoutThemIsRefused)
{
    // Kita 7 and 8: every sheet of the weighting has both facilities with their running
    // numbers below its heading, the regular child counted on "Regelkinder".
    bodioeauswert run;
    // Group 5 has facility 7 with two counted children and facility 8 with none. Both have to
    // appear on all six sheets, also where their figures are empty.
    choose(run, "Gewichtung", "dgewicht", "XLS", 5);
    prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
    ASSERT_TRUE(run.doauswert());
    const QStringList names = dioesheets(QStringLiteral("Gewichtung"));
    ASSERT_EQ(names.size(), 6);
    const QHash<QString, OfficeSheet> sheets = officeSheets(run.out.cexportfile, names);
    ASSERT_EQ(sheets.size(), 6) << "LibreOffice did not read the workbook";
    for (const QString &name : names) {
        const OfficeSheet &s = sheets[name];
        EXPECT_EQ(s.cell(3, 1), QStringLiteral("Nr.")) << name.toStdString();
        EXPECT_EQ(s.cell(3, 6), QStringLiteral("Einrichtung")) << name.toStdString();
        EXPECT_EQ(s.cell(4, 1), QStringLiteral("1")) << name.toStdString();
        EXPECT_EQ(s.cell(4, 6), QStringLiteral("Kita 7")) << name.toStdString();
        EXPECT_EQ(s.cell(5, 6), QStringLiteral("Kita 8")) << name.toStdString();
    }
    // The regular child of Kita 7 in September, first column after the facility block.
    EXPECT_EQ(sheets[QStringLiteral("Regelkinder")].cell(3, 15), QStringLiteral("Regelkinder Sep"));
    // Column 15 is September in both sheets. Child 10 with category 1 is the 1 on "Regelkinder",
    // child 11 with category 5 the 1 on "Integrativ".
    EXPECT_EQ(sheets[QStringLiteral("Regelkinder")].cell(4, 15), QStringLiteral("1"));
    EXPECT_EQ(sheets[QStringLiteral("Integrativ")].cell(4, 15), QStringLiteral("1"));

    // A template of one sheet "Tabelle1": refused before any facility, naming the sheet.
    makeTemplate(QStringLiteral("dgewicht"));
    // The first run has already added to visits and left a file under the same name. The number is
    // noted and the file removed, so that the two checks after the refusal speak about the second
    // run alone.
    const int before = int(visits.size());
    QFile::remove(run.out.cexportfile);
    prompter.expectMessage(QStringLiteral("fehlt das Tabellenblatt 'Gesamt'."));
    EXPECT_FALSE(run.doauswert());
    EXPECT_EQ(int(visits.size()), before) << "no facility switched";
    EXPECT_FALSE(QFileInfo::exists(run.out.cexportfile));
}

TEST_P(CentralEvaluations, AFacilityThatCannotBeOpenedIsNamedAndTheOthersAreWritten)
{
    unopenable = 5;
    bodioeauswert run;
    choose(run, "Einricht", "deinricht", "CSV");
    prompter.expectMessage(QStringLiteral("11 Einrichtungen ausgewertet."));
    ASSERT_TRUE(run.doauswert());
    // The list holds the name as shown to the user, built from name and name2, and not the number.
    EXPECT_EQ(run.anichtgeoeffnet, QStringList{QStringLiteral("Kita 5")});
    EXPECT_TRUE(run.resultmessage().contains(QStringLiteral("nicht geöffnet werden konnte:\nKita 5")));
    EXPECT_TRUE(run.changelogdetail().contains(QStringLiteral("geöffnet werden): Kita 5")));
    const QList<QByteArray> lines = contents(run.out.cexportfile).split('\n');
    // split gives one more part than there are line ends: the heading, eleven facilities and the
    // empty rest after the last line end make 13.
    EXPECT_EQ(lines.size(), 13) << "the headings, eleven lines and the end";
    // Each line begins with its running number. Facility 5 is the fifth in the order 2, 1, 3, 4,
    // 5, so its number would be 5 too; the number is left out and not handed on to facility 6.
    for (const QByteArray &l : lines)
        EXPECT_FALSE(l.startsWith("5;")) << "no row under the number of the facility not opened";
    EXPECT_EQ(appContext().clientNumber(), 1);
    // The switch back is the last one, although one switch in the middle had no effect.
    EXPECT_EQ(visits.last(), 1);
    // The change log holds the run with its facilities and the one passed over.
    EXPECT_EQ(storedCount(QStringLiteral("chlog")), 1);
}

// A facility's figure that cannot be read stops the run: the reader tells the failure once,
// and no file is written or logged as written with the facility's row short of it.
TEST_P(CentralEvaluations, AReadThatFailsMidRunWritesNoFile)
{
    // Each case names a table and a column its evaluation reads. Renaming the column makes the
    // real query fail in the store, without any hook in the evaluation.
    const struct
    {
        const char *key, *stem, *table, *column;
        qint64 group;
    } cases[] = {// The fee schemes of a facility's budget, not a budget of no fees.
                 {"BeitragsAnalyse", "dbeitragsanalyse", "beitrsma", "monate", 3},
                 {"Einricht", "deinricht", "kind", "aendat", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The first argument puts the text %1 back in place of %1. All three are replaced in a
        // single pass, so it survives as the marker exec fills with the store's table name.
        const QString renamed = QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                    .arg(QStringLiteral("%1"), QLatin1String(c.column),
                                         QLatin1String(c.column) + QStringLiteral("_alt"));
        exec(renamed.toUtf8().constData(), c.table);
        bodioeauswert run;
        choose(run, c.key, c.stem, "CSV", c.group);
        if (QLatin1String(c.key) == QLatin1String("BeitragsAnalyse"))
            prompter.expectQuestion(QStringLiteral("Wollen Sie die Auswertung jetzt trotzdem starten?"),
                                    true);
        // The prompter keeps the messages of the whole test. Only those added after this point
        // belong to the present case, and there must be exactly one.
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        EXPECT_FALSE(run.doauswert());
        const QStringList told = prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
        EXPECT_TRUE(outputFiles().isEmpty()) << outputFiles().join(u' ').toStdString();
        // No change log entry either: a run that stopped must not be recorded as written. The
        // count stays 0 for both cases, because the first one must not leave an entry.
        EXPECT_EQ(storedCount(QStringLiteral("chlog")), 0);
        EXPECT_EQ(appContext().clientNumber(), 1);
    }
}

// Facility 8 throws on its switch, when seven facilities are already done. The exception has to
// reach the caller, yet the expected visits end with 1: the starting client is activated again on
// the way out. Neither the seven finished facilities nor a log entry may remain.
TEST_P(CentralEvaluations, AnExceptionMidRunLeavesNoFileAndTheStartingClientActive)
{
    throwing = 8;
    bodioeauswert run;
    choose(run, "Einricht", "deinricht", "CSV");
    EXPECT_THROW(run.doauswert(), std::runtime_error);
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_EQ(visits, (QList<qint64>{2, 1, 3, 4, 5, 6, 7, 8, 1}));
    EXPECT_TRUE(outputFiles().isEmpty()) << outputFiles().join(u' ').toStdString();
    EXPECT_EQ(storedCount(QStringLiteral("chlog")), 0);
}

TEST_P(CentralEvaluations, TheParentFeeReplacementByItsMonths)
{
    bodioeauswert run;
    choose(run, "AnalyseEBE", "AnalyseEBE", "CSV", 3);
    prompter.expectMessage(
        QStringLiteral("Diese Auswertung kann nur für die Jahre 2020 und 2021 erstellt werden!"));
    EXPECT_FALSE(run.doauswert()) << "2025";
    // The year is checked before the first switch. Not even the switch back to the starting client
    // takes place, so visits is empty.
    EXPECT_TRUE(visits.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
    const struct
    {
        int year;
        const char *golden;
    } cases[] = {{2020, "AnalyseEBE-2020.csv"}, {2021, "AnalyseEBE-2021.csv"}};
    for (const auto &c : cases) {
        // The same object goes on after the refusal, with another year. Both years write to the
        // same file name, since that holds today's date and not the reference date, so each has to
        // be compared before the next run.
        run.dstichtag = QDate(c.year, 3, 5);
        prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
        ASSERT_TRUE(run.doauswert());
        EXPECT_EQ(QString::fromUtf8(contents(run.out.cexportfile)), QString::fromUtf8(golden(c.golden)))
            << c.year;
    }
    EXPECT_EQ(appContext().clientNumber(), 1);
}

// The booked facilities with funding: Kita 7's two children in two municipalities (the seat
// municipality first), and in Kita 8 three children of 2019 to 2021 with parent-fee
// replacement months: under three (no subsidy), from three with the subsidy, a school child.
TEST_P(CentralEvaluations, TheFundingAndOlderAnnualEvaluationsOfTheBookedFacilitiesEqualTheirGoldenFiles)
{
    exec("UPDATE %1 SET einrnrkir = '07-300' WHERE mannr = 7", "sysman");
    // The seat municipality carries the number 2 and is inserted second. That it stands first in
    // the output is thus due to sitzgem and not to key or insertion order.
    for (const auto &[gemnr, bez, gemkz, seat] :
         {std::tuple{1, "Dachau", "9174115", false}, std::tuple{2, "Bergkirchen", "9174113", true}})
        insert("gemeinde",
               {QStringLiteral("gemnr"), QStringLiteral("bez"), QStringLiteral("gemkz"),
                QStringLiteral("sitzgem"), QStringLiteral("mnr")},
               {Value(qint64(gemnr)), Value(QString::fromUtf8(bez)), Value(QString::fromLatin1(gemkz)),
                Value(seat), Value(qint64(7))});
    // Child 10 lives in Dachau and child 11 in Bergkirchen, which gives each municipality one
    // child of its own to be funded.
    exec("UPDATE %1 SET gemnr = 1 WHERE kindnr = 10", "belegung");
    exec("UPDATE %1 SET gemnr = 2 WHERE kindnr = 11", "belegung");
    // Child 30 is two years old when it enters and turns three on 15 January 2021; child 31 is
    // three on entry; child 32 is six and marked as a school child. The ebe text goes unchanged
    // into the column ebe2020.
    const struct
    {
        qint64 kindnr;
        QDate born;
        const char *ebe;
        bool school;
    } replaced[] = {{30, QDate(2018, 1, 15), "AMJ12345", false},
                    {31, QDate(2016, 5, 1), "AJ135", false},
                    {32, QDate(2013, 5, 1), "M2", true}};
    // All three leave on 31 August 2021, and their bookings end that day. They can therefore count
    // in the runs for 2020 and 2021 but add nothing to the months of 2025 in the same test.
    for (const auto &c : replaced) {
        insert("kind",
               {QStringLiteral("kindnr"), QStringLiteral("name"), QStringLiteral("gebdatum"),
                QStringLiteral("mnr"), QStringLiteral("status"), QStringLiteral("aufndat"),
                QStringLiteral("austrdat"), QStringLiteral("ebe2020")},
               {Value(c.kindnr), Value(QStringLiteral("Kind")), Value(c.born), Value(qint64(8)),
                Value(QStringLiteral("+")), Value(QDate(2019, 9, 1)), Value(QDate(2021, 8, 31)),
                Value(QString::fromLatin1(c.ebe))});
        insert(
            "belegung",
            {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("belvon"),
             QStringLiteral("belbis"), QStringLiteral("art"), QStringLiteral("zeiten"),
             QStringLiteral("gewkat"), QStringLiteral("schulkind"), QStringLiteral("mnr")},
            {Value(c.kindnr), Value(c.kindnr), Value(QDate(2019, 9, 1)), Value(QDate(2021, 8, 31)),
             Value(QStringLiteral("0")),
             Value(QStringLiteral("08:00|13:30||#08:00|13:30||#08:00|13:30||#08:00|13:30||#08:00|13:30||")),
             Value(QStringLiteral("1")), Value(c.school), Value(qint64(8))});
    }
    const struct
    {
        const char *key, *stem, *golden;
        QDate date;
    } cases[] = {
        {"FoerdNachGemeinde", "FoerderungNachGemeinden", "FoerderungNachGemeinden-belegt.csv",
         QDate(2025, 3, 5)},
        {"AnalyseEBE", "AnalyseEBE", "AnalyseEBE-2020-belegt.csv", QDate(2020, 3, 5)},
        {"AnalyseEBE", "AnalyseEBE", "AnalyseEBE-2021-belegt.csv", QDate(2021, 3, 5)},
        {"djkmauswert", "djkmauswert", "djkmauswert-belegt.csv", QDate(2025, 3, 5)},
        {"djauswert", "djauswert", "djauswert-belegt.csv", QDate(2025, 3, 5)},
    };
    for (const auto &c : cases) {
        bodioeauswert run;
        choose(run, c.key, c.stem, "CSV", 5);
        // Replaces the date set by choose: the table mixes runs of 2025 with runs of the two
        // replacement years.
        run.dstichtag = c.date;
        prompter.expectMessage(QStringLiteral("2 Einrichtungen ausgewertet."));
        ASSERT_TRUE(run.doauswert()) << c.golden;
        EXPECT_EQ(QString::fromUtf8(contents(run.out.cexportfile)), QString::fromUtf8(golden(c.golden)))
            << c.golden;
        EXPECT_EQ(appContext().clientNumber(), 1);
    }
}

// A facility of its own group whose carer is skilled: its months are funded, so each
// municipality's rows carry the quality bonus of the base funding (the year's bonus of 79,94
// over twice the base value of 1.521,62: 570,61 gives 14,99 and 380,41 gives 9,99).
TEST_P(CentralEvaluations, TheFundingByMunicipalityOfAFacilityWithSkilledStaffCarriesTheQualityBonus)
{
    exec("INSERT INTO %1 (mangrpnr, name, dioezese) VALUES (6, 'Qualität', 'A')", "sysmgr");
    // Facility 9 stays in group 2 and joins group 6 as well, with the keys 92 and 96. Group 6
    // holds nothing else, so the file contains this facility alone.
    member(9, 6);
    exec("UPDATE %1 SET einrnrkir = '09-900' WHERE mannr = 9", "sysman");
    for (const auto &[gemnr, bez, gemkz, seat] :
         {std::tuple{1, "Markt", "9174135", true}, std::tuple{2, "Au", "9174136", false}})
        insert("gemeinde",
               {QStringLiteral("gemnr"), QStringLiteral("bez"), QStringLiteral("gemkz"),
                QStringLiteral("sitzgem"), QStringLiteral("mnr")},
               {Value(qint64(gemnr)), Value(QString::fromUtf8(bez)), Value(QString::fromLatin1(gemkz)),
                Value(seat), Value(qint64(9))});
    // As facility 7's two children: an integrative child under three 09:00 to 11:00 from the
    // seat municipality, a child from three 07:00 to 12:15 from the other.
    const struct
    {
        // The numbers 40 and 41 are not used by any child of the other facilities. Because the
        // booking takes the same number as its key, they have to be free in both tables.
        qint64 kindnr, gemnr;
        QDate born;
        const char *zeiten, *gewkat;
    } children[] = {
        {40, 1, QDate(2023, 6, 1), "09:00|11:00||#09:00|11:00||#09:00|11:00||#09:00|11:00||#09:00|11:00||",
         "5"},
        {41, 2, QDate(2021, 5, 1), "07:00|12:15||#07:00|12:15||#07:00|12:15||#07:00|12:15||#07:00|12:15||",
         "1"},
    };
    for (const auto &c : children) {
        insert("kind",
               {QStringLiteral("kindnr"), QStringLiteral("name"), QStringLiteral("gebdatum"),
                QStringLiteral("mnr"), QStringLiteral("status"), QStringLiteral("aufndat")},
               {Value(c.kindnr), Value(QStringLiteral("Kind")), Value(c.born), Value(qint64(9)),
                Value(QStringLiteral("+")), Value(QDate(2024, 9, 1))});
        insert("belegung",
               {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("belvon"),
                QStringLiteral("art"), QStringLiteral("zeiten"), QStringLiteral("gewkat"),
                QStringLiteral("behindert"), QStringLiteral("gemnr"), QStringLiteral("mnr")},
               {Value(c.kindnr), Value(c.kindnr), Value(QDate(2024, 9, 1)), Value(QStringLiteral("0")),
                Value(QString::fromLatin1(c.zeiten)), Value(QString::fromLatin1(c.gewkat)),
                Value(QLatin1String(c.gewkat) == QLatin1String("5")), Value(c.gemnr), Value(qint64(9))});
    }
    // The skilled carer ("E", an educator), 39 hours a week since the Didi year began.
    insert("adressen",
           {QStringLiteral("adrnr"), QStringLiteral("name"), QStringLiteral("mitarb"), QStringLiteral("mnr")},
           {Value(qint64(40)), Value(QStringLiteral("Fach")), Value(true), Value(qint64(9))});
    insert("mitarb", {QStringLiteral("adrnr"), QStringLiteral("eintrdatum"), QStringLiteral("mnr")},
           {Value(qint64(40)), Value(QDate(2020, 1, 1)), Value(qint64(9))});
    // Same hours and start as the carer of facility 7, but qualification E in place of K. That
    // difference is what brings the bonus into the golden file.
    insert("anstell",
           {QStringLiteral("idnr"), QStringLiteral("adrnr"), QStringLiteral("beginndat"),
            QStringLiteral("arbzeit"), QStringLiteral("qualifik"), QStringLiteral("mnr")},
           {Value(qint64(40)), Value(qint64(40)), Value(QDate(2024, 9, 1)), Value(Money::fromWhole(39)),
            Value(QStringLiteral("E")), Value(qint64(9))});

    bodioeauswert run;
    choose(run, "FoerdNachGemeinde", "FoerderungNachGemeinden", "CSV", 6);
    prompter.expectMessage(QStringLiteral("1 Einrichtungen ausgewertet."));
    ASSERT_TRUE(run.doauswert());
    // The bonus share is 79.94 / (2 × 1521.62) = 0.026268. Applied to a base funding of 570.61 it
    // gives 14.99, applied to 380.41 it gives 9.99, both rounded to cents.
    EXPECT_EQ(QString::fromUtf8(contents(run.out.cexportfile)),
              QString::fromUtf8(golden("FoerderungNachGemeinden-qualitaet.csv")));
    EXPECT_EQ(appContext().clientNumber(), 1);
}

// The answer to the question is no, given by the false. The run then has to stop before the first
// facility: no switch, no file, and the client untouched. doauswert returns false here just as it
// does after a failure.
TEST_P(CentralEvaluations, TheDeclinedFeeIncomeAnalysisWritesNothing)
{
    bodioeauswert run;
    choose(run, "BeitragsAnalyse", "dbeitragsanalyse", "CSV", 3);
    prompter.expectQuestion(QStringLiteral("Je nach Datenumfang kann die Auswertung mehrere Minuten"), false);
    EXPECT_FALSE(run.doauswert());
    EXPECT_TRUE(visits.isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
    EXPECT_EQ(appContext().clientNumber(), 1);
}

// Runs each test of the fixture once for either store and names it after the backend. Expected
// values are shared, so a difference in sorting, number format or empty values between the two
// stores shows up as a failure of one of them.
INSTANTIATE_TEST_SUITE_P(Stores, CentralEvaluations, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
