// The fee agreement page of the child record as the user sees it: the records tree after a
// save, the subsidy label, the fit in the intake assistant, the payer bands, the list of
// agreements, the external payer's pick, the navigator, the debtor number box and
// screenshots of a full voucher.

#include "fees/tests/agreementfixture.h"
#include "support/readcutoff.h"
#include "support/scopedprocedure.h"
#include "support/statementscut.h"

#include <QLayout>
#include <QScrollArea>

namespace kita::test {
namespace {

// A save the page makes by itself on a tab change leaves the record as its own save does:
// the tree shows what was stored and nothing is left to save.
TEST_F(Agreement, ASaveOnATabChangeRefreshesTheRecordsTree)
{
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    const auto node = [this](const QString &key) {
        QTreeWidgetItemIterator it(form->oleTreeKind);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return (*it)->text(0) + ((*it)->isSelected() ? QStringLiteral(" [x]") : QString());
        return QStringLiteral("(none)");
    };
    const QString key = QStringLiteral("g") + QString::number(bv);
    EXPECT_EQ(node(key), QStringLiteral("ab 01.09.2025 Kindergarten [x]"));
    typeInto(page, QStringLiteral("txtGueltigBis"), QStringLiteral("31.07.2026"));
    ASSERT_TRUE(form->cmdSave->isEnabled());
    clickTab(QStringLiteral("Oktober 2025"));
    EXPECT_EQ(stored(bv, "gueltigbis"), QStringLiteral("2026-07-31"));
    EXPECT_EQ(node(key), QStringLiteral("ab 01.09.2025 bis 31.07.2026 Kindergarten [x]"));
    EXPECT_FALSE(form->cmdSave->isEnabled());
    EXPECT_FALSE(form->leditaction);

    // The voucher saved when the agreement is shown again, likewise.
    typeCell(1, 2, QStringLiteral("12"));
    ASSERT_TRUE(form->cmdSave->isEnabled());
    clickTab(QStringLiteral("Beitragsvereinbarung"));
    EXPECT_EQ(rows("SELECT bmonat FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"10"});
    EXPECT_EQ(node(key), QStringLiteral("ab 01.09.2025 bis 31.07.2026 Kindergarten [x]"));
    EXPECT_FALSE(form->cmdSave->isEnabled());
    EXPECT_FALSE(form->leditaction);
}

// The child, three from September 2025 and booked in a funded place, gets the state's
// fee subsidy: the record's section label says so for what is shown.
TEST_F(Agreement, TheSectionLabelNamesTheFeeSubsidyOfWhatIsShown)
{
    exec("INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, buzeitkat, btmode, zkmanu, mnr) "
         "VALUES (50, 1, '0', '2025-09-01', "
         "'07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||#07:00|13:00||', 5, 'B', 0, 5)");
    const qint64 bv = storedAgreement();
    exec("INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, gueltigvon, gueltigbis, bznr, "
         "aendat, mnr) VALUES (110, 1, 0, 1, 'V', '', '2024-09-01', '2025-08-31', 10, "
         "'2025-10-01 10:00:00', 5)");
    open(QStringLiteral("g") + QString::number(bv));
    const struct
    {
        const char *show, *section;
    } cases[] = {
        {"g100", "Kind erhält 100 € Beitragszuschuss ab 01.09.2025"},
        // Ended before the entitlement begins.
        {"g110", "Beiträge"},
    };
    for (const auto &c : cases) {
        form->openeditmodul(QString::fromLatin1(c.show));
        EXPECT_EQ(form->lblSection->text(), QString::fromUtf8(c.section)) << c.show;
    }
    form->openeditmodul(QStringLiteral("g") + QString::number(bv));
    // A monthly voucher names no date.
    clickTab(QStringLiteral("Oktober 2025"));
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Kind erhält 100 € Beitragszuschuss"));
}

// The intake assistant shows the page in its steps' room at its smallest size: a full
// agreement with three payers and a youth office fits without scrolling sideways.
TEST_F(Agreement, AFullAgreementFitsTheIntakeAssistant)
{
    registerIntakeForms(factory);
    registry.doform(QStringLiteral("asskinderfassen"), {});
    ASSERT_GE(registry.count(), 1);
    window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The form lays its steps out in a box of its smallest size: the steps get its
    // width and what its 700 pixels leave below the heading and above the hints.
    auto *steps = window->findChild<QStackedWidget *>(QStringLiteral("pgfSchritte"));
    ASSERT_NE(steps, nullptr);
    QWidget *content = steps->parentWidget();
    // Where the form scrolls, its scrolled part lies inside the form's margins: it is as
    // wide as the form's smallest width less those.
    int margins = 0;
    if (auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("formScroll")))
        if (QWidget *form = scroll->parentWidget(); form && form->layout())
            margins = form->layout()->contentsMargins().left() + form->layout()->contentsMargins().right();
    const int least = content->minimumSizeHint().width();
    ASSERT_GE(least, 900 - margins);
    const QSize room(least - (content->width() - steps->width()),
                     700 - (content->height() - steps->height()));

    exec("INSERT INTO main.adressen (adrnr, name, vorname, fname, wohnort, erzber, mnr) VALUES "
         "(13, 'Sonnenschein-Hofmann', 'Maximiliane', 'SONNENSCHEIN-HOFMANN MAXIMILIANE', 'Augsburg', 1, 5)");
    const qint64 bv = storedAgreement(10);
    exec("UPDATE main.bbeleg SET abznr = 11, abzinbp = 1, wbznr = 13, wbzinbp = 1, jazahlt = 1, janr = 3, "
         "jabetrag = 300000, jazahltvon = '2025-09-01', jazahltbis = '2026-08-31' WHERE bgnr = 100");
    const auto maker = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"));
    ASSERT_TRUE(maker);
    KindRecordPage p = maker();
    std::unique_ptr<QWidget> own(p.widget);
    bokind kind;
    ASSERT_TRUE(kind.read(Value(qint64(1))));
    p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
    ASSERT_TRUE(p.module->beginnedit(Value(bv), Value(qint64(1))));
    p.widget->resize(room);
    p.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.widget));
    QApplication::processEvents();
    auto *scroll = qobject_cast<QScrollArea *>(p.widget);
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
        << "room " << room.width() << " needs " << scroll->widget()->minimumSizeHint().width();
    EXPECT_TRUE(renderPng(p.widget, QStringLiteral("agreement_intake_room")));
    // The details panel cuts a long payer's name; its tip names the payer whole.
    const QLabel *third = static_cast<emkindbetr *>(p.module)->emDetails->lblAnteil[1];
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->toolTip(), QStringLiteral("Sonnenschein-Hofmann, Maximiliane"));
}

