// The fee agreement page of the child record worked as a user works it: a new agreement
// from a template with a second payer and a youth office, its September voucher; the
// status of a billed voucher, guarded saves of two editors and the month tabs.

#include "fees/tests/agreementfixture.h"
#include "fees/tests/agreementworkstations.h"

namespace kita::test {
namespace {

// Works a whole agreement through the widgets and checks each stage three ways: in the record, in
// the grid or bands, and in the stored rows. The amounts are chosen so that the split can be
// followed by hand: fees of 150.00 and 70.00, 50.00 from the youth office, and 40 % of the
// remainder for the second payer.
TEST_F(Agreement, ANewAgreementWithTwoPayersAndAYouthOfficeIsSavedAndItsSeptemberVoucherShowsTheSplit)
{
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_EQ(form->pfr1->currentIndex(), 3);
    EXPECT_TRUE(em->lnew);
    // The fee payer among the guardians becomes the main payer.
    EXPECT_EQ(em->emBZahler->embz->txtBZ->currentText(), QStringLiteral("Sonne, Eva (Mutter)"));
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
    // The handler is registered before the click on cmdPickSchema, because the pick is modal:
    // nothing after that click runs until the dialog has closed.
    whenModal([](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("lstVorlagen"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        clickButton(w, QStringLiteral("cmdUebernehmen"));
    });
    clickButton(page, QStringLiteral("cmdPickSchema"));
    // The record is the active window again once the pick closed.
    QApplication::setActiveWindow(window);
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("Grundbeitrag"));
    EXPECT_EQ(grid()->item(1, 0)->text(), QStringLiteral("Essensgeld"));
    // Only a fee type with a quantity takes one; the unit amount comes from the fee type.
    EXPECT_TRUE(ctgkindbetrag::style(grid()->cellstyle(0, 2)).readonly);
    EXPECT_FALSE(ctgkindbetrag::style(grid()->cellstyle(1, 2)).readonly);
    typeCell(1, 2, QStringLiteral("-20"));
    // Grid rows count from 0 and positions from 1, so what is typed into row 1 lands in opos(2).
    // The same shift applies throughout these tests.
    EXPECT_EQ(em->beleg().opos(2).menge, Money::fromWhole(20)) << "a negative quantity counts as its value";
    // Column 4 holds the position's total: 20 meals at 3.50 make 70.00.
    EXPECT_EQ(grid()->item(1, 4)->text(), QStringLiteral("70,00"));

    // The father pays 40 % of what the youth office leaves of each position.
    clickButton(page, QStringLiteral("cmdAddBZ"));
    embzband *second = em->emBZahler->embza1;
    ASSERT_TRUE(second->isVisible());
    chooseText(second->txtBZ, QStringLiteral("Sonne, Paul (Vater)"));
    QTest::mouseClick(second->chbBzInBp, Qt::LeftButton);
    // The details pane edits the position of the current grid row, so each row has to be selected
    // first, and nbprow confirms that the pane has followed. Without that check a percentage could
    // be typed into the wrong position.
    for (int row = 0; row < 2; ++row) {
        grid()->setCurrentCell(row, 1);
        QApplication::processEvents();
        ASSERT_EQ(em->nbprow, row + 1);
        ASSERT_TRUE(em->emDetails->cboModus[2]->isVisible());
        chooseText(em->emDetails->cboModus[2], QStringLiteral("%"));
        typeInto(em->emDetails->txtEAnteil[2], QStringLiteral("40"));
        // With mode P the value 40 in ebetragabz is a percentage and not an amount of 40.00; the
        // amount it yields is stored separately, as the stored positions below show.
        EXPECT_EQ(em->beleg().opos(row + 1).bmabz, QStringLiteral("P")) << row;
        EXPECT_EQ(em->beleg().opos(row + 1).ebetragabz, Money::fromWhole(40)) << row;
    }
    QTest::mouseClick(em->emBZahler->chbJAZahlt, Qt::LeftButton);
    embzjaband *ja = em->emBZahler->emja;
    ASSERT_TRUE(ja->isVisible());
    chooseText(ja->cboJugAmt, QStringLiteral("Jugendamt Augsburg"));
    // The 50.00 is a sum for the whole agreement. The stored positions show it taken from the
    // first position alone, whose 150.00 covers it, and nothing from the meals.
    typeInto(ja->txtBetJA, QStringLiteral("50,00"));
    typeInto(ja->txtJAVon, QStringLiteral("01.09.2025"));
    typeInto(ja->txtJABis, QStringLiteral("31.08.2026"));
    // The bands show the split at once.
    EXPECT_EQ(em->emBZahler->embza1->txtBetBZ->text(), QStringLiteral("68,00"));
    // The first position leaves 150.00 - 50.00 = 100.00, split 40.00 to 60.00; the meals' 70.00
    // split 28.00 to 42.00. The father owes 40.00 + 28.00 = 68.00 and the mother 60.00 + 42.00 =
    // 102.00, which together with the youth office's 50.00 gives the full 220.00.
    EXPECT_EQ(em->emBZahler->embz->txtBetBZ->text(), QStringLiteral("102,00"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_new")));
    clickButton(window, QStringLiteral("cmdSave"));
    // The key is given out by the save, so it is read back; the table holds just one agreement at
    // this point.
    const qint64 key = rows("SELECT bgnr FROM main.bbeleg WHERE btyp = 'V'").value(0).toLongLong();
    EXPECT_EQ(
        stored(key, "btyp gueltigvon bznr abznr abzinbp jazahlt janr jabetrag jazahltvon bzbetrag abzbetrag"),
        QStringLiteral("V|2025-09-01|10|11|1|1|3|50.00|2025-09-01|102.00|68.00"));
    // Each entry gives the position's number, quantity, unit amount, mode and percentage, followed
    // by the shares of the youth office, the second payer and the main payer. The three shares add
    // up to the position's total: 50.00 + 40.00 + 60.00 = 150.00.
    EXPECT_EQ(storedPositions(key), (QStringList{"1|1.00|150.00|P|40.00|50.00|40.00|60.00||0",
                                                 "2|20.00|3.50|P|40.00|0.00|28.00|42.00||0"}));

    // The tabs run from October to February; "<<" reaches September.
    EXPECT_EQ(tabCaptions(), (QStringList{"Beitragsvereinbarung", "<<", "Oktober 2025", "November 2025",
                                          "Dezember 2025", "Januar 2026", "Februar 2026", ">>"}));
    // September has no tab of its own until the row has been moved back, so the order of these two
    // clicks matters.
    clickTab(QStringLiteral("<<"));
    clickTab(QStringLiteral("September 2025"));
    // No voucher is stored for September yet, so the tab builds a new one from the agreement. If a
    // prompt got in the way, its text is printed with the failure.
    EXPECT_TRUE(em->lnew) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(em->ds().value(QStringLiteral("btyp")).toString(), QStringLiteral("B"));
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Beitragsbeleg für September 2025"));
    EXPECT_EQ(em->txtSumBZ->isVisible(), false);
    // The voucher's bands are read-only.
    EXPECT_FALSE(em->emBZahler->embz->txtBZ->isEnabled());
    EXPECT_FALSE(em->emBZahler->cmdAddBZ->isVisible());
    // Going to another tab stores the new voucher: the save button is not clicked, yet the row is
    // found right afterwards.
    clickTab(QStringLiteral("Beitragsvereinbarung"));
    const qint64 voucher = rows("SELECT bgnr FROM main.bbeleg WHERE btyp = 'B'").value(0).toLongLong();
    // The voucher points to its agreement through bvnr and has taken over its payers and all three
    // sums.
    EXPECT_EQ(stored(voucher, "bjahr bmonat bvnr bzbetrag abzbetrag jabetrag bznr abznr"),
              QStringLiteral("2025|9|%1|102.00|68.00|50.00|10|11").arg(key));
    EXPECT_EQ(em->ds().value(QStringLiteral("btyp")).toString(), QStringLiteral("V"));
}

// A new agreement starts on the standard template: its scheme in the disabled scheme list,
// its fee types in the grid, and it saves with that scheme.
TEST_F(Agreement, ANewAgreementStartsOnTheStandardTemplatesScheme)
{
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_TRUE(em->lnew);
    // The template pick is not opened in this test; the scheme and the fee types are there as soon
    // as the new agreement is shown.
    EXPECT_EQ(em->cboBeitrsma_bs->currentText(), QStringLiteral("Kindergarten"));
    EXPECT_FALSE(em->cboBeitrsma_bs->isEnabled());
    ASSERT_GE(grid()->rowCount(), 2);
    // A grid row can exist without an item in the cell, so the pointer is checked before its text
    // is read.
    ASSERT_NE(grid()->item(0, 0), nullptr);
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("Grundbeitrag"));
    EXPECT_EQ(grid()->item(1, 0)->text(), QStringLiteral("Essensgeld"));
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows("SELECT bsmanr FROM main.bbeleg WHERE btyp = 'V'"), QStringList{"1"});
}

// The standard template carries the parents' fee subsidy: a new agreement takes it for a
// child entitled on the agreement's day, and its payer is charged the fee less 100 euros;
// a child entitled only later starts without it.
TEST_F(Agreement, ANewAgreementTakesTheTemplatesSubsidyOnlyForAnEntitledChild)
{
    exec("INSERT INTO main.beitrart (bartnr, bez, text, barttyp, bbereich, abrart, mnr) VALUES "
         "(3, 'Beitragszuschuss', 'Beitragszuschuss', 'BZ', 'B', 'D', 5)");
    // Amounts are stored in units of a ten-thousandth, so -1000000 is -100.0000, a fee that lowers
    // the sum.
    exec("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES "
         "(33, 3, '2025-09-01', -1000000, 5)");
    // The subsidy goes into the third fee type slot of the template, which is why it is expected
    // as the third position.
    exec("UPDATE main.bvorlage SET bartnr3 = 3 WHERE idnr = 40");
    const struct
    {
        const char *born;
        QStringList types, stored;
    } cases[] = {
        // Entitled since 1 September 2025.
        {"2022-06-01",
         {"Grundbeitrag", "Essensgeld", "Beitragszuschuss"},
         {"1|150.0000", "2|3.5000", "3|-100.0000", "50.0000"}},
        // Entitled from 1 September 2026 only.
        {"2023-06-01", {"Grundbeitrag", "Essensgeld"}, {"1|150.0000", "2|3.5000", "150.0000"}},
    };
    // Each case runs the full path from opening to saving, with the birth date as the only
    // difference between them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.born);
        // The birth date is written before the record is opened, so that the new agreement is made
        // for a child of that age.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET gebdatum = ? WHERE kindnr = 1"),
                              {Value(QDate::fromString(QString::fromLatin1(c.born), Qt::ISODate))}));
        open(QStringLiteral("G"));
        clickButton(window, QStringLiteral("cmdNew"));
        ASSERT_TRUE(em->lnew);
        QStringList shown;
        // The grid may have rows without an item or with a blank one; only rows that name a fee
        // type count as positions.
        for (int row = 0; row < grid()->rowCount(); ++row)
            if (grid()->item(row, 0) && !grid()->item(row, 0)->text().isEmpty())
                shown << grid()->item(row, 0)->text();
        EXPECT_EQ(shown, c.types);
        typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
        clickButton(window, QStringLiteral("cmdSave"));
        // The last entry of the list is the payer's sum, the others are the positions. No meal
        // quantity was typed, so the 3.50 adds nothing: the entitled child's payer is charged 150
        // - 100 = 50, the other one 150.
        EXPECT_EQ(rows("SELECT p.bartnr, p.ebetrag FROM main.bpos p JOIN main.bbeleg b ON b.bgnr = "
                       "p.parentnr WHERE b.btyp = 'V' ORDER BY p.lfdnr") +
                      rows("SELECT bzbetrag FROM main.bbeleg WHERE btyp = 'V'"),
                  c.stored);
        // The window is closed and both tables are emptied before the next case, since the queries
        // pick agreements by type alone and would otherwise find those of the case before as well.
        delete window.data();
        formsRegistry().closeallforms();
        exec("DELETE FROM main.bpos");
        exec("DELETE FROM main.bbeleg");
    }
}

