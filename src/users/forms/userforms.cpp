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
#include "users/rightsoverview.h"
#include "users/sysbos.h"
#include "users/systemdb.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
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

using usersdb::db;

using usersdb::sysTable;

QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The role list of the logged-in user's region: standard roles by name, then the
// custom roles not named like one.
xuser rolesOfRegion()
{
    xuser u = currentUser();
    u.filluserrolesarray();
    return u;
}

// The installation's password salt.
QString passwordKey()
{
    return appContext().option(QStringLiteral("pwkeyhex")).toString();
}

const QString kNew = QStringLiteral("~NEW~");

// The active client group; before the client manager has set one, the logged-in
// user's own group.
qint64 activeGroup()
{
    const qint64 group = boClientGroupNumber();
    return group > 0 ? group : currentUser().nmangroupnr;
}

// The groups within the active group (every client of theirs is one of the active
// group's), without the active group itself; none without a client manager.
QList<qint64> subGroupsOfActive()
{
    QList<qint64> out;
    xmandant *man = xmandant::current();
    if (!man || !clientGroupsInUse() || !man->fillmgmarray())
        return out;
    const qint64 active = activeGroup();
    if (!man->includessubgroups(active))
        return out;
    for (const xmandant::Membership &m : man->amgm)
        if (m.group != active && man->isgroupinaktgroup(m.group))
            out << m.group;
    return out;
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
        if (xform *f = form())
            f->popup(this);
    }
};

} // namespace

// ---------------------------------------------------------------- role pick

