#pragma once

#include "ui/editmodul.h"

#include <QString>

class QLabel;

namespace kita {

class FormBuilder;
class FormFactory;
class xbutton;
class xcombobox;
class xpasswordtextbox;
class xtextbox;

// The edit module of one program user (SYSUSE through bouser): names, login name,
// password with confirmation and strength, function, reference sign and role.
class emuser : public xeditmodul
{
public:
    emuser();

    qint64 nusernr = 0;
    bool lvalidatepw = false;

    // Placed by the form around it.
    xtextbox *txtUserName = nullptr;
    xpasswordtextbox *txtNewPW = nullptr;
    xpasswordtextbox *txtConfirmPW = nullptr;
    QLabel *lblPWQuality = nullptr;
    xcombobox *cboUserRoles = nullptr;
    xbutton *cmdRights = nullptr;

    // Lays the module's fields into the form placing it; without roles the role
    // heading, box and rights button stay out of sight.
    void place(FormBuilder &b, QWidget *frame, bool roles);
    bool lshowroles = true;

    bool validateusername(const QString &username);
    bool validatepassword() const;
    void setpwquality(const QString &pw);
    void filluserroles();

protected:
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool aftersavedataset() override;
};

// Registers the user administration "sysfrmUserverwaltung", the user form
// "sysdemUserExt" (a user number or "~NEW~"), the registration of the first user
// "sysfrmNewUser" (the new number, 0 when cancelled), the rights editor "sysfrmUserRights"
// (a user number) and the role pick "sysselectuserrole" (info text, role to
// preselect, role to leave out).
void registerUsersForms(FormFactory &factory);

} // namespace kita
