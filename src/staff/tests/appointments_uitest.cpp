// Appointments and absences worked as a user works them: a fortnight of leave entered in
// the staff record and counted in its year calendar, a conflicting sick note that
// interrupts the leave, and an appointment copied to marked staff members.

#include "children/forms/childselectors.h"
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "kitayear/kitayearinstall.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "staff/forms/absencecalendar.h"
#include "staff/forms/absences.h"
#include "staff/forms/appointments.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/weekcalendar.h"
#include "support/testoutput.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/yeargrid.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace kita::test {
namespace {

class AppointmentForms : public ClientFixture
{
protected:
    AppointmentForms() : ClientFixture(childClient(QDate(2024, 3, 15))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installKitayear();
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, mnr, name, vorname, fname, mitarb, aktiv) VALUES "
                 "(5, 1, 'Huber', 'Eva', 'Huber, Eva', 1, 1), (6, 1, 'Maier', 'Lena', 'Maier, Lena', 1, 1), "
                 "(7, 1, 'Roth', 'Tom', 'Roth, Tom', 1, 1)",
                 "INSERT INTO main.mitarb (adrnr, mnr, eintrdatum, mabid, initialen) VALUES "
                 "(5, 1, '2019-01-01', 1, 'EH'), (6, 1, '2019-01-01', 2, 'LM'), (7, 1, '2019-01-01', 3, "
                 "'TR')",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, qualifik, arbzeit) VALUES "
                 "(11, 5, '2019-03-01', '', 'A', 39), (12, 6, '2019-03-01', '', 'G', 30), "
                 "(13, 7, '2019-03-01', '', 'A', 20)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        registerStaffForms(factory);
        // The forms opened from within forms come from the program's registry.
        registerStaffForms(formFactory());
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    static qint64 entry(qint64 adrnr, const QDate &b, const QDate &e, const char *typ, const char *betreff)
    {
        return addRecord(QStringLiteral("te"),
                         {{QStringLiteral("adrnr"), Value(adrnr)},
                          {QStringLiteral("beginndat"), Value(b)},
                          {QStringLiteral("enddat"), Value(e)},
                          {QStringLiteral("typ"), Value(QString::fromLatin1(typ))},
                          {QStringLiteral("ganztag"), Value(true)},
                          {QStringLiteral("fehlzeit"), Value(true)},
                          {QStringLiteral("betreff"), Value(QString::fromUtf8(betreff))}});
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    QModelIndex node(frmmitarb *form, const QString &key)
    {
        const QModelIndexList hits = form->treeModel->match(form->treeModel->index(0, 0), Qt::UserRole, key,
                                                            1, Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? QModelIndex() : hits.first();
    }
    void clickNode(frmmitarb *form, const QString &key)
    {
        const QModelIndex i = node(form, key);
        ASSERT_TRUE(i.isValid()) << key.toStdString();
        form->oleTreeMAB->scrollTo(i);
        QTest::mouseClick(form->oleTreeMAB->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form->oleTreeMAB->visualRect(i).center());
        QApplication::processEvents();
    }

    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(AppointmentForms, LeaveOverWhitMondayIsCountedAsNineDaysInTheYearCalendar)
{
    registry.doform(QStringLiteral("frmMitarb"), {Value(qint64(5))});
    auto *window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(window, nullptr);
    auto *form = window->findChild<frmmitarb *>();
    if (!form)
        form = qobject_cast<frmmitarb *>(window);
    ASSERT_NE(form, nullptr);
    window->resize(1150, 860);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // New on the leave list: an all-day absence of type leave for the staff member.
    clickNode(form, QStringLiteral("fU"));
    EXPECT_EQ(form->activepage(), 4);
    EXPECT_EQ(form->Lmfehlzeiten->header->text(), QStringLiteral("Fehlzeiten - Urlaub"));
    EXPECT_EQ(form->cmdNew->text().remove(u'&'), QStringLiteral("Neue Fehlzeit"));
    clickButton(form, QStringLiteral("cmdNew"));
    ASSERT_EQ(form->activepage(), 7);
    emtermin *em = form->emTermin;
    EXPECT_EQ(em->lblStatus->text(), QStringLiteral("Neuen Termin anlegen"));
    EXPECT_EQ(em->cboTyp_tt->currentText(), QStringLiteral("Urlaub"));
    EXPECT_TRUE(em->chbFehlzeit->isChecked());
    EXPECT_FALSE(em->chbFehlzeit->isEnabled()); // an all-day leave is an absence
    EXPECT_TRUE(em->txtBeginnum->isHidden());
    typeInto(em->txtDatum, QStringLiteral("13.05.2024"));
    EXPECT_TRUE(em->lblOneDay->isVisibleTo(form));
    typeInto(em->txtEndDatum, QStringLiteral("24.05.2024"));
    EXPECT_FALSE(em->lblOneDay->isVisibleTo(form));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr, beginndat, enddat, typ, betreff, ganztag, fehlzeit FROM "
                                  "main.termin")),
              QStringList{"5|2024-05-13|2024-05-24|U|Urlaub|1|1"});

