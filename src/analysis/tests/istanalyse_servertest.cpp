// The actual-figures analysis of the funding facility on either store: built from the
// children, bookings, municipalities and staff in one call, its child and staff lines,
// occupancy sums, staffing key, quota, funding and fees equal the table worked by hand;
// a model over it keeps every change through saving and loading, and a second user is
// told instead of overwriting the first one's model.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysisstore.h"
#include "data/clientschema.h"
#include "data/lock.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/tests/fundingfixture.h"
#include "server/backendfixture.h"
#include "util/appcontext.h"

#include <QFile>
#include <cmath>

namespace kita::test {
namespace {

// Runs each test once on SQLite and once on MariaDB with the same seeded facility.
// createistanalyse() builds and stores an analysis from the seed, loadanalyse() reads it back,
// alone or with a model laid over it, and calcanalyse() then fills the result tables that are
// compared. writeanalyse() stores a model as its differences from the analysis below it. The
// tables listed here are needed besides the service tables; the fixture creates them itself on
// SQLite and reports them through serverTables() for the server.
const QStringList kTables = {
    QStringLiteral("kind"),     QStringLiteral("belegung"), QStringLiteral("gemeinde"),
    QStringLiteral("adressen"), QStringLiteral("mitarb"),   QStringLiteral("anstell"),
    QStringLiteral("termin"),   QStringLiteral("analyse"),  QStringLiteral("anki"),
    QStringLiteral("anpe"),     QStringLiteral("angb"),     QStringLiteral("anjy"),
    QStringLiteral("block")};

// The hand-worked table: the month rows and the year row by column name, and the child lines.
struct HandTable
{
    // The names of the columns, used by at() to find a value. Month rows keep their first cell so
    // that both line up.
    QStringList header;
    QList<QStringList> months;
    QList<QStringList> children;

