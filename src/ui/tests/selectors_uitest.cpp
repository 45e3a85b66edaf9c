// The selectors over a client: groups with archived ones and type blocks, years,
// months, clients, house banks, users, client groups and due tasks, driven by keys and
// clicks.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/datareader.h"
#include "data/record.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/criteria.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// The schema is registered before the setup is built. The fixture passes this result to its base
// constructor, so both steps run before any ClientFixture code. The chain describes one client, K1
// with number 1, plus the client and system tables that the SQL in the tests writes to.
ClientSetup withTables()
{
    registerClientSchema();
    return ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables();
}

// A record of one numeric field.
Record numberRecord(const char *field, qint64 value)
{
    // The value is stored under the same name the definition was given, so a selector that looks
    // up its column by name, such as mnr, finds it.
    auto def = QSharedPointer<BoTableDef>::create();
    BoField b;
    b.name = QString::fromLatin1(field);
    b.type = u'I';
    b.width = 4;
    def->append(b);
    Record r(def);
    r.set(b.name, Value(value));
    return r;
}

// The rows of a combo as "text=value", separators as "---".
QStringList rowsOf(const QComboBox *c)
{
    QStringList out;
    // QComboBox marks a row made by insertSeparator with the text "separator" in the accessible
    // description role, and that is the only mark tested here. Row data goes through toString, so
    // padded keys keep their zeros: 0000002 and 2 would compare as different rows.
    for (int i = 0; i < c->count(); ++i)
        out << (c->itemData(i, Qt::AccessibleDescriptionRole).toString() == u"separator"
                    ? QStringLiteral("---")
                    : c->itemText(i) + u'=' + c->itemData(i).toString());
    return out;
}

// Shared ground for the selector tests: a database with three groups and a form that can host one
// selector. The tests that need no focus or window build their selectors on the stack and leave
// the form unshown.
class Selectors : public ClientFixture
{
protected:
    Selectors() : ClientFixture(withTables()) {}
    void SetUp() override
    {
        // The base must be set up first, because the insert below already uses db(). A failed
        // assertion here makes the test body be skipped.
        ClientFixture::SetUp();
        // Rot and Blau are current and Gelb is archived. Rot and Gelb have type 1, Blau has type
        // A, so archive state and type can be told apart in the expected lists.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ, archiv, mnr) VALUES "
                           "(1, 'Rot', '1', 0, 1), (2, 'Blau', 'A', 0, 1), (3, 'Gelb', '1', 1, 1)")))
            << db().lastError().toStdString();
    }
    // Puts the widget into the form and waits until the window is exposed, since key presses and
    // focus need an active window. Call it at most once per test: a widget takes only one layout.
    // The layout reparents the widget to the form, which then deletes it, so pass one made with
    // new.
    void show(QWidget *w)
    {
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(w);
        lay->addWidget(new xtextbox(QStringLiteral("txtOther"), &form));
        form.resize(420, 90);
        form.afterforminit();
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // A failing statement is recorded as a fatal failure, but ASSERT_TRUE returns only from this
    // helper; the calling test goes on with its next line.
    void sql(const char *text)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(text))) << db().lastError().toStdString();
    }
    // As a member of the derived fixture, the form and the widgets in it are destroyed before the
    // ClientFixture part, though after TearDown has run. Callbacks on such widgets must not refer
    // to a test's locals once the body has ended.
    xform form;
};

