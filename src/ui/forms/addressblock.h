#pragma once

#include "ui/editmodul.h"
#include "ui/forms/editmodulframe.h"

#include <functional>

class QVBoxLayout;

namespace kita {

class FormBuilder;
class xbanktextbox;
class xemailtextbox;
class xitemseditbox;
class xplzorttextbox;
class xtxtteltyp;
class xurltextbox;

// One complete address record (ADRESSEN) in one panel, as the address merge form shows
// three of them side by side. A double click on a field hands field name, value and
// panel name to movevalue (the members of the postcode-town and bank boxes as
// "Anschrift.txtPLZ", "Bank.txtIBAN", the e-mail box by its own name); the IBAN may
// carry the whole bank account along. The compact block shows only what two versions
// of a person are compared by: name, address, phones, e-mail and nationalities (whose
// lists hand nothing on); it has no bank account, web address or children.
class adrblock : public xeditmodulframe
{
    Q_OBJECT
public:
    explicit adrblock(const QString &name, QWidget *parent = nullptr, bool compact = false);
    xgrouplabel *lblCaption;
    xplzorttextbox *Anschrift;
    xtxtteltyp *txtTelTyp1;
    xtxtteltyp *txtTelTyp2;
    xtextbox *txtVarTel1;
    xtextbox *txtVarTel2;
    xemailtextbox *txtEMail;
    xurltextbox *txtWebsite = nullptr;
    xbanktextbox *Bank = nullptr;
    xmemotextbox *txtKinder = nullptr;
    std::function<void(const QString &field, const Value &value, const QString &panel)> movevalue;

    void setcaption(const QString &caption);
    // Hook without effect; called with false after creation.
    bool expand(bool) { return true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildfull(FormBuilder &b, QWidget *body, QVBoxLayout *lay);
    QString fieldname(InputControl *c) const;
    void splitphones();
    void joinphones();
    void fillchildren();
};

// The edit module of a record that owns an address (a guardian, a staff member): the
// owner's field adrnr holds the address key. The address is read, started, saved and
// undone with the owner, and saved first, so that no owner points to a missing address.
class emverbundadr : public xeditmodul
{
public:
    explicit emverbundadr(std::unique_ptr<xbo> owner);
    // The address module, shown in a frame of its own inside parent.
    xeditmodulframe *addressframe(QWidget *parent);
    xeditmodul *emAdr = nullptr;

protected:
    bool afterreaddataset() override;
    bool afternewdataset() override;
    bool beforesavedataset() override;
    bool aftersavedataset() override;
    bool beforedeletedataset() override;

private:
    // The address was started with the owner record that is not saved yet.
    bool m_newaddress = false;
};

} // namespace kita
