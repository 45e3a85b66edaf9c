// The duty roster worked as a user works it: duty kinds listed, ordered and coloured; a
// week of six staff planned by drawing bars on the schedule, one bar moved and one
// stretched, a line copied to the next two days; the working-time checks and the
// coverage table of a weekday; templates, the print and the spreadsheet.

#include "rosterfixture.h"

namespace kita::test {
namespace {

// ---------------------------------------------------------------- duty kinds

TEST_F(Roster, DutyKindListOffersTheUsualKindsAndOrdersThem)
{
    prompter.expectQuestion(
        QStringLiteral("Bislang sind keine Dienstarten angelegt. Soll Velnar-DIDI eine Liste mit "
                       "gängigen Dienstarten vorgeben?"),
        true);
    registry.doform(QStringLiteral("dlfDienstArten"));
    auto *list = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(list, nullptr);
    list->show();
    QApplication::processEvents();
    const auto order = [this] {
        return queryRows(db(), QStringLiteral("SELECT id FROM main.diensta ORDER BY ordnr")).join(u' ');
    };
    EXPECT_EQ(order(), QStringLiteral("BZ FR SP S M VB GT TT BV P"));
    auto *ordnen = button(list, QStringLiteral("cmdOrdnen"));
    ASSERT_NE(ordnen, nullptr);
    // With the record buttons: enabled while a record of the list is chosen.
    EXPECT_EQ(ordnen->isEnabled(), button(list, QStringLiteral("cmdDsEdit"))->isEnabled());
    auto *view = list->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_TRUE(ordnen->isEnabled());

    // The last kind dragged to the top: Abbruch keeps the order, Übernehmen stores 1 to n.
    const auto moveLastToTop = [](QWidget *dlg) {
        auto *kinds = dlg->findChild<QListWidget *>(QStringLiteral("lstArten"));
        kinds->model()->moveRow(QModelIndex(), kinds->count() - 1, QModelIndex(), 0);
    };
    whenModal([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dienstarten ordnen"));
        EXPECT_FALSE(button(dlg, QStringLiteral("Übernehmen"))->isEnabled());
        moveLastToTop(dlg);
        clickButton(dlg, QStringLiteral("Abbruch"));
    });
    QTest::mouseClick(ordnen, Qt::LeftButton);
    EXPECT_EQ(order(), QStringLiteral("BZ FR SP S M VB GT TT BV P"));
    whenModal([&](QWidget *dlg) {
        moveLastToTop(dlg);
        auto *take = button(dlg, QStringLiteral("Übernehmen"));
        EXPECT_TRUE(take->isEnabled());
        QTest::mouseClick(take, Qt::LeftButton);
        EXPECT_FALSE(take->isEnabled());
        clickButton(dlg, QStringLiteral("Schließen"));
    });
    QTest::mouseClick(ordnen, Qt::LeftButton);
    EXPECT_EQ(order(), QStringLiteral("P BZ FR SP S M VB GT TT BV"));
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT group_concat(ordnr, ',') FROM (SELECT ordnr FROM main.diensta "
                                       "ORDER BY ordnr)")),
        QStringList{QStringLiteral("1,2,3,4,5,6,7,8,9,10")});
}

