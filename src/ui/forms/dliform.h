#pragma once

#include "ui/forms/controls.h"
#include "ui/forms/toolbars.h"
#include "ui/forms/xform.h"
#include "ui/navigator.h"

#include <QTreeWidget>
#include <functional>

namespace kita {

// A list form's entries are printed by uiHooks().listReportRunner (the report module);
// without one printing does nothing.

// What failed in one of a list form's own steps.
struct FormError
{
    int number = 0;
    QString message;
    bool fieldrule = false; // a rule of the table refused the change; message is its text
};

// The plain list form over one small table: two columns of all its records, sort
// buttons above, and buttons to add, change, remove and print. Adding and changing open
// the table's edit form; the list reads the table directly.
class xdliform : public xform
{
    Q_OBJECT

public:
    explicit xdliform(QWidget *parent = nullptr);
    ~xdliform() override;

    // Set by subclasses before Init.
    QString subject;
    QString calias;
    QString cpath;
    QString cwhere;
    QString cselect;
    QString ckey; // index tag that finds an entry's record
    QString ceditform;
    QString creportsql;
    QString creportname;
    QString creportcursor;
    // The first column of cselect is the entry's key, kept but not shown; the next two
    // are shown.
    bool lkeyhidden = false;

    // The error handler: while lseterroroff is on a failed step only sets lhaderror.
    bool lseterroroff = false;
    bool lhaderror = false;
    // Set once "Abbrechen" of the error handler has ended the program: no further step runs.
    bool laborted = false;

    QTreeWidget *lstListe;
    QWidget *dslButtons;
    xbutton *cmdSortNr;
    xbutton *cmdSortBez;
    xbutton *cmdNew;
    xbutton *cmdEdit;
    xbutton *cmdDelete;
    xbutton *cmdPrint;
    xbutton *cmdClose;
    xpopupmenu *Xpopupmenu1;
    NavToolbarState toolbarstate;

    // The sort buttons' fields ("id" and "bez" unless a subclass renames them).
    void setSortButtons(const QString &nrCaption, const QString &nrField, const QString &bezCaption,
                        const QString &bezField);

    bool Init(bool skipAfterInit = false) override;
    bool offersNavigate() const override { return true; }
    // The prompt mode means nothing here: moving in the list asks nothing.
    bool navigate(const QString &action, const QString &prompt = QString()) override;
    void refreshform();
    void refreshnavigator();
    // True keeps an entry from being removed.
    virtual bool keyisattached(const Value &key);
    std::function<bool(const Value &)> onkeyisattached;
    void reports(const QString &kind = QString()) override;
    void serbrief();
    void editEntry();
    void removeEntries();
    // Removes one entry; the base deletes its row from the table.
    virtual bool deleteentry(const Value &key, FormError &e);
    // The key of the bound column of a row (0-based).
    Value keyOf(int row) const;
    void activate();
    void Activate() override;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    // A failed step of the form: a refused rule is shown after a beep; any other fault
    // asks "Fataler Fehler" with Abbrechen (all forms close and the program ends),
    // Wiederholen and Ignorieren. True when the step is to run again.
    virtual bool error(const FormError &e);
    // Runs a step of the form (faults it raises included) until it succeeds or the error
    // handler lets it go; true when it succeeded.
    bool runstep(const std::function<bool(FormError &)> &step);

private:
    QString table() const;
    QString keyField() const;
    void showContextMenu();
    QString m_sortField = QStringLiteral("id");
    QString m_nrField = QStringLiteral("id");
    QString m_bezField = QStringLiteral("bez");
};

} // namespace kita
