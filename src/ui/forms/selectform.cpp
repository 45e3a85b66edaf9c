#include "ui/forms/selectform.h"

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/session.h"
#include "ui/controlslogic.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/navigator.h"
#include "ui/selectdefinitions.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

xselectform::xselectform(const QString &name, const QString &listId, bool pick, QWidget *parent)
    : xform(parent), clistid(listId), lpick(pick)
{
    cname = name;
    setObjectName(name);
    lmodal = pick;
    lfixmandant = true;
    if (!pick)
        cmoduleperm = QStringLiteral("l");

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_left = left;
    m_area = new QFrame(this);
    m_area->setObjectName(QStringLiteral("sm"));
    m_area->setFrameShape(QFrame::StyledPanel);
    m_criteria = new QFormLayout(m_area);
    left->addWidget(m_area);
    slm = new xselectlistmodul(this);
    slm->lstatusmessage = true;
    slm->cformname = name;
    left->addWidget(slm, 1);
    outer->addLayout(left, 1);

    if (pick) {
        auto *p = new xpickcommandpanel(this);
        cmp = p;
        cmdDsPick = p->cmdDsPick;
        cmdSearch = p->cmdSearch;
        cmdNewSearch = p->cmdNewSearch;
        cmdDsPrint = p->cmdDsPrint;
        cmdClose = p->cmdClose;
        // Enter in a criterion searches; a pick is a click or a double click.
        cmdDsPick->setDefault(false);
        // In a pick list one row is chosen.
        slm->lstList->setSelectionMode(QAbstractItemView::SingleSelection);
        slm->layout()->setContentsMargins(8, 8, 8, 8);
        connect(slm, &xselectlistmodul::rowSelected, this, [this] { this->pick(); });
    } else {
        auto *p = new xcommandpanel(this);
        cmp = p;
        cmdSearch = p->cmdSearch;
        cmdNewSearch = p->cmdNewSearch;
        cmdAll = p->cmdAll;
        cmdDsEdit = p->cmdDsEdit;
        cmdNew = p->cmdNew;
        cmdDsDelete = p->cmdDsDelete;
        cmdDsPrint = p->cmdDsPrint;
        cmdClose = p->cmdClose;
        connect(slm, &xselectlistmodul::rowSelected, this, [this] { slm->edit(); });
    }
    cmdSearch->setDefault(true);
    outer->addWidget(cmp);

    connect(slm, &xselectlistmodul::statusChanged, this, [this] { setbuttons(slm->lselectedentry); });
    slm->research = [this] { search(); };

    sm.beforesetwhere = [this] {
        for (Binding *b : m_bindings)
            if (b->pull)
                b->pull();
    };
    // Searches by criteria show a count; searches for all show the message of an empty result.
    sm.afterselect = [this] { slm->setlist(!sm.lselect); };
    ureturnvalue = Value(QString());
}

xselectform::~xselectform()
{
    qDeleteAll(m_bindings);
}

xcriterion *xselectform::addCriterion(QWidget *widget, const QString &caption,
                                      std::unique_ptr<xcriterion> criterion, std::function<void()> pull,
                                      std::function<void()> clear)
{
    if (!widget || !criterion)
        return nullptr;
    xcriterion *c = addCriterion(widget, caption, criterion.get());
    Binding *b = m_bindings.last();
    b->owned = std::move(criterion);
    b->pull = std::move(pull);
    b->clear = std::move(clear);
    return c;
}

xcriterion *xselectform::addCriterion(QWidget *widget, const QString &caption, xcriterion *criterion)
{
    if (!widget || !criterion)
        return nullptr;
    if (widget->parent() != m_area)
        widget->setParent(m_area);
    if (caption.isEmpty())
        m_criteria->addRow(widget);
    else
        m_criteria->addRow(caption, widget);
    auto *b = new Binding;
    b->criterion = criterion;
    b->widget = widget;
    m_bindings << b;
    sm.criteria << criterion;
    return criterion;
}

xtextbox *xselectform::addText(const QString &name, const QString &caption, bool beginsWith, bool contains)
{
    auto *edit = new xtextbox(name, m_area);
    auto c = std::make_unique<xstextcriterion>(name);
    c->lcompareendlike = beginsWith;
    c->lcomparelike = contains;
    xstextcriterion *crit = c.get();
    addCriterion(
        edit, caption, std::move(c), [crit, edit] { crit->text = edit->text(); }, [edit] { edit->clear(); });
    return edit;
}

