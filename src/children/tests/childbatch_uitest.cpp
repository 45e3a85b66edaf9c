// The batch forms over the children marked in the child list, worked as a user does:
// leaving with its protocol, a feature, new child ids and a group for the marked
// children.

#include "children/childbos.h"
#include "children/forms/childbatchforms.h"
#include "children/tests/childfixture.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/session.h"
#include "data/sysids.h"
#include "kitayear/kijas.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringDecoder>

namespace kita::test {
namespace {

// A click on the box of a check box, as a user ticks it.
void tick(QCheckBox *box)
{
    // A null box is passed over without a failure, so a missing check box shows up only in the
    // later checks of the data. The point lies 8 pixels from the left edge at half height, on the
    // box itself and not in the empty space beside the caption. A click toggles, so ticking the
    // same box twice leaves it as it was.
    if (box)
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// A test marks children with marked(), tells the prompter which prompts to expect, hands whenModal
// the steps for the dialog and then calls doform. That order matters: doform brings up the modal
// form, so the steps have to be waiting before the call, and the checks on the tables come after
// it has returned.
class BatchForms : public ClientFixture
{
protected:
    // The default day of childClient, 6 October 2025, is part of the expected results: the
    // protocol's file name holds 20251006 and its head 06.10.2025.
    BatchForms() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The client's names, for the protocol's head.
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, "
                                             "name TEXT, name2 TEXT)")));
        // The angle brackets in the name are there on purpose: the protocol has to show them
        // escaped. The head joins name and name2 with a blank, giving "Kita <Sonne> Augsburg" as
        // the reader sees it.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, name2) VALUES (1, 'K01', "
                                     "'Kita <Sonne>', 'Augsburg')")));
        // This switch lives outside the fixture, so TearDown turns it off again for the tests that
        // follow.
        setBoChangeLogOn(true);
        registerChildBatchForms(factory);
        // The factory in use is remembered before it is replaced. The new one is a member of this
        // fixture and dies with it, so the registry must be given the old one back in TearDown.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        setBoChangeLogOn(false);
        formsRegistry().setFactory(saved);
        // Checks both directions for every test here: no prompt came that the test did not
        // announce, and no announced prompt failed to come. A test that calls expectMessage
        // therefore needs no check of its own that the message appeared.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Adds a child and returns its key. Without austr the leaving date is an invalid QDate, which
    // stands for a child that has not left. All children share the first name Lea, which the
    // protocol prints after the surname.
    qint64 child(const QString &name, const QDate &austr = QDate())
    {
        return addRecord(QStringLiteral("ki"), {{QStringLiteral("name"), Value(name)},
                                                {QStringLiteral("vorname"), Value(QStringLiteral("Lea"))},
                                                {QStringLiteral("aufndat"), Value(QDate(2024, 9, 1))},
                                                {QStringLiteral("austrdat"), Value(austr)}});
    }
    // The list's key cursor of the marked children, in list order.
    QString marked(const QList<qint64> &kinder)
    {
        // The name is fixed, so a second call within a test replaces the first cursor. Dropping it
        // first keeps createEmpty from meeting one of the same name.
        const QString name = QStringLiteral("curMarkiert");
        cursor::drop(db(), name);
        EXPECT_TRUE(cursor::createEmpty(
            db(), name,
            {FieldDef{QStringLiteral("n_id"), u'I', 4}, FieldDef{QStringLiteral("c_sel"), u'N', 1}}));
        // Rows are appended in the order of the list passed in, not by key. The test of the new
        // ids depends on this, because the ids are handed out in cursor order.
        for (qint64 k : kinder)
            EXPECT_TRUE(cursor::append(
                db(), name,
                {{QStringLiteral("n_id"), Value(k)}, {QStringLiteral("c_sel"), Value(qint64(0))}}));
        return name;
    }
    // Gives one string per row with the columns joined by "|". An empty column leaves nothing
    // between the bars, so an open period of child 1 reads "1|2024-09-01|".
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }

    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(BatchForms, LeavingClosesTheMarkedChildrensPeriodsAndWritesTheProtocol)
{
    // The surname holds a tag and an ampersand, so the protocol shows whether names are escaped
    // before they go into the page.
    const qint64 a = child(QStringLiteral("Kurz <b>&"));
    const qint64 b = child(QStringLiteral("Lang"));
    // This child left on 30 June 2025, before the run. The form has to leave its data alone and
    // keep it out of the protocol and the count.
    const qint64 left = child(QStringLiteral("Früh"), QDate(2025, 6, 30));
    for (qint64 k : {a, b, left}) {
        // An open booking from 1 September 2024, which the form should end on the leaving date for
        // a and b.
        addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(k)},
                                         {QStringLiteral("belvon"), Value(QDate(2024, 9, 1))},
                                         {QStringLiteral("belbis"), Value(QDate())}});
        addRecord(QStringLiteral("gk"), {{QStringLiteral("kindnr"), Value(k)},
                                         {QStringLiteral("grunr"), Value(qint64(1))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("1"))},
                                         {QStringLiteral("gkvon"), Value(QDate(2024, 9, 1))},
                                         {QStringLiteral("gkbis"), Value(QDate())}});
        addRecord(QStringLiteral("es"), {{QStringLiteral("kindnr"), Value(k)},
                                         {QStringLiteral("esvon"), Value(QDate(2024, 9, 1))}});
        addRecord(QStringLiteral("bg"), {{QStringLiteral("kindnr"), Value(k)},
                                         {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                                         {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))}});
    }
    // A booking of the first child that begins after the leaving date goes.
    addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(a)},
                                     {QStringLiteral("belvon"), Value(QDate(2026, 1, 1))},
                                     {QStringLiteral("belbis"), Value(QDate(2026, 7, 31))}});

    // The child that has already left stands between the other two, so passing it over must not
    // end the run: b comes after it and still has to be changed.
    const QString cursorName = marked({a, left, b});
    prompter.expectProtocol(QStringLiteral("Austritt_K01_"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Austritt festlegen"));
        typeInto(w, QStringLiteral("txtGrund"), QStringLiteral("Umzug"));
        // The first click comes without a date and brings the message checked after doform. The
        // form stays open, and the reason typed before it is kept, as the later "Umzug" in the
        // table shows.
        clickButton(w, QStringLiteral("Austritt setzen"));
        typeInto(w, QStringLiteral("txtDatum"), QStringLiteral("31.12.2025"));
        // This is the one box the steps touch. The fee box stays as the form opens it, which the
        // count of open fee agreements below relies on.
        tick(control<QCheckBox>(w, QStringLiteral("chkBuchungen")));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_frmaustrittkinder")));
        clickButton(w, QStringLiteral("Austritt setzen"));
    });
    formsRegistry().doform(QStringLiteral("frmaustrittkinder"), {Value(cursorName)});
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Bitte geben Sie ein Austrittsdatum an!")));

    const QString ka = QString::number(a), kb = QString::number(b), kl = QString::number(left);
    // The child that left before keeps 2025-06-30 and an empty reason. The expected order relies
    // on keys that rise in the order the children were added.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, austrdat, austrgrund FROM main.kind ORDER BY kindnr")),
              (QStringList{ka + "|2025-12-31|Umzug", kb + "|2025-12-31|Umzug", kl + "|2025-06-30|"}));
    // Child a had two bookings and shows one: the open one now ends on 2025-12-31, while the one
    // from 2026-01-01 began after that date and was deleted. The third child's booking stays open.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT kindnr, belvon, belbis FROM main.belegung ORDER BY kindnr, belvon")),
        (QStringList{ka + "|2024-09-01|2025-12-31", kb + "|2024-09-01|2025-12-31", kl + "|2024-09-01|"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, gkbis FROM main.gruki ORDER BY kindnr")),
              (QStringList{ka + "|2025-12-31", kb + "|2025-12-31", kl + "|"}));
    // Meals and, with the fee box unticked, fee agreements stay open.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.essenbuc WHERE esbis IS NULL OR esbis = ''")),
              QStringList{"3"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM main.bbeleg WHERE gueltigbis IS NULL OR gueltigbis = ''")),
        QStringList{"3"});

    // The protocol: its name, the escaped names, a green line per child changed.
    ASSERT_FALSE(prompter.prompts().isEmpty());
    // The text of the last prompt is the path of the protocol file, which is read back from there.
    const QString file = prompter.prompts().constLast().text;
    // The part after the dash is not fixed, so the check stops there and looks at the ending
    // separately.
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Austritt_K01_20251006-")))
        << file.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".htm")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The page is written in windows-1252. Decoded as UTF-8 the umlauts would be lost, and the
    // check that "Früh" is absent would then pass whatever the page held.
    QStringDecoder cp1252("windows-1252");
    const QString page = cp1252.decode(f.readAll());
    EXPECT_TRUE(
        page.contains(QStringLiteral("Kurz &lt;b&gt;&amp;, Lea: Austritt am 31.12.2025, Grund: Umzug")));
    // Looks for the tag together with the ampersand, because the page has a <b> of its own around
    // the closing line.
    EXPECT_FALSE(page.contains(QStringLiteral("<b>&")));
    EXPECT_TRUE(page.contains(QStringLiteral("Kita &lt;Sonne&gt; Augsburg, 06.10.2025")));
    // Two hits, one for a and one for b. The closing line does not repeat the phrase, so it does
    // not add to the count.
    EXPECT_EQ(page.count(QStringLiteral("Austritt am 31.12.2025")), 2);
    EXPECT_FALSE(page.contains(QStringLiteral("Früh")));
    EXPECT_TRUE(page.contains(QStringLiteral("Buchung 01.01.2026 bis 31.07.2026 entfernt")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Bei 2 Kindern wurden die Austrittsdaten gesetzt!</b>")));
}

// The counterpart to the test above, where a child with an earlier leaving date is passed over:
// after a double click on the caption of the date, its date is overwritten.
TEST_F(BatchForms, TheCaptionsDoubleClickSetsTheLeavingOfAChildThatLeftBefore)
{
    const qint64 k = child(QStringLiteral("Früh"), QDate(2025, 6, 30));
    prompter.expectProtocol(QStringLiteral("Austritt_K01_"));
    whenModal([](QWidget *w) {
        QLabel *caption = control<QLabel>(w, QStringLiteral("lblDatum"));
        // The double click has to come before the button, since it changes which children are
        // taken. The bold caption is the sign that this mode is on.
        QTest::mouseDClick(caption, Qt::LeftButton);
        EXPECT_TRUE(caption->font().bold());
        typeInto(w, QStringLiteral("txtDatum"), QStringLiteral("31.12.2025"));
        clickButton(w, QStringLiteral("Austritt setzen"));
    });
    // Opened with the child's number alone.
    formsRegistry().doform(QStringLiteral("frmaustrittkinder"), {Value(k)});
    EXPECT_EQ(rows(QStringLiteral("SELECT austrdat FROM main.kind")), QStringList{"2025-12-31"});
}

// The cursor named here was not created. No whenModal is set up, because the message is to come in
// place of the form.
TEST_F(BatchForms, NoCursorNoForm)
{
    prompter.expectMessage(QStringLiteral("Keine gültigen Daten übergeben!"));
    formsRegistry().doform(QStringLiteral("frmbatcheditkinder"),
                           {Value(QStringLiteral("curFehlt")), Value(QStringLiteral("MM"))});
}

TEST_F(BatchForms, AFeatureForTheMarkedChildren)
{
    // One name is contained in the other. Searching a child's features for "Brille" as plain text
    // would also hit "Sonnenbrille" and wrongly take child b as having it.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.merkmal (bez) VALUES ('Brille'), ('Sonnenbrille')")));
    const qint64 a = child(QStringLiteral("Kurz")), b = child(QStringLiteral("Lang"));
    bokind k;
    ASSERT_TRUE(k.read(Value(b)));
    // The features are kept as one text with a semicolon before and after each name, which lets
    // ";Brille;" be told from ";Sonnenbrille;".
    k.ds.set(QStringLiteral("merkmale"), Value::memo(QStringLiteral(";Sonnenbrille;")));
    ASSERT_TRUE(k.write());
    const QString cursorName = marked({a, b});
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie ein Merkmal aus!"));
    prompter.expectMessage(QStringLiteral("Bei 2 Kindern wurden die Daten gesetzt!"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Merkmal zuordnen"));
        clickButton(w, QStringLiteral("Übernehmen"));
        auto *combo = control<QComboBox>(w, QStringLiteral("cboMerkmal"));
        // findText looks for the whole text by default, so it does not stop at "Sonnenbrille".
        // Without a hit it gives -1, which would clear the choice and bring the first message
        // again.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Brille")));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_frmbatcheditkinder_mm")));
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbatcheditkinder"),
                           {Value(cursorName), Value(QStringLiteral("MM"))});
    // The new feature is added behind those already there: ";Sonnenbrille;" becomes
    // ";Sonnenbrille;Brille;", with one semicolon shared between the two.
    EXPECT_EQ(rows(QStringLiteral("SELECT merkmale FROM main.kind ORDER BY kindnr")),
              (QStringList{";Brille;", ";Sonnenbrille;Brille;"}));
}

TEST_F(BatchForms, NewIdsAdvanceTheCounter)
{
    const qint64 a = child(QStringLiteral("Kurz")), b = child(QStringLiteral("Lang")),
                 c = child(QStringLiteral("Mittel"));
    // The counter holds the next id to hand out. With the cursor order c, a, b, child c gets 120,
    // a gets 121 and b gets 122, and the counter ends at 123.
    SetID(QStringLiteral("KINDID"), Value(qint64(120)));
    const QString cursorName = marked({c, a, b});
    prompter.expectMessage(QStringLiteral("Bei 3 Kindern wurden die Daten gesetzt!"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Gruppe zuordnen"));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_frmbatcheditkinder_id")));
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbatcheditkinder"),
                           {Value(cursorName), Value(QStringLiteral("ID"))});
    // Sorted by key the children come as a, b, c, so the ids read 121, 122, 120. Ids given out in
    // key order would read 120, 121, 122 and fail here.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindid FROM main.kind ORDER BY kindnr")),
              (QStringList{"121", "122", "120"}));
    EXPECT_EQ(GetID(QStringLiteral("KINDID")), 123);
}

