// The duty roster worked as a user works it: duty kinds listed, ordered and coloured; a
// week of six staff planned by drawing bars on the schedule, one bar moved and one
// stretched, a line copied to the next two days; the working-time checks and the
// coverage table of a weekday; templates, the print and the spreadsheet.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "io/listexport.h"
#include "kitayear/kitayearinstall.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "staff/bodiensta.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/rosterform.h"
#include "staff/forms/rosterforms.h"
#include "staff/forms/rosterpanel.h"
#include "staff/forms/rosterschedule.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace kita::test {
namespace {

QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

class Roster : public ClientFixture
{
protected:
    // Wednesday 15 May 2024: the week from Monday 13 May.
    Roster() : ClientFixture(childClient(d(15, 5, 2024))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installKitayear();
        registerBo<bodiensta>(boFactory(), QStringLiteral("bodiensta"));
        // Six staff: four specialists (Dorn under 18), one supplementary, one other.
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, mnr, name, vorname, fname, mitarb, aktiv, gebdatum) "
                 "VALUES "
                 "(1, 1, 'Arnold', 'Anna', 'Arnold, Anna', 1, 1, '1980-02-01'),"
                 "(2, 1, 'Berg', 'Ben', 'Berg, Ben', 1, 1, '1985-03-01'),"
                 "(3, 1, 'Cramer', 'Cora', 'Cramer, Cora', 1, 1, '1990-04-01'),"
                 "(4, 1, 'Dorn', 'Dana', 'Dorn, Dana', 1, 1, '2006-05-15'),"
                 "(5, 1, 'Ernst', 'Emil', 'Ernst, Emil', 1, 1, '1975-06-01'),"
                 "(6, 1, 'Fuchs', 'Fritz', 'Fuchs, Fritz', 1, 1, '1970-07-01')",
                 "INSERT INTO main.mitarb (adrnr, mnr, eintrdatum, mabid) VALUES (1, 1, '2019-01-01', 1), "
                 "(2, 1, '2019-01-01', 2), (3, 1, '2019-01-01', 3), (4, 1, '2023-09-01', 4), "
                 "(5, 1, '2019-01-01', 5), (6, 1, '2019-01-01', 6)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, qualifik, arbzeit, mbnr1, mnr) VALUES "
                 "(11, 1, '2019-01-01', 'A', 390000, 1, 1), (12, 2, '2019-01-01', 'A', 300000, 1, 1), "
                 "(13, 3, '2019-01-01', 'S', 200000, 1, 1), (14, 4, '2023-09-01', 'H', 390000, 1, 1), "
                 "(15, 5, '2019-01-01', 'G', 250000, 1, 1), (16, 6, '2019-01-01', 'Z', 100000, 1, 1)",
                 "INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Käfer', '1'), (2, 'Mäuse', '1')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        registerStaffForms(factory);
        registerStaffForms(formFactory());
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        reportsHooks().preview = {};
        xoffice::setOpener({});
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Children with bookings Monday to Friday: two regular children 07:00-12:00 and one
    // under three 08:00-12:00.
    void addChildren()
    {
        const struct
        {
            qint64 nr;
            const char *name, *born, *from, *to;
        } kids[] = {{1, "Anton", "2019-03-01", "07:00", "12:00"},
                    {2, "Bea", "2019-08-01", "07:00", "12:00"},
                    {3, "Carl", "2023-01-10", "08:00", "12:00"}};
        for (const auto &k : kids) {
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, "
                               "aufndat, status, ebe2020, altid) VALUES (?, ?, ?, 'Kind', ?, ?, "
                               "'2023-09-01', '+', '', '')"),
                {k.nr, k.nr, QString::fromLatin1(k.name), QString::fromLatin1(k.name).toUpper(),
                 QDate::fromString(QString::fromLatin1(k.born), Qt::ISODate)}));
            QStringList week;
            for (int i = 0; i < 5; ++i)
                week << QString::fromLatin1(k.from) + u'|' + QString::fromLatin1(k.to) + QStringLiteral("||");
            ASSERT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, buzeitkat, zkmanu, "
                    "schulkind, krippenk, behindert, migration, gemnr, butage, panteil, betrstd, "
                    "betrtage, foerdja, foerdnein, fbezirk, fixunter3, keinunter3, keinebzus, "
                    "mittagvpfl, vorkurs, vorschule, vorschulk, plsplitt, mbnr) VALUES (?, ?, '0', "
                    "'2023-09-01', ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {k.nr, k.nr, week.join(u'#')}));
        }
    }

    frmdienstplan *openRoster()
    {
        registry.doform(QStringLiteral("frmdienstplan"));
        auto *window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!window)
            return nullptr;
        auto *form = qobject_cast<frmdienstplan *>(window);
        if (!form)
            form = window->findChild<frmdienstplan *>();
        window->resize(1560, 980);
        window->show();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        return form;
    }

    // Mouse work on the schedule: a point of a row at a minute of the day.
    static QPoint at(frmdienstplan *f, int row, int minute)
    {
        RosterSchedule *s = f->ctsDienstplan;
        return QPoint(s->xForMinute(minute) + 1, s->yForRow(row) + s->rowHeight() / 2);
    }
    static void drag(QWidget *vp, const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(vp, from + QPoint((to.x() - from.x()) / 2, 0));
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    static void draw(frmdienstplan *f, int row, int from, int to)
    {
        drag(f->ctsDienstplan->viewport(), at(f, row, from), at(f, row, to));
    }
    static QString bars(frmdienstplan *f, int row) { return f->getdienstline(row); }

    void clickHeader(frmdienstplan *f, int caption)
    {
        QTest::mouseClick(f->cntWotagHeader->aCaptions.at(caption), Qt::LeftButton);
        QApplication::processEvents();
    }

    QStringList stored()
    {
        return queryRows(
            db(), QStringLiteral("SELECT w.adrnr || ' ' || w.wot || ' ' || coalesce(w.von, '') || ' ' || "
                                 "coalesce(w.bis, '') || ' ' || coalesce(w.typ, '') || ' ' || z.d1 || "
                                 "coalesce(' ' || nullif(z.d2, ''), '') FROM main.dienstwt w JOIN "
                                 "main.dienstz z ON z.dznr = w.dznr ORDER BY w.adrnr, w.wot, w.von"));
    }

    void shot(QWidget *w, const QString &name)
    {
        const QString folder = QStringLiteral("/tmp/roster61-shots");
        QDir().mkpath(folder);
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    FormFactory factory;
    FormsRegistry registry{&factory};
};

// ---------------------------------------------------------------- duty kinds

TEST_F(Roster, DutyKindListOffersTheUsualKindsAndOrdersThem)
{
    prompter.expectQuestion(
        QStringLiteral("Bislang sind keine Dienstarten angelegt. Soll VelnarDIVA eine Liste mit "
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
    ASSERT_EQ(f->oDM->nmabcount(), 6);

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
              QStringLiteral("Duchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 17:30 "
                             "(10 Stunden und 30 Minuten)\rDie zulässige Arbeitszeit pro Tag von "
                             "10 Stunden wird überschritten (10 Stunden und 30 Minuten)"));
    EXPECT_EQ(s->cellText(4, 7),
              QStringLiteral("Duchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 15:30 "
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
    const auto cell = [f](int row, int slot) { return f->ctgKBU->item(row, slot)->text(); };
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
    EXPECT_EQ(f->ctgKBU->item(9, 3)->background().color(), QColor(153, 255, 153));
    EXPECT_EQ(f->ctgKBU->item(0, 0)->text(), QStringLiteral("Regelkinder"));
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

// "Dienst einfügen" on a line: the dialog with a kind and times typed in.
void insertViaDialog(frmdienstplan *f, int row, const QString &kind, const QString &from, const QString &to)
{
    RosterSchedule *s = f->ctsDienstplan;
    QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, s->yForRow(row) + 4));
    bool shown = false;
    whenModal([&](QWidget *dlg) {
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dienst bearbeiten"));
        // The kind chosen by typing its short code.
        auto *art = control<QComboBox>(dlg, QStringLiteral("cboArt"));
        art->setFocus();
        QTest::keyClicks(art, kind);
        EXPECT_EQ(art->currentData().toString(), kind);
        // No areas: no area box, and the duty takes the client's number.
        EXPECT_FALSE(control<QWidget>(dlg, QStringLiteral("lblBereich"))->isVisible());
        EXPECT_FALSE(control<QWidget>(dlg, QStringLiteral("cboBereich"))->isVisible());
        typeInto(control<QComboBox>(dlg, QStringLiteral("cboBeginn"))->lineEdit(), from);
        typeInto(control<QComboBox>(dlg, QStringLiteral("cboEnde"))->lineEdit(), to);
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    clickButton(f, QStringLiteral("cmdEinfuegen"));
    EXPECT_TRUE(shown);
}

// An inserted duty wins over the others of its line: what it covers goes, what encloses
// it is split, what it touches stays; a full line takes no eleventh duty.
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
    EXPECT_EQ(f->oDM->oDC.getmabarbeitsstunden(1), 9 * 60 + 30);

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

    const auto choose = [](QComboBox *box, const char *keys) {
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(keys));
        QApplication::processEvents();
    };
    // The area Krippe: its head line, and Arnold alone, whose other duty is grey and
    // counts in his line but not in the week's sums.
    choose(f->cboBereich, "K");
    EXPECT_EQ(f->nmbnr, 7);
    EXPECT_EQ(f->cfiltertyp, QStringLiteral("B"));
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_TRUE(s->row(1)->headline);
    EXPECT_EQ(s->row(1)->texts.join(QString()), QStringLiteral("Einrichtungsbereich - Krippe"));
    EXPECT_EQ(f->linekey(2).index, 1);
    EXPECT_EQ(s->bar(2, 1)->color, rostercolor(f->odienstarten->getcolor(Value(QStringLiteral("BZ")))));
    EXPECT_EQ(s->bar(2, 2)->color, QColor(245, 245, 245));
    EXPECT_EQ(s->cellText(2, 3), QStringLiteral("6,50"));
    EXPECT_EQ(f->oDM->oDC.getmabarbeitsstunden(1), 4 * 60 + 30);
    // A staff member chosen wins over the area, which stays chosen.
    choose(f->cboMitarbeiter, "B");
    ASSERT_EQ(s->rowCount(), 1);
    EXPECT_EQ(f->linekey(1).index, 2);
    EXPECT_EQ(f->cboBereich->currentText(), QStringLiteral("Krippe"));
    choose(f->cboMitarbeiter, "-");
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(f->linekey(2).index, 1);
    choose(f->cboBereich, "H");
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->row(1)->texts.join(QString()), QStringLiteral("Einrichtungsbereich - Hort"));
    EXPECT_EQ(f->linekey(2).index, 2);
    choose(f->cboBereich, "G");
    EXPECT_EQ(f->nmbnr, 0);
    EXPECT_EQ(s->rowCount(), 6);

    clickButton(f, QStringLiteral("cmdSchliessen"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 1 2024-05-13   07:00|11:30|BZ|7|0 13:00|15:00|BZ|0|0"),
                                     QStringLiteral("2 1 2024-05-13   08:00|12:00|BZ|8|0"),
                                     QStringLiteral("3 1 2024-05-13   09:00|11:00|BZ|1|0")}));
}

// A duty cut with Ctrl+X and pasted through the menu into another line pushes that line's
// duties aside; Ctrl+C without a chosen duty empties the clipboard, so the menu no longer
// offers to paste; every right click on the empty schedule shows its menu; Friday's
// line has no next day to copy to.
TEST_F(Roster, ACutDutyIsPastedIntoAnotherLineAndFridayCopiesNothing)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 7 * 60, 16 * 60);
    draw(f, 2, 8 * 60, 12 * 60);
    const auto clickList = [&](int row) {
        QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, s->yForRow(row) + 4));
    };
    const auto rightClickEmpty = [&] {
        QTest::mouseClick(s->viewport(), Qt::RightButton, Qt::NoModifier, at(f, 4, 18 * 60));
        QApplication::processEvents();
    };
    QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, s->barRect(1, 1).center());
    QTest::keyClick(s, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(bars(f, 1), QString());
    EXPECT_EQ(f->cclipboarddienst, QStringLiteral("07:00|16:00|BZ|0|0"));
    clickList(2);
    prompter.expectMenu(QStringLiteral("Dienst einfügen"), QStringLiteral("Dienst einfügen"));
    rightClickEmpty();
    EXPECT_EQ(bars(f, 2), QStringLiteral("07:00|16:00|BZ|0|0"));
    EXPECT_EQ(f->oDM->oDC.getmabarbeitsstunden(1), 0);
    EXPECT_EQ(f->oDM->oDC.getmabarbeitsstunden(2), 9 * 60);

    clickList(1);
    QTest::keyClick(s, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f->cclipboarddienst, QString());
    prompter.expectMenu(QStringLiteral("Dienst hinzufügen"), QString());
    rightClickEmpty();
    ASSERT_EQ(prompter.prompts().last().kind, ScriptedPrompter::Kind::Menu);
    EXPECT_EQ(prompter.prompts().last().text, QStringLiteral("Dienst hinzufügen"));

    // The week overview: Arnold's Friday, then Berg's head line and Monday.
    clickHeader(f, 0);
    ASSERT_EQ(f->linekey(6).weekday, 5);
    ASSERT_TRUE(s->row(7)->headline);
    draw(f, 6, 8 * 60, 9 * 60);
    prompter.expectMenu(QStringLiteral("Dienste der Zeile auf Folgetag kopieren"),
                        QStringLiteral("Dienste der Zeile auf Folgetag kopieren"));
    QTest::mouseClick(s->viewport(), Qt::RightButton, Qt::NoModifier, s->barRect(6, 1).center());
    QApplication::processEvents();
    EXPECT_EQ(s->barCount(7), 0);
    EXPECT_EQ(bars(f, 8), QStringLiteral("07:00|16:00|BZ|0|0"));
    EXPECT_EQ(bars(f, 6), QStringLiteral("08:00|09:00|BZ|0|0"));
}

