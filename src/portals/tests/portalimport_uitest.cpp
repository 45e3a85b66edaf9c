// A registration file of ten children (four the client knows, one of them moved) through
// the import: the known ones are linked, the moved one after the matching dialog, the
// new ones made with their parents and bookings; the same file again changes nothing.

#include "importset.h"
#include "io/logfile.h"
#include "portalfixture.h"
#include "portals/forms/portalmatch.h"
#include "support/widgets.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Gives each test four stored children to match against: Amsel, Brandl and Christ, whom the
// ten-child file brings unchanged, and Dorn, whom it brings with a new address. run() drives one
// import to its protocol text, and state() sums up the tables so that two runs can be compared.
class PortalImportRun : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp"));
        amsel = addKind(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4),
                        QStringLiteral("84028"), QStringLiteral("Lindenweg 1"));
        addKind(QStringLiteral("Brandl"), QStringLiteral("Leo"), QDate(2021, 6, 11), QStringLiteral("84028"),
                QStringLiteral("Ahornweg 2"));
        addKind(QStringLiteral("Christ"), QStringLiteral("Mia"), QDate(2020, 9, 23), QStringLiteral("84028"),
                QStringLiteral("Birkenweg 3"));
        // Dorn has to stay the last child added: the first test finds the imported children by
        // kindnr > dorn, so a child stored after him would be counted among the new ones.
        dorn = addKind(QStringLiteral("Dorn"), QStringLiteral("Tom"), QDate(2020, 12, 30),
                       QStringLiteral("84028"), QStringLiteral("Alte Str. 1"));
    }

    // Runs the import over the sets; the protocol's text.
    QString run(SetImport &imp)
    {
        // The log is started before the import, which writes its protocol there. The checks are
        // EXPECT because gtest's ASSERT macros need a function that returns void.
        boportalbase &portal = *imp.portal;
        portal.startlog();
        EXPECT_TRUE(imp.import());
        // The path is copied and the log closed before the file is opened, so the text is read
        // from a finished file. The reset then lets the same portal object start a fresh log for a
        // second run.
        const QString file = portal.clogfile;
        portal.oLog->closelog();
        portal.oLog.reset();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    QString state()
    {
        // Six counts and then the children's streets and postcodes in one string. The counts alone
        // would miss an address written over in place, for instance Dorn's 84028 turned into
        // 84030, as that adds no row. In SQL a NULL operand makes the whole || chain NULL, so this
        // needs at least one child with both street and postcode.
        return one(QStringLiteral("SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM "
                                  "portal) || '/' || (SELECT count(*) "
                                  "FROM erzber) || '/' || (SELECT count(*) FROM adressen) || '/' || (SELECT "
                                  "count(*) FROM belegung) || "
                                  "'/' || (SELECT count(*) FROM portalm) || '/' || (SELECT "
                                  "group_concat(strasse || plz, ';') FROM kind)"));
    }

    qint64 amsel = 0, dorn = 0;
};