TEST_F(Roster, DutyKindFormNeedsANameAndStoresThePickedColour)
{
    bodienstarten standard; // the usual kinds, so that the list opens without asking
    registry.doform(QStringLiteral("dlfDienstArten"));
    auto *list = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(list, nullptr);
    list->show();
    bool edited = false;
    whenModal([&](QWidget *dlg) {
        edited = true;
        typeInto(dlg, QStringLiteral("txtId"), QStringLiteral("EAB"));
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtId"))->text(), QStringLiteral("EA"));
        prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Tätigkeitsart an!"));
        clickButton(dlg, QStringLiteral("cmdOK"));
        ASSERT_EQ(QApplication::activeModalWidget(), dlg); // refused: the form stays open
        typeInto(dlg, QStringLiteral("txtBez"), QStringLiteral("Elternabend"));
        auto *typ = control<QComboBox>(dlg, QStringLiteral("cboTyp"));
        typ->setFocus();
        for (int i = 0; i < 4 && typ->currentText() != u"mittelbare Tätigkeit MT"; ++i)
            press(typ, Qt::Key_Down);
        press(typ, Qt::Key_Tab);
        EXPECT_EQ(typ->currentText(), QStringLiteral("mittelbare Tätigkeit MT"));
        whenModal([](QWidget *picker) {
            QTest::mouseDClick(picker->findChild<QFrame *>(QStringLiteral("shpColor4")), Qt::LeftButton);
        });
        QTest::mouseClick(dlg->findChild<QWidget *>(QStringLiteral("txtColor")), Qt::LeftButton);
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(list, QStringLiteral("cmdNew"));
    EXPECT_TRUE(edited);
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT id, bez, typ, bcolor, ordnr FROM main.diensta WHERE id = 'EA'")),
              QStringList{QStringLiteral("EA|Elternabend|VZ|%1|11").arg(255 + 256 * 251 + 65536 * 142)});
}

// The picker's fields as the user sees them: which one is framed black, and the result.
TEST_F(Roster, ColourPickerMarksTheColourItOpensWith)
{
    const struct
    {
        qint64 colour;
        const char *marked;
    } cases[] = {{195 + 256 * 210 + 65536 * 151, "shpColor1"},
                 {16777215, "shpKeineFarbe"},
                 {0, "shpKeineFarbe"},
                 {10 + 256 * 20 + 65536 * 30, "shpAndereFarbe"}};
    for (const auto &c : cases) {
        Value result;
        whenModal([&](QWidget *dlg) {
            for (auto *f : dlg->findChildren<QFrame *>()) {
                if (!f->objectName().startsWith(QStringLiteral("shp")))
                    continue;
                const bool black = f->styleSheet().contains(QStringLiteral("solid #000000"));
                EXPECT_EQ(black, f->objectName() == QString::fromLatin1(c.marked))
                    << c.colour << " " << f->objectName().toStdString();
            }
            if (QString::fromLatin1(c.marked) == u"shpAndereFarbe") {
                auto *other = dlg->findChild<QFrame *>(QStringLiteral("shpAndereFarbe"));
                EXPECT_TRUE(other->styleSheet().contains(QColor(10, 20, 30).name()));
            }
            clickButton(dlg, QStringLiteral("Übernehmen"));
        });
        result = formsRegistry().doform(QStringLiteral("frmSelectBackColor"), {Value(c.colour)});
        EXPECT_EQ(result.toInt(), c.colour);
    }
    // A preset double-clicked is taken at once; the close box returns -1 after a choice.
    whenModal([](QWidget *dlg) {
        QTest::mouseDClick(dlg->findChild<QFrame *>(QStringLiteral("shpColor2")), Qt::LeftButton);
    });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmSelectBackColor"), {Value(qint64(0))}).toInt(),
              215 + 256 * 227 + 65536 * 188);
    whenModal([](QWidget *dlg) {
        QTest::mouseClick(dlg->findChild<QFrame *>(QStringLiteral("shpColor3")), Qt::LeftButton);
        dlg->close();
    });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmSelectBackColor"), {Value(qint64(0))}).toInt(), -1);
    // "Andere Farbe": the system's dialog; cancelling it keeps the selection.
    prompter.expectColour(QStringLiteral("Andere Farbe"), QString());
    prompter.expectColour(QStringLiteral("Andere Farbe"), QStringLiteral("#102030"));
    whenModal([](QWidget *dlg) {
        auto *other = dlg->findChild<QFrame *>(QStringLiteral("shpAndereFarbe"));
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(other, Qt::LeftButton);
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmSelectBackColor"), {Value(qint64(0))}).toInt(),
              0x10 + 256 * 0x20 + 65536 * 0x30);
}

// ---------------------------------------------------------------- the week

TEST_F(Roster, AWeekIsPlannedByDrawingMovingStretchingAndCopyingLines)
{
    addChildren();
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblTitel->text(), QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    // Nothing stored yet: the week comes from the employments, which give no times here.
    ASSERT_EQ(f->week.oDM->nmabcount(), 6);

    // Monday: one line per staff member, in the roster's order.
    clickHeader(f, 1);
    ASSERT_EQ(f->ndow, 1);
    ASSERT_EQ(f->ctsDienstplan->rowCount(), 6);
    EXPECT_TRUE(f->ctgKBU->isVisible());
    draw(f, 1, 7 * 60, 17 * 60 + 30); // Arnold: 10 h 30 without a break
    draw(f, 2, 7 * 60, 12 * 60);      // Berg: morning and afternoon
    draw(f, 2, 12 * 60 + 30, 16 * 60);
    draw(f, 3, 8 * 60, 13 * 60);      // Cramer: moved an hour later below
    draw(f, 4, 7 * 60, 15 * 60 + 30); // Dorn, under 18: 8 h 30
    draw(f, 5, 8 * 60, 12 * 60);      // Ernst: stretched to 13:00 below
    QTest::mouseClick(f->cntDienstArtPanel->aButtons.at(5), Qt::LeftButton); // "Vorbereitungszeit"
    EXPECT_EQ(f->cntDienstArtPanel->getactivedienstartid(), QStringLiteral("VB"));
    draw(f, 6, 7 * 60 + 30, 9 * 60); // Fuchs: indirect work
    RosterSchedule *s = f->ctsDienstplan;
    // The body moved by an hour, the end stretched by an hour.
    const QRect cramer = s->barRect(3, 1);
    drag(s->viewport(), cramer.center(), cramer.center() + QPoint(s->hourWidth(), 0));
    const QRect ernst = s->barRect(5, 1);
    drag(s->viewport(), QPoint(ernst.right() - 1, ernst.center().y()),
         QPoint(ernst.right() - 1 + s->hourWidth(), ernst.center().y()));

    const QStringList monday{
        QStringLiteral("07:00|17:30|BZ|0|0"), QStringLiteral("07:00|12:00|BZ|0|0#12:30|16:00|BZ|0|0"),
        QStringLiteral("09:00|14:00|BZ|0|0"), QStringLiteral("07:00|15:30|BZ|0|0"),
        QStringLiteral("08:00|13:00|BZ|0|0"), QStringLiteral("07:30|09:00|VB|0|0")};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(bars(f, r), monday.at(r - 1)) << r;
    // The working-time checks: the line's note and its colour.
    EXPECT_EQ(s->cellText(1, 7),
              QStringLiteral("Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 17:30 "
                             "(10 Stunden und 30 Minuten)\rDie zulässige Arbeitszeit pro Tag von "
                             "10 Stunden wird überschritten (10 Stunden und 30 Minuten)"));
    EXPECT_EQ(s->cellText(4, 7),
              QStringLiteral("Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 15:30 "
                             "(8 Stunden und 30 Minuten)"));
    for (int r : {2, 3, 5, 6})
        EXPECT_EQ(s->cellText(r, 7), QString()) << r;
    EXPECT_EQ(s->cellColor(1, 7), QColor(255, 0, 0));
    ASSERT_GT(s->row(1)->number, 0);
    EXPECT_EQ(s->colorBar(s->row(1)->number)->color, QColor(250, 180, 180));
    EXPECT_EQ(s->row(2)->number, 0);
    // Hours of the lines: Sum, UT, MT, Pause.
    EXPECT_EQ((QStringList{s->cellText(2, 3), s->cellText(2, 4), s->cellText(2, 5), s->cellText(2, 6)}),
              (QStringList{QStringLiteral("8,50"), QStringLiteral("8,50"), QString(), QString()}));
    EXPECT_EQ(s->cellText(6, 5), QStringLiteral("1,50"));

    // The coverage table of Monday: children, need ceil(weighted / 11), staff in direct work.
    const auto cell = [f](int row, int slot) {
        return f->coverage->index(row, f->coverage->columnof(CoverCol::HalfHour, slot)).data().toString();
    };
    const struct
    {
        int slot;
        const char *children, *weighted, *need, *staff, *balance;
    } slots[] = {
        {2, "0", "0", "0", "0", "0"},  // 06:30
        {3, "2", "2", "1", "3", "2"},  // 07:00: Arnold, Berg, Dorn; Fuchs' preparation does not count
        {5, "3", "4", "1", "4", "3"},  // 08:00: Ernst as well
        {7, "3", "4", "1", "5", "4"},  // 09:00: Cramer as well
        {13, "0", "0", "0", "4", "4"}, // 12:00: Berg's pause
        {21, "0", "0", "0", "1", "1"}, // 16:00: Arnold only
    };
    for (const auto &c : slots) {
        EXPECT_EQ(cell(5, c.slot), QString::fromLatin1(c.children)) << c.slot;
        EXPECT_EQ(cell(6, c.slot), QString::fromLatin1(c.weighted)) << c.slot;
        EXPECT_EQ(cell(7, c.slot), QString::fromLatin1(c.need)) << c.slot;
        EXPECT_EQ(cell(8, c.slot), QString::fromLatin1(c.staff)) << c.slot;
        EXPECT_EQ(cell(9, c.slot), QString::fromLatin1(c.balance)) << c.slot;
    }
    EXPECT_EQ(f->coverage->index(9, f->coverage->columnof(CoverCol::HalfHour, 3))
                  .data(Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(153, 255, 153));
    EXPECT_EQ(f->coverage->index(0, f->coverage->columnof(CoverCol::Figure)).data().toString(),
              QStringLiteral("Regelkinder"));
    shot(f->window() ? f->window() : f, QStringLiteral("roster-monday"));

    // The week overview: Berg's Monday copied to Tuesday, and Tuesday to Wednesday.
    clickHeader(f, 0);
    ASSERT_EQ(f->ndow, 0);
    ASSERT_EQ(s->cellText(8, 2), QStringLiteral("Montag"));
    EXPECT_EQ(s->row(7)->texts.join(QString()), QStringLiteral("Berg, Ben (30,00/8,50 Std.)"));
    for (int row : {8, 9}) {
        prompter.expectMenu(QStringLiteral("Dienste der Zeile auf Folgetag kopieren"),
                            QStringLiteral("Dienste der Zeile auf Folgetag kopieren"));
        QTest::mouseClick(s->viewport(), Qt::RightButton, Qt::NoModifier, s->barRect(row, 1).center());
        QApplication::processEvents();
    }
    EXPECT_EQ(bars(f, 9), monday.at(1));
    EXPECT_EQ(bars(f, 10), monday.at(1));
    EXPECT_EQ(s->row(7)->texts.join(QString()), QStringLiteral("Berg, Ben (25,50 Std.)"));
    shot(f->window() ? f->window() : f, QStringLiteral("roster-week"));

    clickButton(f, QStringLiteral("cmdSchliessen"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 1 2024-05-13   07:00|17:30|BZ|0|0"),
                                     QStringLiteral("2 1 2024-05-13   07:00|12:00|BZ|0|0 12:30|16:00|BZ|0|0"),
                                     QStringLiteral("2 2 2024-05-13   07:00|12:00|BZ|0|0 12:30|16:00|BZ|0|0"),
                                     QStringLiteral("2 3 2024-05-13   07:00|12:00|BZ|0|0 12:30|16:00|BZ|0|0"),
                                     QStringLiteral("3 1 2024-05-13   09:00|14:00|BZ|0|0"),
                                     QStringLiteral("4 1 2024-05-13   07:00|15:30|BZ|0|0"),
                                     QStringLiteral("5 1 2024-05-13   08:00|13:00|BZ|0|0"),
                                     QStringLiteral("6 1 2024-05-13   07:30|09:00|VB|0|0")}));
    // Berg's three days share one day set.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT count(DISTINCT dznr) FROM main.dienstwt WHERE adrnr = 2")),
        QStringList{QStringLiteral("1")});
}

