#include "ui/forms/detaillist.h"

#include "data/cursors.h"
#include "data/rowscope.h"
#include "data/session.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/xform.h"
#include "ui/xformlogic.h"
#include "util/expr.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace kita {

namespace {
int g_cursorCounter = 0;
} // namespace

xlistmodul::xlistmodul(const QString &name, const QString &definition, std::unique_ptr<xbo> b,
                       QWidget *parent)
    : xinputcontainer(parent), cdef(definition), m_bo(std::move(b))
{
    setObjectName(name);
    m_bo->init();
    auto *l = new QVBoxLayout(this);
    lstList = new QTreeWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    lstList->setRootIsDecorated(false);
    lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->addWidget(lstList, 1);
    const QList<xbutton *> row =
        addButtonRow(l, this,
                     {{QStringLiteral("cmdNew"), QStringLiteral("Hinzufügen"), QChar(), false, true},
                      {QStringLiteral("cmdEdit"), QStringLiteral("Bearbeiten"), QChar(), false, true},
                      {QStringLiteral("cmdDelete"), QStringLiteral("Entfernen"), QChar(), false, true}});
    cmdNew = row[0];
    cmdNew->setStatusTip(QStringLiteral("Neue Mitgliedschaft hinzufügen"));
    cmdEdit = row[1];
    cmdEdit->setStatusTip(QStringLiteral("Gewählte Mitgliedschaft bearbeiten"));
    cmdDelete = row[2];
    cmdDelete->setStatusTip(QStringLiteral("Mitgliedschaft entfernen"));
    connect(cmdNew, &QPushButton::clicked, this, [this] { edit(QStringLiteral("~NEW~")); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { edit(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteRows(); });
    connect(lstList, &QTreeWidget::itemDoubleClicked, this, [this] { edit(); });
    connect(lstList, &QTreeWidget::itemSelectionChanged, this, [this] { liststatuschanged(); });

    if (!parseDetailListDef(cdef, def)) {
        MsgErr(QStringLiteral("Liste ") + name + QStringLiteral(" ist nicht definiert!"));
    } else {
        cdid = def.dataId;
        cwhere = def.where;
        if (ceditform.isEmpty())
            ceditform = QStringLiteral("dem") + def.subject;
        QStringList captions;
        for (const DetailColumn &c : def.columns)
            captions << c.caption;
        lstList->setColumnCount(int(def.columns.size()));
        lstList->setHeaderLabels(captions);
        for (int i = 0; i < def.columns.size(); ++i) {
            if (def.columns.at(i).hidden)
                lstList->setColumnHidden(i, true);
            else if (def.columns.at(i).width > 0)
                lstList->setColumnWidth(i, columnWidthForHead(lstList->header(), def.columns.at(i).caption,
                                                              def.columns.at(i).width));
        }
    }
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdNew->setEnabled(false);
}

xlistmodul::~xlistmodul() = default;

xform *xlistmodul::form() const
{
    return formOf(this);
}

bool xlistmodul::allowed(QChar letter, bool message)
{
    if (letter.isNull())
        return true;
    bool ok;
    if (cmoduleid.isEmpty()) {
        xform *f = form();
        ok = !f || f->allowed(u'e', false);
    } else {
        ok = userAllowed(cmoduleid, letter);
    }
    if (!ok && message)
        MsgInfo(noRightText());
    return ok;
}

void xlistmodul::setds(const QString &, Record &record)
{
    if (!cdsfield.isEmpty())
        setlist(record.value(cdsfield));
}

void xlistmodul::setlist(const Value &parentKey)
{
    // A new parent that is not stored yet has no key.
    vkey = (parentKey.isNull() || (parentKey.isNumeric() && parentKey.toDouble() == 0) ||
            (parentKey.isString() && parentKey.toString().trimmed().isEmpty()))
               ? Value()
               : parentKey;
    requery();
}

void xlistmodul::requery()
{
    const int keep = lstList->currentIndex().row();
    lstList->setUpdatesEnabled(false);
    lstList->clear();
    m_rows.clear();
    Session *s = currentSession();
    if (!vkey.isNull() && !def.columns.isEmpty() && s && s->isOpen()) {
        m_dr.setfromfields(def.dataId, def.from, def.fieldList());
        m_dr.ckeyfield = def.keyField();
        m_dr.ckeyalias = def.keyAlias();
        m_dr.ckeytype = def.keyType;
        const BoundCondition c = detailListCondition(cwhere, vkey);
        if (!c.text.isEmpty())
            m_dr.setwhere(c.text, c.params);
        m_dr.setorder(def.order);
        const QString name = QStringLiteral("curdl") + QString::number(++g_cursorCounter);
        QueryResult r;
        if (m_dr.read(name) && cursor::read(s->connection(), name, r)) {
            for (int i = 0; i < r.size(); ++i) {
                QStringList texts;
                for (const DetailColumn &col : def.columns) {
                    Value v = col.expression.isEmpty() ? r.value(i, col.name)
                                                       : evalValue(col.expression, QueryRowScope(r, i));
                    texts << typetostr(v);
                }
                m_rows << texts;
                lstList->addTopLevelItem(new QTreeWidgetItem(texts));
            }
        }
        cursor::drop(s->connection(), name);
    }
    lstList->setUpdatesEnabled(true);
    // The columns widen to the names, codes and numbers they show.
    QList<int> widths;
    for (const DetailColumn &c : def.columns)
        widths << (c.width > 0 ? columnWidthForHead(lstList->header(), c.caption, c.width) : -1);
    fitColumnsToTexts(lstList, lstList->header(), widths);
    if (getlistcount() > 0) {
        const int row = std::clamp(keep, 0, getlistcount() - 1);
        lstList->setCurrentItem(lstList->topLevelItem(row));
    }
    liststatuschanged();
}

Value xlistmodul::getlistkey(int row) const
{
    const int r = row >= 0 ? row : lstList->currentIndex().row();
    if (r < 0 || r >= m_rows.size() || def.boundColumn < 0)
        return Value();
    return m_bo->transformkey(Value(m_rows.at(r).value(def.boundColumn).trimmed()));
}

bool xlistmodul::createkeycursor(const QString &name, bool withNew)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    if (!cursor::createEmpty(
            c, name,
            {FieldDef{QStringLiteral("c_id"), u'C', 20, 0}, FieldDef{QStringLiteral("c_sel"), u'N', 1, 0}}))
        return false;
    const int current = lstList->currentIndex().row();
    for (int i = 0; i < getlistcount(); ++i) {
        int sel = 0;
        if (i == current)
            sel = 2;
        else if (lstList->topLevelItem(i)->isSelected())
            sel = 1;
        if (!cursor::append(c, name,
                            {{QStringLiteral("c_id"), Value(astr(getlistkey(i)))},
                             {QStringLiteral("c_sel"), Value(qint64(sel))}}))
            return false;
    }
    return !withNew || cursor::append(c, name,
                                      {{QStringLiteral("c_id"), Value(QStringLiteral("~NEW~"))},
                                       {QStringLiteral("c_sel"), Value(qint64(0))}});
}

void xlistmodul::edit(const QString &mode)
{
    const bool wantNew = mode == u"~NEW~";
    if (!wantNew && lstList->currentIndex().row() < 0) {
        MsgOk(cmsgnoentryselected);
        return;
    }
    if (beforeedit && !beforeedit(*this))
        return;
    const Value param = getnewparams ? getnewparams(*this) : vkey;
    const QString name = QStringLiteral("C_") + QString::number(++g_cursorCounter);
    if (!createkeycursor(name, wantNew))
        return;
    QList<Value> params{Value(name)};
    if (!leditwithoutforeignkey)
        params << param;
    formsRegistry().doform(ceditform, params);
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), name);
    requery();
    if (afteredit)
        afteredit(*this);
}