QPair<xdatetextbox *, xdatetextbox *> xselectform::addPeriod(const QString &name, const QString &caption,
                                                             bool kitajahre)
{
    auto *row = new QWidget(m_area);
    row->setObjectName(name);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *range = new xcombodaterange(QStringLiteral("cboZeitraum"), row);
    range->lselectkitajahre = kitajahre;
    range->start();
    lay->addWidget(range);
    auto *von = new xdatetextbox(QStringLiteral("txtDatumVon"), row);
    auto *bis = new xdatetextbox(QStringLiteral("txtDatumbis"), row);
    lay->addWidget(von);
    lay->addWidget(bis);
    row->setFocusProxy(range);
    range->ondaterangechange = [von, bis](const QDate &begin, const QDate &end) {
        von->setValue(Value(begin));
        bis->setValue(Value(end));
    };
    auto c = std::make_unique<xperiodcriterion>(name);
    xperiodcriterion *crit = c.get();
    // A date that cannot be read stops the search, which would otherwise be wider or
    // narrower than asked; the box takes the focus to be corrected.
    addCriterion(
        row, caption, std::move(c),
        [crit, von, bis] {
            crit->lunreadable = false;
            for (xdatetextbox *box : {von, bis}) {
                if (!box->readable()) {
                    crit->lunreadable = true;
                    MsgInfo(dateInvalidValueText());
                    box->setFocus();
                    box->selectAll();
                    return;
                }
            }
            crit->from = von->value().toDate();
            crit->to = bis->value().toDate();
        },
        [von, bis, range] {
            range->setCurrentIndex(0);
            von->clear();
            bis->clear();
        });
    return {von, bis};
}

QComboBox *xselectform::addCombo(const QString &name, const QString &caption, const QString &comboId)
{
    // The combo id comes from the name unless one is given; its definition is data.
    auto *combo =
        new xuniversalcombobox(name, m_area, comboId.isEmpty() ? QString() : comboDefinitionText(comboId));
    auto c = std::make_unique<xscombocriterion>(name);
    xscombocriterion *crit = c.get();
    addCriterion(
        combo, caption, std::move(c),
        [crit, combo] {
            const QString v = combo->value().toString().trimmed();
            crit->value = v.isEmpty() ? Value() : Value(v);
        },
        [combo] { combo->setValue(Value()); });
    return combo;
}

xdatetextbox *xselectform::addKeyDate()
{
    globals().gdstichtag = appContext().today();
    txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
    txtStichtag->lsetdefaultvalue = false;
    txtStichtag->setMaximumWidth(txtStichtag->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                                 16);
    addCriterion(
        txtStichtag, QStringLiteral("Stichtag"),
        std::make_unique<xstextcriterion>(QStringLiteral("txtStichtag")), [] {},
        [this] { txtStichtag->setValue(Value(appContext().today())); });
    txtStichtag->setValue(Value(appContext().today()));
    const auto pulls = sm.beforesetwhere;
    sm.beforesetwhere = [this, pulls] {
        const QDate d = keydate();
        globals().gdstichtag = d;
        globals().gdstichtagbis = d;
        setBoReferenceDates(d, d);
        slm->dstichtag = d;
        // The list definition's query parts read the key date when they are set, so they
        // are set again for this search's date.
        if (slm->def.from.contains(u'{'))
            slm->osql->setfrom(slm->def.from);
        if (slm->def.where.contains(u'{'))
            slm->osql->setwhere(slm->def.where);
        if (pulls)
            pulls();
    };
    slm->getstichtagaktuell = [this] { return keydate(); };
    return txtStichtag;
}

QDate xselectform::keydate() const
{
    const QDate d = txtStichtag ? txtStichtag->value().toDate() : QDate();
    return d.isValid() ? d : appContext().today();
}

xselectareacombobox *xselectform::addArea(const QString &cid, bool tabs)
{
    const QString id = cid.isEmpty() ? (clistid.isEmpty() ? cname.toLower() : clistid) : cid;
    cboSuchbereich = new xselectareacombobox(QStringLiteral("cboSuchbereich"), id, m_area);
    m_criteria->addRow(QStringLiteral("Suchbereich"), cboSuchbereich);
    sm.criteria << cboSuchbereich->criterion();
    cboSuchbereich->onareachange = [this](const SearchArea &area) {
        if (smTabs && smTabs->currentIndex() != cboSuchbereich->currentIndex()) {
            // The tabs follow the box without running their own switch.
            const QSignalBlocker block(smTabs);
            smTabs->setCurrentIndex(cboSuchbereich->currentIndex());
            smTabs->nlastactivepage = cboSuchbereich->currentIndex() + 1;
        }
        if (!cboSuchbereich->lselectonitemchange)
            return;
        slm->setalternateview(area.view);
        search();
    };
    if (tabs) {
        smTabs = new xselectareatab(cboSuchbereich, this);
        smTabs->currentview = [this] { return slm->cview; };
        smTabs->setview = [this](const QString &view) { slm->setview(view); };
        smTabs->search = [this] { search(); };
        m_left->insertWidget(m_left->indexOf(slm), smTabs);
    }
    return cboSuchbereich;
}

