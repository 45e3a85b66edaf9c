/*
 * Builds and drives the record window of one child: a tree picks the section, a set of pages shows
 * it and a remark panel lies below. The constructor creates the controls through build, so Init
 * can set them at once before it loads the child through initdata. The child's number nkindnr and
 * the record held by emKind are the shared state: initkind sets both, and the tree, title, reports
 * and task references are derived from them. The year, m_yearmode and lfilterkj decide which tree
 * nodes appear; a year change refills the tree and then reloads the year view that cactivemodul
 * names.
 */
#include "children/forms/kindform.h"

#include "app/viewsettings.h"
#include "children/childbos.h"
#include "children/childsave.h"
#include "children/forms/childmodules.h"
#include "children/forms/detaillists.h"
#include "children/forms/mffstatus.h"
#include "children/forms/vaccinationmodule.h"
#include "children/hooks.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/selectors.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/hooks.h"
#include "ui/navigator.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

namespace kita {

namespace {

// Calls back whenever the watched widget is shown.
class ShowWatch : public QObject
{
public:
    // The watched widget is also the parent, so it deletes the filter with itself; a caller may
    // drop the pointer that new returns.
    ShowWatch(QWidget *watched, std::function<void()> shown) : QObject(watched), m_shown(std::move(shown))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_shown();
        // False lets the show event go on to the widget; the filter only observes.
        return false;
    }

private:
    std::function<void()> m_shown;
};

// Turns layout units into pixels, rounding to the nearest by adding 0.5 before the cut to int: at
// a scale of 1.25, 270 units give 337.5 + 0.5 = 338. A scale of zero or below counts as 1, so the
// bounds cannot collapse.
int scaled(int units)
{
    const double scale = opt::nscale.value().toDouble();
    const double s = scale > 0 ? scale : 1.0;
    return int(units * s + 0.5);
}

// Decides which of two stored "without filter" settings applies. Init reads and savesettings
// writes by the same test, so the two stay in step.
bool qarn()
{
    return opt::lqarn.value().toBool();
}

// A label that acts on a click.
QLabel *clicklabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // The cursor is only the visible sign; the caller attaches the action itself, with onClick or
    // onRightClick.
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// The cast is unchecked. It holds because build puts an xkitayearselector into cysDivaJahr; with
// another kind of selector there the behaviour would be undefined.
xkitayearselector *years(xyearselector *y)
{
    return static_cast<xkitayearselector *>(y);
}

// A form of another part of the program; one that this version lacks says so.
void openform(const QString &name, const QList<Value> &params = {})
{
    if (!formsRegistry().factory() || !formsRegistry().factory()->contains(name)) {
        showNotAvailable(name);
        return;
    }
    formsRegistry().doform(name, params);
}

// A page's scroll area asks for its page's whole width: the window opens wide enough where
// the screen has the room, and only a taller page scrolls (downwards).
class PageArea : public QScrollArea
{
public:
    QSize sizeHint() const override
    {
        // QScrollArea limits its own hint by the font height, hence the correction. A page 800
        // wide with a scroll bar of 16 and no frame asks for 816. The bar's width is reserved in
        // advance, since otherwise its appearance would take room from the page and bring up a
        // horizontal bar too. The height stays as the base class gives it.
        QSize hint = QScrollArea::sizeHint();
        if (const QWidget *page = widget())
            hint.setWidth(std::max(hint.width(), page->sizeHint().width() +
                                                     verticalScrollBar()->sizeHint().width() +
                                                     2 * frameWidth()));
        return hint;
    }
};

QWidget *scrolled(QWidget *content, const QString &name)
{
    auto *area = new PageArea;
    area->setObjectName(name);
    // Lets the page grow with the window; without it the page would keep its own size inside a
    // larger area.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

QLabel *notAvailablePage(const QString &name)
{
    auto *l = new QLabel(notAvailableText());
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// A page that a module above the record makes, by its name; "nicht verfügbar" without one.
KindRecordPage recordPage(const QString &name)
{
    // An unknown name yields an empty function, so a missing maker and a maker that returns no
    // widget both end at the placeholder below.
    const auto maker = childrenHooks().recordPages.value(name);
    KindRecordPage page = maker ? maker() : KindRecordPage{};
    if (!page.widget) {
        page.widget = notAvailablePage(name);
        // Callers test show before they call it; clearing it keeps them from filling a page that
        // is only the placeholder.
        page.show = nullptr;
    } else if (page.widget->objectName().isEmpty()) {
        // A name the maker has set itself is kept.
        page.widget->setObjectName(name);
    }
    return page;
}

// Puts a new module M into an edit frame and the frame into a scroll area. Two results come back:
// the page to be stacked through the reference, the module as the return value. The further
// arguments go to M's constructor, which is how Emgruki (true) and emEssenbuchung (false) are both
// made from emzuordnung.
template <class M, class... A> M *module(QWidget *&page, const QString &name, A... args)
{
    auto *frame = new xeditmodulframe(std::make_unique<M>(args...));
    frame->setObjectName(name);
    // The unique_ptr was moved into the frame, so this pointer and the members filled from it do
    // not own the module and must not delete it. The cast fits because the frame was made with an
    // M just above.
    auto *m = static_cast<M *>(frame->em());
    m->build(frame);
    frame->bindControls();
    page = scrolled(frame, QStringLiteral("pg") + name);
    return m;
}

} // namespace

// ---------------------------------------------------------------- building

frmkind::frmkind(bool modal)
    : xrecordform(QStringLiteral("frmkind"), QStringLiteral("ki"), QStringLiteral("Kind"), modal)
{
    // The section the form starts in; getkeyofnavbereich later looks up the tree node for this
    // letter.
    cnavbereich = u'K';
    build();
    buildsections();
}

frmkind::~frmkind() = default;

// Runs once, from the constructor and before any child is loaded: it creates and connects
// controls, while the child's data arrives with initdata.
void frmkind::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    m_upper = new QWidget(this);
    m_upper->setObjectName(QStringLiteral("cntUpper"));
    outer->addWidget(m_upper);
    auto *upper = new QHBoxLayout(m_upper);
    upper->setContentsMargins(0, 0, 0, 0);

    // The tree and what lies below it.
    auto *left = new QVBoxLayout;
    upper->addLayout(left);
    oleTreeKind = buildtree(m_upper, QStringLiteral("oleTreeKind"), scaled(270));
    left->addWidget(oleTreeKind, 1);
    auto *yearRow = new QHBoxLayout;
    cysDivaJahr = new xkitayearselector(m_upper);
    cysDivaJahr->setObjectName(QStringLiteral("cysDivaJahr"));
    years(cysDivaJahr)->setmode(m_yearmode);
    // Offers ten years back and two ahead: in 2024 that is 2014 to 2026.
    cysDivaJahr->nminyear = appContext().today().year() - 10;
    cysDivaJahr->nmaxyear = appContext().today().year() + 2;
    cysDivaJahr->setyear(appContext().today().year());
    // Assigned after the first setyear, so that this first value cannot reach the handler while
    // emKind, which the handler's filltree reads, does not exist yet.
    cysDivaJahr->onyearchange = [this](int y) { onyearchange(y); };
    yearRow->addWidget(cysDivaJahr, 1);
    cmdAuswahlJahr = new xbutton(QStringLiteral("cmdAuswahlJahr"), QStringLiteral("Kalenderjahr"), m_upper);
    cmdAuswahlJahr->setToolTip(
        QStringLiteral("Umschalten zwischen Kitajahr (Betreuungsjahr) und Kalenderjahr"));
    // Switching the year mode changes nothing in the record, so the field left last need not be
    // checked for it.
    cmdAuswahlJahr->validateenabled = false;
    yearRow->addWidget(cmdAuswahlJahr);
    left->addLayout(yearRow);
    chbFilterKJ = new QCheckBox(m_upper);
    chbFilterKJ->setObjectName(QStringLiteral("chbFilterKJ"));
    left->addWidget(chbFilterKJ);
    if (!m_modal) {
        QLabel *task = clicklabel(QStringLiteral("cntTaskInidkator"), QString(), m_upper);
        task->setToolTip(QStringLiteral("Aufgaben anzeigen / Rechte Maustaste -> Neue Aufgabe anlegen"));
        // The reference is formed at the click, so it names the child shown then and not the state
        // at building time.
        onClick(task, [this] {
            openform(QStringLiteral("sysdsftasks"), {Value(QStringLiteral("FAELLIG")), Value(gettaskref())});
        });
        onRightClick(task, [this](const QPoint &) { createtask(); });
        task->hide();
        // Set only in the non-modal window; settaskindikator returns early where the mark was not
        // made.
        cntTaskInidkator = task;
        left->addWidget(task);
    }

    // The header, the pages and the buttons.
    auto *right = new QVBoxLayout;
    upper->addLayout(right, 1);
    QHBoxLayout *head = buildhead(m_upper);
    lblMasernStatus = new QLabel(m_upper);
    lblMasernStatus->setObjectName(QStringLiteral("lblMasernStatus"));
    lblMasernStatus->setAutoFillBackground(true);
    lblMasernStatus->hide();
    head->insertWidget(1, lblMasernStatus);
    right->addLayout(head);

    buildpages(m_upper);
    // Slot i becomes page i + 1: emKind in slot 0 is page 1, emEssenbuchung in slot 10 is page 11.
    // showinnerpage, popup, reports, createtask and togglebemerkung use these page numbers as
    // literals, so a page inserted in the middle would shift all of them.
    QList<QWidget *> m_pages(13);
    emKind = module<emkind>(m_pages[0], QStringLiteral("emKind"));
    emErzber = module<emerzber>(m_pages[1], QStringLiteral("emerzber"));
    emBuchung = module<embuchung>(m_pages[2], QStringLiteral("emBuchung"));
    m_beitrag = recordPage(QStringLiteral("emKindBetr"));
    m_pages[3] = m_beitrag.widget;
    {
        auto *p = new QWidget;
        p->setObjectName(QStringLiteral("pgBuchungskalender"));
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        Embuchungskalender = new embuchungskalender(p);
        Embuchungskalender->setObjectName(QStringLiteral("Embuchungskalender"));
        Embuchungsstatus = new embuchungsstatus(p);
        Embuchungsstatus->setObjectName(QStringLiteral("Embuchungsstatus"));
        l->addWidget(Embuchungskalender, 1);
        l->addWidget(Embuchungsstatus, 1);
        // The booking months on a time line, where a module above makes one.
        if (childrenHooks().recordPages.contains(QStringLiteral("smtlbuchungen"))) {
            // The test for the maker comes first because recordPage alone would put the
            // placeholder under the booking status. Without a maker m_zeitleisteshow stays empty,
            // and onyearchange skips it.
            KindRecordPage line = recordPage(QStringLiteral("smtlbuchungen"));
            m_zeitleiste = line.widget;
            m_zeitleisteshow = line.show;
            l->addWidget(line.widget);
        }
        Embuchungskalender->onchanged = [this] { editaction(); };
        m_pages[4] = p;
    }
    {
        auto *p = new QWidget;
        p->setObjectName(QStringLiteral("emMessage"));
        auto *l = new QVBoxLayout(p);
        lblMessage = new QLabel(p);
        lblMessage->setObjectName(QStringLiteral("lblMessage"));
        lblMessage->setWordWrap(true);
        lblMessage->setAlignment(Qt::AlignCenter);
        l->addWidget(lblMessage, 1);
        m_pages[5] = p;
    }
    Emgruki = module<emzuordnung>(m_pages[6], QStringLiteral("Emgruki"), true);
    lmGruKi = new lmgruki;
    lmGruKi->setObjectName(QStringLiteral("lmGruKi"));
    m_pages[7] = lmGruKi;
    Lmgeschw = new lmgeschw;
    Lmgeschw->setObjectName(QStringLiteral("Lmgeschw"));
    m_pages[8] = Lmgeschw;
    m_archiv = recordPage(QStringLiteral("lmArchiv"));
    m_pages[9] = m_archiv.widget;
    emEssenbuchung = module<emzuordnung>(m_pages[10], QStringLiteral("emEssenbuchung"), false);
    // Meal bookings follow the rights of the group assignments, not those of the record.
    emEssenbuchung->cmoduleid = QStringLiteral("gk");
    {
        KindRecordPage status = recordPage(QStringLiteral("emkindbeitragsstatus"));
        m_pages[11] = status.widget;
        m_beitragsstatus = status.show;
    }
    Emmffstatus = new emmffstatus;
    Emmffstatus->setObjectName(QStringLiteral("Emmffstatus"));
    m_pages[12] = Emmffstatus;
    for (QWidget *p : m_pages)
        addpage(p);
    // Booking and calendar work on the same bookings in memory.
    emBuchung->bokb = &Embuchungskalender->boKB;
    // The child's pages are chosen in the tree.
    m_kindpages = m_pages[0]->findChild<QTabWidget *>();
    // Only the tab bar is hidden; the tab widget still switches by index, which showinnerpage
    // uses. findChild gives null if the page holds no tab widget, so both places test for it.
    if (m_kindpages)
        m_kindpages->tabBar()->hide();
    right->addWidget(pfr1, 1);
    settemplatehooks();

    cmdOpenMemo = clicklabel(QStringLiteral("cmdOpenMemo"), QStringLiteral("▼ Bemerkung"), m_upper);
    cmdOpenMemo->setToolTip(QStringLiteral("Bemerkungsfeld einblenden"));
    onClick(cmdOpenMemo, [this] {
        lshowbemerkung = true;
        layoutbemerkung();
    });
    right->addWidget(cmdOpenMemo, 0, Qt::AlignRight);

    right->addLayout(buildbuttons(m_upper));
    // Removing or dropping a record needs no check of the field left last.
    cmdDelete->validateenabled = false;

    // The remark panel.
    cntBem = new QWidget(this);
    cntBem->setObjectName(QStringLiteral("cntBem"));
    auto *bem = new QVBoxLayout(cntBem);
    bem->setContentsMargins(0, 0, 0, 0);
    auto *bemHead = new QHBoxLayout;
    auto *bemCaption = new QLabel(QStringLiteral("Bemerkung"), cntBem);
    bemCaption->setObjectName(QStringLiteral("lblBemerkung"));
    bemHead->addWidget(bemCaption, 1);
    cmdCloseMemo = clicklabel(QStringLiteral("cmdCloseMemo"), QStringLiteral("▲"), cntBem);
    cmdCloseMemo->setToolTip(QStringLiteral("Bemerkungsfeld ausblenden"));
    onClick(cmdCloseMemo, [this] {
        lshowbemerkung = false;
        layoutbemerkung();
    });
    bemHead->addWidget(cmdCloseMemo);
    bem->addLayout(bemHead);
    editgeb = new xeditbox(QStringLiteral("editgeb"), cntBem);
    editgeb->setPlaceholderText(QStringLiteral("Notiz zu den Beiträgen"));
    editgeb->controlsource = QStringLiteral("gebnotiz");
    edit = new xeditbox(QStringLiteral("edit"), cntBem);
    edit->controlsource = QStringLiteral("bemerkung");
    for (xeditbox *e : {edit, editgeb}) {
        // The boxes lie outside emKind's frame, so they are bound here. They get a function
        // instead of a fixed pointer and so ask emKind for its record when they need it.
        e->bind([this] { return &emKind->ds(); });
        e->setMinimumHeight(scaled(30));
        // With the vertical policy Ignored the boxes' size hints do not count: they share whatever
        // height the bounds from layoutbemerkung leave, down to the minimum set above.
        e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    }
    bem->addWidget(editgeb, 1);
    bem->addWidget(edit, 1);
    outer->addWidget(cntBem, 1);

    // Shown in its window: the bounds follow the window's state from then on.
    new ShowWatch(this, [this] { layoutbemerkung(); });

    connect(cmdAuswahlJahr, &QPushButton::clicked, this, [this] {
        int y = cysDivaJahr->getyear();
        // Year and mode are rewritten together, so the selector must get both before the views are
        // reloaded.
        toggleKindYearMode(y, m_yearmode, appContext().today());
        cysDivaJahr->setyear(y);
        years(cysDivaJahr)->setmode(m_yearmode);
        // filltree copies this caption into the text of chbFilterKJ, so it has to change before
        // onyearchange refills the tree.
        cmdAuswahlJahr->setText(m_yearmode == u"K" ? QStringLiteral("Kalenderjahr")
                                                   : QStringLiteral("Kitajahr"));
        onyearchange(y);
    });
    // The signal is clicked, not toggled: setChecked in Init then does not fill the tree before a
    // child is loaded. A tick means "filter off", hence the negation.
    connect(chbFilterKJ, &QCheckBox::clicked, this, [this](bool off) {
        lfilterkj = !off;
        filltree();
    });
}

// Brings up page 1 and in it the tab whose widget has this object name; with an unknown name the
// current tab stays.
void frmkind::showinnerpage(const QString &name)
{
    showpage(1);
    if (!m_kindpages)
        return;
    for (int i = 0; i < m_kindpages->count(); ++i)
        if (m_kindpages->widget(i)->objectName() == name)
            m_kindpages->setCurrentIndex(i);
}

// ---------------------------------------------------------------- opening and loading

bool frmkind::openWith(const QList<Value> &params)
{
    // value() returns a default Value past the end of the list, so a call without a child or page
    // key is possible.
    return Init(params.value(0), params.value(1));
}

// Settings are read before initdata because filltree works with lfilterkj and the year. False
// means that the base class refused or the child could not be loaded.
bool frmkind::Init(const Value &vkindnr, const Value &cpagekey)
{
    if (!xform::Init(true))
        return false;
    const ViewSettingDefs &view = viewSettingDefs();
    lshowbemerkung = viewFlag(view.bemerkung);
    lallowededit = allowed(u'e');
    cmdPrint->setEnabled(allowed(u'p'));
    const bool ohneFilter = viewFlag(qarn() ? view.kinderOhneFilterQarn : view.kinderOhneFilter);
    // The stored flag says "without filter", which is the opposite of lfilterkj; savesettings
    // turns it round again.
    lfilterkj = !ohneFilter;
    chbFilterKJ->setChecked(ohneFilter);
    cysDivaJahr->setyear(appContext().today().year());
    afterforminit();
    layoutbemerkung();
    if (!initdata(vkindnr, cpagekey))
        return false;
    // Set last: until then changeEvent ignores activation, so the tree is not refilled during
    // opening.
    m_opened = true;
    return true;
}

// Moves the open window on to another child. If savechanges returns false, the present child
// stays.
void frmkind::initdata(const QList<Value> &params)
{
    // What the user changed on the child shown is saved before another child comes.
    if (!savechanges(false))
        return;
    initdata(params.value(0), params.value(1));
}

bool frmkind::initdata(const Value &vkindnr, const Value &cpagekey)
{
    setkeys(vkindnr);
    // A page key that is not a string, such as one left out, falls back to "K", the letter
    // cnavbereich starts with.
    return beginnedit(cpagekey.isString() ? cpagekey.toString() : QStringLiteral("K"));
}

bool frmkind::loadrecord(const Value &key)
{
    if (!initkind(key.toInt()))
        return false;
    // Has to follow initkind, because the task reference is built from the nkindnr set there.
    settaskindikator();
    return true;
}

bool frmkind::initkind(qint64 key)
{
    // On failure nothing below runs, so the title, nkindnr and lmff keep their former values.
    if (!emKind->beginnedit(Value(key)))
        return false;
    const Record &k = emKind->ds();
    const auto t = [&k](const char *f) { return k.value(QString::fromLatin1(f)).toString().trimmed(); };
    setWindowTitle(QStringLiteral("Kind: ") + cwc(t("vorname"), t("name")) + QStringLiteral(", ") +
                   t("strasse") + QStringLiteral(" - ") + t("telefon"));
    lblInternNr->setText(QStringLiteral("[Kind-ID: ") + t("kindid") + u']');
    nkindnr = key;
    lmff = emKind->kind().ismffkind();
    return true;
}

QString frmkind::kindname() const
{
    const Record &k = emKind->ds();
    return cwc(k.value(QStringLiteral("vorname")).toString().trimmed(),
               k.value(QStringLiteral("name")).toString().trimmed());
}

void frmkind::settaskindikator()
{
    if (!cntTaskInidkator)
        return;
    QueryResult r;
    const QString ref = gettaskref();
    // With the option off, the && below stops before the query and the count is 0. A count(*)
    // without grouping gives exactly one row, which is why its first cell is read without a
    // further check.
    const bool on = opt::ltasks.value().toBool();
    // Tasks that cannot be read (told) hide the mark rather than show a count of them.
    const qint64 n =
        on && readChildRows(QStringLiteral("xt"), QStringLiteral("%s\\tasks t"),
                            QStringLiteral("count(*) AS n"),
                            QStringLiteral("(t.erl = 0 OR t.erl IS NULL) AND (t.did1 = ? OR t.did2 = ? OR "
                                           "t.did3 = ?)"),
                            {ref, ref, ref}, QString(), r) == ReadOutcome::Rows
            ? r.rows.at(0).at(0).toInt()
            : 0;
    cntTaskInidkator->setText(QStringLiteral("✔ ") + QString::number(n));
    cntTaskInidkator->setVisible(n > 0);
}

// ---------------------------------------------------------------- the tree

void frmkind::filltree(const QString &cpagekey)
{
    // The nodes depend only on the record, the child's number and this snapshot of settings.
    // Whatever changes the year, mode, filter or record therefore needs a new call to show in the
    // tree.
    KindTreeSettings s;
    s.today = appContext().today();
    s.lfilterkj = lfilterkj;
    s.range = KindYearRange::of(cysDivaJahr->getyear(), m_yearmode, s.today);
    s.lmff = lmff;
    s.lessen = opt::lessen.value().toBool();
    s.larchiv = opt::archiv();
    s.allowed = kindAllowed;
    // Kept in a member because getkeyofnavbereich searches the same nodes later.
    m_nodes = kindTreeNodes(nkindnr, emKind->ds(), s);
    showtree(treenodes(m_nodes), cpagekey);
    chbFilterKJ->setText(QStringLiteral("Filter nach ") + cmdAuswahlJahr->text() +
                         QStringLiteral(" aufheben"));
    pullremarks();
}

// Brings the boxes up to date with emKind's record. filltree ends with it, so a refill of the tree
// refreshes the remarks too.
void frmkind::pullremarks()
{
    edit->pull();
    editgeb->pull();
}

QString frmkind::getkeyofnavbereich() const
{
    return keyOfNavBereich(m_nodes, cnavbereich);
}

void frmkind::onyearchange(int year)
{
    // The tree comes first, as its nodes depend on the new range; after it only the view on
    // display is reloaded.
    filltree();
    if (cactivemodul == u'C') {
        // Must precede initbuchungsjahr, which puts another year into the same calendar; changes
        // still held there would otherwise be lost.
        Embuchungskalender->savekalender();
        Embuchungskalender->initbuchungsjahr(year, m_yearmode, nkindnr, kindname());
    } else if (cactivemodul == u'B') {
        Embuchungsstatus->initbuchungsjahr(year, m_yearmode, nkindnr);
        if (m_zeitleisteshow)
            m_zeitleisteshow(year, m_yearmode, nkindnr);
    } else if (cactivemodul == u'G' && lmff) {
        // The fee overview keeps the year of its own navigation.
        Emmffstatus->initbuchungsjahr(year, m_yearmode, nkindnr, kindname());
    } else if (cactivemodul == u'G' && m_beitragsstatus) {
        m_beitragsstatus(year, m_yearmode, nkindnr);
    }
    // Passed on whichever page is active, so the booking module knows year and mode when it is
    // opened later.
    emBuchung->nviewjahr = year;
    emBuchung->cviewmode = m_yearmode;
}

// ---------------------------------------------------------------- navigation and keys

void frmkind::changeEvent(QEvent *event)
{
    // Coming back to the window refills the tree, so that changes made in another window appear.
    // m_opened and nkindnr keep this from running before a child is loaded.
    xform::changeEvent(event);
    // Not while a step of the form's own asks something.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_opened && nkindnr > 0 && !m_busy)
        filltree();
}

void frmkind::popup(InputControl *control)
{
    // Indexed by page number minus one: page 7 reads keys[6], "emGruKi". A null entry means no
    // popup for that page, and the range test below keeps pages 12 and 13 out of the table. The
    // spelling differs from the object names ("emErzBer" here, "emerzber" there), so one cannot be
    // derived from the other.
    static const char *const keys[] = {"emKind", "emErzBer", "emBelegung",    "emKindBetr",
                                       nullptr,  nullptr,    "emGruKi",       nullptr,
                                       nullptr,  nullptr,    "emEssenBuchung"};
    const int p = activepage();
    if (p >= 1 && p <= 11 && keys[p - 1])
        controlpopup(control, QString::fromLatin1(keys[p - 1]));
}

bool frmkind::search()
{
    openform(QStringLiteral("dsfkinder"));
    // True even if openform could only report that the form is not available.
    return true;
}

QString frmkind::gettaskref() const
{
    return kindTaskRef(nkindnr);
}

// ---------------------------------------------------------------- closing, printing, tasks

void frmkind::savesettings()
{
    const ViewSettingDefs &view = viewSettingDefs();
    storeViewFlag(view.bemerkung, lshowbemerkung);
    storeViewFlag(qarn() ? view.kinderOhneFilterQarn : view.kinderOhneFilter, !lfilterkj);
}

void frmkind::reports(const QString &)
{
    if (!allowed(u'p', true))
        return;
    leditaction = true;
    // Saved first because the dialogs below receive keys, not data. If saving is refused, nothing
    // is printed.
    if (!savechanges())
        return;
    const int p = activepage();
    // Page 5 holds both the calendar ('C') and the booking status ('B'), so the page number alone
    // does not decide.
    if (p == 5 && cactivemodul == u'C') {
        Embuchungskalender->printkalender();
        return;
    }
    // The contract print dialog for the booking or the fee agreement shown.
    if (p == 3 && emBuchung) {
        // The prefix tells the dialog which kind of number follows: a booking with idnr 42 is
        // passed as "BE#42", a fee agreement below with "KB#".
        openform(
            QStringLiteral("frmprintvertrag"),
            {Value(nkindnr), Value(QStringLiteral("BE#") +
                                   QString::number(emBuchung->ds().value(QStringLiteral("idnr")).toInt()))});
        return;
    }
    // module is null when the fee page is only the placeholder; page 4 then ends at the "not
    // available" message below.
    if (p == 4 && m_beitrag.module) {
        openform(QStringLiteral("frmprintvertrag"),
                 {Value(nkindnr),
                  Value(QStringLiteral("KB#") +
                        QString::number(m_beitrag.module->ds().value(QStringLiteral("bgnr")).toInt()))});
        return;
    }
    // The measles information of the child, printed by the contract printing.
    if (p == 1 && cactivemodul == u'I') {
        openform(QStringLiteral("frmmasernimpfinfo"), {Value(QStringLiteral("K")), Value(nkindnr)});
        return;
    }
    const auto &runner = uiHooks().recordReportRunner;
    // Pages 3 to 5 stop here instead of falling through to the general report on the child; the
    // other pages need a registered runner.
    if (p == 3 || p == 4 || p == 5 || !runner) {
        showNotAvailable();
        return;
    }
    runner(QStringLiteral("ki"), Value(nkindnr));
}

void frmkind::createtask()
{
    QString refs = gettaskref();
    // A refused save ends here, without a task. The numbers appended below are read from the
    // modules after saving.
    if (!savechanges())
        return;
    const auto num = [](xeditmodul *m, const char *f) {
        return QString::number(m->ds().value(QString::fromLatin1(f)).toInt());
    };
    // Adds the records shown on the page to the child's reference: on page 7 with gknr 12 and
    // grunr 3 it appends ";gk12;gr3". Pages without a case leave the task tied to the child alone.
    switch (activepage()) {
    case 2:
        refs +=
            QStringLiteral(";eb") + num(emErzber, "idnr") + QStringLiteral(";ad") + num(emErzber, "adrnr");
        break;
    case 3:
        refs += QStringLiteral(";be") + num(emBuchung, "idnr");
        break;
    case 7:
        refs += QStringLiteral(";gk") + num(Emgruki, "gknr") + QStringLiteral(";gr") + num(Emgruki, "grunr");
        break;
    case 11:
        refs += QStringLiteral(";es") + num(emEssenbuchung, "esnr");
        break;
    default:
        break;
    }
    openform(QStringLiteral("sysdemTask"), {Value(QStringLiteral("~NEW~")), Value(refs)});
}

// ---------------------------------------------------------------- the remark panel

void frmkind::togglebemerkung()
{
    // The fee note belongs to the fee page.
    editgeb->setVisible(activepage() == 4);
}

// Works out all bounds afresh from lshowbemerkung and the window state, so it may be called at any
// time and repeatedly: by Init, by both memo labels, on showing and on a change of window state.
void frmkind::layoutbemerkung()
{
    cntBem->setVisible(lshowbemerkung);
    cmdOpenMemo->setVisible(!lshowbemerkung);
    // A maximised window gives the record the whole area: the bounds hold for a window
    // of its own size only (else the area behind would show beside the form).
    QMdiSubWindow *frame = nullptr;
    // Finds the enclosing MDI window, if there is one. It stays null as long as the form has not
    // been placed in one, which is why the call on showing is needed besides the one in Init.
    for (QWidget *p = parentWidget(); p && !frame; p = p->parentWidget())
        frame = qobject_cast<QMdiSubWindow *>(p);
    // The property marks the window as connected; without it each call would add another
    // connection and the handler would run several times per change.
    if (frame && !frame->property("kitaRecordBounds").toBool()) {
        frame->setProperty("kitaRecordBounds", true);
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this] { layoutbemerkung(); });
    }
    const bool filling = frame && frame->isMaximized();
    // The layout's top margin comes off the closed height: at scale 1 that is 532 - 6 = 526.
    const int upper = scaled(532) - layout()->contentsMargins().top();
    setMinimumWidth(scaled(902));
    setMaximumWidth(filling ? QWIDGETSIZE_MAX : scaled(1150));
    m_upper->setMinimumHeight(upper);
    // The upper part may grow only in a maximised window with the panel closed. Otherwise minimum
    // and maximum are equal, and extra height goes to the remark panel.
    m_upper->setMaximumHeight(filling && !lshowbemerkung ? QWIDGETSIZE_MAX : upper);
    if (lshowbemerkung) {
        setMinimumHeight(scaled(602));
        setMaximumHeight(filling ? QWIDGETSIZE_MAX : scaled(900));
        // The panel opens with room for a few lines.
        QWidget *top = window() ? window() : this;
        // Only ever enlarges: a window 532 high goes to 680 at scale 1, a taller one keeps its
        // size. The maximum is raised above first, since the closed panel's limit of 532 would cut
        // the resize short.
        if (!filling && top->height() < scaled(680))
            top->resize(std::max(top->width(), scaled(902)), scaled(680));
    } else {
        // With the panel closed, equal limits fix the height unless the window is maximised.
        setMinimumHeight(scaled(532));
        setMaximumHeight(filling ? QWIDGETSIZE_MAX : scaled(532));
    }
    togglebemerkung();
}

// ---------------------------------------------------------------- registration

void registerKindForms(FormFactory &factory)
{
    // Both names create the same class and differ only in the modal flag, which also decides
    // whether the task mark exists. The makers ignore the parameters; openWith is what reads the
    // child and page key.
    registerForm(factory, QStringLiteral("frmkind"), [](const QList<Value> &) { return new frmkind(false); });
    registerForm(factory, QStringLiteral("frmkindmod"),
                 [](const QList<Value> &) { return new frmkind(true); });
}

} // namespace kita