    // Blank lines and lines starting with '#' are skipped. The first line left is the header; a
    // line starting with "kind" is a child and loses that marker, and the others are month rows.
    // An unreadable file gives an empty table, which the caller notices by the number of its rows.
    static HandTable load()
    {
        HandTable t;
        QFile f(QStringLiteral(KITA_SOURCE_DIR "/src/analysis/tests/data/istanalyse_2024.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList cells = line.split(u';');
            if (t.header.isEmpty())
                t.header = cells;
            else if (cells.first() == u"kind")
                t.children << cells.mid(1);
            else
                t.months << cells;
        }
        return t;
    }
    // Rows count from 0, so month 1 is row 0 and the year is row 12. An unknown column fails the
    // test and yields 0.0 instead of reaching into the row with index -1.
    double at(int row, const char *column) const
    {
        const int c = int(header.indexOf(QString::fromLatin1(column)));
        EXPECT_GE(c, 0) << column;
        return c >= 0 ? months.at(row).at(c).toDouble() : 0.0;
    }
};

// Rounds to two decimals for values compared with the hand-worked table: 10.456 becomes 1045.6,
// then 1046, then 10.46.
double r2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

class AnalysisOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // The tables have to be in the catalogue before their definitions are looked up further
        // down.
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip inside the base method only leaves that method. Without this
        // check the seeding would go on without a usable store.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setToday(QDate(2025, 3, 20));
        // Messages are collected in ctx.silentLines() instead of being shown; the test with the
        // second user reads them there.
        ctx.setSilent(true);
        if (!onServer()) {
            for (const QString &t : kTables)
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
        }
        // The seed writes through insert(), so one description of the facility serves both stores.
        FacilitySeed seed([this](const QString &t, const QStringList &columns, const Params &values) {
            return insert(t, columns, values);
        });
        seed.build();
        seed.joinerAndMover();
        ASSERT_TRUE(seed.ok);
        // The client's template fee table: categories 4, 5 and 6 of area 1.
        ASSERT_TRUE(insert(
            QStringLiteral("angb"),
            {QStringLiteral("idnr"), QStringLiteral("annr"), QStringLiteral("br4"), QStringLiteral("br5"),
             QStringLiteral("br6")},
            {qint64(900), qint64(0), Money::fromWhole(100), Money::fromWhole(120), Money::fromWhole(140)}));
    }
    // Columns and values must match in number and order. On the server each row also gets mnr 5
    // and an empty string for any field of type 'M' that the caller did not name; on SQLite the
    // row goes in as given.
    bool insert(const QString &t, const QStringList &columns, const Params &values)
    {
        QStringList names = columns;
        Params all = values;
        if (onServer()) {
            names << QStringLiteral("mnr");
            all << qint64(5);
            // Fields already named are passed over, since an INSERT that names a column twice is
            // refused.
            for (const FieldDef &f : Catalogue::instance().table(t)->fields)
                if (f.type == u'M' && !names.contains(f.name)) {
                    names << f.name;
                    all << QString();
                }
        }
        // Counted only after the server's extra columns have been added, so that there is one
        // placeholder for each value.
        QStringList places;
        for (qsizetype i = 0; i < names.size(); ++i)
            places << QStringLiteral("?");
        const bool ok = store().exec(QStringLiteral("INSERT INTO ") + table(t) + QStringLiteral(" (") +
                                         names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                         places.join(QStringLiteral(", ")) + u')',
                                     all);
        EXPECT_TRUE(ok) << t.toStdString() << ": " << store().lastError().toStdString();
        return ok;
    }
    // Counts the stored rows of one analysis. The table name is joined into the text because a
    // name cannot be bound as a parameter; the number is bound.
    int rowsOf(const char *t, qint64 annr)
    {
        return int(store()
                       .selectValue(QStringLiteral("SELECT count(*) FROM ") + table(QString::fromLatin1(t)) +
                                        QStringLiteral(" WHERE annr = ?"),
                                    {Value(annr)})
                       .toInt());
    }
    // A model row over the actual-figures analysis.
    qint64 newModel()
    {
        // This only creates the analysis itself. The model's differences reach the other tables
        // with writeanalyse().
        AnalysisStore s;
        const qint64 annr = s.createAnalysis(QStringLiteral("A"), QStringLiteral("B"), QDate(2025, 3, 20));
        EXPECT_GT(annr, 0) << s.cerror.toStdString();
        return annr;
    }
    // Gives the first line with this number, and with this name if one is passed, or nullptr. The
    // pointer leads into the engine's list, so it must not be used after the list has changed or
    // the engine is gone.
    const AnalysisChildLine *child(const boanalyseabrechnung &e, qint64 kindnr,
                                   const QString &name = QString())
    {
        for (const AnalysisChildLine &l : e.akibu)
            if (l.kindnr == kindnr && (name.isEmpty() || l.name == name))
                return &l;
        return nullptr;
    }
};

TEST_P(AnalysisOnEitherStore, ActualFiguresOfTheDidiYearEqualTheTableWorkedByHand)
{
    const HandTable t = HandTable::load();
    // Twelve months and the year. The loops below read rows up to index 12 and rely on this.
    ASSERT_EQ(t.months.size(), 13);
    boanalyseabrechnung e;
    e.cabrmode = QStringLiteral("B");
    // Returns the number of the new analysis; 0 or less means failure, with the reason in cerror.
    const qint64 annr = e.createistanalyse(2024);
    ASSERT_GT(annr, 0) << e.cerror.toStdString();
    EXPECT_FALSE(e.lprotokollfehler) << e.cprotokoll.toStdString();
    EXPECT_TRUE(
        e.cprotokoll.contains(QStringLiteral("Es wurden 62 aktive Kinder ermittelt.<br>Davon haben 62 "
                                             "Kinder eine gültige Betreuungsbuchung.")));
    // One stored row for each of the 62 children, the same number that the load below has to give.
    EXPECT_EQ(rowsOf("anki", annr), 62);
    EXPECT_EQ(rowsOf("angb", annr), 1) << "the copy of the template fee table";
    EXPECT_EQ(store()
                  .selectValue(QStringLiteral("SELECT anart FROM ") + table(QStringLiteral("analyse")) +
                                   QStringLiteral(" WHERE annr = ?"),
                               {Value(annr)})
                  .toString(),
              u"I");

    // The lines are read back from the stored rows, as a later load would see them.
    boanalyseabrechnung l;
    l.cabrmode = QStringLiteral("B");
    l.nabrjahr = 2024;
    // With 0 as the model, the analysis is loaded alone. The other tests pass a model number to
    // lay its changes over it.
    ASSERT_TRUE(l.loadanalyse(0, annr)) << l.cerror.toStdString();
    ASSERT_EQ(l.nkindercount, 62);
    // The cells are the child's number, name, gew, zeit, foerd, ber and monpar, in that order.
    for (const QStringList &c : t.children) {
        SCOPED_TRACE(c.join(u';').toStdString());
        const AnalysisChildLine *line = child(l, c.at(0).toLongLong());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->name, c.at(1));
        EXPECT_EQ(line->gew, c.at(2));
        EXPECT_EQ(line->zeit, c.at(3));
        EXPECT_EQ(line->foerd, c.at(4));
        EXPECT_EQ(line->ber, c.at(5));
        EXPECT_EQ(line->monpar, c.at(6));
        // An untouched line has no status; only a model sets one.
        EXPECT_EQ(line->status, QString());
    }
    // Gams worked as skilled staff from October and as additional staff all year: two rows.
    int gams = 0;
    // An expected row adds 1 and any other row of this person adds 100. A sum of 2 therefore means
    // exactly two rows, both with mabid 1 or 3.
    for (const AnalysisStaffLine &p : l.apersonal)
        if (p.persnr == 6)
            gams += p.mabid == 1 || p.mabid == 3 ? 1 : 100;
    EXPECT_EQ(gams, 2);