// An inserted duty wins over the others of its line: what it covers goes, what encloses
// it is split, what it touches stays; a full line takes no eleventh duty.
// The break a staff member under 18 needs after four and a half hours: a duty of
// 07:00 to 11:45 gives the under-18 member the message and the adult none.
TEST_F(Roster, AMemberUnder18NeedsABreakAfterFourAndAHalfHours)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 7 * 60, 11 * 60 + 45); // Arnold, an adult
    draw(f, 4, 7 * 60, 11 * 60 + 45); // Dorn, 17 in this week
    ASSERT_EQ(bars(f, 1), QStringLiteral("07:00|11:45|BZ|0|0"));
    ASSERT_EQ(bars(f, 4), QStringLiteral("07:00|11:45|BZ|0|0"));
    EXPECT_EQ(s->cellText(4, 7),
              QStringLiteral("Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis "
                             "11:45 (4 Stunden und 45 Minuten)"));
    EXPECT_EQ(s->cellText(1, 7), QString());
}

TEST_F(Roster, AnInsertedDutyPushesTheOthersOfItsLineAside)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 7 * 60, 16 * 60);
    insertViaDialog(f, 1, QStringLiteral("VB"), QStringLiteral("08:00"), QStringLiteral("12:00"));
    EXPECT_EQ(bars(f, 1), QStringLiteral("07:00|08:00|BZ|0|0#08:00|12:00|VB|1|0#12:00|16:00|BZ|0|0"));
    insertViaDialog(f, 1, QStringLiteral("FR"), QStringLiteral("07:00"), QStringLiteral("08:00"));
    EXPECT_EQ(bars(f, 1), QStringLiteral("08:00|12:00|VB|1|0#12:00|16:00|BZ|0|0#07:00|08:00|FR|1|0"));
    // Touching the first duty changes nothing in it.
    draw(f, 1, 6 * 60 + 30, 7 * 60);
    EXPECT_EQ(s->barCount(1), 4);
    EXPECT_EQ(f->getdienst(1, 3), QStringLiteral("07:00|08:00|FR|1|0"));
    // The sums follow every change at once: 10 hours less the half hour before 07:00.
    EXPECT_EQ(f->week.oDM->oDC.getmabarbeitsstunden(1), 9 * 60 + 30);

    // Nine duties: a split that needs an eleventh cuts the enclosing duty only.
    for (int h = 0; h < 8; ++h)
        draw(f, 2, 7 * 60 + h * 60, 7 * 60 + h * 60 + 30);
    draw(f, 2, 16 * 60, 19 * 60);
    ASSERT_EQ(s->barCount(2), 9);
    insertViaDialog(f, 2, QStringLiteral("BZ"), QStringLiteral("17:00"), QStringLiteral("17:30"));
    ASSERT_EQ(s->barCount(2), 10);
    EXPECT_EQ(f->getdienst(2, 9), QStringLiteral("16:00|17:00|BZ|0|0"));
    // The line is full: neither drawing nor inserting adds a duty.
    draw(f, 2, 19 * 60, 19 * 60 + 30);
    EXPECT_EQ(s->barCount(2), 10);
    clickButton(f, QStringLiteral("cmdEinfuegen"));
    EXPECT_EQ(s->barCount(2), 10);
}