// The week of Whit Monday: the holiday is named on its line and coloured; a staff member
// leaving on Wednesday has lines up to Wednesday only; an absent member's duty is red,
// named by the absence kind, or by "Fehltag" for a user without the right F, and does
// not count as staff on duty.
TEST_F(Roster, AHolidayWeekNamesTheHolidayAndShowsLeavingAndAbsentStaff)
{
    bodienstarten standard;
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.mitarb SET austrdat = '2024-05-22' WHERE adrnr = 3")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, typ, fehlzeit, beginndat, "
                                         "enddat) VALUES (1, 5, 'K', 1, '2024-05-21', '2024-05-21')")));
    const auto openWeek = [&](bool asked) {
        frmdienstplan *f = openRoster();
        if (asked)
            prompter.expectQuestion(
                QStringLiteral(
                    "Möchten Sie für diesen Zeitraum einen Dienstplan anhand der Personalanstellungen"),
                true);
        typeInto(f->txtStichtag, QStringLiteral("20.05.2024"));
        clickButton(f, QStringLiteral("cmdAktualisieren"));
        EXPECT_EQ(f->lblTitel->text(),
                  QStringLiteral("Dienstplan für die Woche vom 20.05.2024 bis 24.05.2024"));
        return f;
    };
    // The line of a staff member, by address number, on a weekday.
    const auto rowOf = [](frmdienstplan *f, int adrnr, int weekday) {
        for (int r = 1; r <= f->ctsDienstplan->rowCount(); ++r)
            if (f->linekey(r).index > 0 && f->oDM->getmabadrnr(f->linekey(r).index) == adrnr &&
                f->linekey(r).weekday == weekday)
                return r;
        return 0;
    };
    const auto weekdaysOf = [](frmdienstplan *f, int adrnr) {
        QList<int> days;
        for (int r = 1; r <= f->ctsDienstplan->rowCount(); ++r)
            if (f->linekey(r).index > 0 && f->oDM->getmabadrnr(f->linekey(r).index) == adrnr)
                days << f->linekey(r).weekday;
        return days;
    };
    frmdienstplan *f = openWeek(true);
    ASSERT_NE(f, nullptr);
    RosterSchedule *s = f->ctsDienstplan;
    EXPECT_EQ(s->cellText(2, 2), QStringLiteral("Pfingstmontag"));
    EXPECT_EQ(s->cellColor(2, 2), QColor(236, 148, 136));
    EXPECT_EQ(s->cellText(3, 2), QStringLiteral("Dienstag"));
    EXPECT_EQ(s->cellColor(3, 2), QColor(Qt::white));
    EXPECT_EQ(weekdaysOf(f, 3), (QList<int>{1, 2, 3}));
    const int ernst = rowOf(f, 5, 2);
    ASSERT_GT(ernst, 0);
    // A day without duties names no absence.
    EXPECT_EQ(s->cellText(ernst, 7), QString());
    draw(f, ernst, 8 * 60, 10 * 60);

    clickHeader(f, 2);
    int row = rowOf(f, 5, 2);
    ASSERT_GT(row, 0);
    EXPECT_EQ(s->bar(row, 1)->color, QColor(255, 0, 0));
    EXPECT_EQ(s->bar(row, 1)->text, QStringLiteral("BZ - Krank"));
    EXPECT_EQ(s->cellText(row, 7), QStringLiteral("Krank"));
    EXPECT_EQ(f->ctgKBU->item(8, 5)->text(), QStringLiteral("0")); // 08:00: nobody on duty
    clickHeader(f, 3);
    EXPECT_EQ(weekdaysOf(f, 3), QList<int>{3});
    clickHeader(f, 4);
    EXPECT_EQ(weekdaysOf(f, 3), QList<int>());
    clickButton(f, QStringLiteral("cmdSchliessen"));

    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'F'; };
    f = openWeek(false);
    uiHooks().rightsResolver = {};
    clickHeader(f, 2);
    row = rowOf(f, 5, 2);
    ASSERT_GT(row, 0);
    EXPECT_EQ(f->ctsDienstplan->bar(row, 1)->text, QStringLiteral("BZ - Fehltag"));
    EXPECT_EQ(f->ctsDienstplan->cellText(row, 7), QStringLiteral("Fehltag"));
}

