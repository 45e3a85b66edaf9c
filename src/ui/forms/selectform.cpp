#include "ui/forms/selectform.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/dates.h"
#include "util/strings.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

QDate germanDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    return QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
}

} // namespace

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
    auto *area = new QFrame(this);
    area->setObjectName(QStringLiteral("sm"));
    area->setFrameShape(QFrame::StyledPanel);
    m_criteria = new QFormLayout(area);
    left->addWidget(area);
    slm = new xselectlistmodul(this);
    slm->cformname = name;
    left->addWidget(slm, 1);
    outer->addLayout(left, 1);

    auto *panel = new QVBoxLayout;
    auto button = [&](const QString &objName, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(objName);
        b->setToolTip(tip);
        panel->addWidget(b);
        return b;
    };
    cmdSearch = button(QStringLiteral("cmdSearch"), QStringLiteral("&Suchen"),
                       QStringLiteral("Datenbestand nach angegebenen Kriterien durchsuchen"));
    cmdSearch->setDefault(true);
    cmdNewSearch = button(QStringLiteral("cmdNewSearch"), QStringLiteral("Ne&ue Suche"), QString());
    if (pick) {
        cmdDsPick = button(QStringLiteral("cmdDsPick"), QStringLiteral("Ü&bernehmen"), QString());
    } else {
        cmdNew = button(QStringLiteral("cmdNew"), QStringLiteral("&Neu"), QString());
        cmdDsEdit = button(QStringLiteral("cmdDsEdit"), QStringLiteral("Ä&ndern"), QString());
        cmdDsDelete = button(QStringLiteral("cmdDsDelete"), QStringLiteral("&Entfernen"), QString());
    }
    panel->addStretch(1);
    cmdClose =
        button(QStringLiteral("cmdClose"), pick ? QStringLiteral("Abbruch") : QStringLiteral("S&chließen"),
               QStringLiteral("Fenster schließen"));
    outer->addLayout(panel);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(cmdNewSearch, &QPushButton::clicked, this, [this] { reset(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(QString());
        closeForm();
    });
    if (pick) {
        connect(cmdDsPick, &QPushButton::clicked, this, [this] { this->pick(); });
        connect(slm, &xselectlistmodul::rowSelected, this, [this] { this->pick(); });
    } else {
        connect(cmdNew, &QPushButton::clicked, this, [this] { slm->new_(); });
        connect(cmdDsEdit, &QPushButton::clicked, this, [this] { slm->edit(); });
        connect(cmdDsDelete, &QPushButton::clicked, this, [this] { slm->delete_(); });
        connect(slm, &xselectlistmodul::rowSelected, this, [this] { slm->edit(); });
    }
    connect(slm, &xselectlistmodul::statusChanged, this, [this] { setbuttons(slm->lselectedentry); });

    sm.beforesetwhere = [this] {
        for (Binding *b : m_bindings)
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

QLineEdit *xselectform::addText(const QString &name, const QString &caption, bool beginsWith, bool contains)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    m_criteria->addRow(caption, edit);
    auto *b = new Binding;
    auto *c = new xstextcriterion(name);
    c->lcompareendlike = beginsWith;
    c->lcomparelike = contains;
    b->criterion.reset(c);
    b->pull = [c, edit] { c->text = edit->text(); };
    b->clear = [edit] { edit->clear(); };
    m_bindings << b;
    sm.criteria << c;
    return edit;
}

QPair<QLineEdit *, QLineEdit *> xselectform::addPeriod(const QString &name, const QString &caption,
                                                       bool kitajahre)
{
    auto *row = new QWidget(this);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *range = new xcombodaterange(QStringLiteral("cboZeitraum"), row);
    range->lselectkitajahre = kitajahre;
    range->start();
    lay->addWidget(range);
    auto *von = new QLineEdit(row);
    von->setObjectName(QStringLiteral("txtDatumVon"));
    von->setInputMask(QString());
    auto *bis = new QLineEdit(row);
    bis->setObjectName(QStringLiteral("txtDatumbis"));
    lay->addWidget(von);
    lay->addWidget(bis);
    range->ondaterangechange = [von, bis](const QDate &begin, const QDate &end) {
        von->setText(begin.isValid() ? fd4(begin) : QString());
        bis->setText(end.isValid() ? fd4(end) : QString());
    };
    row->setObjectName(name);
    m_criteria->addRow(caption, row);
    auto *b = new Binding;
    auto *c = new xperiodcriterion(name);
    b->criterion.reset(c);
    b->pull = [c, von, bis] {
        c->from = germanDate(von->text());
        c->to = germanDate(bis->text());
    };
    b->clear = [von, bis, range] {
        range->setCurrentIndex(0);
        von->clear();
        bis->clear();
    };
    m_bindings << b;
    sm.criteria << c;
    return {von, bis};
}

QComboBox *xselectform::addCombo(const QString &name, const QString &caption, const QString &comboId)
{
    // The combo id comes from the name unless one is given; its definition is data.
    auto *combo =
        new xuniversalcombobox(name, this, comboId.isEmpty() ? QString() : comboDefinitionText(comboId));
    m_criteria->addRow(caption, combo);
    auto *b = new Binding;
    auto *c = new xscombocriterion(name);
    b->criterion.reset(c);
    b->pull = [c, combo] {
        const QString v = combo->value().toString().trimmed();
        c->value = v.isEmpty() ? Value() : Value(v);
    };
    b->clear = [combo] { combo->setValue(Value()); };
    m_bindings << b;
    sm.criteria << c;
    return combo;
}

xselectareacombobox *xselectform::addArea(const QString &cid, bool tabs)
{
    const QString id = cid.isEmpty() ? (clistid.isEmpty() ? cname.toLower() : clistid) : cid;
    cboSuchbereich = new xselectareacombobox(QStringLiteral("cboSuchbereich"), id, this);
    m_criteria->addRow(QStringLiteral("Suchbereich"), cboSuchbereich);
    sm.criteria << cboSuchbereich->criterion();
    cboSuchbereich->onareachange = [this](const SearchArea &area) {
        if (smTabs && smTabs->currentIndex() != cboSuchbereich->currentIndex())
            smTabs->setCurrentIndex(cboSuchbereich->currentIndex());
        if (!cboSuchbereich->lselectonitemchange)
            return;
        if (!area.view.isEmpty())
            slm->definelist(&sm.SQL, clistid.isEmpty() ? cname : clistid, area.view);
        search();
    };
    if (tabs) {
        smTabs = new xselectareatab(cboSuchbereich, this);
        m_left->insertWidget(m_left->indexOf(slm), smTabs);
    }
    return cboSuchbereich;
}

bool xselectform::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    setbuttons(false);
    if (!slm->definelist(&sm.SQL, clistid.isEmpty() ? cname : clistid))
        return false;
    if (cmoduleid.isEmpty())
        cmoduleid = slm->cmoduleid;
    reset();
    if (linitialselect) {
        const bool ask = sm.lmsgonnouserselection;
        sm.lmsgonnouserselection = false;
        search();
        sm.lmsgonnouserselection = ask;
    }
    return true;
}

bool xselectform::search()
{
    return sm.select() == xselectmodul::Result::Built;
}

void xselectform::reset()
{
    for (Binding *b : m_bindings)
        b->clear();
    sm.reset();
    if (!m_bindings.isEmpty())
        if (QLayoutItem *i = m_criteria->itemAt(0, QFormLayout::FieldRole); i && i->widget())
            i->widget()->setFocus();
}

void xselectform::setbuttons(bool selected)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->objectName().mid(3, 2) == u"Ds")
            b->setEnabled(selected);
}

void xselectform::pick()
{
    const Value key = slm->currentKey();
    if (key.isNull())
        return;
    ureturnvalue = Value(key.isString() ? key.toString().trimmed() : typetostr(key).trimmed());
    closeForm();
}

void xselectform::changeEvent(QEvent *event)
{
    xform::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && linit)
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
    const bool ask = sm.lmsgonnouserselection;
    sm.lmsgonnouserselection = false;
    search();
    sm.lmsgonnouserselection = ask;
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
    return xform::previewKey(key, modifiers);
}

} // namespace kita