TEST_F(BatchForms, AGroupForTheMarkedChildren)
{
    addRecord(QStringLiteral("gr"), {{QStringLiteral("bez"), Value(QStringLiteral("Bären"))},
                                     {QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    // The second group has type A, an action group, and its key is kept for the check of the row
    // written at the end.
    const qint64 musik =
        addRecord(QStringLiteral("gr"), {{QStringLiteral("bez"), Value(QStringLiteral("Musik"))},
                                         {QStringLiteral("typ"), Value(QStringLiteral("A"))}});
    // Child b left on 31 August 2025, one day before the group is to begin on 1 September. It gets
    // no row, which is why the message speaks of 1 child.
    const qint64 a = child(QStringLiteral("Kurz")), b = child(QStringLiteral("Lang"), QDate(2025, 8, 31));
    const QString cursorName = marked({a, b});
    // The three messages belong to the three clicks on the button: without a group, with a group
    // but no start date, and with both.
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie eine Gruppe aus!"));
    prompter.expectMessage(QStringLiteral("Bitte geben Sie ein Anfangsdatum für die Gruppenzuordnung an!"));
    prompter.expectMessage(QStringLiteral("Bei 1 Kindern wurde die Gruppenzuordnung übernommen!"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Gruppe / Aktionsgruppe zuordnen"));
        clickButton(w, QStringLiteral("Übernehmen"));
        auto *combo = control<QComboBox>(w, QStringLiteral("cboGruppe"));
        auto *abschliessen = control<QCheckBox>(w, QStringLiteral("chkAbschliessen"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("1 Bären")));
        // The box for closing is open to the action group and locked for the ordinary one, so it
        // has to follow each change of the combo box.
        EXPECT_FALSE(abschliessen->isEnabled());
        combo->setCurrentIndex(combo->findText(QStringLiteral("2 Musik")));
        EXPECT_TRUE(abschliessen->isEnabled());
        clickButton(w, QStringLiteral("Übernehmen"));
        typeInto(w, QStringLiteral("txtVon"), QStringLiteral("01.09.2025"));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_frmbatchgruppenzuordnung")));
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbatchgruppenzuordnung"), {Value(cursorName)});
    // The type A in the row comes from the chosen group, and the empty end leaves the assignment
    // open. A row for child b would make the list longer and fail the check.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, grunr, typ, gkvon, gkbis FROM main.gruki")),
              QStringList{QString::number(a) + "|" + QString::number(musik) + "|A|2025-09-01|"});
}

TEST_F(BatchForms, ReimbursementMonthsOfTheMarkedChildren)
{
    const qint64 a = child(QStringLiteral("Kurz")), b = child(QStringLiteral("Lang"));
    // The column holds one character per month. Child a lacks the A for April 2020, while child b
    // already has it and so is not counted as changed.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.kind SET ebe2020 = 'MJ45' WHERE kindnr = ?"), {Value(a)}));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET ebe2020 = 'A' WHERE kindnr = ?"), {Value(b)}));
    const QString cursorName = marked({a, b});
    prompter.expectQuestion(
        QStringLiteral(
            "Soll die staatliche Beitragserstattung für den Monat April 2020 bei den markierten Kindern "
            "jetzt gesetzt werden?"),
        true);
    prompter.expectMessage(QStringLiteral("Bei 1 Kindern wurde die Beitragserstattung gesetzt."));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Staatliche Beitragserstattung Corona-Pandemie"));
        tick(control<QCheckBox>(w, QStringLiteral("chkMonatA")));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_frmbatcheberstattung")));
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbatcheberstattung"),
                           {Value(cursorName), Value(QStringLiteral("B"))});
    // April is put in its place at the front, not at the end: "MJ45" becomes "AMJ45". The digits,
    // which mark months of 2021, are untouched by this form.
    EXPECT_EQ(rows(QStringLiteral("SELECT ebe2020 FROM main.kind ORDER BY kindnr")),
              (QStringList{"AMJ45", "A"}));

    // 2021, no month chosen and the attendance not asked: every 2021 mark goes.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.kind SET aufndat = '2021-03-01', ebe2020 = 'J25' WHERE kindnr = ?"),
        {Value(a)}));
    prompter.expectQuestion(
        QStringLiteral("Sie haben keine Monate ausgewählt. Sollen bei allen markierten Kindern"), true);
    // Child b has just the A of 2020 and nothing of 2021 to lose, so one child is counted.
    prompter.expectMessage(QStringLiteral("Bei 1 Kindern wurde die Beitragserstattung zurückgesetzt."));
    whenModal([](QWidget *w) {
        tick(control<QCheckBox>(w, QStringLiteral("chkBehalten")));
        // Read after the tick, so this is the explanation that goes with the box in its new state.
        EXPECT_EQ(control<QLabel>(w, QStringLiteral("lblBehalten"))->text(),
                  QStringLiteral(
                      "Bei den markierten Kindern werden die fünf Erstattungsmonate entsprechend der hier "
                      "angegebenen Auswahl gesetzt."));
        EXPECT_TRUE(renderPng(w, QStringLiteral("children_frmbatcheberstattung2021")));
        clickButton(w, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbatcheberstattung2021"),
                           {Value(cursorName), Value(QStringLiteral("B"))});
    // "J25" loses its digits and keeps the J, so clearing 2021 does not reach into the marks of
    // 2020.
    EXPECT_EQ(rows(QStringLiteral("SELECT ebe2020 FROM main.kind ORDER BY kindnr")), (QStringList{"J", "A"}));
}

TEST_F(BatchForms, AttendanceThatCannotBeReadSetsNoReimbursementMonthToldOnce)
{
    // Both children were away all of January and February 2021: read, both months are theirs.
    // Unread, the days would be taken for every opening day and January's mark dropped.
    const qint64 a = child(QStringLiteral("Kılıç")), b = child(QStringLiteral("Łukasz"));
    for (qint64 k : {a, b}) {
        ASSERT_TRUE(db().exec(
            QStringLiteral("UPDATE main.kind SET aufndat = '2020-09-01', ebe2020 = '14' WHERE kindnr = ?"),
            {Value(k)}));
        // One character per day, from 1 September 2020 to 31 August 2021, with a dot as the
        // filling.
        QString days(365, u'.');
        // 1 January is 122 days after 1 September (30 + 31 + 30 + 31), so positions 122 to 180 get
        // the e: 31 days of January and 28 of February. As many characters go in as come out, so
        // the text stays 365 long.
        days.replace(int(QDate(2020, 9, 1).daysTo(QDate(2021, 1, 1))), 59, QString(59, u'e'));
        QString hj1, hj2;
        kijasSplit(days, false, &hj1, &hj2);
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kijas (idnr, jahr, refnr, hj1, hj2, art) "
                                             "VALUES (?, 2020, ?, ?, ?, 'A')"),
                              {Value(k), Value(k), Value(hj1), Value(hj2)}));
    }
    const QString cursorName = marked({a, b});
    // The same steps are run twice, first with the column unreadable and then readable, and differ
    // just in the closing message. The prompts and the dialog steps are set up anew for each run.
    const auto run = [&](const QString &told) {
        prompter.expectQuestion(QStringLiteral("Soll die staatliche Beitragserstattung für die Monate Januar "
                                               "und Februar 2021 bei den berechtigten Kindern"),
                                true);
        prompter.expectMessage(told);
        whenModal([](QWidget *w) {
            tick(control<QCheckBox>(w, QStringLiteral("chkMonat1")));
            tick(control<QCheckBox>(w, QStringLiteral("chkMonat2")));
            tick(control<QCheckBox>(w, QStringLiteral("chkAnwesenheit")));
            clickButton(w, QStringLiteral("Übernehmen"));
        });
        formsRegistry().doform(QStringLiteral("frmbatcheberstattung2021"),
                               {Value(cursorName), Value(QStringLiteral("B"))});
    };
    {
        const qsizetype before = prompter.messages().size();
        // Reading hj1 is refused for as long as this object lives. The surrounding block ends its
        // life before the second run, which needs the column readable again.
        UnreadableColumn refused(currentSession()->sqlite().handle(), "kijas", "hj1");
        run(QStringLiteral("Die Anwesenheitslisten konnten nicht gelesen werden."));
        // Shows that the form really tried to read the column. Without this the unchanged marks
        // could have some other cause.
        EXPECT_GT(refused.refusals(), 0);
        // Two children are marked and both have a list that cannot be read, yet one message is to
        // come, not one per child.
        EXPECT_EQ(prompter.messages().size() - before, 1) << "told once";
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT ebe2020 FROM main.kind ORDER BY kindnr")),
              (QStringList{"14", "14"}));

    // January was already marked for both, so February is the change that gets them counted. "14"
    // becomes "124", with the new month sorted in between.
    run(QStringLiteral("Bei 2 Kindern wurde die Beitragserstattung gesetzt."));
    EXPECT_EQ(rows(QStringLiteral("SELECT ebe2020 FROM main.kind ORDER BY kindnr")),
              (QStringList{"124", "124"}));
}

} // namespace
} // namespace kita::test
