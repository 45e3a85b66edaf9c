#include "admin/forms/clientformkit.h"

#include "admin/adminsettings.h"
#include "admin/clientsettings.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
#include "app/appsettings.h"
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
#include "util/options.h"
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

namespace kita::clientkit {

// The client number of the chosen row of a client pick list; false, after the
// message, when no row is chosen.
bool pickedClient(const QTreeWidget *list, Value &result)
{
    const QTreeWidgetItem *it = list->currentItem();
    if (!it || !it->isSelected()) {
        MsgInfo(QStringLiteral("Bitte wählen Sie einen Mandanten aus!"));
        return false;
    }
    result = Value(it->data(0, Qt::UserRole).toLongLong());
    return true;
}

const QString kSysman = QStringLiteral("sysman");

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool adminMode()
{
    return appContext().flag(AppFlag::AdminMode) || currentUser().ladminmode;
}
bool localTables()
{
    return !appContext().serverMode();
}
bool optionOn(const OptionName &name)
{
    return name.value().toBool();
}
QString optionText(const OptionName &name)
{
    const Value v = name.value();
    return v.isNull() ? QString() : v.toString().trimmed();
}
bool singleDb()
{
    return settingOn(appSettingDefs().singledb, ContextStores());
}

// The distinct non-empty values of a SYSMAN column, sorted.
QStringList distinctValues(const QString &field)
{
    QStringList out;
    Connection *c = systemConnection();
    if (!c)
        return out;
    QueryResult r;
    if (c->query(QStringLiteral("SELECT DISTINCT trim(%1) AS v FROM %2 WHERE trim(coalesce(%1, '')) "
                                "<> '' ORDER BY 1")
                     .arg(field, systemTable(QStringLiteral("sysman"))),
                 {}, r))
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, QStringLiteral("v")).toString();
    return out;
}

// An editable list of the values other clients use, a blank row first; a typed value is
// added. It keeps the field of the record in step itself.
QComboBox *valueCombo(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::InsertAlphabetically);
    return c;
}
void fillValueCombo(QComboBox *c, const QString &field, const QString &current)
{
    const QSignalBlocker block(c);
    c->clear();
    c->addItem(QString());
    c->addItems(distinctValues(field));
    if (!current.trimmed().isEmpty() && c->findText(current.trimmed()) < 0)
        c->addItem(current.trimmed());
    c->setCurrentText(current.trimmed());
}

// Times in 30-minute steps between the day's limits of the options, a blank first.
QList<QPair<Value, QString>> timeRows()
{
    const int from = int(opt::nmintime.value().isNull() ? 600 : opt::nmintime.value().toInt());
    const int to = int(opt::nmaxtime.value().isNull() ? 2000 : opt::nmaxtime.value().toInt());
    QList<QPair<Value, QString>> rows{{Value(QString()), QString()}};
    for (int m = (from / 100) * 60 + from % 100; m <= (to / 100) * 60 + to % 100; m += 30) {
        const QString t =
            QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));
        rows.append({Value(t), t});
    }
    return rows;
}

// Boxes of several fields in one row behind one caption ("LKZ-PLZ, Ort"), each bound to
// its field and as long as the field.
void boxRow(FormBuilder &b, QWidget *parent, const QString &caption,
            const QList<std::tuple<const char *, const char *, int>> &boxes)
{
    auto *row = new QWidget(parent);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, field, len] : boxes) {
        auto *t = new xtextbox(QString::fromLatin1(name), row);
        t->controlsource = QString::fromLatin1(field);
        t->maxLen(len);
        // The country code leads the postcode-and-town row: a postcode typed there is refused.
        if (QByteArrayView(field).endsWith("lkz"))
            t->countrycode();
        lay->addWidget(t, len);
    }
    b.field(caption, row);
}

// A text box of the settings that keeps no field: its entry marks the form as changed.
QLineEdit *settingsBox(const QString &name, QWidget *parent, xform &form)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    QObject::connect(e, &QLineEdit::textEdited, &form, [&form] { form.editaction(); });
    return e;
}

// The active client's record, whichever row is selected: the right click on "Ändern".
void editActiveClientOnRightClick(QPushButton *edit)
{
    if (!edit)
        return;
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [] {
        const qint64 mannr = appContext().clientNumber();
        if (mannr > 0)
            formsRegistry().doform(QStringLiteral("demsysman"), {Value(mannr)});
    });
}

// "Gruppen": the list of the client groups instead of the client list; with client
// groups on, or in the Qarn edition on local tables inside the base group.
void groupsButton(xform &list, xcommandpanelbase &panel)
{
    const bool groups = contextFlag(adminSettingDefs().mandantengruppen);
    const bool shown = groups || (optionOn(opt::lqarn) && localTables() && boClientGroupNumber() <= 1);
    if (!shown)
        return;
    QPushButton *b = panel.addbutton(QStringLiteral("cmdGruppen"), QStringLiteral("&Gruppen"));
    b->setEnabled(userAllowed(QStringLiteral("ma"), u'e'));
    QObject::connect(b, &QPushButton::clicked, &list, [&list] {
        list.closeForm();
        formsRegistry().doform(QStringLiteral("dlfsysmgr"), {Value(QStringLiteral("sysmgr"))});
    });
}

// "Aktivieren" of the group lists: the client manager changes to the group.
void activateGroup(qint64 group)
{
    if (group <= 0) {
        MsgInfo(QStringLiteral("Bitte wählen Sie die Mandantengruppe aus, die Sie aktivieren wollen"));
        return;
    }
    if (!MsgYesNo(QStringLiteral("Wollen Sie die gewählte Mandantengruppe aktivieren?")))
        return;
    if (group != boClientGroupNumber() && adminHooks().changeClientGroup)
        adminHooks().changeClientGroup(group);
}

// A text criterion over one or more fields (any of them), contained or equal.
xstextcriterion *textCriterion(xselectform &f, QWidget *w, const QString &caption, const QString &fields,
                               bool contains)
{
    auto c = std::make_unique<xstextcriterion>(w->objectName(), fields);
    c->cwherefield = fields;
    c->cwherefieldtype = QStringLiteral("C");
    c->lcomparelike = contains;
    xstextcriterion *raw = c.get();
    f.addCriterion(
        w, caption, std::move(c),
        [raw, w] {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                raw->text = line->text();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                raw->text = combo->currentText();
        },
        [w] {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                line->clear();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                combo->setCurrentIndex(0);
        });
    return raw;
}

} // namespace kita::clientkit
