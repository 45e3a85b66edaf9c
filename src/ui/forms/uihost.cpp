/*
 * Makes the main window on first demand, shows it in its last state, and stores that state before
 * destroying it.
 */
#include "ui/forms/uihost.h"

#include "ui/forms/mainwindow.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"

#include <QApplication>

namespace kita {

// m_prompter is declared before m_usePrompter in the class, so it is constructed first and
// destroyed last; the scoped object holds its address throughout.
UiHost::UiHost(FormsRegistry *registry)
    : m_registry(registry ? registry : &formsRegistry()), m_usePrompter(&m_prompter)
{
}

UiHost::~UiHost() = default;

MainWindow *UiHost::ensureMainWindow()
{
    if (!m_main) {
        m_main = std::make_unique<MainWindow>(m_registry);
        m_main->resize(1024, 700);
    }
    return m_main.get();
}

void UiHost::showMainWindow(bool maximized)
{
    ensureMainWindow();
    m_main->setWindowTitle(appContext().caption());
    m_main->showInLastState(maximized);
}

int UiHost::runEventLoop()
{
    return QApplication::exec();
}

bool UiHost::closeallforms()
{
    return m_registry->closeallforms();
}

void UiHost::releaseMainWindow()
{
    // The toolbar goes while the main window still exists.
    toolbars().releasetoolbar();
    if (m_main) {
        m_main->saveLastState();
        m_main->hide();
    }
    m_main.reset();
}

} // namespace kita