namespace {

class sysselectuserrole : public xform
{
public:
    sysselectuserrole(const QString &info, const QString &preselect, const QString &hide)
    {
        presetDialog(*this, QStringLiteral("sysselectusergroup"), QStringLiteral("Benutzergruppe auswählen"),
                     Value(QString()));
        setMinimumSize(360, 320);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(textLabel(QStringLiteral("lblInfo"),
                                 info.trimmed().isEmpty()
                                     ? QStringLiteral("Bitte wählen Sie die gewünschte Benutzerrolle aus.")
                                     : info,
                                 this));
        lstRoles = new xlistbox(QStringLiteral("lstRoles"), this);
        lay->addWidget(lstRoles, 1);
        const xuser roles = rolesOfRegion();
        for (const QString &name : roles.arolenames) {
            if (name == hide)
                continue;
            lstRoles->addItem(name);
            if (name == preselect)
                lstRoles->setCurrentRow(lstRoles->count() - 1);
        }
        addOkCancel(lay, *this, [this] { choose(); });
        connect(lstRoles, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    }

private:
    void choose()
    {
        QListWidgetItem *item = lstRoles->currentItem();
        if (!item || !item->isSelected()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Benutzerrolle aus!"));
            return;
        }
        ureturnvalue = Value(item->text().trimmed());
        closeForm();
    }

    xlistbox *lstRoles;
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

// ---------------------------------------------------------------- user form

namespace {

class sysdemUserExt : public xemform
{
public:
    sysdemUserExt() : xemform(std::make_unique<emuser>())
    {
        ccaption = QStringLiteral("Benutzer");
        cname = QStringLiteral("sysdemuser");
        cmoduleid = QStringLiteral("us");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        m_em = static_cast<emuser *>(em());
        m_em->bo()->llogdatachange = true;
        build();
    }

    void popup(InputControl *control) override
    {
        if (control != m_em->cboUserRoles || !currentUser().ladminmode) {
            xemform::popup(control);
            return;
        }
        QMenu menu;
        const struct
        {
            const char *caption, *action;
        } entries[] = {{"Benutzerrolle &umbenennen", "rename"},
                       {"Benutzerrolle entfernen", "remove"},
                       {"Berechtigungen des Benutzers &exportieren", "user"},
                       {"Berechtigungen der Benutzerrollen exportieren", "roles"},
                       {"Berechtigungen der Standardbenutzerrollen exportieren", "std"}};
        for (const auto &e : entries)
            menu.addAction(QString::fromUtf8(e.caption))->setData(QString::fromLatin1(e.action));
        QAction *a = chooseFromMenu(menu);
        const QString action = a ? a->data().toString() : QString();
        xuserrole role(currentUser());
        const QString shown = m_em->cboUserRoles->currentText();
        if (action == u"rename") {
            const QString renamed = role.rename(shown);
            if (!renamed.isEmpty() && role.setrole(renamed)) {
                m_em->filluserroles();
                m_em->cboUserRoles->setValue(Value(role.nrolenr));
                m_em->cboUserRoles->push();
            }
        } else if (action == u"remove") {
            if (role.delete_(shown)) {
                m_em->ds().set(QStringLiteral("rolenr"), Value(qint64(0)));
                m_em->filluserroles();
            }
        } else if (action == u"user") {
            const Record &r = m_em->ds();
            const QString name = r.value(QStringLiteral("fullname")).toString().trimmed();
            const QString perms = xuser::readUserPerm(r.value(QStringLiteral("usernr")).toInt(),
                                                      r.value(QStringLiteral("perm")).toString())
                                      .value_or(QString());
            writeRightsOverview(name, userColumn(name, r.value(QStringLiteral("rolenr")).toInt(), perms));
        } else if (action == u"roles") {
            writeRightsOverview(QStringLiteral("Benutzerrollen"), regionRoleColumns());
        } else if (action == u"std") {
            writeRightsOverview(QStringLiteral("Standardbenutzerrollen"), standardRoleColumns());
        }
    }

private:
    bool adminGroups() const { return clientGroupsInUse() && currentUser().ladminmode; }

    void build()
    {
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("sysuse"));
        m_em->place(b, frame, true);
        connect(m_em->cmdRights, &QPushButton::clicked, this, [this] { individualRights(); });

        b.column();
        b.header(QStringLiteral("Benutzernummer"));
        auto &nr = b.text(QStringLiteral("txtUserNr"), QStringLiteral("Nr."), QStringLiteral("usernr"));
        nr.setReadOnly(true);
        nr.setMaximumWidth(60);
        b.field(QString(), new xlogindicator(frame));
        b.header(QStringLiteral("Einrichtungsinterne Kontaktdaten"));
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        b.text(QStringLiteral("txtFax"), QStringLiteral("Telefax"), QStringLiteral("fax"));
        b.text(QStringLiteral("txtEmail"), QStringLiteral("E-Mail"), QStringLiteral("email"));
        cboManGruppe = &b.combo(QStringLiteral("cboManGruppe"), QStringLiteral("Man.-Gruppe"), QString(), {});
        cboManGruppe->lsetdefaultvalue = false;
        for (QLabel *l : frame->findChildren<QLabel *>())
            if (l->buddy() == cboManGruppe)
                lblManGruppe = l;
        chkPwToChange = &b.check(QStringLiteral("chkPwToChange"),
                                 QStringLiteral("Passwortänderung erzwingen"), QStringLiteral("pwtochange"));
        chkPwToChange->setToolTip(QStringLiteral("Passwortänderung beim nächsten Programmstart erzwingen"));
        chkGetTasks = &b.check(QStringLiteral("chkGetTasks"),
                               QStringLiteral("Dem Benutzer sollen Aufgaben zugewiesen werden können"),
                               QStringLiteral("gettasks"));
        chkGetTasks->setToolTip(
            QStringLiteral("Dem Benutzer sollen Aufgaben in einzelnen Mandanten zugewiesen "
                           "werden können"));
        b.stretch();

        m_em->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            loadGroup();
            return true;
        });
        m_em->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &) { return saveGroup(); });
    }

    void loadGroup()
    {
        Record &r = m_em->ds();
        QList<QPair<Value, QString>> rows = {
            {Value(QStringLiteral("A")), QStringLiteral("- Administration, Zugriff auf alle Gruppen - ")},
            {Value(QStringLiteral("B")), QStringLiteral("- Bearbeitender Zugriff auf alle Gruppen - ")},
            {Value(QStringLiteral("R")), QStringLiteral("- Lesender Zugriff auf alle Gruppen -")}};
        Connection *c = db();
        QueryResult groups;
        if (c && c->tableExists(QStringLiteral("sysmgr"), usersdb::sysSchema()))
            c->query(
                QStringLiteral("SELECT mangrpnr, name FROM ") + sysTable("sysmgr") +
                    QStringLiteral(" WHERE upper(trim(dioezese)) = ? OR trim(dioezese) = '' ORDER BY name"),
                {Value(currentUser().cdioezese.trimmed().toUpper())}, groups);
        // Without administrator groups only the active group and those within it are
        // offered, and only when there are such; else the user keeps his stored group.
        const QList<qint64> within = adminGroups() ? QList<qint64>() : subGroupsOfActive();
        if (!within.isEmpty())
            rows.clear();
        for (int i = 0; i < groups.size(); ++i) {
            const qint64 nr = groups.value(i, QStringLiteral("mangrpnr")).toInt();
            if (within.isEmpty() || nr == activeGroup() || within.contains(nr))
                rows << qMakePair(Value(nr), groups.value(i, QStringLiteral("name")).toString().trimmed());
        }
        cboManGruppe->setRows(rows);
        m_groupChoice = adminGroups() || !within.isEmpty();
        cboManGruppe->setVisible(m_groupChoice);
        if (lblManGruppe)
            lblManGruppe->setVisible(m_groupChoice);
        const qint64 group = r.value(QStringLiteral("mangrpnr")).toInt();
        if (group > 0) {
            cboManGruppe->setValue(Value(group));
        } else {
            const qint64 role = r.value(QStringLiteral("rolenr")).toInt();
            const auto perms = xuser::readUserPerm(r.value(QStringLiteral("usernr")).toInt(),
                                                   r.value(QStringLiteral("perm")).toString());
            if (role == 0 && !perms)
                // Rights that do not read back grant nothing: no choice, not administration.
                cboManGruppe->setCurrentIndex(-1);
            else
                cboManGruppe->setValue(Value(role > 0              ? QStringLiteral("B")
                                             : *perms == u"READER" ? QStringLiteral("R")
                                                                   : QStringLiteral("A")));
        }
        chkPwToChange->setVisible(currentUser().ladminmode && clientGroupsInUse());
        chkGetTasks->setVisible(group == 0);
    }

    bool saveGroup()
    {
        if (!adminGroups()) {
            // The choice among the active group and its sub-groups.
            if (m_groupChoice && cboManGruppe->value().toInt() > 0)
                m_em->ds().set(QStringLiteral("mangrpnr"), Value(qint64(cboManGruppe->value().toInt())));
            return true;
        }
        Record &r = m_em->ds();
        const QString choice = cboManGruppe->value().toString();
        const qint64 nr = r.value(QStringLiteral("usernr")).toInt();
        if (choice == u"A" || choice == u"B" || choice == u"R") {
            r.set(QStringLiteral("mangrpnr"), Value(qint64(0)));
            if (choice != u"B") {
                r.set(QStringLiteral("rolenr"), Value(qint64(0)));
                r.set(
                    QStringLiteral("perm"),
                    Value(xuser::storedUserPerm(nr, choice == u"R" ? QStringLiteral("READER") : QString())));
            }
            return true;
        }
        if (cboManGruppe->value().toInt() <= 0)
            return MsgInfo(QStringLiteral("Bitte wählen Sie eine Mandantengruppe aus!"));
        r.set(QStringLiteral("mangrpnr"), Value(qint64(cboManGruppe->value().toInt())));
        return true;
    }

    void individualRights()
    {
        if (!nav.endedit(QStringLiteral("NOPROMPT")))
            return;
        const Value key = em()->getkey();
        if (key.toInt() <= 0)
            return;
        formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {key});
        em()->refreshedit(key);
    }

    emuser *m_em;
    xcombobox *cboManGruppe = nullptr;
    bool m_groupChoice = false;
    QLabel *lblManGruppe = nullptr;
    xcheckbox *chkPwToChange = nullptr;
    xcheckbox *chkGetTasks = nullptr;
};