// The group box lists the groups by kind and name; choosing a group clears the staff
// member chosen. Under a group, a duty of another group on a shown line is grey and counts
// in the line's hours, but not in the week's sums or the staff on duty.
TEST_F(Roster, AGroupChosenGreysTheDutiesOfOtherGroupsAndClearsTheStaffMember)
{
    bodienstarten standard;
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (3, 'Ameisen', 'A')")));
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    QStringList listed;
    for (int i = 0; i < f->cboGruppe->count(); ++i)
        listed << f->cboGruppe->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("- alle Gruppen -"), QString(), QStringLiteral("Käfer"),
                                   QStringLiteral("Mäuse"), QString(), QStringLiteral("Ameisen")}));
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 7 * 60, 12 * 60);
    draw(f, 1, 13 * 60, 15 * 60);
    for (int bar : {1, 2}) {
        whenModal([&](QWidget *dlg) {
            auto *group = control<QComboBox>(dlg, QStringLiteral("cboGruppe"));
            group->setFocus();
            QTest::keyClicks(group, bar == 1 ? QStringLiteral("M") : QStringLiteral("K"));
            clickButton(dlg, QStringLiteral("Übernehmen"));
        });
        QTest::mouseDClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, s->barRect(1, bar).center());
        QApplication::processEvents();
    }
    ASSERT_EQ(bars(f, 1), QStringLiteral("07:00|12:00|BZ|1|2#13:00|15:00|BZ|1|1"));

    const auto choose = [](QComboBox *box, const char *keys) {
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(keys));
        QApplication::processEvents();
    };
    choose(f->cboMitarbeiter, "B");
    EXPECT_EQ(f->nmabnr, 2);
    choose(f->cboGruppe, "M");
    EXPECT_EQ(f->ngrunr, 2);
    EXPECT_EQ(f->nmabnr, 0);
    EXPECT_EQ(f->cboMitarbeiter->currentIndex(), 0);
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->row(1)->texts.join(QString()), QStringLiteral("Mäuse"));
    EXPECT_EQ(f->linekey(2).index, 1);
    EXPECT_NE(s->bar(2, 1)->color, QColor(245, 245, 245));
    EXPECT_EQ(s->bar(2, 2)->color, QColor(245, 245, 245));
    EXPECT_EQ(s->cellText(2, 3), QStringLiteral("7,00"));
    EXPECT_EQ(f->oDM->oDC.getmabarbeitsstunden(1), 5 * 60);
    EXPECT_EQ(f->ctgKBU->item(8, 3)->text(), QStringLiteral("1"));  // 07:00
    EXPECT_EQ(f->ctgKBU->item(8, 15)->text(), QStringLiteral("0")); // 13:00
}

