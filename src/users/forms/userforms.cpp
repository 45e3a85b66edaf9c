#include "users/forms/userforms.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "ui/controlslogic.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/toolbars.h"
#include "ui/formsregistry.h"
#include "ui/resultmodel.h"
#include "users/forms/userformkit.h"
#include "users/rightsoverview.h"
#include "users/sysbos.h"
#include "users/systemdb.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

using namespace userkit;
using usersdb::db;
using usersdb::sysTable;

// The installation's password salt.
QString passwordKey()
{
    return opt::pwkeyhex.value().toString();
}

// The role box: a right click opens the form's menu for it.
class xuserrolebox : public xcombobox
{
public:
    using xcombobox::xcombobox;

protected:
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        e->accept();
        if (ControlForm *f = form())
            f->popup(this);
    }
};

} // namespace

// ---------------------------------------------------------------- user edit module

emuser::emuser() : xeditmodul(std::make_unique<bouser>()) {}

void emuser::place(FormBuilder &b, QWidget *frame, bool roles)
{
    b.header(QStringLiteral("Benutzer"));
    b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("fullname"));
    txtUserName =
        &b.text(QStringLiteral("txtUserName"), QStringLiteral("Benutzername"), QStringLiteral("name"));
    txtUserName->maxLen(40);
    txtUserName->check(
        [this](InputControl &c) { return !c.valuechanged() || validateusername(c.value().toString()); });
    b.text(QStringLiteral("txtFunktion"), QStringLiteral("Funktion"), QStringLiteral("funktion"));
    b.text(QStringLiteral("txtZeichen"), QStringLiteral("Zeichen"), QStringLiteral("zeichen"));
    b.header(QStringLiteral("Anmeldedaten"));
    txtNewPW = &b.field(QStringLiteral("Passwort"), new xpasswordtextbox(QStringLiteral("txtNewPW"), frame));
    txtConfirmPW =
        &b.field(QStringLiteral("Bestätigung"), new xpasswordtextbox(QStringLiteral("txtConfirmPW"), frame));
    for (xpasswordtextbox *pw : {txtNewPW, txtConfirmPW})
        pw->maxLen(40);
    lblPWQuality = &b.field(QString(), new QLabel(frame));
    lblPWQuality->setObjectName(QStringLiteral("lblPWQuality"));
    keepPlaceWhenHidden(*lblPWQuality);
    lblPWQuality->hide();
    QObject::connect(txtNewPW, &QLineEdit::textChanged, frame, [this](const QString &t) { setpwquality(t); });
    txtNewPW->check([this](InputControl &) {
        const QString pw = txtNewPW->text().trimmed();
        if (pw.isEmpty() || txtNewPW->getpwquality(pw) >= 3)
            return true;
        return MsgInfo(QStringLiteral("Das Passwort muss mindestens %1 Zeichen lang sein und mindestens "
                                      "Zeichen aus 3 der folgenden Kategorien Großbuchstaben, "
                                      "Kleinbuchstaben, Zahlen und Sonderzeichen enthalten.")
                           .arg(std::max(txtNewPW->pwminlength, 8)));
    });
    txtConfirmPW->check([this](InputControl &) {
        if (txtConfirmPW->text().isEmpty() || txtNewPW->passwordhex == txtConfirmPW->passwordhex)
            return true;
        MsgInfo(QStringLiteral("Passwort und Passwortbestätigung stimmen nicht überein!"));
        txtConfirmPW->clear();
        txtConfirmPW->passwordhex.clear();
        txtNewPW->setFocus();
        return true;
    });
    // The registration of the first user keeps the role out of sight: it gets the
    // standard role the record starts with.
    auto *roleBox = new xuserrolebox(QStringLiteral("cboUserRoles"), frame);
    auto *rights = new xbutton(QStringLiteral("cmdRights"), QStringLiteral("&Individuell"), frame);
    if (roles) {
        b.header(QStringLiteral("Benutzerrolle"));
        b.field(QStringLiteral("Rolle"), roleBox);
        b.field(QString(), rights);
    } else {
        roleBox->hide();
        rights->hide();
    }
    cboUserRoles = roleBox;
    cboUserRoles->controlsource = QStringLiteral("rolenr");
    cboUserRoles->setMaxVisibleItems(12);
    cboUserRoles->lsetdefaultvalue = false;
    cmdRights = rights;
    cmdRights->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lshowroles = roles;
}

bool emuser::validateusername(const QString &usernameIn)
{
    const QString username = usernameIn.trimmed();
    if (username.isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Benutzernamen an!"));
    if (username.compare(QStringLiteral("SYSADMIN"), Qt::CaseInsensitive) == 0)
        return MsgInfo(QStringLiteral("Ungültiger Benutzername!"));
    Connection *c = db();
    if (c && c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + sysTable("sysuse") +
                                QStringLiteral(" WHERE lower(trim(name)) = lower(?) AND usernr <> ?"),
                            {Value(username), Value(nusernr)}, Value(0))
                     .toInt() > 0)
        return MsgInfo(QStringLiteral("Dieser Benutzername kann nicht mehr vergeben werden!"));
    return true;
}