// ---------------------------------------------------------------- first user

// The registration of the first program user: the user module on a new record of the
// standard role; the result is the new user's number, 0 when cancelled.
class sysfrmNewUser : public xemform
{
public:
    sysfrmNewUser() : xemform(std::make_unique<emuser>())
    {
        cname = QStringLiteral("sysfrmNewUser");
        setObjectName(cname);
        lmodal = true;
        ureturnvalue = Value(qint64(0));
        captionfor = [](xemform &) { return QStringLiteral("Programmbenutzer registrieren"); };
        m_em = static_cast<emuser *>(em());
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("sysuse"));
        m_em->place(b, frame, false);
        b.stretch();
        // The hints stand beside the fields, over their whole height.
        auto *hints = new QWidget(frame);
        auto *hl = new QVBoxLayout(hints);
        hl->setContentsMargins(12, 0, 0, 0);
        for (const char *text :
             {"Geben Sie in den nebenstehenden Feldern einen Benutzernamen (z.B. Vorname) und ein Passwort "
              "an. ",
              "Das Passwort muss mindestens 8 Zeichen umfassen und im darunter stehenden Feld noch einmal "
              "wiederholt werden.",
              "Bitte merken Sie Sich Ihren Benutzernamen und das Passwort gut. Sie brauchen es in Zukunft "
              "bei "
              "jedem Programmstart."})
            hl->addWidget(textLabel(QString(), QString::fromUtf8(text), hints));
        hl->addStretch();
        hints->setMinimumWidth(240);
        if (auto *grid = frame->findChild<QGridLayout *>())
            grid->addWidget(hints, 0, 2, grid->rowCount(), 1);
        setMinimumWidth(640);
        hideSaveAndNew();
        m_em->sethook(xeditmodul::Hook::AfterNewDataset, [](xeditmodul &m) {
            m.ds().set(QStringLiteral("rolenr"), Value(qint64(100)));
            return true;
        });
        m_em->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &m) {
            ureturnvalue = Value(qint64(m.ds().value(QStringLiteral("usernr")).toInt()));
            return true;
        });
    }

    bool openWith(const QList<Value> &) override { return xemform::openWith({Value(kNew)}); }