// Without the right to edit, the roster takes no drawn bar, no insert and no paste, and
// closing asks nothing and stores nothing.
TEST_F(Roster, WithoutTheRightToEditTheRosterTakesNoChange)
{
    bodienstarten standard;
    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'e'; };
    const auto restore = qScopeGuard([] { uiHooks().rightsResolver = {}; });
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    RosterSchedule *s = f->ctsDienstplan;
    draw(f, 1, 8 * 60, 12 * 60);
    EXPECT_EQ(s->barCount(1), 0);
    QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, s->yForRow(1) + 4));
    EXPECT_FALSE(button(f, QStringLiteral("cmdEinfuegen"))->isEnabled());
    EXPECT_FALSE(button(f, QStringLiteral("cmdVorlageEinfuegen"))->isEnabled());
    prompter.expectMenu(QStringLiteral("Dienst hinzufügen"), QStringLiteral("Dienst hinzufügen"));
    QTest::mouseClick(s->viewport(), Qt::RightButton, Qt::NoModifier, at(f, 1, 15 * 60));
    QApplication::processEvents();
    f->cclipboarddienst = QStringLiteral("08:00|12:00|BZ|0|0");
    QTest::keyClick(s, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s->barCount(1), 0);
    EXPECT_TRUE(f->queryUnload());
    clickButton(f, QStringLiteral("cmdSchliessen"));
    EXPECT_EQ(stored(), QStringList());
}

