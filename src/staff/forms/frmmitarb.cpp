// The staff record form: tree, pages, save pass, new entries, deletion and moving
// between staff members.

#include "staff/forms/frmmitarb.h"

#include "app/viewsettings.h"
#include "children/childbos.h"
#include "children/forms/detaillists.h"
#include "children/forms/stafffunction.h"
#include "children/forms/staffgroupmodule.h"
#include "children/forms/vaccinationmodule.h"
#include "data/datareader.h"
#include "kitayear/kitajahr.h"
#include "staff/forms/absencecalendar.h"
#include "staff/forms/absences.h"
#include "staff/forms/appointments.h"
#include "staff/forms/staffmodules.h"
#include "ui/forms/controls.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/selectors.h"
#include "ui/forms/stafftimeline.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kita {

namespace {

// Builds the staff form, wires its events and describes each tree section as a table entry, then
// loads a person and runs the save pass. Pages are stacked in a fixed order and addressed by
// number from 1, so the page list, pagemodule(), the section table and the page tests must agree.
// Opening a person reads the record into emMitarb, takes nmabnr from it and then fills the tree,
// while the section openers load a page when its node is chosen. The year selector and cyearmode
// feed tree, timeline and calendar alike. The flags leditaction, lnew and lnewmab decide what
// savechanges() stores, undoes or reloads.
QWidget *scrolled(QWidget *content, const QString &name)
{
    auto *area = new QScrollArea;
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// The frame takes the module over through the unique_ptr, so the returned pointer is borrowed and
// must not be deleted. The controls have to be created by build() before bindControls() can find
// them. The page handed back is the scroll area around the frame, not the frame itself.
template <class M> M *module(QWidget *&page, const QString &name)
{
    auto *frame = new xeditmodulframe(std::make_unique<M>());
    frame->setObjectName(name);
    auto *m = static_cast<M *>(frame->em());
    m->build(frame);
    frame->bindControls();
    page = scrolled(frame, QStringLiteral("pg") + name);
    return m;
}

bool may(const QString &area, QChar letter)
{
    return userAllowed(area, letter);
}

} // namespace

// ---------------------------------------------------------------- building

frmmitarb::frmmitarb(bool modal)
    : xrecordform(QStringLiteral("frmmitarb"), QStringLiteral("mi"), QStringLiteral("Mitarbeiter/In"), modal)
{
    // The base class picks the section for a form without a wish of its own from cnavbereich;
    // getkeyofnavbereich() turns this letter into a key of the current tree.
    cnavbereich = u'M';
    lnewkeys = true;
    lreopennode = false;
    // The pages and modules are created first, because the section openers set up next work on
    // them as soon as a node is opened.
    build();
    buildsections();
}

frmmitarb::~frmmitarb() = default;

void frmmitarb::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto *upper = new QHBoxLayout;
    outer->addLayout(upper, 1);

    auto *left = new QVBoxLayout;
    upper->addLayout(left);
    oleTreeMAB = buildtree(this, QStringLiteral("oleTreeMAB"), 290);
    treeModel = oleTreeMAB->model();
    left->addWidget(oleTreeMAB, 1);
    auto *yearRow = new QHBoxLayout;
    left->addLayout(yearRow);
    cysDivaJahr = new xkitayearselector(this);
    cysDivaJahr->setObjectName(QStringLiteral("cysDivaJahr"));
    cysDivaJahr->setmode(cyearmode);
    // The selectable range moves with the current date: in 2024 it runs from 2014 to 2026.
    cysDivaJahr->nminyear = appContext().today().year() - 10;
    cysDivaJahr->nmaxyear = appContext().today().year() + 2;
    cysDivaJahr->setyear(appContext().today().year());
    // The callback is attached after the first setyear(), so that setting the start year cannot
    // reach onyearchange() while emMitarb and the timeline are still null.
    cysDivaJahr->onyearchange = [this](int y) { onyearchange(y); };
    yearRow->addWidget(cysDivaJahr, 1);
    cmdAuswahlJahr = new xbutton(QStringLiteral("cmdAuswahlJahr"), QStringLiteral("Kalenderjahr"), this);
    cmdAuswahlJahr->setToolTip(
        QStringLiteral("Umschalten zwischen Kitajahr (Betreuungsjahr) und Kalenderjahr"));
    cmdAuswahlJahr->validateenabled = false;
    yearRow->addWidget(cmdAuswahlJahr);
    connect(cmdAuswahlJahr, &QPushButton::clicked, this, [this] { toggleyearmode(); });
    chbFilterKJ = new QCheckBox(QStringLiteral("Filter nach Kalenderjahr aufheben"), this);
    chbFilterKJ->setObjectName(QStringLiteral("chbFilterKJ"));
    left->addWidget(chbFilterKJ);
    // The signal clicked fires for the user's clicks but not for setChecked(), so openWith() can
    // preset the box without filling the tree too early. The box is the inverse of the flag:
    // checked means lfilterkj is false.
    connect(chbFilterKJ, &QCheckBox::clicked, this, [this](bool on) {
        lfilterkj = !on;
        filltree();
    });