    // The results are read only after this call, which works on the lines loaded before.
    l.calcanalyse();
    const boanalysebelegungsdaten &bd = *l.bd;
    // The engine's month tables count from 1 and the hand-worked rows from 0, hence the shift by
    // one.
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const int r = m - 1;
        EXPECT_DOUBLE_EQ(bd.akinder[size_t(m)][KiCol::Kinder], t.at(r, "kinder"));
        EXPECT_DOUBLE_EQ(bd.astunden[size_t(m)][StdCol::Stunden], t.at(r, "stunden"));
        EXPECT_DOUBLE_EQ(bd.astunden[size_t(m)][StdCol::Foerderfaktor], t.at(r, "faktoren"));
        EXPECT_DOUBLE_EQ(l.ad->awostunden[size_t(m)][2], t.at(r, "F"));
        EXPECT_DOUBLE_EQ(l.ad->awostunden[size_t(m)][3], t.at(r, "E"));
        EXPECT_DOUBLE_EQ(l.ad->awostunden[size_t(m)][4], t.at(r, "Z"));
        // The key and the quota are rounded before the comparison, while hours and factors have to
        // match as they are.
        EXPECT_DOUBLE_EQ(r2(l.ad->aas[size_t(m)]), t.at(r, "schluessel"));
        EXPECT_DOUBLE_EQ(r2(l.ad->afq[size_t(m)]), t.at(r, "quote"));
    }
    // Unlike the loop above, this one includes 13, the year, which is compared with the last row
    // of the table.
    for (int m = 1; m <= 13; ++m) {
        SCOPED_TRACE(m);
        const int r = m - 1;
        EXPECT_DOUBLE_EQ(l.afbetrag[size_t(m)][1].toDouble(), t.at(r, "grund"));
        EXPECT_DOUBLE_EQ(l.afbetrag[size_t(m)][2].toDouble(), t.at(r, "land"));
        EXPECT_DOUBLE_EQ(l.afbetrag[size_t(m)][3].toDouble(), t.at(r, "bonus"));
        EXPECT_DOUBLE_EQ(l.afbetrag[size_t(m)][4].toDouble(), t.at(r, "landbonus"));
        EXPECT_DOUBLE_EQ(l.aebetrag[size_t(m)][1].toDouble(), t.at(r, "gebuehr"));
        // Both fee columns are compared with the same hand-worked column, so they have to agree
        // with each other as well.
        EXPECT_DOUBLE_EQ(l.aebetrag[size_t(m)][2].toDouble(), t.at(r, "gebuehr"));
    }
    EXPECT_DOUBLE_EQ(bd.akinder[13][KiCol::Kinder], t.at(12, "kinder"));
    EXPECT_NEAR(bd.astunden[13][StdCol::Stunden], t.at(12, "stunden"), 1e-4);
    EXPECT_FALSE(l.llandkita);
    EXPECT_DOUBLE_EQ(l.akb[2][1], 740);
    EXPECT_DOUBLE_EQ(l.akb[3][1], 4432);
    // The quotient of the two values above: 4432 / 740 = 5.98919, which is 5.9892 within the
    // tolerance.
    EXPECT_NEAR(l.akb[1][1], 5.9892, 1e-4);
    EXPECT_DOUBLE_EQ(l.akb[2][2], 0);
}