TEST_F(Agreement, TheBandsOpenByHowManyPayersThereAre)
{
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    embzbands *bands = em->emBZahler;
    // Only the main payer: its band at full height, the youth-office box and the button.
    EXPECT_EQ(bands->embz->nbandheight, 2);
    EXPECT_FALSE(bands->embza1->isVisible());
    EXPECT_TRUE(bands->chbJAZahlt->isVisible());
    EXPECT_TRUE(bands->cmdAddBZ->isVisible());
    EXPECT_EQ(bands->embz->getbzname(true), QStringLiteral("Mutter"));
    EXPECT_EQ(bands->embz->getbzname(), QStringLiteral("Sonne, Eva (Mutter)"));
    clickButton(page, QStringLiteral("cmdAddBZ"));
    EXPECT_EQ(bands->embza1->nbandheight, 2);
    EXPECT_EQ(bands->embz->nbandheight, 2) << "two bands stay at full height";
    clickButton(page, QStringLiteral("cmdAddBZ"));
    EXPECT_EQ(bands->embza2->nbandheight, 2);
    EXPECT_EQ(bands->embz->nbandheight, 1) << "with three bands the others are short";
    EXPECT_FALSE(bands->cmdAddBZ->isVisible());
    EXPECT_TRUE(bands->chbJAZahlt->isVisible());
    // Entering a band opens it.
    QTest::mouseClick(bands->embz->lblTitle, Qt::LeftButton);
    EXPECT_EQ(bands->embz->nbandheight, 2);
    EXPECT_EQ(bands->embza2->nbandheight, 1);
    em->endedit(QStringLiteral("UNDO"));

    // A voucher of the month: no button, no youth-office box, the payers read-only; the
    // youth office's amount of this month can be changed.
    exec("UPDATE main.bbeleg SET jazahlt = 1, janr = 3, jabetrag = 300000, jazahltvon = '2025-09-01', "
         "jazahltbis = '2026-08-31' WHERE bgnr = 100");
    em->refreshedit();
    clickTab(QStringLiteral("Oktober 2025"));
    ASSERT_EQ(em->ds().value(QStringLiteral("btyp")).toString(), QStringLiteral("B"));
    EXPECT_FALSE(bands->cmdAddBZ->isVisible());
    EXPECT_FALSE(bands->chbJAZahlt->isVisible());
    EXPECT_FALSE(bands->embz->txtBZ->isEnabled());
    EXPECT_FALSE(bands->emja->txtBetJA->isEnabled());
    ASSERT_TRUE(bands->emja->chbJABetVar->isVisible());
    QTest::mouseClick(bands->emja->chbJABetVar, Qt::LeftButton);
    EXPECT_TRUE(bands->emja->txtBetJA->isEnabled());
    em->endedit(QStringLiteral("UNDO"));
}

