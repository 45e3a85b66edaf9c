#include "ui/forms/xrecordform.h"

#include "data/odbc.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"
#include "ui/forms/stdtoolbar.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kita {

namespace {

// The picture of a tree node: a small badge, one colour per picture.
QIcon nodeIcon(const QString &image)
{
    static QHash<QString, QIcon> images;
    if (const auto it = images.constFind(image); it != images.constEnd())
        return *it;
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromHsv(int(qHash(image) % 360), 110, 200);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, image.left(1).toUpper());
    p.end();
    return *images.insert(image, QIcon(pm));
}

} // namespace

xrecordform::xrecordform(const QString &name, const QString &moduleid, const QString &title, bool modal)
    : m_modal(modal)
{
    cname = name;
    cmoduleid = moduleid;
    cmoduleperm = QStringLiteral("v");
    lfixmandant = true;
    lmodal = modal;
    setObjectName(cname);
    setWindowTitle(title);
    // The toolbar's navigation buttons follow the navigator while the form is in front.
    nav.toolbar = [this](bool atfirst, bool atlast) {
        if (xstdtoolbar *t = toolbars().oToolbar; t && isActiveForm())
            t->refreshnavigatorbuttons(atfirst, atlast);
    };
}

xrecordform::~xrecordform() = default;

// ---------------------------------------------------------------- building

QTreeWidget *xrecordform::buildtree(QWidget *parent, const QString &name, int width)
{
    m_tree = new QTreeWidget(parent);
    m_tree->setObjectName(name);
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(width);
    m_tree->setIconSize(QSize(16, 16));
    // The section opens once the tree's own handling of the click is over: opening it
    // rebuilds the tree.
    const auto opennode = [this](QTreeWidgetItem *item) {
        if (m_building || !item)
            return;
        const QString key = item->data(0, Qt::UserRole).toString();
        if (key.trimmed().isEmpty() || (!lreopennode && key == cactivekey))
            return;
        QTimer::singleShot(0, this, [this, key] { openeditmodul(key); });
    };
    connect(m_tree, &QTreeWidget::itemClicked, this, opennode);
    connect(m_tree, &QTreeWidget::itemActivated, this, opennode);
    return m_tree;
}

QHBoxLayout *xrecordform::buildhead(QWidget *parent)
{
    auto *head = new QHBoxLayout;
    lblHead = new QLabel(parent);
    lblHead->setObjectName(QStringLiteral("lblHead"));
    QFont big = lblHead->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblHead->setFont(big);
    lblSection = new QLabel(parent);
    lblSection->setObjectName(QStringLiteral("lblSection"));
    QFont bold = lblSection->font();
    bold.setBold(true);
    lblSection->setFont(bold);
    lblInternNr = new QLabel(parent);
    lblInternNr->setObjectName(QStringLiteral("lblInternNr"));
    auto *titles = new QVBoxLayout;
    titles->addWidget(lblHead);
    titles->addWidget(lblSection);
    head->addLayout(titles, 1);
    head->addWidget(lblInternNr, 0, Qt::AlignTop);
    return head;
}

QStackedWidget *xrecordform::buildpages(QWidget *parent)
{
    pfr1 = new QStackedWidget(parent);
    pfr1->setObjectName(QStringLiteral("pfr1"));
    return pfr1;
}

void xrecordform::addpage(QWidget *p)
{
    m_pages << p;
    pfr1->addWidget(p);
}

