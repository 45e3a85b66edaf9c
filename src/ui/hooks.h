#pragma once

#include "util/hookregistry.h"
#include "util/value.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QMainWindow;

namespace kita {

class FormSettings;
class frmSelectMultipleValues;
struct StaffMonthValues;
class xform;
class xtoolbar;
class xselectlistmodul;
struct PrinterList;

// An export of a result list to another program ("Calc", "RTF"), offered only
// when installed.
struct ListExporter
{
    // The name shown in the menu entry; "" while no such program is configured (the
    // entry is then left out).
    std::function<QString()> program;
    std::function<bool(xselectlistmodul &list)> run;
};

// What the form and list framework needs from the program. Empty slots with a
// built-in behaviour say so; the others leave their feature out until installed.
struct UiHooks
{
    // --- the logic
    // The text of the status bar goes here while a main window exists.
    std::function<void(const QString &text)> statusBarSink;
    // The user's rights (module id, right letter); the users module installs it after
    // the login. Empty: every right is granted.
    std::function<bool(const QString &module, QChar letter)> rightsResolver;
    // The administrator right (generated queries, program definitions). Empty: refused.
    std::function<bool()> adminRightResolver;
    // Shows a statement under the title "SQL-Ausdruck". Empty: a message box.
    std::function<void(const QString &sql)> sqlViewer;

    // --- the forms
    // The form the toolbars act on. Empty: the active MDI window, else the active window.
    std::function<xform *()> activeFormResolver;
    // Makes the program's own toolbar in the main window (the toolbar manager shows it
    // beside the standard toolbar).
    std::function<xtoolbar *(QMainWindow *main)> programToolbarMaker;
    // Where forms keep their size and place (not owned). nullptr: the user's ini file.
    FormSettings *formSettings = nullptr;
    // How a client is made active again for a form bound to its client.
    std::function<void(qint64 client)> clientActivator;
    // The memo editor dialog: true when the text was changed and confirmed.
    std::function<bool(const QString &title, QString &text)> memoBoxEditor;
    // The text-block pick dialog: the chosen block numbers joined by ";" ("" cancelled).
    std::function<QString(const QString &group, bool multi)> textBlockPicker;
    // The text an autotext abbreviation expands into while the user types in a text box
    // or memo field ("" when there is no such entry). Empty: no expansion.
    std::function<QString(const QString &id)> autotext;
    // The stored search patterns: the chosen block numbers joined by ";".
    std::function<QString(const QString &group, const QString &caption)> searchPatternPicker;
    // The change-log entries of a type for the active client (the application's log view).
    std::function<void(const QString &type, const QString &title)> typeLogViewer;
    // Prints an HTML page (the report layer's HTML printing).
    std::function<void(const QString &file, const QString &title)> htmlPrinter;
    // Prints a long text under a title (the memo dialog's "Drucken") in the preview.
    std::function<void(const QString &title, const QString &text)> memoPrinter;
    // The report engine: one record (area, key), a result list (request, cursor,
    // marked keys) and a list form's entries (layout, source, title, client line).
    std::function<void(const QString &area, const Value &key)> recordReportRunner;
    std::function<bool(const QString &request, const QString &cursor, const QList<Value> &marked)>
        listResultReportRunner;
    std::function<void(const QString &layout, const QString &source, const QString &title,
                       const QString &clientLine)>
        listReportRunner;
    // The office layer's exports of result lists, by kind.
    QHash<QString, ListExporter> listExporters;
    // The installed printers. Empty: the system's.
    std::function<PrinterList()> printerSource;
    // The view dialogs (choose a view, define its columns). Empty: the modal dialogs.
    std::function<QString(const QString &listId)> listViewChooser;
    std::function<QString(const QString &dataId, const QString &listId, const QString &inForce,
                          const QString &formName)>
        viewColumnsEditor;
    // Answers the multiple-values dialog in place of the user. Empty: the modal dialog.
    std::function<void(frmSelectMultipleValues &dialog)> multipleValuesAnswer;
    // The display name of an appointment type code ("Z" "Schließzeit"); "" for none.
    std::function<QString(const QString &code)> termTypeName;
    // The funding values of a staff member's months in a year (mode "K" calendar year,
    // else the Didi year); false when there are none.
    std::function<bool(int year, qint64 adrnr, const QString &mode, StaffMonthValues &values)>
        staffMonthValues;
    // The client area the user works in (the client manager's `nmanbernr`: an area's number, or
    // the client's own number for the whole facility). Empty: the client itself.
    std::function<qint64()> activeClientArea;

    // State, not hooks: the program option to run weeks from Sunday to Sunday.
    bool weekSundayToSunday = false;

    template <class V> void visit(V &&v) const
    {
        v("statusBarSink", statusBarSink);
        v("rightsResolver", rightsResolver);
        v("adminRightResolver", adminRightResolver);
        v("sqlViewer", sqlViewer);
        v("activeFormResolver", activeFormResolver);
        v("programToolbarMaker", programToolbarMaker);
        v("formSettings", formSettings);
        v("clientActivator", clientActivator);
        v("memoBoxEditor", memoBoxEditor);
        v("textBlockPicker", textBlockPicker);
        v("autotext", autotext);
        v("searchPatternPicker", searchPatternPicker);
        v("typeLogViewer", typeLogViewer);
        v("htmlPrinter", htmlPrinter);
        v("memoPrinter", memoPrinter);
        v("recordReportRunner", recordReportRunner);
        v("listResultReportRunner", listResultReportRunner);
        v("listReportRunner", listReportRunner);
        v("listExporters", listExporters);
        v("printerSource", printerSource);
        v("listViewChooser", listViewChooser);
        v("viewColumnsEditor", viewColumnsEditor);
        v("multipleValuesAnswer", multipleValuesAnswer);
        v("termTypeName", termTypeName);
        v("staffMonthValues", staffMonthValues);
        v("activeClientArea", activeClientArea);
    }
};

UiHooks &uiHooks();

} // namespace kita