TEST_P(AnalysisOnEitherStore, AModelKeepsEveryChangeThroughSavingAndLoading)
{
    boanalyseabrechnung e;
    const qint64 ist = e.createistanalyse(2024);
    ASSERT_GT(ist, 0) << e.cerror.toStdString();
    const qint64 model = newModel();
    // The analysis is loaded without a model, changed in memory and then written under the model's
    // number. The analysis itself keeps its rows.
    ASSERT_TRUE(e.loadanalyse(0, ist));
    // The model takes over the actual-figures analysis's fee table on its first save.
    e.oangb.akibei[4][1] = Money::fromWhole(110);
    for (AnalysisChildLine &c : e.akibu) {
        // "D" marks a line as removed, "A" as changed and "N" as added. A removed line stays in
        // the list with its mark.
        if (c.kindnr == 1)
            c.status = QStringLiteral("D");
        if (c.kindnr == 2) {
            c.status = QStringLiteral("A");
            // zeit holds two digits for each of twelve months. The result is "06" followed by 22
            // zeros: a booking in the first month and none in the other eleven. By the sums below,
            // "06" counts as 7 hours and "05" as 6.
            c.zeit = QString(24, u'0').replace(0, 2, QStringLiteral("06"));
            c.gew = QStringLiteral("F           "); // "-" stored, blank read back
            c.ferientage = 15;
            c.vorkurs = true;
            c.monpar = QStringLiteral("3000000000003");
        }
    }
    // The new child starts with the defaults of newModelChild(). Its foerd is not set here, yet it
    // is read back below as twelve times "J".
    AnalysisChildLine added = AnalysisChildLine::newModelChild();
    added.name = QStringLiteral("Kind01 Kind"); // the name of a removed child: still an added one
    // Each of the twelve blanks becomes "05", which gives the 24 digits of a full year.
    added.zeit = QString(12, u' ').replace(u' ', QStringLiteral("05"));
    added.status = QStringLiteral("N");
    e.akibu << added;
    // The count is kept apart from the list and has to follow it: 62 children and the added one
    // make 63.
    e.nkindercount = int(e.akibu.size());
    for (AnalysisStaffLine &p : e.apersonal)
        if (p.persnr == 1)
            p.status = QStringLiteral("D");
    AnalysisStaffLine planned;
    planned.name = QStringLiteral("Neue Fachkraft");
    planned.quali = QStringLiteral("FFFFFFFFFFFF");
    planned.hours.fill(39);
    // hours counts the months from 0, so index 11 is the twelfth month.
    planned.hours[11] = 7.5;
    planned.status = QStringLiteral("N");
    e.apersonal << planned;
    // Three settings in three different months: 3, 4 and 12. Each leads to a row of its own in
    // anjy, which is why three are expected at the end.
    e.asollas[3] = 10.5;
    e.asollfkq[4] = 50;
    e.afoerdrl[12] = QStringLiteral("L");
    ASSERT_TRUE(e.writeanalyse(model)) << e.cerror.toStdString();

    // The second round loads what the first one wrote back. A change that was lost, doubled or
    // added to itself while saving would show only there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        boanalyseabrechnung l;
        l.nabrjahr = 2024;
        ASSERT_TRUE(l.loadanalyse(model, ist)) << l.cerror.toStdString();
        // The removed child is still counted, as its line remains with the status "D".
        ASSERT_EQ(l.nkindercount, 63);
        EXPECT_EQ(child(l, 1, QStringLiteral("Kind01 Kind"))->status, u"D");
        const AnalysisChildLine *changed = child(l, 2);
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->status, u"A");
        EXPECT_EQ(changed->zeit, QStringLiteral("06") + QString(22, u'0'));
        EXPECT_EQ(changed->gew, QStringLiteral("F           "));
        EXPECT_EQ(changed->monpar, QStringLiteral("3000000000003"));
        EXPECT_EQ(changed->ferientage, 15);
        EXPECT_TRUE(changed->vorkurs);
        // Added children come after those of the analysis. They have no number of their own, so
        // kindnr is 0.
        EXPECT_EQ(l.akibu.last().status, u"N");
        EXPECT_EQ(l.akibu.last().kindnr, 0);
        EXPECT_EQ(l.akibu.last().foerd, QString(12, u'J'));
        int removed = 0, newStaff = 0;
        for (const AnalysisStaffLine &p : l.apersonal) {
            // The comparison counts as 1 or 0, so removed ends up as the number of matching rows.
            removed += p.persnr == 1 && p.status == u"D";
            if (p.status == u"N") {
                ++newStaff;
                EXPECT_EQ(p.hours[0], 39);
                EXPECT_EQ(p.hours[11], 7.5);
                EXPECT_EQ(p.quali, QStringLiteral("FFFFFFFFFFFF"));
            }
        }
        EXPECT_EQ(removed, 1);
        EXPECT_EQ(newStaff, 1) << "a person added with persnr 0 is added once per load";
        EXPECT_DOUBLE_EQ(l.asollas[3], 10.5);
        EXPECT_DOUBLE_EQ(l.asollfkq[4], 50);
        EXPECT_EQ(l.afoerdrl[12], u"L");
        // The month before the one that was set stays empty, so the value is not spread or
        // shifted.
        EXPECT_EQ(l.afoerdrl[11], QString());
        EXPECT_EQ(l.oangb.akibei[4][1], Money::fromWhole(110));
        l.calcanalyse();
        // Kind01 (5 hours) removed, the new child (6 hours) added, Kind02 at 7 hours in
        // September only.
        EXPECT_DOUBLE_EQ(l.bd->akinder[1][KiCol::Kinder], 61);
        // Kind02 goes from 5 to 7 hours, which is the +2, so the sum is 369.
        EXPECT_DOUBLE_EQ(l.bd->astunden[1][StdCol::Stunden], 366 - 5 + 6 + 2);
        // From the second month on Kind02 has "00", so its 5 hours drop out altogether: 362.
        EXPECT_DOUBLE_EQ(l.bd->astunden[2][StdCol::Stunden], 366 - 5 + 6 - 5);
        // The planned person brings the same 39 hours that the removed one takes away, so the sum
        // stays at 113.
        EXPECT_DOUBLE_EQ(l.ad->awostunden[1][2], 113 - 39 + 39) << "Amsel out, the planned person in";
        // Saving what was loaded rewrites the same differences.
        ASSERT_TRUE(l.writeanalyse(model)) << l.cerror.toStdString();
    }
    // The removed, the changed and the added child. The 60 others equal the analysis and are not
    // stored for the model.
    EXPECT_EQ(rowsOf("anki", model), 3);
    // Still one row after three saves: saving again replaces the model's fee table and does not
    // add another.
    EXPECT_EQ(rowsOf("angb", model), 1);
    EXPECT_EQ(rowsOf("anjy", model), 3);
}

