// The city funding formula's two forms worked as a user does: a fee rate's amounts
// per income category and care-hour band, and a child's month data kept per month.
#include "data/pdef.h"
#include "data/services_tables.h"
#include "data/sqliteconnection.h"
#include "funding/forms/mffforms.h"
#include "io/listexport.h"
#include "support/clientfixture.h"
#include "support/otherprogram.h"
#include "support/statementscut.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <optional>

namespace kita::test {
namespace {

// The fixture sets up one rate with sub-rows, one child and three vouchers in a client database,
// and opens the modal forms through the registry. Tests compare what the form shows with what the
// database holds afterwards, through gridRow() and monthRows().
class MffForms : public ClientFixture
{
protected:
    // The day is fixed at 20 July 2025. The second workstation is later given the same day and
    // client id, so both programs work under the same conditions.
    MffForms()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 7, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // An unannounced message does not stop the test at once; it is collected, and TearDown
        // reports it.
        prompter.allowMessages(false);
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        registerMffForms(factory);
        exec("INSERT INTO main.beitrart (bartnr, bez) VALUES (5, 'Krippe MFF')");
        // The rate itself (its band 3 column is not one of the bands), two sub-rows of
        // category 1 of which the first counts, and a sub-row of another rate.
        const auto rate = [&](qint64 idnr, qint64 parent, const char *subtyp, const QDate &from,
                              const QList<std::pair<const char *, qint64>> &cents) {
            // The column names become part of the SQL text and come from the literal lists below;
            // keys and amounts are bound as parameters. Each column adds one name and one mark, so
            // both lists stay equally long.
            QString sql =
                QStringLiteral("INSERT INTO main.bartbetr (idnr, bartnr, bbparent, subtyp, gueltigvon");
            QString marks = QStringLiteral("?, 5, ?, ?, ?");
            Params p{Value(idnr), Value(parent), Value(QString::fromLatin1(subtyp)), Value(from)};
            for (const auto &[column, amount] : cents) {
                sql += QStringLiteral(", ") + QString::fromLatin1(column);
                marks += QStringLiteral(", ?");
                // The amounts are given in cents: 15025 is shown as 150,25.
                p << Value(Money::fromCents(amount));
            }
            // An ASSERT in a lambda leaves the lambda, not SetUp, so the following rates are still
            // inserted after a failure.
            ASSERT_TRUE(db().exec(sql + QStringLiteral(") VALUES (") + marks + u')', p))
                << db().lastError().toStdString();
        };
        // The main row has parent 0. betragz3 is filled with 999,00 so that a form which wrongly
        // counted it as a band would show it: "bis 3 Std." is betragz2 and "bis 4 Std." is
        // betragz4. The zero in betragz5 tests that a stored zero stays blank.
        rate(12, 0, "", QDate(2021, 1, 1),
             {{"betragz1", 10000},
              {"betragz2", 15025},
              {"betragz3", 99900},
              {"betragz4", 123450},
              {"betragz5", 0},
              {"betragz13", 30000}});
        rate(13, 12, "1", QDate(), {{"betragz1", 5000}, {"betragz12", 7500}});
        // A second row for category 1 with 51,00 instead of 50,00, so the two can be told apart
        // when the form has to take the first.
        rate(14, 12, "1", QDate(), {{"betragz1", 5100}});
        // Belongs to parent 40 but has category 2. If the parent were ignored, its 52,00 would
        // turn up in the line "mittel".
        rate(15, 40, "2", QDate(), {{"betragz1", 5200}});
        exec("INSERT INTO main.kind (kindnr, kindid, name, vorname) VALUES (1, 1, 'Berg', 'Tom')");
        // An agreement (month 0) and vouchers of May 2021 and March 2022.
        exec("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bjahr, bmonat) VALUES (70, 1, 'V', 0, 0)");
        exec("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bjahr, bmonat) VALUES (71, 1, 'B', 2021, 5)");
        exec("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bjahr, bmonat) VALUES (72, 1, 'B', 2022, 3)");
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Runs one statement and reports its error. A failed ASSERT ends this helper while the test
    // goes on, so later checks may fail as a consequence.
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << db().lastError().toStdString();
    }