TEST_F(PortalImportRun, KnownChildrenAreLinkedNewOnesMadeAndTheSameFileAgainChangesNothing)
{
    boportalbase portal;
    SetImport imp(tenRegistrations(), &portal);
    imp.selectdialog = runKindAbgleich;
    QStringList shown;
    // The handler is set before the run because the import stops inside the modal dialog until a
    // button is pressed. It fills shown by reference, and shown outlives the run.
    whenModal([&shown](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kind auswählen"));
        // First name, surname, street, postcode and town, in that order. An asterisk marks a field
        // the dialog has flagged as different, and a missing field shortens the list, so the
        // comparison below fails for it as well.
        for (int i : {1, 2, 5, 6, 7})
            if (auto *e = control<QLineEdit>(w, QStringLiteral("txtExt%1").arg(i)))
                shown << e->text() + (e->property("differs").toBool() ? QStringLiteral("*") : QString());
        clickButton(w, QStringLiteral("Kind ist identisch -  Daten abgleichen"));
    });
    const QString protocol = run(imp);
    EXPECT_EQ(shown, QStringList({"Tom", "Dorn", "Neue Straße 5*", "84030*", "Ergolding*"}));
    // Six new and four connected make up the ten read; the four connected split into one with
    // differences and three identical.
    EXPECT_EQ(imp.nimportcount, 10);
    EXPECT_EQ(imp.nnewcount, 6);
    EXPECT_EQ(imp.nconnectedcount, 4);
    EXPECT_EQ(imp.ndiffcount, 1);
    EXPECT_EQ(imp.nidentcount, 3);
    // The moved child keeps its record; its differences stand in the protocol's table.
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("R-4")), dorn);
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("R-1")), amsel);
    EXPECT_TRUE(protocol.contains(QStringLiteral("Differenzen bei Kind <b>Tom Dorn</b> festgestellt.")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Strasse</td><td>Alte Str. 1</td><td>Neue Straße 5")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es wurden 10 Kinder eingelesen!")));
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("- 6 Kinder neu angelegt<br>- 4 Kinder verbunden<br>- ein Kind mit "
                                         "Differenzen<br>- 3 Kinder ohne Änderung")))
        << protocol.toStdString();
    // Each new child is an open child with both parents as guardians and its booking.
    EXPECT_EQ(
        rows(
            QStringLiteral(
                "SELECT k.name || ':' || k.status || ':' || (SELECT count(*) FROM erzber e JOIN adressen a "
                "ON "
                "a.adrnr = e.adrnr WHERE e.kindnr = k.kindnr AND e.erzber AND a.erzber) || ':' || (SELECT "
                "group_concat(e.bezzukind) FROM erzber e WHERE e.kindnr = k.kindnr) || ':' || (SELECT "
                "count(*) FROM belegung b WHERE b.kindnr = k.kindnr AND b.belvon = '2024-09-01') FROM kind k "
                "WHERE k.kindnr > ? ORDER BY k.kindnr"),
            {Value(dorn)}),
        QStringList({"Eder:-:2:Mutter,Vater:1", "Fuchs:-:2:Mutter,Vater:1", "Gruber:-:2:Mutter,Vater:1",
                     "Hahn:-:2:Mutter,Vater:1", "Igl:-:2:Mutter,Vater:1", "Jung:-:2:Mutter,Vater:1"}));
    EXPECT_EQ(
        one(QStringLiteral("SELECT count(*) FROM portalm WHERE typ = 'I' AND betreff = 'Kind unter ''Offene "
                           "Kinder'' neu angelegt.'")),
        QStringLiteral("6"));
    EXPECT_EQ(one(QStringLiteral(
                  "SELECT count(*) FROM portalm WHERE betreff = 'Portalverknüpfung zu Kind angelegt.'")),
              QStringLiteral("4"));

    const QString before = state();
    SetImport again(tenRegistrations(), &portal);
    // Every set is linked by now, so the dialog must not come up. ADD_FAILURE records the failure
    // without leaving the lambda, which therefore still has to return an answer.
    again.selectdialog = [](boportalimport &) {
        ADD_FAILURE() << "no child needs a decision";
        return QStringLiteral("0");
    };
    const QString second = run(again);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(again.nunchangedcount, 10);
    // The note is counted, not just looked for: each of the ten children must have its own.
    EXPECT_EQ(second.count(QStringLiteral("(keine Änderung seit letztem Import)")), 10);
    EXPECT_TRUE(second.contains(QStringLiteral("- 10 Kinder ohne Änderung in Base")));
}

// Dorn's set needs a decision and Eder's would make a new child. Cancelling at the first has to
// stop the second too, which the zero counts at the end show.
TEST_F(PortalImportRun, EscapeAsksAndTheAnswersSkipOrCancel)
{
    boportalbase portal;
    SetImport imp({setLine("R-4", "Dorn", "Tom", "30.12.2020", "Neue Straße 5", "84030", "Ergolding"),
                   setLine("R-5", "Eder", "Paul", "02.01.2022", "Am Bach 5", "84032", "Altdorf")},
                  &portal);
    imp.selectdialog = runKindAbgleich;
    // The same question is expected twice, in this order. The empty answer goes back to the
    // dialog, and cancel ends the import.
    prompter.expectChoice(
        QStringLiteral("Möchten Sie den Importvorgang komplett abbrechen oder nur den Import dieses "
                       "Kindes überspringen?"),
        QString());
    prompter.expectChoice(
        QStringLiteral("Möchten Sie den Importvorgang komplett abbrechen oder nur den Import dieses "
                       "Kindes überspringen?"),
        QStringLiteral("cancel"));
    whenModal([](QWidget *w) {
        // The key goes where the user is: the dialog's list, which has the focus.
        auto focused = [w] {
            // The list is looked up and focused anew for each key, since the question has been in
            // front in between.
            auto *list = w->findChild<QTableView *>();
            list->setFocus();
            return static_cast<QWidget *>(list);
        };
        press(focused(), Qt::Key_Escape);
        // "Abbruch" in the question leaves the dialog open.
        EXPECT_TRUE(w->isVisible());
        press(focused(), Qt::Key_Escape);
    });
    const QString protocol = run(imp);
    EXPECT_TRUE(imp.lcancel);
    EXPECT_EQ(imp.nnewcount, 0);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("0"));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Der Importvorgang wurde abgebrochen!")));
}

