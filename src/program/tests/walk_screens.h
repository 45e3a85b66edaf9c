// The walk's screens of the month as a facility's user meets them: two children taken in
// through every step of the intake assistant, the second by "Ein weiteres Kind aufnehmen",
// and debited as the assistant left them; an inner form closed over its list, and the main
// window at the next start.
#pragma once

#include "walk_journey.h"

namespace kita::test::walk {

// Verwaltung › Kinder, "Neu": Tom Berg, then through "Ein weiteres Kind aufnehmen" his
// sister Mia, each through every step of the assistant, admitted by the admission date
// alone. Their mother Anna, typed with her account for Tom and found again for Mia, is the
// only guardian with an IBAN: the guardian step marks her as payer, and each fee agreement
// takes her as the payer by direct debit, on the schema's template picked on step 5.
inline void Journey::takeInTwoChildren()
{
    if (m_rows(QStringLiteral("SELECT count(*) FROM %gemeinde")).value(0) == u"0") {
        ASSERT_TRUE(month::insert(QStringLiteral("gemeinde"),
                                  {{QStringLiteral("gemnr"), Value(qint64(1))},
                                   {QStringLiteral("name"), Value(QStringLiteral("Augsburg"))},
                                   {QStringLiteral("bez"), Value(QStringLiteral("Augsburg"))},
                                   {QStringLiteral("mnr"), Value(appContext().clientNumber())}}));
    }
    trigger(QStringLiteral("verwaltung"), QStringLiteral("Kinder"));
    QWidget *list = openForm(QStringLiteral("dsfKinder"));
    ASSERT_NE(list, nullptr);
    clickButton(list, QStringLiteral("cmdNew"));
    QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
    ASSERT_NE(ass, nullptr);
    const auto step = [ass] { return control<QLabel>(ass, QStringLiteral("lblSchritt"))->text(); };
    const auto next = [ass] { clickButton(ass, QStringLiteral("cmdWeiter")); };
    const auto child = [&](const char *first, const char *born, const char *sex, bool newMother) {
        typeInto(month::in(ass, "pgKind", "txtName"), QStringLiteral("Berg"));
        typeInto(month::in(ass, "pgKind", "txtVorname"), QString::fromLatin1(first));
        typeInto(month::in(ass, "pgKind", "txtGebDatum"), QString::fromLatin1(born));
        chooseByKeys(month::in(ass, "pgKind", "cboGeschlecht"), QString::fromLatin1(sex));
        chooseByKeys(month::in(ass, "pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        typeInto(month::in(ass, "pgKind", "txtAnmDat"), QStringLiteral("01.03.2025"));
        typeInto(month::in(ass, "pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        for (int i = 0; i < 3; ++i) // steps 1a to 1c
            next();
        ASSERT_EQ(step(), QStringLiteral("Schritt 2a")) << prompter.messages().join(u'\n').toStdString();
        typeInto(month::in(ass, "pgErzBer", "txtName"), QStringLiteral("Berg"));
        if (newMother) {
            typeInto(month::in(ass, "pgErzBer", "txtVorname"), QStringLiteral("Anna"));
            typeInto(month::in(ass, "pgErzBer", "txtIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        } else {
            // The mother taken in with Tom, found by her name.
            whenModalTitled(QStringLiteral("Adresse auswählen"),
                            [](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); });
            typeInto(month::in(ass, "pgErzBer", "txtVorname"), QStringLiteral("Anna"));
        }
        auto *payer = qobject_cast<QCheckBox *>(month::in(ass, "pgErzBer", "chkBeitrzahl"));
        ASSERT_NE(payer, nullptr);
        EXPECT_TRUE(payer->isChecked()) << first;
        next();
        EXPECT_EQ(step(), QStringLiteral("Schritt 2b"));
        next();
        EXPECT_EQ(step(), QStringLiteral("Schritt 3"));
        next();
        ASSERT_EQ(step(), QStringLiteral("Schritt 4"));
        typeInto(month::in(ass, "pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(month::in(ass, "pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
        clickButton(ass, QStringLiteral("cmdFillTimes"));
        next();
        ASSERT_EQ(step(), QStringLiteral("Schritt 5")) << prompter.messages().join(u'\n').toStdString();
        auto *page = qobject_cast<xeditmodulframe *>(control<QWidget>(ass, QStringLiteral("emKindBetr")));
        ASSERT_NE(page, nullptr);
        auto *em = static_cast<emkindbetr *>(page->em());
        m_month.mother =
            m_rows(QStringLiteral("SELECT adrnr FROM %adressen WHERE vorname = 'Anna' AND name = 'Berg'"))
                .value(0)
                .toLongLong();
        EXPECT_EQ(em->emBZahler->embz->nbznr, m_month.mother) << first;
        EXPECT_EQ(em->emBZahler->embz->cboZahlart->value().toString(), QStringLiteral("L")) << first;
        whenModal([](QWidget *w) {
            auto *templates = control<QListWidget>(w, QStringLiteral("lstVorlagen"));
            ASSERT_NE(templates, nullptr);
            const QList<QListWidgetItem *> found =
                templates->findItems(QStringLiteral("Kindergarten - Standard"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            templates->setCurrentItem(found.first());
            clickButton(w, QStringLiteral("cmdUebernehmen"));
        });
        clickButton(page, QStringLiteral("cmdPickSchema"));
        EXPECT_EQ(em->cboBeitrsma_bs->currentText(), QStringLiteral("Kindergarten"));
        next();
        ASSERT_EQ(step(), QStringLiteral("Schritt 6")) << prompter.messages().join(u'\n').toStdString();
        next();
        EXPECT_EQ(step(), QStringLiteral("Schritt 7"));
    };
    child("Tom", "04.05.2021", "m", true);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    auto *further = control<QRadioButton>(ass, QStringLiteral("optWeiteresKind"));
    ASSERT_NE(further, nullptr);
    QTest::mouseClick(further, Qt::LeftButton);
    clickButton(ass, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(step(), QStringLiteral("Schritt 1a"));
    child("Mia", "17.06.2022", "w", false);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    clickButton(ass, QStringLiteral("cmdFertig")); // "Beenden"
    QApplication::processEvents();
    EXPECT_EQ(openForm(QStringLiteral("asskinderfassen")), nullptr);
    EXPECT_EQ(m_rows(QStringLiteral("SELECT vorname, aufndat, status FROM %kind WHERE name = 'Berg' ORDER BY "
                                    "kindnr")),
              (QStringList{QStringLiteral("Tom|2025-09-01|+"), QStringLiteral("Mia|2025-09-01|+")}));
    // One mother for both, and an agreement of each from the admission, paid by her by
    // direct debit.
    EXPECT_EQ(
        m_rows(QStringLiteral("SELECT count(*) FROM %adressen WHERE vorname = 'Anna' AND name = 'Berg'")),
        QStringList{QStringLiteral("1")});
    const QStringList agreements = m_rows(
        QStringLiteral("SELECT b.bgnr, k.vorname, b.gueltigvon, b.bznr, b.bzzahlart FROM %bbeleg b JOIN "
                       "%kind k ON k.kindnr = b.kindnr WHERE b.btyp = 'V' AND k.name = 'Berg' ORDER BY "
                       "k.kindnr"));
    ASSERT_EQ(agreements.size(), 2) << agreements.join(u'\n').toStdString();
    m_month.agreements.clear();
    for (const QString &a : agreements) {
        EXPECT_EQ(a.section(u'|', 2), QStringLiteral("2025-09-01|%1|L").arg(m_month.mother))
            << a.toStdString();
        m_month.agreements << a.section(u'|', 0, 0).toLongLong();
    }
    closeEverything();
}

// The child search open first, the group list after it, a group opened from the list and
// closed again: the list is in front, and what the user types next lands there, not in
// the child search's boxes.
inline void Journey::closeAnInnerForm()
{
    trigger(QStringLiteral("verwaltung"), QStringLiteral("Kinder"));
    QWidget *search = openForm(QStringLiteral("dsfKinder"));
    ASSERT_NE(search, nullptr);
    QWidget *group =
        openFirstOf(QStringLiteral("Gruppen"), QStringLiteral("dsfGruppen"), QStringLiteral("demgruppe"));
    ASSERT_NE(group, nullptr);
    QWidget *groups = openForm(QStringLiteral("dsfGruppen"));
    ASSERT_NE(groups, nullptr);
    clickButton(group, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openForm(QStringLiteral("demgruppe")), nullptr);
    QMdiSubWindow *front = MainWindow::instance()->mdiArea()->activeSubWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->isAncestorOf(groups)) << "in front: " << front->windowTitle().toStdString();
    EXPECT_FALSE(front->isAncestorOf(search));
    closeEverything();
}

// Tom and Mia, taken in through every step of the assistant, billed as they left it: no
// agreement touched afterwards, the mandate run makes their mother's mandate, and October
// collected as SEPA direct debits of the fee less the subsidy for each, in one file.
inline void Journey::billTheTwoChildren()
{
    login(QStringLiteral("anna"), kPassword);
    start([this] {
        ASSERT_EQ(m_month.agreements.size(), 2);
        m_month.payerShown = QStringLiteral("Berg, Anna");
        m_month.dueListNames = {QStringLiteral("BERG TOM"), QStringLiteral("BERG MIA"),
                                QStringLiteral("Berg Anna")};
        m_month.debitsMade = QStringLiteral("2 Lastschriften wurden angelegt!");
        whenModalTitled(QStringLiteral("SEPA-Lastschriftmandate erzeugen"), [](QWidget *w) {
            typeInto(w, QStringLiteral("txtStichtag"), QStringLiteral("01.09.2025"));
            clickButton(w, QStringLiteral("cmdErzeugen"));
        });
        prompter.expectProtocol(QStringLiteral("creamand"));
        trigger(QStringLiteral("zahlverk"), QStringLiteral("SEPA Mandate automatisch generieren"));
        // The client keeps a mandate per child: the mother's for each, on its agreement.
        const QStringList made =
            m_rows(QStringLiteral("SELECT smnr, adrnr, iban, gueltig FROM %smandat ORDER BY smnr"));
        ASSERT_EQ(made.size(), 2) << prompter.messages().join(u'\n').toStdString();
        QStringList numbers;
        for (const QString &m : made) {
            EXPECT_EQ(m.section(u'|', 1),
                      QString::number(m_month.mother) + QStringLiteral("|DE89370400440532013000|1"));
            numbers << m.section(u'|', 0, 0);
            m_month.mandates << numbers.last().toLongLong();
        }
        EXPECT_EQ(m_rows(QStringLiteral("SELECT bzsmnr FROM %bbeleg WHERE btyp = 'V' ORDER BY bgnr")),
                  numbers);
        closeEverything();
        const QString folder = m_home + QStringLiteral("lastschriften");
        ASSERT_TRUE(QDir().mkpath(folder));
        m_month.collectMonth(folder);
        closeEverything();
        quitFromTheMenu();
    });
}

// The user comes back the next day: the main window, maximised when the program ended,
// lies inside the screen's free area, and so does the place it takes back when the user
// makes it smaller.
inline void Journey::mainWindowInsideTheScreen()
{
    login(QStringLiteral("anna"), kPassword);
    start([this] {
        MainWindow *m = MainWindow::instance();
        ASSERT_NE(m, nullptr);
        const QRect free = m->screen()->availableGeometry();
        EXPECT_TRUE(m->isMaximized());
        EXPECT_TRUE(free.contains(m->frameGeometry()));
        const QRect normal = m->normalGeometry();
        EXPECT_TRUE(free.contains(normal))
            << normal.x() << "," << normal.y() << " " << normal.width() << "x" << normal.height();
        EXPECT_TRUE(m->statusBar()->isVisible());
        EXPECT_TRUE(free.contains(m->statusBar()->mapToGlobal(m->statusBar()->rect().bottomRight())));
        quitFromTheMenu();
    });
}

// A start of the user's: the two children, then the inner form; the program ends
// maximised, as it was started.
inline void Journey::screensStart()
{
    login(QStringLiteral("anna"), kPassword);
    start([this] {
        // The fee the month bills: the subsidy's rate, the care fee and the schema's template.
        ASSERT_TRUE(put(QStringLiteral("UPDATE %sysman SET sepaglid = 'DE98ZZZ09999999999', smandfrmt = "
                                       "'DIDI-[KINDID5]-[MANDATNR]' WHERE mannr = ?"),
                        {Value(appContext().clientNumber())}));
        m_month.rateTheSubsidy();
        m_month.setUpFeeType(QStringLiteral("150,00"), QString());
        m_month.setUpFeeSchema();
        ASSERT_GT(m_month.vorlage, 0);
        closeEverything();
        takeInTwoChildren();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        closeAnInnerForm();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        MainWindow *m = MainWindow::instance();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isMaximized());
        quitFromTheMenu();
    });
}

} // namespace kita::test::walk