    // The calendar of 2024 counts the ten working days less Whit Monday.
    clickNode(form, QStringLiteral("C"));
    ASSERT_EQ(form->activepage(), 5);
    emfehlzeitenkalender *cal = form->emFehlzeitenkalender;
    EXPECT_EQ(cal->lblFehltage->text(), QStringLiteral("9 Fehltage (Fehlzeit)"));
    EXPECT_EQ(cal->lblCount[1]->text(), QStringLiteral("9"));
    EXPECT_EQ(cal->lbl[1]->text(), QStringLiteral("Urlaub"));
    EXPECT_EQ(cal->lblTitle->text(), QStringLiteral("Jahresübersicht 2024"));
    EXPECT_EQ(cal->calendar->index(4, cal->calendar->columnof(YearCol::Day, 13)).data().toString(),
              QStringLiteral("U")); // Monday 13 May
    EXPECT_EQ(cal->calendar->index(4, cal->calendar->columnof(YearCol::Day, 20)).data().toString(),
              QString()); // Whit Monday
    EXPECT_EQ(cal->ctgAbr->columnWidth(1), 19);
    EXPECT_TRUE(renderPng(cal, QStringLiteral("staff_absencecalendar")));

    // A click on the count switches to the Didi year starting in 2024: the leave is not in it.
    QTest::mouseClick(cal->lblFehltage, Qt::LeftButton);
    EXPECT_EQ(cal->lblTitle->text(), QStringLiteral("Jahresübersicht 2024/2025"));
    EXPECT_EQ(cal->lblFehltage->text(), QStringLiteral("0 Fehltage (Fehlzeit)"));
    // The leave list shows it with its type's caption and the absence mark.
    clickNode(form, QStringLiteral("fU"));
    ASSERT_EQ(form->Lmfehlzeiten->lmFZ->getlistcount(), 1);
    EXPECT_EQ(form->Lmfehlzeiten->lmFZ->lstList->topLevelItem(0)->text(2), QStringLiteral("Urlaub"));
    EXPECT_EQ(form->Lmfehlzeiten->lmFZ->lstList->topLevelItem(0)->text(3), QStringLiteral("x"));
}

