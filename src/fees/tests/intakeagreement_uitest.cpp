// The fee agreement of the intake assistant's step 5 as a user gets there: the guardian
// step marks the payer ("Beitragszahler"), ticked by itself for the only guardian with an
// IBAN; the new agreement takes that guardian as main payer, paying by direct debit, and
// without any payer "Weiter" asks and, answered no, stays with the payer's box in view.

#include "fees/tests/intakeagreementsteps.h"

namespace kita::test {
namespace {

class IntakeAgreement : public IntakeSteps<Agreement>
{
protected:
    void SetUp() override
    {
        Agreement::SetUp();
        installChildren();
        // Only the child the intake takes in, and its guardians.
        exec("DELETE FROM main.erzber");
        exec("DELETE FROM main.adressen");
        exec("DELETE FROM main.kind");
        exec("INSERT INTO main.gemeinde (gemnr, name, bez, mnr) VALUES (1, 'Augsburg', 'Augsburg', 5)");
        registerIntakeForms(factory);
    }
    QString adrnr(const char *first)
    {
        return queryRows(db(), QStringLiteral("SELECT adrnr FROM main.adressen WHERE vorname = '%1'")
                                   .arg(QString::fromUtf8(first)))
            .value(0);
    }
};

TEST_F(IntakeAgreement, TheOnlyGuardianWithAnIbanIsMarkedAndPaysTheNewAgreementByDirectDebit)
{
    openIntake();
    child();
    EXPECT_FALSE(payerTicked());
    guardian(QStringLiteral("Małgorzata"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_TRUE(payerTicked()) << "the only guardian with an account";
    click("cmdWeiter");
    ASSERT_EQ(step(), QStringLiteral("Schritt 2b"));
    // The father's account comes second: the mother stays the one who pays.
    guardian(QStringLiteral("Paweł"), QStringLiteral("DE02 1203 0000 0000 2020 51"));
    EXPECT_FALSE(payerTicked());
    click("cmdWeiter");
    EXPECT_EQ(rows("SELECT a.vorname, e.beitrzahl FROM main.erzber e JOIN main.adressen a ON a.adrnr = "
                   "e.adrnr ORDER BY e.idnr"),
              (QStringList{"Małgorzata|1", "Paweł|0"}));
    toTheAgreement();
    EXPECT_EQ(QString::number(em->emBZahler->embz->nbznr), adrnr("Małgorzata"));
    EXPECT_EQ(em->emBZahler->embz->cboZahlart->value().toString(), QStringLiteral("L"));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 6")) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT bznr, bzzahlart FROM main.bbeleg"),
              QStringList{adrnr("Małgorzata") + QStringLiteral("|L")});
}

// Only an account that passes the check makes a guardian the one who pays: a mistyped IBAN
// ticks nothing, and another guardian's stored IBAN that fails the check leaves the choice
// to this one's valid account.
TEST_F(IntakeAgreement, OnlyAnIbanThatPassesTheCheckMarksThePayer)
{
    onlyACheckedIbanMarksThePayer(
        [this] {
            exec("UPDATE main.adressen SET iban = 'DE89370400440532013001' WHERE vorname = 'Małgorzata'");
        },
        [this] {
            return rows("SELECT a.vorname, e.beitrzahl FROM main.erzber e JOIN main.adressen a ON a.adrnr = "
                        "e.adrnr ORDER BY e.idnr");
        });
}

// A row added to the template's positions in the fee step is stored with them, and the
// agreement's sum is theirs.
TEST_F(IntakeAgreement, ARowAddedInTheFeeStepIsStoredWithTheTemplatesRows)
{
    exec("INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
         "(3, 'Geschwisterermäßigung', '', 0, 1, 'D', 5)");
    openIntake();
    child();
    guardian(QStringLiteral("Małgorzata"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    click("cmdWeiter");
    click("cmdWeiter");
    toTheAgreement();
    ASSERT_FALSE(HasFatalFailure());
    addRow(2, QStringLiteral("Geschwisterermäßigung"), QStringLiteral("-20"));
    ASSERT_FALSE(HasFatalFailure());
    const QString sum = em->txtSumBZ->text();
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 6")) << prompter.texts().join(u'\n').toStdString();
    const qint64 key = rows("SELECT bgnr FROM main.bbeleg").value(0).toLongLong();
    QStringList positions;
    for (const QString &p : storedPositions(key))
        positions << p.section(u'|', 0, 2);
    EXPECT_EQ(positions, (QStringList{"1|1.00|150.00", "2|0.00|3.50", "3|1.00|-20.00"}));
    EXPECT_EQ(sum, QStringLiteral("130,00"));
    EXPECT_EQ(stored(key, "bzbetrag"), QStringLiteral("130.00"));
}

TEST_F(IntakeAgreement, WithoutAPayerWeiterAsksAndNoKeepsTheStepWithThePayersBoxInView)
{
    openIntake();
    child();
    guardian(QStringLiteral("Małgorzata"), QString());
    EXPECT_FALSE(payerTicked()) << "no account, no preset";
    click("cmdWeiter");
    click("cmdWeiter");
    toTheAgreement();
    EXPECT_EQ(em->emBZahler->embz->nbznr, 0);
    // The assistant as small as it gets: the box is scrolled into view.
    window->resize(window->minimumSizeHint().expandedTo(QSize(900, 560)));
    QApplication::processEvents();
    prompter.expectQuestion(QStringLiteral("Wählen Sie im Feld 'Beitragszahler'"), false);
    click("cmdWeiter");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(step(), QStringLiteral("Schritt 5"));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg"), QStringList{"0"});
    EXPECT_TRUE(renderPng(window, QStringLiteral("intake_step5_nopayer")));
    QWidget *box = em->emBZahler->embz->txtBZ;
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(box->visibleRegion().isEmpty()) << "the payer's box in view";
    // Answered yes the agreement is stored as it is.
    prompter.expectQuestion(QStringLiteral("kein Beitragszahler angegeben"), true);
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 6"));
    EXPECT_EQ(rows("SELECT bznr FROM main.bbeleg"), QStringList{"0"});
}

// "Fertigstellen" on the fee step saves the agreement as "Weiter" does: without a payer it
// asks the same, and answered no stays on the step with nothing stored.
TEST_F(IntakeAgreement, WithoutAPayerFertigstellenAsksAsWeiterDoes)
{
    openIntake();
    child();
    guardian(QStringLiteral("Małgorzata"), QString());
    click("cmdWeiter");
    click("cmdWeiter");
    toTheAgreement();
    prompter.expectQuestion(QStringLiteral("kein Beitragszahler angegeben"), false);
    click("cmdFertig");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(step(), QStringLiteral("Schritt 5"));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg"), QStringList{"0"});
    prompter.expectQuestion(QStringLiteral("kein Beitragszahler angegeben"), true);
    click("cmdFertig");
    EXPECT_EQ(step(), QStringLiteral("Schritt 7"));
    EXPECT_EQ(rows("SELECT bznr FROM main.bbeleg"), QStringList{"0"});
}

} // namespace
} // namespace kita::test