bool emuser::validatepassword() const
{
    if (txtNewPW->passwordhex == txtConfirmPW->passwordhex)
        return true;
    MsgInfo(QStringLiteral("Passwort und Passwortbestätigung stimmen nicht überein!"));
    return false;
}

void emuser::setpwquality(const QString &pw)
{
    const struct
    {
        const char *text;
        QColor fore, back;
    } looks[] = {{"", Qt::black, Qt::white},
                 {"sehr schwach", Qt::black, QColor(255, 0, 0)},
                 {"schwach", Qt::black, QColor(255, 171, 0)},
                 {"gut", Qt::black, QColor(79, 255, 167)},
                 {"sehr gut", Qt::white, QColor(0, 128, 64)}};
    const int q = std::clamp(txtNewPW->getpwquality(pw), 0, 4);
    lblPWQuality->setText(QString::fromUtf8(looks[q].text));
    lblPWQuality->setStyleSheet(QStringLiteral("color: %1; background: %2; padding: 1px 4px;")
                                    .arg(looks[q].fore.name(), looks[q].back.name()));
    lblPWQuality->setVisible(q > 0);
}

void emuser::filluserroles()
{
    const xuser roles = rolesOfRegion();
    QList<QPair<Value, QString>> rows;
    for (int i = 0; i < roles.nrolescount; ++i)
        rows << qMakePair(Value(roles.arolenrs.at(i)), roles.arolenames.at(i));
    // A user with individual rights keeps them unless another role is chosen.
    if (ds().value(QStringLiteral("rolenr")).toInt() == 1)
        rows.prepend(qMakePair(Value(qint64(1)), QStringLiteral("Individuelle Rechte")));
    const Value shown = ds().value(QStringLiteral("rolenr"));
    cboUserRoles->setRows(rows);
    bool listed = false;
    for (const auto &r : rows)
        listed = listed || r.first.toInt() == shown.toInt();
    // No role shows as no choice, not as a number of its own.
    if (listed)
        cboUserRoles->setValue(shown);
    else
        cboUserRoles->setCurrentIndex(-1);
}

bool emuser::afterinitdataset()
{
    nusernr = ds().value(QStringLiteral("usernr")).toInt();
    for (xpasswordtextbox *pw : {txtNewPW, txtConfirmPW}) {
        pw->nusernr = nusernr;
        pw->pwkeyhex = passwordKey();
        pw->clear();
        pw->passwordhex.clear();
    }
    lvalidatepw = false;
    setpwquality(QString());
    filluserroles();
    // Without the right to hand out roles the role is fixed, for new users as well.
    const bool roles = currentUser().allowed(QStringLiteral("us"), QStringLiteral("1"));
    cboUserRoles->setEnabled(roles);
    cmdRights->setVisible(roles && lshowroles);
    return xeditmodul::afterinitdataset();
}

bool emuser::beforesavedataset()
{
    if (!validateusername(txtUserName->text()))
        return false;
    ds().set(QStringLiteral("rolenr"), Value(qint64(cboUserRoles->value().toInt())));
    const bool same = txtNewPW->passwordhex == txtConfirmPW->passwordhex;
    if (same && !txtNewPW->passwordhex.isEmpty()) {
        ds().set(QStringLiteral("pw"), Value(txtNewPW->passwordhex));
        if (lnew && !formsRegistry()
                         .doform(QStringLiteral("sysfrmConfirmNewUser"),
                                 {Value(txtUserName->text().trimmed()), Value(txtNewPW->text().trimmed())})
                         .toBool())
            return false;
    } else if (lnew) {
        return MsgInfo(QStringLiteral("Kein korrektes Passwort angegeben!"));
    }
    return xeditmodul::beforesavedataset();
}

bool emuser::aftersavedataset()
{
    const qint64 nr = ds().value(QStringLiteral("usernr")).toInt();
    if (nr > 0 && nr != nusernr) {
        // The stored forms are bound to the user number the save allocated.
        const QString pw = txtNewPW->text().trimmed();
        if (!pw.isEmpty())
            ds().set(QStringLiteral("pw"), Value(crypthex(pw, nr, passwordKey())));
        const QString stored = ds().value(QStringLiteral("perm")).toString();
        if (!xuser::readUserPerm(nr, stored))
            if (const auto clear = xuser::readUserPerm(nusernr, stored))
                ds().set(QStringLiteral("perm"), Value(xuser::storedUserPerm(nr, *clear)));
        nusernr = nr;
        bo()->write();
    }
    return xeditmodul::aftersavedataset();
}

void registerUsersForms(FormFactory &factory)
{
    registerUserAdministration(factory);
    registerNewUserForm(factory);
    registerUserForm(factory);
    registerUserRightsForm(factory);
    registerUserRolePick(factory);
}

} // namespace kita