// A client working by two areas: the duty dialog shows a duty's area and gives it the
// area chosen, the whole facility the client's own number; the roster's area box shows
// the lines with duties of that area, the duties of other areas grey, and gives way to
// a chosen staff member.
TEST_F(Roster, TheAreaBoxesGiveADutyItsAreaAndShowTheLinesOfOneArea)
{
    bodienstarten standard;
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, id TEXT, parentnr INTEGER, "
                                         "einrichtng TEXT, kname TEXT)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (1, 'K01', 0, 'Kita', 'Kita'), "
                                         "(7, 'K07', 1, 'Krippe', 'Kr'), (8, 'K08', 1, 'Hort', 'Ho')")));
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->cboBereich->isVisible());
    EXPECT_EQ(f->cboBereich->currentText(), QStringLiteral("Gesamte Einrichtung"));
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 7 * 60, 12 * 60);
    draw(f, 1, 13 * 60, 15 * 60);
    draw(f, 2, 8 * 60, 12 * 60);
    draw(f, 3, 9 * 60, 11 * 60);

    const struct
    {
        int row;
        const char *shown, *keys, *end, *line;
    } edits[] = {
        {1, "Gesamte Einrichtung", "K", "", "07:00|12:00|BZ|7|0#13:00|15:00|BZ|0|0"}, // chosen
        {1, "Krippe", "", "11:30", "07:00|11:30|BZ|7|0#13:00|15:00|BZ|0|0"},          // kept
        {2, "Gesamte Einrichtung", "H", "", "08:00|12:00|BZ|8|0"},
        {3, "Gesamte Einrichtung", "", "", "09:00|11:00|BZ|1|0"}, // the client's number
    };
    for (const auto &e : edits) {
        bool seen = false;
        whenModal([&](QWidget *dlg) {
            seen = true;
            auto *box = control<QComboBox>(dlg, QStringLiteral("cboBereich"));
            EXPECT_TRUE(box->isVisible());
            EXPECT_TRUE(control<QWidget>(dlg, QStringLiteral("lblBereich"))->isVisible());
            EXPECT_EQ(box->currentText(), QString::fromUtf8(e.shown));
            box->setFocus();
            QTest::keyClicks(box, QString::fromLatin1(e.keys));
            if (*e.end)
                typeInto(control<QComboBox>(dlg, QStringLiteral("cboEnde"))->lineEdit(),
                         QString::fromLatin1(e.end));
            clickButton(dlg, QStringLiteral("Übernehmen"));
        });
        QTest::mouseDClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, s->barRect(e.row, 1).center());
        QApplication::processEvents();
        EXPECT_TRUE(seen) << e.line;
        EXPECT_EQ(bars(f, e.row), QString::fromLatin1(e.line));
    }

    // The area Krippe: its head line, and Arnold alone, whose other duty is grey and
    // counts in his line but not in the week's sums.
    chooseByKeys(f->cboBereich, QStringLiteral("K"), After::Stay);
    EXPECT_EQ(f->nmbnr, 7);
    EXPECT_EQ(f->week.cfiltertyp, QStringLiteral("B"));
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_TRUE(s->row(1)->headline);
    EXPECT_EQ(s->row(1)->texts.join(QString()), QStringLiteral("Einrichtungsbereich - Krippe"));
    EXPECT_EQ(f->linekey(2).index, 1);
    EXPECT_EQ(s->bar(2, 1)->color, rostercolor(f->week.odienstarten->getcolor(Value(QStringLiteral("BZ")))));
    EXPECT_EQ(s->bar(2, 2)->color, QColor(245, 245, 245));
    EXPECT_EQ(s->cellText(2, 3), QStringLiteral("6,50"));
    EXPECT_EQ(f->week.oDM->oDC.getmabarbeitsstunden(1), 4 * 60 + 30);
    // A staff member chosen wins over the area, which stays chosen.
    chooseByKeys(f->cboMitarbeiter, QStringLiteral("B"), After::Stay);
    ASSERT_EQ(s->rowCount(), 1);
    EXPECT_EQ(f->linekey(1).index, 2);
    EXPECT_EQ(f->cboBereich->currentText(), QStringLiteral("Krippe"));
    chooseByKeys(f->cboMitarbeiter, QStringLiteral("-"), After::Stay);
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(f->linekey(2).index, 1);
    chooseByKeys(f->cboBereich, QStringLiteral("H"), After::Stay);
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->row(1)->texts.join(QString()), QStringLiteral("Einrichtungsbereich - Hort"));
    EXPECT_EQ(f->linekey(2).index, 2);
    chooseByKeys(f->cboBereich, QStringLiteral("G"), After::Stay);
    EXPECT_EQ(f->nmbnr, 0);
    EXPECT_EQ(s->rowCount(), 6);

    clickButton(f, QStringLiteral("cmdSchliessen"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 1 2024-05-13   07:00|11:30|BZ|7|0 13:00|15:00|BZ|0|0"),
                                     QStringLiteral("2 1 2024-05-13   08:00|12:00|BZ|8|0"),
                                     QStringLiteral("3 1 2024-05-13   09:00|11:00|BZ|1|0")}));
}