    auto *right = new QVBoxLayout;
    upper->addLayout(right, 1);
    right->addLayout(buildhead(this));
    right->addWidget(buildpages(this), 1);
    // Index and page number differ by one: m_pages[1] holds the employment module and becomes page
    // 2. Reordering an entry here means changing pagemodule(), the section table and all page
    // tests in both save pass and commands.
    QList<QWidget *> m_pages(12);
    emMitarb = module<emmitarbeiter>(m_pages[0], QStringLiteral("emMitarb"));
    // Choosing another address in the person module ends in takeaddress(), which either adopts it
    // for the entry or switches to the staff member who already has it.
    emMitarb->afterdatasetchanged = [this](qint64 adrnr) { takeaddress(adrnr); };
    emAnstellung = module<emanstellung>(m_pages[1], QStringLiteral("emAnstellung"));
    emAnstellunterbrechung =
        module<emanstellunterbrechung>(m_pages[2], QStringLiteral("emAnstellunterbrechung"));
    Lmfehlzeiten = new lmfehlzeiten;
    m_pages[3] = Lmfehlzeiten;
    // Absences are edited outside this window, so the form comes back to the front, then refreshes
    // the tree and the timeline, both of which show them.
    Lmfehlzeiten->afteredit = [this] {
        activateWindow();
        filltree();
        showtimeline();
    };
    emFehlzeitenkalender = new emfehlzeitenkalender;
    emFehlzeitenkalender->ncolwidth = 19;
    m_pages[4] = scrolled(emFehlzeitenkalender, QStringLiteral("pgemfehlzeitenkalender"));
    lblMessage = new QLabel;
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pages[5] = lblMessage;
    emTermin = module<emtermin>(m_pages[6], QStringLiteral("emTermin"));
    emGrultg = module<emgrultg>(m_pages[7], QStringLiteral("Emgrultg"));
    lmAnstell = new lmanstell;
    m_pages[8] = lmAnstell;
    Emimpfung = new emimpfung(nullptr, QStringLiteral("M"));
    m_pages[9] = scrolled(Emimpfung, QStringLiteral("pgEmimpfung"));
    lmFunktionen = new lmfunktionen;
    m_pages[10] = lmFunktionen;
    emMabfun = module<emmabfun>(m_pages[11], QStringLiteral("emmabfun"));
    for (QWidget *p : m_pages)
        addpage(p);
    for (xdetaillistmodule *l :
         {static_cast<xdetaillistmodule *>(lmAnstell), static_cast<xdetaillistmodule *>(lmFunktionen)})
        l->list->afteredit = [this, l](xlistmodul &) {
            if (l == lmAnstell)
                lmAnstell->setlist(nmabnr, cactivemodul == u'B' ? QStringLiteral("E") : QStringLiteral("A"));
            activateWindow();
            filltree();
        };

    // An interruption of the list opens in its own form.
    lmAnstell->list->beforeedit = [this](xlistmodul &l) {
        // Returning true lets the list go on with its normal edit. That happens without a key,
        // when the row cannot be read, and when its qualifik does not mark an interruption.
        const Value key = l.getlistkey();
        boanstell row;
        if (key.isNull() || !row.read(key) ||
            !isUnterbrechung(row.ds.value(QStringLiteral("qualifik")).toString()))
            return true;
        formsRegistry().doform(QStringLiteral("demFehlzeit"), {key});
        l.requery();
        // The list's own edit is suppressed by the false below, so the follow-up that refreshes
        // the tree and activates the window is called by hand.
        if (l.afteredit)
            l.afteredit(l);
        return false;
    };

