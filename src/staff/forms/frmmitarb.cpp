// The staff record form: tree, pages, save pass, new entries, deletion and moving
// between staff members.

#include "staff/forms/frmmitarb.h"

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

constexpr int kKeyRole = Qt::UserRole + 1;

struct Busy
{
    explicit Busy(int &n) : n(n) { ++n; }
    ~Busy() { --n; }
    int &n;
};

QWidget *scrolled(QWidget *content, const QString &name)
{
    auto *area = new QScrollArea;
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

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

const IniProfile &userIni()
{
    return appContext().ini(IniScope::User);
}

} // namespace

// ---------------------------------------------------------------- building

frmmitarb::frmmitarb(bool modal) : m_modal(modal)
{
    cname = QStringLiteral("frmmitarb");
    cmoduleid = QStringLiteral("mi");
    cmoduleperm = QStringLiteral("v");
    lfixmandant = true;
    lmodal = modal;
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Mitarbeiter/In"));
    nav.toolbar = [this](bool atfirst, bool atlast) {
        if (xstdtoolbar *t = toolbars().oToolbar; t && isActiveForm())
            t->refreshnavigatorbuttons(atfirst, atlast);
    };
    build();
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
    treeModel = new QStandardItemModel(this);
    oleTreeMAB = new QTreeView(this);
    oleTreeMAB->setObjectName(QStringLiteral("oleTreeMAB"));
    oleTreeMAB->setModel(treeModel);
    oleTreeMAB->setHeaderHidden(true);
    oleTreeMAB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    oleTreeMAB->setFixedWidth(290);
    left->addWidget(oleTreeMAB, 1);
    connect(oleTreeMAB, &QTreeView::clicked, this, [this](const QModelIndex &i) {
        const QString key = i.data(kKeyRole).toString().trimmed();
        if (!key.isEmpty() && key != cactivekey)
            openeditmodul(key);
    });
    auto *yearRow = new QHBoxLayout;
    left->addLayout(yearRow);
    cysDivaJahr = new xkitayearselector(this);
    cysDivaJahr->setObjectName(QStringLiteral("cysDivaJahr"));
    cysDivaJahr->setmode(cyearmode);
    cysDivaJahr->nminyear = appContext().today().year() - 10;
    cysDivaJahr->nmaxyear = appContext().today().year() + 2;
    cysDivaJahr->setyear(appContext().today().year());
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
    connect(chbFilterKJ, &QCheckBox::clicked, this, [this](bool on) {
        lfilterkj = !on;
        filltreemab();
    });

    auto *right = new QVBoxLayout;
    upper->addLayout(right, 1);
    auto *head = new QHBoxLayout;
    right->addLayout(head);
    auto *heads = new QVBoxLayout;
    head->addLayout(heads, 1);
    lblHead = new QLabel(this);
    lblHead->setObjectName(QStringLiteral("lblHead"));
    QFont big = lblHead->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblHead->setFont(big);
    lblSection = new QLabel(this);
    lblSection->setObjectName(QStringLiteral("lblSection"));
    heads->addWidget(lblHead);
    heads->addWidget(lblSection);
    lblInternNr = new QLabel(this);
    lblInternNr->setObjectName(QStringLiteral("lblInternNr"));
    head->addWidget(lblInternNr, 0, Qt::AlignTop);

    pfr1 = new QStackedWidget(this);
    pfr1->setObjectName(QStringLiteral("pfr1"));
    right->addWidget(pfr1, 1);
    m_pages.resize(12);
    emMitarb = module<emmitarbeiter>(m_pages[0], QStringLiteral("emMitarb"));
    emMitarb->afterdatasetchanged = [this](qint64 adrnr) { takeaddress(adrnr); };
    emAnstellung = module<emanstellung>(m_pages[1], QStringLiteral("emAnstellung"));
    emAnstellunterbrechung =
        module<emanstellunterbrechung>(m_pages[2], QStringLiteral("emAnstellunterbrechung"));
    Lmfehlzeiten = new lmfehlzeiten;
    m_pages[3] = Lmfehlzeiten;
    Lmfehlzeiten->afteredit = [this] {
        activateWindow();
        filltreemab();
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
        pfr1->addWidget(p);
    for (xdetaillistmodule *l :
         {static_cast<xdetaillistmodule *>(lmAnstell), static_cast<xdetaillistmodule *>(lmFunktionen)})
        l->list->afteredit = [this, l](xlistmodul &) {
            if (l == lmAnstell)
                lmAnstell->setlist(nmabnr, cactivemodul == u'B' ? QStringLiteral("E") : QStringLiteral("A"));
            activateWindow();
            filltreemab();
        };

    // An interruption of the list opens in its own form.
    lmAnstell->list->beforeedit = [this](xlistmodul &l) {
        const Value key = l.getlistkey();
        boanstell row;
        if (key.isNull() || !row.read(key) ||
            !isUnterbrechung(row.ds.value(QStringLiteral("qualifik")).toString()))
            return true;
        formsRegistry().doform(QStringLiteral("demFehlzeit"), {key});
        l.requery();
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

    auto *buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    cmdOpenMemo = new xbutton(QStringLiteral("cmdOpenMemo"), QStringLiteral("..."), this);
    cmdOpenMemo->setToolTip(QStringLiteral("Bemerkungsfeld einblenden"));
    cmdOpenMemo->validateenabled = false;
    connect(cmdOpenMemo, &QPushButton::clicked, this, [this] { showbemerkung(true); });
    buttons->addWidget(cmdOpenMemo);
    buttons->addStretch(1);
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new xbutton(QString::fromLatin1(name), caption, this);
        buttons->addWidget(b);
        return b;
    };
    cmdSave = button("cmdSave", QStringLiteral("Speichern"));
    cmdClose = button("cmdClose", QStringLiteral("S&chließen"));
    cmdNew = button("cmdNew", QStringLiteral("&Neu"));
    cmdNewOpt = new QToolButton(this);
    cmdNewOpt->setObjectName(QStringLiteral("cmdNewOpt"));
    cmdNewOpt->setText(QStringLiteral("▼"));
    cmdNewOpt->setToolTip(QStringLiteral("Neue Einträge anlegen"));
    buttons->addWidget(cmdNewOpt);
    cmdPrint = button("cmdPrint", QStringLiteral("&Drucken"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Entfernen"));
    cmdFind = button("cmdFind", QStringLiteral("&Suchen"));
    cmdClose->validateenabled = false;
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
    resize(1100, 820);
}

void frmmitarb::showpage(int n)
{
    pfr1->setCurrentWidget(page(n));
}

int frmmitarb::activepage() const
{
    return int(m_pages.indexOf(pfr1->currentWidget())) + 1;
}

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
    const QString key = params.value(1).isString() ? params.value(1).toString().trimmed() : QString();
    const IniProfile &user = userIni();
    const IniProfile &sys = appContext().ini(IniScope::System);
    const QString bemDefault = sys.get(QStringLiteral("Ansicht"),
                                       QStringLiteral("MitarbeiterBemerkungAnzeigen"), QStringLiteral("0"));
    showbemerkung(
        user.get(QStringLiteral("Ansicht"), QStringLiteral("MitarbeiterBemerkungAnzeigen"), bemDefault)
            .trimmed() == u"1");
    lallowededit = allowed(u'e');
    cmdPrint->setEnabled(allowed(u'p'));
    const bool ohneFilter = user.getbool(QStringLiteral("Ansicht"), QStringLiteral("MitarbeiterOhneFilter"),
                                         opt::lqarn.value().toBool());
    lfilterkj = !ohneFilter;
    chbFilterKJ->setChecked(ohneFilter);
    cysDivaJahr->setyear(appContext().today().year());
    afterforminit();
    if (!initdata(params.value(0), key.isEmpty() ? QStringLiteral("M") : key))
        return false;
    m_opened = true;
    return true;
}

void frmmitarb::initdata(const QList<Value> &params)
{
    if (!savechanges(false))
        return;
    initdata(params.value(0), params.value(1).isString() ? params.value(1).toString().trimmed() : QString());
}

bool frmmitarb::initdata(const Value &vmabnr, const QString &cpagekey)
{
    setkeys(vmabnr);
    return beginnedit(cpagekey);
}

bool frmmitarb::setkeys(const Value &vmabnr)
{
    KeyList list;
    const QString text = vmabnr.isString() ? vmabnr.toString().trimmed() : QString();
    if (text.compare(QStringLiteral("~NEW~"), Qt::CaseInsensitive) == 0) {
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
        if (rows.newRecord) {
            list.keys << Value(QStringLiteral("~NEW~"));
            list.selected = int(list.keys.size()) - 1;
        }
        if (list.selected < 0 && !list.keys.isEmpty())
            list.selected = 0;
    } else if (vmabnr.toInt() > 0) {
        list.keys << Value(qint64(vmabnr.toInt()));
        list.selected = 0;
    }
    return nav.initkeys(list);
}

bool frmmitarb::beginnedit(const QString &ckey)
{
    lnewmab = false;
    if (!nav.haselements()) {
        MsgInfo(QStringLiteral("Ungültige Schlüsseltabelle"));
        if (m_opened)
            closeForm();
        return false;
    }
    const Value key = nav.getactivekey();
    lnewmab =
        key.isString() && key.toString().trimmed().compare(QStringLiteral("~NEW~"), Qt::CaseInsensitive) == 0;
    if (!initmab(lnewmab ? Value(QStringLiteral("~NEW~")) : Value(qint64(key.toInt()))))
        return false;
    filltreemab(QStringLiteral("~"));
    openeditmodul(lnewmab ? QStringLiteral("M") : ckey.isEmpty() ? getkeyofnavbereich() : ckey);
    return true;
}

void frmmitarb::showtimeline()
{
    tlMAB->showanstellzeiten(cysDivaJahr->getyear(), lnewmab ? 0 : nmabnr, cyearmode);
}

void frmmitarb::showkalender()
{
    emFehlzeitenkalender->tag = personname();
    emFehlzeitenkalender->showjahreskalender(cysDivaJahr->getyear(), QString(), nmabnr, cyearmode);
}

QString frmmitarb::personname() const
{
    const Record &a = emMitarb->emAdr->ds();
    return (a.value(QStringLiteral("vorname")).toString().trimmed() + u' ' +
            a.value(QStringLiteral("name")).toString().trimmed())
        .trimmed();
}

bool frmmitarb::initmab(const Value &key)
{
    emMitarb->lreread = true;
    if (!emMitarb->beginnedit(key))
        return false;
    edtBemerkung->setValue(emMitarb->ds().value(QStringLiteral("bemerkung")));
    if (emMitarb->lnew) {
        lnewmab = true;
        setWindowTitle(QStringLiteral("Neue Mitarbeiterin / neuen Mitarbeiter anlegen"));
        lblInternNr->clear();
    } else {
        nmabnr = emMitarb->ds().value(QStringLiteral("adrnr")).toInt();
        const Record &a = emMitarb->emAdr->ds();
        setWindowTitle(QStringLiteral("Mitarbeiter/In: ") + personname() + QStringLiteral(", ") +
                       a.value(QStringLiteral("strasse")).toString().trimmed() + QStringLiteral(" - ") +
                       a.value(QStringLiteral("telefon")).toString().trimmed());
        lblInternNr->setText(QStringLiteral("[MAB-ID: ") +
                             QString::number(emMitarb->ds().value(QStringLiteral("mabid")).toInt()) + u']');
    }
    Emimpfung->setimpfdaten(emMitarb->ds(), emMitarb->emAdr->ds().value(QStringLiteral("gebdatum")).toDate());
    if (cactivemodul == u'M' || cactivemodul.isNull())
        headline(lnewmab ? QStringLiteral("Neuanlage") : personname(), QStringLiteral("Angaben zur Person"));
    showtimeline();
    return true;
}

// ---------------------------------------------------------------- tree

void frmmitarb::filltreemab(const QString &cpagekey)
{
    const int year = cysDivaJahr->getyear();
    const QDate today = appContext().today();
    chbFilterKJ->setText(QStringLiteral("Filter nach ") + cmdAuswahlJahr->text() +
                         QStringLiteral(" aufheben"));
    treeModel->clear();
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
        s.lmasern = masern.isNull() || masern.toBool();
        auto kj = std::make_shared<boextkitajahr>();
        kj->initkitajahr(year, cyearmode);
        s.betriebstage = [kj](const QDate &from, const QDate &to) {
            return kj->getbetriebstage(from, to, true);
        };
        m_nodes = staffTreeNodes(nmabnr, emMitarb->emAdr->ds(), s);
    }
    QHash<QString, QStandardItem *> items;
    for (const StaffTreeNode &n : m_nodes) {
        auto *item = new QStandardItem(n.text);
        item->setData(n.key, kKeyRole);
        item->setData(n.image, Qt::UserRole + 2);
        QStandardItem *parent = items.value(n.parent);
        (parent ? parent : treeModel->invisibleRootItem())->appendRow(item);
        items.insert(n.key, item);
    }
    oleTreeMAB->expandAll();
    const QString key = cpagekey == u"~" ? QString() : cpagekey.isEmpty() ? cactivekey : cpagekey;
    selectpagenode(key);
}

void frmmitarb::selectpagenode(const QString &cpagekey)
{
    if (cpagekey.isEmpty())
        return;
    const QModelIndexList hits = treeModel->match(treeModel->index(0, 0), kKeyRole, cpagekey, 1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
    if (!hits.isEmpty())
        oleTreeMAB->setCurrentIndex(hits.first());
    else
        oleTreeMAB->clearSelection();
}

QString frmmitarb::getkeyofnavbereich() const
{
    return staffKeyOfNavBereich(m_nodes, cnavbereich);
}

void frmmitarb::headline(const QString &chead, const QString &csection)
{
    lblHead->setText(chead.trimmed());
    lblSection->setText(csection.trimmed());
}

void frmmitarb::onyearchange(int)
{
    filltreemab();
    showtimeline();
    if (activepage() == 5)
        showkalender();
}

void frmmitarb::toggleyearmode()
{
    int year = cysDivaJahr->getyear();
    toggleStaffYearMode(year, cyearmode, appContext().today());
    cmdAuswahlJahr->setText(cyearmode == u"B" ? QStringLiteral("Kitajahr") : QStringLiteral("Kalenderjahr"));
    cysDivaJahr->setmode(cyearmode);
    cysDivaJahr->setyear(year);
    onyearchange(year);
}

// ---------------------------------------------------------------- pages

bool frmmitarb::openeditmodul(const QString &ckey)
{
    if (ckey.isEmpty())
        return false;
    const Busy busy(m_busy);
    const StaffNodeKey k = StaffNodeKey::parse(ckey);
    if (!savechanges()) {
        selectpagenode(cactivekey);
        return false;
    }
    cactivekey = ckey;
    selectpagenode(ckey);
    cnavbereich = k.modul.toUpper();
    cmdDelete->setEnabled(false);
    cmdNew->setEnabled(allowed(u'n'));
    cmdNewOpt->show();
    cactivemodul = k.modul;
    cactivesubmodul = k.submodul;
    headline(QString(), QString());
    const bool mi_n = may(QStringLiteral("mi"), u'n'), mi_d = may(QStringLiteral("mi"), u'd');
    const bool te_n = may(QStringLiteral("te"), u'n'), te_d = may(QStringLiteral("te"), u'd');
    const auto buttons = [&](const QString &caption, bool newOn, bool deleteOn, bool options) {
        cmdNew->setText(caption);
        cmdNew->setEnabled(newOn);
        cmdDelete->setEnabled(deleteOn);
        cmdNewOpt->setVisible(options);
        cmdNewOpt->setEnabled(may(QStringLiteral("mi"), u'e'));
    };
    const QString anstellung = QStringLiteral("&Neue Anstellung");
    const QString fehlzeit = QStringLiteral("&Neue Fehlzeit");
    switch (k.modul.unicode()) {
    case u'M':
    case u'I':
        if (!lnewmab)
            emMitarb->refreshedit();
        showpage(k.modul == u'M' ? 1 : 10);
        if (k.modul == u'I')
            Emimpfung->setimpfdaten(emMitarb->ds(),
                                    emMitarb->emAdr->ds().value(QStringLiteral("gebdatum")).toDate());
        headline(lnewmab ? QStringLiteral("Neuanlage") : personname(), QStringLiteral("Angaben zur Person"));
        buttons(QStringLiteral("&Neue/r Mitarbeiter/in"), !lnewmab, false, false);
        break;
    case u'G':
        showpage(6);
        lblMessage->setText(
            QStringLiteral("Wählen Sie in der Übersicht eine Zuordnung zur Bearbeitung aus oder drücken "
                           "Sie den Schalter 'Neue Gruppenzuordnung' um eine neue Zuordnung anzulegen."));
        headline(QString(), QStringLiteral("Gruppenzuordnungen"));
        buttons(QStringLiteral("&Neue Gruppenzuordnung"), mi_n, false, false);
        break;
    case u'g':
        showpage(8);
        emGrultg->beginnedit(Value(k.key), Value(nmabnr));
        headline(QString(), QStringLiteral("Gruppenzuordnung bearbeiten"));
        buttons(QStringLiteral("&Neue Gruppenzuordnung"), mi_n, mi_d, false);
        break;
    case u'A':
    case u'B':
        showpage(9);
        lmAnstell->setlist(nmabnr, k.modul == u'B' ? QStringLiteral("E") : QStringLiteral("A"));
        headline(QString(), k.modul == u'B' ? QStringLiteral("Ersatzkraftanstellungen")
                                            : QStringLiteral("Anstellungen"));
        buttons(anstellung, mi_n, mi_d, true);
        break;
    case u'a':
        showpage(2);
        emAnstellung->beginnedit(Value(k.key), Value(nmabnr));
        headline(QString(), QStringLiteral("Anstellung bearbeiten"));
        buttons(anstellung, mi_n, mi_d, true);
        break;
    case u'u':
        showpage(3);
        emAnstellunterbrechung->beginnedit(Value(k.key), Value(nmabnr));
        headline(QString(), QStringLiteral("Anstellungsunterbrechung bearbeiten"));
        buttons(anstellung, mi_n, mi_d, true);
        break;
    case u'C':
        showpage(5);
        showkalender();
        headline(QString(), QStringLiteral("Fehlzeitenkalender"));
        buttons(fehlzeit, te_n, false, true);
        break;
    case u'F':
    case u'f':
        showpage(4);
        Lmfehlzeiten->setlist(nmabnr, k.modul == u'F' ? QString() : QString(k.submodul).toUpper());
        headline(QString(), QStringLiteral("Fehlzeiten"));
        buttons(fehlzeit, te_n, te_d, true);
        break;
    case u't':
        showpage(7);
        emTermin->beginnedit(Value(k.key), Value());
        headline(QString(), QStringLiteral("Fehlzeiten bearbeiten"));
        buttons(fehlzeit, te_n, te_d, true);
        break;
    case u'Q':
        showpage(11);
        lmFunktionen->setlist(nmabnr);
        headline(QString(), QStringLiteral("Zusatzfunktionen/Qualifikationen"));
        buttons(QStringLiteral("&Neue Zusatzfunktion"), mi_n, mi_d, true);
        break;
    case u'q':
        showpage(12);
        emMabfun->beginnedit(Value(k.key), Value(QStringLiteral("_adrnr=") + QString::number(nmabnr)));
        headline(QString(), QStringLiteral("Zusatzfunktionen/Qualifikationen"));
        buttons(QStringLiteral("&Neue Zusatzfunktion"), may(QStringLiteral("mf"), u'n'),
                may(QStringLiteral("mf"), u'd'), true);
        break;
    default:
        break;
    }
    cmdSave->setEnabled(lallowededit && leditaction);
    return true;
}

// ---------------------------------------------------------------- the save pass

bool frmmitarb::savepagemodule(xeditmodul *m, const QString &mode)
{
    if (!m->bo()->lactive && !m->lnew)
        return true;
    if (!m->allowed(u'e', false) && !(m->lnew && m->allowed(u'n', false)))
        return m->endedit(QStringLiteral("UNDO"));
    return m->endedit(mode);
}

bool frmmitarb::savechanges(bool refresh, bool prompt)
{
    const Busy busy(m_busy);
    cmdSave->setEnabled(lallowededit);
    if (!lallowededit)
        return true;
    const QString mode = prompt ? QStringLiteral("PROMPT") : QStringLiteral("NOPROMPT");
    const int p = activepage();
    bool result = true;
    if (leditaction) {
        refreshactivecontrol();
        Record &r = emMitarb->ds();
        const QString bem = edtBemerkung->value().toString().trimmed();
        r.set(QStringLiteral("bemerkung"), Value(bem));
        if (p == 10 && !Emimpfung->getimpfdaten(r))
            return false;
        const bool person =
            p == 1 || p == 10 ||
            bem != emMitarb->bo()->dso.valueOr(QStringLiteral("bemerkung"), Value()).toString().trimmed();
        if (person) {
            const bool wasnew = emMitarb->lnew;
            result = savepagemodule(emMitarb, mode);
            if (result && emMitarb->cendaction == u"S") {
                nmabnr = emMitarb->ds().value(QStringLiteral("adrnr")).toInt();
                if (wasnew)
                    nav.refreshkey(Value(nmabnr));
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
                filltreemab();
                showtimeline();
            }
            leditaction = false;
            lnew = false;
        }
    } else {
        if (xeditmodul *m = pagemodule(p); m && m->lnew)
            m->endedit(QStringLiteral("UNDO"));
        lnew = false;
        if (refresh)
            filltreemab();
    }
    if (!lnew)
        setdeletebutton();
    cmdSave->setEnabled(lallowededit && leditaction);
    return result;
}

} // namespace kita
