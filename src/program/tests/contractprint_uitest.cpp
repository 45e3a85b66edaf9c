// The contract print dialog in the real program, in this process and offscreen: it opens
// from the child record's booking page for that booking, and from the child list's report
// "Bildungs- und Betreuungsvertrag" for the children found.

#include "app/xapplication.h"
#include "children/forms/bookingmodule.h"
#include "children/forms/childsearchforms.h"
#include "children/forms/kindform.h"
#include "contracts/forms/printpanel.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "reports/hooks.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

QWidget *openForm(const QString &name)
{
    for (ManagedForm *f : formsRegistry().openForms())
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            if (auto *o = qobject_cast<QWidget *>(f->object()))
                return o->objectName().compare(name, Qt::CaseInsensitive) == 0
                           ? o
                           : o->findChild<QWidget *>(name);
    return nullptr;
}

const QString kTitle = QStringLiteral("Bildungs- und Betreuungsvertrag drucken");

TEST(ContractPrintInTheProgram, TheDialogOpensFromTheChildRecordAndFromTheChildList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, status, "
                 "mnr) "
                 "VALUES (1, 1, 'Sonnenschein', 'Lea', 'Lea Sonnenschein', '2021-03-12', '2025-09-01', '+', "
                 "1)",
                 "INSERT INTO main.adressen (adrnr, anrede, name, vorname, strasse, plz, wohnort, mnr) "
                 "VALUES "
                 "(10, 'Frau', 'Kranz', 'Maria', 'Gartenweg 3', '86150', 'Augsburg', 1)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber, mnr) VALUES "
                 "(1, 1, 10, 1, 'Mutter', 1, 1)",
                 "INSERT INTO main.belegung (idnr, kindnr, art, belvon, mnr) VALUES (7, 1, '0', "
                 "'2025-09-01', 1)",
             })
            ASSERT_TRUE(c.exec(QString::fromLatin1(sql))) << sql << c.lastError().toStdString();

        // The child record's booking page prints the contract of that booking.
        formsRegistry().doform(childRecordForm(), {Value(qint64(1))});
        QApplication::processEvents();
        auto *form = qobject_cast<frmkind *>(openForm(QStringLiteral("frmkind")));
        ASSERT_NE(form, nullptr);
        // (the tree is built anew once a section opens)
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(form->oleTreeKind); *it && !node; ++it) {
            const QString key = (*it)->data(0, Qt::UserRole).toString();
            if (key.size() > 1 && key.at(0) == u'b' && key.at(1).isDigit())
                node = *it;
        }
        const bool booking = node != nullptr;
        if (node) {
            form->oleTreeKind->scrollToItem(node);
            QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier,
                              form->oleTreeKind->visualItemRect(node).center());
            QApplication::processEvents();
        }
        ASSERT_TRUE(booking);
        ASSERT_EQ(form->activepage(), 3);
        EXPECT_EQ(form->emBuchung->ds().value(QStringLiteral("idnr")).toInt(), 7);
        bool fromRecord = false;
        whenModalTitled(kTitle, [&](QWidget *dlg) {
            auto *p = dlg->findChild<emvertragsdruck *>();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->cmode, QStringLiteral("BE"));
            EXPECT_EQ(p->nidnr, 7);
            EXPECT_EQ(p->txtVertragAb->value().toDate(), QDate(2025, 9, 1));
            EXPECT_TRUE(renderPng(dlg, QStringLiteral("contractprint_fromrecord")));
            EXPECT_TRUE(renderPng(p, QStringLiteral("contractprint_fromrecord_panel")));
            fromRecord = true;
            clickButton(dlg, QStringLiteral("cmdCancel"));
        });
        clickButton(form, QStringLiteral("cmdPrint"));
        QApplication::processEvents();
        EXPECT_TRUE(fromRecord);
        form->window()->close();
        QApplication::processEvents();

        // The child list's report of that name opens the list dialog for the children found.
        QAction *kinder = nullptr;
        for (QAction *a : programMainMenu()->popup(QStringLiteral("verwaltung"))->actions())
            if (a->text().remove(u'&') == u"Kinder")
                kinder = a;
        ASSERT_NE(kinder, nullptr);
        kinder->trigger();
        QApplication::processEvents();
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("sonnen"));
        clickButton(list, QStringLiteral("cmdSearch"));
        auto *view = list->findChild<xselectlistmodul *>()->lstList;
        ASSERT_EQ(view->model()->rowCount(), 1);
        // The print options of the report are not what this test is about.
        const auto dialog = reportsHooks().reportDialog;
        reportsHooks().reportDialog = [](xreport &, QChar) { return true; };
        bool fromList = false;
        whenModal([&](QWidget *select) {
            auto *reports = control<QListWidget>(select, QStringLiteral("lstBerichte"));
            ASSERT_NE(reports, nullptr);
            const QList<QListWidgetItem *> found =
                reports->findItems(QStringLiteral("Bildungs- und Betreuungsvertrag"), Qt::MatchStartsWith);
            ASSERT_EQ(found.size(), 1) << listTexts(reports).join(u'|').toStdString();
            reports->setCurrentItem(found.first());
            whenModalTitled(kTitle, [&](QWidget *dlg) {
                auto *p = dlg->findChild<emvertragsdruck *>();
                ASSERT_NE(p, nullptr);
                EXPECT_FALSE(p->lbatchprint) << "a list of one child prints that child";
                EXPECT_EQ(p->run()->nkindnr, 1);
                EXPECT_TRUE(renderPng(dlg, QStringLiteral("contractprint_fromlist")));
                fromList = true;
                clickButton(dlg, QStringLiteral("cmdCancel"));
            });
            clickButton(select, QStringLiteral("cmdPrint"));
        });
        clickButton(list, QStringLiteral("cmdDsPrint"));
        QApplication::processEvents();
        reportsHooks().reportDialog = dialog;
        EXPECT_TRUE(fromList) << prompter.texts().join(u'\n').toStdString();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