    // The remark of the staff member, under the pages.
    cntBem = new QWidget(this);
    cntBem->setObjectName(QStringLiteral("cntBem"));
    auto *bem = new QHBoxLayout(cntBem);
    bem->setContentsMargins(0, 0, 0, 0);
    edtBemerkung = new xeditbox(QStringLiteral("edtBemerkung"), cntBem);
    edtBemerkung->setFixedHeight(edtBemerkung->fontMetrics().height() * 3 + 12);
    bem->addWidget(edtBemerkung, 1);
    auto *closeMemo = new xbutton(QStringLiteral("cmdCloseMemo"), QStringLiteral("x"), cntBem);
    closeMemo->setToolTip(QStringLiteral("Bemerkungsfeld ausblenden"));
    closeMemo->validateenabled = false;
    bem->addWidget(closeMemo, 0, Qt::AlignTop);
    connect(closeMemo, &QPushButton::clicked, this, [this] { showbemerkung(false); });
    right->addWidget(cntBem);

    // The year's employments, monthly values and absences of the person.
    cntUebersicht = new QWidget(this);
    cntUebersicht->setObjectName(QStringLiteral("cntUebersicht"));
    auto *over = new QVBoxLayout(cntUebersicht);
    over->setContentsMargins(0, 0, 0, 0);
    auto *overHead =
        new QLabel(QStringLiteral("Jahresübersicht - Anstellungen und Fehlzeiten"), cntUebersicht);
    overHead->setObjectName(QStringLiteral("lblUebersicht"));
    over->addWidget(overHead);
    tlMAB = new smtlanstellungen(QStringLiteral("tlMAB"), cntUebersicht);
    tlMAB->setMinimumHeight(90);
    over->addWidget(tlMAB);
    outer->addWidget(cntUebersicht);

    QHBoxLayout *buttons = buildbuttons(this);
    outer->addLayout(buttons);
    cmdOpenMemo = new xbutton(QStringLiteral("cmdOpenMemo"), QStringLiteral("..."), this);
    cmdOpenMemo->setToolTip(QStringLiteral("Bemerkungsfeld einblenden"));
    cmdOpenMemo->validateenabled = false;
    connect(cmdOpenMemo, &QPushButton::clicked, this, [this] { showbemerkung(true); });
    buttons->insertWidget(0, cmdOpenMemo);
    cmdClose->validateenabled = false;
    resize(1100, 820);
}

// Gives the module that edits a single record on page n, for the save pass, deletion and the
// delete button. Null means the page has none: the lists 4, 9 and 11, the calendar 5 and the
// message page 6. Pages 1 and 10 also give null, since both belong to emMitarb, which
// savechanges() treats separately.
xeditmodul *frmmitarb::pagemodule(int n) const
{
    switch (n) {
    case 2:
        return emAnstellung;
    case 3:
        return emAnstellunterbrechung;
    case 7:
        return emTermin;
    case 8:
        return emGrultg;
    case 12:
        return emMabfun;
    default:
        return nullptr;
    }
}

// The field and the button that reopens it exclude each other, so one of the two is always
// offered. The flag is kept because savesettings() stores it for the next opening.
void frmmitarb::showbemerkung(bool on)
{
    lshowbemerkung = on;
    cntBem->setVisible(on);
    cmdOpenMemo->setVisible(!on);
}

// ---------------------------------------------------------------- opening and loading

bool frmmitarb::openWith(const QList<Value> &params)
{
    if (!xform::Init(true))
        return false;
    // The first parameter is the person's key, the second an optional page key. A missing,
    // non-text or blank page key ends as "M" below, so the form opens on the person's data.
    const QString key = params.value(1).isString() ? params.value(1).toString().trimmed() : QString();
    const ViewSettingDefs &view = viewSettingDefs();
    showbemerkung(viewFlag(view.mitarbeiterBemerkung));
    lallowededit = allowed(u'e');
    cmdPrint->setEnabled(allowed(u'p'));
    const bool ohneFilter = viewFlag(view.mitarbeiterOhneFilter);
    // The stored setting says "without filter", so the flag takes its opposite and the box takes
    // it as it is. Both must be set before initdata() fills the tree.
    lfilterkj = !ohneFilter;
    chbFilterKJ->setChecked(ohneFilter);
    cysDivaJahr->setyear(appContext().today().year());
    afterforminit();
    if (!initdata(params.value(0), key.isEmpty() ? QStringLiteral("M") : key))
        return false;
    // Set last, because Activate() refills the tree once this is true, which needs a loaded
    // person.
    m_opened = true;
    return true;
}

