/*
 * Lets the user pick one client from a list divided into active, planned and closed facilities,
 * with a search text and three sort orders. Tab, search and sorting each lead to fill, which asks
 * clientChoices for the rows anew, so the filtering and ordering are done there and not in the
 * widget. The chosen client goes back through ureturnvalue, and the sort order is kept in the
 * user's settings from one opening to the next.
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

// The client choice of the client manager: a client number, 0 on cancel.
class frmSelectDivaMandant : public xform
{
public:
    explicit frmSelectDivaMandant(const QString &header)
    {
        presetDialog(*this, QStringLiteral("frmSelectDivaMandant"), QStringLiteral("Mandant auswählen"),
                     Value(qint64(0)), true);
        resize(500, 420);
        auto *lay = new QVBoxLayout(this);
        auto *head = new QLabel(clientChoiceHead(header), this);
        head->setObjectName(QStringLiteral("lblHeader"));
        head->setWordWrap(true);
        lay->addWidget(head);
        tabs = new QTabBar(this);
        tabs->setObjectName(QStringLiteral("tabEinrichtungen"));
        // The order of the tabs matters: fill and the enabling below go by the index, 0 active, 1
        // planned, 2 closed.
        tabs->addTab(QStringLiteral("aktive Einrichtungen"));
        tabs->addTab(QStringLiteral("geplante Einrichtungen"));
        tabs->addTab(QStringLiteral("geschlossene Einrichtungen"));
        lay->addWidget(tabs);
        auto *row = new QHBoxLayout;
        auto *lblSuche = new QLabel(QStringLiteral("Suche"), this);
        lblSuche->setObjectName(QStringLiteral("lblSuche"));
        txtSuche = new QLineEdit(this);
        txtSuche->setObjectName(QStringLiteral("txtSuche"));
        row->addWidget(lblSuche);
        row->addWidget(txtSuche, 1);
        lay->addLayout(row);
        auto *heads = new QHBoxLayout;
        const QList<QPair<QString, QString>> cols{
            {QStringLiteral("lblEinrichtung"), QStringLiteral("Einrichtung")},
            {QStringLiteral("lblOrt"), QStringLiteral("Ort")},
            {QStringLiteral("lblID"), QStringLiteral("ID")}};
        // The sort keys, the headings and the widths belong together by position, so a new column
        // needs an entry in all three and a higher column count.
        const QStringList sorts{QStringLiteral("NAME"), QStringLiteral("ORT"), QStringLiteral("ID")};
        const int widths[] = {230, 140, 80};
        for (int i = 0; i < 3; ++i) {
            auto *l = new QLabel(cols.at(i).second, this);
            l->setObjectName(cols.at(i).first);
            l->setFixedWidth(widths[i]);
            heads->addWidget(l);
            // The labels stand in for the hidden header of the tree, and a click sorts by their
            // column. The key is captured by value because the loop and its list are gone when the
            // click comes.
            onClick(l, [this, s = sorts.at(i)] { sortBy(s); });
        }
        heads->addStretch();
        lay->addLayout(heads);
        onClick(lblSuche, [this] { sortBy(QStringLiteral("NAME")); });
        lstMandanten = new QTreeWidget(this);
        lstMandanten->setObjectName(QStringLiteral("lstMandanten"));
        lstMandanten->setHeaderHidden(true);
        lstMandanten->setRootIsDecorated(false);
        lstMandanten->setColumnCount(3);
        for (int i = 0; i < 3; ++i)
            lstMandanten->setColumnWidth(i, widths[i]);
        lay->addWidget(lstMandanten, 1);
        addOkCancel(lay, *this, [this] { ok(); });
        connect(lstMandanten, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
        // Connected only now that the list exists: QTabBar already emits currentChanged when its
        // first tab is added, and fill would then use a list not yet created.
        connect(tabs, &QTabBar::currentChanged, this, [this] { fill(); });
        connect(txtSuche, &QLineEdit::textChanged, this, [this](const QString &t) {
            // A single character counts as no search: typing "B" keeps the full list, "Be" filters
            // it. The comparison below avoids a new query when only blanks at the ends change.
            const QString search = t.trimmed().size() < 2 ? QString() : t.trimmed();
            if (search != m_search) {
                m_search = search;
                fill();
            }
        });
        // The order is saved as the form closes, not at each click, and does not depend on a
        // client having been chosen.
        connect(this, &xform::closed, this,
                [this] { storeContext(userSettingDefs().mansort, Value(m_sort)); });
        m_sort = contextText(userSettingDefs().mansort).trimmed().toUpper();
        // Any other stored text, an empty one included, falls back to sorting by name.
        if (m_sort != u"ORT" && m_sort != u"ID")
            m_sort = QStringLiteral("NAME");
        const QDate today = appContext().today();
        // Planned and closed facilities can be opened only if there are some. This is looked up
        // once, without a search text, so a search without hits does not disable a tab. The tab of
        // the active ones stays enabled.
        tabs->setTabEnabled(1,
                            !clientChoices(group(), ClientTab::Planned, {}, m_sort, false, today).isEmpty());
        tabs->setTabEnabled(2,
                            !clientChoices(group(), ClientTab::Closed, {}, m_sort, false, today).isEmpty());
        // Called directly, as no tab change has happened since the signal was connected. It needs
        // m_sort, which is read above.
        fill();
        txtSuche->setFocus();
    }

private:
    // The client group that limits the choice; 0 is passed when client groups are not in use.
    static qint64 group() { return clientGroupsInUse() ? boClientGroupNumber() : 0; }
    void sortBy(const QString &mode)
    {
        m_sort = mode;
        fill();
    }
    // Rebuilds the list from the current tab, search text and sort order. An earlier selection is
    // not kept; the first row becomes the current one.
    void fill()
    {
        lstMandanten->clear();
        const ClientTab tab = tabs->currentIndex() == 1   ? ClientTab::Planned
                              : tabs->currentIndex() == 2 ? ClientTab::Closed
                                                          : ClientTab::Active;
        for (const ClientChoice &c :
             clientChoices(group(), tab, m_search, m_sort, currentUser().isreader(), appContext().today())) {
            auto *it = new QTreeWidgetItem(lstMandanten, {c.einrichtng, c.ort, c.id});
            // The client number travels as user data of the first column, because the ID column
            // shows c.id and not mannr.
            it->setData(0, Qt::UserRole, c.mannr);
        }
        // With a row already current, Enter or OK can work without a click in the list; an empty
        // list has no current row.
        if (lstMandanten->topLevelItemCount() > 0)
            lstMandanten->setCurrentItem(lstMandanten->topLevelItem(0));
    }
    // Serves both the OK button and a double click. The form closes only when pickedClient reports
    // a choice; otherwise it stays open.
    void ok()
    {
        if (pickedClient(lstMandanten, ureturnvalue))
            closeForm();
    }
    QTabBar *tabs;
    QLineEdit *txtSuche;
    QTreeWidget *lstMandanten;
    QString m_sort = QStringLiteral("NAME");
    QString m_search;
};

} // namespace

void registerClientChoice(FormFactory &factory)
{
    // The QString is the header text handed to the constructor when the form is opened by name.
    registerForm<frmSelectDivaMandant, QString>(factory, QStringLiteral("frmSelectDivaMandant"));
}

} // namespace kita
