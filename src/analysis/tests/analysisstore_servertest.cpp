// The analysis tables on either store: child and staff lines are stored in the column forms
// other programs and older versions read, come back as they went in, and a model's
// differences replay over its actual-figures analysis.
#include "analysis/analysisstore.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"

#include <QFile>

namespace kita::test {
namespace {

const QStringList kTables = {QStringLiteral("analyse"), QStringLiteral("anki"), QStringLiteral("anpe"),
                             QStringLiteral("anjy")};

// Child and staff rows share one file and are told apart by their number of fields alone: 9 for a
// child, 5 for staff. A line with another count is passed over without a message, so a mistyped
// row shows up as a wrong size in the caller's assertion.
QList<QStringList> handWorkedRows(int fields)
{
    // The macro must be a string literal, because the compiler joins it to the path. The file is
    // read from the source tree at run time.
    QFile f(QStringLiteral(KITA_SOURCE_DIR "/src/analysis/tests/data/storedrows.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QStringList> rows;
    // A newline at the end of the file leaves an empty last piece, which the check for empty lines
    // drops.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() == fields)
            rows << parts;
    }
    return rows;
}

// The status isn't a parameter: lines for an actual-figures analysis carry none, and the model
// test sets it on the lines it changes.
AnalysisChildLine child(qint64 kindnr, const QString &name, const QString &gew, const QString &ber,
                        const QString &zeit, const QString &foerd, const QString &monpar, int days,
                        bool vorkurs)
{
    AnalysisChildLine l;
    l.kindnr = kindnr;
    l.name = name;
    l.gew = gew;
    l.ber = ber;
    l.zeit = zeit;
    l.foerd = foerd;
    l.monpar = monpar;
    l.ferientage = days;
    l.vorkurs = vorkurs;
    return l;
}

// The two children of storedrows.txt as the engine holds them.
QList<AnalysisChildLine> fixtureChildren()
{
    // The texts run in parallel, one character a month, two in zeit. Anna is there in the second
    // and third month only, so a shift by one place would show. Bruno's gew, zeit and monpar have
    // a thirteenth place after the twelve months ("G", "02", "2"), which must survive storing.
    return {child(101, QStringLiteral("Adler Anna"), QStringLiteral(" AA         "),
                  QStringLiteral("011000000000"), QStringLiteral("000303000000000000000000"),
                  QStringLiteral(" JJ         "), QStringLiteral("0000000000000"), 0, false),
            child(102, QStringLiteral("Berg Bruno"), QStringLiteral("BBBBBBBBBBBGG"),
                  QStringLiteral("333333333333"), QStringLiteral("04040404040404040404040502"),
                  QStringLiteral("JJJJJJJJJJJN"), QStringLiteral("1111111111112"), 15, true)};
}

QList<AnalysisStaffLine> fixtureStaff()
{
    // Two people give three stored rows, because Dieter has hours of two kinds. Clara's 39 hours
    // in twelve months are the plain case.
    AnalysisStaffLine clara;
    clara.persnr = 7;
    clara.name = QStringLiteral("Clement Clara");
    clara.quali = QStringLiteral("FFFFFFFFFFFF");
    clara.hours.fill(39);
    AnalysisStaffLine dieter;
    dieter.persnr = 8;
    dieter.name = QStringLiteral("Dorn Dieter");
    dieter.quali = QStringLiteral("EEEEEEEEEEEE"); // the months without hours store "."
    // Index 4 is the fifth month, so the first four months of Dieter's regular line get no hours.
    for (int m = 4; m < kAnalysisMonths; ++m)
        dieter.hours[m] = 7.5;
    // Additional hours in the tenth month only. Saving moves them to a line of their own, whose
    // quali has its single Z at that same tenth place.
    dieter.zkHours[9] = 10;
    return {clara, dieter};
}

// Brings the four analysis tables to whichever store the test parameter names. On the server they
// are only listed in serverTables(); on SQLite SetUp() creates them from the catalogue.
class AnalysisTablesOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // Has to come first: the loop below dereferences the catalogue's entry for each analysis
        // table.
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base class only leaves the base's own SetUp(), so it
        // has to be asked for here before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setToday(QDate(2025, 3, 20));
        ctx.setSilent(true);
        if (onServer())
            return;
        for (const QString &t : kTables)
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                << t.toStdString();
    }
    // Reads columns as they are stored, past the conversions of AnalysisStore. An analysis is one
    // row in analyse, which needs no order; the other tables hold many rows for an annr, and the
    // order by idnr lets the tests compare them by position. Only annr is bound, while table and
    // column names go into the statement as text. A failed query is reported without ending the
    // test, so callers check the size before they index.
    QueryResult rows(const QString &t, const QString &columns, qint64 annr)
    {
        QueryResult r;
        EXPECT_TRUE(store().query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table(t) +
                                      (t == u"analyse" ? QStringLiteral(" WHERE annr = ?")
                                                       : QStringLiteral(" WHERE annr = ? ORDER BY idnr")),
                                  {Value(annr)}, r))
            << store().lastError().toStdString();
        return r;
    }
    // Each test gets a new fixture object and with it a new AnalysisStore; the rows it reads back
    // come from the tables. After a refused call cerror holds the reason.
    AnalysisStore s;
};