void frmmitarb::initdata(const QList<Value> &params)
{
    // Pending changes belong to the person still shown, so they are saved before the keys change.
    // No refresh is asked for, as the tree is rebuilt for the next person anyway. A failed save
    // keeps the form where it is.
    if (!savechanges(false))
        return;
    initdata(params.value(0), params.value(1).isString() ? params.value(1).toString().trimmed() : QString());
}

bool frmmitarb::initdata(const Value &vmabnr, const QString &cpagekey)
{
    setkeys(vmabnr);
    return beginnedit(cpagekey);
}

bool frmmitarb::loadrecord(const Value &key)
{
    // The marker for a new entry is accepted with surrounding blanks and in any case, so " ~new~ "
    // counts and is passed on as "~NEW~". Other keys go on as a number.
    lnewmab =
        key.isString() && key.toString().trimmed().compare(QStringLiteral("~NEW~"), Qt::CaseInsensitive) == 0;
    return initmab(lnewmab ? Value(QStringLiteral("~NEW~")) : Value(qint64(key.toInt())));
}

QString frmmitarb::startkey(const QString &ckey) const
{
    // The tree of a new person consists of the single node M, so a wish for another page could not
    // be met.
    return lnewmab ? QStringLiteral("M") : xrecordform::startkey(ckey);
}

void frmmitarb::showtimeline()
{
    // While a new person is entered nmabnr still holds the number of the person shown before,
    // because initmab() leaves it alone. Passing 0 keeps that person's employments out of the
    // timeline.
    tlMAB->showanstellzeiten(cysDivaJahr->getyear(), lnewmab ? 0 : nmabnr, cyearmode);
}

void frmmitarb::showkalender()
{
    emFehlzeitenkalender->tag = personname();
    emFehlzeitenkalender->showjahreskalender(cysDivaJahr->getyear(), QString(), nmabnr, cyearmode);
}

QString frmmitarb::recordname() const
{
    return lnewmab ? QStringLiteral("Neuanlage") : personname();
}

QString frmmitarb::personname() const
{
    // The outer trim removes the joining blank when one part is missing: an empty first name and
    // "Muster" give "Muster", not " Muster".
    const Record &a = emMitarb->emAdr->ds();
    return (a.value(QStringLiteral("vorname")).toString().trimmed() + u' ' +
            a.value(QStringLiteral("name")).toString().trimmed())
        .trimmed();
}

// Loads the person into emMitarb and brings title, remark, vaccination page and timeline in line
// with it. It returns false before touching these if the record cannot be opened. The tree is not
// filled here; callers do that afterwards.
bool frmmitarb::initmab(const Value &key)
{
    emMitarb->lreread = true;
    if (!emMitarb->beginnedit(key))
        return false;
    edtBemerkung->setValue(emMitarb->ds().value(QStringLiteral("bemerkung")));
    if (emMitarb->lnew) {
        // The flag is set here but never cleared here, so a caller that has just stored a new
        // person must reset lnewmab before loading it again.
        lnewmab = true;
        setWindowTitle(QStringLiteral("Neue Mitarbeiterin / neuen Mitarbeiter anlegen"));
        lblInternNr->clear();
    } else {
        // The number comes from the record that was read rather than from the key passed in, so
        // nmabnr always matches the data on the pages.
        nmabnr = emMitarb->ds().value(QStringLiteral("adrnr")).toInt();
        const Record &a = emMitarb->emAdr->ds();
        setWindowTitle(QStringLiteral("Mitarbeiter/In: ") + personname() + QStringLiteral(", ") +
                       a.value(QStringLiteral("strasse")).toString().trimmed() + QStringLiteral(" - ") +
                       a.value(QStringLiteral("telefon")).toString().trimmed());
        lblInternNr->setText(QStringLiteral("[MAB-ID: ") +
                             QString::number(emMitarb->ds().value(QStringLiteral("mabid")).toInt()) + u']');
    }
    Emimpfung->setimpfdaten(emMitarb->ds(), emMitarb->emAdr->ds().value(QStringLiteral("gebdatum")).toDate());
    // The heading is written when the person section, or no section yet, is open. Other sections
    // have set their own heading, which a reload after saving must not replace.
    if (cactivemodul == u'M' || cactivemodul.isNull())
        headline(lnewmab ? QStringLiteral("Neuanlage") : personname(), QStringLiteral("Angaben zur Person"));
    showtimeline();
    return true;
}