TEST_F(Selectors, GroupSelectorHidesArchivedGroupsYetShowsARecordsOwn)
{
    auto *all = new cboselectgruppe(QStringLiteral("cboGruppe"), &form);
    // The row for all groups carries six zeros, the real groups seven padded digits. Groups are
    // sorted by name, so Blau (2) comes before Rot (1), and the archived Gelb is left out.
    EXPECT_EQ(rowsOf(all), (QStringList{QStringLiteral("- alle Gruppen -=000000"), QStringLiteral("---"),
                                        QStringLiteral("Blau=0000002"), QStringLiteral("Rot=0000001")}));
    all->setgruppe(3); // not listed: the first row
    EXPECT_EQ(all->currentIndex(), 0);
    EXPECT_EQ(all->getgruppe(), 0);
    EXPECT_EQ(all->cgrubez, QStringLiteral("- alle Gruppen -"));

    // The third argument switches on edit mode. There a record's own archived group must stay
    // visible: setting 3 brings in Gelb and notes it in narchivgrunr, and setting 1 afterwards
    // takes the extra row out again. Group 0 selects nothing, as there is no row for all groups to
    // fall back on.
    cboselectgruppe edit(QStringLiteral("cboGrunr"), nullptr, true);
    EXPECT_EQ(edit.count(), 2); // no first row in edit mode
    edit.setValue(Value(qint64(3)));
    EXPECT_EQ(edit.getgruppenname(), QStringLiteral("Gelb"));
    EXPECT_EQ(edit.narchivgrunr, 3);
    edit.setValue(Value(qint64(1)));
    EXPECT_EQ(rowsOf(&edit), (QStringList{QStringLiteral("Blau=0000002"), QStringLiteral("Rot=0000001")}));
    EXPECT_EQ(edit.value().toInt(), 1);
    edit.setValue(Value(qint64(0)));
    EXPECT_EQ(edit.currentIndex(), -1);

    // The user steps through the rows with the keys; the criterion follows.
    show(all);
    all->setFocus();
    // One key press goes from row 0 to row 2, because a combo box steps over the separator in row
    // 1. Row 2 is Blau, hence group 2.
    press(all, Qt::Key_Down);
    EXPECT_EQ(all->getgruppe(), 2);
    // The reader must join the group table under the alias g, since the criterion puts its
    // condition on g.grunr.
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ki"),
                     QStringLiteral("%d\\kind k JOIN %d\\gruppe g ON g.grunr = k.grunr"),
                     QStringLiteral("k.kindnr"));
    EXPECT_TRUE(all->criterion()->setwhere(dr));
    EXPECT_TRUE(dr.getwherestr().contains(QStringLiteral("g.grunr"))) << dr.getwherestr().toStdString();
    all->criterion()->reset();
    EXPECT_TRUE(all->criterion()->isEmpty());
    renderPng(&form, QStringLiteral("selectors_gruppe"));
}

TEST_F(Selectors, GroupSelectorFilterAndCaptions)
{
    cboselectgruppe blocks(QStringLiteral("cboGruppe"));
    // Filter and archive flag are plain fields set after construction, so the list changes only
    // with the call to filllist. Filter B splits the groups by type instead of dropping some: type
    // 1 first with Gelb and Rot, then a separator, then Blau of type A.
    blocks.ctypfilter = QStringLiteral("B");
    blocks.lincludearchiv = true;
    blocks.filllist();
    EXPECT_EQ(rowsOf(&blocks), (QStringList{QStringLiteral("- alle Gruppen -=000000"), QStringLiteral("---"),
                                            QStringLiteral("Gelb=0000003"), QStringLiteral("Rot=0000001"),
                                            QStringLiteral("---"), QStringLiteral("Blau=0000002")}));

    // An empty text for the first row keeps that row and its key 000000 but drops the separator
    // below it. Filter 1 removes Blau, which leaves two rows; togglearchiv refills the list by
    // itself and adds Gelb as the third.
    cboselectgruppe regular(QStringLiteral("cboGruppe"), nullptr, false, QString());
    regular.ctypfilter = QStringLiteral("1");
    regular.filllist();
    EXPECT_EQ(rowsOf(&regular), (QStringList{QStringLiteral("=000000"), QStringLiteral("Rot=0000001")}));
    regular.togglearchiv();
    EXPECT_EQ(regular.count(), 3);

    // The select forms' caption "Gruppe": a double click shows or hides the archived groups.
    QLabel caption(QStringLiteral("Gruppe"));
    regular.setcaptionlabel(&caption);
    // The archived groups are showing at this point because of the togglearchiv call above, so the
    // first double click hides Gelb and the second brings it back.
    QTest::mouseDClick(&caption, Qt::LeftButton);
    EXPECT_EQ(rowsOf(&regular), (QStringList{QStringLiteral("=000000"), QStringLiteral("Rot=0000001")}));
    QTest::mouseDClick(&caption, Qt::LeftButton);
    EXPECT_EQ(regular.count(), 3);
}

