#pragma once

#include "children/childbos.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"

class QLabel;

namespace kita {

class FormBuilder;
class emimpfung;
class xedittextbs;
class xeditmodulframe;
class xitemseditbox;
class xuniversalcombobox;

// The child's edit module (KIND) with its main page, details page (pick-up persons,
// siblings, health, the refund months of the pandemic) and the vaccination page.
class emkind : public xeditmodul
{
public:
    emkind();
    void build(xeditmodulframe *frame);
    bokind &kind() { return static_cast<bokind &>(*bo()); }
    bool validatekinddaten();
    void showcoronastatus();
    // The pick-up persons as shown; the box is editable only for a note alone.
    void toggleabholer();
    // Opens the pick-up persons' sub-editor with the record.
    void editabholer();
    // Raises the sibling count to the siblings named.
    void countgeschwister();
    // The page for the status: wish facilities, sub-status and required marks.
    void toggleaufnahmestatus(const QString &status);
    // The family doctor's, the specialist service's and the municipality's "..."
    // buttons: the edit form of the chosen entry, or a new one, and the list again.
    void editlookup(xuniversalcombobox *box, const QString &form, qint64 &number, bool onlyNew);
    // The child's name and address to the system clipboard.
    void copyadresse();
    QList<xcheckbox *> chkCorona;
    QWidget *ctCorona = nullptr;
    xcombobox *cboStatus = nullptr, *cboAufnStatus = nullptr;
    xtextbox *txtNamenstag = nullptr;
    xbutton *cmdPortal = nullptr, *cmdDorazede = nullptr;
    xedittextbs *txtAbholer = nullptr;
    xbutton *cmdAbholer = nullptr;
    xuniversalcombobox *cboArzt = nullptr, *cboFachdienst = nullptr, *cboGemeinde = nullptr;
    // The lists of the client's lookups, read again for a new child.
    QList<xuniversalcombobox *> lookups;
    xitemseditbox *txtMerkmale = nullptr, *txtSprache = nullptr;
    xtextbox *txtKindID = nullptr, *txtAltID = nullptr;
    QList<QWidget *> wishRows;
    QWidget *ctAufnahme = nullptr;
    xeditbox *edtWlNotiz = nullptr;
    // The ages beside the birth dates of the child and of its siblings.
    QList<QPair<xdatetextbox *, QLabel *>> ages;
    // The measles-protection panel of the page "PageImpfung".
    emimpfung *emImpfung = nullptr;
    bool lmittag = false;
    QString cportal;
    void toggledorazedestatus();
    bool dorazedemenu();
    void portalclick();

protected:
    bool afterinitdataset() override;
    bool afternewdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool aftersavedataset() override;

private:
    void buildkind(FormBuilder &b, xeditmodulframe *frame);
    void builddetails(FormBuilder &b, xeditmodulframe *frame);
    void buildstatus(FormBuilder &b, xeditmodulframe *frame);
    void buildaufnahme(FormBuilder &b, xeditmodulframe *frame);
    void showages();
    void markedited();
    Record m_before;
};

} // namespace kita
