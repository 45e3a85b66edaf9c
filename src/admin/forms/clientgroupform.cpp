/*
 * Edits one client group and the clients that belong to it. The name is an ordinary bound field,
 * whereas the member list is read by SQL and changed at once, outside the save of the form.
 * Creating, editing or assigning a client therefore first passes through ready(), which stores a
 * pending group and makes it the active one, because a membership needs a stored group number.
 * After each such step the list is read again from the database. The group that was active when
 * the form was built is set again on closing.
 */
#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
#include "app/xapplication.h"
#include "children/forms/placescounter.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "kitayear/weektimes.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/forms/manselectforms.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/datadifflist.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/scramble.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <tuple>

namespace kita {

namespace {

using namespace clientkit;

// One client group with its member clients; while it is open the active group is the
// shown one, and the one before comes back when it closes.
class demSysMgrForm : public xemform
{
public:
    demSysMgrForm() : xemform(std::make_unique<bosysmgr>())
    {
        ccaption = QStringLiteral("Mandantengruppe");
        cname = QStringLiteral("demSysMgr");
        cmoduleid = QStringLiteral("ma");
        // Taken while the form is being built, before ready() can change the active group; read
        // any later, it could already hold the group being edited.
        m_remembered = boClientGroupNumber();
        FormBuilder b(emframe(), QStringLiteral("sysmgr"));
        auto &name = b.text(QStringLiteral("txtName"), QStringLiteral("Bezeichnung"), QStringLiteral("name"));
        name.setMaxLength(60);
        b.required(name, QStringLiteral("Bitte geben Sie eine Bezeichnung für die Mandantengruppe an!"));
        b.header(QStringLiteral("Mandanten der Gruppe"));
        lstMandanten = new QTreeWidget(emframe());
        lstMandanten->setObjectName(QStringLiteral("lstMandanten"));
        lstMandanten->setRootIsDecorated(false);
        // Several rows can be marked for removal, while editing works on the current row alone.
        lstMandanten->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lstMandanten->setHeaderLabels({QStringLiteral("Einrichtung"), QStringLiteral("Ort")});
        lstMandanten->setColumnWidth(0, 180);
        lstMandanten->setColumnWidth(1, 120);
        b.add(lstMandanten);
        // The connections and members below address the buttons by position, so the order of this
        // list matters: 0 new, 1 edit, 2 assign, 3 remove.
        const QList<xbutton *> buttons =
            b.buttons({{QStringLiteral("cmdHinzufuegen"), QStringLiteral("Hinzufügen"), QChar(), false, true,
                        false, QStringLiteral("Neuen Mandanten anlegen")},
                       {QStringLiteral("cmdBearbeiten"), QStringLiteral("Bearbeiten"), QChar(), false, true,
                        false, QStringLiteral("Mandant bearbeiten")},
                       {QStringLiteral("cmdAuswaehlen"), QStringLiteral("&Auswählen"), QChar(), false, true,
                        false, QStringLiteral("Mandant der Gruppe zuordnen")},
                       {QStringLiteral("cmdEntfernen"), QStringLiteral("Entfernen"), QChar(), false, true,
                        false, QStringLiteral("Mandant aus Gruppe entfernen")}});
        buttons[0]->setStatusTip(QStringLiteral("Neuen Mandanten für diese Gruppe anlegen"));
        buttons[1]->setStatusTip(QStringLiteral("Gewählten Mandanten bearbeiten"));
        buttons[2]->setStatusTip(QStringLiteral("Bestehenden Mandanten der Gruppe zuordnen"));
        buttons[3]->setStatusTip(QStringLiteral("Zuordung eines Mandanten zur Gruppe aufheben"));
        cmdHinzufuegen = buttons[0];
        cmdBearbeiten = buttons[1];
        cmdEntfernen = buttons[3];
        connect(buttons[0], &QPushButton::clicked, this, [this] { editClient(true); });
        connect(buttons[1], &QPushButton::clicked, this, [this] { editClient(false); });
        connect(lstMandanten, &QTreeWidget::itemDoubleClicked, this, [this] { editClient(false); });
        connect(buttons[2], &QPushButton::clicked, this, [this] { pickClient(); });
        connect(buttons[3], &QPushButton::clicked, this, [this] { removeMembers(); });
        b.stretch();
        // group() reads the dataset of the edit module, so the list can't be filled in the
        // constructor; the hook fills it once the dataset has been set up.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            fillMembers();
            return true;
        });
        // With group 3 active, adding a client to group 5 switches to 5 through ready(), and
        // closing this form sets 3 again.
        connect(this, &xform::closed, this, [this] { setBoClientGroupNumber(m_remembered); });
    }