private:
    emuser *m_em;
};

// ---------------------------------------------------------------- user administration

class sysfrmUserverwaltung : public xform
{
public:
    sysfrmUserverwaltung()
    {
        presetDialog(*this, QStringLiteral("sysfrmUserverwaltung"), QStringLiteral("Benutzerverwaltung"));
        cmoduleid = QStringLiteral("us");
        cmoduleperm = QStringLiteral("l");
        setMinimumSize(520, 360);
        auto *lay = new QVBoxLayout(this);
        chkSubGroups = new xcheckbox(
            QStringLiteral("chkSubGroups"),
            QStringLiteral("Auch Benutzer von untergeordneten Mandantengruppen anzeigen"), this);
        // Offered only when the active group has sub-groups to show.
        chkSubGroups->setVisible(!subGroupsOfActive().isEmpty());
        connect(chkSubGroups, &QCheckBox::toggled, this, [this](bool on) {
            m_subview = on;
            fill();
        });
        lay->addWidget(chkSubGroups);
        auto *row = new QHBoxLayout;
        lay->addLayout(row, 1);
        grdUsers = new QTableView(this);
        grdUsers->setObjectName(QStringLiteral("grdUsers"));
        grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
        grdUsers->setSelectionMode(QAbstractItemView::SingleSelection);
        grdUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdUsers->verticalHeader()->hide();
        grdUsers->horizontalHeader()->setStretchLastSection(true);
        m_model.setColumns({{QStringLiteral("Benutzername"), QStringLiteral("name")},
                            {QStringLiteral("Name"), QStringLiteral("fullname")},
                            {QStringLiteral("Funktion"), QStringLiteral("funktion")}});
        grdUsers->setModel(&m_model);
        row->addWidget(grdUsers, 1);
        const QList<xbutton *> b =
            addButtonRow(row, this,
                         {{QStringLiteral("cmdAdd"), QStringLiteral("&Hinzufügen"), u'n', false, true, false,
                           QStringLiteral("Neue Mitgliedschaft hinzufügen")},
                          {QStringLiteral("cmdEdit"), QStringLiteral("&Bearbeiten"), u'v', false, true, false,
                           QStringLiteral("Gewählte Mitgliedschaft bearbeiten")},
                          {QStringLiteral("cmdDelete"), QStringLiteral("&Entfernen"), u'd', false, true,
                           false, QStringLiteral("Mitgliedschaft entfernen")},
                          {QStringLiteral("cmdClose"), QStringLiteral("&Schließen"), QChar(), true, false,
                           false, QStringLiteral("Benutzerverwaltung schließen")}},
                         ButtonRowShape::Column);
        cmdEdit = b[1];
        // A right click on the edit button switches the sub-group view as well; the
        // check box keeps its state.
        cmdEdit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(cmdEdit, &QWidget::customContextMenuRequested, this, [this] {
            m_subview = !m_subview;
            fill();
        });
        connect(b[0], &QPushButton::clicked, this, [this] { openUser(Value(kNew)); });
        connect(b[1], &QPushButton::clicked, this, [this] { editSelected(); });
        connect(b[2], &QPushButton::clicked, this, [this] { removeSelected(); });
        connect(b[3], &QPushButton::clicked, this, [this] { closeForm(); });
        connect(grdUsers, &QAbstractItemView::doubleClicked, this, [this] { editSelected(); });
        fill();
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xform::Init(skipAfterInit))
            return false;
        if (!allowed(u'e'))
            cmdEdit->setText(QStringLiteral("&Details"));
        return true;
    }

    void fill()
    {
        const int previous = selectedRow();
        m_model.clearRows();
        Connection *c = db();
        if (!c)
            return;
        // The sub-group view names each user's group in the third column.
        m_model.setColumns({{QStringLiteral("Benutzername"), QStringLiteral("name")},
                            {QStringLiteral("Name"), QStringLiteral("fullname")},
                            m_subview
                                ? ResultColumn{QStringLiteral("Mandantengruppe"), QStringLiteral("gruppe")}
                                : ResultColumn{QStringLiteral("Funktion"), QStringLiteral("funktion")}});
        // With client groups in use only users of an existing group are listed; an
        // installation without groups (a local one) lists every user.
        const bool groups = clientGroupsInUse();
        QString sql =
            QStringLiteral("SELECT u.usernr, u.name, u.fullname, u.funktion, g.name AS gruppe FROM ") +
            sysTable("sysuse") + (groups ? QStringLiteral(" u JOIN ") : QStringLiteral(" u LEFT JOIN ")) +
            sysTable("sysmgr") + QStringLiteral(" g ON g.mangrpnr = u.mangrpnr WHERE 1 = 1");
        Params params;
        if (m_subview) {
            const QList<qint64> groups = QList<qint64>{activeGroup()} + subGroupsOfActive();
            QStringList marks;
            for (const qint64 g : groups) {
                marks << QStringLiteral("?");
                params << Value(g);
            }
            sql += QStringLiteral(" AND u.mangrpnr > 0 AND u.mangrpnr IN (") + marks.join(u',') + u')';
        } else if (groups) {
            sql += QStringLiteral(" AND u.mangrpnr = ?");
            params << Value(activeGroup());
        }
        // Accounts named like an administrator stay out of sight, except for themselves.
        if (!currentUser().ladminmode) {
            sql +=
                QStringLiteral(" AND (lower(u.name) NOT LIKE '%admin%' OR lower(trim(u.name)) = lower(?))");
            params << Value(currentUser().cname.trimmed());
        }
        QueryResult r;
        if (!c->query(sql + QStringLiteral(" ORDER BY u.name"), params, r))
            return;
        m_model.setRows(r, QStringLiteral("usernr"));
        grdUsers->resizeColumnsToContents();
        const int rows = m_model.rowCount();
        if (rows > 0)
            grdUsers->selectRow(previous < 0 ? 0 : std::min(previous, rows - 1));
    }

