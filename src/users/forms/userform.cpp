/*
 * Shows and edits one program user with contact data, role and client group, and gives
 * administrators a menu to maintain and export roles. The user module supplies the basic fields
 * and the saving; this form adds a second column and two hooks around the record. The group combo
 * is tied to no column: after a record is loaded, loadGroup() derives its choice from group, role
 * and rights, and before saving, saveGroup() turns the choice back into those fields. Both must
 * therefore agree on the letters A, B and R and on group numbers. Individual rights are edited in
 * a form of their own, on a saved user.
 */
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
#include "users/forms/userforms.h"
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

using namespace userkit;
using usersdb::db;
using usersdb::sysTable;

class sysdemUserExt : public xemform
{
public:
    sysdemUserExt() : xemform(std::make_unique<emuser>())
    {
        ccaption = QStringLiteral("Benutzer");
        // This name differs from the one the form is registered under, sysdemUserExt, which
        // callers must use to open it.
        cname = QStringLiteral("sysdemuser");
        cmoduleid = QStringLiteral("us");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        m_em = static_cast<emuser *>(em());
        m_em->bo()->llogdatachange = true;
        // Needs m_em, since the fields are placed through the module and the hooks are set on it.
        build();
    }

    // A new user nobody has typed into is dropped without a question: the form's presets
    // (group, role) are no entries of the one who opened it.
    bool moduleEndedit(const QString &mode) override
    {
        // Just the asking mode is turned into an undo; other modes reach the base class unchanged.
        if (em()->lnew && !nav.leditaction && mode.trimmed().toUpper() == u"PROMPT")
            return xemform::moduleEndedit(QStringLiteral("UNDO"));
        return xemform::moduleEndedit(mode);
    }