    // An installation without client groups works in the base group, which has no
    // record to edit: saying so beats "not found", and a record made here would hide
    // every client that is a member of no group.
    bool openWith(const QList<Value> &params) override
    {
        // A group named by its number; a new group (from the list's "Neu") may be made.
        bool number = false;
        // Only the success flag counts, not the number itself: "7" sets it, while an empty
        // parameter or a text such as "~NEW~" leaves it false and goes on to the base class.
        params.value(0).toString().trimmed().toLongLong(&number);
        if (number && !clientGroupsInUse()) {
            MsgInfo(QStringLiteral("In dieser Installation sind keine Mandantengruppen eingerichtet. Alle "
                                   "Mandanten gehören zur Basismandantengruppe."));
            return false;
        }
        return xemform::openWith(params);
    }

private:
    // The number of the group in the dataset; the methods below take a value above 0 as the sign
    // of a stored group.
    qint64 group() const { return em()->ds().value(QStringLiteral("mangrpnr")).toInt(); }
    // Saves a new or changed group and makes it the active one; false when refused.
    bool ready()
    {
        // A stored group without changes skips the save. Otherwise endedit must succeed first, and
        // a refusal stops the caller before it opens a dialog or writes a membership.
        if ((em()->lnew || leditaction) && !em()->endedit(QStringLiteral("NOPROMPT")))
            return false;
        // Set only after the save, so that the number of a newly created group is read from its
        // stored record.
        setBoClientGroupNumber(group());
        return true;
    }
    // Rebuilds the list from the database and then sets the buttons to match. Without a connection
    // or a stored group the list stays empty. The former selection is not kept: the first row
    // becomes the current one.
    void fillMembers()
    {
        lstMandanten->clear();
        Connection *c = systemConnection();
        if (c && group() > 0) {
            // The prefix carries its own dot, so an empty schema gives plain "sysmgm" and a schema
            // "abc" gives "abc.sysmgm".
            const QString sys = systemSchema().isEmpty() ? QString() : systemSchema() + u'.';
            QueryResult r;
            // The left join keeps a membership whose client record does not exist; it appears with
            // no name or town and can still be marked and removed.
            if (c->query(QStringLiteral("SELECT g.idnr, g.mannr, m.einrichtng, m.ort FROM ") + sys +
                             QStringLiteral("sysmgm g LEFT JOIN ") + sys +
                             QStringLiteral("sysman m ON m.mannr = g.mannr WHERE g.mangrpnr = ? "
                                            "ORDER BY m.einrichtng"),
                         {Value(group())}, r))
                for (int i = 0; i < r.size(); ++i) {
                    auto *it = new QTreeWidgetItem(lstMandanten,
                                                   {displayText(r.value(i, QStringLiteral("einrichtng"))),
                                                    displayText(r.value(i, QStringLiteral("ort")))});
                    // Column 0 carries the client number, which editing and the duplicate check
                    // use; column 1 carries the key of the membership row, which removal needs.
                    // Swapping them would open or delete the wrong record.
                    it->setData(0, Qt::UserRole, r.value(i, QStringLiteral("mannr")).toInt());
                    it->setData(1, Qt::UserRole, r.value(i, QStringLiteral("idnr")).toInt());
                }
        }
        if (lstMandanten->topLevelItemCount() > 0)
            lstMandanten->setCurrentItem(lstMandanten->topLevelItem(0));
        // The member list has no rights of its own: adding and removing members are
        // changes of the group, so the form's right to edit decides.
        const bool rows = group() > 0 && lstMandanten->topLevelItemCount() > 0;
        // Adding needs no rows and no stored group, since ready() saves a new group first. Editing
        // depends on rows alone, and removing needs both rows and the right.
        cmdHinzufuegen->setEnabled(allowed(QChar(u'e'), false));
        cmdBearbeiten->setEnabled(rows);
        cmdEntfernen->setEnabled(rows && allowed(QChar(u'e'), false));
    }
    // Serves the new and edit buttons as well as the double click. Editing needs a current row;
    // creating does not, but needs the right to edit the group.
    void editClient(bool isNew)
    {
        const QTreeWidgetItem *it = lstMandanten->currentItem();
        if (!isNew && !it)
            return;
        // Checked before ready(), so a user without the right does not cause a save or a change of
        // the active group.
        if (isNew && !allowed(QChar(u'e'), true))
            return;
        if (!ready())
            return;
        // The first parameter is the client number or the marker for a new record, the second the
        // group the client is opened in. The result is not used: the list is read again however
        // the dialog ends.
        formsRegistry().doform(
            QStringLiteral("demsysman"),
            {isNew ? Value(QStringLiteral("~NEW~")) : Value(it->data(0, Qt::UserRole).toLongLong()),
             Value(group())});
        fillMembers();
    }
    void pickClient()
    {
        if (!ready())
            return;
        // The pick names the client and one of its groups; only the client counts here.
        const qint64 mannr = formsRegistry()
                                 .doform(QStringLiteral("sysdpfMandanten"))
                                 .toString()
                                 .section(u'#', 0, 0)
                                 .trimmed()
                                 .toLongLong();
        // Text without a leading number converts to 0 and ends here; "12#3" is cut at the first
        // "#" and gives client 12.
        if (mannr <= 0)
            return;
        // Compares with the rows on screen, so a client already listed gets the message and no
        // second membership row is written.
        for (int i = 0; i < lstMandanten->topLevelItemCount(); ++i)
            if (lstMandanten->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == mannr) {
                MsgInfo(QStringLiteral("Der gewählte Mandant ist der Gruppe bereits zugeordnet!"));
                return;
            }
        bosysmgm member;
        // The new record must exist before its fields can be set; when new_() fails nothing is
        // written, and the refill below shows what the table holds.
        if (member.new_()) {
            member.ds.set(QStringLiteral("mannr"), Value(mannr));
            member.ds.set(QStringLiteral("mangrpnr"), Value(group()));
            member.write();
        }
        fillMembers();
    }
    void removeMembers()
    {
        if (!allowed(QChar(u'e'), true))
            return;
        if (group() == 1 && lstMandanten->topLevelItemCount() == 1) {
            MsgInfo(QStringLiteral("Dieser Mandant kann nicht aus der Gruppe entfernt werden.\n\nDer "
                                   "Basismandantengruppe muss mindestens ein Mandant zugeordnet sein!"));
            return;
        }
        // Uses the marked rows, not the current one: fillMembers always sets a current row, but
        // the user can clear the marking.
        const QList<QTreeWidgetItem *> marked = lstMandanten->selectedItems();
        if (marked.isEmpty()) {
            MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
            return;
        }
        if (!MsgNoYes(
                marked.size() == 1
                    ? QStringLiteral("Wollen Sie den markierten Mandanten wirklich aus der Mandantengruppe "
                                     "entfernen?")
                    : QStringLiteral("Wollen Sie die markierten Mandanten wirklich aus der Mandantengruppe "
                                     "entfernen?")))
            return;
        // Removes the memberships by their own key, one statement per row; the client records in
        // sysman stay. The refill has to follow the loop, because clearing the list deletes the
        // items that "marked" points to.
        if (Connection *c = systemConnection())
            for (const QTreeWidgetItem *it : marked)
                c->exec(QStringLiteral("DELETE FROM ") + systemTable(QStringLiteral("sysmgm")) +
                            QStringLiteral(" WHERE idnr = ?"),
                        {Value(it->data(1, Qt::UserRole).toLongLong())});
        fillMembers();
    }

    QTreeWidget *lstMandanten;
    // These three buttons are kept because fillMembers switches them; the one for assigning a
    // client is not switched there and needs no member.
    xbutton *cmdHinzufuegen;
    xbutton *cmdBearbeiten;
    xbutton *cmdEntfernen;
    // The active group from before this form, written once in the constructor and read when the
    // form closes.
    qint64 m_remembered = 0;
};

} // namespace

void registerClientGroupForm(FormFactory &factory)
{
    // The factory function builds a new form on each call, so every opening remembers the active
    // group of its own moment.
    xemform::registerForm(factory, QStringLiteral("demSysMgr"), [] { return new demSysMgrForm; });
}

} // namespace kita
