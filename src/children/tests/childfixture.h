#pragma once

// The set-up the children module's form tests share: the forms of the program's
// registry in a window of their own, and the module forms of a test's own factory with
// the controls on their pages.

#include "children/forms/addressforms.h"
#include "children/tests/childclient.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QPointer>
#include <QSize>
#include <QTest>
#include <QWidget>

namespace kita::test {

// Every prompt of the test was expected and every expected one came.
inline void expectPromptsAnswered(const ScriptedPrompter &prompter)
{
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

// The address forms in the program's registry; once is enough for a test program.
inline void registerAddressFormsOnce()
{
    registerAddressForms(formFactory());
}

// Opens a form of the program's registry in place of the one in window, at size
// unless that is empty.
inline void openInWindow(QPointer<QWidget> &window, const QString &name, const QList<Value> &params,
                         const QSize &size = QSize())
{
    delete window.data();
    ManagedForm *m = formFactory().create(name, params);
    ASSERT_NE(m, nullptr) << name.toStdString();
    window = dynamic_cast<QWidget *>(m->object());
    ASSERT_NE(window, nullptr);
    if (!size.isEmpty())
        window->resize(size);
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// The address forms opened from the program's registry over childClient(); a test
// ends with its window closed and all its prompts answered.
class AddressFormFixture : public ClientFixture
{
protected:
    explicit AddressFormFixture(const QSize &size = QSize()) : ClientFixture(childClient()), windowSize(size)
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerAddressFormsOnce();
    }
    void TearDown() override
    {
        delete window.data();
        expectPromptsAnswered(prompter);
    }
    void open(const QString &name, const QList<Value> &params = {})
    {
        openInWindow(window, name, params, windowSize);
    }

    QSize windowSize;
    QPointer<QWidget> window;
};

// A module form of the test's own factory in its window; form is the xform that holds
// its pages.
class ModuleWindow
{
protected:
    void openModule(const QString &name, const QList<Value> &args)
    {
        ManagedForm *made = factory.create(name, args);
        ASSERT_NE(made, nullptr);
        window = qobject_cast<QWidget *>(made->object());
        ASSERT_NE(window, nullptr);
        form = qobject_cast<xform *>(window.data()) ? qobject_cast<xform *>(window.data())
                                                    : window->findChild<xform *>();
        ASSERT_NE(form, nullptr);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The same, shown without taking the focus; form is the first xform inside.
    void showModule(const QString &name, const QList<Value> &args)
    {
        ManagedForm *made = factory.create(name, args);
        ASSERT_NE(made, nullptr);
        window = qobject_cast<QWidget *>(made->object());
        form = window->findChild<xform *>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The control name on the page of the form.
    QWidget *in(const char *page, const char *name)
    {
        return control<QWidget>(control<QWidget>(form, QString::fromLatin1(page)), QString::fromLatin1(name));
    }

    FormFactory factory;
    QPointer<QWidget> window;
    QPointer<xform> form;
};

} // namespace kita::test
