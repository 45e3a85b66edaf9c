// The client record form, the client choice and the region choice, driven like a user:
// typed into, clicked, saved, and checked against the system tables.

#include "admin/tests/clientformsfixture.h"
#include "app/xapplication.h"
#include "users/xmandant.h"

using namespace kita;
using namespace kita::test;

namespace {

// Works the client record, the choice dialogs, the search list, the settings of a client and the
// client groups against real system tables. A test opens a form by name, which leaves its window
// in window and its answer in result, then types, clicks and reads the rows back. Prompts are
// scripted, and nested modal forms given their callback, before the click that raises them. In the
// settings dialog, definitions are stored with its own OK, while record fields reach sysman only
// when the record form is saved.
TEST_F(ClientForms, NewClientIsSavedWithCleanedIdWeekTimesAndMainTimes)
{
    // "~NEW~" in place of a client number opens the form on an empty record.
    open("demsysman", {Value("~NEW~")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandant hinzufügen"));
    // isHidden() tells that the button itself was hidden; isVisible() would also be false if
    // merely a parent or its page were not shown.
    EXPECT_TRUE(ctl("cmdNew")->isHidden());
    typeInto(window.data(), QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Sonnenschein"));
    typeInto(window.data(), QStringLiteral("txtName"), QStringLiteral("Kindergarten Sonnenschein"));
    // An id of one character is refused when the box is left, an umlaut too.
    prompter.expectMessage(QStringLiteral("Das ID muss mindestens zwei Zeichen umfassen!"));
    typeInto(window.data(), QStringLiteral("txtId"), QStringLiteral("k"));
    ctl<xtextbox>("txtId")->clear();
    prompter.expectMessage(
        QStringLiteral("Der Ausdruck enthält ungültige Zeichen.\nBitte geben Sie nur Zeichen von "
                       "A-Z und 0-9 ein.\nLeerzeichen werden als '_' (Unterstrich) dargestellt."));
    typeInto(window.data(), QStringLiteral("txtId"), QStringLiteral("kö"));
    ctl<xtextbox>("txtId")->clear();
    // Leaving the box turns the text into capitals and the blank into an underscore, so "kita nw"
    // passes the check that refused "kö".
    typeInto(window.data(), QStringLiteral("txtId"), QStringLiteral("kita nw"));
    EXPECT_EQ(ctl<xtextbox>("txtId")->text(), QStringLiteral("KITA_NW"));
    typeInto(window.data(), QStringLiteral("txtOrt"), QStringLiteral("Nürnberg"));
    for (int day = 1; day <= 5; ++day) {
        // Four days from 07:00 to 16:00 give 36 hours and the third, starting at 07:30, gives 8.5.
        // The sum is therefore 44.50, shown with a decimal comma.
        setTime(day, 1, day == 3 ? QStringLiteral("07:30") : QStringLiteral("07:00"));
        setTime(day, 2, QStringLiteral("16:00"));
    }
    EXPECT_EQ(ctl<QLabel>("lblSumme")->text(), QStringLiteral("Summe: 44,50 Std."));
    renderPng(window, QStringLiteral("demsysman_anschrift"));
    showPage("pgTraeger");
    typeInto(window.data(), QStringLiteral("txtTrname"), QStringLiteral("Pfarrei St. Martin"));
    renderPng(window, QStringLiteral("demsysman_traeger"));
    showPage("pgZeiten");
    typeInto(window.data(), QStringLiteral("txtPLUdrei"), QStringLiteral("12"));
    typeInto(window.data(), QStringLiteral("txtPLRegel"), QStringLiteral("50"));
    // The total follows the boxes as they are left: 12 + 50 = 62.
    EXPECT_EQ(ctl<QLineEdit>("txtPLSumme")->text(), QStringLiteral("62"));
    renderPng(window, QStringLiteral("demsysman_zeiten"));
    showPage("pgStatistik");
    // The statistics page proposes a start taken from the week: 07:00, the earliest, not the 07:30
    // of day 3.
    EXPECT_EQ(ctl<QComboBox>("cboStzeitvon")->currentText(), QStringLiteral("07:00"));
    // Missing from the statistics directory, the number is kept with a region by hand.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die Angaben jetzt manuell ergänzen?"), true);
    typeInto(window.data(), QStringLiteral("txtEinrNr"), QStringLiteral("4711"));
    renderPng(window, QStringLiteral("demsysman_statistik"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_FALSE(window->isVisible());
    // The number is stored without padding. The last two columns, 3 and 1, are not entered
    // anywhere in this test, so they are what the form gives a new client.
    EXPECT_EQ(
        clients("trim(id), trim(einrichtng), trim(name), trim(ort), trim(trname), pludrei, plregel, "
                "trim(stzeitvon), trim(stzeitbis), oeffntage, steinrnr, trim(pl2mode), trim(plintmode)"),
        QStringList({"KITA_NW|Kita Sonnenschein|Kindergarten Sonnenschein|Nürnberg|Pfarrei St. "
                     "Martin|12|50|07:00|16:00|5|4711|3|1"}));
    // The week is one text: seven days separated by '#', each with four places separated by '|'.
    // Days 1 to 5 fill the first two places, and the days without times keep their empty places as
    // "|||".
    EXPECT_EQ(clients("zeiten"),
              QStringList({"07:00|16:00||#07:00|16:00||#07:30|16:00||#07:00|16:00||#07:00|16:00||#|||#|||"}));
}

// The "LKZ-PLZ, Ort" row: a postcode typed into the country code is refused
// with a word on what the code takes, and a postcode longer than its box is refused,
// never cut; what fits is saved as typed.
TEST_F(ClientForms, PostcodeRowRefusesWhatItsBoxesCannotTake)
{
    // A complete new client apart from the postcode row, so that the final save can fail for no
    // other reason.
    open("demsysman", {Value("~NEW~")});
    typeInto(window.data(), QStringLiteral("txtEinrichtng"), QStringLiteral("Kita am Dom"));
    typeInto(window.data(), QStringLiteral("txtName"), QStringLiteral("Kita am Dom"));
    typeInto(window.data(), QStringLiteral("txtId"), QStringLiteral("DOM"));
    prompter.expectMessage(QStringLiteral("Das Länderkennzeichen besteht nur aus Buchstaben"));
    typeInto(window.data(), QStringLiteral("txtLkz"), QStringLiteral("8"));
    // The refused digit does not stay in the box.
    EXPECT_EQ(ctl<xtextbox>("txtLkz")->text(), QString());
    prompter.expectMessage(QStringLiteral("Im Feld „LKZ-PLZ, Ort“ sind höchstens 6 Zeichen erlaubt."));
    typeInto(window.data(), QStringLiteral("txtPlz"), QStringLiteral("8033100"));
    // Seven digits were typed into a box for six: the seventh is refused with the message, and the
    // six before it stay as they were.
    EXPECT_EQ(ctl<xtextbox>("txtPlz")->text(), QStringLiteral("803310"));
    ctl<xtextbox>("txtPlz")->clear();
    typeInto(window.data(), QStringLiteral("txtPlz"), QStringLiteral("80331"));
    typeInto(window.data(), QStringLiteral("txtOrt"), QStringLiteral("München"));
    typeInto(window.data(), QStringLiteral("txtLkz"), QStringLiteral("d"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_FALSE(window->isVisible());
    // The country code keeps its small letter, unlike the id, which is turned into capitals.
    EXPECT_EQ(clients("trim(lkz), trim(plz), trim(ort)"), QStringList({"d|80331|München"}));
}

TEST_F(ClientForms, NewClientWithoutIdIsRefusedAndTakenIdIsRefused)
{
    // The taken id belongs to K1. It is typed below as "k1", so the comparison has to ignore case
    // or come after the change to capitals.
    addClient(11, "K1", "Kita Eins", "Augsburg");
    open("demsysman", {Value("~NEW~")});
    typeInto(window.data(), QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Zwei"));
    typeInto(window.data(), QStringLiteral("txtName"), QStringLiteral("Zwei"));
    prompter.expectMessage(QStringLiteral("Das ID muss mindestens zwei Zeichen umfassen!"));
    // The id box was never entered, so its own check has not run; the save has to make up for that
    // and leave the form open.
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_TRUE(window->isVisible());
    prompter.expectMessage(QStringLiteral("Dieses ID ist bereits für einen anderen Mandanten vergeben!"));
    typeInto(window.data(), QStringLiteral("txtId"), QStringLiteral("k1"));
    // Nothing is stored before the save.
    EXPECT_EQ(clients("trim(einrichtng)"), QStringList({"Kita Eins"}));
    ctl<xtextbox>("txtId")->clear();
    typeInto(window.data(), QStringLiteral("txtId"), QStringLiteral("k2"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The new client stands before K1 although it was added later, so the expected rows are not in
    // order of insertion.
    EXPECT_EQ(clients("trim(id), trim(einrichtng)"), QStringList({"K2|Kita Zwei", "K1|Kita Eins"}));
}

TEST_F(ClientForms, DoubleClicksFillIdAndNameAndSwitchTheExtendedView)
{
    open("demsysman", {Value("~NEW~")});
    // The two leading blanks are there to be trimmed by the double click.
    typeInto(window.data(), QStringLiteral("txtEinrichtng"), QStringLiteral("  Haus für Kinder am See"));
    QTest::mouseDClick(ctl("txtEinrichtng"), Qt::LeftButton);
    // Unchecked: the check runs when the record is saved.
    EXPECT_EQ(ctl<xtextbox>("txtId")->text(), QStringLiteral("HAUS FÜR"));
    // The name is trimmed as well, but keeps its case and full length.
    EXPECT_EQ(ctl<xtextbox>("txtName")->text(), QStringLiteral("Haus für Kinder am See"));
    EXPECT_TRUE(ctl("edtFoerdnotiz")->isVisible());
    EXPECT_FALSE(ctl("txtPortalverf")->isVisible());
    // The double click on this label switches between two sets of boxes: the notes give way to the
    // portal boxes, and a second one brings them back. The label lblFoerdnotiz serves both views,
    // so its text has to change along with them.
    QTest::mouseDClick(ctl("lblEinrnrkir"), Qt::LeftButton);
    EXPECT_FALSE(ctl("edtFoerdnotiz")->isVisible());
    EXPECT_TRUE(ctl("txtPortalverf")->isVisible());
    EXPECT_EQ(ctl<QLabel>("lblFoerdnotiz")->text(), QStringLiteral("Portal_ID"));
    // The caption stands in the row of the portal id's box, which has no other.
    {
        QWidget *box = ctl("txtPortalid");
        QWidget *caption = ctl("lblFoerdnotiz");
        ASSERT_TRUE(box->isVisible());
        EXPECT_TRUE(caption->isVisible());
        // Caption and box may have different parents, so both are mapped to the window before
        // their positions are compared.
        const int middle = caption->mapTo(window.data(), caption->rect().center()).y();
        const QRect boxRect(box->mapTo(window.data(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(middle >= boxRect.top() && middle <= boxRect.bottom())
            << middle << " outside " << boxRect.top() << ".." << boxRect.bottom();
        // The box has to begin to the right of the caption's end; the check of the height alone
        // would also pass if one lay on top of the other.
        EXPECT_GT(boxRect.left(), caption->mapTo(window.data(), caption->rect().topRight()).x());
    }
    renderPng(window, QStringLiteral("demsysman_erweitert"));
    QTest::mouseDClick(ctl("lblEinrnrkir"), Qt::LeftButton);
    EXPECT_TRUE(ctl("edtFoerdnotiz")->isVisible());
    EXPECT_EQ(ctl<QLabel>("lblFoerdnotiz")->text(), QStringLiteral("Hinweise"));
    prompter.expectMessage(
        QStringLiteral("Der Ausdruck enthält ungültige Zeichen.\nBitte geben Sie nur Zeichen von "
                       "A-Z und 0-9 ein.\nLeerzeichen werden als '_' (Unterstrich) dargestellt."));
    // The save runs the check that filling by double click skipped, and the umlaut keeps the form
    // open.
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_TRUE(window->isVisible());
}

// The statistics page shows the facility the directory knows by the stored number; a
// number typed instead takes its region from the directory into the client record.
TEST_F(ClientForms, TheStatisticsPageLooksTheFacilityUpAndStoresItsNumbers)
{
    for (const char *sql : {"CREATE TABLE sys.stateiba (einrnr TEXT, regio TEXT, einrdata TEXT)",
                            "INSERT INTO sys.stateiba VALUES ('004711', '09162000', 'Kita Sonne||x|Hauptstr. "
                            "1|80331|München'), "
                            "('000815', '09184000', 'Hort am Park||x|Parkweg 2|85521|Ottobrunn')"})
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    addClient(11, "K1", "Kita Eins", "Augsburg");
    // The client stores both numbers as integers and so without leading zeros, while the directory
    // keeps them as text with zeros.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET steinrnr = 4711, stregio = 9162000")));
    open("demsysman", {Value(qint64(11))});
    showPage("pgStatistik");
    // To match the directory, 4711 is padded to six digits and 9162000 to eight.
    EXPECT_EQ(ctl<QLineEdit>("txtEinrNr")->text(), QStringLiteral("004711"));
    EXPECT_EQ(ctl<QLineEdit>("txtRegio")->text(), QStringLiteral("09162000"));
    // einrdata is one text split at '|': place 1 is the name, place 4 the street, place 6 the
    // town. The box shows name, town and street in that order.
    EXPECT_EQ(ctl<QLineEdit>("txtEinrInfo")->text(), QStringLiteral("Kita Sonne, München, Hauptstr. 1"));
    // With the facility found, the region comes from the directory and cannot be edited.
    EXPECT_FALSE(ctl("txtRegio")->isEnabled());
    EXPECT_TRUE(ctl("imgeinrnr")->isVisible());
    // "815" has to be padded to '000815' before the directory can know it.
    typeInto(window.data(), QStringLiteral("txtEinrNr"), QStringLiteral("815"));
    EXPECT_EQ(ctl<QLineEdit>("txtEinrInfo")->text(), QStringLiteral("Hort am Park, Ottobrunn, Parkweg 2"));
    renderPng(window, QStringLiteral("demsysman_statistik_found"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_FALSE(window->isVisible());
    // The region came along from the directory without being typed, and both values lose their
    // zeros again: '09184000' is stored as 9184000.
    EXPECT_EQ(clients("steinrnr, stregio"), QStringList({"815|9184000"}));
}

TEST_F(ClientForms, WrongWeekTimesRefuseTheSave)
{
    addClient(11, "K1", "Kita Eins", "Augsburg");
    open("demsysman", {Value(qint64(11))});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandant bearbeiten"));
    // The id of an existing client is fixed; it can be entered for a new one only.
    EXPECT_FALSE(ctl("txtId")->isEnabled());
    // Day 2 would end at 08:00, seven hours before it starts at 15:00.
    setTime(2, 1, QStringLiteral("15:00"));
    setTime(2, 2, QStringLiteral("08:00"));
    prompter.expectMessage(QStringLiteral("Die angegebenen Zeiten sind nicht korrekt!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_TRUE(window->isVisible());
    // The refused save wrote nothing, not even the times of the other days; coalesce lets a null
    // column compare as empty.
    EXPECT_EQ(clients("coalesce(zeiten, '')"), QStringList({""}));
}

TEST_F(ClientForms, AnAreaNeedsTheClientSavedFirst)
{
    open("demsysman", {Value("~NEW~")});
    prompter.expectMessage(QStringLiteral("Bitte geben Sie die Bezeichnung der Einrichtung an!"));
    // The button is found by its caption. An area is tied to its client's number, so the new
    // client has to be saved first, and that fails for want of a facility name.
    clickButton(window.data(), QStringLiteral("Hinzufügen"));
    // The record form is still the topmost modal window, so no form for the area was opened.
    EXPECT_EQ(QApplication::activeModalWidget(), window.data());
}

// The client's data with its addresses beside the system tables.
class ClientFormsWithAddresses : public ClientForms
{
protected:
    // The volunteers are counted in main.adressen, which needs the tables of a client beside the
    // system tables.
    ClientFormsWithAddresses()
        : ClientForms(
              ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables().strictMessages())
    {
    }
};

// For client 11 addresses 1 and 2 count, 3 is not active and 4 is no volunteer. Address 5 belongs
// to client 12, which gets a count of 1. Client 13 has no address, and there the line is hidden
// instead of showing a zero.
TEST_F(ClientFormsWithAddresses, TheVolunteersLineCountsTheActiveVolunteersOfTheClient)
{
    const struct
    {
        int adrnr, mnr;
        bool volunteer, active;
    } addresses[] = {{1, 11, true, true},
                     {2, 11, true, true},
                     {3, 11, true, false},
                     {4, 11, false, true},
                     {5, 12, true, true}};
    for (const auto &a : addresses)
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, ehrenamtl, aktiv, mnr) "
                                     "VALUES (?, 'Helfer', ?, ?, ?)"),
                      {Value(qint64(a.adrnr)), Value(a.volunteer), Value(a.active), Value(qint64(a.mnr))}))
            << db().lastError().toStdString();
    addClient(11, "K11", "Kita Elf", "Augsburg");
    addClient(12, "K12", "Kita Zwölf", "Augsburg");
    addClient(13, "K13", "Kita Dreizehn", "Augsburg");
    const struct
    {
        Value param;
        const char *line; // "" hidden
    } cases[] = {
        {Value(qint64(11)), "In der Einrichtung sind 2 Personen ehrenamtlich tätig."},
        {Value(qint64(12)), "In der Einrichtung sind 1 Personen ehrenamtlich tätig."},
        {Value(qint64(13)), ""},
        {Value(QStringLiteral("~NEW~")), ""}, // never for a new client
    };
    for (const auto &c : cases) {
        // Names the client in a failure message, since the cases run through the same lines.
        SCOPED_TRACE(c.param.toString().toStdString());
        open("demsysman", {c.param});
        auto *line = ctl<QLabel>("lblEhrenamt");
        ASSERT_NE(line, nullptr);
        // An empty text in the table stands for a hidden line, so one comparison covers both
        // outcomes.
        EXPECT_EQ(line->isVisible(), *c.line != 0);
        if (*c.line) {
            EXPECT_EQ(line->text(), QString::fromUtf8(c.line));
        }
        if (c.param.toInt() == 11)
            renderPng(window, QStringLiteral("demsysman_ehrenamt"));
        // Each case starts without the window of the one before; otherwise the next form would
        // open beside it.
        delete window.data();
    }
}

TEST_F(ClientForms, RegionChoiceStartsOnTheFirstRowAndCancelGivesNothing)
{
    open("frmSelectDioezese");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Gebietsversion auswählen"));
    auto *list = ctl<QListWidget>("lstDioezesen");
    // Asserted, because item(6) returns null in a shorter list and the next line would dereference
    // it.
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->item(6)->text(), QStringLiteral("Diözese Fennbrück"));
    renderPng(window, QStringLiteral("frmSelectDioezese"));
    // Rows count from 0, so this is the seventh. The double click alone confirms the choice and
    // returns the row's code, not its text.
    doubleClickRow(list, 6);
    EXPECT_EQ(result, Value("F"));

    open("frmSelectDioezese");
    clickButton(window.data(), QStringLiteral("cmdCancel"));
    // Cancel answers with an empty string, which a caller can tell from any region's code.
    EXPECT_EQ(result, Value(QString()));
}

TEST_F(ClientForms, RegionFillOfTheSchemaUpdateAsksWithTheDialog)
{
    FormFactory factory;
    // Registering the forms also sets the chooser hook, through which code without forms of its
    // own can ask for the region.
    registerClientForms(factory);
    ASSERT_TRUE(bool(dataHooks().dioezeseChooser));
    whenModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Gebietsversion auswählen"));
        // OK without a choice returns "T", so the dialog opens with a row already selected.
        clickButton(dialog, QStringLiteral("cmdOK"));
    });
    // The hook runs the dialog modally and returns its code, so the callback above has to be in
    // place before this call.
    EXPECT_EQ(dataHooks().dioezeseChooser(), QStringLiteral("T"));
}

TEST_F(ClientForms, ClientChoiceListsTheTabsClientsAndSearchesByValue)
{
    // Today is 24.12.2025.
    addClient(11, "K1", "Kita Eins", "Augsburg");
    // The two dates are the client's first and last day. K2 starts on 01.09.2026 and belongs on
    // the second tab; K3 ended on 31.07.2025 and belongs on the third.
    addClient(12, "K2", "Kita Zwei", "Bamberg", 1, QDate(2026, 9, 1));
    addClient(13, "K3", "Kita Drei", "Coburg", 1, QDate(), QDate(2025, 7, 31));
    // The last day is today and still counts, so this client stays on the first tab. Its
    // apostrophe serves the search below.
    addClient(14, "K4", "Kita O'Brien", "Dachau", 1, QDate(), QDate(2025, 12, 24));
    // The next three must not show up on any tab: one with the mark "E", one that is an area of
    // client 11, and one in group 2 while group 1 is active.
    addClient(15, "K5", "Wunschkita", "Erding", 1, QDate(), QDate(), "E");
    addClient(16, "K6", "Bereich Krippe", "Erding", 1, QDate(), QDate(), "", 11);
    addClient(17, "K7", "Andere Gruppe", "Fürth", 2);
    // Set before the form opens, because the list shows the clients of the active group.
    setBoClientGroupNumber(1);
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Basis'), (2, 'Zwei')")));
    // An empty text makes the form show its standard heading; the next test passes one of its own.
    open("frmSelectDivaMandant", {Value(QString())});
    EXPECT_EQ(ctl<QLabel>("lblHeader")->text(),
              QStringLiteral("Wählen Sie den Mandanten aus, mit dem Sie nachfolgend arbeiten wollen."));
    auto *list = ctl<QTreeWidget>("lstMandanten");
    auto names = [list] {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    };
    EXPECT_EQ(names(), QStringList({"Kita Eins", "Kita O'Brien"}));
    renderPng(window, QStringLiteral("frmSelectDivaMandant"));
    auto *tabs = ctl<QTabBar>("tabEinrichtungen");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(names(), QStringList({"Kita Zwei"}));
    tabs->setCurrentIndex(2);
    EXPECT_EQ(names(), QStringList({"Kita Drei"}));
    tabs->setCurrentIndex(0);
    // The focus stays in the box so that the next key continues the same search text.
    typeInto(window.data(), QStringLiteral("txtSuche"), QStringLiteral("'"), After::Stay);
    EXPECT_EQ(names().size(), 2) << "one character is no search";
    // Now the text is "'b", long enough for a search. It is found inside "Kita O'Brien" whatever
    // the case, and the apostrophe must not break the query.
    typeKeys(ctl("txtSuche"), QStringLiteral("b"));
    EXPECT_EQ(names(), QStringList({"Kita O'Brien"}));
    // One row is left after the search, and OK returns its client number, 14, rather than its
    // name.
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(result, Value(qint64(14)));
}

TEST_F(ClientForms, ClientChoiceWithoutAClientAsksForOne)
{
    open("frmSelectDivaMandant", {Value(QStringLiteral("Mandant für die Sicherung"))});
    EXPECT_EQ(ctl<QLabel>("lblHeader")->text(), QStringLiteral("Mandant für die Sicherung"));
    // With no client at all the tabs for future and former clients have nothing to show and are
    // disabled.
    EXPECT_FALSE(ctl<QTabBar>("tabEinrichtungen")->isTabEnabled(1));
    EXPECT_FALSE(ctl<QTabBar>("tabEinrichtungen")->isTabEnabled(2));
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Mandanten aus!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // OK without a selection keeps the form open, so the caller does not get an answer that names
    // no client.
    EXPECT_TRUE(window->isVisible());
    clickButton(window.data(), QStringLiteral("cmdCancel"));
    // Cancel returns the number 0 here, where the region choice returns an empty string.
    EXPECT_EQ(result, Value(qint64(0)));
}

} // namespace

namespace {

TEST_F(ClientForms, SearchListFindsNameLinesInAnyCaseAndLeavesAreasOut)
{
    addClient(11, "K1", "Kita Eins", "Augsburg");
    addClient(12, "K2", "Kita Zwei", "Bamberg");
    addClient(13, "K3", "Bereich Krippe", "Augsburg", 1, QDate(), QDate(), "", 11);
    // The text searched for stands in name2 and in capitals, so a search in einrichtng alone, or
    // one that heeds case, would find nothing.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE sys.sysman SET name2 = 'HAUS AM SEE', region = 'Nord' WHERE mannr = 12")));
    open("dsfsysman");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandanten/Einrichtungen suchen"));
    typeInto(window.data(), QStringLiteral("txtCaEinrichtng"), QStringLiteral("am see"));
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    auto *list = control<QAbstractItemView>(window.data(), QStringLiteral("lstList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString().trimmed(), QStringLiteral("Kita Zwei"));
    renderPng(window, QStringLiteral("dsfsysman"));
    clickButton(window.data(), QStringLiteral("cmdNewSearch"));
    auto *region = ctl<QComboBox>("cboCaRegion");
    // One empty entry and 'Nord': the list is built from the regions in use, and client 11 has
    // none.
    EXPECT_EQ(region->count(), 2);
    region->setCurrentIndex(1);
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(list->model()->rowCount(), 1);
    ctl<xtextbox>("txtCaEinrichtng")->clear();
    region->setCurrentIndex(0);
    // Without criteria the form asks first; the answer Yes runs the search over all clients.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(list->model()->rowCount(), 2) << "the area is no client";

    // A right click on "Ändern" opens the active client, whichever row is selected.
    ctx.setClient(QStringLiteral("K1"), 11);
    QString caption;
    QString shown;
    whenModal([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        shown = control<xtextbox>(dialog, QStringLiteral("txtEinrichtng"))->text();
        clickButton(dialog, QStringLiteral("cmdCancel"));
    });
    auto *edit = ctl<QPushButton>("cmdDsEdit");
    ASSERT_NE(edit, nullptr);
    // The signal is emitted directly, which spares the test a real right click and its position on
    // the button.
    Q_EMIT edit->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(caption, QStringLiteral("Mandant bearbeiten"));
    EXPECT_EQ(shown, QStringLiteral("Kita Eins"));
}

} // namespace

namespace {

// The per-client settings, opened from the record form's button.
class ClientSettingsForm : public ClientForms
{
protected:
    void SetUp() override
    {
        // The base fixture has to be ready first, since addClient() writes to its tables. The
        // second client shows that settings are kept apart by client.
        ClientForms::SetUp();
        addClient(11, "K1", "Kita Eins", "Augsburg");
        addClient(12, "K2", "Kita Zwei", "Bamberg");
    }
    // Opens the settings of client mannr and runs act on them; the record form is
    // closed with OK afterwards.
    void settings(qint64 mannr, std::function<void(QWidget *)> act)
    {
        // Returns with the record form still open, so a caller can read the definitions before it
        // saves or cancels the record itself.
        open("demsysman", {Value(mannr)});
        // The callback holds its own copy of act and is set before the click, which returns only
        // once the dialog has closed.
        whenModal([act](QWidget *dialog) { act(dialog); });
        clickButton(window.data(), QStringLiteral("cmdEinstellungen"));
    }
    // Reads a definition of one client by its number, whichever client is active. An empty text
    // means that nothing is stored.
    QString def(const char *key, qint64 mannr)
    {
        return GetManDef(QString::fromLatin1(key), QStringLiteral("DEF"), true, mannr);
    }
};

TEST_F(ClientSettingsForm, PrioritiesKeepTheirPlacesAndAllEmptyStoresNothing)
{
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("SEPA")));
    settings(12, [](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Einstellungen"));
        auto *pages = control<QTabWidget>(d, QStringLiteral("pgfSettings"));
        // This procedure has no page for fee export; the next tests choose procedures that add a
        // third one.
        EXPECT_EQ(pages->count(), 2) << "no fee-export page under SEPA";
        // The blanks around the word are there to be trimmed when it is stored.
        typeInto(d, QStringLiteral("txtPrio2"), QStringLiteral(" Geschwister "));
        typeInto(d, QStringLiteral("txtPrio5"), QStringLiteral("Wohnort"));
        pages->setCurrentIndex(1);
        // The tab and the line break at the end are dropped, and "Notiz" is what reaches the
        // record.
        control<QPlainTextEdit>(d, QStringLiteral("edtInfo1"))->setPlainText(QStringLiteral("Notiz\t\n"));
        renderPng(d, QStringLiteral("sdemManEinstellungen"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    // Nine places with eight separators: box 2 fills the second place and box 5 the fifth. Closing
    // up the empty ones would give a priority another rank.
    EXPECT_EQ(def("WLPRIORITAETEN", 12), QStringLiteral("|Geschwister|||Wohnort||||"));
    EXPECT_TRUE(def("WLPRIORITAETEN", 11).isEmpty()) << "stored for the edited client";
    // The record's fields reach the table with the record form's save.
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(clients("coalesce(info1, '')"), QStringList({"", "Notiz"}));

    settings(12, [](QWidget *d) {
        // With all nine boxes empty the definition has to be empty too, not a row of eight
        // separators.
        for (int i = 1; i <= 9; ++i)
            control<QLineEdit>(d, QStringLiteral("txtPrio%1").arg(i))->clear();
        clickButton(d, QStringLiteral("cmdOK"));
    });
    EXPECT_TRUE(def("WLPRIORITAETEN", 12).isEmpty());
}

// The dialog's Cancel drops the priority that was typed, yet the record form afterwards treats its
// record as changed and asks whether to save. The answer N leaves everything as it was.
TEST_F(ClientSettingsForm, AbortKeepsDefinitionsButMarksTheRecordChanged)
{
    settings(11, [](QWidget *d) {
        typeInto(d, QStringLiteral("txtPrio1"), QStringLiteral("Alter"));
        clickButton(d, QStringLiteral("cmdCancel"));
    });
    EXPECT_TRUE(def("WLPRIORITAETEN", 11).isEmpty());
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    clickButton(window.data(), QStringLiteral("cmdCancel"));
}

TEST_F(ClientSettingsForm, ExportPageStoresInterfaceFieldsAndNumberRanges)
{
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("HMD")));
    // The year of today's date becomes part of the key under which the next document number is
    // stored.
    ctx.setToday(QDate(2026, 3, 1));
    settings(11, [](QWidget *d) {
        auto *pages = control<QTabWidget>(d, QStringLiteral("pgfSettings"));
        ASSERT_EQ(pages->count(), 3);
        pages->setCurrentIndex(2);
        EXPECT_EQ(control<QLabel>(d, QStringLiteral("lblE1"))->text(), QStringLiteral("Einrichtungs-ID"));
        EXPECT_EQ(control<QLabel>(d, QStringLiteral("lblE9"))->text(), QStringLiteral("Nächste Belegnummer"));
        // A number that was never stored is shown as 0, not as an empty box.
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtE4"))->text(), QStringLiteral("0"));
        typeInto(d, QStringLiteral("txtE1"), QStringLiteral("E1"));
        typeInto(d, QStringLiteral("txtE2"), QStringLiteral("K1"));
        // Seven digits are typed on purpose, one more than the account takes.
        typeInto(d, QStringLiteral("txtE3"), QStringLiteral("1234567"));
        typeInto(d, QStringLiteral("txtE4"), QStringLiteral("1000"));
        typeInto(d, QStringLiteral("txtE5"), QStringLiteral("1999"));
        typeInto(d, QStringLiteral("txtE6"), QStringLiteral("1200"));
        typeInto(d, QStringLiteral("txtE7"), QStringLiteral("1"));
        typeInto(d, QStringLiteral("txtE8"), QStringLiteral("500"));
        typeInto(d, QStringLiteral("txtE9"), QStringLiteral("42"));
        renderPng(d, QStringLiteral("sdemManEinstellungen_beitragsexport"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The account takes six digits only.
    EXPECT_EQ(clients("trim(extmanid), trim(extmanpar)"), QStringList({"E1|K1;;123456", "|"}));
    // First and last number of a range are stored together, here 1000 and 1999, and the next
    // number to use, 1200, under a key of its own.
    EXPECT_EQ(def("FIBU-DEBNR-VONBIS", 11), QStringLiteral("1000;1999"));
    EXPECT_EQ(def("FIBU-DEBNR-LFD", 11), QStringLiteral("1200"));
    EXPECT_EQ(def("FIBU-BELNR-VONBIS", 11), QStringLiteral("1;500"));
    // HMD counts its document numbers per year.
    EXPECT_EQ(def("FIBU-BELNR-LFD2026", 11), QStringLiteral("42"));
    const QStringList log =
        queryRows(db(), QStringLiteral("SELECT trim(refkey), trim(ref2key), trim(type) FROM sys.chlog"));
    // Several values changed on the page, but together they leave one log entry for the client.
    EXPECT_EQ(log.filter(QStringLiteral("mo11|xm11|FCH")).size(), 1) << log.join(u'\n').toStdString();
}

TEST_F(ClientSettingsForm, ARegisteredProcedureBringsItsExportPage)
{
    // A procedure the forms know nothing about: its export page has to come from the description
    // registered here, without any code for this key.
    FeeProcedureTraits t;
    t.key = QStringLiteral("ZZNEU");
    // Target 0 ends up in extmanid and target 1 in extmanpar, while the place decides the box: 1
    // is txtE1, 2 is txtE2.
    const ExportBox id{.target = BoxTarget(0),
                       .box = BoxPlace(1),
                       .caption = QStringLiteral("Zett-Mandant"),
                       .rule = BoxRule::Chars,
                       .len = BoxLength(4)},
        kst{.target = BoxTarget(1),
            .box = BoxPlace(2),
            .caption = QStringLiteral("Zett-Stelle"),
            .rule = BoxRule::Digits,
            .len = BoxLength(3)};
    t.page = ExportPage{QStringLiteral("Zett"), {id, kst}};
    // Held by a named variable for the rest of the test; a temporary would be destroyed at the end
    // of the statement, before the form is opened.
    const ScopedProcedure row(t);
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("ZZNEU")));
    settings(11, [](QWidget *d) {
        auto *pages = control<QTabWidget>(d, QStringLiteral("pgfSettings"));
        ASSERT_EQ(pages->count(), 3);
        pages->setCurrentIndex(2);
        EXPECT_EQ(control<QLabel>(d, QStringLiteral("lblE2"))->text(), QStringLiteral("Zett-Stelle"));
        typeInto(d, QStringLiteral("txtE1"), QStringLiteral("AB"));
        // Four digits for a box of three: "123" is stored.
        typeInto(d, QStringLiteral("txtE2"), QStringLiteral("1234"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(clients("trim(extmanid), trim(extmanpar)"), QStringList({"AB|123", "|"}));
}

TEST_F(ClientSettingsForm, PortalCredentialsAreStoredEncryptedAndShownMasked)
{
    // The connection is defined for the whole system under its own key. Its fourth field is stored
    // encrypted, so the test has to write it that way.
    xregistry reg;
    reg.setsysdef(QStringLiteral("PORTAL"), QStringLiteral("CONNECT"), QStringLiteral("KIVAN-1"),
                  QStringLiteral("a|b|c|") + cryptord(QStringLiteral("*")) + QStringLiteral("|e|f|g|"));
    // Client 11 names the connection by its key, and that brings up the portal page in its
    // settings.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalverf = 'KIVAN-1' WHERE mannr = 11")));
    settings(11, [](QWidget *d) {
        auto *pages = control<QTabWidget>(d, QStringLiteral("pgfSettings"));
        // Taken from the end, because the fee procedure decides whether an export page stands
        // before it.
        pages->setCurrentIndex(pages->count() - 1);
        EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Portalanbindung"));
        EXPECT_FALSE(control<QWidget>(d, QStringLiteral("txtZertifikat"))->isVisible());
        auto *key = control<QLineEdit>(d, QStringLiteral("txtPortalPasswort"));
        EXPECT_EQ(key->echoMode(), QLineEdit::Password);
        typeInto(d, QStringLiteral("txtPortalid"), QStringLiteral("P-77"));
        typeInto(d, QStringLiteral("txtPortalTraeger"), QStringLiteral("Stadt"));
        typeInto(d, QStringLiteral("txtPortalPasswort"), QStringLiteral("geheim-123"));
        renderPng(d, QStringLiteral("sdemManEinstellungen_portal"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    const QString stored = def("PORTAL-PAR", 11);
    // Neither the password nor the provider's name may be readable in the stored text.
    EXPECT_FALSE(stored.contains(QStringLiteral("geheim"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Stadt")));
    const QStringList log = queryRows(db(), QStringLiteral("SELECT trim(refkey) FROM sys.chlog"));
    EXPECT_TRUE(log.filter(QStringLiteral("mo11")).isEmpty()) << "portal values are not logged";
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The portal id belongs to the record and not to the definition, so it reaches the table with
    // the save of the record form.
    EXPECT_EQ(clients("trim(coalesce(portalid, ''))"), QStringList({"P-77", ""}));
    // Read back into the masked box at the next opening.
    settings(11, [](QWidget *d) {
        // The original text comes back, so the definition is encrypted in a way that can be
        // undone, not hashed.
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtPortalPasswort"))->text(),
                  QStringLiteral("geheim-123"));
        clickButton(d, QStringLiteral("cmdCancel"));
    });
    clickButton(window.data(), QStringLiteral("cmdOK"));
}

TEST_F(ClientSettingsForm, PortalCredentialsThisWorkstationCannotReadStayWhenSaved)
{
    // Each workstation has a key file of its own, and the file in force decides which stored texts
    // can be read.
    ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("ws1.key")));
    xregistry reg;
    // Encrypts with the key in force when it is called. It is called again after the key file
    // changes, so that the second workstation can read the connection and the client's own
    // credentials are all that stays unreadable.
    const auto connect = [&reg] {
        reg.setsysdef(QStringLiteral("PORTAL"), QStringLiteral("CONNECT"), QStringLiteral("KIVAN-1"),
                      QStringLiteral("a|b|c|") + cryptord(QStringLiteral("*")) + QStringLiteral("|e|f|g|"));
    };
    connect();
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalverf = 'KIVAN-1' WHERE mannr = 11")));
    settings(11, [](QWidget *d) {
        typeInto(d, QStringLiteral("txtPortalTraeger"), QStringLiteral("Stadt"));
        typeInto(d, QStringLiteral("txtPortalPasswort"), QStringLiteral("geheim-123"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // Kept as the encrypted text itself, to be compared character by character at the end.
    const QString stored = def("PORTAL-PAR", 11);

    // A workstation with a key file of its own shows the credentials empty; saving the
    // form leaves them as they were stored.
    ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("ws2.key")));
    connect();
    settings(11, [](QWidget *d) {
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtPortalPasswort"))->text(), QString());
        clickButton(d, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The empty boxes must not be taken for cleared ones. Storing them would wipe the credentials
    // for the first workstation, and encrypting them anew would change the text.
    EXPECT_EQ(def("PORTAL-PAR", 11), stored);
}

TEST_F(ClientForms, NewAreaCarriesTheClientAndKeepsOnlyTheCostCentreUnderSimba)
{
    addClient(11, "K1", "Kita Eins", "Augsburg");
    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("SIMBA")));
    open("demsysman", {Value(qint64(11))});
    // The form stays open after the refused save, so one callback can first provoke the message
    // and then fill in the name and save.
    whenModal([this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Mandantenbereich hinzufügen"));
        // An area has no id of its own, so the box for it is not shown.
        EXPECT_FALSE(control<QWidget>(d, QStringLiteral("txtId"))->isVisible());
        prompter.expectMessage(
            QStringLiteral("Bitte geben Sie die Bezeichnung des Einrichtungsbereiches an!"));
        clickButton(d, QStringLiteral("cmdOK"));
        typeInto(d, QStringLiteral("txtEinrichtng"), QStringLiteral("Krippe"));
        typeInto(d, QStringLiteral("txtPart1"), QStringLiteral("KST-4"));
        renderPng(d, QStringLiteral("demManBereich"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("Hinzufügen"));
    // The area carries its client's number in parentnr and the cost centre as the whole of
    // extmanpar. The client's own bereiche has gone to 1, although its form is still open and not
    // yet saved.
    EXPECT_EQ(clients("trim(einrichtng), parentnr, trim(extmanpar), bereiche"),
              QStringList({"Krippe|11|KST-4|0", "Kita Eins|0||1"}));
    auto *areas = control<QTreeWidget>(ctl("lmBereiche"), QStringLiteral("lstList"));
    ASSERT_NE(areas, nullptr);
    // The open record form lists the new area at once.
    EXPECT_EQ(areas->topLevelItemCount(), 1);
    clickButton(window.data(), QStringLiteral("cmdOK"));
}

} // namespace

namespace {

// Without client groups every client is in the base group, which has no record: the
// active group's form says so, and no group record comes into being.
// The client number label names the client group the session works in, as the client
// manager holds it, not a group a form left behind.
TEST_F(ClientForms, TheClientNumberLabelNamesTheActiveClientGroup)
{
    addClient(11, "K1", "Kita Eins", "Augsburg", 2);
    xapplication app;
    xmandant man(app);
    // The client manager says group 2 while the forms' own group number is set to 0, so the label
    // shows which of the two it reads.
    man.nmangroupnr = 2;
    setBoClientGroupNumber(0);
    open("demsysman", {Value(qint64(11))});
    EXPECT_EQ(ctl<QLabel>("lblMannr")->text(), QStringLiteral("M11/G2"));
    EXPECT_TRUE(ctl<QLabel>("lblMannr")->toolTip().endsWith(QStringLiteral("Mandantengruppennummer: 2")))
        << ctl<QLabel>("lblMannr")->toolTip().toStdString();
    // The manager and the application are locals that end with this body, before TearDown runs, so
    // the window that uses them has to go first.
    delete window.data();
}

TEST_F(ClientForms, TheActiveGroupOfAnInstallationWithoutGroupsIsExplained)
{
    addClient(11, "K1", "Kita Eins", "Augsburg");
    prompter.expectMessage(
        QStringLiteral("In dieser Installation sind keine Mandantengruppen eingerichtet."));
    // Opened through the registry and not with open(), since the form gives its message and leaves
    // no window to work with.
    formsRegistry().doform(QStringLiteral("demSysMgr"), {Value(qint64(1))});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The refused form must not stay behind in the registry.
    EXPECT_EQ(formsRegistry().count(), 0);
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT COUNT(*) FROM sys.sysmgr")), QStringList({"0"}));
}

class ClientGroupForms : public ClientForms
{
protected:
    // Each group starts with one client: adding a client with a group number also enters its
    // membership.
    void SetUp() override
    {
        ClientForms::SetUp();
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Basis'), (2, 'Nord')")));
        addClient(11, "K1", "Kita Eins", "Augsburg", 1);
        addClient(12, "K2", "Kita Zwei", "Bamberg", 2);
        setBoClientGroupNumber(1);
    }
    // The memberships as "group|client", sorted, so that a test can compare the whole table at
    // once.
    QStringList members()
    {
        return queryRows(db(), QStringLiteral("SELECT mangrpnr, mannr FROM sys.sysmgm ORDER BY 1, 2"));
    }
};

TEST_F(ClientGroupForms, PickedClientJoinsOnceAndMembershipsGoWithoutTheClients)
{
    open("demSysMgr", {Value(qint64(2))});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mandantengruppe bearbeiten"));
    auto *list = ctl<QTreeWidget>("lstMandanten");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Merely opening group 2 leaves group 1 active; the number changes while the pick is open, as
    // checked below.
    EXPECT_EQ(boClientGroupNumber(), 1);
    // The pick lists every client with each of its groups; a member already there is
    // refused.
    for (int row : {0, 1}) {
        whenModal([row](QWidget *d) {
            EXPECT_EQ(boClientGroupNumber(), 2) << "the shown group is the active one";
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Mandant auswählen"));
            auto *clients = control<QTableView>(d, QStringLiteral("lstList"));
            ASSERT_EQ(clients->model()->rowCount(), row == 0 ? 2 : 3);
            doubleClickRow(clients, row);
        });
        if (row == 1)
            prompter.expectMessage(QStringLiteral("Der gewählte Mandant ist der Gruppe bereits zugeordnet!"));
        clickButton(window.data(), QStringLiteral("cmdAuswaehlen"));
    }
    EXPECT_EQ(members(), QStringList({"1|11", "2|11", "2|12"}));
    renderPng(window, QStringLiteral("demSysMgr"));
    list->selectAll();
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie die markierten Mandanten wirklich aus der Mandantengruppe "
                       "entfernen?"),
        true);
    clickButton(window.data(), QStringLiteral("cmdEntfernen"));
    // Both memberships of group 2 are gone. Client 11 keeps the one in group 1, and neither client
    // record is touched.
    EXPECT_EQ(members(), QStringList({"1|11"}));
    EXPECT_EQ(clients("mannr"), QStringList({"11", "12"}));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The group that was active before the form is active again after it.
    EXPECT_EQ(boClientGroupNumber(), 1);
}

// Adding and removing members change the group: a user who may only look at clients
// can open a member but neither add nor remove one.
TEST_F(ClientGroupForms, MembersAreAddedAndRemovedOnlyWithTheRightToEdit)
{
    // Refuses one thing, the right 'e' in the area "ma", and grants everything else. It is set
    // before the form opens, which is when the buttons are enabled or not.
    uiHooks().rightsResolver = [](const QString &area, QChar right) {
        return area != u"ma" || right != u'e';
    };
    open("demSysMgr", {Value(qint64(2))});
    EXPECT_FALSE(ctl<QPushButton>("cmdHinzufuegen")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>("cmdEntfernen")->isEnabled());
    EXPECT_TRUE(ctl<QPushButton>("cmdBearbeiten")->isEnabled());
    EXPECT_EQ(ctl<QPushButton>("cmdAuswaehlen")->toolTip(), QStringLiteral("Mandant der Gruppe zuordnen"));
    EXPECT_EQ(ctl<QPushButton>("cmdEntfernen")->toolTip(), QStringLiteral("Mandant aus Gruppe entfernen"));
    delete window.data();
    // The hook is global and would otherwise carry over into later tests. Without a resolver the
    // rights are granted, which the second opening shows.
    uiHooks().rightsResolver = nullptr;
    open("demSysMgr", {Value(qint64(2))});
    EXPECT_TRUE(ctl<QPushButton>("cmdHinzufuegen")->isEnabled());
    EXPECT_TRUE(ctl<QPushButton>("cmdEntfernen")->isEnabled());
    EXPECT_EQ(members(), QStringList({"1|11", "2|12"}));
}

TEST_F(ClientGroupForms, LastClientOfTheBaseGroupStaysAndAnEmptyNameIsRefused)
{
    open("demSysMgr", {Value(qint64(1))});
    prompter.expectMessage(
        QStringLiteral("Der Basismandantengruppe muss mindestens ein Mandant zugeordnet sein!"));
    // Group 1 is the base group and has one client, so the removal is refused and the membership
    // stays.
    clickButton(window.data(), QStringLiteral("cmdEntfernen"));
    EXPECT_EQ(members(), QStringList({"1|11", "2|12"}));
    typeInto(window.data(), QStringLiteral("txtName"), QString());
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Mandantengruppe an!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The stored name survives because the check comes before the write.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT trim(name) FROM sys.sysmgr WHERE mangrpnr = 1")),
              QStringList({"Basis"}));
    // The emptied name is still an unsaved change, so Cancel asks; N discards it.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    clickButton(window.data(), QStringLiteral("cmdCancel"));
}

} // namespace

namespace {

TEST_F(ClientForms, ClientOfAnOlderLayoutIsEditedAfterTheUpgrade)
{
    // Puts a client table of five columns in place of the present one, so that the columns the
    // form reads and writes have to come from the upgrade.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE sys.sysman")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER PRIMARY KEY NOT NULL DEFAULT 0, "
                                 "id CHAR(8) NOT NULL DEFAULT '', einrichtng CHAR(40) NOT NULL DEFAULT '', "
                                 "name CHAR(40) NOT NULL DEFAULT '', ort CHAR(30) NOT NULL DEFAULT '')")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO sys.sysman (mannr, id, einrichtng, name, ort) VALUES (11, 'ALT', 'Alte Kita', "
        "'Alt', 'Passau')")));
    // A system database as an installation has it: the tables of the definitions and
    // templates beside the clients' (the update names a table of the catalogue that it
    // cannot find), and a group with its region, so that the update asks for none.
    ASSERT_TRUE(createServiceTables(db()));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Basis', 'A')")));
    const UpgradeResult r = upgradeSystemDatabase();
    // Stops here with the upgrade's own protocol, since a form opened over a half-changed table
    // would fail for reasons harder to read.
    ASSERT_TRUE(r.ok) << r.protocol.toStdString();
    open("demsysman", {Value(qint64(11))});
    EXPECT_EQ(ctl<xtextbox>("txtEinrichtng")->text(), QStringLiteral("Alte Kita"));
    // Day 6 is the one day given times.
    setTime(6, 1, QStringLiteral("08:00"));
    setTime(6, 2, QStringLiteral("12:00"));
    showPage("pgTraeger");
    typeInto(window.data(), QStringLiteral("txtTrname"), QStringLiteral("Markt Alt"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // oeffntage is 6 although a single day has times, so it is no count of the filled days.
    // stzeitvon stays empty here, where the statistics page was never shown.
    EXPECT_EQ(clients("trim(trname), oeffntage, trim(stzeitvon)"), QStringList({"Markt Alt|6|"}));
}

} // namespace