TEST_P(AnalysisTablesOnEitherStore, ActualLinesAreStoredInTheirColumnFormsAndReadBackAsTheyWent)
{
    // Empty kind and mode stand for the defaults: the row must come out as "I" and "B".
    const qint64 annr = s.createAnalysis(QString(), QString(), QDate(2025, 3, 20));
    ASSERT_GT(annr, 0) << s.cerror.toStdString() << ctx.silentLines().join(u'|').toStdString();
    const QueryResult a =
        rows(QStringLiteral("analyse"), QStringLiteral("anart, mode, kitajahr, istnr"), annr);
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a.rows[0][0].toString(), u"I");
    EXPECT_EQ(a.rows[0][1].toString(), u"B");
    EXPECT_EQ(a.rows[0][2].toInt(), 0);

    const QList<AnalysisChildLine> children = fixtureChildren();
    ASSERT_TRUE(s.saveChildLines(annr, children)) << s.cerror.toStdString();
    const QList<QStringList> want = handWorkedRows(9);
    ASSERT_EQ(want.size(), 2);
    const QueryResult r =
        rows(QStringLiteral("anki"),
             QStringLiteral("kindnr, kindname, gew, ber, zeit, foerd, monpar, ferientage, vorkurs"), annr);
    ASSERT_EQ(r.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QStringList got;
        // The first eight columns are compared as trimmed text, so padding of a column makes no
        // difference. The ninth is a boolean and goes through toBool(), so that either store's
        // form of it ends as 1 or 0, as in the file.
        for (int c = 0; c < 8; ++c)
            got << r.rows[i][c].toString().trimmed();
        got << QString::number(r.rows[i][8].toBool() ? 1 : 0);
        EXPECT_EQ(got, want[i]);
    }

    QList<AnalysisChildLine> back;
    ASSERT_TRUE(s.readChildLines(annr, back)) << s.cerror.toStdString();
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Unlike the raw comparison nothing is trimmed here: the blanks for months without a
        // value, leading ones included, must be back in place of the stored dashes.
        EXPECT_EQ(back[i].gew, children[i].gew);
        EXPECT_EQ(back[i].zeit, children[i].zeit);
        EXPECT_EQ(back[i].foerd, children[i].foerd);
        EXPECT_EQ(back[i].monpar, children[i].monpar);
        EXPECT_EQ(back[i].ber, children[i].ber);
        EXPECT_EQ(back[i].ferientage, children[i].ferientage);
        EXPECT_EQ(back[i].vorkurs, children[i].vorkurs);
        EXPECT_TRUE(back[i].status.isEmpty());
    }
    EXPECT_EQ(back[0].holidayCategory(), 0);
    EXPECT_EQ(back[1].holidayCategory(), 2);

    // Staff: a row per kind of hours, the hours in their five-character fields.
    QList<AnalysisStaffLine> staff = fixtureStaff();
    // The list is passed to be changed: after the call it holds a line for each stored row, three
    // instead of two.
    ASSERT_TRUE(s.saveStaffLines(annr, staff, false)) << s.cerror.toStdString();
    const QList<QStringList> wantStaff = handWorkedRows(5);
    ASSERT_EQ(wantStaff.size(), 3);
    const QueryResult p =
        rows(QStringLiteral("anpe"), QStringLiteral("persnr, mabid, name, quali, arbzeit"), annr);
    ASSERT_EQ(p.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QStringList got;
        for (int c = 0; c < 5; ++c)
            got << p.rows[i][c].toString().trimmed();
        EXPECT_EQ(got, wantStaff[i]);
        // Twelve months of five characters make 60, with the comma at offset 2 of each field.
        // Dieter's fifth month, m = 4, starts at 20 as "07,50" and has its comma at 22.
        EXPECT_EQ(got[4].size(), 60);
        for (int m = 0; m < kAnalysisMonths; ++m)
            EXPECT_EQ(got[4].mid(m * 5 + 2, 1), u",") << "field " << m + 1;
    }
    // The engine's lines are now the stored rows: Dieter's additional hours are a line of their own.
    ASSERT_EQ(staff.size(), 3);
    EXPECT_EQ(staff[1].hours[4], 7.5);
    EXPECT_EQ(staff[1].mainQuali(), u"E");
    EXPECT_EQ(staff[2].mabid, 3);
    EXPECT_EQ(staff[2].quali, QStringLiteral("         Z  "));
    EXPECT_EQ(staff[2].hours[9], 10.0);
    EXPECT_EQ(staff[2].mainQuali(), u"Z");
}