// New Year's week: the week made from the employments plans no duty on the holiday
// (Wednesday 1 January) nor on the facility's closing day (Friday 3 January); the user
// may still draw one there.
class RosterAtNewYear : public Roster
{
protected:
    RosterAtNewYear() : Roster(d(1, 1, 2025)) {}
};

TEST_F(RosterAtNewYear, ANewWeekPlansNoDutyOnAHolidayOrAClosingDay)
{
    QStringList days;
    for (int i = 0; i < 5; ++i)
        days << QStringLiteral("07:00|15:00||");
    days << QStringLiteral("|||") << QStringLiteral("|||");
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.anstell SET zeiten = ? WHERE adrnr = 1"), {days.join(u'#')}));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.termin (termid, typ, beginndat, enddat) VALUES "
                                         "(1, 'Z', '2025-01-03', '2025-01-03')")));
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblTitel->text(), QStringLiteral("Dienstplan für die Woche vom 30.12.2024 bis 03.01.2025"));
    ASSERT_EQ(f->week.oDM->getmabadrnr(1), 1);
    for (int wot = 1; wot <= 5; ++wot) {
        SCOPED_TRACE(wot);
        clickHeader(f, wot);
        ASSERT_EQ(f->ndow, wot);
        if (wot == 3 || wot == 5)
            EXPECT_EQ(bars(f, 1), QString());
        else
            EXPECT_TRUE(bars(f, 1).startsWith(QStringLiteral("07:00|15:00|BZ|"))) << bars(f, 1).toStdString();
    }
    clickHeader(f, 3);
    draw(f, 1, 8 * 60, 12 * 60);
    EXPECT_TRUE(bars(f, 1).startsWith(QStringLiteral("08:00|12:00|BZ|"))) << bars(f, 1).toStdString();
}

