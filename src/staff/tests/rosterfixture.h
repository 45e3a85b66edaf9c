/*
 * Sets up a client database with fixed staff rows, opens the roster window through the fixture's
 * own registry and drives it with synthetic mouse and key events. Tests call openRoster first,
 * since the drawing helpers compute their pixel positions from the live schedule of the form it
 * returns. Results can be read in two places: bars gives the form's own text for a row, stored
 * reads what reached the database. TearDown deletes the open forms and clears the global hooks, so
 * that one test does not leak into the next.
 */
#pragma once

// The roster tests' client: six staff, three children, duty kinds and the forms, with
// helpers that draw, drag and read the roster's bars as a user does.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "io/listexport.h"
#include "kitayear/kitayearinstall.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "staff/bodiensta.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/rostercoverage.h"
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

// Day comes first here, while QDate takes the year first: d(15, 5, 2024) is 15 May 2024.
inline QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

class Roster : public ClientFixture
{
protected:
    // Wednesday 15 May 2024: the week from Monday 13 May.
    Roster() : ClientFixture(childClient(d(15, 5, 2024))) {}
    // For tests that need another day. The staff rows keep their fixed dates: Dorn, born 15 May
    // 2006, turns 18 exactly on the default Wednesday, so moving the day changes the ages.
    explicit Roster(const QDate &today) : ClientFixture(childClient(today)) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still
        // runs.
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
        // Registered twice because there are two factories: the fixture's registry builds from its
        // own member, while code that asks formFactory() gets a different one.
        registerStaffForms(factory);
        registerStaffForms(formFactory());
        // This is the time limit that joins key presses into one type-ahead search. At 0, a key
        // does not get appended to what was typed earlier. The setting belongs to the application,
        // not to the fixture.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Positions in the registry start at 1. Counting down keeps the remaining ones valid even
        // if a deleted form drops out of the list. The forms go before the prompter is checked, so
        // a prompt raised by their destruction is still noticed.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        // Both hooks live outside the fixture; a callback left here could refer to locals of a
        // finished test.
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
            // ASSERT returns only from addChildren, so the calling test carries on unless it
            // checks for a fatal failure itself.
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, "
                               "aufndat, status, ebe2020, altid) VALUES (?, ?, ?, 'Kind', ?, ?, "
                               "'2023-09-01', '+', '', '')"),
                {k.nr, k.nr, QString::fromLatin1(k.name), QString::fromLatin1(k.name).toUpper(),
                 QDate::fromString(QString::fromLatin1(k.born), Qt::ISODate)}));
            // Five day entries joined by '#', with none for the weekend: Anton's text starts
            // "07:00|12:00||#07:00|12:00||".
            QStringList week;
            for (int i = 0; i < 5; ++i)
                week << QString::fromLatin1(k.from) + u'|' + QString::fromLatin1(k.to) + QStringLiteral("||");
            // The rows differ only in number and times. Carl's flags are zero like the others', so
            // only his birth date marks him as under three.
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

    // Returns null when the newest registry entry is no widget or holds no roster, so callers
    // should check before using it.
    frmdienstplan *openRoster()
    {
        registry.doform(QStringLiteral("frmdienstplan"));
        auto *window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!window)
            return nullptr;
        // The registered object may be the roster itself or a window that contains it.
        auto *form = qobject_cast<frmdienstplan *>(window);
        if (!form)
            form = window->findChild<frmdienstplan *>();
        // A fixed size keeps the pixel positions comparable between runs; the window must be shown
        // and laid out before at() is used.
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
        // One pixel right of the minute's edge and half a row down, so that the point lies inside
        // the cell and not on a border. Minutes count from midnight: 07:00 is 420.
        RosterSchedule *s = f->ctsDienstplan;
        return QPoint(s->xForMinute(minute) + 1, s->yForRow(row) + s->rowHeight() / 2);
    }
    static void drag(QWidget *vp, const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        // The halfway move stays at the starting height, even when the target is in another row:
        // from x 100 to x 300 it stops at x 200. The widget thus sees a real movement before the
        // final point.
        QTest::mouseMove(vp, from + QPoint((to.x() - from.x()) / 2, 0));
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    static void draw(frmdienstplan *f, int row, int from, int to)
    {
        // Coordinates are those of the viewport, which is also the widget receiving the events.
        // draw(f, 0, 420, 720) drags from 07:00 to 12:00 in row 0.
        drag(f->ctsDienstplan->viewport(), at(f, row, from), at(f, row, to));
    }
    static QString bars(frmdienstplan *f, int row) { return f->getdienstline(row); }

    void clickHeader(frmdienstplan *f, int caption)
    {
        // The index must exist in aCaptions; without a position the click lands in the middle of
        // the caption.
        QTest::mouseClick(f->cntWotagHeader->aCaptions.at(caption), Qt::LeftButton);
        QApplication::processEvents();
    }

    QStringList stored()
    {
        // In SQL, joining with null gives null, hence the coalesce calls. A null or empty d2
        // vanishes together with its leading space, while an empty von or bis leaves its
        // separators standing. Duties without a matching dienstz row are left out by the join.
        return queryRows(
            db(), QStringLiteral("SELECT w.adrnr || ' ' || w.wot || ' ' || coalesce(w.von, '') || ' ' || "
                                 "coalesce(w.bis, '') || ' ' || coalesce(w.typ, '') || ' ' || z.d1 || "
                                 "coalesce(' ' || nullif(z.d2, ''), '') FROM main.dienstwt w JOIN "
                                 "main.dienstz z ON z.dznr = w.dznr ORDER BY w.adrnr, w.wot, w.von"));
    }

    void shot(QWidget *w, const QString &name)
    {
        // One folder for all tests, so a repeated name overwrites the earlier picture. A failed
        // save goes unreported.
        const QString folder = QStringLiteral("/tmp/roster61-shots");
        QDir().mkpath(folder);
        w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }

    // Must stay declared before registry, which takes its address and is destroyed first.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

// "Dienst einfügen" on a line: the dialog with a kind and times typed in.
inline void insertViaDialog(frmdienstplan *f, int row, const QString &kind, const QString &from,
                            const QString &to)
{
    RosterSchedule *s = f->ctsDienstplan;
    // The click picks the line before the button is pressed: 10 pixels from the left edge, just
    // below the row's top.
    QTest::mouseClick(s->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, s->yForRow(row) + 4));
    bool shown = false;
    // Has to be set up before the button click, because a modal dialog holds that click until it
    // closes. The captured locals are still alive when the handler runs.
    whenModal([&](QWidget *dlg) {
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dienst bearbeiten"));
        // The kind chosen by typing its short code.
        auto *art = control<QComboBox>(dlg, QStringLiteral("cboArt"));
        art->setFocus();
        QTest::keyClicks(art, kind);
        // Matches only if the entry's data is the short code itself, not its displayed text.
        EXPECT_EQ(art->currentData().toString(), kind);
        // No areas: no area box, and the duty takes the client's number.
        EXPECT_FALSE(control<QWidget>(dlg, QStringLiteral("lblBereich"))->isVisible());
        EXPECT_FALSE(control<QWidget>(dlg, QStringLiteral("cboBereich"))->isVisible());
        typeInto(control<QComboBox>(dlg, QStringLiteral("cboBeginn"))->lineEdit(), from);
        typeInto(control<QComboBox>(dlg, QStringLiteral("cboEnde"))->lineEdit(), to);
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    clickButton(f, QStringLiteral("cmdEinfuegen"));
    // Without this check, a dialog that never opened would skip all the expectations above
    // unnoticed.
    EXPECT_TRUE(shown);
}

} // namespace kita::test
