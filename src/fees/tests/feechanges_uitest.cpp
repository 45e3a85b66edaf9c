// Correction positions over a range of months of one agreement, entered in their form as a
// user does: the months and payers preset from the agreement, the lines written into every
// month's voucher (a missing month gets its voucher), nothing written when one voucher has
// no room or another payer, and the whole range as before when a write fails or a month is
// being billed elsewhere.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace kita::test {
namespace {

class FeeChangesForm : public ClientFixture
{
protected:
    FeeChangesForm()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(30)) << fixture.error.toStdString();
        exec("INSERT INTO main.beitrart (bartnr, bez, text, variabel, abrart, mnr) VALUES "
             "(305, 'Beitragsänderung', '', 1, 'D', 1), (306, 'Nachzahlung', 'Nachzahlung Beitrag', 1, 'D', "
             "1)");
        registerFeeForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        formsRegistry().setFactory(saved);
        ClientFixture::TearDown();
    }
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // The agreement's monthly vouchers with their positions.
    QStringList vouchers(int agreement)
    {
        return queryRows(db(),
                         QStringLiteral("SELECT b.bjahr, b.bmonat, b.bstatus, b.abznr, p.lfdnr, p.ptyp, "
                                        "p.bartnr, p.text, p.menge, p.ebetrag, p.betragbz, p.ebetragabz "
                                        "FROM main.bbeleg b JOIN main.bpos p ON p.parentnr = b.bgnr "
                                        "WHERE b.bvnr = ? ORDER BY b.bjahr, b.bmonat, p.lfdnr"),
                         {Value(qint64(agreement))});
    }
    QStringList everything()
    {
        return rows("SELECT b.bgnr, b.bvnr, b.bjahr, b.bmonat, b.abznr, p.bpnr, p.bartnr, p.ebetrag FROM "
                    "main.bbeleg b LEFT JOIN main.bpos p ON p.parentnr = b.bgnr ORDER BY b.bgnr, p.lfdnr");
    }
    // Picks the entry of that value from the opened list, as a click on it does.
    static void choose(QWidget *form, const char *name, const QString &value)
    {
        auto *box = control<QComboBox>(form, QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        const int i = box->findData(value);
        ASSERT_GE(i, 0) << name << " " << value.toStdString();
        box->setFocus();
        box->showPopup();
        QApplication::processEvents();
        QAbstractItemView *v = box->view();
        v->setCurrentIndex(v->model()->index(i, box->modelColumn()));
        QTest::keyClick(v, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString value(QWidget *form, const char *name)
    {
        auto *box = control<QComboBox>(form, QString::fromLatin1(name));
        return box && box->currentIndex() >= 0 ? box->currentData().toString() : QString();
    }
    static QString text(QWidget *form, const char *name)
    {
        auto *box = control<QLineEdit>(form, QString::fromLatin1(name));
        return box ? box->text() : QString();
    }
    // Opens the form on a record; act works it. The form is closed afterwards when it
    // stayed open, and reports whether it did.
    bool run(qint64 bgnr, const std::function<void(QWidget *)> &act)
    {
        bool shown = false, open = false;
        whenModal([&](QWidget *w) {
            shown = true;
            act(w);
            open = QApplication::activeModalWidget() == w;
            if (open)
                clickButton(w, QStringLiteral("cmdCancel"));
        });
        registry.doform(QStringLiteral("frmEditBeitragsAenderungen"), {Value(bgnr)});
        EXPECT_TRUE(shown);
        return open;
    }
    // A refund line for payer 1 and, in group 2, a further line.
    static void refundLine(QWidget *w, int line, const char *amount)
    {
        choose(w, QStringLiteral("cboBArt%1").arg(line).toLatin1().constData(), QStringLiteral("306"));
        typeInto(w, QStringLiteral("txtBetrag%1").arg(line), QString::fromLatin1(amount));
    }

    BillingFixture fixture;
    FormFactory factory;
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
};

TEST_F(FeeChangesForm, TheRangeAndPayersArePresetFromTheAgreement)
{
    exec("UPDATE main.bbeleg SET gueltigbis = '2025-06-30' WHERE bgnr = 1003");
    const struct
    {
        qint64 bgnr;
        const char *first, *last, *preset, *payer1, *payer2;
    } cases[] = {
        // No end, no leaving: up to August of the Didi year; today's month preset.
        {1001, "202409", "202508", "202503", "B101", ""},
        // A voucher presets from its agreement, not from its own month.
        {3009, "202409", "202508", "202503", "B109", ""},
        // The end of the agreement; the child's leaving date, where the agreement runs on.
        {1003, "202409", "202506", "202503", "B103", ""},
        {1007, "202409", "202503", "202503", "B107", ""},
        // A second payer is offered second and preselected in group 2.
        {1012, "202409", "202508", "202503", "B112", "A99"},
    };
    for (const auto &c : cases)
        run(c.bgnr, [&](QWidget *w) {
            auto *from = control<QComboBox>(w, QStringLiteral("cboJMVon"));
            ASSERT_NE(from, nullptr);
            EXPECT_EQ(from->itemData(0).toString(), QString::fromLatin1(c.first)) << c.bgnr;
            EXPECT_EQ(from->itemData(from->count() - 1).toString(), QString::fromLatin1(c.last)) << c.bgnr;
            EXPECT_EQ(value(w, "cboJMVon"), QString::fromLatin1(c.preset)) << c.bgnr;
            EXPECT_EQ(value(w, "cboJMBis"), QString::fromLatin1(c.preset)) << c.bgnr;
            EXPECT_EQ(value(w, "cboBZ1"), QString::fromLatin1(c.payer1)) << c.bgnr;
            EXPECT_EQ(value(w, "cboBZ2"), QString::fromLatin1(c.payer2)) << c.bgnr;
            // Only variable fee types are offered.
            auto *types = control<QComboBox>(w, QStringLiteral("cboBArt1"));
            EXPECT_EQ(types->findData(QStringLiteral("301")), -1);
            EXPECT_GE(types->findData(QStringLiteral("304")), 0);
        });
}

TEST_F(FeeChangesForm, SixMonthsGetTheLinesAndTheMissingVouchersAreMade)
{
    // March is billed already: the correction reaches it all the same, and March is partly
    // billed then, so that the next run bills the correction.
    exec("UPDATE main.bbeleg SET bstatus = 'A' WHERE bgnr = 3009");
    exec("UPDATE main.bpos SET pstatus = 'A' WHERE parentnr = 3009");
    prompter.expectMessage(QStringLiteral("Die Beitragsänderungen wurden auf 6 Monatsbelege übertragen!"))
        .expectProtocol();
    const bool open = run(1009, [&](QWidget *w) {
        choose(w, "cboJMBis", QStringLiteral("202508"));
        refundLine(w, 1, "12,50");
        EXPECT_EQ(text(w, "txtBText1"), QStringLiteral("Nachzahlung Beitrag"));
        typeInto(w, QStringLiteral("txtBText1"), QStringLiteral("Nachforderung März & folgende"));
        // A line with a fee type and 0,00 counts for nothing.
        choose(w, "cboBArt2", QStringLiteral("304"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_FALSE(open);
    const QString line = QStringLiteral("|B|306|Nachforderung März & folgende|1.0000|12.5000|12.5000|0.0000");
    QStringList expected{QStringLiteral("2025|3|T|0|1|V|301||1.0000|130.0000|130.0000|0.0000"),
                         QStringLiteral("2025|3|T|0|2|V|302||15.0000|3.5000|52.5000|0.0000"),
                         QStringLiteral("2025|3|T|0|3") + line};
    for (int m = 4; m <= 8; ++m)
        expected << QStringLiteral("2025|%1||0|1|V|301||1.0000|130.0000|130.0000|0.0000").arg(m)
                 << QStringLiteral("2025|%1||0|2|V|302||20.0000|3.5000|70.0000|0.0000").arg(m)
                 << QStringLiteral("2025|%1||0|3").arg(m) + line;
    EXPECT_EQ(vouchers(1009), expected);
    EXPECT_EQ(rows("SELECT count(*) FROM main.block WHERE lstat = 1"), QStringList{"0"})
        << "the month locks are freed";
}

TEST_F(FeeChangesForm, TheEntriesAreCheckedBeforeAnythingIsWritten)
{
    const QStringList before = everything();
    const struct
    {
        const char *from, *to;
        bool line1, line3, amount;
        const char *message;
    } cases[] = {
        {"202505", "202504", true, false, true, "Der gewählte Zeitraum ist ungültig!"},
        {"202503", "202504", true, false, false,
         "Sie haben keine vollständigen Beitragspositionen angegeben!"},
        {"202503", "202504", false, false, true,
         "Sie haben keine vollständigen Beitragspositionen angegeben!"},
        // Child 1 has no second payer: group 2 has none.
        {"202503", "202504", false, true, true,
         "Bitte geben Sie den Beitragszahler für die Beitragsänderungen an!"},
    };
    for (const auto &c : cases) {
        prompter.expectMessage(QString::fromUtf8(c.message));
        EXPECT_TRUE(run(1001, [&](QWidget *w) {
            choose(w, "cboJMVon", QString::fromLatin1(c.from));
            choose(w, "cboJMBis", QString::fromLatin1(c.to));
            if (c.line1)
                refundLine(w, 1, c.amount ? "5,00" : "0,00");
            if (c.line3)
                refundLine(w, 3, "5,00");
            clickButton(w, QStringLiteral("cmdOK"));
        })) << c.message;
    }
    EXPECT_EQ(everything(), before);
    // A record that is not there presets nothing: the period is refused.
    prompter.expectMessage(QStringLiteral("Der gewählte Zeitraum ist ungültig!"));
    EXPECT_TRUE(run(99999, [&](QWidget *w) {
        EXPECT_EQ(control<QComboBox>(w, QStringLiteral("cboJMVon"))->count(), 0);
        refundLine(w, 1, "5,00");
        clickButton(w, QStringLiteral("cmdOK"));
    }));
}

TEST_F(FeeChangesForm, OneVoucherWithoutRoomOrWithAnotherPayerStopsTheWholeRange)
{
    // Child 9's agreement gets a second payer 99; its March voucher holds nine positions.
    for (int i = 3; i <= 9; ++i)
        ASSERT_TRUE(fixture.position(21000 + i, 3009, 0, "B", i, BillingFixture::kRefund, Money::fromWhole(1),
                                     BillingFixture::eur("1.00")));
    exec("UPDATE main.bbeleg SET abznr = 99 WHERE bgnr = 1009");
    const struct
    {
        const char *setup;
        const char *payer;
        int lines;
        const char *why;
    } refused[] = {
        {"SELECT 1", "B109", 2,
         "Der Monatsbeleg März 2025 hat nicht genügend freie Positionen (9 von 10 belegt, 2 benötigt)."},
        {"UPDATE main.bbeleg SET abznr = 98 WHERE bgnr = 3009", "A99", 1,
         "Der Monatsbeleg März 2025 hat bereits einen anderen zweiten Beitragszahler."},
    };
    for (const auto &c : refused) {
        exec(c.setup);
        const QStringList state = everything();
        // The form says which voucher cannot take the lines and why, stays open and writes
        // nothing.
        prompter.expectMessage(QStringLiteral("Die Beitragsänderungen können nicht übernommen werden:\n\n") +
                               QString::fromUtf8(c.why));
        EXPECT_TRUE(run(1009, [&](QWidget *w) {
            choose(w, "cboJMBis", QStringLiteral("202504"));
            choose(w, "cboBZ1", QString::fromLatin1(c.payer));
            refundLine(w, 1, "5,00");
            if (c.lines == 2)
                refundLine(w, 2, "6,00");
            clickButton(w, QStringLiteral("cmdOK"));
        })) << c.setup;
        EXPECT_EQ(everything(), state) << c.setup;
    }
    // With the second payer slot of March empty, March takes the second payer on.
    exec("UPDATE main.bbeleg SET abznr = 0 WHERE bgnr = 3009");
    prompter.expectMessage(QStringLiteral("auf 2 Monatsbelege übertragen!")).expectProtocol();
    EXPECT_FALSE(run(1009, [&](QWidget *w) {
        choose(w, "cboJMBis", QStringLiteral("202504"));
        choose(w, "cboBZ1", QStringLiteral("A99"));
        refundLine(w, 1, "5,00");
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    EXPECT_EQ(rows("SELECT bmonat, abznr FROM main.bbeleg WHERE bvnr = 1009 ORDER BY bmonat"),
              (QStringList{"3|99", "4|99"}));
    EXPECT_EQ(rows("SELECT b.bmonat, p.ebetragabz FROM main.bpos p JOIN main.bbeleg b ON b.bgnr = p.parentnr "
                   "WHERE b.bvnr = 1009 AND p.bartnr = 306 ORDER BY b.bmonat"),
              (QStringList{"3|5.0000", "4|5.0000"}));
}

TEST_F(FeeChangesForm, TheYouthOfficesTakeoverIsPresetOverTheBilledMonthsItPays)
{
    // The youth office pays 120.00 from March; January to May are billed.
    exec("UPDATE main.bbeleg SET jabetrag = 1200000, jazahltvon = '2025-03-01' WHERE bgnr = 1005");
    for (int m = 1; m <= 5; ++m)
        ASSERT_TRUE(fixture.insert("bbeleg", {{QStringLiteral("bgnr"), Value(qint64(4000 + m))},
                                              {QStringLiteral("kindnr"), Value(qint64(5))},
                                              {QStringLiteral("bvnr"), Value(qint64(1005))},
                                              {QStringLiteral("bsmanr"), Value(qint64(1))},
                                              {QStringLiteral("btyp"), Value(QStringLiteral("B"))},
                                              {QStringLiteral("bstatus"), Value(QStringLiteral("A"))},
                                              {QStringLiteral("bjahr"), Value(qint64(2025))},
                                              {QStringLiteral("bmonat"), Value(qint64(m))},
                                              {QStringLiteral("bznr"), Value(qint64(105))},
                                              {QStringLiteral("janr"), Value(qint64(1))},
                                              {QStringLiteral("jazahlt"), Value(true)}}))
            << fixture.error.toStdString();
    prompter.expectMessage(QStringLiteral("Die Beitragsänderungen wurden auf 3 Monatsbelege übertragen!"))
        .expectProtocol();
    run(1005, [&](QWidget *w) {
        EXPECT_EQ(value(w, "cboJMVon"), QStringLiteral("202503"));
        EXPECT_EQ(value(w, "cboJMBis"), QStringLiteral("202505"));
        EXPECT_EQ(value(w, "cboBZ1"), QStringLiteral("J1"));
        EXPECT_EQ(value(w, "cboBArt1"), QStringLiteral("305"));
        EXPECT_EQ(text(w, "txtBText1"), QStringLiteral("Beitragsnachforderung"));
        EXPECT_EQ(text(w, "txtBetrag1"), QStringLiteral("120,00"));
        EXPECT_EQ(value(w, "cboBZ2"), QStringLiteral("B105"));
        EXPECT_EQ(value(w, "cboBArt3"), QStringLiteral("305"));
        EXPECT_EQ(text(w, "txtBText3"), QStringLiteral("Beitragsrückerstattung Übernahme JA"));
        EXPECT_EQ(text(w, "txtBetrag3"), QStringLiteral("-120,00"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(rows("SELECT b.bmonat, p.text, p.ebetrag, p.ebetragja FROM main.bpos p JOIN main.bbeleg b ON "
                   "b.bgnr = p.parentnr WHERE b.bvnr = 1005 AND p.bartnr = 305 ORDER BY b.bmonat, p.lfdnr"),
              (QStringList{"3|Beitragsnachforderung|120.0000|120.0000",
                           "3|Beitragsrückerstattung Übernahme JA|-120.0000|0.0000",
                           "4|Beitragsnachforderung|120.0000|120.0000",
                           "4|Beitragsrückerstattung Übernahme JA|-120.0000|0.0000",
                           "5|Beitragsnachforderung|120.0000|120.0000",
                           "5|Beitragsrückerstattung Übernahme JA|-120.0000|0.0000"}));

    // Without the fee type "Beitragsänderung" the preset lines are incomplete.
    exec("DELETE FROM main.beitrart WHERE bartnr = 305");
    prompter.expectMessage(QStringLiteral("Sie haben keine vollständigen Beitragspositionen angegeben!"));
    EXPECT_TRUE(run(1005, [&](QWidget *w) {
        EXPECT_EQ(value(w, "cboBArt1"), QString());
        clickButton(w, QStringLiteral("cmdOK"));
    }));
}

TEST_F(FeeChangesForm, AFailingMonthOrAMonthBeingBilledLeavesTheWholeRangeAsBefore)
{
    const QStringList before = everything();
    exec("CREATE TRIGGER main.stopjune BEFORE INSERT ON bbeleg WHEN NEW.bmonat = 6 BEGIN SELECT "
         "RAISE(ABORT, 'Testsperre Juni'); END");
    prompter.expectMessage(QStringLiteral("konnte nicht gespeichert werden.\rEs wurde nichts gespeichert."))
        .expectMessage(QStringLiteral("Bei Anna Kind09 ist ein Fehler aufgetreten: Der Monatsbeleg Juni 2025 "
                                      "konnte nicht gespeichert werden."))
        .expectProtocol();
    EXPECT_TRUE(run(1009, [&](QWidget *w) {
        choose(w, "cboJMBis", QStringLiteral("202508"));
        refundLine(w, 1, "5,00");
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    EXPECT_TRUE(
        prompter.messages().last().endsWith(QStringLiteral("Es wurden keine Änderungen gespeichert.")));
    EXPECT_EQ(everything(), before);
    exec("DROP TRIGGER main.stopjune");

    // Another workstation bills April.
    exec("INSERT INTO main.block (lkey, lstat, ldat, mnr, usernr) VALUES ('BA202504', 1, '2025-03-20 "
         "09:00:00', "
         "1, 8)");
    prompter.expectMessage(QStringLiteral("da der Monat 04/2025"));
    EXPECT_TRUE(run(1009, [&](QWidget *w) {
        choose(w, "cboJMBis", QStringLiteral("202505"));
        refundLine(w, 1, "5,00");
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(rows("SELECT lkey FROM main.block WHERE lstat = 1"), QStringList{"BA202504"});
}

// The agreement's monthly vouchers unread as the range is checked, or as it is written,
// while the store stays readable: taken for missing, every month would get a second
// voucher. The change stops, is told once, and every voucher stays.
TEST_F(FeeChangesForm, VouchersUnreadAreNotTakenForMissingAndNothingIsWritten)
{
    const QStringList before = everything();
    const struct
    {
        const char *read;
        int skip;
        const char *told;
    } cases[] = {
        {"as checked", 0, "Die Monatsbelege der Beitragsvereinbarung konnten nicht gelesen werden."},
        {"as written", 1,
         "Bei Anna Kind09 ist ein Fehler aufgetreten: Die Monatsbelege konnten nicht gelesen werden."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        prompter.expectMessage(QString::fromUtf8(c.told));
        if (c.skip > 0)
            prompter.expectProtocol();
        const qsizetype shown = prompter.messages().size();
        bool met = false;
        EXPECT_TRUE(run(1009, [&](QWidget *w) {
            choose(w, "cboJMBis", QStringLiteral("202508"));
            refundLine(w, 1, "5,00");
            ReadCutOff cut(session, "b.bgnr, b.bjahr, b.bmonat, b.bstatus", nullptr, c.skip);
            clickButton(w, QStringLiteral("cmdOK"));
            met = cut.done();
        }));
        EXPECT_TRUE(met) << "the read was not met";
        EXPECT_EQ(prompter.messages().size() - shown, 1)
            << prompter.messages().mid(shown).join(u'|').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        EXPECT_EQ(everything(), before);
    }
}

// The payers' names unread while the store stays readable: the first payer's list would lack
// the payer and preset the second one in its place, and each list would tell again. The
// form stays closed, told once by the reader, and nothing is written.
TEST_F(FeeChangesForm, PayersThatCannotBeReadOpenNoForm)
{
    const QStringList before = everything();
    bool shown = false;
    ifModalTitled(QStringLiteral("Beitragsänderungen erfassen"), [&](QWidget *w) {
        shown = true;
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    prompter.allowMessages();
    {
        ReadCutOff cut(session, "a.name, a.vorname, e.bezzukind");
        registry.doform(QStringLiteral("frmEditBeitragsAenderungen"), {Value(qint64(1012))});
        EXPECT_TRUE(cut.done()) << "the read was not met";
    }
    endModalStep();
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join(u'|').toStdString();
    EXPECT_TRUE(
        prompter.messages().first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << prompter.messages().first().toStdString();
    EXPECT_EQ(everything(), before);
    // Readable, the form opens with both payers.
    EXPECT_TRUE(run(1012, [&](QWidget *w) {
        EXPECT_EQ(value(w, "cboBZ1"), QStringLiteral("B112"));
        EXPECT_EQ(value(w, "cboBZ2"), QStringLiteral("A99"));
    }));
}
} // namespace
} // namespace kita::test