// ---------------------------------------------------------------- tree

void frmmitarb::filltree(const QString &cpagekey)
{
    const int year = cysDivaJahr->getyear();
    const QDate today = appContext().today();
    // The caption follows the year button, so toggleyearmode() has to change the button's text
    // before the tree is filled.
    chbFilterKJ->setText(QStringLiteral("Filter nach ") + cmdAuswahlJahr->text() +
                         QStringLiteral(" aufheben"));
    if (lnewmab) {
        m_nodes = {StaffTreeNode{QStringLiteral("M"),
                                 QStringLiteral("Neue Mitarbeiterin / neuen Mitarbeiter anlegen"), QString(),
                                 QStringLiteral("mita")}};
    } else {
        StaffTreeSettings s;
        s.today = today;
        s.lfilterkj = lfilterkj;
        s.range = StaffYearRange::of(year, cyearmode, today);
        const Value masern = opt::mabmasernimpfung.value();
        // An unset option counts as switched on: null gives true, a stored false gives false.
        s.lmasern = masern.isNull() || masern.toBool();
        auto kj = std::make_shared<boextkitajahr>();
        kj->initkitajahr(year, cyearmode);
        // The lambda holds the calendar through a shared_ptr, so it stays alive for as long as any
        // copy of the settings can still ask for operating days.
        s.betriebstage = [kj](const QDate &from, const QDate &to) {
            return kj->getbetriebstage(from, to, true);
        };
        m_nodes = staffTreeNodes(nmabnr, emMitarb->emAdr->ds(), s);
    }
    // The nodes are kept in m_nodes as well as shown, because getkeyofnavbereich() searches that
    // list and not the tree widget.
    showtree(treenodes(m_nodes), cpagekey);
}

QString frmmitarb::getkeyofnavbereich() const
{
    return staffKeyOfNavBereich(m_nodes, cnavbereich);
}

void frmmitarb::onyearchange(int)
{
    // The year passed in is ignored; tree, timeline and calendar each read it from the selector,
    // which must therefore hold the new year already. The calendar is redrawn just while page 5 is
    // open, since its section opener draws it afresh on entry.
    filltree();
    showtimeline();
    if (activepage() == 5)
        showkalender();
}

void frmmitarb::toggleyearmode()
{
    // The year goes through a local variable because changing the mode can also change which year
    // is meant. The selector gets the mode first and then the year, so that the year is understood
    // in the new mode.
    int year = cysDivaJahr->getyear();
    toggleStaffYearMode(year, cyearmode, appContext().today());
    cmdAuswahlJahr->setText(cyearmode == u"B" ? QStringLiteral("Kitajahr") : QStringLiteral("Kalenderjahr"));
    cysDivaJahr->setmode(cyearmode);
    cysDivaJahr->setyear(year);
    onyearchange(year);
}

// ---------------------------------------------------------------- pages

void frmmitarb::entersection(const QString &ckey)
{
    // The second letter of the node key is remembered for later: the f section uses it to choose
    // the kind of absence to list, and newentry() uses it to preset the kind of a new one.
    cactivesubmodul = StaffNodeKey::parse(ckey).submodul;
}

