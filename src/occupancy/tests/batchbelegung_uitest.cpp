// The batch actions over the marked bookings, worked as a user does: follow-ups for the
// bookings marked in the booking list with their protocol, the cases a run passes over,
// and one class or client area for all marked bookings.
#include "children/childbos.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "occupancy/batchbelegung.h"
#include "occupancy/forms/dsfbuchungen.h"
#include "occupancy/forms/frmbatchbelegungen.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// A check box reacts only over its indicator and text, so the click goes 8 pixels in from the left
// edge at half height. A click in the middle of a wide box could miss both and leave it unchanged.
void tick(QCheckBox *box)
{
    // A fatal assertion returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Gives each test the client tables, two client areas and a form factory of its own. The tests
// start a form through the registry or the factory, answer its prompts through the prompter, then
// compare the stored bookings and the written protocol.
class BatchBookings : public ClientFixture
{
protected:
    BatchBookings() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        // Area 2 lies below area 1, and its text "Hort am Bach" is what the area test picks from
        // the combo box. The angle brackets in the first name are deliberate: the protocol is an
        // HTML page and has to show them escaped.
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, "
                                             "name TEXT, name2 TEXT, parentnr INTEGER, einrichtng TEXT)")));
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, name2, parentnr, einrichtng) VALUES (1, 'K01', "
            "'Kita <Sonne>', 'Augsburg', 0, 'Kita Sonne'), (2, 'K01H', 'Hort', '', 1, 'Hort am Bach')")));
        setBoChangeLogOn(true);
        registerBatchBookingForms(factory);
        registerBookingListForms(factory);
        // The registry's factory has to be read before it is replaced. The other way round,
        // TearDown would put this fixture's own member back and leave the registry pointing at a
        // destroyed object.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        setBoChangeLogOn(false);
        formsRegistry().setFactory(saved);
        // Both directions count: a prompt nobody expected fails the test, and so does an expected
        // prompt that never came. The tests below rely on this and mostly don't check the prompter
        // themselves.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Adds a child and returns its key. The first name is fixed, so protocol lines begin with
    // "Lea" and the given name. A null leaving date means that the child stays.
    qint64 child(const QString &name, const QDate &austr = QDate())
    {
        return addRecord(QStringLiteral("ki"), {{QStringLiteral("name"), Value(name)},
                                                {QStringLiteral("vorname"), Value(QStringLiteral("Lea"))},
                                                {QStringLiteral("status"), Value(QStringLiteral("+"))},
                                                {QStringLiteral("aufndat"), Value(QDate(2024, 9, 1))},
                                                {QStringLiteral("austrdat"), Value(austr)}});
    }
    // Adds a booking and returns its key. A null end date makes it open-ended. The class number is
    // computed from the class text, so the two agree in the test data. The remark is filled in
    // because a follow-up must not take it over, while times and category must be copied.
    qint64 booking(qint64 kindnr, const QDate &von, const QDate &bis, bool schulkind = false,
                   const QString &klasse = QString(), const QString &art = QStringLiteral("0"))
    {
        return addRecord(QStringLiteral("be"),
                         {{QStringLiteral("kindnr"), Value(kindnr)},
                          {QStringLiteral("art"), Value(art)},
                          {QStringLiteral("belvon"), Value(von)},
                          {QStringLiteral("belbis"), Value(bis)},
                          {QStringLiteral("schulkind"), Value(schulkind)},
                          {QStringLiteral("klassebez"), Value(klasse)},
                          {QStringLiteral("klasse"), Value(qint64(classNumber(klasse)))},
                          {QStringLiteral("buzeitkat"), Value(qint64(4))},
                          {QStringLiteral("zeiten"), Value::memo(QStringLiteral("0730-1300"))},
                          {QStringLiteral("bemerk"), Value::memo(QStringLiteral("nur diese"))}});
    }
    // Builds the cursor of marked keys that the batch forms receive by name. An earlier cursor of
    // that name is dropped first, so each call starts empty. The checks are non-fatal because a
    // function with a return value can't use the fatal ones.
    QString marked(const QList<qint64> &keys)
    {
        const QString name = QStringLiteral("curATK");
        cursor::drop(db(), name);
        EXPECT_TRUE(cursor::createEmpty(db(), name, {FieldDef{QStringLiteral("n_id"), u'I', 4}}));
        // The keys keep the order given here; the second test expects its protocol lines in that
        // order.
        for (qint64 k : keys)
            EXPECT_TRUE(cursor::append(db(), name, {{QStringLiteral("n_id"), Value(k)}}));
        return name;
    }
    // One string per record with the columns joined by "|", for example "1|4a|4".
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    // The protocol last shown.
    QString protocol()
    {
        // The protocol prompt carries the path of the written page as its text, so the page is
        // read from there. Call this while the protocol is still the last prompt. With no prompt
        // or an unreadable file the result is empty, and the checks on the page's text fail.
        if (prompter.prompts().isEmpty())
            return QString();
        QFile f(prompter.prompts().constLast().text);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    FormFactory factory;
    // Borrowed from the registry for the length of one test, not owned.
    FormFactory *saved = nullptr;
};

