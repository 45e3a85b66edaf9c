// The fee table of a model filled from a fee type as a user does it: the magnifier of a
// column, the fee type picked in its list, the amounts valid today taken over.
#include "analysis/forms/analysisinstall.h"
#include "analysisfixture.h"
#include "fees/forms/feeforms.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "util/moneytext.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace kita::test {
namespace {

class ModelFees : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
        registerFeeForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // A fee type with an older and a current amount set; betragz3 holds no category.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, mnr) VALUES "
                                             "(5, 'Betreuung Kindergarten', 1)")))
            << db().lastError().toStdString();
        const RowWriter write = sqliteWriter(db());
        QStringList cols{QStringLiteral("idnr"),       QStringLiteral("bartnr"), QStringLiteral("gueltigvon"),
                         QStringLiteral("gueltigbis"), QStringLiteral("betrag"), QStringLiteral("mnr")};
        for (int z = 1; z <= 13; ++z)
            cols << QStringLiteral("betragz%1").arg(z);
        Params older{Value(qint64(1)),
                     Value(qint64(5)),
                     Value(QDate(2023, 9, 1)),
                     Value(QDate(2024, 8, 31)),
                     Value(Money::fromWhole(50)),
                     Value(qint64(1))};
        Params current{Value(qint64(2)),
                       Value(qint64(5)),
                       Value(QDate(2024, 9, 1)),
                       Value(QDate()),
                       Value(Money::fromWhole(80)),
                       Value(qint64(1))};
        for (int z = 1; z <= 13; ++z) {
            older << Value(Money::fromWhole(1));
            // 10, 20, 99 (not read), 30, 40, ... and 0 in category 13.
            current << Value(Money::fromWhole(z == 3 ? 99 : z < 3 ? z * 10 : z < 13 ? (z - 1) * 10 : 0));
        }
        ASSERT_TRUE(write(QStringLiteral("bartbetr"), cols, older));
        ASSERT_TRUE(write(QStringLiteral("bartbetr"), cols, current)) << db().lastError().toStdString();
    }
    void TearDown() override
    {
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // The amount a box holds, as the user sees it once the table is shown again.
    static QString amount(QWidget *w, int row, int column)
    {
        auto *box = control<xmoneytextbox>(w, QStringLiteral("txtBeitrag%1_%2").arg(row).arg(column));
        return box ? YToC(box->value()) : QString();
    }
    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(ModelFees, AColumnIsImportedFromTheAmountsOfAFeeTypeValidToday)
{
    whenModal([&](QWidget *w) {
        control<QTabWidget>(w, QStringLiteral("pgfAnalyse"))->setCurrentIndex(2);
        QApplication::processEvents();
        typeInto(w, QStringLiteral("txtBeitrag12_1"), QStringLiteral("7"));
        typeInto(w, QStringLiteral("txtBeitrag1_2"), QStringLiteral("55"));

        // A cancelled choice changes nothing.
        whenModalTitled(QStringLiteral("Beitragsart auswählen"),
                        [](QWidget *pick) { clickButton(pick, QStringLiteral("cmdClose")); });
        clickButton(w, QStringLiteral("cmdImport1"));
        EXPECT_EQ(amount(w, 12, 1), QStringLiteral("7,00"));

        whenModalTitled(QStringLiteral("Beitragsart auswählen"), [](QWidget *pick) {
            auto *list = pick->findChild<QTableView *>();
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->model()->rowCount(), 1);
            doubleClickRow(list, 0);
        });
        clickButton(w, QStringLiteral("cmdImport1"));
        // The base amount plus the category's: row r from betragz(r+1) from row 3 on.
        EXPECT_EQ(amount(w, 1, 1), QStringLiteral("90,00"));
        EXPECT_EQ(amount(w, 2, 1), QStringLiteral("100,00"));
        EXPECT_EQ(amount(w, 3, 1), QStringLiteral("110,00"));
        EXPECT_EQ(amount(w, 11, 1), QStringLiteral("190,00"));
        // A zero amount of the fee type overwrites too.
        EXPECT_EQ(amount(w, 12, 1), QStringLiteral("80,00"));
        // The other columns keep theirs.
        EXPECT_EQ(amount(w, 1, 2), QStringLiteral("55,00"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("demanalyse"),
                           {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
    QueryResult r;
    ASSERT_TRUE(
        db().query(QStringLiteral("SELECT g.br1, g.br3, g.br12, g.bk1 FROM main.angb g JOIN main.analyse a "
                                  "ON a.annr = g.annr WHERE a.anart = 'A'"),
                   {}, r));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.at(0).at(0).toMoney(), Money::fromWhole(90));
    EXPECT_EQ(r.rows.at(0).at(1).toMoney(), Money::fromWhole(110));
    EXPECT_EQ(r.rows.at(0).at(2).toMoney(), Money::fromWhole(80));
    EXPECT_EQ(r.rows.at(0).at(3).toMoney(), Money::fromWhole(55));
}

} // namespace
} // namespace kita::test