// A model stores differences, marked by the status: "A" for a changed line, "D" for a removed one,
// "N" for an added one.
TEST_P(AnalysisTablesOnEitherStore, AModelKeepsItsChangesOverItsActualFiguresAcrossSaveAndLoad)
{
    const qint64 ist = s.createAnalysis(QStringLiteral("I"), QStringLiteral("B"), QDate(2025, 3, 20));
    const qint64 model = s.createAnalysis(QStringLiteral("A"), QStringLiteral("B"), QDate(2025, 3, 20));
    ASSERT_GT(ist, 0);
    ASSERT_GT(model, 0);
    QList<AnalysisStaffLine> staff = fixtureStaff();
    ASSERT_TRUE(s.saveChildLines(ist, fixtureChildren()));
    // Splits Dieter's line, so the indexes below are 0 for Clara, 1 for his regular and 2 for his
    // additional hours.
    ASSERT_TRUE(s.saveStaffLines(ist, staff, false));

    // The user changes Anna, removes Bruno, adds a child with Anna's name, removes Clara,
    // gives Dieter's regular line more hours and adds a planned person.
    QList<AnalysisChildLine> lines;
    ASSERT_TRUE(s.readChildLines(ist, lines));
    lines[0].gew = QStringLiteral("CAA         ");
    lines[0].zeit = QStringLiteral("010303000000000000000000");
    lines[0].status = QStringLiteral("A");
    lines[1].status = QStringLiteral("D");
    // The new child has no number yet (kindnr 0) and shares Anna's name. A replay that matched by
    // name alone would put it over Anna's line and end with two children instead of three.
    AnalysisChildLine added = AnalysisChildLine::newModelChild();
    added.name = QStringLiteral("Adler Anna");
    added.status = QStringLiteral("N");
    lines << added;
    staff[0].status = QStringLiteral("D");
    staff[1].hours.fill(20);
    staff[1].status = QStringLiteral("A");
    AnalysisStaffLine planned;
    planned.name = QStringLiteral("Neue Fachkraft");
    planned.quali = QStringLiteral("FFFFFFFFFFFF");
    planned.hours.fill(30);
    planned.mabid = 1;
    planned.status = QStringLiteral("N");
    staff << planned;
    ASSERT_TRUE(s.saveModelChildLines(model, lines)) << s.cerror.toStdString();
    ASSERT_TRUE(s.saveModelStaffLines(model, staff, false)) << s.cerror.toStdString();
    // One row each for the changed, the removed and the added child.
    EXPECT_EQ(rows(QStringLiteral("anki"), QStringLiteral("idnr"), model).size(), 3);

    // Loaded twice: the same lines each time, the added ones not doubled.
    for (int load = 0; load < 2; ++load) {
        // Each round starts from the actual lines read afresh, because the replay changes the list
        // it is given. The second round would find more than three children or four people if a
        // replay wrote its added lines back to the tables.
        QList<AnalysisChildLine> kids;
        ASSERT_TRUE(s.readChildLines(ist, kids));
        ASSERT_TRUE(s.replayModelChildLines(model, kids));
        ASSERT_EQ(kids.size(), 3);
        EXPECT_EQ(kids[0].status, u"A");
        EXPECT_EQ(kids[0].gew, QStringLiteral("CAA         "));
        EXPECT_EQ(kids[0].zeit, QStringLiteral("010303000000000000000000"));
        EXPECT_EQ(kids[1].status, u"D");
        // A removed line stays in the list with its actual figures and is only marked, so Bruno's
        // own weighting must still be there.
        EXPECT_EQ(kids[1].gew, QStringLiteral("BBBBBBBBBBBGG"));
        EXPECT_EQ(kids[2].status, u"N");
        EXPECT_EQ(kids[2].kindnr, 0);
        EXPECT_EQ(kids[2].foerd, QStringLiteral("JJJJJJJJJJJJ"));
        EXPECT_EQ(kids[2].ber, QStringLiteral("111111111111"));
        EXPECT_EQ(kids[2].gew, QString(12, u' '));

        QList<AnalysisStaffLine> people;
        ASSERT_TRUE(s.readStaffLines(ist, people));
        ASSERT_TRUE(s.replayModelStaffLines(model, people));
        // Three actual lines and the planned person. Dieter's two lines share a persnr, so the
        // change to his regular hours must not reach the line of his additional ones.
        ASSERT_EQ(people.size(), 4);
        EXPECT_EQ(people[0].status, u"D");
        EXPECT_EQ(people[1].status, u"A");
        EXPECT_EQ(people[1].hours[0], 20.0);
        EXPECT_EQ(people[2].status, u""); // Dieter's additional hours are unchanged
        EXPECT_EQ(people[3].status, u"N");
        EXPECT_EQ(people[3].name, u"Neue Fachkraft");
        EXPECT_EQ(people[3].hours[11], 30.0);
    }

    // Without its actual figures the model's own rows are added lines; removals find nothing.
    QList<AnalysisChildLine> orphan;
    // Of the three stored rows two remain: Anna's change finds no line to alter and comes as an
    // added one that keeps her number 101, and the added child follows. Bruno's removal has
    // nothing to mark and leaves no line.
    ASSERT_TRUE(s.replayModelChildLines(model, orphan));
    ASSERT_EQ(orphan.size(), 2);
    EXPECT_EQ(orphan[0].status, u"N");
    EXPECT_EQ(orphan[0].kindnr, 101);
    EXPECT_EQ(orphan[1].status, u"N");
}

