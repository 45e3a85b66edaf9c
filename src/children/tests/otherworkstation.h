#pragma once

// The child record form as a workstation works it (the record opened from a forms
// registry, a page picked in its tree, a box on it), and the other workstation: this test
// program started again on the same installation and store, which opens a child's record,
// types a value into a box of a page, saves and ends. The test program names the disabled
// test that calls editAndSaveAsOtherWorkstation().

#include "children/forms/kindform.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/systables.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/hookregistry.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test::recordform {

// The page of the record form a workstation works on: the child's own ("K") or a
// guardian's (the link's node, "e" and the link's number), and the module page holding
// the boxes.
struct Page
{
    const char *node;
    const char *module;
};
constexpr Page kChild{"K", "emKind"};
constexpr const char *kGuardianModule = "emerzber";

// The child record form of the registry's factory over the child, shown and active.
inline frmkind *openChild(FormsRegistry &registry, QPointer<QWidget> &window, qint64 kindnr = 1)
{
    registry.doform(QStringLiteral("frmkind"), {Value(kindnr)});
    const int n = registry.getformnr(QStringLiteral("frmkind"));
    if (n <= 0)
        return nullptr;
    window = qobject_cast<QWidget *>(registry.getformreference(n)->object());
    if (!window)
        return nullptr;
    window->resize(1100, 760);
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window->findChild<frmkind *>();
}

// Opens the page by clicking its node in the record's tree.
inline void showPage(frmkind *form, const Page &page)
{
    if (QString::fromLatin1(page.node) == u"K")
        return;
    for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() != QLatin1String(page.node))
            continue;
        form->oleTreeKind->scrollToItem(*it);
        const QPoint at = form->oleTreeKind->visualItemRect(*it).center();
        QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        return;
    }
    ADD_FAILURE() << "no node " << page.node;
}

inline QLineEdit *box(frmkind *form, const Page &page, const QString &name)
{
    return control<QLineEdit>(control<QWidget>(form, QString::fromLatin1(page.module)), name);
}

// The refusal's first lines when another workstation changed a field this one changed,
// naming the field by its caption on the form.
inline QString refusal(const QString &caption)
{
    return QStringLiteral(
               "Dieser Datensatz wurde in der Zwischenzeit an einem anderen Arbeitsplatz geändert, "
               "auch in Feldern, die hier geändert wurden:\n") +
           caption + QStringLiteral("\n\nDie Änderungen wurden nicht gespeichert.");
}

// What the other workstation works on and what it types.
struct OtherEdit
{
    // The installation's folders; on a server with the system folder alone, as the program
    // opens it there.
    QString clientFolder, systemFolder;
    QString clientId; // the active client, by id and number
    qint64 clientNumber = 1;
    QDate today;
    QString odbc; // the server's connection string; empty on SQLite
    qint64 kindnr = 1;
    Page page = kChild;
    QString box, value;
    QMap<QString, QString> env; // further settings for what the calling test does after the save
};

// This program again as the other workstation, running test (a disabled test calling
// editAndSaveAsOtherWorkstation), to its end.
inline void otherWorkstationSaves(const QString &test, const OtherEdit &e)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_OTHER_CLIENTDIR"), e.clientFolder);
    env.insert(QStringLiteral("KITA_OTHER_SYSTEMDIR"), e.systemFolder);
    env.insert(QStringLiteral("KITA_OTHER_CLIENT"), e.clientId);
    env.insert(QStringLiteral("KITA_OTHER_CLIENTNR"), QString::number(e.clientNumber));
    env.insert(QStringLiteral("KITA_OTHER_TODAY"), e.today.toString(Qt::ISODate));
    env.insert(QStringLiteral("KITA_OTHER_ODBC"), e.odbc);
    env.insert(QStringLiteral("KITA_OTHER_KIND"), QString::number(e.kindnr));
    env.insert(QStringLiteral("KITA_OTHER_NODE"), QString::fromLatin1(e.page.node));
    env.insert(QStringLiteral("KITA_OTHER_MODULE"), QString::fromLatin1(e.page.module));
    env.insert(QStringLiteral("KITA_OTHER_BOX"), e.box);
    env.insert(QStringLiteral("KITA_OTHER_VALUE"), e.value);
    for (auto it = e.env.begin(); it != e.env.end(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(p.waitForFinished(120000)) << p.readAll().toStdString();
    const QString out = QString::fromUtf8(p.readAll());
    ASSERT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << out.toStdString();
    ASSERT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

// The other workstation, as otherWorkstationSaves started it: opens the child's record,
// types the value into the box of the page and saves; no prompt is expected. Then, on the
// same installation, what the calling test does further (told by the prompter).
inline void editAndSaveAsOtherWorkstation(const std::function<void(ScriptedPrompter &)> &then = {})
{
    const QString clientFolder = qEnvironmentVariable("KITA_OTHER_CLIENTDIR"),
                  systemFolder = qEnvironmentVariable("KITA_OTHER_SYSTEMDIR");
    ASSERT_FALSE(systemFolder.isEmpty());
    ScopedHooks hooks;
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages(false);
    ScopedPrompter scopedPrompter(&prompter);
    ctx.setToday(QDate::fromString(qEnvironmentVariable("KITA_OTHER_TODAY"), Qt::ISODate));
    ctx.setClient(qEnvironmentVariable("KITA_OTHER_CLIENT"),
                  qEnvironmentVariableIntValue("KITA_OTHER_CLIENTNR"));
    setBoChangeLogOn(true);
    ASSERT_TRUE(registerClientSchema());
    registerSystemTables();
    std::unique_ptr<xodbc> odbc;
    if (const QString server = qEnvironmentVariable("KITA_OTHER_ODBC"); !server.isEmpty()) {
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = server;
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
    }
    {
        Session session;
        ASSERT_TRUE(clientFolder.isEmpty() ? session.openSystem(systemFolder)
                                           : session.open(clientFolder, systemFolder))
            << session.lastError().toStdString();
        ScopedSession scoped(&session);
        FormFactory factory;
        FormsRegistry registry{&factory};
        registerKindForms(factory);
        QApplication::setKeyboardInputInterval(0);
        QPointer<QWidget> window;
        frmkind *form = openChild(registry, window, qEnvironmentVariableIntValue("KITA_OTHER_KIND"));
        ASSERT_NE(form, nullptr);
        const QByteArray node = qgetenv("KITA_OTHER_NODE"), module = qgetenv("KITA_OTHER_MODULE");
        const Page page{node.constData(), module.constData()};
        showPage(form, page);
        typeInto(box(form, page, qEnvironmentVariable("KITA_OTHER_BOX")),
                 qEnvironmentVariable("KITA_OTHER_VALUE"));
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_FALSE(form->cmdSave->isEnabled());
        delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        if (then)
            then(prompter);
    }
    if (odbc) {
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        odbc->disconnect();
    }
}

} // namespace kita::test::recordform
