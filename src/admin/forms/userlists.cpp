/*
 * Builds two lists of program users and lets the administrator switch to the client group of a
 * chosen user. Both forms share the helpers in front of them: userEditor names the form that opens
 * a user, groupOfRow takes the group number from the text shown in the current row, and
 * activateUserGroup asks and hands the number to the hook. The search list also offers the group
 * as a criterion and, after a select, writes the names of region roles into the cursor just read.
 * The group is found by column position, so reordering the columns of either list breaks
 * "Aktivieren".
 */
#include "admin/forms/userlists.h"

#include "admin/hooks.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/listform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/messages.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace kita {

namespace {

const QString kChooseUser =
    QStringLiteral("Bitte wählen Sie den Benutzer / die Mandantengruppe aus, die Sie aktivieren wollen");

// The group number in a column of the current row; -1 without a current row.
qint64 groupOfRow(const xselectlistmodul &slm, int column)
{
    const QModelIndex at = slm.lstList->currentIndex();
    if (!at.isValid() || slm.currentKey().isNull())
        return -1;
    const QAbstractItemModel *m = slm.lstList->model();
    // A negative column means the last one: with 6 columns, -1 gives index 5, while 3 is used as
    // it stands.
    const int col = column < 0 ? m->columnCount() - 1 : column;
    // The displayed text is converted, so an empty or non-numeric cell gives 0, which
    // activateUserGroup answers with the request to choose a user.
    return m->index(at.row(), col).data().toString().trimmed().toLongLong();
}

// "Aktivieren": the group of the chosen user becomes the active one after a question.
void activateUserGroup(qint64 group)
{
    if (group <= 0) {
        MsgInfo(kChooseUser);
        return;
    }
    if (!MsgYesNo(QStringLiteral("Wollen Sie die Mandantengruppe des gewählten Benutzers aktivieren?")))
        return;
    // The question comes even for the group that is already active; in that case, or without a
    // hook, nothing further happens.
    if (group != boClientGroupNumber() && adminHooks().changeClientGroup)
        adminHooks().changeClientGroup(group);
}

// Both lists open a user in the program's user form.
void userEditor(xselectlistmodul &slm)
{
    slm.cmoduleid = QStringLiteral("us");
    slm.ceditform = QStringLiteral("sysdemUserExt");
    slm.cbo = QStringLiteral("bouser");
}

// The list of the program users.
class dlfsysuse : public xlistform
{
public:
    dlfsysuse() : xlistform(QStringLiteral("dlfsysuse"), QString())
    {
        setWindowTitle(QStringLiteral("Programmbenutzer"));
        cmoduleid = QStringLiteral("xu");
        cpermissionmoduleid = QStringLiteral("us");
        userEditor(*slm);
        auto *b = cmp->addbutton(QStringLiteral("cmdAktivieren"), QStringLiteral("&Aktivieren"));
        connect(b, &QPushButton::clicked, this, [this] {
            // The group number stands in the fourth column.
            const qint64 group = groupOfRow(*slm, 3);
            // Without a current row (-1) the click is ignored; a row with group 0 still gets the
            // request to choose.
            if (group >= 0)
                activateUserGroup(group);
        });
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xlistform::Init(skipAfterInit))
            return false;
        // The list's data id names the table; the rights are those of the user area.
        slm->cmoduleid = QStringLiteral("us");
        return true;
    }
};