// The whole path from the booking list: search, mark all, pick the action from the menu, confirm
// in the dialog, then look at records and protocol.
TEST_F(BatchBookings, TwentyMarkedBookingsGetTwentyFollowUpsAndPupilsTheNextClass)
{
    for (int i = 1; i <= 20; ++i) {
        // The number is padded to two digits, giving Kind01 to Kind20.
        const qint64 k = child(QStringLiteral("Kind%1").arg(i, 2, 10, QChar(u'0')));
        // Every other child is a pupil of a class "3a"; the others carry a class text "2"
        // without being pupils.
        booking(k, QDate(2024, 9, 1), QDate(), i % 2 == 1,
                i % 2 == 1 ? QStringLiteral("3a") : QStringLiteral("2"));
    }
    ManagedForm *made = factory.create(QStringLiteral("dsfBuchungen"), {});
    ASSERT_NE(made, nullptr);
    QPointer<QWidget> window = qobject_cast<QWidget *>(made->object());
    // The created object may be the selection form itself or a window that contains it; both are
    // accepted.
    auto *list = qobject_cast<xselectform *>(window.data()) ? qobject_cast<xselectform *>(window.data())
                                                            : window->findChild<xselectform *>();
    ASSERT_NE(list, nullptr);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A search without criteria asks first. The answer has to be queued before the click, because
    // the question appears while the click is being handled.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(list, QStringLiteral("cmdSearch"));
    QTableView *v = list->slm->lstList;
    ASSERT_EQ(v->model()->rowCount(), 20);
    // The batch action works on the marked rows, so the selection has to have reached the form
    // before the action button is pressed.
    v->selectAll();
    QApplication::processEvents();

    // The prompts are queued in the order of the run: the action menu, the confirmation, the
    // protocol. The follow-up date is the day after the end date, 31.08.2026 giving 01.09.2026.
    prompter.expectMenu(QString(), QStringLiteral("Buchungen abschließen und ggf. Folgebuchungen anlegen"))
        .expectQuestion(
            QStringLiteral("Möchten Sie wirklich alle markierten Buchungen zum 31.08.2026 beenden und "
                           "eine Folgebuchung gültig ab 01.09.2026 anlegen?"),
            true)
        .expectProtocol(QStringLiteral(".htm"));
    // A guarded pointer, because the dialog may already be deleted when the test looks at it
    // again. A null pointer and a hidden dialog both count as closed.
    QPointer<QWidget> dialog;
    // Set up before the click on the action button, since a modal dialog does not let that click
    // return until it is closed.
    whenModal([&dialog](QWidget *w) {
        dialog = w;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Buchungen bearbeiten"));
        // The end date is proposed by the dialog; nothing has been typed yet.
        EXPECT_EQ(control<xdatetextbox>(w, QStringLiteral("txtEndDate"))->text(),
                  QStringLiteral("31.08.2026"));
        auto *ok = control<QPushButton>(w, QStringLiteral("cmdOK"));
        EXPECT_EQ(ok->text(), QStringLiteral("Buchungen beenden"));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("txtFolgeBis"))->isVisible());
        // Ticking the follow-up box changes what the button announces and reveals the field for
        // the follow-ups' end. Left empty, as here, that field makes them open-ended.
        tick(control<QCheckBox>(w, QStringLiteral("chkFolgeBuchung")));
        EXPECT_EQ(ok->text(), QStringLiteral("Folgebuchungen anlegen"));
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("txtFolgeBis"))->isVisible());
        tick(control<QCheckBox>(w, QStringLiteral("chkNextKlasse")));
        EXPECT_TRUE(renderPng(w, QStringLiteral("occupancy_frmbatchfolgebuchung")));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    clickButton(list, QStringLiteral("cmdAktionen"));
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()); // closed after the run
    delete window;

    // The original bookings are closed in place: same begin, new end, all 20 of them.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.belegung WHERE belvon = '2024-09-01' AND "
                                  "belbis = '2026-08-31'")),
              QStringList{"20"});
    // The follow-ups: open-ended from the next day with the booking's data, the remark
    // left behind; pupils in the next class, the others' class text as it was.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT schulkind, klassebez, klasse, buzeitkat, zeiten, coalesce(bemerk, ''), "
                            "count(*) FROM main.belegung WHERE belvon = '2026-09-01' AND (belbis IS NULL OR "
                            "belbis = '') GROUP BY 1, 2, 3, 4, 5, 6 ORDER BY 1")),
        (QStringList{"0|2|2|4|0730-1300||10", "1|4a|4|4|0730-1300||10"}));

    const QString page = protocol();
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Protokoll zur Änderung von Buchungen</title>")));
    // The heading joins name, second name and the day of the run. "<Sonne>" arrives escaped;
    // unescaped, a browser would take it for a tag and drop it.
    EXPECT_TRUE(page.contains(QStringLiteral("Kita &lt;Sonne&gt; Augsburg, 06.10.2025")));
    EXPECT_TRUE(page.contains(QStringLiteral("Beenden der Buchungen zum 31.08.2026 und Anlage neuer "
                                             "Buchungen ab dem 01.09.2026 mit Folgeklasse.")));
    // Two green lines for each booking, one for closing it and one for its follow-up: 20 x 2 = 40.
    // A booking passed over would bring a gray line and lower the count.
    EXPECT_EQ(page.count(QStringLiteral("<span class=\"green\">")), 40);
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<span class=\"green\">Lea Kind07: Buchung wurde zum 31.08.2026 abgeschlossen.</span><br />")));
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<span class=\"green\">Lea Kind07: Folgebuchung ab dem 01.09.2026 wurde angelegt.</span><br />")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("<p><b>Es wurden 20 Buchungen zum 31.08.2026 beendet.<br />Es wurden 20 "
                                     "Folgebuchungen dazu angelegt.</b></p>")));
}