// Four weeks from New Year 2027 planned from one employment (07:00 to 15:00 every day):
// New Year's Day (Friday 1 January), Epiphany (Wednesday 6 January) and a closing day
// (Monday 11 January) get no duty, and every other day keeps its weekday's duty, whether
// the week is made from the employment or runs on from the weeks saved before it. A duty
// the user draws on Epiphany holds for that day only.
class RosterInJanuary : public Roster
{
protected:
    RosterInJanuary() : Roster(d(28, 12, 2026)) {}
};

TEST_F(RosterInJanuary, HolidaysStayUnplannedAndEveryWeekdayRunsOn)
{
    QStringList days;
    for (int i = 0; i < 5; ++i)
        days << QStringLiteral("07:00|15:00||");
    days << QStringLiteral("|||") << QStringLiteral("|||");
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.anstell SET zeiten = ? WHERE adrnr = 1"), {days.join(u'#')}));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.termin (termid, typ, beginndat, enddat) VALUES "
                                         "(1, 'Z', '2027-01-11', '2027-01-11')")));
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    const struct
    {
        const char *title;
        int freeday; // the weekday without duty, 0 for none
        bool draw;   // a duty drawn on it
    } weeks[] = {{"28.12.2026 bis 01.01.2027", 5, false},
                 {"04.01.2027 bis 08.01.2027", 3, true},
                 {"11.01.2027 bis 15.01.2027", 1, false},
                 {"18.01.2027 bis 22.01.2027", 0, false}};
    for (const auto &w : weeks) {
        SCOPED_TRACE(w.title);
        EXPECT_EQ(f->lblTitel->text(),
                  QStringLiteral("Dienstplan für die Woche vom ") + QString::fromLatin1(w.title));
        ASSERT_EQ(f->week.oDM->getmabadrnr(1), 1);
        for (int wot = 1; wot <= 5; ++wot) {
            SCOPED_TRACE(wot);
            clickHeader(f, wot);
            ASSERT_EQ(f->ndow, wot);
            if (wot == w.freeday)
                EXPECT_EQ(bars(f, 1), QString());
            else
                EXPECT_TRUE(bars(f, 1).startsWith(QStringLiteral("07:00|15:00|BZ|")))
                    << bars(f, 1).toStdString();
        }
        // Stored by the clicks: closing asks nothing, an unplanned holiday is no change.
        EXPECT_TRUE(f->queryUnload());
        if (w.draw) {
            clickHeader(f, w.freeday);
            draw(f, 1, 8 * 60, 12 * 60);
            EXPECT_TRUE(bars(f, 1).startsWith(QStringLiteral("08:00|12:00|BZ|"))) << bars(f, 1).toStdString();
        }
        clickButton(f, QStringLiteral("cmdNaechsteWoche"));
    }
    // The New Year week's days run on from it, its Friday from the week after; nothing was
    // stored for the holidays themselves, and the drawn duty ends with its week.
    const QStringList all = stored();
    QStringList arnold;
    for (const QString &row : all)
        if (row.startsWith(QStringLiteral("1 ")))
            arnold << row.section(u' ', 0, 3) + u' ' + row.section(u' ', 5, 5).section(u'|', 0, 1);
    EXPECT_EQ(arnold, (QStringList{QStringLiteral("1 1 2026-12-28  07:00|15:00"),
                                   QStringLiteral("1 2 2026-12-28  07:00|15:00"),
                                   QStringLiteral("1 3 2026-12-28 2027-01-03 07:00|15:00"),
                                   QStringLiteral("1 3 2027-01-04 2027-01-10 08:00|12:00"),
                                   QStringLiteral("1 3 2027-01-11  07:00|15:00"),
                                   QStringLiteral("1 4 2026-12-28  07:00|15:00"),
                                   QStringLiteral("1 5 2027-01-04  07:00|15:00")}))
        << all.join(u'\n').toStdString();
}