TEST_F(Agreement, TheListOfAgreementsOpensOneInTheChildRecord)
{
    const qint64 bv = storedAgreement();
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    auto *list = qobject_cast<QWidget *>(registry.getformreference(1)->object());
    ASSERT_NE(list, nullptr);
    list->show();
    std::unique_ptr<QWidget> ownList(list);
    auto *view = control<QTableView>(list, QStringLiteral("lstList"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("Sonne"));
    EXPECT_FALSE(button(list, QStringLiteral("cmdNew"))->isVisible())
        << "agreements are made in the child record";
    doubleClickRow(view, 0);
    QApplication::processEvents();
    // The list opens the record through the program's registry.
    ASSERT_EQ(formsRegistry().count(), 1);
    window = qobject_cast<QWidget *>(formsRegistry().getformreference(1)->object());
    form = window->findChild<frmkind *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cactivekey, QStringLiteral("g") + QString::number(bv));
    em = static_cast<emkindbetr *>(
        static_cast<xeditmodulframe *>(form->findChild<QWidget *>(QStringLiteral("emKindBetr")))->em());
    EXPECT_EQ(em->ds().value(QStringLiteral("bgnr")).toInt(), bv);
}

TEST_F(Agreement, AnExternalPayerIsPickedFromTheFeePayersList)
{
    registerAddressForms(factory);
    exec("UPDATE main.adressen SET bzahler = 1, erzber = 0 WHERE adrnr = 12");
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    clickButton(page, QStringLiteral("cmdAddBZ"));
    embzband *second = em->emBZahler->embza1;
    whenModal([this](QWidget *dlg) {
        auto *list = control<QTableView>(dlg, QStringLiteral("lstList"));
        ASSERT_NE(list, nullptr);
        if (list->model()->rowCount() == 0) {
            prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
            clickButton(dlg, QStringLiteral("cmdSearch"));
        }
        ASSERT_EQ(list->model()->rowCount(), 1);
        doubleClickRow(list, 0);
    });
    clickButton(second, QStringLiteral("cmdPickBZ"));
    EXPECT_EQ(second->nbznr, 12);
    EXPECT_EQ(em->ds().value(QStringLiteral("abznr")).toInt(), 12);
    EXPECT_EQ(second->getbzname(true), QStringLiteral("Berg, Tom"))
        << "an external payer keeps its full name";
    em->endedit(QStringLiteral("UNDO"));
}

TEST_F(Agreement, TheNavigatorPlacesItsWindowByTheAgreementAndToday)
{
    tabbbelegnavigator nav;
    struct Case
    {
        QDate today, begin, end, leaving;
        const char *first, *last, *window;
        bool prevOn;
    };
    const Case cases[] = {
        {QDate(2025, 10, 15), QDate(2025, 9, 1), {}, {}, "202509", "202608", "202509", false},
        {QDate(2026, 1, 15), QDate(2025, 9, 1), {}, {}, "202509", "202608", "202511", true},
        {QDate(2026, 3, 15), QDate(2025, 9, 1), {}, {}, "202509", "202703", "202601", true},
        {QDate(2025, 10, 15), QDate(2026, 1, 1), {}, {}, "202601", "202608", "202601", false},
        // An end before the begin is ignored: the leaving date decides.
        {QDate(2025, 10, 15), QDate(2025, 9, 1), QDate(2025, 8, 1), QDate(2026, 2, 28), "202509", "202602",
         "202509", false},
        // Near the end the window ends one month before the last month.
        {QDate(2026, 7, 15), QDate(2025, 9, 1), QDate(2026, 8, 31), {}, "202509", "202608", "202603", true},
    };
    for (const Case &c : cases) {
        ctx.setToday(c.today);
        nav.setbelegvorlage(1, QStringLiteral("V"), c.begin, c.end, c.leaving, true);
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(nav.cminjm, QString::fromLatin1(c.first));
        EXPECT_EQ(nav.cmaxjm, QString::fromLatin1(c.last));
        EXPECT_EQ(nav.cfirstjm, QString::fromLatin1(c.window));
        EXPECT_EQ(nav.isTabEnabled(1), c.prevOn);
    }
    nav.setbelegvorlage(2, QStringLiteral("V"), QDate(), QDate(), QDate(), true);
    EXPECT_EQ(nav.tags(), QStringList{"THIS"});
    EXPECT_EQ(nav.tabText(0), QStringLiteral("Beitragsvereinbarung"));
    EXPECT_EQ(tabbbelegnavigator::getmonatsdiff(QStringLiteral("202411"), QStringLiteral("202502")), 3);
    EXPECT_EQ(tabbbelegnavigator::getmonatsdiff(QStringLiteral("202411"), QStringLiteral("202512")), 13);
    EXPECT_EQ(tabbbelegnavigator::getmonatsdiff(QStringLiteral("202411"), QStringLiteral("202411")), 0);
}

