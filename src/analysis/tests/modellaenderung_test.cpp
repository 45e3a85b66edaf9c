// An edit of a model recomputes only the months and lines it changes: after every kind of
// edit the figures are exactly those of computing the whole model again.
#include "analysis/analyseabrechnung.h"
#include "analysisfixture.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"

#include <functional>

namespace kita::test {
namespace {

// Everything the editor's grids show of a computation.
struct Figures
{
    // One inner vector for each row of the model's child and hours tables, holding its columns in
    // enum order.
    std::vector<std::vector<double>> kinder, stunden;
    std::vector<double> as, fq;
    std::array<std::array<Money, 5>, 14> fees{}, funding{};
    std::array<std::array<double, 4>, 4> areas{};
    Money total, federal;
    bool small = false;

    // Copies the values out of the computation, so a snapshot stays as it was when the same object
    // is computed again.
    static Figures of(const boanalyseabrechnung &e)
    {
        Figures f;
        for (const KiRow &r : e.bd->akinder) {
            f.kinder.emplace_back();
            // Runs up to and including Vorschulkind; a column placed after it in the enum would
            // not be compared.
            for (int c = 0; c <= int(KiCol::Vorschulkind); ++c)
                f.kinder.back().push_back(r[KiCol(c)]);
        }
        for (const StdRow &r : e.bd->astunden) {
            f.stunden.emplace_back();
            for (int c = 0; c <= int(StdCol::FoerderIntegration); ++c)
                f.stunden.back().push_back(r[StdCol(c)]);
        }
        f.as = e.ad->aas;
        f.fq = e.ad->afq;
        f.fees = e.aebetrag;
        f.funding = e.afbetrag;
        f.areas = e.akb;
        f.total = e.FD->getfoerdersumme(e.FD->nsumidx, QStringLiteral("N")).toMoney();
        f.federal = e.FD->getzuschussbundesmittel(QStringLiteral("N")).toMoney();
        f.small = e.llandkita;
        return f;
    }
    // Compares the doubles exactly, without a tolerance: the partial computation has to reach the
    // very same bits of rounding as the whole one. A NaN in any figure would make even equal runs
    // differ.
    bool operator==(const Figures &) const = default;
};

// Builds an analysis of 2024 from the facility's data, loads it and computes it once in full, so
// that every test starts from complete figures that calcaenderungen can update.
class ModelEdit : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        e.cabrmode = QStringLiteral("B");
        const qint64 ist = e.createistanalyse(2024);
        ASSERT_GT(ist, 0) << e.cerror.toStdString();
        e.nabrjahr = 2024;
        ASSERT_TRUE(e.loadanalyse(0, ist)) << e.cerror.toStdString();
        ASSERT_GT(e.nkindercount, 10);
        e.calcanalyse();
    }
    // The edit computed as the editor does, then the model computed whole.
    void expectSameAsWhole(const std::function<void(boanalyseabrechnung &)> &edit, const char *what)
    {
        const Figures before = Figures::of(e);
        edit(e);
        e.calcaenderungen();
        const Figures changed = Figures::of(e);
        // Computes the same edited model from scratch as the yardstick. The edit is not undone, so
        // the next one builds on it, starting again from fully computed figures.
        e.calcanalyse();
        EXPECT_TRUE(changed == Figures::of(e)) << what;
        // Guards against an empty proof: an edit without effect would pass the comparison above
        // even if nothing were recomputed.
        EXPECT_FALSE(before == Figures::of(e)) << what << ": the edit changes nothing to compare";
    }
    // Months count from 1. gew holds one character a month and zeit two, so month 5 with "09" sets
    // index 4 of gew and indexes 8 and 9 of zeit. The status becomes "A" as well.
    static void setMonth(AnalysisChildLine &l, int m, const char *letter, const char *category)
    {
        l.gew = l.gew.leftJustified(13, u' ');
        l.gew[m - 1] = QChar::fromLatin1(letter[0]);
        l.zeit.replace(2 * (m - 1), 2, QString::fromLatin1(category));
        l.status = QStringLiteral("A");
    }
    boanalyseabrechnung e;
};