// With more kinds than the panel has buttons, its last button "Weitere..." gives drawn
// duties the code "**", which matches no kind: drawn white, summed as a duty without a
// kind, not counted as direct work.
TEST_F(Roster, TheButtonForFurtherKindsDrawsDutiesWithoutAKind)
{
    bodienstarten standard;
    for (int i = 1; i <= 6; ++i) {
        bodiensta bo;
        ASSERT_TRUE(bo.adddienstart(QStringLiteral("Z") + QString::number(i),
                                    QStringLiteral("Zusatz ") + QString::number(i), QStringLiteral("AK"),
                                    255));
    }
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    ASSERT_GE(f->cntDienstArtPanel->aButtons.size(), 15);
    cntdienstart *further = f->cntDienstArtPanel->aButtons.at(14);
    EXPECT_EQ(further->cid, QStringLiteral("**"));
    QTest::mouseClick(further, Qt::LeftButton);
    EXPECT_EQ(f->cntDienstArtPanel->getactivedienstartid(), QStringLiteral("**"));
    draw(f, 1, 8 * 60, 10 * 60);
    RosterSchedule *s = f->ctsDienstplan;
    EXPECT_EQ(bars(f, 1), QStringLiteral("08:00|10:00|**|0|0"));
    EXPECT_EQ(s->bar(1, 1)->color, QColor(Qt::white));
    EXPECT_EQ(s->cellText(1, 3), QStringLiteral("2,00"));
    EXPECT_EQ(s->cellText(1, 4), QString());
    EXPECT_EQ(f->ctgKBU->item(8, 5)->text(), QStringLiteral("0")); // 08:00
}

TEST_F(Roster, TheCloseBoxAsksOnlyAfterAnEdit)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    // Nothing changed: the window closes without a question.
    EXPECT_TRUE(f->queryUnload());
    clickHeader(f, 1);
    draw(f, 1, 8 * 60, 12 * 60);
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QString());
    EXPECT_FALSE(f->queryUnload()); // Abbrechen keeps the form open with its edit
    EXPECT_EQ(bars(f, 1), QStringLiteral("08:00|12:00|BZ|0|0"));
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("J"));
    EXPECT_TRUE(f->queryUnload());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1 1 2024-05-13   08:00|12:00|BZ|0|0")});
    // Stored: closing asks nothing again.
    EXPECT_TRUE(f->queryUnload());
}