    // Opens the form by name as its callers do, runs act on it while it is up and
    // hands back what it returned.
    template <class F>
    Value open(const QString &name, const QList<Value> &params, std::function<void(F *)> act)
    {
        bool reached = false;
        // Armed before doform, which blocks until the dialog is closed. For the same reason the
        // captured references stay valid during the callback.
        whenModal([&](QWidget *dialog) {
            F *f = dynamic_cast<F *>(dialog);
            // The modal window may be the form itself or a frame around it, so both are tried.
            if (!f)
                f = dialog->findChild<F *>();
            reached = f != nullptr;
            if (f)
                act(f);
            // A failed check inside act leaves the dialog open: it must not hang the test.
            if (dialog->isVisible())
                dialog->close();
        });
        const Value result = registry.doform(name, params);
        // Without this check a form that did not open would skip act with all its expectations,
        // and the test would pass unnoticed.
        EXPECT_TRUE(reached) << name.toStdString();
        return result;
    }
    // Reads the fifteen columns of a line: the label at 0, the bands at 1 to 12, then the hidden
    // key of the row used at 13 and the category code at 14.
    QStringList gridRow(frmeditmffbeitragsart *f, int row) const
    {
        QStringList out;
        for (int c = 0; c < 15; ++c)
            out << f->ctgAbr->cell(row, c);
        return out;
    }
    // Gives one text per stored month, the columns joined by "|". The key kmnr is left out, so the
    // tests compare content and number of rows. Amounts are stored in ten-thousandths: 1110000
    // comes back as 111.0000.
    QStringList monthRows()
    {
        return queryRows(db(), QStringLiteral("SELECT kindnr, bjahr, bmonat, bereich, buzeitkat, einkkat, "
                                              "geschword, ermgrund, besgeb, besgeberm, "
                                              "verpflgeb FROM main.kindmff ORDER BY bjahr, bmonat"));
    }