// The search list of the program users.
class dsfsysuse : public xselectform
{
public:
    dsfsysuse() : xselectform(QStringLiteral("dsfsysuse"), QStringLiteral("dsfsysuse"))
    {
        setWindowTitle(QStringLiteral("Programmbenutzer suchen"));
        setMinimumWidth(760);
        cmoduleid = QStringLiteral("xu");
        cpermissionmoduleid = QStringLiteral("us");
        userEditor(*slm);
        lrefreshonactive = true;
        linitialselect = true;

        addText(QStringLiteral("txtCaName"), QStringLiteral("Benutzername"),
                QStringLiteral("a.name;a.fullname"))
            .like();

        cboGruppe = new QComboBox(this);
        cboGruppe->setObjectName(QStringLiteral("cboCaGruppe"));
        fillGroups();
        auto combo =
            std::make_unique<xscombocriterion>(cboGruppe->objectName(), QStringLiteral("a.mangrpnr"));
        combo->cwherefield = QStringLiteral("a.mangrpnr");
        combo->cwherefieldtype = QStringLiteral("N");
        // The plain pointer is taken before the criterion is moved away. The lambda below writes
        // through it, so the criterion must live for as long as the lambda can run.
        xscombocriterion *byGroup = combo.get();
        addCriterion(
            cboGruppe, QStringLiteral("Mandantengruppe"), std::move(combo),
            [byGroup, this] {
                const QVariant v = cboGruppe->currentData();
                byGroup->value = v.isValid() ? Value(v.toLongLong()) : Value();
            },
            [this] { cboGruppe->setCurrentIndex(0); });

        // The role column names the region's own roles too, from the user object's table.
        slm->afterreaddata = [](const QString &cursorName) { nameRegionRoles(cursorName); };
        auto *b = cmp->addbutton(QStringLiteral("cmdAktivieren"), QStringLiteral("&Aktivieren"));
        connect(b, &QPushButton::clicked, this, [this] {
            // The group number stands in the last column.
            const qint64 group = groupOfRow(*slm, -1);
            // Unlike in the list above, a missing row becomes 0 here, so that the user is told to
            // choose one.
            activateUserGroup(group < 0 ? 0 : group);
        });
    }

    bool Init(bool skipAfterInit = false) override
    {
        // nameRegionRoles reads the role arrays of the current user, so they are filled before the
        // base Init can start a select.
        currentUser().filluserrolesarray();
        return xselectform::Init(skipAfterInit);
    }

private:
    // The real client groups of the user's region version, no entries for all groups.
    void fillGroups()
    {
        // The empty row goes in before any return: the reset selects index 0, and after a failed
        // query the box still offers this row.
        cboGruppe->addItem(QString());
        Connection *c = systemConnection();
        QueryResult r;
        if (!c ||
            !c->query(QStringLiteral("SELECT mangrpnr, name FROM ") + systemTable(QStringLiteral("sysmgr")) +
                          QStringLiteral(" WHERE upper(trim(dioezese)) = ? ORDER BY name"),
                      {Value(currentUser().cdioezese.trimmed().toUpper())}, r))
            return;
        for (int i = 0; i < r.size(); ++i)
            cboGruppe->addItem(r.value(i, QStringLiteral("name")).toString().trimmed(),
                               QVariant(qlonglong(r.value(i, QStringLiteral("mangrpnr")).toInt())));
    }

    // Looks up in sysuse who holds each region role and overwrites rolle for those users in the
    // cursor. The users come over the system connection while the cursor lies on the session's, so
    // the names are carried across user by user.
    static void nameRegionRoles(const QString &cursorName)
    {
        Session *s = currentSession();
        Connection *sys = systemConnection();
        const xuser &user = currentUser();
        if (!s || !s->isOpen() || !sys)
            return;
        for (int i = 0; i < user.nrolescount; ++i) {
            // Roles below 1000 keep the name the select delivered. If role 1003 is held by users 5
            // and 8, two updates follow; a user who is not in the cursor matches no row.
            if (user.arolenrs.at(i) < 1000)
                continue;
            QueryResult users;
            if (!sys->query(QStringLiteral("SELECT usernr FROM ") + systemTable(QStringLiteral("sysuse")) +
                                QStringLiteral(" WHERE rolenr = ?"),
                            {Value(user.arolenrs.at(i))}, users))
                continue;
            for (int u = 0; u < users.size(); ++u)
                s->connection().exec(
                    QStringLiteral("UPDATE ") + cursor::qualified(cursorName) +
                        QStringLiteral(" SET rolle = ? WHERE usernr = ?"),
                    {Value(user.arolenames.at(i)), users.value(u, QStringLiteral("usernr"))});
        }
    }

    QComboBox *cboGruppe = nullptr;
};

} // namespace

void registerUserListForms(FormFactory &factory)
{
    registerForm<dlfsysuse>(factory, QStringLiteral("dlfsysuse"));
    registerForm<dsfsysuse>(factory, QStringLiteral("dsfsysuse"));
}

} // namespace kita