// In the grouped view a staff member of two groups stands under both; the copy that was
// edited is the one stored, whichever comes first.
TEST_F(Roster, AnEditInOneGroupsCopyIsNotUndoneByTheOther)
{
    bodienstarten standard;
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.grultg (idnr, adrnr, grunr, glvon) VALUES (1, 1, 1, "
                                 "'2020-01-01'), (2, 1, 2, '2020-01-01')")));
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    QTest::mouseClick(f->chkGruppen, Qt::LeftButton);
    ASSERT_TRUE(f->lshowgruppen);
    RosterSchedule *s = f->ctsDienstplan;
    QList<int> arnold;
    for (int r = 1; r <= s->rowCount(); ++r)
        if (f->linekey(r).index == 1)
            arnold << r;
    ASSERT_EQ(arnold.size(), 2);
    for (int copy : {0, 1}) {
        const int row = arnold.at(copy);
        const int minute = copy == 0 ? 8 * 60 : 13 * 60;
        draw(f, row, minute, minute + 120);
        f->storedienstplan();
        EXPECT_EQ(f->oDM->amab.at(0).days[0].dz, bars(f, row)) << copy;
        // The other copy still shows the former duties; storing again keeps the edit.
        f->storedienstplan();
        EXPECT_EQ(f->oDM->amab.at(0).days[0].dz, bars(f, row)) << copy;
        f->changeview();
        for (int r = 1; r <= s->rowCount(); ++r)
            if (f->linekey(r).index == 1) {
                EXPECT_EQ(bars(f, r), copy == 0 ? QStringLiteral("08:00|10:00|BZ|0|0")
                                                : QStringLiteral("08:00|10:00|BZ|0|0#13:00|15:00|BZ|0|0"));
            }
        arnold.clear();
        for (int r = 1; r <= s->rowCount(); ++r)
            if (f->linekey(r).index == 1)
                arnold << r;
    }
}

// ---------------------------------------------------------------- templates and output

TEST_F(Roster, ATemplateReplacesTheRosterForFourWeeksAndThenWithoutEnd)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    draw(f, 1, 7 * 60, 12 * 60);
    prompter.expectInput(QStringLiteral("Geben Sie eine Bezeichnung für die neue Vorlage an"),
                         QStringLiteral("Standardwoche"));
    clickButton(f, QStringLiteral("cmdVorlageSpeichern"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bez || ' ' || typ FROM main.dienstp")),
              QStringList{QStringLiteral("Standardwoche V")});
    // Berg gets a duty in the week after the template was made: the template has none for him.
    draw(f, 2, 8 * 60, 11 * 60);
    clickHeader(f, 0);
    const auto apply = [&](const QString &period) {
        whenModal([&](QWidget *dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dienstplanvorlage auswählen"));
            auto *list = control<QListWidget>(dlg, QStringLiteral("lstVorlagen"));
            ASSERT_EQ(list->count(), 1);
            list->setCurrentRow(0);
            auto *weeks = control<QComboBox>(dlg, QStringLiteral("cboZeitraum"));
            EXPECT_EQ(weeks->itemText(0), QStringLiteral("1 Woche"));
            weeks->setCurrentIndex(weeks->findText(period));
            clickButton(dlg, QStringLiteral("Vorlage Übernehmen"));
        });
        prompter.expectQuestion(
            QStringLiteral("Soll der aktuelle Dienstplan jetzt durch die gewählte Vorlage ersetzt werden?"),
            true);
        clickButton(f, QStringLiteral("cmdVorlageEinfuegen"));
    };
    apply(QStringLiteral("4 Wochen"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 1   V 07:00|12:00|BZ|0|0"),
                                     QStringLiteral("1 1 2024-05-13 2024-06-09 P 07:00|12:00|BZ|0|0"),
                                     QStringLiteral("1 1 2024-06-10   07:00|12:00|BZ|0|0"),
                                     QStringLiteral("2 1 2024-06-10   08:00|11:00|BZ|0|0")}));
    // The week shown again from the template: Berg has no duty on Monday.
    EXPECT_EQ(bars(f, 8), QString());
    EXPECT_EQ(bars(f, 2), QStringLiteral("07:00|12:00|BZ|0|0"));
    apply(QStringLiteral("unbegrenzt"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1 1   V 07:00|12:00|BZ|0|0"),
                                     QStringLiteral("1 1 2024-05-13  P 07:00|12:00|BZ|0|0")}));
}

