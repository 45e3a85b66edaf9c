/*
 * Connects hook calls to the actual dialogs: installUiDialogs stores the command runner and
 * assigns a lambda to each hook, so a caller of a hook needs none of the form headers included
 * here. registerUiDialogForms is the second way in and makes forms available by name through the
 * factory. Both routes reach the HTML viewer through two small subclasses that differ in the flag
 * they pass to its constructor.
 */
#include "ui/forms/dialogsinstall.h"

#include "data/hooks.h"
#include "ui/forms/aboutdialog.h"
#include "ui/forms/bankpickform.h"
#include "ui/forms/daylogform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/infodialog.h"
#include "ui/forms/lockform.h"
#include "ui/forms/memoedit.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/textbsforms.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

namespace kita {

namespace {

class sysfrmhtml2view : public sysfrmhtmlview
{
public:
    sysfrmhtml2view(const QString &file, const QString &caption) : sysfrmhtmlview(file, caption, true) {}
};

class sysfrmhtml1view : public sysfrmhtmlview
{
public:
    sysfrmhtml1view(const QString &file, const QString &caption) : sysfrmhtmlview(file, caption, false) {}
};

} // namespace

void installUiDialogs(HtmlCommandRunner commands)
{
    setHtmlCommandRunner(std::move(commands));
    uiHooks().memoBoxEditor = [](const QString &title, QString &text) {
        return sysfrmmemoedit::edit(title, text);
    };
    dataHooks().memoEditor = [](const QString &caption, QString &text) {
        return sysfrmmemoedit::edit(caption, text);
    };
    uiHooks().textBlockPicker = [](const QString &group, bool multi) {
        return sysselecttextbs::pick(group, QString(), multi);
    };
    // Same picker as for text blocks, but with the caller's caption and always a single choice.
    uiHooks().searchPatternPicker = [](const QString &group, const QString &caption) {
        return sysselecttextbs::pick(group, caption, false);
    };
    // The log indicators' view: the day log with their data area or entry type.
    uiHooks().typeLogViewer = [](const QString &type, const QString &) { showDayLog(type); };
    dataHooks().lockDialog = [](xlock &lock, const QString &msg) { return sysfrmLockForm::ask(lock, msg); };
    dataHooks().htmlViewer = [](const QString &file, const QString &title) {
        auto *f = new sysfrmhtml2view(file, title);
        // No parent is passed to the view, so it has to be deleted here when Init refuses.
        if (!f->Init()) {
            delete f;
            return;
        }
        f->openWindow();
    };
}

void registerUiDialogForms(FormFactory &factory)
{
    // The registered name differs from the class: "sysfrmhtmlview" creates the subclass that
    // passes false, "sysfrmhtml2view" the one that passes true.
    registerForm<sysfrmhtml1view, QString, QString>(factory, QStringLiteral("sysfrmhtmlview"));
    registerForm<sysfrmhtml2view, QString, QString>(factory, QStringLiteral("sysfrmhtml2view"));
    registerTextbsForms(factory);
    registerDayLogForms(factory);
    registerPickDialogForms(factory);
    registerInfoDialogForms(factory);
    registerAboutDialogForms(factory);
    registerBankPickForms(factory);
}

} // namespace kita
