#pragma once

#include "app/xapplication.h"
#include "ui/forms/qtprompter.h"

#include <memory>

namespace kita {

class FormsRegistry;
class MainWindow;

// The windowed side of the application object: the main window, the event loop and
// the forms registry. While it exists, every prompt goes through the Qt prompter.
class UiHost : public FormsHost
{
public:
    explicit UiHost(FormsRegistry *registry = nullptr);
    ~UiHost() override;
    UiHost(const UiHost &) = delete;
    UiHost &operator=(const UiHost &) = delete;

    void showMainWindow(bool maximized) override;
    int runEventLoop() override;
    bool closeallforms() override;
    void releaseMainWindow() override;

    MainWindow *mainWindow() const { return m_main.get(); }
    // The main window, made (not shown) when there is none yet: the menu is built into
    // it before the window shows.
    MainWindow *ensureMainWindow();
    QtPrompter &qtPrompter() { return m_prompter; }

private:
    FormsRegistry *m_registry;
    QtPrompter m_prompter;
    ScopedPrompter m_usePrompter;
    std::unique_ptr<MainWindow> m_main;
};

} // namespace kita