    // The registry points to the factory, so the factory is declared first and outlives it.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(MffForms, TheRateShowsOneLinePerIncomeCategoryWithItsBands)
{
    // The definition is a list of labels and codes in turn: "mittel" has code 2. The code is
    // matched with subtyp of the sub-rows, while 99 stands for the rate itself.
    SetPDef(QStringLiteral("cbo_mff"), QStringLiteral("cbo"), QStringLiteral("niedrig;1;mittel;2;voll;99"));
    // The form is called with the rate's key alone or with the bartnr as well, and must show the
    // same table both times.
    for (const QList<Value> &params :
         {QList<Value>{Value(qint64(12))}, QList<Value>{Value(qint64(12)), Value(qint64(5))}})
        open<frmeditmffbeitragsart>(
            QStringLiteral("frmeditmffbeitragsart"), params, [&](frmeditmffbeitragsart *f) {
                EXPECT_EQ(f->windowTitle(), QStringLiteral("Beiträge für Münchner Förderformel erfassen"));
                EXPECT_EQ(f->lblInfo->text(), QStringLiteral("Beitragsart: Krippe MFF, ab 01.01.2021 (12)"));
                ASSERT_EQ(f->ctgAbr->listcount(), 3);
                const QStringList head{QStringLiteral("Einkommen"), QStringLiteral("bis 2 Std."),
                                       QStringLiteral("bis 3 Std."), QStringLiteral("bis 4 Std.")};
                for (int c = 0; c < head.size(); ++c)
                    EXPECT_EQ(f->ctgAbr->model()->headerData(c, Qt::Horizontal).toString(), head.at(c));
                EXPECT_EQ(f->ctgAbr->model()->headerData(12, Qt::Horizontal).toString(),
                          QStringLiteral("über 12 Std."));
                // Key and code stay in the model for reading but are hidden from the user.
                EXPECT_TRUE(f->ctgAbr->ctGrid->isColumnHidden(13));
                EXPECT_TRUE(f->ctgAbr->ctGrid->isColumnHidden(14));
                // The first sub-row of the category, none for "mittel", the rate itself for
                // "99": band "bis 4 Std." is betragz4, a zero amount stays empty.
                const QStringList blank(9, QString());
                // 50,00 comes from row 13 with its 5000 cents, not from row 14. The nine blanks
                // fill columns 2 to 10, and 75,00 in column 11 is betragz12, the band "bis 12
                // Std.".
                EXPECT_EQ(gridRow(f, 0), QStringList({QStringLiteral("niedrig"), QStringLiteral("50,00")}) +
                                             blank +
                                             QStringList({QStringLiteral("75,00"), QString(),
                                                          QStringLiteral("13"), QStringLiteral("1")}));
                // Without a matching sub-row the line keeps its label and code, while the amounts
                // and the key stay empty.
                EXPECT_EQ(gridRow(f, 1), QStringList({QStringLiteral("mittel")}) +
                                             QStringList(13, QString()) + QStringList({QStringLiteral("2")}));
                // 123450 cents in betragz4 appear as 1.234,50 in column 3. The 999,00 of betragz3
                // is in no column.
                EXPECT_EQ(gridRow(f, 2).mid(0, 5),
                          QStringList({QStringLiteral("voll"), QStringLiteral("100,00"),
                                       QStringLiteral("150,25"), QStringLiteral("1.234,50"), QString()}));
                // betragz13 fills the last band, "über 12 Std.", and the key shown is 12, that of
                // the rate's main row.
                EXPECT_EQ(gridRow(f, 2).mid(12), QStringList({QStringLiteral("300,00"), QStringLiteral("12"),
                                                              QStringLiteral("99")}));
                // Nothing could keep an edit: the cells take none.
                EXPECT_FALSE(f->ctgAbr->model()->item(0, 1)->isEditable());
                clickButton(f, QStringLiteral("Schließen"));
            });
}

TEST_F(MffForms, TheDefinitionGivesTheLines)
{
    struct Case
    {
        const char *definition; // empty: the one shipped with the program
        QStringList labels;
    };
    // The case without a definition has to come first. A definition set by a later case stays in
    // force, so the shipped one could not be tested after it.
    const QList<Case> cases{
        {"",
         {QStringLiteral("bis einschließlich 50.000"), QStringLiteral("bis einschließlich 60.000"),
          QStringLiteral("bis einschließlich 70.000"), QStringLiteral("bis einschließlich 80.000"),
          QStringLiteral("über 80.000")}},
        // A last label without a code is left out.
        {"a;1;b;2;c", {QStringLiteral("a"), QStringLiteral("b")}},
        {"nur ein Text", {}},
    };
    for (const Case &c : cases) {
        if (*c.definition)
            SetPDef(QStringLiteral("cbo_mff"), QStringLiteral("cbo"), QString::fromUtf8(c.definition));
        // A single label has no code and therefore gives no category. The message comes while the
        // form opens, and the form still appears, with its fifteen columns and no line.
        if (c.labels.isEmpty())
            prompter.expectMessage(QStringLiteral("Keine Einkommenskategorien definiert!"));
        open<frmeditmffbeitragsart>(QStringLiteral("frmeditmffbeitragsart"), {Value(qint64(12))},
                                    [&](frmeditmffbeitragsart *f) {
                                        QStringList labels;
                                        for (int r = 0; r < f->ctgAbr->listcount(); ++r)
                                            labels << f->ctgAbr->cell(r, 0);
                                        // Compares the labels in order, so a missing, additional
                                        // or exchanged line is noticed.
                                        EXPECT_EQ(labels, c.labels) << c.definition;
                                        EXPECT_EQ(f->ctgAbr->model()->columnCount(), 15);
                                        f->closeForm();
                                    });
    }
}

// The key 99 belongs to no stored rate; that "voll" also has the code 99 has no bearing on it. The
// caption keeps the key in brackets, with name and date left empty.
TEST_F(MffForms, AnUnknownRateShowsItsKeyAndNoAmounts)
{
    SetPDef(QStringLiteral("cbo_mff"), QStringLiteral("cbo"), QStringLiteral("voll;99"));
    open<frmeditmffbeitragsart>(QStringLiteral("frmeditmffbeitragsart"), {Value(qint64(99))},
                                [&](frmeditmffbeitragsart *f) {
                                    EXPECT_EQ(f->lblInfo->text(), QStringLiteral("Beitragsart: ,  (99)"));
                                    // Columns 1 to 13 are empty: the twelve amounts and also the
                                    // hidden key, as no row was found.
                                    EXPECT_EQ(gridRow(f, 0).mid(1, 13), QStringList(13, QString()));
                                    f->closeForm();
                                });
}

// Amounts of a rate that cannot be read are not shown as none, line by line: the reader
// tells the failure once and the form does not open.
TEST_F(MffForms, UnreadAmountsOpenNoFormAndAreToldOnce)
{
    // Three categories, so that a message per line would be counted as three instead of one.
    SetPDef(QStringLiteral("cbo_mff"), QStringLiteral("cbo"), QStringLiteral("niedrig;1;mittel;2;voll;99"));
    // Remembers how many messages there were, so that only those of this call are counted below.
    const qsizetype before = prompter.messages().size();
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    bool reached = false;
    // This handler acts only if the dialog does appear. It then closes it, so that a wrongly
    // opened form fails the test at the end instead of blocking it.
    ifModalTitled(QStringLiteral("Beiträge für Münchner Förderformel erfassen"), [&](QWidget *dialog) {
        reached = true;
        closeModalWindow(dialog);
    });
    {
        // The column is unreadable for the life of this object. The block ends that before the
        // results are checked.
        UnreadableColumn refused(currentSession()->sqlite().handle(), "bartbetr", "betragz13");
        registry.doform(QStringLiteral("frmeditmffbeitragsart"), {Value(qint64(12))});
    }
    EXPECT_FALSE(reached);
    const QStringList told = prompter.messages().mid(before);
    // Exactly one message is required, since the prompter's expectation alone would not show how
    // many lines told the same failure.
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
}

TEST_F(MffForms, TheMonthComesFromTheCallerOrTheVoucher)
{
    struct Case
    {
        QList<Value> params;
        QString month; // "" nothing chosen
    };
    // Two parameters are the child and the month, a single one is a voucher number. The list holds
    // the twelve months of 2021, so October 2024 and voucher 72 of March 2022 select nothing.
    // Voucher 70 has month 0 and gets May 2021 as the default, the same month that voucher 71
    // really has.
    const QList<Case> cases{
        {{Value(qint64(1)), Value(QStringLiteral("Oktober 2021"))}, QStringLiteral("Oktober 2021")},
        {{Value(qint64(1)), Value(QStringLiteral("Oktober 2024"))}, QString()},
        {{Value(qint64(70))}, QStringLiteral("Mai 2021")},
        {{Value(qint64(71))}, QStringLiteral("Mai 2021")},
        {{Value(qint64(72))}, QString()},
    };
    for (const Case &c : cases) {
        const Value result = open<frmEditMFFMonatsdaten>(
            QStringLiteral("frmEditMFFMonatsdaten"), c.params, [&](frmEditMFFMonatsdaten *f) {
                EXPECT_EQ(f->windowTitle(), QStringLiteral("MFF-Monatsdaten"));
                EXPECT_EQ(f->cboMonat->count(), 12);
                EXPECT_EQ(f->cboMonat->itemText(0), QStringLiteral("Januar 2021"));
                EXPECT_EQ(f->cboMonat->currentText(), c.month) << c.params.value(0).toString().toStdString();
                // For the vouchers the child is read from the voucher row, so the key 70 must lead
                // to child 1 as well.
                EXPECT_EQ(f->nkindnr, 1) << c.params.value(0).toString().toStdString();
                // Without a stored row the usual presets, and no amounts made up.
                EXPECT_EQ(f->cboBereich->currentText(), QStringLiteral("Krippe"));
                // This box is checked by its code, the others by their visible text.
                EXPECT_EQ(f->cboBuZeitKat_zk->value().toString(), QStringLiteral("6"));
                EXPECT_EQ(f->cboEinkKat->currentText(), QStringLiteral("bis einschließlich 70.000"));
                EXPECT_EQ(f->cboGeschwErm->currentText(), QStringLiteral("Zweitkindermäßigung"));
                EXPECT_EQ(f->cboErmGrund->currentIndex(), -1);
                EXPECT_EQ(f->txtBesGeb->text(), QStringLiteral("0,00"));
                EXPECT_EQ(f->txtDifferenz->text(), QStringLiteral("0,00"));
                // Untouched, "Übernehmen" takes nothing over.
                clickButton(f, QStringLiteral("Übernehmen"));
            });
        // False tells the caller that nothing was stored. monthRows() after the loop confirms it,
        // so the presets alone must not create a row.
        EXPECT_FALSE(result.toBool());
    }
    EXPECT_TRUE(monthRows().isEmpty());
}

TEST_F(MffForms, TakenOverMonthDataAreKeptPerChildAndMonth)
{
    const QList<Value> october{Value(qint64(1)), Value(QStringLiteral("Oktober 2021"))};
    Value result = open<frmEditMFFMonatsdaten>(
        QStringLiteral("frmEditMFFMonatsdaten"), october, [&](frmEditMFFMonatsdaten *f) {
            // The key press needs the focus. One step down from the preset "Zweitkindermäßigung"
            // reaches the next entry, which is stored as code 3.
            f->cboGeschwErm->setFocus();
            press(f->cboGeschwErm, Qt::Key_Down);
            EXPECT_EQ(f->cboGeschwErm->currentText(), QStringLiteral("Ermäßigung ab dem dritten Kind"));
            typeInto(f->txtBesGeb, QStringLiteral("111,00"));
            typeInto(f->txtBesGebErm, QStringLiteral("53"));
            // A comma with one decimal is accepted: 62,5 is stored as 62.5000.
            typeInto(f->txtVerpflGeb, QStringLiteral("62,5"));
            // The difference follows the typing before anything is saved: 111,00 less 53,00 gives
            // 58,00.
            EXPECT_EQ(f->txtDifferenz->text(), QStringLiteral("58,00"));
            clickButton(f, QStringLiteral("Übernehmen"));
        });
    EXPECT_TRUE(result.toBool());
    // Behind child, year and month come bereich 2 for "Krippe", buzeitkat 6, einkkat 3 and
    // geschword 3. ermgrund is empty, as no reason was chosen.
    EXPECT_EQ(monthRows(), QStringList({QStringLiteral("1|2021|10|2|6|3|3||111.0000|53.0000|62.5000")}));

    // Opened again for October: the stored values; a change there replaces the row.
    result = open<frmEditMFFMonatsdaten>(
        QStringLiteral("frmEditMFFMonatsdaten"), october, [&](frmEditMFFMonatsdaten *f) {
            EXPECT_EQ(f->cboGeschwErm->currentText(), QStringLiteral("Ermäßigung ab dem dritten Kind"));
            EXPECT_EQ(f->txtBesGebErm->text(), QStringLiteral("53,00"));
            EXPECT_EQ(f->txtDifferenz->text(), QStringLiteral("58,00"));
            f->cboBereich->setFocus();
            // One step up changes bereich from 2 to 1. The expected list still has one entry,
            // which shows that the row was replaced and not added.
            press(f->cboBereich, Qt::Key_Up);
            clickButton(f, QStringLiteral("Übernehmen"));
        });
    EXPECT_TRUE(result.toBool());
    EXPECT_EQ(monthRows(), QStringList({QStringLiteral("1|2021|10|1|6|3|3||111.0000|53.0000|62.5000")}));

    // The voucher of May: another month of the same child; "Abbruch" keeps nothing.
    result = open<frmEditMFFMonatsdaten>(
        QStringLiteral("frmEditMFFMonatsdaten"), {Value(qint64(71))}, [&](frmEditMFFMonatsdaten *f) {
            // May has no row of its own, so the presets are back; the values stored for October
            // must not carry over.
            EXPECT_EQ(f->cboGeschwErm->currentText(), QStringLiteral("Zweitkindermäßigung"));
            typeInto(f->txtBesGeb, QStringLiteral("90"));
            clickButton(f, QStringLiteral("Abbruch"));
        });
    EXPECT_FALSE(result.toBool());
    // The 90 typed for May was dropped with "Abbruch", leaving October alone.
    EXPECT_EQ(monthRows().size(), 1);
}

// A month that cannot be read is not taken for one not stored: the reader tells the failure
// once, and the month is not added beside the stored one, whether its read failed when it was
// shown or when it was taken over after another workstation stored it meanwhile.
TEST_F(MffForms, AMonthThatCannotBeReadIsNotAddedASecondTime)
{
    // The read fails either on opening, with the row already stored, or during the save, after the
    // row has appeared. In both cases a form that took the failure for "not stored" would insert a
    // second October.
    const struct
    {
        const char *what;
        bool cutWhenShown;
    } cases[] = {{"shown", true}, {"taken over", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM main.kindmff");
        if (c.cutWhenShown)
            exec("INSERT INTO main.kindmff (kmnr, kindnr, bjahr, bmonat, bereich, buzeitkat, einkkat, "
                 "geschword, ermgrund, besgeb, besgeberm, verpflgeb) VALUES (1, 1, 2021, 10, '2', 6, 3, 2, "
                 "'', "
                 "1110000, 530000, 625000)");
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        // Held in an optional because the two cases begin the cut at different times, and it has
        // to end before the table is read again.
        std::optional<StatementsCut> cut;
        if (c.cutWhenShown)
            cut.emplace(*currentSession(), "m.bmonat = ?");
        const Value result = open<frmEditMFFMonatsdaten>(
            QStringLiteral("frmEditMFFMonatsdaten"),
            {Value(qint64(1)), Value(QStringLiteral("Oktober 2021"))}, [&](frmEditMFFMonatsdaten *f) {
                // A typed amount gives the save something to do; untouched, "Übernehmen" would
                // store nothing.
                typeInto(f->txtBesGeb, QStringLiteral("90"));
                if (!c.cutWhenShown) {
                    // The row is stored after the form has read the month as empty and before the
                    // cut begins, so the failure hits the read made by the save.
                    exec(
                        "INSERT INTO main.kindmff (kmnr, kindnr, bjahr, bmonat, bereich, buzeitkat, einkkat, "
                        "geschword, ermgrund, besgeb, besgeberm, verpflgeb) VALUES (1, 1, 2021, 10, '2', 6, "
                        "3, 2, '', 1110000, 530000, 625000)");
                    cut.emplace(*currentSession(), "m.bmonat = ?");
                }
                // The save must not go through, so the form is still there for "Abbruch", which
                // then ends the modal call.
                clickButton(f, QStringLiteral("Übernehmen"));
                clickButton(f, QStringLiteral("Abbruch"));
            });
        // Ended here so that monthRows() reads the table undisturbed.
        cut.reset();
        EXPECT_FALSE(result.toBool());
        // The stored 111.0000 and a single row remain: the typed 90 neither replaced the month nor
        // was added beside it.
        EXPECT_EQ(monthRows(), QStringList({QStringLiteral("1|2021|10|2|6|3|2||111.0000|53.0000|62.5000")}));
        const QStringList told = prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
    }
}

TEST_F(MffForms, AnAmountThatIsNoAmountIsRefused)
{
    const Value result = open<frmEditMFFMonatsdaten>(QStringLiteral("frmEditMFFMonatsdaten"),
                                                     {Value(qint64(71))}, [&](frmEditMFFMonatsdaten *f) {
                                                         // The wrong text is refused twice, once when the
                                                         // field is left and again on "Übernehmen". Each
                                                         // refusal needs its own announcement, and the form
                                                         // stays open after the second.
                                                         prompter.expectMessage();
                                                         typeInto(f->txtVerpflGeb, QStringLiteral("12a"));
                                                         prompter.expectMessage();
                                                         clickButton(f, QStringLiteral("Übernehmen"));
                                                         EXPECT_TRUE(f->isVisible());
                                                         clickButton(f, QStringLiteral("Abbruch"));
                                                     });
    EXPECT_FALSE(result.toBool());
    EXPECT_TRUE(monthRows().isEmpty());
}

// The key 0 leads to no voucher and so to no child. The month falls back to May 2021, but without
// a child there is nothing to store the data under, hence the disabled button.
TEST_F(MffForms, WithoutAStoredChildNothingCanBeTakenOver)
{
    open<frmEditMFFMonatsdaten>(QStringLiteral("frmEditMFFMonatsdaten"), {Value(qint64(0))},
                                [&](frmEditMFFMonatsdaten *f) {
                                    EXPECT_EQ(f->cboMonat->currentText(), QStringLiteral("Mai 2021"));
                                    EXPECT_FALSE(button(f, QStringLiteral("Übernehmen"))->isEnabled());
                                    clickButton(f, QStringLiteral("Abbruch"));
                                });
}

TEST_F(MffForms, TheTableGoesToTheSpreadsheetAsShown)
{
    SetPDef(QStringLiteral("cbo_mff"), QStringLiteral("cbo"), QStringLiteral("niedrig;1;voll;99"));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    QString shown;
    // Instead of starting an office program the opener keeps the path of the file, which the test
    // then reads.
    xoffice::setOpener([&](const QString &, const QString &file, const QString &) {
        shown = file;
        return true;
    });
    open<frmeditmffbeitragsart>(QStringLiteral("frmeditmffbeitragsart"), {Value(qint64(12))},
                                [&](frmeditmffbeitragsart *f) {
                                    clickButton(f, QStringLiteral("cmdExport"));
                                    f->closeForm();
                                });
    // The opener holds a reference to the local variable shown, so it is taken away before that
    // goes out of scope.
    xoffice::setOpener({});
    ASSERT_FALSE(shown.isEmpty());
    const XlsxSheet s = readXlsxSheet(shown, QString());
    // The shown columns only, the hidden key and code left out.
    EXPECT_EQ(s.row(1),
              QStringLiteral("Einkommen|bis 2 Std.|bis 3 Std.|bis 4 Std.|bis 5 Std.|bis 6 Std.|bis 7 "
                             "Std.|bis 8 Std.|bis 9 Std.|bis 10 Std.|bis 11 Std.|bis 12 Std.|über 12 Std."));
    // The cells hold numbers, not the formatted text of the grid: 50,00 arrives as 50 and, in the
    // next row, 1.234,50 as 1234.5. Blank amounts stay blank cells, so 75 keeps its place under
    // "bis 12 Std.".
    EXPECT_EQ(s.row(2), QStringLiteral("niedrig|50||||||||||75|"));
    EXPECT_EQ(s.row(3), QStringLiteral("voll|100|150.25|1234.5|||||||||300"));
}

// The month data of a child on two workstations: while the form stands open here with an
// amount typed, the other workstation (this program started again) changes or deletes the
// month. The save keeps the other's field that was left alone here; a field both changed is
// refused by its caption, and either read again or, kept, stored by the next save; a month
// deleted meanwhile is told.
class MffMonthOnTwoWorkstations : public MffForms
{
protected:
    // Puts October back to one known row with key 1. Each case starts from it, since the previous
    // one may have changed or deleted the month.
    void reset()
    {
        exec("DELETE FROM main.kindmff");
        exec("INSERT INTO main.kindmff (kmnr, kindnr, bjahr, bmonat, bereich, buzeitkat, einkkat, geschword, "
             "ermgrund, besgeb, besgeberm, verpflgeb) VALUES (1, 1, 2021, 10, '2', 6, 3, 2, '', 1110000, "
             "530000, 625000)");
    }
    // The field set to the value at the other workstation; an empty field deletes the month.
    void otherChanges(const char *field, const char *value)
    {
        // The other program gets the same folders and client id, so it works on this test's
        // database. The key 1 is the kmnr that reset() stored.
        OtherChange c;
        c.clientFolder = clientDir();
        c.systemFolder = systemDir();
        c.clientId = QStringLiteral("K01");
        c.today = QDate(2025, 7, 20);
        c.key = 1;
        c.field = QString::fromLatin1(field);
        c.value = QString::fromUtf8(value);
        // The name is that of the disabled test at the end. Renaming one without the other would
        // leave the change undone.
        otherWorkstationChanges(QStringLiteral("MffOtherWorkstation.DISABLED_Changes"), c);
    }
};

TEST_F(MffMonthOnTwoWorkstations, TheOthersFieldIsKeptAFieldBothChangedIsNamedAndADeletionIsTold)
{
    exec("UPDATE main.kind SET name = 'Şahin', vorname = 'Zoë' WHERE kindnr = 1");
    const QString refused = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                           "Arbeitsplatz geändert, auch in Feldern, die hier geändert "
                                           "wurden:\nVerpflegungsgeld\n\nDie Änderungen wurden nicht "
                                           "gespeichert.");
    const QString deleted = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                           "Arbeitsplatz gelöscht.\n\nDie Änderungen wurden nicht "
                                           "gespeichert.");
    // The start of the expected row, up to the meals' amount, the one column in which the cases
    // built on it differ.
    const QString month = QStringLiteral("1|2021|10|2|6|3|2||111.0000|53.0000|");
    // This workstation types 70 as the meals' amount; the other changes a field meanwhile.
    struct Case
    {
        const char *what;
        const char *otherField, *otherValue; // no field: the month deleted
        bool refusedByName, reload;          // the question and its answer
        const char *shown;                   // the meals' box after the save
        QStringList stored;                  // the months stored after it
        QStringList storedNext;              // after a second "Übernehmen" of the kept values
    } cases[] = {
        {"another field",
         "einkkat",
         "5",
         false,
         false,
         "70",
         {QStringLiteral("1|2021|10|2|6|5|2||111.0000|53.0000|70.0000")},
         {}},
        {"one field, read again",
         "verpflgeb",
         "65",
         true,
         true,
         "65,00",
         {month + QStringLiteral("65.0000")},
         {}},
        {"one field, kept",
         "verpflgeb",
         "65",
         true,
         false,
         "70",
         {month + QStringLiteral("65.0000")},
         {month + QStringLiteral("70.0000")}},
        {"deleted", "", "", false, false, "70", {}, {}},
    };
    // The table walks through four outcomes. With einkkat the other's 5 and the 70 typed here end
    // up in one row. With verpflgeb both sides have changed the 62.5000 that was loaded, so the
    // save asks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const bool deletes = *c.otherField == 0;
        const Value result = open<frmEditMFFMonatsdaten>(
            QStringLiteral("frmEditMFFMonatsdaten"),
            {Value(qint64(1)), Value(QStringLiteral("Oktober 2021"))}, [&](frmEditMFFMonatsdaten *f) {
                typeInto(f->txtVerpflGeb, QStringLiteral("70"));
                // The change comes after the form has loaded the month and taken the typing. Made
                // earlier, it would simply be loaded, and there would be no conflict.
                otherChanges(c.otherField, c.otherValue);
                // The second argument is the user's answer: true reads the other's values again,
                // false keeps the typed ones.
                if (c.refusedByName)
                    prompter.expectQuestion(refused, c.reload);
                if (deletes)
                    prompter.expectMessage(deleted);
                clickButton(f, QStringLiteral("Übernehmen"));
                // Checked here as well as in TearDown, so that a question which did not come is
                // traced to this save and this case.
                EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
                const bool stored = !c.refusedByName && !deletes;
                // The form closes after a successful save and stays open after a refusal or a
                // deletion.
                EXPECT_EQ(f->isVisible(), !stored);
                EXPECT_EQ(f->txtVerpflGeb->text(), QString::fromLatin1(c.shown));
                EXPECT_EQ(monthRows(), c.stored);
                // The refusal has made the other's 65 the value to compare with, so the second
                // save stores 70 without a question. None is announced, and one that came would be
                // reported as unexpected.
                if (!c.storedNext.isEmpty())
                    clickButton(f, QStringLiteral("Übernehmen"));
            });
        // True is expected where 70 reached the table, by the first save or the second. Reading
        // again leaves 65.0000 and gives false. A deleted month has no stored row, so value(0)
        // yields an empty text and also false.
        EXPECT_EQ(result.toBool(),
                  c.stored.value(0).endsWith(QStringLiteral("70.0000")) || !c.storedNext.isEmpty());
        EXPECT_EQ(monthRows(), c.storedNext.isEmpty() ? c.stored : c.storedNext);
    }
}