// Without any template the pick says so and where templates are made, and an agreement
// without a scheme is not saved.
TEST_F(Agreement, WithoutTemplatesThePickSaysWhereToMakeOneAndNoAgreementSavesWithoutScheme)
{
    // With templates and schemes both gone, the new agreement has nothing to start on, unlike in
    // the tests before.
    exec("DELETE FROM main.bvorlage");
    exec("DELETE FROM main.beitrsma");
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_TRUE(em->lnew);
    // Expected prompts are announced before the action that raises them, because the prompter has
    // to answer while the click is still being handled.
    prompter.expectMessage(QStringLiteral("Es ist noch keine Beitragsvorlage angelegt."));
    clickButton(page, QStringLiteral("cmdPickSchema"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(
        prompter.texts().join(u' ').contains(QStringLiteral("Verwaltung > Stammdaten > Beitragsschemen")))
        << prompter.texts().join(u'\n').toStdString();
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.09.2025"));
    prompter.expectMessage(QStringLiteral("Der Beitragsvereinbarung ist kein Beitragsschema zugeordnet!"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The refusal must come before anything is written, so not even an agreement without positions
    // may be left in the table.
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg"), QStringList{"0"});
    // After the refused save the form still holds the unsaved agreement; UNDO ends the edit
    // without storing it.
    em->endedit(QStringLiteral("UNDO"));
}

// Tries the same change of status four ways: without the right, to a status that is refused with a
// message of its own, with the right but the box unticked, and with the box ticked. Just the last
// one may change the voucher, and its positions with it.
TEST_F(Agreement, ABilledVoucherChangesItsStatusOnlyWithRightThreeAndSaysWhy)
{
    // The voucher inserted next hangs on this agreement: bvnr 100 is the agreement's key, and vpnr
    // 201 and 202 name its positions.
    const qint64 bv = storedAgreement();
    exec(
        "INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, bjahr, bmonat, gueltigvon, "
        "gueltigbis, bznr, bzzahlart, aendat, mnr) VALUES (110, 1, 100, 1, 'B', 'A', 2025, 10, '2025-10-01', "
        "'2025-10-31', 10, 'Ü', '2025-10-05 10:00:00', 5)");
    // Quantities and amounts are both in ten-thousandths: 200000 is 20 meals and 35000 is 3.50.
    // Both positions carry billing run 7, which makes this a voucher that was really billed.
    exec("INSERT INTO main.bpos (bpnr, parentnr, vpnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
         "abrlaufnr, mnr) VALUES (301, 110, 201, 'V', 'A', 1, 1, 'Position 1', 10000, 1500000, 7, 5), "
         "(302, 110, 202, 'V', 'A', 2, 2, 'Mittagessen [AM]', 200000, 35000, 7, 5)");
    bool three = false;
    // "-" asks whether an area is denied: none is.
    uiHooks().rightsResolver = [&three](const QString &area, QChar letter) {
        // Every right is granted but letter 3 of area bp, which follows the variable three. The
        // resolver reads it by reference, so the test can grant the right later while the form
        // stays open.
        return letter != u'-' && (area != u"bp" || letter != u'3' || three);
    };
    // A small g followed by a key opens that stored agreement; the capital G used elsewhere opens
    // the page without naming one.
    open(QStringLiteral("g") + QString::number(bv));
    // October is billed: its tab is italic, its voucher green and read-only.
    clickTab(QStringLiteral("Oktober 2025"));
    // Makes sure that the tab shows the inserted voucher and not a new one made for October, on
    // which the status checks would mean nothing.
    ASSERT_EQ(em->ds().value(QStringLiteral("bgnr")).toInt(), 110);
    EXPECT_EQ(grid()->cellstyle(0, 1), 3) << "an agreement position of a billed voucher";
    // The [AM] in the stored text is replaced by the name of the voucher's month for display.
    EXPECT_EQ(grid()->item(1, 1)->text(), QStringLiteral("Mittagessen Oktober"));
    EXPECT_TRUE(em->cmdZahlungsEingang->isVisible());
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_billed_voucher")));
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Statusänderung!"));
    chooseText(em->cboBelegStatus, QStringLiteral("offen"));
    // A refused choice must not stay in the box: it falls back to the status the voucher still
    // has.
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    prompter.expectMessage(QStringLiteral("Der Status 'inaktiv' kann nicht gesetzt werden"));
    chooseText(em->cboBelegStatus, QStringLiteral("inaktiv"));
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    // With the right the tick box decides; unticked, nothing changes.
    three = true;
    // The second argument is the state in which the tick box is left. Unticked, the choice is
    // dropped and the box returns to the billed status.
    prompter.expectConfirmCheck(
        QStringLiteral("Mindestens eine Position aus dem Beleg ist bereits abgerechnet."), false);
    chooseText(em->cboBelegStatus, QStringLiteral("offen"));
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    prompter.expectConfirmCheck(QStringLiteral("Belegstatus und alle Positionen wieder auf 'offen'"), true);
    chooseText(em->cboBelegStatus, QStringLiteral("offen"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows("SELECT bstatus FROM main.bbeleg WHERE bgnr = 110"), QStringList{""});
    // Only the voucher's status was picked, but both positions have to follow it; otherwise an
    // open voucher would keep billed positions.
    EXPECT_EQ(rows("SELECT pstatus FROM main.bpos WHERE parentnr = 110 ORDER BY lfdnr"),
              (QStringList{"", ""}));
}

// Changes the status of single positions and checks which changes ask first, what a declined
// question leaves behind, and how the voucher's own status follows from its positions.
TEST_F(Agreement, APositionStatusFollowsItsTable)
{
    const qint64 bv = storedAgreement();
    exec(
        "INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, bjahr, bmonat, gueltigvon, "
        "gueltigbis, bznr, bzzahlart, aendat, mnr) VALUES (110, 1, 100, 1, 'B', 'T', 2025, 11, '2025-11-01', "
        "'2025-11-30', 10, 'Ü', '2025-11-05 10:00:00', 5)");
    // The first position is billed, with run 7 and number 41; the second has neither. This gap
    // shows later where the second one gets its numbers from.
    exec("INSERT INTO main.bpos (bpnr, parentnr, vpnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
         "abrlaufnr, belegnr, mnr) VALUES (301, 110, 201, 'V', 'A', 1, 1, 'Position 1', 10000, 1500000, 7, "
         "41, 5), "
         "(302, 110, 202, 'V', '', 2, 2, 'Mittagessen', 200000, 35000, 0, 0, 5)");
    open(QStringLiteral("g") + QString::number(bv));
    clickTab(QStringLiteral("November 2025"));
    ASSERT_EQ(em->ds().value(QStringLiteral("bgnr")).toInt(), 110);
    grid()->setCurrentCell(0, 1);
    QApplication::processEvents();
    // Billed to paid needs no question; paid back to billed asks.
    chooseText(em->emDetails->cboPosStatus, QStringLiteral("bezahlt"));
    EXPECT_EQ(em->beleg().opos(1).pstatus, QStringLiteral("B"));
    EXPECT_EQ(grid()->cellstyle(0, 0), 7);
    // The question is answered with no, so the position has to stay paid, and the box must show
    // that again.
    prompter.expectQuestion(QStringLiteral("Status 'bezahlt' dieser Position zurücknehmen"), false);
    chooseText(em->emDetails->cboPosStatus, QStringLiteral("abgerechnet"));
    EXPECT_EQ(em->emDetails->cboPosStatus->currentText(), QStringLiteral("bezahlt"));
    // An open position of a billed voucher takes the voucher's run when set to billed.
    grid()->setCurrentCell(1, 1);
    QApplication::processEvents();
    prompter.expectQuestion(QStringLiteral("Status 'abgerechnet' für diese Position manuell"), true);
    chooseText(em->emDetails->cboPosStatus, QStringLiteral("abgerechnet"));
    // The 7 can only come from the voucher's other billing data, as this position was inserted
    // with run 0. The stored rows show that number 41 is taken over in the same way.
    EXPECT_EQ(em->beleg().opos(2).abrlaufnr, 7);
    // No position is open any more, one being paid and the other billed, so the voucher, which
    // began as T, becomes billed without its own box being touched.
    EXPECT_EQ(em->cboBelegStatus->currentText(), QStringLiteral("abgerechnet"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(
        rows("SELECT lfdnr, pstatus, abrlaufnr, belegnr FROM main.bpos WHERE parentnr = 110 ORDER BY lfdnr"),
        (QStringList{"1|B|7|41", "2|A|7|41"}));
    EXPECT_EQ(rows("SELECT bstatus FROM main.bbeleg WHERE bgnr = 110"), QStringList{"A"});
}

// Plays two workstations with two pages in one process. Both load the agreement before either one
// saves, so the second save rests on a state that is no longer the stored one.
TEST_F(Agreement, TheSecondOfTwoEditorsIsRefusedAndTheFirstSaveStays)
{
    const qint64 bv = storedAgreement();
    // Two workstations show the same agreement.
    const auto maker = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"));
    ASSERT_TRUE(maker);
    // The page maker is called twice, giving each editor a widget and a module of its own, with
    // separate copies of what was read.
    KindRecordPage a = maker(), b = maker();
    std::unique_ptr<QWidget> ownA(a.widget), ownB(b.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    const auto prepare = [&](KindRecordPage &p) {
        p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
        ASSERT_TRUE(p.module->beginnedit(Value(bv), Value(qint64(1))));
    };
    prepare(a);
    // This has to come before the first save. Opened later, the second page would read the new
    // state and its save would have nothing to collide with.
    prepare(b);
    auto *ea = static_cast<emkindbetr *>(a.module), *eb = static_cast<emkindbetr *>(b.module);
    for (QWidget *w : {a.widget, b.widget}) {
        w->resize(1000, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QApplication::setActiveWindow(a.widget);
    // Keyboard input needs an active window, so each page is activated before something is typed
    // into its grid.
    typeCell(ea->ctgBP, 1, 2, QStringLiteral("10"));
    ASSERT_EQ(ea->beleg().opos(2).menge, Money::fromWhole(10))
        << ea->ctgBP->item(1, 2)->text().toStdString() << " style " << ea->ctgBP->cellstyle(1, 2) << " bart "
        << ea->beleg().opos(2).bartnr << " " << ea->beleg().oba.nbartcount();
    ASSERT_TRUE(a.module->endedit());
    // Field 1 of the stored position, counted from 0, is its quantity.
    EXPECT_EQ(storedPositions(bv).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));

    QApplication::setActiveWindow(b.widget);
    typeCell(eb->ctgBP, 1, 2, QStringLiteral("30"));
    // The refusal is put as a question and answered with yes; after that the page holds the stored
    // state again, as the last check shows.
    prompter.expectQuestion(agreementRefusal(QStringLiteral("Beitragspositionen")), true);
    EXPECT_FALSE(b.module->endedit());
    EXPECT_EQ(storedPositions(bv).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));
    // The second editor shows the stored state.
    EXPECT_EQ(eb->beleg().opos(2).menge, Money::fromWhole(10));
}

// The second workstation of the two-process test: runs only when started by it. It
// opens the agreement, changes the meals and saves once the first one has saved.
TEST_F(Agreement, SecondWorkstationChild)
{
    // The variable is set only by the test that starts this process, and it names the folder with
    // the shared data. In an ordinary run it is empty and the test is skipped.
    const QString folder = qEnvironmentVariable("KITA_AGREEMENT_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP();
    // The child opens a session of its own on the same client and system folders and makes it the
    // current one, so both processes work on the same stored agreement.
    Session s;
    ASSERT_TRUE(s.open(folder + QStringLiteral("/client"), folder + QStringLiteral("/system")));
    ScopedSession scoped(&s);
    KindRecordPage p = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))();
    std::unique_ptr<QWidget> own(p.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
    ASSERT_TRUE(p.module->beginnedit(Value(qint64(100)), Value(qint64(1))));
    auto *e = static_cast<emkindbetr *>(p.module);
    p.widget->resize(1000, 700);
    p.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget));
    QApplication::setActiveWindow(p.widget);
    typeCell(e->ctgBP, 1, 2, QStringLiteral("30"));
    // READY is printed only after the agreement has been loaded and changed, so the other process
    // cannot save too early. The flush is needed because output to a pipe is buffered and the
    // waiting process would not see the line.
    printf("READY\n");
    fflush(stdout);
    const QString go = folder + QStringLiteral("/go");
    // Waits for the file go in steps of 10 ms, for at most 120 seconds, so that the child cannot
    // hang for good if the first process fails.
    for (int waited = 0; !QFileInfo::exists(go) && waited < 120000; waited += 10)
        QThread::msleep(10);
    prompter.expectQuestion(agreementRefusal(QStringLiteral("Beitragspositionen")), true);
    const bool saved = p.module->endedit();
    // The result goes back as text: 0 or 1 for the save, then the prompts shown. The first process
    // checks both.
    printf("SAVED %d %s\n", int(saved), prompter.texts().join(u' ').toUtf8().constData());
    fflush(stdout);
}

// Repeats the conflict of two editors across real processes, where no memory is shared and the
// second save can learn of the first only through the stored data. The order is fixed by two
// signals: READY from the child and the file go from this side.
TEST_F(Agreement, TwoProcessesEditOneAgreementAndTheSecondSaveIsRefused)
{
    const qint64 bv = storedAgreement();
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_AGREEMENT_CHILD_DIR"), dir.path());
    other.setProcessEnvironment(env);
    // The child is this same test program, limited by the filter to the one test that plays the
    // second workstation.
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Agreement.SecondWorkstationChild")});
    QByteArray seen;
    // The loop also ends when the child has stopped, so a crash leads to the failure below and not
    // to an endless wait. Peeking leaves the output in the buffer, which is why it is replaced and
    // not appended here and can be read in full later.
    while (!seen.contains("READY") && other.state() != QProcess::NotRunning) {
        other.waitForReadyRead(1000);
        seen = other.peek(1 << 16);
    }
    ASSERT_TRUE(seen.contains("READY")) << other.readAllStandardOutput().toStdString();
    // This workstation opened the agreement as well, changes it and saves first.
    KindRecordPage p = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))();
    std::unique_ptr<QWidget> own(p.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
    ASSERT_TRUE(p.module->beginnedit(Value(bv), Value(qint64(1))));
    p.widget->resize(1000, 700);
    p.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget));
    QApplication::setActiveWindow(p.widget);
    typeCell(static_cast<emkindbetr *>(p.module)->ctgBP, 1, 2, QStringLiteral("10"));
    ASSERT_TRUE(p.module->endedit());
    // Creating the file lets the child save. It must not happen before this side's save has
    // succeeded, or the child might be the first one.
    QFile go(dir.path() + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(other.waitForFinished(120000));
    const QString out = QString::fromUtf8(other.readAllStandardOutput());
    // SAVED 0 together with the refusal's text shows that the child was turned away for this
    // reason and not by some other failure.
    EXPECT_TRUE(
        out.contains(QStringLiteral("SAVED 0 ") + agreementRefusal(QStringLiteral("Beitragspositionen"))))
        << out.toStdString();
    EXPECT_EQ(storedPositions(bv).value(1).section(u'|', 1, 1), QStringLiteral("10.00"));
}

// Checks both sides of the boundary: with an agreement running to 31 January 2026, a start on 1
// December 2025 is refused and one on 1 February 2026, the day after the end, is taken.
TEST_F(Agreement, ASecondAgreementOfTheSchemeCannotBeginWhileTheFirstRuns)
{
    storedAgreement();
    exec("UPDATE main.bbeleg SET gueltigbis = '2026-01-31' WHERE bgnr = 100");
    open(QStringLiteral("G"));
    clickButton(window, QStringLiteral("cmdNew"));
    ASSERT_TRUE(em->lnew);
    // Gives the new agreement the same scheme as the stored one, since the refusal applies to
    // agreements of one scheme.
    em->ds().set(QStringLiteral("bsmanr"), Value(qint64(1)));
    prompter.expectMessage(
        QStringLiteral("Zu diesem Beginn ist bereits eine Beitragsvereinbarung des Beitragsschemas "
                       "gültig: von 01.09.2025 bis 31.01.2026!"));
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.12.2025"));
    // Nothing pending means that the message was raised by entering the date, before any save.
    EXPECT_TRUE(prompter.pending().isEmpty());
    typeInto(page, QStringLiteral("txtGueltigVon"), QStringLiteral("01.02.2026"));
    EXPECT_EQ(em->ds().value(QStringLiteral("gueltigvon")).toDate(), QDate(2026, 2, 1));
    em->endedit(QStringLiteral("UNDO"));
}

// Follows one October voucher through a save blocked by the month's lock, a save after the lock is
// gone, and its deletion, checking the stored rows and the lock table on the way.
TEST_F(Agreement, AMonthlyVoucherIsSavedUnderItsMonthsLockAndItsDeletionShowsANewOne)
{
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    clickTab(QStringLiteral("Oktober 2025"));
    ASSERT_TRUE(em->lnew);
    // The fee run of October holds the month.
    ASSERT_TRUE(applicationLock().set(QStringLiteral("BA202510"), QString(), true));
    // The lock was set by this test's own session; giving the row to user 77 makes it someone
    // else's, so that the save meets a foreign lock.
    exec("UPDATE main.block SET usernr = 77 WHERE lkey = 'BA202510'");
    // The changed quantity gives the voucher something to save.
    typeCell(1, 2, QStringLiteral("12"));
    prompter.expectChoice(
        QStringLiteral("Dieser Beitragsbeleg kann derzeit nicht gespeichert werden, da eine "
                       "andere Person diesen bearbeitet oder abrechnet!"),
        QStringLiteral("ok"));
    clickButton(window, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"0"});
    exec("DELETE FROM main.block");
    // The refused save left the voucher in the form, so a second click stores it without anything
    // being typed again.
    clickButton(window, QStringLiteral("cmdSave"));
    ASSERT_EQ(rows("SELECT bmonat FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"10"});
    EXPECT_EQ(rows("SELECT count(*) FROM main.block WHERE lstat <> 0"), QStringList{"0"})
        << "the save frees the lock it took";
    // Removing the only voucher of the month shows a new one of that month, unsaved.
    prompter.expectQuestion(QStringLiteral("Möchten Sie den angezeigten Monatsbeleg wirklich entfernen?"),
                            true);
    clickButton(window, QStringLiteral("cmdDelete"));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"0"});
    EXPECT_TRUE(em->lnew);
    // The form stays on October and does not jump back to the agreement or to another month.
    EXPECT_EQ(em->ds().value(QStringLiteral("bmonat")).toInt(), 10);
}

// An amount cell takes only an amount, as the fee type form's box does: a text that is no
// amount or quantity is refused with that form's message, and the value typed before stays
// in the grid, the record and the stored agreement.
TEST_F(Agreement, AnAmountCellRefusesWhatIsNoAmountAndKeepsTheValueBefore)
{
    // The meals' unit amount is typed in the agreement.
    exec("UPDATE main.beitrart SET variabel = 1 WHERE bartnr = 2");
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    const struct
    {
        // Column 2 is the quantity and column 3 the unit amount, each with a message of its own.
        // The cases cover a letter inside a number, two commas, three decimals in 4,505, and a
        // capital O in place of a zero in 2O.
        int col;
        const char *typed, *message, *shown;
    } cases[] = {
        {3, "12a,50", "Sie haben keinen gültigen Betrag eingegeben!", "3,50"},
        {3, "1,2,3", "Sie haben keinen gültigen Betrag eingegeben!", "3,50"},
        {3, "4,505", "höchstens 2 Nachkommastellen", "3,50"},
        {2, "2O", "Sie haben keine gültige ganze Zahl eingegeben!", "20"},
    };
    for (const auto &c : cases) {
        // The cell may show more than the bare number, so the start is compared with the expected
        // value and the whole text is kept for the check after the refusal.
        const QString before = grid()->item(1, c.col)->text();
        EXPECT_TRUE(before.startsWith(QString::fromLatin1(c.shown))) << before.toStdString();
        prompter.expectMessage(QString::fromUtf8(c.message));
        typeCell(1, c.col, QString::fromLatin1(c.typed));
        QApplication::processEvents();
        EXPECT_TRUE(prompter.satisfied())
            << c.typed << ": " << prompter.unexpected().join(u'\n').toStdString()
            << prompter.pending().join(u'\n').toStdString();
        EXPECT_EQ(grid()->item(1, c.col)->text(), before) << c.typed;
    }
    // The grid alone could show the old text over a changed record, so the record is checked as
    // well: 35000 units are 3.50.
    EXPECT_EQ(em->beleg().opos(2).ebetrag, Money::fromUnits(35000));
    EXPECT_EQ(em->beleg().opos(2).menge, Money::fromWhole(20));
    // An amount is taken.
    typeCell(1, 3, QStringLiteral("4,25"));
    EXPECT_EQ(em->beleg().opos(2).ebetrag, Money::fromUnits(42500));
    clickButton(window, QStringLiteral("cmdSave"));
    // The first three fields are the position's number, quantity and unit amount. The quantity is
    // still 20.00 after the refused 2O, and only the valid 4,25 has reached the table.
    EXPECT_EQ(storedPositions(bv).value(1).section(u'|', 0, 2), QStringLiteral("2|20.00|4.25"));
}

} // namespace
} // namespace kita::test
