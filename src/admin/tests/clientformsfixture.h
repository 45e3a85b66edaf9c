/*
 * Opens a registered form as a real window over a test database and lets tests work its controls
 * and read back the rows it wrote. SetUp prepares the user tables and registers the exports and
 * forms; open() then creates the window, and only after it can ctl(), setTime() and showPage()
 * find anything. When the form closes, its return value lands in result. TearDown removes the
 * window and fails the test if prompts are left over.
 */
#pragma once

// The fixture of the client record form's tests: the client and system tables, the forms
// registered, and a window opened by the form's name like the program opens it.

#include "admin/forms/clientforms.h"
#include "admin/forms/traegerforms.h"
#include "data/boenv.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/registry.h"
#include "data/services_tables.h"
#include "data/upgrade.h"
#include "exports/exportsinstall.h"
#include "support/clientfixture.h"
#include "support/otherprogram.h"
#include "support/scopedprocedure.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/forms/manselectforms.h"
#include "users/sysbos.h"
#include "users/usertables.h"
#include "util/scramble.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace kita::test {

class ClientForms : public ClientFixture
{
protected:
    explicit ClientForms(const ClientSetup &setup =
                             ClientSetup().client(QStringLiteral("K1"), 1).systemTables().strictMessages())
        : ClientFixture(setup)
    {
    }
    void SetUp() override
    {
        // The base goes first, since the tables and registrations below build on its setup.
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        installExports();
        registerClientForms(formFactory());
        registerManSelectForms(formFactory());
    }
    void TearDown() override
    {
        // Deleted before the checks, so that a prompt raised during destruction still counts. If
        // the window is already gone the pointer is null and the delete does nothing.
        delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }

    // A failed assertion here leaves only open(), not the calling test, which would go on without
    // a form.
    void open(const char *name, const QList<Value> &params = {})
    {
        ManagedForm *m = formFactory().create(QString::fromLatin1(name), params);
        ASSERT_NE(m, nullptr) << name;
        window = dynamic_cast<QWidget *>(m->object());
        // findChild searches descendants only, so a window that is itself the xform needs the cast
        // below.
        form = window->findChild<xform *>();
        if (!form)
            form = qobject_cast<xform *>(window.data());
        ASSERT_NE(form, nullptr);
        // Copied at the moment of closing, because the form may not outlive it. Until then result
        // keeps its previous value.
        QObject::connect(form, &xform::closed, [this] { result = form->ureturnvalue; });
        window->resize(760, 640);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    template <class W = QWidget> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    void addClient(qint64 mannr, const char *id, const char *name, const char *ort, qint64 group = 1,
                   const QDate &from = QDate(), const QDate &to = QDate(), const char *status = "",
                   qint64 parent = 0)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name, ort, betriebvon, "
                                     "betriebbis, status, parentnr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {Value(mannr), Value(QString::fromUtf8(id)), Value(QString::fromUtf8(name)),
                       Value(QString::fromUtf8(name)), Value(QString::fromUtf8(ort)), Value(from), Value(to),
                       Value(QString::fromLatin1(status)), Value(parent)}))
            << db().lastError().toStdString();
        // A group of 0 adds a client without any group row. The row's idnr is built from both
        // numbers, client 3 in group 1 giving 31, so groups must stay below 10: client 3 in group
        // 11 would collide with client 4 in group 1.
        if (group > 0) {
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, ?)"),
                          {Value(mannr * 10 + group), Value(mannr), Value(group)}));
        }
    }
    // The fields text goes into the SELECT as it stands, so it may name several columns.
    QStringList clients(const char *fields)
    {
        return queryRows(
            db(),
            QStringLiteral("SELECT %1 FROM sys.sysman ORDER BY mannr").arg(QString::fromLatin1(fields)));
    }
    // Picks a time in a box of the week-times block (row 1 Monday, column 1..4).
    void setTime(int row, int col, const QString &time)
    {
        auto *box = ctl<QComboBox>(QStringLiteral("cboZeit%1%2").arg(row).arg(col).toLatin1().constData());
        ASSERT_NE(box, nullptr);
        // In a box that is not editable, a text missing from its list leaves the selection
        // unchanged.
        box->setCurrentText(time);
    }
    void showPage(const char *name)
    {
        auto *page = ctl(name);
        ASSERT_NE(page, nullptr);
        // A page's direct parent is the tab widget's inner stack, hence the walk upwards. Only the
        // nearest tab widget is switched.
        for (QWidget *p = page->parentWidget(); p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                tabs->setCurrentWidget(page);
                break;
            }
        QApplication::processEvents();
    }

    QPointer<QWidget> window;
    QPointer<xform> form;
    Value result;
};

} // namespace kita::test
