/*
 * Shows a modal list of clients and hands back the number of the chosen one. The constructor
 * builds the window, takes the last sort key from the user's stored settings and then fills the
 * list from the system database. Both the OK button and a double-click run the same confirmation,
 * which closes the form once a client has been picked. The sort key goes back to the settings when
 * the form closes. The form becomes available to callers through the registration function at the
 * end, under its own name and with a heading and a flag as arguments.
 */
#include "admin/adminsettings.h"
#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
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
#include "users/usersettings.h"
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

// The simple client choice: the clients of the groups of the user's region version, or
// every client with listAll; a client number, 0 on cancel.
class frmselectmandant : public xform
{
public:
    // The heading text passes through clientChoiceHead before it is shown. The flag is only handed
    // on to the filling of the list and is not kept.
    frmselectmandant(const QString &header, bool listAll)
    {
        presetDialog(*this, QStringLiteral("frmselectmandant"), QStringLiteral("Mandant auswählen"),
                     Value(qint64(0)), true);
        resize(640, 420);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(clientChoiceHead(header), this));
        auto *row = new QHBoxLayout;
        for (const auto &[name, caption, sort] :
             {std::tuple{"lblEinrichtung", "Einrichtung", "NAME"}, std::tuple{"lblOrt", "Ort", "ORT"},
              std::tuple{"lblID", "ID", "ID"}, std::tuple{"lblSuche", "Suche", "NAME"}}) {
            auto *l = new QLabel(QString::fromLatin1(caption), this);
            l->setObjectName(QString::fromLatin1(name));
            // Each handler owns its sort key as a string made while the captions are built, so it
            // does not depend on the loop's variables, which are gone by the time of a click.
            onClick(l, [this, s = QString::fromLatin1(sort)] { m_sort = s; });
            row->addWidget(l);
        }
        auto *search = new QLineEdit(this);
        search->setObjectName(QStringLiteral("txtSuche"));
        row->addWidget(search, 1);
        lay->addLayout(row);
        lstMandanten = new QTreeWidget(this);
        lstMandanten->setObjectName(QStringLiteral("lstMandanten"));
        lstMandanten->setRootIsDecorated(false);
        lstMandanten->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Nr.")});
        lstMandanten->setColumnWidth(0, 200);
        lstMandanten->setColumnWidth(1, 200);
        lay->addWidget(lstMandanten, 1);
        addOkCancel(lay, *this, [this] { ok(); });
        connect(lstMandanten, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
        // The stored key replaces the member's initial value, and the closed handler writes back
        // whatever key is held at that time.
        m_sort = contextText(userSettingDefs().mansort);
        connect(this, &xform::closed, this,
                [this] { storeContext(userSettingDefs().mansort, Value(m_sort)); });
        // The list widget has to exist before this call, because the rows are created directly as
        // its children.
        fill(listAll);
    }

private:
    // Reads the clients and adds one row for each. Without a system connection, or when the query
    // fails, the list stays empty and the form still opens.
    void fill(bool listAll)
    {
        Connection *c = systemConnection();
        if (!c)
            return;
        // With a schema the table names get it as a prefix, so a schema "abc" gives "abc.sysman";
        // without one the bare table name is used and no stray dot appears.
        const QString sys = systemSchema().isEmpty() ? QString() : systemSchema() + u'.';
        QString sql =
            QStringLiteral("SELECT m.mannr, m.name, m.name2, m.ort FROM ") + sys + QStringLiteral("sysman m");
        Params params;
        // The restriction needs both conditions: client groups are in use and the caller did not
        // ask for every client. In the other cases no parameter is bound, which matches the
        // statement without a placeholder.
        if (clientGroupsInUse() && !listAll) {
            sql += QStringLiteral(" WHERE m.mannr IN (SELECT g.mannr FROM ") + sys +
                   QStringLiteral("sysmgm g JOIN ") + sys +
                   QStringLiteral("sysmgr r ON r.mangrpnr = g.mangrpnr WHERE trim(r.dioezese) = ?)");
            params << Value(currentUser().cdioezese.trimmed());
        }
        sql += QStringLiteral(" ORDER BY m.name");
        QueryResult r;
        if (!c->query(sql, params, r))
            return;
        for (int i = 0; i < r.size(); ++i) {
            // The outer trim removes the joining space when one part is empty: "Kita" with an
            // empty second name stays "Kita", and two empty parts give an empty text.
            const QString name = (r.value(i, QStringLiteral("name")).toString().trimmed() + u' ' +
                                  r.value(i, QStringLiteral("name2")).toString().trimmed())
                                     .trimmed();
            auto *it = new QTreeWidgetItem(lstMandanten,
                                           {name, r.value(i, QStringLiteral("ort")).toString().trimmed(),
                                            astr(r.value(i, QStringLiteral("mannr")))});
            // The client number is also kept as an integer in the item's data, so it can be read
            // without parsing the text of the third column.
            it->setData(0, Qt::UserRole, r.value(i, QStringLiteral("mannr")).toInt());
        }
        // The first client becomes the current row as soon as the list is filled; an empty list
        // has no current row.
        if (lstMandanten->topLevelItemCount() > 0)
            lstMandanten->setCurrentItem(lstMandanten->topLevelItem(0));
    }
    void ok()
    {
        // The choice is written to the form's return value by pickedClient. When that reports no
        // choice, the form stays open and the user can go on.
        if (pickedClient(lstMandanten, ureturnvalue))
            closeForm();
    }
    QTreeWidget *lstMandanten;
    QString m_sort = QStringLiteral("NAME");
};

} // namespace

void registerClientPick(FormFactory &factory)
{
    // The template arguments have to match the constructor's parameters in type and order: first
    // the heading, then the flag.
    registerForm<frmselectmandant, QString, bool>(factory, QStringLiteral("frmselectmandant"));
}

} // namespace kita