void frmmitarb::buildsections()
{
    const auto key = [](const QString &ckey) { return StaffNodeKey::parse(ckey).key; };
    // Gives back a predicate instead of a result, so the right is looked up when the section asks
    // for it and not while the form is being built.
    const auto right = [](const char *area, QChar letter) {
        return [area, letter] { return may(QString::fromLatin1(area), letter); };
    };
    const auto options = right("mi", u'e');
    const QString person = QStringLiteral("Angaben zur Person");
    const QString staff = QStringLiteral("&Neue/r Mitarbeiter/in");
    const QString group = QStringLiteral("&Neue Gruppenzuordnung");
    const QString anstellung = QStringLiteral("&Neue Anstellung");
    const QString fehlzeit = QStringLiteral("&Neue Fehlzeit");
    const QString funktion = QStringLiteral("&Neue Zusatzfunktion");
    // Offered as the condition for creating another person: during a new entry it is false, so a
    // second one cannot be started on top of it.
    const auto notnew = [this] { return !lnewmab; };
    // The person is read again before the name heads the page.
    for (const QChar letter : {u'M', u'I'})
        addsection({letter,
                    letter == u'M' ? 1 : 10,
                    QString(),
                    false,
                    staff,
                    notnew,
                    {},
                    {},
                    [this, person, letter](const QString &) {
                        // A new person has no stored row to read again, and rereading would put
                        // the input at risk.
                        if (!lnewmab)
                            emMitarb->refreshedit();
                        // The vaccination page is filled from the person record and the birth
                        // date, so it comes after the reread.
                        if (letter == u'I')
                            Emimpfung->setimpfdaten(
                                emMitarb->ds(),
                                emMitarb->emAdr->ds().value(QStringLiteral("gebdatum")).toDate());
                        headline(recordname(), person);
                    }});
    // Case matters in section letters: G shows a hint text without a record, while g opens one
    // assignment in its edit module.
    addsection({u'G',
                6,
                QStringLiteral("Gruppenzuordnungen"),
                false,
                group,
                right("mi", u'n'),
                {},
                {},
                [this](const QString &) {
                    lblMessage->setText(QStringLiteral(
                        "Wählen Sie in der Übersicht eine Zuordnung zur Bearbeitung aus oder drücken "
                        "Sie den Schalter 'Neue Gruppenzuordnung' um eine neue Zuordnung anzulegen."));
                }});
    addsection({u'g',
                8,
                QStringLiteral("Gruppenzuordnung bearbeiten"),
                false,
                group,
                right("mi", u'n'),
                right("mi", u'd'),
                {},
                [this, key](const QString &ckey) { emGrultg->beginnedit(Value(key(ckey)), Value(nmabnr)); }});
    // Both letters share page 9 and differ in the filter: A lists "A", B lists "E". The afteredit
    // handler in build() repeats this mapping and must be kept in step.
    for (const QChar letter : {u'A', u'B'})
        addsection(
            {letter, 9,
             letter == u'B' ? QStringLiteral("Ersatzkraftanstellungen") : QStringLiteral("Anstellungen"),
             false, anstellung, right("mi", u'n'), right("mi", u'd'), options,
             [this, letter](const QString &) {
                 lmAnstell->setlist(nmabnr, letter == u'B' ? QStringLiteral("E") : QStringLiteral("A"));
             }});
    addsection({u'a', 2, QStringLiteral("Anstellung bearbeiten"), false, anstellung, right("mi", u'n'),
                right("mi", u'd'), options, [this, key](const QString &ckey) {
                    emAnstellung->beginnedit(Value(key(ckey)), Value(nmabnr));
                }});
    addsection({u'u', 3, QStringLiteral("Anstellungsunterbrechung bearbeiten"), false, anstellung,
                right("mi", u'n'), right("mi", u'd'), options, [this, key](const QString &ckey) {
                    emAnstellunterbrechung->beginnedit(Value(key(ckey)), Value(nmabnr));
                }});
    addsection({u'C',
                5,
                QStringLiteral("Fehlzeitenkalender"),
                false,
                fehlzeit,
                right("te", u'n'),
                {},
                options,
                [this](const QString &) { showkalender(); }});
    for (const QChar letter : {u'F', u'f'})
        addsection({letter, 4, QStringLiteral("Fehlzeiten"), false, fehlzeit, right("te", u'n'),
                    right("te", u'd'), options, [this, letter](const QString &) {
                        // F passes an empty filter, while f passes the remembered letter in upper
                        // case, so a sub letter u lists under "U".
                        Lmfehlzeiten->setlist(nmabnr, letter == u'F' ? QString()
                                                                     : QString(cactivesubmodul).toUpper());
                    }});
    addsection({u't', 7, QStringLiteral("Fehlzeiten bearbeiten"), false, fehlzeit, right("te", u'n'),
                right("te", u'd'), options,
                [this, key](const QString &ckey) { emTermin->beginnedit(Value(key(ckey)), Value()); }});
    addsection({u'Q', 11, QStringLiteral("Zusatzfunktionen/Qualifikationen"), false, funktion,
                right("mi", u'n'), right("mi", u'd'), options,
                [this](const QString &) { lmFunktionen->setlist(nmabnr); }});
    addsection({u'q', 12, QStringLiteral("Zusatzfunktionen/Qualifikationen"), false, funktion,
                right("mf", u'n'), right("mf", u'd'), options, [this, key](const QString &ckey) {
                    // The function module expects its preset as text: for person 42 it receives
                    // "_adrnr=42", where other modules take the bare number.
                    emMabfun->beginnedit(Value(key(ckey)),
                                         Value(QStringLiteral("_adrnr=") + QString::number(nmabnr)));
                }});
}

