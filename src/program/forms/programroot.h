#pragma once

#include "admin/hooks.h"
#include "children/hooks.h"
#include "data/hooks.h"
#include "io/hooks.h"
#include "program/options/optkita.h"
#include "reports/hooks.h"
#include "ui/hooks.h"
#include "util/hooks.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace kita {

class UiHost;
class xapplication;

// The composition root: holds the hooks of every module (bound while it lives) and
// installs the modules, lowest first, into the application object it starts.
class ProgramRoot
{
public:
    // Windowed: the main window, the Qt prompter and the forms; else a batch run.
    explicit ProgramRoot(bool windowed);
    ~ProgramRoot();
    ProgramRoot(const ProgramRoot &) = delete;
    ProgramRoot &operator=(const ProgramRoot &) = delete;

    UtilHooks util;
    DataHooks data;
    IoHooks io;
    UiHooks ui;
    ReportsHooks reports;
    AdminHooks admin;
    ChildrenHooks children;

    // The options object of the running program (goApp.opt).
    optkita opt;

    // The clock of the application object it starts (unset: the system's); a test fixes
    // "today" here before the start.
    std::function<QDateTime()> clock;

    // The application's start, run and stop (exit code as doKvqApp's).
    int run(const QString &installation, const QString &cpar1, const QString &cpar2);

    // Every hook slot of every module, then the start steps of the running
    // application object (module "steps"), each installed or not.
    QList<HookSlot> slotList() const;

private:
    // Plugs every module into the application object, in module order.
    void install(xapplication &app);
    void writeSlotReport(const QString &file) const;
    void reportWhenShown(const QString &file);

    bool m_windowed;
    std::unique_ptr<UiHost> m_host;
    xapplication *m_app = nullptr;
};

} // namespace kita