bool xlistmodul::deleteRows(int row)
{
    bool any = false;
    if (row >= 0) {
        if (row >= getlistcount())
            return false;
        any = m_bo->delete_(getlistkey(row));
        if (any)
            requery();
        return any;
    }
    QList<int> selected;
    for (int i = 0; i < getlistcount(); ++i)
        if (lstList->topLevelItem(i)->isSelected())
            selected << i;
    if (selected.isEmpty()) {
        MsgInfo(cmsgnoentryselected);
        return false;
    }
    if (!MsgNoYes(selected.size() == 1 ? cmsgdeleteentry : cmsgdeleteallentrys))
        return false;
    QList<Value> keys;
    for (int i : selected)
        keys << getlistkey(i);
    for (const Value &k : keys)
        if (m_bo->delete_(k))
            any = true;
    requery();
    return any;
}

void xlistmodul::storesortorder()
{
    if (!lsortlist || !allowed(u'e', false))
        return;
    const int keep = lstList->currentIndex().row();
    const QList<QPair<int, int>> changes = sortOrderChanges(m_rows, nsortcolumn);
    for (const auto &c : changes)
        m_bo->setfield(getlistkey(c.first), QStringLiteral("LfdNr"), Value(qint64(c.second)));
    if (!changes.isEmpty()) {
        requery();
        if (keep >= 0 && keep < getlistcount())
            lstList->setCurrentItem(lstList->topLevelItem(keep));
    }
}

void xlistmodul::moveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= getlistcount() || to >= getlistcount() || from == to)
        return;
    QTreeWidgetItem *it = lstList->takeTopLevelItem(from);
    lstList->insertTopLevelItem(to, it);
    m_rows.move(from, to);
    lstList->setCurrentItem(it);
    storesortorder();
}

void xlistmodul::liststatuschanged()
{
    if (vkey.isNull()) {
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        cmdNew->setEnabled(allowed(u'n', false));
        return;
    }
    cmdNew->setEnabled(allowed(u'n', false));
    const bool row = getlistcount() > 0 && lstList->currentIndex().row() >= 0;
    cmdEdit->setEnabled(row);
    cmdDelete->setEnabled(row && allowed(u'd', false));
}

} // namespace kita