// A staff member whose employment gives no daily times has nothing stored for the weeks
// after the first: every week still lists her, beside the one planned from her times, and
// her sickness (Monday 11 to Wednesday 13 January) is shown on her days without duty.
TEST_F(RosterInJanuary, EveryoneEmployedInTheWeekIsListedWithHerAbsences)
{
    QStringList days;
    for (int i = 0; i < 5; ++i)
        days << QStringLiteral("07:00|15:00||");
    days << QStringLiteral("|||") << QStringLiteral("|||");
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.anstell SET zeiten = ? WHERE adrnr = 1"), {days.join(u'#')}));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET name = 'Łukasik', fname = 'Łukasik, Ben' "
                                         "WHERE adrnr = 2")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, "
                                         "ganztag, fehlzeit, storno, mnr) VALUES "
                                         "(1, 2, '2027-01-11', '2027-01-13', 'K', 1, 1, 0, 1)")));
    // Fuchs left at the end of the year: not employed in January.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.mitarb SET austrdat = '2026-12-31' WHERE adrnr = 6")));
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    const auto names = [f] {
        QStringList out;
        for (int i = 1; i <= f->week.oDM->nmabcount(); ++i)
            out << f->week.oDM->getmabname(i);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"Arnold, Anna", "Cramer, Cora", "Dorn, Dana", "Ernst, Emil",
                                    "Fuchs, Fritz", "Łukasik, Ben"}));
    const QStringList january{"Arnold, Anna", "Cramer, Cora", "Dorn, Dana", "Ernst, Emil", "Łukasik, Ben"};
    for (const char *title : {"04.01.2027 bis 08.01.2027", "11.01.2027 bis 15.01.2027"}) {
        clickButton(f, QStringLiteral("cmdNaechsteWoche"));
        SCOPED_TRACE(title);
        ASSERT_EQ(f->lblTitel->text(),
                  QStringLiteral("Dienstplan für die Woche vom ") + QString::fromLatin1(title));
        EXPECT_EQ(names(), january);
    }
    // The day view of each weekday: her line, marked absent Monday to Wednesday.
    RosterSchedule *s = f->ctsDienstplan;
    for (int wot = 1; wot <= 5; ++wot) {
        SCOPED_TRACE(wot);
        clickHeader(f, wot);
        int line = 0;
        for (int r = 1; r <= s->rowCount(); ++r)
            if (s->row(r)->texts.value(1) == u"Łukasik, Ben")
                line = r;
        ASSERT_GT(line, 0);
        EXPECT_EQ(bars(f, line), QString());
        EXPECT_EQ(s->cellText(line, 7), wot <= 3 ? QStringLiteral("Krank") : QString());
    }
    // Her empty days store nothing.
    EXPECT_TRUE(f->queryUnload());
    for (const QString &row : stored())
        EXPECT_FALSE(row.startsWith(QStringLiteral("2 "))) << row.toStdString();
}