TEST_F(AppointmentForms, ASickNoteInsideTheLeaveInterruptsItWhenTheUserAgrees)
{
    entry(5, QDate(2024, 3, 5), QDate(2024, 3, 20), "U", "Urlaub");
    QString panel;
    whenModal([&](QWidget *dialog) {
        auto *em = static_cast<emtermin *>(dialog->findChild<xeditmodulframe *>()->em());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Termin hinzufügen"));
        typeInto(em->txtDatum, QStringLiteral("10.03.2024"));
        typeInto(em->txtEndDatum, QStringLiteral("12.03.2024"));
        panel = em->txtKonflikt->isVisibleTo(dialog) ? em->txtKonflikt->toPlainText() : QString();
        prompter.expectQuestion(
            QStringLiteral("Dieser Termin liegt innerhalb eines bereits bestehenden "
                           "Termins!\n\n05.03.2024 - 20.03.2024 Urlaub\n\nSoll der bestehende "
                           "Termin automatisch unterbrochen werden?"),
            true);
        clickButton(dialog, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("demTermin"),
                    {Value(QStringLiteral("~NEW~")),
                     Value(QStringLiteral("_adrnr=5|typ=K|betreff=Krank|ganztag=.T.|fehlzeit=.T."))});
    EXPECT_EQ(panel, QStringLiteral("Dieser Termin liegt innerhalb eines bereits bestehenden Termins!"));
    EXPECT_EQ(rows(QStringLiteral("SELECT beginndat, enddat, typ FROM main.termin ORDER BY beginndat")),
              (QStringList{"2024-03-05|2024-03-09|U", "2024-03-10|2024-03-12|K", "2024-03-13|2024-03-20|U"}));
}

TEST_F(AppointmentForms, ASickNoteSavedWithoutResolvingTheConflictOnlyWhenTheUserWantsIt)
{
    entry(5, QDate(2024, 3, 11), QDate(), "U", "Urlaub");
    whenModal([&](QWidget *dialog) {
        auto *em = static_cast<emtermin *>(dialog->findChild<xeditmodulframe *>()->em());
        typeInto(em->txtDatum, QStringLiteral("10.03.2024"));
        typeInto(em->txtEndDatum, QStringLiteral("12.03.2024"));
        prompter.expectQuestion(QStringLiteral("Soll der bestehende Termin automatisch gelöscht werden?"),
                                false);
        prompter.expectQuestion(QStringLiteral("Sie haben nicht alle Terminkonflikte aufgelöst.\nWollen Sie "
                                               "diesen Termin trotzdem speichern?"),
                                false);
        clickButton(dialog, QStringLiteral("cmdOK"));
        EXPECT_TRUE(dialog->isVisible()); // refused: the entry stays in the editor
        // An end before the begin is refused when the field is left.
        prompter.expectMessage(QStringLiteral("Das Ende kann nicht vor dem Beginn sein!"));
        typeInto(em->txtEndDatum, QStringLiteral("01.03.2024"));
        prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
        clickButton(dialog, QStringLiteral("cmdCancel"));
    });
    registry.doform(
        QStringLiteral("demTermin"),
        {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("_adrnr=5|typ=K|betreff=Krank|ganztag=.T."))});
    EXPECT_EQ(rows(QStringLiteral("SELECT beginndat, typ FROM main.termin")), QStringList{"2024-03-11|U"});
}

// Entries that cannot be read when a sick note is saved are no proof that it collides with
// none: the save is refused, told once, and the note stays in the editor.
TEST_F(AppointmentForms, ASickNoteIsNotSavedOverEntriesThatCannotBeRead)
{
    entry(5, QDate(2024, 3, 5), QDate(2024, 3, 20), "U", "Urlaub");
    qsizetype told = 0;
    QStringList messages;
    whenModal([&](QWidget *dialog) {
        auto *em = static_cast<emtermin *>(dialog->findChild<xeditmodulframe *>()->em());
        typeInto(em->txtDatum, QStringLiteral("10.03.2024"));
        typeInto(em->txtEndDatum, QStringLiteral("12.03.2024"));
        told = prompter.messages().size();
        {
            UnreadableColumn refused(session.sqlite().handle(), "termin", "betreff");
            clickButton(dialog, QStringLiteral("cmdOK"));
        }
        messages = prompter.messages().mid(told);
        EXPECT_TRUE(dialog->isVisible());
        if (!dialog->isVisible())
            return;
        prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
        clickButton(dialog, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("demTermin"),
                    {Value(QStringLiteral("~NEW~")),
                     Value(QStringLiteral("_adrnr=5|typ=K|betreff=Krank|ganztag=.T.|fehlzeit=.T."))});
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << messages.first().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT beginndat, enddat, typ FROM main.termin")),
              QStringList{"2024-03-05|2024-03-20|U"});
}

TEST_F(AppointmentForms, AClosingTimeBelongsToNoStaffMember)
{
    whenModal([&](QWidget *dialog) {
        auto *em = static_cast<emtermin *>(dialog->findChild<xeditmodulframe *>()->em());
        // The first type of the list is the closing time.
        em->cboTyp_tt->setFocus();
        press(em->cboTyp_tt, Qt::Key_Home);
        press(em->cboTyp_tt, Qt::Key_Tab);
        EXPECT_EQ(em->cboTyp_tt->currentText(), QStringLiteral("Schließzeit"));
        EXPECT_TRUE(em->chbGanztag->isChecked());
        EXPECT_FALSE(em->chbGanztag->isEnabled());
        EXPECT_TRUE(em->cboMA->isHidden());
        EXPECT_TRUE(em->cmdCopyToMAB->isHidden());
        typeInto(em->txtDatum, QStringLiteral("27.12.2024"));
        clickButton(dialog, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("demTermin"), {Value(QStringLiteral("~NEW~"))});
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr, typ, betreff, ganztag FROM main.termin")),
              QStringList{"0|Z|Schließzeit|1"});
}

TEST_F(AppointmentForms, CopyingToThreeMarkedStaffMembersWithTheOwnOneMakesTwoCopies)
{
    const qint64 t = entry(5, QDate(2024, 4, 8), QDate(2024, 4, 9), "F", "Erste Hilfe");
    whenModal([&](QWidget *dialog) {
        whenModalTitled(QStringLiteral("MitarbeiterInnen auswählen"), [&](QWidget *picker) {
            auto *p = qobject_cast<xselectform *>(picker);
            if (!p)
                p = picker->findChild<xselectform *>();
            QApplication::processEvents();
            // A failure closes the windows, so that the test ends instead of waiting.
            if (!p || p->slm->lstList->model()->rowCount() != 3) {
                ADD_FAILURE() << "the pick list does not show the three staff members";
                QApplication::closeAllWindows();
                return;
            }
            p->slm->lstList->selectAll();
            prompter.expectQuestion(
                QStringLiteral("Wollen Sie eine Kopie dieses Termines für alle ausgewählten MitarbeiterInnen "
                               "erstellen?"),
                true);
            prompter.expectMessage(
                QStringLiteral("Dieser Termin wurde auf 2 weitere MitarbeiterInnen übertragen."));
            clickButton(picker, QStringLiteral("cmdDsPick"));
        });
        clickButton(dialog, QStringLiteral("cmdCopyToMAB"));
        clickButton(dialog, QStringLiteral("cmdCancel"));
        if (dialog->isVisible())
            QApplication::closeAllWindows();
    });
    registry.doform(QStringLiteral("demTermin"), {Value(t)});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT adrnr, beginndat, enddat, typ, betreff FROM main.termin ORDER BY adrnr")),
        (QStringList{"5|2024-04-08|2024-04-09|F|Erste Hilfe", "6|2024-04-08|2024-04-09|F|Erste Hilfe",
                     "7|2024-04-08|2024-04-09|F|Erste Hilfe"}));
}

TEST_F(AppointmentForms, ThePrintedCalendarNamesTheStaffMemberAndTheDaysPerLegendGroup)
{
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QList<ReportDocument> printed;
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed << doc;
    };
    entry(5, QDate(2024, 5, 13), QDate(2024, 5, 24), "U", "Urlaub");
    emfehlzeitenkalender cal;
    cal.tag = QStringLiteral("Eva Huber");
    cal.showjahreskalender(2024, QString(), 5, QStringLiteral("K"));
    cal.printkalender();
    reportsHooks().preview = preview;
    ASSERT_EQ(printed.size(), 1);
    const QStringList texts = printed.first().pages.first().texts();
    for (const char *t :
         {"Fehlzeitenkalender", "Jahresübersicht 2024", "Eva Huber", "Urlaub [9 Tage]", "Krank", "Mai", "U"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << ": " << texts.join(u'|').toStdString();
    EXPECT_TRUE(printed.first().writePdf(testOutputFile(QStringLiteral("staff_fehlzeitenkalender.pdf"))));
}

TEST_F(AppointmentForms, TheAppointmentListShowsThisDidiYearAndFindsASubjectFragment)
{
    entry(5, QDate(2023, 8, 20), QDate(2023, 9, 2), "U", "Sommerurlaub"); // reaches into the year
    entry(6, QDate(2024, 4, 8), QDate(2024, 4, 9), "F", "Kurs Erste Hilfe");
    entry(7, QDate(2024, 9, 2), QDate(), "K", "Krank"); // the next year
    registry.doform(QStringLiteral("dsfTermine"));
    auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(w, nullptr);
    auto *f = qobject_cast<xselectform *>(w);
    if (!f)
        f = w->findChild<xselectform *>();
    ASSERT_NE(f, nullptr);
    w->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Termine suchen"));
    EXPECT_EQ(f->slm->lstList->model()->rowCount(), 2);
    typeInto(f, QStringLiteral("txtCtBetreff"), QStringLiteral("Hilfe"), After::Stay);
    clickButton(f, QStringLiteral("cmdSearch"));
    ASSERT_EQ(f->slm->lstList->model()->rowCount(), 1);
    const QAbstractItemModel *m = f->slm->lstList->model();
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c)
        cells << m->index(0, c).data().toString();
    EXPECT_TRUE(cells.contains(QStringLiteral("Kurs Erste Hilfe"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("Maier, Lena"))) << cells.join(u'|').toStdString();
}

// The range's presets offer the Didi years, "Dieses Kitajahr" at the start; "Kalender"
// needs an entry and opens the week calendar on its day.
TEST_F(AppointmentForms, TheAppointmentListsPresetsAndItsCalendarButton)
{
    entry(5, QDate(2023, 8, 20), QDate(2023, 8, 25), "U", "Sommerurlaub");
    entry(7, QDate(2024, 9, 2), QDate(), "K", "Krank");
    registry.doform(QStringLiteral("dsfTermine"));
    auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(w, nullptr);
    auto *f = qobject_cast<xselectform *>(w);
    f = f ? f : w->findChild<xselectform *>();
    ASSERT_NE(f, nullptr);
    w->show();
    auto *range = control<xcombodaterange>(f, QStringLiteral("cboZeitraum"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->currentText(), QStringLiteral("Dieses Kitajahr"));
    EXPECT_EQ(f->slm->lstList->model()->rowCount(), 0);
    auto *calendar = control<QPushButton>(f, QStringLiteral("cmdDsKalender"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_FALSE(calendar->isEnabled());

    // "Letztes Kitajahr" finds the summer's leave, "Nächstes Kitajahr" the sickness.
    const auto preset = [&](const QString &text) {
        range->setFocus();
        for (int i = 0; i < 40 && range->currentText() != text; ++i)
            press(range, range->findText(text) > range->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(range->currentText(), text);
        clickButton(f, QStringLiteral("cmdSearch"));
    };
    preset(QStringLiteral("Letztes Kitajahr"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(control<QWidget>(f, QStringLiteral("txtVon")))->text(),
              QStringLiteral("01.09.2022"));
    EXPECT_EQ(f->slm->lstList->model()->rowCount(), 1);
    preset(QStringLiteral("Nächstes Kitajahr"));
    ASSERT_EQ(f->slm->lstList->model()->rowCount(), 1);
    f->slm->lstList->setCurrentIndex(f->slm->lstList->model()->index(0, 0));
    QApplication::processEvents();
    ASSERT_TRUE(calendar->isEnabled());
    QTest::mouseClick(calendar, Qt::LeftButton);
    frmweekkal *week = nullptr;
    QObject *opened = nullptr;
    for (ManagedForm *m : formsRegistry().openForms())
        if (QObject *o = m->object()) {
            week =
                qobject_cast<frmweekkal *>(o) ? qobject_cast<frmweekkal *>(o) : o->findChild<frmweekkal *>();
            opened = o;
        }
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->ddate, QDate(2024, 9, 2));
    delete opened;
}

} // namespace
} // namespace kita::test