// Each marked booking stands for one case. Records, protocol lines and totals must agree: three
// bookings closed (Geht, Vorgebucht, Ferien) and two follow-ups made (Fertig, Ferien).
TEST_F(BatchBookings, ARunPassesOverWhatItMustNotTouchAndSaysWhy)
{
    // Begins after the chosen end date, so it can't be ended on it and stays as it is.
    const qint64 later = booking(child(QStringLiteral("Später")), QDate(2026, 10, 1), QDate());
    // The child leaves on the end date itself. The booking is still closed, but a follow-up from
    // the next day would lie after the leaving date.
    const qint64 leaving =
        booking(child(QStringLiteral("Geht"), QDate(2026, 8, 31)), QDate(2024, 9, 1), QDate());
    // Already ends on the chosen date: it is not closed again and doesn't count as closed, yet it
    // does get its follow-up.
    const qint64 ended = booking(child(QStringLiteral("Fertig")), QDate(2024, 9, 1), QDate(2026, 8, 31));
    const qint64 k4 = child(QStringLiteral("Vorgebucht"));
    // Closed like the others, but the child's next booking of the same kind already starts on
    // 01.09.2026, so no follow-up is added.
    const qint64 booked = booking(k4, QDate(2024, 9, 1), QDate());
    booking(k4, QDate(2026, 9, 1), QDate(2027, 8, 31));
    // A holiday booking in the follow-up's time is of another kind.
    const qint64 k5 = child(QStringLiteral("Ferien"));
    const qint64 holiday = booking(k5, QDate(2024, 9, 1), QDate());
    booking(k5, QDate(2026, 9, 1), QDate(2026, 9, 30), false, QString(), QStringLiteral("F"));
    // An old booking followed by a newer one is not carried on over the newer one.
    const qint64 k6 = child(QStringLiteral("Alt"));
    const qint64 old = booking(k6, QDate(2024, 9, 1), QDate(2025, 7, 31));
    booking(k6, QDate(2025, 8, 1), QDate());
    // 9999 is a key that none of the nine bookings made here should have. It stands last, and no
    // protocol line is expected for it.
    const QString cursorName = marked({later, leaving, ended, booked, holiday, old, 9999});

    // Two refusals, then the same question twice, answered first with no and then with yes. The
    // order matches the four clicks on OK below.
    prompter.expectMessage(QStringLiteral("Das gewählte Enddatum kann nicht so weit in der Zukunft liegen!"))
        .expectMessage(QStringLiteral("Das Ende der Folgebuchungen muss nach dem 31.08.2026 liegen!"))
        .expectQuestion(QStringLiteral("beenden und eine Folgebuchung gültig ab 01.09.2026 anlegen?"), false)
        .expectQuestion(QStringLiteral("beenden und eine Folgebuchung gültig ab 01.09.2026 anlegen?"), true)
        .expectProtocol(QStringLiteral(".htm"));
    whenModal([](QWidget *w) {
        typeInto(w, QStringLiteral("txtEndDate"), QStringLiteral("01.01.2031"));
        clickButton(w, QStringLiteral("cmdOK"));
        // A valid end date again, so that the next refusal can only come from the follow-ups' end,
        // 31.07.2026, which lies before 31.08.2026.
        typeInto(w, QStringLiteral("txtEndDate"), QStringLiteral("31.08.2026"));
        tick(control<QCheckBox>(w, QStringLiteral("chkFolgeBuchung")));
        typeInto(w, QStringLiteral("txtFolgeBis"), QStringLiteral("31.07.2026"));
        clickButton(w, QStringLiteral("cmdOK"));
        // An empty end is allowed and makes the follow-ups open-ended. That is why the protocol
        // shows "bis ." with no date between.
        typeInto(w, QStringLiteral("txtFolgeBis"), QString());
        clickButton(w, QStringLiteral("cmdOK")); // "No": the dialog stays
        ASSERT_TRUE(w->isVisible());
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("frmbatchfolgebuchung"), {Value(cursorName)});

    // Eleven records: the nine set up above and two follow-ups. The kind is part of the sort order
    // because Ferien has two bookings starting on 01.09.2026.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.name, b.art, b.belvon, coalesce(b.belbis, '') FROM main.belegung b "
                            "JOIN main.kind k ON k.kindnr = b.kindnr ORDER BY k.name, b.belvon, b.art")),
        (QStringList{"Alt|0|2024-09-01|2025-07-31", "Alt|0|2025-08-01|", "Ferien|0|2024-09-01|2026-08-31",
                     "Ferien|0|2026-09-01|", "Ferien|F|2026-09-01|2026-09-30",
                     "Fertig|0|2024-09-01|2026-08-31", "Fertig|0|2026-09-01|", "Geht|0|2024-09-01|2026-08-31",
                     "Später|0|2026-10-01|", "Vorgebucht|0|2024-09-01|2026-08-31",
                     "Vorgebucht|0|2026-09-01|2027-08-31"}));
    const QString page = protocol();
    const QStringList expected = {
        "<span class=\"gray\">Lea Später: Die gewählte Buchung beginnt erst am 01.10.2026.</span>",
        "<span class=\"green\">Lea Geht: Buchung wurde zum 31.08.2026 abgeschlossen.</span>",
        "<span class=\"gray\">Lea Geht: Das Kind tritt bereits zum 31.08.2026 aus der Einrichtung aus. Keine "
        "Folgebuchung angelegt.</span>",
        "<span class=\"gray\">Lea Fertig: Buchung ist bereits zum 31.08.2026 abgeschlossen.</span>",
        "<span class=\"green\">Lea Fertig: Folgebuchung ab dem 01.09.2026 wurde angelegt.</span>",
        "<span class=\"gray\">Lea Vorgebucht: Es existiert bereits mindestens eine Buchung im Zeitraum "
        "01.09.2026 "
        "bis . Keine Folgebuchung angelegt.</span>",
        "<span class=\"green\">Lea Ferien: Folgebuchung ab dem 01.09.2026 wurde angelegt.</span>",
        "<span class=\"gray\">Lea Alt: Die Buchung endet am 31.07.2025; danach beginnt bereits eine weitere "
        "Buchung. Buchung nicht geändert.</span>",
        "<p><b>Es wurden 3 Buchungen zum 31.08.2026 beendet.<br />Es wurden 2 Folgebuchungen dazu "
        "angelegt.</b></p>",
    };
    // Each search starts at the previous hit, so the lines must appear in the expected order as
    // well as be present. After a miss the position stays, and the remaining lines are still
    // checked.
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype found = page.indexOf(line, at);
        EXPECT_GE(found, 0) << line.toStdString();
        at = found < 0 ? at : found;
    }
    // The sentence closes right after the date. With the next-class box ticked it would go on with
    // "mit Folgeklasse".
    EXPECT_TRUE(
        page.contains(QStringLiteral("Beenden der Buchungen zum 31.08.2026 und Anlage neuer Buchungen ab "
                                     "dem 01.09.2026.</p>")));
}