// A template put into New Year's week plans no duty on New Year's Day (Friday 1 January),
// for a period and without end; the Friday's duty begins the week after, and Epiphany in
// that week stays free as well.
TEST_F(RosterInJanuary, ATemplateInsertedIntoTheWeekPlansNoDutyOnAHoliday)
{
    QStringList days;
    for (int i = 0; i < 5; ++i)
        days << QStringLiteral("07:00|15:00||");
    days << QStringLiteral("|||") << QStringLiteral("|||");
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.anstell SET zeiten = ? WHERE adrnr = 1"), {days.join(u'#')}));
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->week.oDM->getmabadrnr(1), 1);
    // The template keeps the Friday's duty of the pattern.
    prompter.expectInput(QStringLiteral("Geben Sie eine Bezeichnung für die neue Vorlage an"),
                         QStringLiteral("Standardwoche"));
    clickButton(f, QStringLiteral("cmdVorlageSpeichern"));
    const struct
    {
        const char *period, *friday;
    } cases[] = {{"4 Wochen", "1 5 2027-01-04 2027-01-24 P 07:00|15:00"},
                 {"unbegrenzt", "1 5 2027-01-04  P 07:00|15:00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.period);
        whenModal([&](QWidget *dlg) {
            auto *list = control<QListWidget>(dlg, QStringLiteral("lstVorlagen"));
            ASSERT_EQ(list->count(), 1);
            list->setCurrentRow(0);
            auto *weeks = control<QComboBox>(dlg, QStringLiteral("cboZeitraum"));
            weeks->setCurrentIndex(weeks->findText(QString::fromLatin1(c.period)));
            clickButton(dlg, QStringLiteral("Vorlage Übernehmen"));
        });
        prompter.expectQuestion(
            QStringLiteral("Soll der aktuelle Dienstplan jetzt durch die gewählte Vorlage ersetzt werden?"),
            true);
        clickButton(f, QStringLiteral("cmdVorlageEinfuegen"));
        EXPECT_EQ(f->lblTitel->text(),
                  QStringLiteral("Dienstplan für die Woche vom 28.12.2026 bis 01.01.2027"));
        for (int wot = 1; wot <= 5; ++wot) {
            SCOPED_TRACE(wot);
            clickHeader(f, wot);
            if (wot == 5)
                EXPECT_EQ(bars(f, 1), QString());
            else
                EXPECT_TRUE(bars(f, 1).startsWith(QStringLiteral("07:00|15:00|BZ|")))
                    << bars(f, 1).toStdString();
        }
        QStringList friday;
        for (const QString &row : stored())
            if (row.startsWith(QStringLiteral("1 5 ")) && row.contains(QStringLiteral(" P ")))
                friday << row.section(u'|', 0, 1);
        EXPECT_EQ(friday, QStringList{QString::fromLatin1(c.friday)});
        // The week after: Friday has its duty, Epiphany (Wednesday) none.
        clickButton(f, QStringLiteral("cmdNaechsteWoche"));
        for (int wot = 1; wot <= 5; ++wot) {
            SCOPED_TRACE(wot);
            clickHeader(f, wot);
            if (wot == 3)
                EXPECT_EQ(bars(f, 1), QString());
            else
                EXPECT_TRUE(bars(f, 1).startsWith(QStringLiteral("07:00|15:00|BZ|")))
                    << bars(f, 1).toStdString();
        }
        EXPECT_TRUE(f->queryUnload());
        clickButton(f, QStringLiteral("cmdVorigeWoche"));
        EXPECT_EQ(f->lblTitel->text(),
                  QStringLiteral("Dienstplan für die Woche vom 28.12.2026 bis 01.01.2027"));
    }
}

} // namespace
} // namespace kita::test