TEST_F(Selectors, YearSelectorStepsWithinItsLimits)
{
    auto *years = new xyearselector(QStringLiteral("YearSelector"));
    QList<int> changes;
    years->onyearchange = [&](int y) { changes << y; };
    // With the lower limit at 2024 and today in 2025, one step back reaches the limit and disables
    // the button. The second click on it has no effect, which is why the recorded changes are only
    // 2024 and, after the step forward, 2025.
    years->nminyear = 2024;
    show(years);
    EXPECT_EQ(years->getyear(), 2025); // the fixture's today
    clickButton(years, QStringLiteral("cmdPrevYear"));
    EXPECT_EQ(years->gettext(), QStringLiteral("2024"));
    EXPECT_FALSE(years->cmdPrevYear->isEnabled());
    clickButton(years, QStringLiteral("cmdPrevYear"));
    EXPECT_EQ(years->getyear(), 2024);
    clickButton(years, QStringLiteral("cmdNextYear"));
    EXPECT_EQ(changes, (QList<int>{2024, 2025}));
    years->setyear(2100); // beyond the highest: ignored
    EXPECT_EQ(years->getyear(), 2025);
    renderPng(&form, QStringLiteral("selectors_jahr"));
}

TEST(KitaYearSelector, TheButtonsStepTheYearAndInAnalysisModeSetTheMode)
{
    xkitayearselector defaults(nullptr, QDate(2025, 10, 3));
    // For a date in October 2025 the limits lie eight years before and four years after: 2025 - 8
    // = 2017 and 2025 + 4 = 2029.
    EXPECT_EQ(defaults.nminyear, 2017);
    EXPECT_EQ(defaults.nmaxyear, 2029);
    EXPECT_EQ(defaults.cmdPrevYear->toolTip(), "Voriges Kitajahr auswählen");
    EXPECT_EQ(defaults.cmdNextYear->toolTip(), "Nächstes Kitajahr auswählen");
    EXPECT_FALSE(defaults.state.lanalysemode);
    EXPECT_EQ(defaults.lblYear->text(), "2025 / 2026");
    // In analysis mode 2013 is the turning point. Stepping onto it sets V, leaving V forwards
    // gives K and backwards gives B; the other steps keep the mode. The label of K depends on
    // analysis mode too: year 2014 reads 2015 with it, while year 2013 reads 2013 without it. V
    // and B show the year and its successor.
    const struct
    {
        int year;
        const char *mode;
        bool next, analysis;
        int minyear;
        int shown;
        const char *modeAfter, *label;
        bool changed;
    } cases[] = {
        {2012, "B", true, true, 2010, 2013, "V", "2013 / 2014", true},
        {2013, "V", true, true, 2010, 2014, "K", "2015", true},
        {2013, "B", true, true, 2010, 2014, "B", "2014 / 2015", true},
        {2014, "K", false, true, 2010, 2013, "V", "2013 / 2014", true},
        {2013, "V", false, true, 2010, 2012, "B", "2012 / 2013", true},
        {2015, "K", false, true, 2010, 2014, "K", "2015", true},
        // At a limit the arrow is disabled.
        {2014, "K", false, true, 2014, 2014, "K", "2015", false},
        {2029, "K", true, true, 2010, 2029, "K", "2030", false},
        // Outside analysis mode only the year steps.
        {2012, "B", true, false, 2010, 2013, "B", "2013 / 2014", true},
        {2014, "K", false, false, 2010, 2013, "K", "2013", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + c.mode + (c.next ? " next" : " prev"));
        xkitayearselector s(nullptr, QDate(2025, 10, 3));
        // The lower limit is set ahead of the year, because years such as 2012 lie below the
        // default minimum of 2017.
        s.nminyear = c.minyear;
        s.state.lanalysemode = c.analysis;
        s.setyear(c.year);
        s.setmode(QString::fromLatin1(c.mode));
        QList<int> changes;
        // The callback is attached only after setyear and setmode, so the list holds nothing but
        // what the click causes: one entry for a step, none at a limit.
        s.onyearchange = [&changes](int y) { changes << y; };
        QPushButton *arrow = c.next ? s.cmdNextYear : s.cmdPrevYear;
        // A disabled button ignores the mouse click, so in the limit cases year, mode and label
        // must come out as they were set.
        EXPECT_EQ(arrow->isEnabled(), c.changed);
        QTest::mouseClick(arrow, Qt::LeftButton);
        EXPECT_EQ(s.state.nyear, c.shown);
        EXPECT_EQ(s.state.cmode, QString::fromLatin1(c.modeAfter));
        EXPECT_EQ(s.lblYear->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(changes, c.changed ? QList<int>{c.shown} : QList<int>{});
    }
    defaults.resize(160, 26);
    EXPECT_TRUE(renderPng(&defaults, "kitayearselector"));
}

TEST_F(Selectors, MonthSelectors)
{
    xselectyearmonth months(QStringLiteral("cboMonat"));
    // Both ends belong to the range, and it runs across the turn of the year: 202411 to 202502
    // gives four rows. An end before the start gives an empty list.
    months.fill(QStringLiteral("202411"), QStringLiteral("202502"));
    EXPECT_EQ(rowsOf(&months),
              (QStringList{QStringLiteral("November 2024=202411"), QStringLiteral("Dezember 2024=202412"),
                           QStringLiteral("Januar 2025=202501"), QStringLiteral("Februar 2025=202502")}));
    months.fill(QDate(2025, 3, 1), QDate(2025, 2, 1));
    EXPECT_EQ(months.count(), 0);

    // The months run from 9 and wrap round to 8, so all twelve appear and row 4 is January
    // (September + 4). A month without a row, such as 13, clears the selection, which then reads
    // as month 0 with an empty name.
    xcbomonth kitaYear(QStringLiteral("cboVon"), 9, 8);
    EXPECT_EQ(kitaYear.count(), 12);
    EXPECT_EQ(kitaYear.getmonth(), 9);
    EXPECT_EQ(kitaYear.itemText(4), QStringLiteral("Januar"));
    kitaYear.setmonth(2);
    EXPECT_EQ(kitaYear.getmonthname(), QStringLiteral("Februar"));
    kitaYear.setmonth(13);
    EXPECT_EQ(kitaYear.getmonth(), 0);
    EXPECT_EQ(kitaYear.getmonthname(), QString());
}

TEST_F(Selectors, ClientsOfTheGroupWithoutExternalOnes)
{
    sql("CREATE TABLE sys.sysman (mannr INTEGER, einrichtng TEXT, ort TEXT, status TEXT)");
    // Client 2 has NULL as its status and must still be listed; a bare SQL comparison with E would
    // yield NULL and lose the row. Client 3 is external by its E, and client 4 is in no group at
    // all.
    sql("INSERT INTO sys.sysman VALUES (1, 'Kita Sonne', 'Augsburg', ''), (2, 'Hort Mond', 'Ulm', NULL), "
        "(3, 'Kita Extern', 'Bonn', 'E'), (4, 'Kita Fremd', 'Köln', '')");
    sql("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 1, 5), (2, 2, 5), (3, 3, 5)");
    // Option and group number must be set before the selector is created, because the constructor
    // fills the list from them.
    ctx.setOption(QStringLiteral("lmangroups"), Value(true));
    setBoClientGroupNumber(5);
    xcbomandanten clients(QStringLiteral("cboMandant"));
    EXPECT_EQ(rowsOf(&clients),
              (QStringList{QStringLiteral("Hort Mond Ulm=2"), QStringLiteral("Kita Sonne Augsburg=1")}));
    // The last argument turns the status test round: only the external client of the same group
    // remains.
    xcbomandanten externs(QStringLiteral("cboWunsch"), nullptr, false, true);
    EXPECT_EQ(rowsOf(&externs), QStringList{QStringLiteral("Kita Extern Bonn=3")});

    Record r = numberRecord("mnr", 1);
    clients.setds(QString(), r);
    EXPECT_EQ(clients.currentText(), QStringLiteral("Kita Sonne Augsburg"));

    // A group without clients: an empty list writes 0.
    setBoClientGroupNumber(6);
    xcbomandanten none(QStringLiteral("cboMandant"));
    EXPECT_EQ(none.count(), 0);
    // The record still holds 1 from above, so this shows that getds overwrites the old number
    // instead of leaving it alone.
    none.getds(QString(), r);
    EXPECT_EQ(r.value(QStringLiteral("mnr")).toInt(), 0);
    setBoClientGroupNumber(0);
}

TEST_F(Selectors, HouseBanksListAccountsWithIbanAndBicAndRememberTheChoicePerClient)
{
    // The directory is declared before the program, so it outlives the program whose group
    // settings file lies in it.
    TempDir dir2;
    TestProgram app;
    app.groupini.cinifilename = dir2.file(QStringLiteral("g.ini"));
    sql("CREATE TABLE sys.sysmba (banknr INTEGER, mannr INTEGER, konto TEXT, name TEXT, blz TEXT, "
        "kontonr TEXT, bic TEXT, iban TEXT)");
    // Only the first account qualifies for client 1: the second has no BIC and the third belongs
    // to client 2. The IBAN is stored without blanks and shown in blocks of four.
    sql("INSERT INTO sys.sysmba VALUES (1, 1, 'Beiträge', 'Sparkasse', '72050000', '1234', 'AUGSDE77XXX', "
        "'DE89370400440532013000'), (2, 1, 'Alt', 'Volksbank', '72090000', '99', '', "
        "'DE02120300000000202051'), "
        "(3, 2, 'Fremd', 'Andere', '1', '2', 'BIC', 'DE1')");
    xcbohausbanken banks(QStringLiteral("cboBank"));
    banks.bind(setting("txtLastschriften", SettingStore::Group, "Banken", "Lastschriften", "Konto",
                       SettingType::Text, ""));
    banks.fill();
    EXPECT_EQ(rowsOf(&banks),
              QStringList{QStringLiteral("Sparkasse (DE89 3704 0044 0532 0130 00) Beiträge=1")});
    EXPECT_EQ(banks.currentIndex(), 0); // the only row, although nothing is remembered
    EXPECT_TRUE(banks.isEnabled());
    // Saves the selected bank number under the bound key with the client number appended:
    // Lastschriften and client 1 give Lastschriften1.
    banks.setbank();
    EXPECT_EQ(iniGet(app.groupini, QStringLiteral("Banken"), QStringLiteral("Lastschriften1")),
              QStringLiteral("1"));

    // Another client has its own key; an account without BIC disables the box.
    ctx.setClient(QStringLiteral("K2"), 2);
    sql("UPDATE sys.sysmba SET bic = '' WHERE mannr = 2");
    // The list is read again for client 2, whose one account has just lost its BIC. No usable row
    // is left, so the box is disabled and there is no saved bank to select.
    banks.fill();
    EXPECT_FALSE(banks.isEnabled());
    EXPECT_FALSE(banks.setsavedbank());
}

TEST_F(Selectors, UsersOfTheGroupTheLoggedInUserAndTheAdministratorOnRequest)
{
    sql("INSERT INTO sys.sysuse (usernr, mangrpnr, name, fullname, dioezese, gettasks) VALUES "
        "(1, 5, 'anna', 'Anna Amsel', 'A', 0), (2, 5, 'bert', 'Bert Berg', 'A', 0), (3, 6, 'carl', 'Carl "
        "Cello', 'A', 0)");
    ctx.setOption(QStringLiteral("lmangroups"), Value(true));
    setBoClientGroupNumber(5);
    // The logged-in user carl belongs to group 6, yet he is listed along with the users of group
    // 5. The user numbers are padded to five digits.
    setBoUser(3, QStringLiteral("carl"), u'A');
    xcbousers users(QStringLiteral("cboUser"));
    EXPECT_EQ(rowsOf(&users),
              (QStringList{QStringLiteral("Anna Amsel=00001"), QStringLiteral("Bert Berg=00002"),
                           QStringLiteral("Carl Cello=00003")}));
    // The two flags take effect with the next fill. Their rows come after the sorted users, the
    // administrator before the row for all users, so mid(3) skips the three users checked above.
    users.lincludesysadmin = true;
    users.laddalleuser = true;
    users.fill();
    EXPECT_EQ(rowsOf(&users).mid(3), (QStringList{QStringLiteral("Systemadministrator=99999"),
                                                  QStringLiteral("- Alle Benutzer -=00000")}));
    setBoUser(0);
    setBoClientGroupNumber(0);
}

TEST_F(Selectors, ClientGroupsWithTheAccessRowsAndZeroForThem)
{
    sql("CREATE TABLE sys.sysmgr (mangrpnr INTEGER, name TEXT, dioezese TEXT)");
    sql("INSERT INTO sys.sysmgr VALUES (5, 'Verbund Nord', 'A'), (6, 'Verbund Süd', 'A'), (7, 'Fremd', 'B')");
    sql("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 1, 5), (2, 2, 5), (3, 1, 6)");
    setBoUser(1, QStringLiteral("anna"), u'A');
    xcbomangruppen hidden(QStringLiteral("cboGruppe"));
    EXPECT_TRUE(hidden.isHidden()); // without client groups

    ctx.setOption(QStringLiteral("lmangroups"), Value(true));
    xcbomangruppen groups(QStringLiteral("cboMangrpnr"));
    // Five entries are the two groups of region A, the region given to setBoUser, and three
    // further ones that stand for no single group. Group 7 is of region B and missing.
    EXPECT_EQ(groups.count(), 5);
    EXPECT_EQ(groups.findData(QStringLiteral("7")), -1); // another region
    Record r = numberRecord("mangrpnr", 6);
    groups.setds(QString(), r);
    EXPECT_EQ(groups.currentText(), QStringLiteral("Verbund Süd"));
    // This row's key is a letter and not a group number, so getds replaces the 6 in the record
    // with 0.
    groups.setCurrentIndex(groups.findData(QStringLiteral("B")));
    groups.getds(QString(), r);
    EXPECT_EQ(r.value(QStringLiteral("mangrpnr")).toInt(), 0);

    // Group 5 holds clients 1 and 2, so it contains group 6 (client 1 only).
    xcbomangruppen sub(QStringLiteral("cboSub"), nullptr, false);
    EXPECT_TRUE(sub.fillwithgroupandsubgroups(5));
    EXPECT_EQ(rowsOf(&sub), (QStringList{QStringLiteral("Verbund Nord=5"), QStringLiteral("Verbund Süd=6")}));
    // Group 6 holds client 1 only and so cannot contain group 5; without a subgroup the call
    // reports false.
    EXPECT_FALSE(sub.fillwithgroupandsubgroups(6));
    setBoUser(0);
}

TEST_F(Selectors, DueTasksSummaryAndChoosingReturnsToIt)
{
    setBoUser(1, QStringLiteral("anna"), u'A');
    const QDate today = ctx.today();
    // User 1 is logged in. Task 1 counts although it has no date and no user, and task 3 is
    // overdue and his own. Task 2 is due tomorrow, task 4 is done and task 5 belongs to user 2,
    // which leaves the two in the summary.
    const struct
    {
        int nr;
        const char *subject;
        QDate due, resubmit;
        int user;
        bool done;
    } tasks[] = {
        {1, "Ohne Termin", QDate(), QDate(), 0, false},
        {2, "Morgen", today.addDays(1), QDate(), 0, false}, // not yet due
        {3, "Gestern", today.addDays(-1), QDate(), 1, false},
        {4, "Erledigt", today.addDays(-1), QDate(), 0, true},
        {5, "Fremder Nutzer", today.addDays(-1), QDate(), 2, false},
    };
    for (const auto &t : tasks)
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.tasks (tasknr, betreff, faellig, vorlage, vorluser, "
                                     "erl, mannr, mgnr, ccuser) VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0)"),
                      {Value(qint64(t.nr)), Value(QString::fromUtf8(t.subject)), Value(t.due),
                       Value(t.resubmit), Value(qint64(t.user)), Value(t.done)}))
            << db().lastError().toStdString();
    auto *box = new xcboselecttask(QStringLiteral("cboTask"));
    box->setduetasks();
    EXPECT_EQ(rowsOf(box),
              (QStringList{QStringLiteral("2 fällige Aufgaben=0"), QStringLiteral("---"),
                           QStringLiteral("23.12.2025 - Gestern=3"), QStringLiteral("Ohne Termin=1")}));
    show(box);
    box->setFocus();
    box->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which stands for a choice by the user,
    // so the signal is sent by hand. Row 2 is the first task, below summary and separator. The box
    // goes back to the summary and the form it sits in gets leditaction, so it has to be shown in
    // the form first.
    Q_EMIT box->activated(2);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(form.leditaction);

    // The list is refilled only by setduetasks. With task 1 done one task is left and the summary
    // turns to the singular; with none left there is a single row, no separator, and the box is
    // disabled.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.tasks SET erl = 1 WHERE tasknr = 1")));
    box->setduetasks();
    EXPECT_EQ(box->itemText(0), QStringLiteral("1 fällige Aufgabe"));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.tasks SET erl = 1")));
    box->setduetasks();
    EXPECT_EQ(rowsOf(box), QStringList{QStringLiteral("keine Aufgaben=0")});
    EXPECT_FALSE(box->isEnabled());
    setBoUser(0);
}