TEST_F(Agreement, TheDebtorNumberBoxFollowsTheProcedureProposesTheNextNumberAndNamesAHolder)
{
    struct Mask
    {
        const char *procedure, *dsid, *mask, *label, *objmask;
        bool shown;
    };
    // A procedure's row gives the masks, its own ones at addresses where it has them; one
    // without a mask shows only the numbers held at addresses.
    FeeProcedureTraits z;
    z.key = QStringLiteral("ZZMASK");
    z.debtor = DebtorMask{QStringLiteral("9999"), QStringLiteral("Z-Nr."), QStringLiteral("99"),
                          DebtorMask::Object::Shown};
    z.addressDebtor = DebtorMask{QStringLiteral("XXXXXX"), QStringLiteral("Z-Adr.")};
    const ScopedProcedure row(z);
    const Mask masks[] = {
        {"ZZMASK", "bg", "9999", "Z-Nr.", "99", true},
        {"ZZMASK", "ad", "XXXXXX", "Z-Adr.", "", false},
        {"ZZNONE", "bg", "999999999", "Debitor-Nr.", "", false},
    };
    ctx.setOption(QStringLiteral("beitragsexport"), Value(true));
    ctx.setOption(QStringLiteral("adressfadnr"), Value(true));
    for (const Mask &m : masks) {
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(m.procedure)));
        txtfadobjnr box(QStringLiteral("txtFONr"), QString::fromLatin1(m.dsid));
        SCOPED_TRACE(std::string(m.procedure) + " " + m.dsid);
        EXPECT_EQ(box.cfadmask, QString::fromLatin1(m.mask));
        EXPECT_EQ(box.lblFADNr->text(), QString::fromUtf8(m.label));
        EXPECT_EQ(box.cobjmask, QString::fromLatin1(m.objmask));
        EXPECT_EQ(box.txtFADNr->maxLength(), int(qstrlen(m.mask)));
        EXPECT_EQ(!box.txtObjNr->isHidden(), m.shown);
    }
    ctx.setOption(QStringLiteral("adressfadnr"), Value(false));
    {
        // Without numbers at addresses a procedure without a mask has no box.
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("ZZNONE")));
        txtfadobjnr box(QStringLiteral("txtFONr"), QStringLiteral("bg"));
        EXPECT_TRUE(box.isHidden());
    }
    // LOGA keeps letters as text, the number field the value of its digits.
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("LOGA")));
    {
        txtfadobjnr box(QStringLiteral("txtFONr"), QStringLiteral("bg"));
        box.setfadnr(123, QStringLiteral("AB123"));
        EXPECT_EQ(box.txtFADNr->gettext(), QStringLiteral("AB123"));
        box.setfadnr(124, QStringLiteral("AB123"));
        EXPECT_EQ(box.txtFADNr->gettext(), QStringLiteral("124"));
    }

    // Numbers held at addresses: the box of the main payer proposes the next number of
    // the client's range and names the holder of a number typed twice.
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("DATEV")));
    ctx.setOption(QStringLiteral("adressfadnr"), Value(true));
    {
        bofadnr f;
        f.storeminmaxfadnr(5000, 5999);
    }
    exec("UPDATE main.adressen SET extadrnr = 5000 WHERE adrnr = 12");
    const qint64 bv = storedAgreement();
    open(QStringLiteral("g") + QString::number(bv));
    txtfadobjnr *box = em->emBZahler->embz->txtFONr;
    ASSERT_TRUE(box->isVisible());
    prompter.expectMenu(QStringLiteral("Nächste freie Debitorennummer setzen"),
                        QStringLiteral("Nächste freie Debitorennummer setzen"));
    QTest::mouseClick(box->txtFADNr, Qt::RightButton);
    EXPECT_EQ(box->txtFADNr->gettext(), QStringLiteral("5001"))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT extadrnr FROM main.adressen WHERE adrnr = 10"), QStringList{"5001"});
    prompter.expectMessage(QStringLiteral(
        "Diese Debitorennummer ist bereits vergeben.\n\nZugeordnet bei:\nTom Berg, Friedberg"));
    prompter.expectQuestion(QStringLiteral("Soll die bisherige Debitorennummer ersetzt werden?"), false);
    typeInto(box->txtFADNr, QStringLiteral("5000"));
    leaveTo(em->txtGueltigVon);
    EXPECT_EQ(box->txtFADNr->gettext(), QStringLiteral("5000"));
    // Refused: a number of the wrong length.
    ctx.setOption(QStringLiteral("fadnrlaenge"), Value(qint64(6)));
    prompter.expectMessage(QStringLiteral("Das vorgegebene Format einer Debitorennummer ist 6-stellig!"));
    typeInto(box->txtFADNr, QStringLiteral("012345"));
    leaveTo(em->txtGueltigVon);
    EXPECT_TRUE(prompter.pending().isEmpty());
    box->txtFADNr->setValue(Value(QStringLiteral("5000")));
    em->endedit(QStringLiteral("UNDO"));
}