// One pupil to change, one pupil who already has the class, and one child who carries a class text
// without being a pupil. Setting the class must change only the first; setting the area must reach
// all three.
TEST_F(BatchBookings, AClassGoesToPupilsOnlyAndAnAreaToAllMarkedBookings)
{
    const qint64 pupil =
        booking(child(QStringLiteral("Schule")), QDate(2024, 9, 1), QDate(), true, QStringLiteral("3a"));
    const qint64 same =
        booking(child(QStringLiteral("Gleich")), QDate(2024, 9, 1), QDate(), true, QStringLiteral("4b"));
    const qint64 small =
        booking(child(QStringLiteral("Klein")), QDate(2024, 9, 1), QDate(), false, QStringLiteral("2"));
    const QString cursorName = marked({pupil, same, small});

    // The first click finds the class empty and is refused with the dialog left open. The second
    // changes one booking: "Gleich" already has 4b, and "Klein" is no pupil.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie die Klasse aus!"))
        .expectMessage(QStringLiteral("Bei 1 Buchungen wurde die Klasse gesetzt!"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Klassenstufe zuordnen"));
        clickButton(w, QStringLiteral("cmdUebernehmen"));
        // The blanks around the class are typed on purpose; the stored text is "4b".
        typeInto(w, QStringLiteral("txtKlasse"), QStringLiteral(" 4b "));
        EXPECT_TRUE(renderPng(w, QStringLiteral("occupancy_frmbatcheditbelegungen_klasse")));
        clickButton(w, QStringLiteral("cmdUebernehmen"));
    });
    // The second parameter decides what the form sets, and with it the title and the input field:
    // the class here, the client area further down.
    formsRegistry().doform(QStringLiteral("frmbatcheditbelegungen"),
                           {Value(cursorName), Value(QStringLiteral("KLASSE"))});
    // The class number follows the text: "3a" with 3 becomes "4b" with 4. The third booking keeps
    // "2" and 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, klassebez, klasse FROM main.belegung ORDER BY idnr")),
              (QStringList{QString::number(pupil) + "|4b|4", QString::number(same) + "|4b|4",
                           QString::number(small) + "|2|2"}));

    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Bereich aus!"))
        .expectMessage(QStringLiteral("Bei 3 Buchungen wurde der Einrichtungsbereich gesetzt!"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Einrichtungsbereich zuordnen"));
        auto *combo = control<QComboBox>(w, QStringLiteral("cboBereich"));
        ASSERT_NE(combo, nullptr);
        // Nothing is preselected, so taking over at once is refused instead of assigning some
        // first area to the bookings.
        EXPECT_EQ(combo->currentIndex(), -1);
        clickButton(w, QStringLiteral("cmdUebernehmen"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Hort am Bach")));
        EXPECT_TRUE(renderPng(w, QStringLiteral("occupancy_frmbatcheditbelegungen_mb")));
        clickButton(w, QStringLiteral("cmdUebernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbatcheditbelegungen"),
                           {Value(cursorName), Value(QStringLiteral("MB"))});
    // A single distinct value proves that all three bookings were set; 2 is the number of "Hort am
    // Bach" in the area table.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT mbnr FROM main.belegung")), QStringList{"2"});

    // The same area once more: no booking would change, so the form reports that nothing was set
    // instead of a count.
    prompter.expectMessage(QStringLiteral("Es konnten keine Daten gesetzt werden!"));
    whenModal([](QWidget *w) {
        auto *combo = control<QComboBox>(w, QStringLiteral("cboBereich"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Hort am Bach")));
        clickButton(w, QStringLiteral("cmdUebernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbatcheditbelegungen"),
                           {Value(cursorName), Value(QStringLiteral("MB"))});
}

TEST_F(BatchBookings, WithoutItsKeyCursorNoDialogOpens)
{
    // The cursor named below was never created. The message is queued twice, once for each form,
    // and no modal handler is set up because neither form may open a dialog.
    prompter.expectMessage(QStringLiteral("Keine gültigen Daten übergeben!"))
        .expectMessage(QStringLiteral("Keine gültigen Daten übergeben!"));
    formsRegistry().doform(QStringLiteral("frmbatcheditbelegungen"),
                           {Value(QStringLiteral("curFehlt")), Value(QStringLiteral("MB"))});
    formsRegistry().doform(QStringLiteral("frmbatchfolgebuchung"), {Value(QStringLiteral("curFehlt"))});
}

} // namespace
} // namespace kita::test