bool xselectform::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    setMinimumHeight(cmp->sizeHint().height() + 11);
    setbuttons(false);
    if (!slm->definelist(&sm.SQL, clistid.isEmpty() ? cname : clistid))
        return false;
    if (cmoduleid.isEmpty()) {
        // The right is asked again now that the list has named the module.
        cmoduleid = slm->cmoduleid;
        if (!allowedToOpen())
            return false;
    }
    if (lpick)
        slm->lstList->setSelectionMode(lmultiselect ? QAbstractItemView::ExtendedSelection
                                                    : QAbstractItemView::SingleSelection);
    reset();
    ureturnvalue = Value(QString());
    if (linitialselect)
        searchwithoutquestion();
    return true;
}

bool xselectform::search()
{
    return sm.select() == xselectmodul::Result::Built;
}

void xselectform::searchwithoutquestion()
{
    const bool ask = sm.lmsgonnouserselection;
    sm.lmsgonnouserselection = false;
    search();
    sm.lmsgonnouserselection = ask;
}

bool xselectform::selectall()
{
    reset();
    return sm.select(QStringLiteral("ALL")) == xselectmodul::Result::Built;
}

void xselectform::reset()
{
    for (Binding *b : m_bindings)
        if (b->clear)
            b->clear();
    sm.reset();
    for (Binding *b : m_bindings) {
        QWidget *w = b->widget;
        if (w && w->isEnabled() && (w->focusPolicy() != Qt::NoFocus || w->focusProxy())) {
            w->setFocus();
            break;
        }
    }
}

void xselectform::setbuttons(bool selected)
{
    cmp->setbuttons(selected);
    // Buttons a form put elsewhere follow the same rule.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->parent() != cmp && needsSelectedEntry(b->objectName()))
            b->setEnabled(selected);
}

namespace {

// The marked keys as a cursor of their texts; the name, "" when nothing is marked.
QString markedKeyCursor(const QList<Value> &keys)
{
    Session *s = currentSession();
    if (keys.isEmpty() || !s || !s->isOpen())
        return QString();
    static int counter = 0;
    const QString name = QStringLiteral("C_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const QList<FieldDef> fields{{QStringLiteral("c_id"), u'C', 20}, {QStringLiteral("c_sel"), u'N', 1}};
    if (!cursor::createEmpty(s->connection(), name, fields))
        return QString();
    for (const Value &k : keys)
        if (!cursor::append(s->connection(), name,
                            {{QStringLiteral("c_id"), Value(displayText(k))},
                             {QStringLiteral("c_sel"), Value(qint64(0))}}))
            return QString();
    return name;
}

} // namespace

void xselectform::pick()
{
    const Value key = slm->currentKey();
    if (key.isNull())
        return;
    ureturnvalue = Value(lmultiselect ? markedKeyCursor(slm->markedKeys()) : displayText(key));
    closeForm();
}

bool xselectform::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        m_refreshdue = true;
    } else if (event->type() == QEvent::WindowActivate) {
        // Within the main window only the form of the active MDI window is in front.
        QMdiSubWindow *sub = nullptr;
        for (QWidget *w = parentWidget(); w && !sub; w = w->parentWidget())
            sub = qobject_cast<QMdiSubWindow *>(w);
        if (!sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub)
            refreshifdue();
    }
    return xform::event(event);
}

void xselectform::refreshifdue()
{
    if (!m_refreshdue || !linit)
        return;
    m_refreshdue = false;
    refreshonactive();
}

void xselectform::refreshonactive()
{
    if (!lrefreshonactive || lpick)
        return;
    if (lignorenextrefresh) {
        lignorenextrefresh = false;
        return;
    }
    const Value key = slm->currentKey();
    const int top = slm->lstList->rowAt(0);
    searchwithoutquestion();
    if (top >= 0 && top < slm->lstList->model()->rowCount())
        slm->lstList->scrollTo(slm->lstList->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    if (!key.isNull())
        slm->setCurrentKey(key);
}

bool xselectform::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_F5) {
        search();
        return true;
    }
    if (key == Qt::Key_F7 && !lpick) {
        if (allowed(u'n'))
            slm->new_();
        return true;
    }
    if (key == Qt::Key_F8) {
        if (lpick || allowed(u'p'))
            slm->reports();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cmdClose->click();
        return true;
    }
    // Enter in a criterion presses the default button (the search).
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & ~Qt::KeypadModifier)) {
        QWidget *focus = focusWidget() ? focusWidget() : QApplication::focusWidget();
        if (focus && m_area->isAncestorOf(focus) && cmdSearch->isDefault() && cmdSearch->isEnabled()) {
            cmdSearch->click();
            return true;
        }
    }
    return xform::previewKey(key, modifiers);
}

void xselectform::reports(const QString &kind)
{
    if (slm)
        slm->reports(kind);
}

void xselectform::Activate()
{
    xform::Activate();
    applytoolbarstate(searchToolbarState(slm ? slm->creportopt : QString()));
    refreshifdue();
}

void xselectform::Deactivate()
{
    xform::Deactivate();
    m_refreshdue = true;
}

} // namespace kita