TEST_P(AnalysisOnEitherStore, ASecondUserIsToldInsteadOfOverwritingTheModel)
{
    boanalyseabrechnung first;
    const qint64 ist = first.createistanalyse(2024);
    ASSERT_GT(ist, 0);
    const qint64 model = newModel();
    // While this engine holds the model, it saves; then a second user on another
    // workstation opens the model, and this save is refused.
    ASSERT_TRUE(first.loadanalyse(model, ist));
    // The engine's own lock does not stop its save, which the next line shows.
    ASSERT_TRUE(first.setmodellsperre(model));
    ASSERT_TRUE(first.writeanalyse(model)) << first.cerror.toStdString();
    // Given back, and the lock table then emptied, so that the row entered below is the only lock
    // in place.
    first.freemodellsperre();
    ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM ") + table(QStringLiteral("block")), {}));
    // The key is ANALYSEMODELL followed by the model's number. Of lproc, the message names the
    // part before the first '|' as the workstation, and ldat comes back in it as 20.03.2025 09:00.
    ASSERT_TRUE(store().exec(
        QStringLiteral("INSERT INTO ") + table(QStringLiteral("block")) +
            QStringLiteral(" (lkey, lstat, ldat, mnr, usernr, lproc) VALUES (?, 1, ?, ?, 7, ?)"),
        {QStringLiteral("ANALYSEMODELL%1").arg(model), QDateTime(QDate(2025, 3, 20), QTime(9, 0)),
         appContext().clientNumber(), QStringLiteral("andere-station|4711|1")}))
        << store().lastError().toStdString();
    boanalyseabrechnung second;
    ASSERT_TRUE(second.loadanalyse(model, ist));
    // A real change, so that a save which ignored the lock would leave a row in anki for the last
    // check to find.
    second.akibu.first().status = QStringLiteral("D");
    EXPECT_FALSE(second.writeanalyse(model));
    // Named by the workstation that holds it and since when.
    EXPECT_TRUE(second.cerror.contains(QStringLiteral("Das Analysemodell wird gerade bearbeitet.")))
        << second.cerror.toStdString();
    EXPECT_TRUE(second.cerror.contains(QStringLiteral("\nGesperrt vom Arbeitsplatz: andere-station")))
        << second.cerror.toStdString();
    EXPECT_TRUE(second.cerror.endsWith(QStringLiteral("\nGesperrt am: 20.03.2025 09:00")))
        << second.cerror.toStdString();
    // The refusal also has to reach the user as a message, not only stand in cerror.
    EXPECT_TRUE(
        ctx.silentLines().join(u'|').contains(QStringLiteral("Änderungen können erst gespeichert werden")))
        << ctx.silentLines().join(u'|').toStdString();
    // The first engine saved without any changes and so left no rows here either; a row could only
    // come from the refused save.
    EXPECT_EQ(rowsOf("anki", model), 0) << "nothing of the second user's save is stored";
}

// backendName turns the store into the suffix of the test's name, so a failure shows which of the
// two it happened on.
INSTANTIATE_TEST_SUITE_P(Stores, AnalysisOnEitherStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