private:
    int selectedRow() const
    {
        const QModelIndexList rows =
            grdUsers->selectionModel() ? grdUsers->selectionModel()->selectedRows() : QModelIndexList();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    Value selectedKey() const
    {
        const int row = selectedRow();
        return row < 0 ? Value() : m_model.key(row);
    }

    void openUser(const Value &key)
    {
        // This program runs with user version 2: the extended user form.
        formsRegistry().doform(QStringLiteral("sysdemUserExt"), {key});
        fill();
    }

    void editSelected()
    {
        const Value key = selectedKey();
        if (key.isNull()) {
            MsgInfo(QStringLiteral("Kein Benutzer ausgewählt!"));
            return;
        }
        openUser(key);
    }

    void removeSelected()
    {
        const Value key = selectedKey();
        if (key.isNull()) {
            MsgInfo(QStringLiteral("Kein Benutzer ausgewählt!"));
            return;
        }
        if (key.toInt() == currentUser().nusernr) {
            MsgInfo(QStringLiteral("Der aktive Benutzer kann nicht entfernt werden!"));
            return;
        }
        if (prompter().question(QStringLiteral("Wollen Sie den gewählten Benutzer entfernen?"),
                                QStringLiteral("Benutzer entfernen"), false)) {
            bouser bo;
            bo.delete_(key);
        }
        fill();
    }

    xcheckbox *chkSubGroups;
    bool m_subview = false;
    QTableView *grdUsers;
    xbutton *cmdEdit;
    ResultTableModel m_model;
};

