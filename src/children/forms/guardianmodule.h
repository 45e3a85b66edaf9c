#pragma once

#include "children/childbos.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"

#include <QDate>

class QLabel;
class QCheckBox;

namespace kita {

class xbanktextbox;
class xeditmodulframe;
class xitemseditbox;
class xtxtteltyp;
class xlookupcombobox;
class xuniversalcombobox;
class xvarcombobox;

// The address part of a guardian.
class emadr : public xeditmodul
{
public:
    emadr();
    boadresse &adresse() { return static_cast<boadresse &>(*bo()); }
};

// A guardian of a child: the link (ERZBER) and the person's address (ADRESSEN),
// saved together.
class emerzber : public xeditmodul
{
public:
    emerzber();
    void build(xeditmodulframe *frame);
    // The child's address as caller values for a new guardian's address.
    QString cclipboard;
    xeditmodulframe *adrFrame = nullptr;
    emadr *emAdr = nullptr;
    xcheckbox *chkAlleinsorg = nullptr, *chkAlleinerz = nullptr;
    // Display only: the person pays one of the child's current fee agreements.
    QCheckBox *chbBeitrzahler = nullptr;
    // Set before build by the intake assistant: the link's payer mark "Beitragszahler"
    // is a box of its own, which the new agreement takes its payer from, and it is
    // ticked for the only guardian of the child with an IBAN.
    bool lbeitrzahlbox = false;
    xcheckbox *chkBeitrzahl = nullptr;
    void presetbeitrzahl();
    xvarcombobox *cboAnrede = nullptr, *cboTitel = nullptr;
    xbutton *cmdCopy = nullptr, *cmdInfo = nullptr, *cmdDorazede = nullptr;
    xcheckbox *chkEhrenamtl = nullptr;
    xlookupcombobox *cboEhrenamt = nullptr;
    QLabel *lblGebDatumAlter = nullptr;
    // The two further phone numbers with their types (telnum, telbez).
    xtxtteltyp *txtTelTyp1 = nullptr, *txtTelTyp2 = nullptr;
    xtextbox *txtVarTel1 = nullptr, *txtVarTel2 = nullptr;
    xitemseditbox *txtKategorien = nullptr;
    xbanktextbox *cntBank = nullptr;
    xtextbox *txtKontoinh = nullptr;
    QLabel *lblKontoinh = nullptr;
    xcheckbox *chkKontoinh = nullptr;
    // The employer, shown with the employer option only.
    xuniversalcombobox *cboarbgeb_ar = nullptr;
    xbutton *cmdArbGeb = nullptr;
    QWidget *rowArbGeb = nullptr;
    void togglesorgerecht();
    // The account-holder box for a holder that differs from the person, else the
    // check box that opens it.
    void togglekontoinhaber(const QString &kontoinh);
    void setarbeitgeberoption();
    // The age in whole years beside the birth date, nothing below one year.
    void showalter(const QDate &gebdatum);
    // The employer form with the chosen employer, or a new one; the list is refilled.
    void editarbeitgeber();
    // While a new guardian's name is typed: the stored addresses of that name (and
    // first name) to pick from, so that one person is linked to several children.
    void findadresse(const QString &name, const QString &vorname);
    // The picked address takes the place of the new one.
    void afteradresschanged(qint64 adrnr);
    // The postal address as lines to the clipboard, empty lines left out.
    void copyadresse();
    void toggledorazedestatus();
    // The DORAZEDE actions on the person, after the address is saved; false when the
    // menu could not open.
    bool dorazedemenu();

protected:
    bool afterreaddataset() override;
    // The payer mark was ticked by presetbeitrzahl, not by the user.
    bool m_beitrzahlpreset = false;
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool writedataset() override;
};

} // namespace kita