TEST_F(ModelEdit, EveryKindOfEditGivesTheFiguresOfTheWholeComputation)
{
    const struct
    {
        const char *what;
        std::function<void(boanalyseabrechnung &)> edit;
    } edits[] = {
        {"one month's hours", [](boanalyseabrechnung &x) { setMonth(x.akibu[3], 5, "A", "09"); }},
        {"one month's weighting", [](boanalyseabrechnung &x) { setMonth(x.akibu[4], 1, "F", "05"); }},
        {"a month emptied", [](boanalyseabrechnung &x) { setMonth(x.akibu[5], 12, " ", "00"); }},
        {"a month not funded", [](boanalyseabrechnung &x) { x.akibu[6].foerd[2] = u'N'; }},
        {"a fee subsidy",
         [](boanalyseabrechnung &x) {
             QString &p = x.akibu[7].monpar;
             p = p.leftJustified(13, u' ');
             // Flips the flag of the fourth month, so the edit changes something whichever value
             // was loaded.
             p[3] = p[3] == u'1' ? u'0' : u'1';
         }},
        {"another area", [](boanalyseabrechnung &x) { x.akibu[8].ber[4] = u'2'; }},
        {"two children in two months",
         [](boanalyseabrechnung &x) {
             // Two lines and two months change before a single update, which must pick up both.
             setMonth(x.akibu[1], 2, "C", "07");
             setMonth(x.akibu[9], 11, "B", "03");
         }},
        {"a child removed", [](boanalyseabrechnung &x) { x.akibu[2].status = QStringLiteral("D"); }},
        {"holiday bookings",
         [](boanalyseabrechnung &x) {
             // Keeps the twelve two-character months and puts "08" behind them as a thirteenth
             // entry.
             x.akibu[10].zeit = x.akibu[10].zeit.left(24) + QStringLiteral("08");
             x.akibu[10].ferientage = 20;
         }},
        {"a fee amount", [](boanalyseabrechnung &x) { x.oangb.akibei[5][1] += Money::fromWhole(40); }},
        {"a staff member's hours", [](boanalyseabrechnung &x) { x.apersonal[0].hours[3] += 10; }},
        {"a child and its fee together",
         [](boanalyseabrechnung &x) {
             // Changes a child and a fee in one go, so the update has to combine both kinds of
             // change.
             setMonth(x.akibu[11], 6, "A", "04");
             x.oangb.akibei[4][1] += Money::fromWhole(25);
         }},
    };
    e.oangb.akibei[4][1] = Money::fromWhole(100);
    e.oangb.akibei[5][1] = Money::fromWhole(110);
    e.oangb.akibei[9][1] = Money::fromWhole(150);
    e.oangb.akibei[5][2] = Money::fromWhole(200);
    // Makes the new fee amounts part of the computed state; otherwise the first edit would be
    // compared together with them.
    e.calcanalyse();
    for (const auto &c : edits)
        expectSameAsWhole(c.edit, c.what);
}

TEST_F(ModelEdit, AddedChildrenAndChangedSettingsComputeTheWholeModel)
{
    expectSameAsWhole(
        [](boanalyseabrechnung &x) {
            AnalysisChildLine l = AnalysisChildLine::newModelChild();
            setMonth(l, 1, "A", "05");
            // Has to follow setMonth, which sets the status to "A".
            l.status = QStringLiteral("N");
            x.akibu << l;
            // The count is kept apart from the list and must be raised with it.
            x.nkindercount = int(x.akibu.size());
        },
        "a child added");
    // Only the year changes here; the child lines stay those loaded for 2024.
    expectSameAsWhole([](boanalyseabrechnung &x) { x.nabrjahr = 2023; }, "another year");
}

} // namespace
} // namespace kita::test