// The debtor numbers a payer or youth office brings, unread while the store stays readable:
// taken for none, the box would show a 0 that the agreement saves. The box keeps what it
// showed, told once by the reader.
TEST_F(Agreement, DebtorNumbersThatCannotBeReadLeaveTheBoxAsItWas)
{
    ctx.setOption(QStringLiteral("beitragsexport"), Value(true));
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("DATEV")));
    ctx.setOption(QStringLiteral("adressfadnr"), Value(true));
    exec("UPDATE main.adressen SET extadrnr = 5002 WHERE adrnr = 12");
    exec("UPDATE main.jugamt SET fadnr = 7002 WHERE janr = 3");
    open(QStringLiteral("g") + QString::number(storedAgreement()));
    const struct
    {
        const char *from, *piece;
        txtfadobjnr *box;
        std::function<void()> take;
    } cases[] = {
        {"the payer", "a.extadrnr, a.extadrid", em->emBZahler->embz->txtFONr,
         [&] { em->emBZahler->embz->txtFONr->setdebitornr(12); }},
        {"the youth office", "j.fadnr, j.fadid, j.objnr", em->emBZahler->emja->txtFONr,
         [&] { em->emBZahler->emja->setjadaten(3); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        c.box->setfadnr(4711, QString());
        const qsizetype shown = prompter.messages().size();
        {
            ReadCutOff cut(session, c.piece);
            c.take();
            EXPECT_TRUE(cut.done()) << "the read was not met";
        }
        const QStringList told = prompter.messages().mid(shown);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << told.first().toStdString();
        EXPECT_EQ(c.box->txtFADNr->gettext(), QStringLiteral("4711"));
        // Readable, the numbers are taken.
        c.take();
        EXPECT_NE(c.box->txtFADNr->gettext(), QStringLiteral("4711"));
    }
    em->endedit(QStringLiteral("UNDO"));
}

// The vouchers of the agreement's months, unread while the store stays readable: taken for
// none, a month that has a voucher would open a new one, and each month's tab would read
// and tell again. The page stays on what it showed, told once for each read the user's step
// tried; readable again, the month's stored voucher opens.
TEST_F(Agreement, VouchersThatCannotBeReadOpenNoNewVoucherOfTheirMonth)
{
    const qint64 bv = storedAgreement();
    const auto voucher = [this](int key, int month) {
        const QString sql =
            QStringLiteral("INSERT INTO main.bbeleg (bgnr, kindnr, bvnr, bsmanr, btyp, bstatus, bjahr, "
                           "bmonat, gueltigvon, bznr, bzzahlart, bzbetrag, aendat, mnr) VALUES (%1, 1, "
                           "100, 1, 'B', '', 2025, %2, '2025-%2-01', 10, 'Ü', 2200000, "
                           "'2025-10-01 10:00:00', 5)")
                .arg(key)
                .arg(month);
        ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString();
    };
    const auto told = [this](qsizetype from) {
        const QStringList t = prompter.messages().mid(from);
        for (const QString &m : t)
            EXPECT_TRUE(m.startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
                << m.toStdString();
        return t.size();
    };
    const auto shown = [this] {
        return em->ds().value(QStringLiteral("btyp")).toString() + u'|' +
               QString::number(em->ds().value(QStringLiteral("bgnr")).toInt()) + u'|' +
               (em->lnew ? QStringLiteral("new") : QStringLiteral("stored"));
    };
    voucher(300, 10);
    {
        StatementsCut cut(session, "b.bvnr = ?");
        open(QStringLiteral("g") + QString::number(bv));
        EXPECT_EQ(told(0), 1) << "the tabs' vouchers";
        clickTab(QStringLiteral("Oktober 2025"));
        EXPECT_EQ(told(0), 2) << "the month picked";
        EXPECT_EQ(shown(), QStringLiteral("V|100|stored"));
        EXPECT_GT(cut.met(), 0);
    }
    clickTab(QStringLiteral("Oktober 2025"));
    EXPECT_EQ(shown(), QStringLiteral("B|300|stored"));
    clickTab(QStringLiteral("Beitragsvereinbarung"));
    // Another workstation writes November's voucher after the tabs were read.
    voucher(301, 11);
    const qsizetype before = prompter.messages().size();
    {
        ReadCutOff cut(session, "b.bjahr = ? AND b.bmonat = ?");
        clickTab(QStringLiteral("November 2025"));
        EXPECT_TRUE(cut.done()) << "the read was not met";
    }
    EXPECT_EQ(told(before), 1);
    EXPECT_EQ(shown(), QStringLiteral("V|100|stored"));
    clickTab(QStringLiteral("November 2025"));
    EXPECT_EQ(shown(), QStringLiteral("B|301|stored"));
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"2"});
    // A voucher removed while the others cannot be read: the agreement is shown, not a new
    // voucher of the month.
    const qsizetype removed = prompter.messages().size();
    prompter.expectQuestion(QStringLiteral("Möchten Sie den angezeigten Monatsbeleg wirklich entfernen?"),
                            true);
    {
        StatementsCut cut(session, "b.bvnr = ?");
        clickButton(window, QStringLiteral("cmdDelete"));
    }
    EXPECT_EQ(rows("SELECT bgnr FROM main.bbeleg WHERE btyp = 'B'"), QStringList{"300"});
    EXPECT_EQ(told(removed), 1);
    EXPECT_EQ(shown(), QStringLiteral("V|100|stored"));
}

