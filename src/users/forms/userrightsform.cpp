#include "data/boenv.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "ui/controlslogic.h"
#include "ui/forms/clickfilter.h"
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
        onDoubleClick(lblUser, [this] { overview(); });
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

void registerUserRightsForm(FormFactory &factory)
{
    registerForm<sysfrmUserRights, qint64>(factory, QStringLiteral("sysfrmUserRights"));
}

} // namespace kita