TEST_F(Selectors, ReferencesListTheRecordsThatStillExist)
{
    cboreferences refs(QStringLiteral("cboReferenz"));
    // A reference is a two-letter prefix and a ten-digit key, joined by semicolons. Group 2
    // exists, group 99 does not, and the prefix xx yields no row, so the list is the empty first
    // row and one hit, which is selected. With no hit only the empty row stays, unselected.
    refs.fillreferences(QStringLiteral("gr0000000002;gr0000000099;xx0000000001"));
    ASSERT_EQ(refs.count(), 2);
    EXPECT_EQ(refs.itemText(0), QString());
    EXPECT_TRUE(refs.itemText(1).endsWith(QStringLiteral(": 2"))) << refs.itemText(1).toStdString();
    EXPECT_EQ(refs.itemData(1).toString(), QStringLiteral("gr0000000002"));
    EXPECT_EQ(refs.currentIndex(), 1);
    EXPECT_EQ(cboreferences::getreferencekey(QStringLiteral("gr0000000002")), 2);

    refs.fillreferences(QStringLiteral("gr0000000099"));
    EXPECT_EQ(refs.count(), 1);
    EXPECT_EQ(refs.currentIndex(), -1);
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// The drive box: one row per drive, sorted by its letter, with the kind's text.
TEST(DriveBox, RowsShowTheLetterAndTheKindSorted)
{
    using K = xcbolaufwerke::DriveKind;
    // The static rows function takes the drives as input, so the expected list does not depend on
    // the machine. A drive of kind Other shows its letter and colon alone, with no trailing blank.
    const auto rows = xcbolaufwerke::rows({{QStringLiteral("D"), K::CdRom},
                                           {QStringLiteral("A"), K::Removable},
                                           {QStringLiteral("Z"), K::Remote},
                                           {QStringLiteral("C"), K::Fixed},
                                           {QStringLiteral("R"), K::Other}});
    QStringList shown, values;
    for (const auto &r : rows) {
        shown << r.second;
        values << r.first.toString();
    }
    EXPECT_EQ(shown,
              (QStringList{"A: Diskette", "C: Festplatte", "D: CD-ROM Laufwerk", "R:", "Z: Netzlaufwerk"}));
    EXPECT_EQ(values, (QStringList{"A", "C", "D", "R", "Z"}));
    // The workstation's own drives: at least the one the program runs from.
    xcbolaufwerke box(QStringLiteral("cboLaufwerk"));
    // Which drives exist differs between workstations, so only a lower bound and the selected
    // first row can be checked.
    EXPECT_GT(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), 0);
}

} // namespace
} // namespace kita::test