TEST_F(Agreement, AFullVoucherIsReadableInBothViews)
{
    exec("INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
         "(3, 'Spielgeld', '', 0, 1, 'D', 5), (4, 'Getränkegeld', '', 0, 1, 'D', 5)");
    exec("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES (33, 3, '2025-09-01', "
         "50000, 5), "
         "(34, 4, '2025-09-01', 20000, 5)");
    const qint64 bv = storedAgreement(10);
    exec("UPDATE main.bbeleg SET abznr = 11, abzinbp = 1, jazahlt = 1, janr = 3, jabetrag = 300000, "
         "jazahltvon = '2025-09-01', jazahltbis = '2026-08-31' WHERE bgnr = 100");
    exec("UPDATE main.bpos SET bartnr = 3 WHERE parentnr = 100 AND lfdnr > 2 AND lfdnr % 2 = 1");
    exec("UPDATE main.bpos SET bartnr = 4 WHERE parentnr = 100 AND lfdnr > 2 AND lfdnr % 2 = 0");
    open(QStringLiteral("g") + QString::number(bv));
    for (int r = 0; r < 10; ++r)
        EXPECT_FALSE(grid()->item(r, 0)->text().isEmpty()) << r;
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_full_compact")));
    QTest::mouseClick(em->cmdExtend, Qt::LeftButton);
    EXPECT_TRUE(em->lshowextendedgrid);
    EXPECT_FALSE(em->emDetails->isVisible());
    EXPECT_FALSE(grid()->isColumnHidden(5));
    EXPECT_FALSE(grid()->isColumnHidden(7));
    EXPECT_TRUE(grid()->isColumnHidden(6)) << "no third payer";
    EXPECT_EQ(grid()->horizontalHeaderItem(7)->text(), QStringLiteral("Vater"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("agreement_full_extended")));
    QTest::mouseClick(em->cmdExtend, Qt::LeftButton);
    EXPECT_TRUE(em->emDetails->isVisible());
}

} // namespace
} // namespace kita::test