TEST_F(Roster, ThePrintPlacesEachDutyOnTheScaleOfFiveMinuteUnits)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    insertViaDialog(f, 1, QStringLiteral("BZ"), QStringLiteral("07:30"), QStringLiteral("12:00"));
    insertViaDialog(f, 1, QStringLiteral("P"), QStringLiteral("12:00"), QStringLiteral("12:30"));
    // Before the scale's 06:00: printed from there.
    insertViaDialog(f, 2, QStringLiteral("BZ"), QStringLiteral("05:30"), QStringLiteral("07:00"));
    QTemporaryDir folder;
    ctx.setFolder(u'a', folder.path());
    ctx.setFolder(u'r', folder.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QList<ReportDocument> printed;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        printed << doc;
    };
    whenModal([](QWidget *dlg) {
        auto *times = control<QCheckBox>(dlg, QStringLiteral("chkZeitraum"));
        if (!times->isChecked())
            QTest::mouseClick(times, Qt::LeftButton);
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(f, QStringLiteral("cmdDrucken"));
    ASSERT_EQ(printed.size(), 1);
    const DisplayPage &page = printed.first().pages.first();
    // The cells of a printed line by the columns of the table head.
    const auto line = [&](const QString &name) {
        double top = -1;
        for (const DisplayItem &i : page.items)
            if (i.kind == DisplayItem::Text && i.text == name)
                top = i.rect.top();
        QMap<QString, QStringList> cells;
        QList<QPair<double, QString>> heads;
        for (const DisplayItem &i : page.items)
            if (i.kind == DisplayItem::Text &&
                (i.text == u"f" || i.text == u"z" || i.text.startsWith(u"Dienst ") || i.text == u"Rest"))
                heads << qMakePair(i.rect.left(),
                                   i.text.startsWith(u"Dienst ") ? QStringLiteral("t") : i.text);
        for (const DisplayItem &i : page.items) {
            if (i.kind != DisplayItem::Text || qAbs(i.rect.top() - top) > 1)
                continue;
            for (const auto &h : heads)
                if (qAbs(h.first - i.rect.left()) < 1)
                    cells[h.second] << i.text;
        }
        return cells;
    };
    const auto arnold = line(QStringLiteral("Arnold, Anna"));
    EXPECT_EQ(arnold.value(QStringLiteral("f")).mid(0, 3), (QStringList{"18", "0", "0"}));
    EXPECT_EQ(arnold.value(QStringLiteral("z")).mid(0, 3), (QStringList{"54", "6", "0"}));
    EXPECT_EQ(arnold.value(QStringLiteral("Rest")), QStringList{QStringLiteral("108")});
    EXPECT_EQ(arnold.value(QStringLiteral("t")).mid(0, 2), (QStringList{"BZ 7:30-12:00", "P"}));
    const auto berg = line(QStringLiteral("Berg, Ben"));
    EXPECT_EQ(berg.value(QStringLiteral("f")).first(), QStringLiteral("0"));
    EXPECT_EQ(berg.value(QStringLiteral("z")).first(), QStringLiteral("12"));
    // Every line fills the scale of 186 units.
    for (const QString &name :
         {QStringLiteral("Arnold, Anna"), QStringLiteral("Berg, Ben"), QStringLiteral("Fuchs, Fritz")}) {
        const auto l = line(name);
        int sum = 0;
        for (const QString &key : {QStringLiteral("f"), QStringLiteral("z"), QStringLiteral("Rest")})
            for (const QString &n : l.value(key))
                sum += n.toInt();
        EXPECT_EQ(sum, 186) << name.toStdString();
    }
    // And as a PDF file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dienstplan.pdf"));
    ASSERT_TRUE(printed.first().writePdf(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Arnold, Anna")));
    EXPECT_TRUE(f->cmdDrucken->isEnabled());

    // A right click on "Drucken" prints the schedule as shown, its note column narrowed.
    printed.clear();
    QTest::mouseClick(f->cmdDrucken, Qt::RightButton);
    ASSERT_EQ(printed.size(), 1);
    const QStringList texts = printed.first().pages.first().texts();
    EXPECT_EQ(texts.value(0), QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Arnold, Anna")));
    EXPECT_EQ(f->ctsDienstplan->columnWidth(7), 300);
}

TEST_F(Roster, TheSpreadsheetHasACellPerQuarterHourAndOpensInLibreOffice)
{
    bodienstarten standard;
    QTemporaryDir tmp;
    ctx.setPath(Folder::Tmp, tmp.path() + u'/');
    QString shown;
    xoffice::setOpener([&](const QString &, const QString &file, const QString &) {
        shown = file;
        return true;
    });
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    insertViaDialog(f, 1, QStringLiteral("BZ"), QStringLiteral("07:38"), QStringLiteral("12:07"));
    clickButton(f, QStringLiteral("cmdExport"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(QFileInfo(shown).fileName(), QStringLiteral("Dienstplan-W20-2024.xlsx"));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir profile, out;
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"),
             QStringLiteral("--outdir"), out.path(), shown});
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile csv(QDir(out.path()).filePath(QStringLiteral("Dienstplan-W20-2024.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    for (const QString &l : QString::fromUtf8(csv.readAll()).split(u'\n'))
        rows << l.split(u';');
    const auto cell = [&](int row, int column) { return rows.value(row - 1).value(column - 1); };
    EXPECT_EQ(cell(1, 52), QStringLiteral("15.05.2024"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    EXPECT_EQ(cell(6, 2), QStringLiteral("Montag"));
    EXPECT_EQ(cell(7, 3), QStringLiteral("Arnold, Anna"));
    // 07:38 to 12:07 rounded to the quarters 07:45 to 11:45: columns 11 to 27.
    EXPECT_EQ(cell(7, 10), QString());
    for (int c = 11; c <= 27; ++c)
        EXPECT_EQ(cell(7, c), QStringLiteral("BZ")) << c;
    EXPECT_EQ(cell(7, 28), QString());
    // After the five weekdays of six staff, one empty row and the legend in the kinds' order.
    EXPECT_EQ(cell(5 + 5 * 7 + 2, 2), QStringLiteral("BZ"));
    EXPECT_EQ(cell(5 + 5 * 7 + 2, 3), QStringLiteral("Betreuungszeit/Gruppe"));
    EXPECT_EQ(cell(5 + 5 * 7 + 11, 3), QStringLiteral("Pause"));

    // The week of Monday 29 December 2025 is week 1 of 2026.
    f->oDM->setstichtag(d(29, 12, 2025));
    EXPECT_EQ(f->exportfilename(), QStringLiteral("Dienstplan-W1-2026"));
}

TEST_F(Roster, TheDutyTimeOverviewSumsTheWeekPerStaffMember)
{
    bodienstarten standard;
    {
        // Arnold: 30 hours of direct work, 8 of indirect work and 2.5 of pauses.
        bodienstmab m;
        m.loadcompletedienstplan(d(13, 5, 2024));
        for (int wd = 0; wd < 5; ++wd)
            m.amab[0].days[wd].dz = QStringLiteral("07:00|13:00|BZ|0|0#13:00|13:30|P|0|0") +
                                    (wd < 4 ? QStringLiteral("#13:30|15:30|VB|0|0") : QString());
        ASSERT_TRUE(m.savedienstplan());
    }
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    // The stored week has Arnold only; "Alle Mitarbeiter" adds the staff employed.
    ASSERT_EQ(f->oDM->nmabcount(), 1);
    clickButton(f, QStringLiteral("cmdAlle"));
    ASSERT_EQ(f->oDM->nmabcount(), 6);
    bool shown = false;
    whenModal([&](QWidget *dlg) {
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dienstzeitübersicht"));
        auto *grid = control<QTableWidget>(dlg, QStringLiteral("ctgAbr"));
        const auto column = [grid](const QString &head) {
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->horizontalHeaderItem(c)->text() == head)
                    return c;
            return -1;
        };
        const auto cell = [&](int row, const QString &head) { return grid->item(row, column(head))->text(); };
        EXPECT_EQ(grid->rowCount(), 7);
        EXPECT_EQ(cell(0, QStringLiteral("Mitarbeiter/Mitarbeiterin")), QStringLiteral("Arnold, Anna"));
        EXPECT_EQ(cell(0, QStringLiteral("AZ lt. Anstellung")), QStringLiteral("39,00"));
        EXPECT_EQ(cell(0, QStringLiteral("Gesamt")), QStringLiteral("40,50"));
        EXPECT_EQ(cell(0, QStringLiteral("Pause")), QStringLiteral("2,50"));
        EXPECT_EQ(cell(0, QStringLiteral("unmittelbare Tätigkeit UT")), QStringLiteral("30,00"));
        EXPECT_EQ(cell(0, QStringLiteral("mittelbare Tätigkeit MT")), QStringLiteral("8,00"));
        EXPECT_EQ(cell(0, QStringLiteral("Anteil UT/MT")), QStringLiteral("78,95"));
        // Without duties only the name and the hours of the employment.
        EXPECT_EQ(cell(1, QStringLiteral("Mitarbeiter/Mitarbeiterin")), QStringLiteral("Berg, Ben"));
        EXPECT_EQ(cell(1, QStringLiteral("Gesamt")), QString());
        EXPECT_EQ(cell(1, QStringLiteral("Anteil UT/MT")), QString());
        EXPECT_EQ(cell(6, QStringLiteral("Mitarbeiter/Mitarbeiterin")), QStringLiteral("Summe"));
        EXPECT_EQ(cell(6, QStringLiteral("Gesamt")), QStringLiteral("40,50"));
        // The print shows the grid under its title.
        QStringList printed;
        reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
            printed = doc.pages.first().texts();
        };
        clickButton(dlg, QStringLiteral("Übersicht drucken"));
        EXPECT_EQ(printed.value(0), QStringLiteral("Dienstzeitübersicht"));
        EXPECT_TRUE(printed.contains(QStringLiteral("78,95")));
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    clickButton(f, QStringLiteral("cmdUebersicht"));
    EXPECT_TRUE(shown);
}

// A week without a stored roster is made from the employments when the user agrees; a
// past week is asked about as made "nachträglich", and No keeps the week shown.
TEST_F(Roster, AnotherWeekIsMadeFromTheEmploymentsOnlyWhenAsked)
{
    bodienstarten standard;
    frmdienstplan *f = openRoster();
    ASSERT_NE(f, nullptr);
    clickHeader(f, 1);
    draw(f, 1, 8 * 60, 12 * 60);
    prompter.expectQuestion(
        QStringLiteral("Es ist noch kein Dienstplan für die Woche vom 06.05.2024 bis 10.05.2024 "
                       "vorhanden.\nMöchten Sie für diesen Zeitraum nachträglich einen Dienstplan "
                       "anhand der Personalanstellungen erstellen?"),
        false);
    clickButton(f, QStringLiteral("cmdVorigeWoche"));
    EXPECT_EQ(f->lblTitel->text(), QStringLiteral("Dienstplan für die Woche vom 13.05.2024 bis 17.05.2024"));
    EXPECT_EQ(f->txtStichtag->value().toDate(), d(15, 5, 2024));
    // Leaving the week stored it.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("1 1 2024-05-13   08:00|12:00|BZ|0|0")});
    // The next week: the stored Monday runs on, so it is there without a question.
    clickButton(f, QStringLiteral("cmdNaechsteWoche"));
    EXPECT_EQ(f->lblTitel->text(), QStringLiteral("Dienstplan für die Woche vom 20.05.2024 bis 24.05.2024"));
    EXPECT_EQ(bars(f, 1), QStringLiteral("08:00|12:00|BZ|0|0"));
    EXPECT_EQ(f->ndow, 1);
}

} // namespace
} // namespace kita::test