// The row is inserted by SQL, since saving through the store would write today's forms. No row in
// analyse is made for number 77: lines and year values are found by annr alone.
TEST_P(AnalysisTablesOnEitherStore, OlderRowsAndMissingYearValuesReadAsTheirMeaning)
{
    // An older row: weighting categories as digits, no holiday bookings.
    QStringList names = {QStringLiteral("idnr"),       QStringLiteral("annr"),   QStringLiteral("kindnr"),
                         QStringLiteral("kindname"),   QStringLiteral("gew"),    QStringLiteral("ber"),
                         QStringLiteral("zeit"),       QStringLiteral("foerd"),  QStringLiteral("monpar"),
                         QStringLiteral("ferientage"), QStringLiteral("vorkurs")};
    Params values = {Value(900),
                     Value(77),
                     Value(5),
                     Value(QStringLiteral("Alt Otto")),
                     Value(QStringLiteral("12345--12345")),
                     Value(QStringLiteral("111111111111")),
                     Value(QStringLiteral("030303030303030303030303")),
                     Value(QStringLiteral("JJJJJ--JJJJJ")),
                     Value(QStringLiteral("000000000000-")),
                     Value(0),
                     Value(false)};
    // The server's table takes one more column. Name and value are appended together, because the
    // placeholders below are counted from the names and the values are bound by position.
    if (onServer()) {
        names << QStringLiteral("mnr");
        values << Value(5);
    }
    QStringList places;
    for (qsizetype i = 0; i < names.size(); ++i)
        places << QStringLiteral("?");
    ASSERT_TRUE(store().exec(QStringLiteral("INSERT INTO ") + table(QStringLiteral("anki")) +
                                 QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES (") +
                                 places.join(u',') + u')',
                             values))
        << store().lastError().toStdString();
    QList<AnalysisChildLine> lines;
    ASSERT_TRUE(s.readChildLines(77, lines)) << s.cerror.toStdString();
    ASSERT_EQ(lines.size(), 1);
    // The digits 1 to 5 become A, B, D, C and G and a dash becomes a blank, so "12345--12345"
    // reads as "ABDCG  ABDCG".
    EXPECT_EQ(lines[0].gew, QStringLiteral("ABDCG  ABDCG"));
    EXPECT_EQ(lines[0].foerd, QStringLiteral("JJJJJ  JJJJJ"));
    EXPECT_EQ(lines[0].monpar, QStringLiteral("000000000000 "));
    EXPECT_EQ(lines[0].holidayCategory(), 0);

    // Year values: a missing type is twelve zeros; a written one replaces the previous.
    MonthValues v;
    // Filled with ones so that the zeros expected next can only come from the read.
    v.fill(1);
    ASSERT_TRUE(s.readYearValues(77, QStringLiteral("AS"), v));
    EXPECT_EQ(v, MonthValues{});
    MonthValues target{};
    target[0] = 8.5;
    target[11] = 10.25;
    ASSERT_TRUE(s.writeYearValues(77, QStringLiteral("AS"), target)) << s.cerror.toStdString();
    // The second write changes the first month from 8.5 to 9. One row must remain, holding the new
    // value and the 10.25 of the twelfth month.
    target[0] = 9;
    ASSERT_TRUE(s.writeYearValues(77, QStringLiteral("AS"), target)) << s.cerror.toStdString();
    ASSERT_TRUE(s.readYearValues(77, QStringLiteral("AS"), v));
    EXPECT_EQ(v, target);
    EXPECT_EQ(rows(QStringLiteral("anjy"), QStringLiteral("idnr"), 77).size(), 1);
    // Writing the values of one type must leave another type of the same analysis empty.
    ASSERT_TRUE(s.readYearValues(77, QStringLiteral("FQ"), v));
    EXPECT_EQ(v, MonthValues{});
}

// The children are saved first, so that the last step can show that a refused save leaves earlier
// rows alone.
TEST_P(AnalysisTablesOnEitherStore, ValuesThatDoNotFitTheirFieldsAreRefusedAndNothingIsStored)
{
    const qint64 annr = s.createAnalysis(QStringLiteral("I"), QStringLiteral("K"), QDate(2025, 3, 20));
    ASSERT_GT(annr, 0);
    ASSERT_TRUE(s.saveChildLines(annr, fixtureChildren()));
    const struct
    {
        const char *what;
        double hours;
        QString name;
        const char *message;
    } cases[] = {
        {"100 hours a week", 100, QStringLiteral("Clement Clara"), "100,00"},
        {"a negative number", -1, QStringLiteral("Clement Clara"), "-1,00"},
        {"a name over 40 characters", 39, QString(41, u'x'), "länger als 40 Zeichen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<AnalysisStaffLine> staff = fixtureStaff();
        // The bad value sits in the second line. Clara's line before it would fit, so finding no
        // row at all shows that a refusal also holds back the good lines of the same call.
        staff[1].hours[3] = c.hours;
        staff[1].name = c.name;
        EXPECT_FALSE(s.saveStaffLines(annr, staff, false));
        EXPECT_TRUE(s.cerror.contains(QString::fromUtf8(c.message))) << s.cerror.toStdString();
        EXPECT_EQ(rows(QStringLiteral("anpe"), QStringLiteral("idnr"), annr).size(), 0);
    }
    // Costs of ten million a month do not fit the ten characters of their field.
    QList<AnalysisStaffLine> staff = fixtureStaff();
    // Seven digits, a comma and two decimals fill the ten characters, so 9999999,99 is the largest
    // cost that fits. The last argument is true here, which brings the costs into the save.
    staff[0].costs[0] = 10'000'000;
    EXPECT_FALSE(s.saveStaffLines(annr, staff, true));
    EXPECT_TRUE(s.cerror.contains(u"10000000,00")) << s.cerror.toStdString();
    staff[0].costs[0] = 9'999'999.99;
    EXPECT_TRUE(s.saveStaffLines(annr, staff, true)) << s.cerror.toStdString();
    EXPECT_EQ(staff[0].costs[0], 9'999'999.99);

    // A child line that would not fit is refused; the stored lines stay.
    QList<AnalysisChildLine> kids = fixtureChildren();
    kids[1].name = QString(41, u'y');
    // Two rows must still be there: the old lines may not be lost when the new ones are refused.
    EXPECT_FALSE(s.saveChildLines(annr, kids));
    EXPECT_EQ(rows(QStringLiteral("anki"), QStringLiteral("idnr"), annr).size(), 2);
}

// backendName turns the parameter into the readable end of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, AnalysisTablesOnEitherStore,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