// ---------------------------------------------------------------- the save pass

bool frmmitarb::savechanges(bool refresh, bool prompt)
{
    // Marks the form as busy for the whole pass. Activate() checks m_busy, so a message box
    // closing during the save cannot refill the tree halfway through.
    const Busy busy(m_busy);
    cmdSave->setEnabled(lallowededit);
    // Without the right to edit there is nothing to store, and true lets the caller go on with its
    // page change, printing or closing.
    if (!lallowededit)
        return true;
    const QString mode = prompt ? QStringLiteral("PROMPT") : QStringLiteral("NOPROMPT");
    const int p = activepage();
    bool result = true;
    if (leditaction) {
        // Has to come before the values are read below, so that input in the control still holding
        // the focus is not missed.
        refreshactivecontrol();
        Record &r = emMitarb->ds();
        const QString bem = edtBemerkung->value().toString().trimmed();
        r.set(QStringLiteral("bemerkung"), Value(bem));
        if (p == 10 && !Emimpfung->getimpfdaten(r))
            return false;
        // The remark sits under all pages, so a changed one saves the person even while, say, page
        // 2 is open. Both sides are trimmed: "Text " against a stored "Text" is no change. Pages 1
        // and 10 edit the person record itself and always save it.
        const bool person =
            p == 1 || p == 10 ||
            bem != emMitarb->bo()->dso.valueOr(QStringLiteral("bemerkung"), Value()).toString().trimmed();
        if (person) {
            // Remembered before saving, because the module's own flag may change once the record
            // is stored.
            const bool wasnew = emMitarb->lnew;
            result = savepagemodule(emMitarb, mode);
            // A true result alone does not prove that something was stored; the person is read
            // again just when the module ended with "S".
            if (result && emMitarb->cendaction == u"S") {
                nmabnr = emMitarb->ds().value(QStringLiteral("adrnr")).toInt();
                if (wasnew)
                    nav.refreshkey(Value(nmabnr));
                // The number is known now, so the flag is cleared before initmab(), which would
                // otherwise title the page as a new entry.
                lnewmab = false;
                initmab(Value(nmabnr));
            }
        }
        // The open page's own changes are saved in the same pass, not dropped by the next one.
        if (result)
            if (xeditmodul *m = pagemodule(p))
                result = savepagemodule(m, mode);
        if (result) {
            if (refresh) {
                filltree();
                showtimeline();
            }
            // The flags are cleared after both saves have succeeded. After a failure leditaction
            // stays set, so the input remains pending and the next pass tries again.
            leditaction = false;
            lnew = false;
        }
    } else {
        // No change was made, so a new record that was begun on this page is undone instead of
        // stored empty.
        if (xeditmodul *m = pagemodule(p); m && m->lnew)
            m->endedit(QStringLiteral("UNDO"));
        lnew = false;
        if (refresh)
            filltree();
    }
    // While a new entry is still open the button reads "Abbrechen" and must keep doing so;
    // otherwise it returns to its normal text and state.
    if (!lnew)
        setdeletebutton();
    cmdSave->setEnabled(lallowededit && leditaction);
    return result;
}

} // namespace kita