// ---------------------------------------------------------------- rights editor

class sysfrmUserRights : public xform
{
public:
    explicit sysfrmUserRights(qint64 usernr)
    {
        presetDialog(*this, QStringLiteral("sysfrmUserRights"),
                     QStringLiteral("Individuelle Benutzerrechte festlegen"));
        setMinimumSize(600, 420);
        auto *lay = new QVBoxLayout(this);
        auto *top = new QHBoxLayout;
        lblUser = new QLabel(QStringLiteral("Benutzerrechte für"), this);
        lblUser->setObjectName(QStringLiteral("lblUser"));
        lblUser->installEventFilter(this);
        cboUser = new xcombobox(QStringLiteral("cboUser"), this);
        cboUser->lsetdefaultvalue = false;
        top->addWidget(lblUser);
        top->addWidget(cboUser, 1);
        lay->addLayout(top);

        auto *body = new QHBoxLayout;
        lay->addLayout(body, 1);
        auto *left = new QVBoxLayout;
        left->addWidget(new QLabel(QStringLiteral("Bereich"), this));
        lstAreas = new QListWidget(this);
        lstAreas->setObjectName(QStringLiteral("lstAreas"));
        left->addWidget(lstAreas, 1);
        body->addLayout(left, 1);
        auto *right = new QVBoxLayout;
        const struct
        {
            const char *name, *caption;
            char right;
        } boxes[] = {{"chkLock", "Bereich sperren", '-'},      {"chkList", "Suchen und Listansicht", 'l'},
                     {"chkView", "Detailansicht", 'v'},        {"chkEdit", "Daten ändern", 'e'},
                     {"chkNew", "Neue Einträge anlegen", 'n'}, {"chkDelete", "Daten entfernen", 'd'},
                     {"chkPrint", "Auswertungen", 'p'}};
        for (const auto &b : boxes) {
            auto *c = new QCheckBox(QString::fromUtf8(b.caption), this);
            c->setObjectName(QString::fromLatin1(b.name));
            c->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            right->addWidget(c);
            m_std << qMakePair(QChar::fromLatin1(b.right), c);
        }
        lblSpecial = new QLabel(QStringLiteral("besondere Rechte"), this);
        lblSpecial->setObjectName(QStringLiteral("lblSpecial"));
        right->addSpacing(8);
        right->addWidget(lblSpecial);
        for (int i = 0; i < 4; ++i) {
            auto *c = new QCheckBox(this);
            c->setObjectName(QStringLiteral("chkSpecial%1").arg(i + 1));
            c->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            right->addWidget(c);
            m_special << c;
        }
        right->addStretch(1);
        body->addLayout(right, 1);

        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdNewRole"), QStringLiteral("&Neue Rolle"), QChar(), false, true},
                          {QStringLiteral("cmdOK"), QStringLiteral("OK")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        b[0]->setVisible(currentUser().ladminmode);
        b[1]->setDefault(true);
        connect(b[0], &QPushButton::clicked, this, [this] { newRole(); });
        connect(b[1], &QPushButton::clicked, this, [this] {
            save();
            closeForm();
        });
        connect(b[2], &QPushButton::clicked, this, [this] { closeForm(); });

        fillUsers();
        for (const RightsArea &a : rightsAreas()) {
            auto *item = new QListWidgetItem(a.bez, lstAreas);
            item->setData(Qt::UserRole, a.id);
            m_areas.insert(a.id, a);
        }
        loadUser(usernr);
        cboUser->setValue(Value(usernr));
        connect(lstAreas, &QListWidget::currentRowChanged, this, [this](int row) {
            takeArea();
            showArea(row < 0 ? QString() : lstAreas->item(row)->data(Qt::UserRole).toString());
        });
        if (lstAreas->count() > 0)
            lstAreas->setCurrentRow(0);
        connect(cboUser, &QComboBox::activated, this, [this] { loadUser(cboUser->value().toInt()); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == lblUser && event->type() == QEvent::MouseButtonDblClick) {
            overview();
            return true;
        }
        return xform::eventFilter(watched, event);
    }

private:
    void fillUsers()
    {
        Connection *c = db();
        QueryResult r;
        QString sql = QStringLiteral("SELECT usernr, fullname FROM ") + sysTable("sysuse");
        Params params;
        if (clientGroupsInUse()) {
            sql += QStringLiteral(" WHERE mangrpnr = ?");
            params << Value(activeGroup());
        }
        QList<QPair<Value, QString>> rows;
        if (c && c->query(sql + QStringLiteral(" ORDER BY fullname"), params, r))
            for (int i = 0; i < r.size(); ++i)
                rows << qMakePair(Value(qint64(r.value(i, QStringLiteral("usernr")).toInt())),
                                  r.value(i, QStringLiteral("fullname")).toString().trimmed());
        cboUser->setRows(rows);
    }

    void loadUser(qint64 usernr)
    {
        if (m_loadedOnce && usernr == m_usernr)
            return;
        if (m_loadedOnce && m_usernr != 0 && m_usernr != xuser::kSystemAdministrator) {
            takeArea();
            if (m_work != m_loaded &&
                MsgYesNo(QStringLiteral("Wollen Sie die geänderten Berechtigungen speichern?")))
                save();
        }
        m_loadedOnce = true;
        m_usernr = usernr;
        if (usernr == xuser::kSystemAdministrator) {
            m_work = m_loaded = QString();
        } else if (const auto perms = currentUser().getuserperms(usernr)) {
            m_work = m_loaded = *perms;
        } else {
            // Rights that do not read back grant nothing: every area shows locked.
            QStringList locked;
            for (const RightsArea &a : m_areas)
                locked << a.id.toLower() + QStringLiteral(":-");
            locked.sort();
            m_work = m_loaded = locked.join(u';');
        }
        showArea(m_area);
    }

    void showArea(const QString &id)
    {
        m_area = id;
        const RightsArea area = m_areas.value(id);
        for (const auto &[right, box] : m_std) {
            box->setEnabled(!id.isEmpty() && area.stdrights.contains(right == u'-' ? u'x' : right));
            box->setChecked(!id.isEmpty() && xuser::allowedIn(m_work, id, QString(right), 2));
        }
        const QList<SpecialRight> specials = area.specials();
        lblSpecial->setVisible(!specials.isEmpty());
        for (int i = 0; i < 4; ++i) {
            QCheckBox *box = m_special.at(i);
            box->hide();
            if (i >= specials.size())
                continue;
            const SpecialRight &s = specials.at(i);
            box->setText(s.caption);
            box->setChecked(!s.tag.isEmpty() && xuser::allowedIn(m_work, id, s.tag, 2));
            box->setVisible(i < 2 || s.offered());
        }
    }

    void takeArea()
    {
        if (m_area.isEmpty())
            return;
        QStringList rights;
        if (m_std.first().second->isChecked()) {
            rights << QStringLiteral("-");
        } else {
            for (int i = 1; i < m_std.size(); ++i)
                if (m_std.at(i).second->isChecked())
                    rights << QString(m_std.at(i).first);
            const QList<SpecialRight> specials = m_areas.value(m_area).specials();
            for (int i = 0; i < specials.size() && i < 4; ++i) {
                const QString &tag = specials.at(i).tag;
                if (tag.isEmpty())
                    continue;
                const bool digit = tag.at(0).isDigit();
                if (digit != m_special.at(i)->isChecked())
                    rights << tag;
            }
        }
        // The area's entry keeps its place, so that looking through the areas changes
        // nothing; a new entry goes at the end.
        const QString own = m_area.toLower() + u':' + rights.join(u',');
        QStringList entries;
        bool placed = false;
        for (const QString &entry : m_work.split(u';', Qt::SkipEmptyParts)) {
            if (entry.section(u':', 0, 0).trimmed().compare(m_area, Qt::CaseInsensitive) != 0) {
                entries << entry;
            } else if (!placed) {
                entries << own;
                placed = true;
            }
        }
        if (!placed)
            entries << own;
        m_work = entries.join(u';');
    }

    void save()
    {
        if (m_usernr == 0 || m_usernr == xuser::kSystemAdministrator)
            return;
        takeArea();
        if (m_work == m_loaded)
            return;
        bouser bo;
        if (!bo.read(Value(m_usernr)))
            return;
        bo.ds.set(QStringLiteral("perm"), Value(xuser::storedUserPerm(m_usernr, m_work)));
        bo.ds.set(QStringLiteral("rolenr"), Value(qint64(1)));
        if (bo.write())
            m_loaded = m_work;
    }

    void newRole()
    {
        const QString name =
            inputbox(QStringLiteral("Geben Sie eine Bezeichnung für\ndie neue Benutzerrolle an:"),
                     QStringLiteral("Neue Benutzerrolle anlegen"), QString(), 40)
                .trimmed();
        if (name.isEmpty())
            return;
        takeArea();
        currentUser().addrole(name, m_work);
    }

    void overview() { writeRightsOverview(cboUser->currentText(), standardRoleColumns()); }

    QLabel *lblUser;
    xcombobox *cboUser;
    QListWidget *lstAreas;
    QLabel *lblSpecial;
    QList<QPair<QChar, QCheckBox *>> m_std;
    QList<QCheckBox *> m_special;
    QHash<QString, RightsArea> m_areas;
    qint64 m_usernr = 0;
    bool m_loadedOnce = false;
    QString m_work;
    QString m_loaded;
    QString m_area;
};

} // namespace

void registerUsersForms(FormFactory &factory)
{
    registerForm<sysfrmUserverwaltung>(factory, QStringLiteral("sysfrmUserverwaltung"));
    registerForm<sysfrmNewUser>(factory, QStringLiteral("sysfrmNewUser"));
    registerForm(factory, QStringLiteral("sysdemUserExt"),
                 [](const QList<Value> &) -> xform * { return new sysdemUserExt(); });
    registerForm<sysfrmUserRights, qint64>(factory, QStringLiteral("sysfrmUserRights"));
    registerForm<sysselectuserrole, QString, QString, QString>(factory, QStringLiteral("sysselectuserrole"));
}

} // namespace kita
