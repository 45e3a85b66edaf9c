/*
 * Lists the program users of the active client group, or of that group with its sub-groups, and
 * lets the user add, edit and remove them. One method, fill(), builds the table from the current
 * view flag, the group and the rights of the logged-in user; the constructor, both view switches
 * and the return from editing or removing all go through it. The buttons work on the key of the
 * selected row and leave the editing itself to the extended user form. Nothing is cached between
 * fills, so the table shows what the database held at the last one.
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
        // The flag is set before the refill because fill() reads it, not the box. After a right
        // click on the edit button the two can differ: with the box off and the view switched on
        // that way, ticking the box leaves the view on.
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
        // The buttons come back in the order of the list above: 0 adds, 1 edits, 2 removes, 3
        // closes. A button inserted there shifts these indexes and the connections below.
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
        // Without the right to edit, the button is merely relabelled; it still opens the user form
        // for the selected user.
        if (!allowed(u'e'))
            cmdEdit->setText(QStringLiteral("&Details"));
        return true;
    }

    // Rebuilds the columns and rows from scratch. The rows are dropped before the connection is
    // asked for, so a missing connection or a failed query leaves an empty table, not an outdated
    // one.
    void fill()
    {
        // Must be read before the rows are cleared, since clearing them loses the selection.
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
        // The inner join drops users whose group number matches no group; the left join keeps them
        // with an empty group name. WHERE 1 = 1 lets each condition below be appended with a plain
        // AND.
        QString sql =
            QStringLiteral("SELECT u.usernr, u.name, u.fullname, u.funktion, g.name AS gruppe FROM ") +
            sysTable("sysuse") + (groups ? QStringLiteral(" u JOIN ") : QStringLiteral(" u LEFT JOIN ")) +
            sysTable("sysmgr") + QStringLiteral(" g ON g.mangrpnr = u.mangrpnr WHERE 1 = 1");
        // The values are bound by position, so they must be added in the order in which their
        // question marks enter the text: group numbers first, the user's name last.
        Params params;
        if (m_subview) {
            // One question mark per group: active group 5 with sub-groups 7 and 9 gives IN (?,?,?)
            // bound to 5, 7, 9. The active group is put in front, so the list never ends up empty,
            // which would be invalid SQL.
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
            // The pattern matches anywhere in the name and ignores case, so "SysAdmin2" is hidden
            // too. The second half lets such a user find his own account; both sides are trimmed
            // and lowered for the comparison.
            sql +=
                QStringLiteral(" AND (lower(u.name) NOT LIKE '%admin%' OR lower(trim(u.name)) = lower(?))");
            params << Value(currentUser().cname.trimmed());
        }
        QueryResult r;
        if (!c->query(sql + QStringLiteral(" ORDER BY u.name"), params, r))
            return;
        // The user number becomes the key of each row; selectedKey() hands it to the user form and
        // to the deletion.
        m_model.setRows(r, QStringLiteral("usernr"));
        grdUsers->resizeColumnsToContents();
        const int rows = m_model.rowCount();
        // Keeps the position, not the user: with row 4 selected before and 3 rows now, min(4, 2)
        // selects row 2. Without an earlier selection (-1) the first row is taken.
        if (rows > 0)
            grdUsers->selectRow(previous < 0 ? 0 : std::min(previous, rows - 1));
    }

private:
    // Gives the row index, or -1 when nothing is selected or the table has no selection model yet.
    int selectedRow() const
    {
        const QModelIndexList rows =
            grdUsers->selectionModel() ? grdUsers->selectionModel()->selectedRows() : QModelIndexList();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // A null value stands for "nothing selected"; callers test for it before using the key.
    Value selectedKey() const
    {
        const int row = selectedRow();
        return row < 0 ? Value() : m_model.key(row);
    }

    // Opens the form on a stored user number or, with kNew, on a new user, then refills so that
    // added or changed users appear.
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
        // Checked before the question is asked, so the logged-in user is never offered the removal
        // of his own account.
        if (key.toInt() == currentUser().nusernr) {
            MsgInfo(QStringLiteral("Der aktive Benutzer kann nicht entfernt werden!"));
            return;
        }
        if (prompter().question(QStringLiteral("Wollen Sie den gewählten Benutzer entfernen?"),
                                QStringLiteral("Benutzer entfernen"), false)) {
            bouser bo;
            bo.delete_(key);
        }
        // Refills after a refusal as well. After a removal the kept row position falls on the user
        // who followed the removed one, or on the last row.
        fill();
    }

    xcheckbox *chkSubGroups;
    // Decides which view fill() builds: the third column and the group condition both depend on
    // it.
    bool m_subview = false;
    QTableView *grdUsers;
    xbutton *cmdEdit;
    ResultTableModel m_model;
};

// ---------------------------------------------------------------- rights editor

} // namespace

void registerUserAdministration(FormFactory &factory)
{
    registerForm<sysfrmUserverwaltung>(factory, QStringLiteral("sysfrmUserverwaltung"));
}

} // namespace kita