TEST_F(PortalImportRun, TheDialogsButtonsMakeANewChildOrLeaveTheSetOut)
{
    const QString moved = setLine("R-4", "Dorn", "Tom", "30.12.2020", "Neue Straße 5", "84030", "Ergolding");
    // Each result is children/links after the import. Four children are stored and none is linked,
    // so leaving the set out keeps 4/0, and a new child with its link gives 5/1.
    const std::pair<const char *, const char *> cases[] = {{"Dieses Kind nicht importieren", "4/0"},
                                                           {"Neues Kind anlegen", "5/1"}};
    // Both cases work on the same database, so the order counts: the first leaves no link for R-4,
    // and the second therefore gets asked again.
    for (const auto &[caption, result] : cases) {
        boportalbase portal;
        SetImport imp({moved}, &portal);
        imp.selectdialog = runKindAbgleich;
        const QString b = QString::fromUtf8(caption);
        whenModal([b](QWidget *w) { clickButton(w, b); });
        run(imp);
        EXPECT_EQ(
            one(QStringLiteral("SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM portal)")),
            QString::fromLatin1(result))
            << caption;
    }
}

TEST_F(PortalImportRun, ThePeriodDialogExplainsTheMismatchAndHandsBackTheChoice)
{
    bokind k;
    ASSERT_TRUE(k.read(Value(dorn)));
    Record ext = k.createdsobject();
    ext.set(QStringLiteral("name"), Value(QStringLiteral("Dorn")));
    ext.set(QStringLiteral("vorname"), Value(QStringLiteral("Tom")));
    ext.set(QStringLiteral("aufndat"), Value(QDate(2024, 1, 1)));
    // The stored child came later and has not left: the third text.
    EXPECT_EQ(frmPortalImportAbgleichText(ext, k.ds, QStringLiteral("KIVAN"), 0),
              QStringLiteral("Der Vertragszeitraum des Kindes Dorn Tom aus KIVAN stimmt nicht mit dem "
                             "Betreuungszeitraums des Kindes in VelnarDIVA überein."));
    // Only the portal's date moves, from 2024 to 2025. It now lies after the stored child's entry
    // date, and the text changes with it.
    ext.set(QStringLiteral("aufndat"), Value(QDate(2025, 1, 1)));
    EXPECT_EQ(
        frmPortalImportAbgleichText(ext, k.ds, QStringLiteral("KIVAN"), 0),
        QStringLiteral("Der Vertragszeitraum des Kindes Dorn Tom aus KIVAN ist nach dem Eintrittsdatum des "
                       "Kindes in VelnarDIVA."));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Abgleichvariante auswählen"));
        EXPECT_EQ(control<QLabel>(w, QStringLiteral("lblPortal"))->text(),
                  QStringLiteral("Vertragszeitraum für Dorn Tom in KIVAN: ab 01.01.2025"));
        clickButton(w, QStringLiteral("cmdcopy"));
    });
    EXPECT_EQ(runPortalImportAbgleich(ext, k.ds, QStringLiteral("KIVAN")), QStringLiteral("copy"));
    // Closed without a choice: nothing chosen, which the import takes as skip.
    whenModal([](QWidget *w) { w->close(); });
    // Qt treats a null and an empty QString as equal, so this holds for either.
    EXPECT_EQ(runPortalImportAbgleich(ext, k.ds, QStringLiteral("KIVAN")), QString());
}

} // namespace
} // namespace kita::test