    // Replaces the context menu of the role combo for users in admin mode; other controls and
    // other users get the base class's menu.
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
        // Each entry carries its action word as data, so the branches below do not depend on the
        // captions. A caption can be reworded freely, an action word must be changed in both
        // places.
        for (const auto &e : entries)
            menu.addAction(QString::fromUtf8(e.caption))->setData(QString::fromLatin1(e.action));
        QAction *a = chooseFromMenu(menu);
        // A menu closed without a choice gives an empty action, which matches none of the
        // branches.
        const QString action = a ? a->data().toString() : QString();
        xuserrole role(currentUser());
        const QString shown = m_em->cboUserRoles->currentText();
        if (action == u"rename") {
            const QString renamed = role.rename(shown);
            // An empty name means that nothing was renamed. Otherwise the role is looked up under
            // its new name to get its number, and the list is refilled before the value is set, so
            // that the combo already holds the renamed entry.
            if (!renamed.isEmpty() && role.setrole(renamed)) {
                m_em->filluserroles();
                m_em->cboUserRoles->setValue(Value(role.nrolenr));
                m_em->cboUserRoles->push();
            }
        } else if (action == u"remove") {
            if (role.delete_(shown)) {
                // The record must not keep the number of a role that has just been removed, so it
                // falls back to 0, no role, before the list is rebuilt.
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
    // True when the user may assign any group or access to all groups. It decides in loadGroup()
    // what is offered and in saveGroup() how the choice is written.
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
        // The field name is left empty because the choice maps to up to three columns (mangrpnr,
        // rolenr, perm), which loadGroup() and saveGroup() translate.
        cboManGruppe = &b.combo(QStringLiteral("cboManGruppe"), QStringLiteral("Man.-Gruppe"), QString(),
                                QList<QPair<Value, QString>>());
        cboManGruppe->lsetdefaultvalue = false;
        // The builder returns the combo alone, so its label is found by its buddy link; it is
        // needed to hide both together.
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

    // Fills the group combo for the loaded record, selects the entry that matches its stored
    // fields and shows or hides the controls that depend on them.
    void loadGroup()
    {
        Record &r = m_em->ds();
        // The letters share the list with the group numbers added below; saveGroup() tells the two
        // kinds apart by these values.
        QList<QPair<Value, QString>> rows = {
            {Value(QStringLiteral("A")), QStringLiteral("- Administration, Zugriff auf alle Gruppen - ")},
            {Value(QStringLiteral("B")), QStringLiteral("- Bearbeitender Zugriff auf alle Gruppen - ")},
            {Value(QStringLiteral("R")), QStringLiteral("- Lesender Zugriff auf alle Gruppen -")}};
        Connection *c = db();
        QueryResult groups;
        // An installation without the group table skips the query and the loop below adds nothing.
        // Groups with a blank dioezese are offered in every region; the others must match the
        // user's own, regardless of case.
        if (c && c->tableExists(QStringLiteral("sysmgr"), usersdb::sysSchema()))
            c->query(
                QStringLiteral("SELECT mangrpnr, name FROM ") + sysTable("sysmgr") +
                    QStringLiteral(" WHERE upper(trim(dioezese)) = ? OR trim(dioezese) = '' ORDER BY name"),
                {Value(currentUser().cdioezese.trimmed().toUpper())}, groups);
        // Without administrator groups only the active group and those within it are
        // offered, and only when there are such; else the user keeps his stored group.
        const QList<qint64> within = adminGroups() ? QList<qint64>() : subGroupsOfActive();
        // A user limited to sub-groups must not hand out access to all groups, so the three
        // letters are taken away again.
        if (!within.isEmpty())
            rows.clear();
        for (int i = 0; i < groups.size(); ++i) {
            const qint64 nr = groups.value(i, QStringLiteral("mangrpnr")).toInt();
            // With active group 5 and sub-group 7, groups 5 and 7 are offered and 9 is left out.
            // For administrators the sub-group list is empty, which lets each group read above
            // through.
            if (within.isEmpty() || nr == activeGroup() || within.contains(nr))
                rows << qMakePair(Value(nr), groups.value(i, QStringLiteral("name")).toString().trimmed());
        }
        cboManGruppe->setRows(rows);
        // Remembered for saveGroup(), so that a hidden combo never changes the stored group.
        m_groupChoice = adminGroups() || !within.isEmpty();
        cboManGruppe->setVisible(m_groupChoice);
        if (lblManGruppe)
            lblManGruppe->setVisible(m_groupChoice);
        // A stored group wins over role and rights. Without one, role 100 shows as B, role 0 with
        // the rights text READER as R, and role 0 with any other readable text as A.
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
        // Set anew for each loaded record. The task option depends on the group stored in the
        // record, and is offered just to users without one.
        chkPwToChange->setVisible(currentUser().ladminmode && clientGroupsInUse());
        chkGetTasks->setVisible(group == 0);
    }

    // Writes the group choice into the record before it is saved; the return value is the hook's
    // answer to the module.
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
        // Access to all groups is stored as group 0. A and R also clear the role and replace the
        // rights text, as loadGroup() tells them apart by it; B leaves the role alone, because a
        // role above 0 is what makes it read back as B.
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
        // Reached when neither a letter nor a group is chosen, as after loadGroup() has left the
        // combo without a selection. The record is unchanged at this point.
        if (cboManGruppe->value().toInt() <= 0)
            return MsgInfo(QStringLiteral("Bitte wählen Sie eine Mandantengruppe aus!"));
        r.set(QStringLiteral("mangrpnr"), Value(qint64(cboManGruppe->value().toInt())));
        return true;
    }

    // Ends the current edit first, because the rights form works on the stored user by number. If
    // that fails, or the record has no number above 0, the rights form is not opened.
    void individualRights()
    {
        if (!nav.endedit(QStringLiteral("NOPROMPT")))
            return;
        const Value key = em()->getkey();
        if (key.toInt() <= 0)
            return;
        formsRegistry().doform(QStringLiteral("sysfrmUserRights"), {key});
        // The record is read again, since the rights form may have changed the stored user behind
        // this form's copy.
        em()->refreshedit(key);
    }

    emuser *m_em;
    xcombobox *cboManGruppe = nullptr;
    // Set by loadGroup() on each load and read by saveGroup(): whether the combo is visible and
    // its value counts.
    bool m_groupChoice = false;
    QLabel *lblManGruppe = nullptr;
    xcheckbox *chkPwToChange = nullptr;
    xcheckbox *chkGetTasks = nullptr;
};

// ---------------------------------------------------------------- first user

// The registration of the first program user: the user module on a new record of the

} // namespace

void registerUserForm(FormFactory &factory)
{
    // Creates a fresh form per call and ignores the arguments, as the constructor takes no key.
    registerForm(factory, QStringLiteral("sysdemUserExt"),
                 [](const QList<Value> &) -> xform * { return new sysdemUserExt(); });
}

} // namespace kita