// Both workstations show October as not yet entered; the other stores it first (a second
// connection to the client's database). The save here compares with an empty month: the
// other's fields left alone here are kept, a field both set is refused by its caption and
// either read again or, kept, stored by the next save.
TEST_F(MffMonthOnTwoWorkstations, AMonthNewOnBothWorkstationsIsAConflictLikeAnyOther)
{
    exec("UPDATE main.kind SET name = 'Łukasiewicz', vorname = 'Zoë' WHERE kindnr = 1");
    const QString refused = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                           "Arbeitsplatz geändert, auch in Feldern, die hier geändert "
                                           "wurden:\nVerpflegungsgeld\n\nDie Änderungen wurden nicht "
                                           "gespeichert.");
    // The row the other connection inserts, up to the meals' amount. Its bereich, buzeitkat,
    // einkkat, geschword and ermgrund differ from the presets here, so a save that wrote the
    // presets over them would be noticed.
    const QString theirs = QStringLiteral("1|2021|10|1|9|5|3|4|111.0000|53.0000|");
    struct Case
    {
        const char *what;
        qint64 otherMeals;          // the other's meals amount, in ten-thousandths
        bool refusedByName, reload; // the question and its answer
        const char *shown;          // the meals' box after the save
        QStringList stored;         // the months stored after it
        QStringList storedNext;     // after a second "Übernehmen" of the kept values
    } cases[] = {
        {"the other left the meals empty", 0, false, false, "70", {theirs + QStringLiteral("70.0000")}, {}},
        {"both set the meals, read again",
         650000,
         true,
         true,
         "65,00",
         {theirs + QStringLiteral("65.0000")},
         {}},
        {"both set the meals, kept",
         650000,
         true,
         false,
         "70,00",
         {theirs + QStringLiteral("65.0000")},
         {theirs + QStringLiteral("70.0000")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No row may exist when the form opens, otherwise it would compare with a stored month
        // instead of an empty one.
        exec("DELETE FROM main.kindmff");
        const Value result = open<frmEditMFFMonatsdaten>(
            QStringLiteral("frmEditMFFMonatsdaten"),
            {Value(qint64(1)), Value(QStringLiteral("Oktober 2021"))}, [&](frmEditMFFMonatsdaten *f) {
                typeInto(f->txtVerpflGeb, QStringLiteral("70"));
                {
                    // The block closes the second connection before the save, so it holds no lock
                    // on the database file that could disturb the form's writing.
                    SqliteConnection other;
                    ASSERT_TRUE(other.open(clientDir() + QStringLiteral("/DIDI.db")));
                    // The key 7 was unknown to the form when it opened, so the save has to find
                    // the row by child and month. A failed ASSERT leaves just this callback;
                    // open() then closes the dialog.
                    ASSERT_TRUE(other.exec(
                        QStringLiteral(
                            "INSERT INTO kindmff (kmnr, kindnr, bjahr, bmonat, bereich, buzeitkat, "
                            "einkkat, geschword, ermgrund, besgeb, besgeberm, verpflgeb) VALUES (7, 1, "
                            "2021, 10, '1', 9, 5, 3, '4', 1110000, 530000, ?)"),
                        {Value(c.otherMeals)}))
                        << other.lastError().toStdString();
                }
                if (c.refusedByName)
                    prompter.expectQuestion(refused, c.reload);
                clickButton(f, QStringLiteral("Übernehmen"));
                EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
                // Only the refused saves keep the form open.
                EXPECT_EQ(f->isVisible(), c.refusedByName);
                EXPECT_EQ(f->txtVerpflGeb->text(), QString::fromLatin1(c.shown));
                EXPECT_EQ(monthRows(), c.stored);
                // The second save compares with the other's row, which is known by now, and puts
                // 70.0000 in place of 65.0000.
                if (!c.storedNext.isEmpty())
                    clickButton(f, QStringLiteral("Übernehmen"));
            });
        // False remains for the case read again, where nothing from here was stored.
        EXPECT_EQ(result.toBool(), !c.refusedByName || !c.storedNext.isEmpty());
        EXPECT_EQ(monthRows(), c.storedNext.isEmpty() ? c.stored : c.storedNext);
    }
}

// The other workstation: runs only when started by the test above, on its installation.
TEST(MffOtherWorkstation, DISABLED_Changes)
{
    // A normal run skips a test whose name begins with DISABLED_, so this body runs when asked for
    // by name. The change goes through boKindMFF and not through plain SQL, so it is made by the
    // program's own means of saving.
    changeAsOtherWorkstation<boKindMFF>();
}

} // namespace
} // namespace kita::test