QHBoxLayout *xrecordform::buildbuttons(QWidget *parent)
{
    auto *row = new QHBoxLayout;
    const auto button = [parent, row](const char *name, const QString &caption) {
        auto *b = new xbutton(QString::fromLatin1(name), caption, parent);
        row->addWidget(b);
        return b;
    };
    cmdSave = button("cmdSave", QStringLiteral("Speichern"));
    cmdClose = button("cmdClose", QStringLiteral("S&chließen"));
    row->addStretch(1);
    cmdNew = button("cmdNew", QStringLiteral("&Neu"));
    cmdNewOpt = new QToolButton(parent);
    cmdNewOpt->setObjectName(QStringLiteral("cmdNewOpt"));
    cmdNewOpt->setArrowType(Qt::DownArrow);
    cmdNewOpt->setToolTip(QStringLiteral("Neue Einträge anlegen"));
    cmdNewOpt->setFocusPolicy(Qt::NoFocus);
    cmdNewOpt->hide();
    row->addWidget(cmdNewOpt);
    cmdPrint = button("cmdPrint", QStringLiteral("&Drucken"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Entfernen"));
    cmdFind = button("cmdFind", QStringLiteral("&Suchen"));
    // A section just opened holds no change yet.
    cmdSave->setEnabled(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        leditaction = true;
        if (savechanges())
            cmdSave->setEnabled(false);
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { closebutton(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { newentry(); });
    connect(cmdNewOpt, &QToolButton::clicked, this, [this] { newmenu(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { reports(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteentry(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { search(); });
    return row;
}

int xrecordform::activepage() const
{
    return int(m_pages.indexOf(pfr1->currentWidget())) + 1;
}

void xrecordform::showpage(int n)
{
    if (QWidget *p = page(n))
        pfr1->setCurrentWidget(p);
}

void xrecordform::addsection(const xrecordsection &section)
{
    m_sections << section;
}

// ---------------------------------------------------------------- records

bool xrecordform::setkeys(const Value &vkey)
{
    KeyList list;
    const QString text = vkey.isString() ? vkey.toString().trimmed() : QString();
    if (lnewkeys && text.compare(QStringLiteral("~NEW~"), Qt::CaseInsensitive) == 0) {
        list.keys << Value(QStringLiteral("~NEW~"));
        list.selected = 0;
    } else if (text.startsWith(QStringLiteral("C_"), Qt::CaseInsensitive)) {
        KeyList rows;
        if (!keyListFromCursor(text, rows)) {
            nav.reset();
            return MsgInfo(QStringLiteral("An Navigator übergebener Cursor ist nicht aktiv!"));
        }
        for (int i = 0; i < rows.keys.size(); ++i)
            if (rows.keys.at(i).toInt() > 0) {
                if (i == rows.selected)
                    list.selected = int(list.keys.size());
                list.keys << Value(qint64(rows.keys.at(i).toInt()));
            }
        if (lnewkeys && rows.newRecord) {
            list.keys << Value(QStringLiteral("~NEW~"));
            list.selected = int(list.keys.size()) - 1;
        }
        if (list.selected < 0 && !list.keys.isEmpty())
            list.selected = 0;
    } else if (vkey.toInt() > 0) {
        list.keys << Value(qint64(vkey.toInt()));
        list.selected = 0;
    }
    return nav.initkeys(list);
}

bool xrecordform::beginnedit(const QString &ckey)
{
    if (!nav.haselements() || nav.nindex < 1) {
        MsgInfo(QStringLiteral("Ungültige Schlüsseltabelle"));
        if (m_opened)
            closeForm();
        return false;
    }
    if (!loadrecord(nav.getactivekey()))
        return false;
    filltree(QStringLiteral("~"));
    openeditmodul(startkey(ckey));
    return true;
}

QString xrecordform::startkey(const QString &ckey) const
{
    return ckey.isEmpty() ? getkeyofnavbereich() : ckey;
}

// ---------------------------------------------------------------- the tree

void xrecordform::showtree(const QList<xsectionnode> &nodes, const QString &selectkey)
{
    m_building = true;
    m_tree->clear();
    QHash<QString, QTreeWidgetItem *> items;
    for (const xsectionnode &n : nodes) {
        QTreeWidgetItem *parent = items.value(n.parent);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, n.text);
        item->setData(0, Qt::UserRole, n.key);
        item->setIcon(0, nodeIcon(n.image));
        items.insert(n.key, item);
    }
    m_tree->expandAll();
    m_building = false;
    selectpagenode(selectkey);
}

void xrecordform::selectpagenode(const QString &cpagekey)
{
    const QString key = cpagekey.isEmpty() ? cactivekey : cpagekey;
    m_building = true;
    m_tree->clearSelection();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            m_tree->setCurrentItem(*it);
            (*it)->setSelected(true);
        }
    }
    m_building = false;
}

void xrecordform::headline(const QString &chead, const QString &csection)
{
    lblHead->setText(chead.trimmed());
    lblSection->setText(csection.trimmed());
}

// ---------------------------------------------------------------- sections

bool xrecordform::openeditmodul(const QString &ckey)
{
    if (ckey.isEmpty())
        return false;
    const Busy busy(m_busy);
    const QChar letter = ckey.at(0);
    if (!savechanges() && !keepsunsaved(letter)) {
        selectpagenode();
        aftersection();
        return false;
    }
    cactivekey = ckey;
    selectpagenode(ckey);
    cnavbereich = letter.toUpper();
    cmdDelete->setEnabled(false);
    cmdNew->setEnabled(allowed(u'n'));
    cmdNewOpt->hide();
    cactivemodul = letter;
    headline(QString(), QString());
    entersection(ckey);
    opensection(ckey);
    // A section just opened holds no change yet, unless a refused save kept one.
    cmdSave->setEnabled(lallowededit && leditaction);
    pfr1->update();
    aftersection();
    return true;
}

void xrecordform::opensection(const QString &ckey)
{
    const QChar letter = ckey.at(0);
    const auto row = std::find_if(m_sections.cbegin(), m_sections.cend(),
                                  [letter](const xrecordsection &s) { return s.letter == letter; });
    if (row == m_sections.cend())
        return;
    if (row->page > 0)
        showpage(row->page);
    if (!row->caption.isNull())
        headline(row->namehead ? recordname() : QString(), row->caption);
    if (!row->newcaption.isNull()) {
        cmdNew->setText(row->newcaption);
        cmdNew->setEnabled(row->maynew && row->maynew());
    }
    cmdDelete->setEnabled(row->maydelete && row->maydelete());
    cmdNewOpt->setVisible(bool(row->options));
    if (row->options)
        cmdNewOpt->setEnabled(row->options());
    if (row->open)
        row->open(ckey);
}

bool xrecordform::savepagemodule(xeditmodul *m, const QString &mode)
{
    if (!m->bo()->lactive && !m->lnew)
        return true;
    if (!m->allowed(u'e', false) && !(m->lnew && m->allowed(u'n', false)))
        return m->endedit(QStringLiteral("UNDO"));
    return m->endedit(mode);
}

// ---------------------------------------------------------------- navigation and keys

bool xrecordform::navigate(const QString &caction, const QString &)
{
    const QString a = caction.trimmed().toUpper();
    if (a == u"PRINT") {
        reports();
        return true;
    }
    if (!savechanges(false))
        return false;
    bool moved = false;
    if (a == u"FIRST")
        moved = nav.first();
    else if (a == u"LAST")
        moved = nav.last();
    else if (a == u"NEXT")
        moved = nav.next();
    else if (a == u"PRIOR")
        moved = nav.prev();
    return moved && beginnedit();
}

void xrecordform::Activate()
{
    xform::Activate();
    NavToolbarState s;
    s.print = true;
    applytoolbarstate(s);
    nav.refreshnavstatus();
}

void xrecordform::aftereditaction()
{
    if (lallowededit)
        cmdSave->setEnabled(true);
}

void xrecordform::readagain()
{
    xform::readagain();
    if (cmdSave)
        cmdSave->setEnabled(false);
}

bool xrecordform::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F11:
    case Qt::Key_F12:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        return false;
    }
    // A key acts like a click: the field left last is checked first.
    if (!validatePending())
        return true;
    switch (key) {
    case Qt::Key_F6:
        closebutton();
        break;
    case Qt::Key_F7:
        if (cmdNew->isEnabled())
            newentry();
        break;
    case Qt::Key_F8:
        reports();
        break;
    case Qt::Key_F11:
        navigate(shift ? QStringLiteral("FIRST") : QStringLiteral("PRIOR"));
        break;
    case Qt::Key_F12:
        navigate(shift ? QStringLiteral("LAST") : QStringLiteral("NEXT"));
        break;
    case Qt::Key_PageUp:
        navigate(QStringLiteral("PRIOR"));
        break;
    case Qt::Key_PageDown:
        navigate(QStringLiteral("NEXT"));
        break;
    }
    return true;
}

// ---------------------------------------------------------------- closing

void xrecordform::closebutton()
{
    // A save refused for a lost link to the server does not keep the form open: the
    // loss was told (the form would never close otherwise).
    if (!savechanges(false) && !isConnectionLoss(serverConnection()))
        return;
    savesettings();
    closeForm();
}

bool xrecordform::queryUnload()
{
    if (!savechanges(false, true))
        return false;
    savesettings();
    return true;
}

} // namespace kita
