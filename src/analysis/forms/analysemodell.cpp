/*
 * Builds and drives the editor for one analysis model: a header bound to the model's record, a
 * grid of children with their monthly bookings, and pages for staff, parent fees and results. The
 * record holds the header fields, while the lines and calculated figures live in boANA, which the
 * pages and dialogs share. A new or opened record first loads boANA and then has the grids filled
 * from it; an accepted grid edit goes into boANA, refreshes the affected row and the result rows,
 * and marks the form as changed. Saving runs the other way: the totals are calculated into the
 * record first, and the lines are written once the record has its key. m_filling separates the
 * program's own cell changes from typed ones, and lprotected and lreadonly block edits.
 */
#include "analysis/forms/analysemodell.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/analysisstore.h"
#include "analysis/forms/addkinder.h"
#include "analysis/forms/buchungsdetails.h"
#include "analysis/forms/keyupfilter.h"
#include "analysis/forms/modellbeitraege.h"
#include "analysis/forms/modellergebnis.h"
#include "analysis/forms/modellpersonal.h"
#include "analysis/modellzellen.h"
#include "data/bofactory.h"
#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/grids.h"
#include "ui/forms/runmodal.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// Shown for both a read-only user and a protected model when maychange is asked to report, and for
// read-only users on creating, copying and saving.
const QString kNoRight = QStringLiteral("Sie haben keine Berechtigung für diese Funktion!");

// The line of the engine a grid row shows.
constexpr int kLineRole = Qt::UserRole + 60;

} // namespace

// ---------------------------------------------------------------- creation text

ModellVorgabe ModellVorgabe::parse(const QString &text)
{
    // Missing parts do no harm, because value() yields an empty string past the end. "2023#T#17#K"
    // gives year 2023, no actual figures, area 17 and mode K; "2023" alone gives area 0 and mode
    // B.
    const QStringList f = text.split(u'#');
    ModellVorgabe v;
    v.jahr = f.value(0).trimmed().toInt();
    v.ohneIstdaten = f.value(1).trimmed() == u"T";
    v.bereich = f.value(2).trimmed().toLongLong();
    // Anything other than K becomes B, so the rest of the editor has just two modes to deal with.
    v.mode = f.value(3).trimmed() == u"K" ? QStringLiteral("K") : QStringLiteral("B");
    return v;
}

// Counterpart of parse, so the order of the four parts must stay the same in both. An area of 0 is
// written as an empty part and read back as 0: year 2023 without flag or area in mode B becomes
// "2023###B".
QString ModellVorgabe::text() const
{
    return QString::number(jahr) + u'#' + (ohneIstdaten ? QStringLiteral("T") : QString()) + u'#' +
           (bereich > 0 ? QString::number(bereich) : QString()) + u'#' + mode;
}

// ---------------------------------------------------------------- editor

emanalyse::emanalyse()
    : xeditmodul([] {
          // The record object comes from the catalogue and may be null, hence the test before its
          // key mode is set. copyanalyse sets the same mode on the record it creates, and the two
          // should stay alike.
          std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("na"));
          if (bo)
              bo->cautokeymode = QStringLiteral("Md");
          return bo;
      }()),
      boANA(std::make_unique<boanalyseabrechnung>())
{
    cmoduleid = QStringLiteral("an");
    // Read once here, before build runs, because the header, the fee page and the funding row all
    // depend on it.
    lshowbetraege = currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));
    lreadonly = currentUser().isreader();
}

// m_newist is set when afternewdataset has created the actual figures, and goes back to 0 after a
// save or a successful removal. A value above 0 here therefore means that no saved model refers to
// them yet.
emanalyse::~emanalyse()
{
    // A new model left without saving takes its actual-figures analysis with it.
    if (m_newist > 0) {
        AnalysisStore store;
        store.removeAnalysis(m_newist);
    }
}

// The handlers capture this editor and use the frame as their context, so Qt drops them together
// with the frame; the editor must live as long as the frame can still send signals. The grids and
// the staff page have to exist before the two init calls at the end.
void emanalyse::build(xeditmodulframe *frame, xform *form)
{
    m_form = form;
    auto *outer = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    chkProtected = new QCheckBox(QStringLiteral("Geschützt "), frame);
    chkProtected->setObjectName(QStringLiteral("chkGeschuetzt"));
    cmdCopy = new xbutton(QStringLiteral("cmdCopy"), QStringLiteral("Analyse kopieren"), frame);
    head->addStretch();
    chkBezirk = new QCheckBox(QStringLiteral("Analyse für Bezirksförderung (Faktor 4,5 + 1)"), frame);
    chkBezirk->setObjectName(QStringLiteral("chkBezirk"));
    head->addWidget(chkBezirk);
    cmdExport = new xbutton(QStringLiteral("cmdExport"), QStringLiteral(" Analyse exportieren"), frame);
    cmdExport->setToolTip(QStringLiteral("Analysetabelle nach Excel exportieren"));
    head->addWidget(cmdExport);
    QObject::connect(cmdExport, &QPushButton::clicked, frame, [this] { exporttocalc(); });
    cmdSend = new xbutton(QStringLiteral("cmdSend"), QStringLiteral(" Analyse versenden"), frame);
    cmdSend->setToolTip(QStringLiteral("Analysetabelle nach Excel exportieren und per E-Mail versenden."));
    cmdSend->setVisible(mailactive());
    head->addWidget(cmdSend);
    QObject::connect(cmdSend, &QPushButton::clicked, frame, [this] { send(); });
    head->addWidget(cmdCopy);
    head->addWidget(chkProtected);
    QObject::connect(chkBezirk, &QCheckBox::toggled, frame, [this](bool on) {
        // The district's funding counts integrative children with the factor 5.5.
        boANA->lbezirkabrechnung = on;
        boANA->nfaktor45 = on ? 5.5 : 4.5;
        // Refilling recalculates through calcaenderungen, so the factor has to be set before this
        // call for the rows to show it.
        fillkinderergebnisgrid();
        personal->fillpersonalergebnisgrid();
        if (m_form)
            m_form->setWindowTitle(caption());
    });
    QObject::connect(cmdCopy, &QPushButton::clicked, frame, [this] {
        if (MsgYesNo(QStringLiteral("Wollen Sie eine Kopie der angezeigten Analyse erstellen?")))
            copyanalyse();
    });
    chkFerien = new QCheckBox(QStringLiteral("Ohne Ferienbuchungen"), frame);
    chkFerien->setObjectName(QStringLiteral("chkOhneFerien"));
    // Position 0 is the stretch, so this box lands directly to the left of the district box.
    head->insertWidget(1, chkFerien);
    QObject::connect(chkFerien, &QCheckBox::toggled, frame, [this](bool on) {
        // The year values of the results then leave the holiday bookings out.
        lincludeferien = !on;
        // This refill reads the flag to choose year position 14 or 13. The staff and result pages
        // hold flags of their own, which must be set before their refills too.
        fillkinderergebnisgrid();
        if (personal) {
            personal->lincludeferien = !on;
            personal->fillpersonalergebnisgrid();
        }
        if (ergebnis) {
            ergebnis->lincludeferien = !on;
            ergebnis->refresh();
        }
        if (m_form)
            m_form->setWindowTitle(caption());
    });
    outer->addLayout(head);
    // Uses clicked rather than toggled: toggleprotected sets the box by code, which emits toggled
    // but not clicked. With toggled, each refresh of the display would run setprotected again.
    QObject::connect(chkProtected, &QCheckBox::clicked, frame, [this](bool on) { setprotected(on); });
    buildheader(frame, outer);

    pages = new QTabWidget(frame);
    pages->setObjectName(QStringLiteral("pgfAnalyse"));
    outer->addWidget(pages, 1);

    // Children and bookings.
    auto *kiPage = new QWidget(pages);
    auto *kiLayout = new QVBoxLayout(kiPage);
    ctgKi = new xctgrid(QStringLiteral("ctgKi"), kiPage);
    ctgKS = new xctgrid(QStringLiteral("ctgKS"), kiPage);
    kiLayout->addWidget(ctgKi, 3);
    auto *kiButtons = new QHBoxLayout;
    cmdAddKind = new xbutton(QStringLiteral("cmdAddKind"), QStringLiteral("Kind(er) hinzufügen"), kiPage);
    cmdAugDez = new xbutton(QStringLiteral("cmdAugDez"), QStringLiteral("August -> Dezember"), kiPage);
    cmdAugDez->setToolTip(QStringLiteral("Augustwerte bis Dezember fortschreiben"));
    kiButtons->addWidget(cmdAddKind);
    kiButtons->addWidget(cmdAugDez);
    kiButtons->addStretch();
    kiLayout->addLayout(kiButtons);
    kiLayout->addWidget(ctgKS, 2);
    pages->addTab(kiPage, QStringLiteral("Kinder und Buchungen"));
    QObject::connect(cmdAddKind, &QPushButton::clicked, frame, [this] { addkind(true); });
    // A right click on either button adds one empty child.
    for (xbutton *b : {cmdAddKind, cmdAugDez}) {
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, frame, [this] { addkind(false); });
    }
    // Months are counted from 0 here: 7 is August in a calendar-year model, and the 4 months after
    // it reach index 11, December.
    QObject::connect(cmdAugDez, &QPushButton::clicked, frame, [this] { replicatemonth(7, 4); });
    // itemChanged also fires when the program writes text, styles or row data. Without the
    // m_filling test, filling the grid would be taken for typing and would mark the form as
    // changed.
    QObject::connect(ctgKi->model(), &QStandardItemModel::itemChanged, frame, [this](QStandardItem *it) {
        if (!m_filling)
            kindchanged(it->row(), it->column());
    });
    // A double click opens a month's booking details; the name is edited in place.
    QObject::connect(ctgKi->ctGrid, &QAbstractItemView::doubleClicked, frame,
                     [this](const QModelIndex &i) { editbuchung(i.row(), i.column()); });
    // Shift+Right copies the month to the left into the current cell. Other keys return false and
    // are left to the grid.
    ctgKi->ctGrid->installEventFilter(new KeyUpFilter(ctgKi, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Right || !(e->modifiers() & Qt::ShiftModifier))
            return false;
        const QModelIndex i = ctgKi->ctGrid->currentIndex();
        // Column 0 is the name and column 1 the first month, which has no month to its left, so
        // copying begins at column 2. The key counts as handled even where nothing is copied.
        if (i.isValid() && i.column() >= 2 && i.column() <= kAnalysisMonths)
            shiftright(i.row(), i.column());
        return true;
    }));

    // Staff.
    auto *pePage = new QWidget(pages);
    personal = std::make_unique<modellpersonal>(*this, pePage);
    // The editor keeps these two pointers for direct access; the grid and the button themselves
    // are created by the staff page.
    ctgPE = personal->ctgPE;
    cmdAddPerson = personal->cmdAddPerson;
    pages->addTab(pePage, QStringLiteral("Personalstunden"));

    // Parent fees.
    auto *ebPage = new QWidget(pages);
    auto *ebLayout = new QVBoxLayout(ebPage);
    emBeitrag = std::make_unique<emangebuehr>(boANA->oangb);
    emBeitrag->lshowbetraege = lshowbetraege;
    // The fee page asks the editor for permission and reports its edits back, so protection and
    // the changed mark follow the same rules as on the children page.
    emBeitrag->maychange = [this](bool message) { return maychange(message); };
    emBeitrag->markedited = [this] { markedited(); };
    ebLayout->addWidget(emBeitrag->build(ebPage), 1);
    pages->addTab(ebPage, QStringLiteral("Elternbeiträge"));

    // Edits made on other pages can alter the figures below the children grid, so they are
    // recalculated whenever this page comes to the front.
    QObject::connect(pages, &QTabWidget::currentChanged, frame, [this, kiPage](int page) {
        if (pages->widget(page) == kiPage)
            fillkinderergebnisgrid();
    });
    ergebnis = new modellergebnis(*this, pages);
    // The month titles depend on the mode, which may not be known yet. afterinitdataset repeats
    // both calls once the record has supplied it.
    initkindergrid();
    personal->initpersonalgrid();
}

void emanalyse::buildheader(QWidget *frame, QVBoxLayout *outer)
{
    // The model's own fields, bound to its record: the framework writes them back and
    // marks the form changed when they are edited.
    auto *fields = new QWidget(frame);
    fields->setObjectName(QStringLiteral("ctHeader"));
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *lblDatum = new QLabel(QStringLiteral("Datum"), fields);
    lblDatum->setObjectName(QStringLiteral("lblDatum"));
    // A click on the label hands the occupancy sums to the clipboard.
    onClick(lblDatum, [this] {
        QApplication::clipboard()->setText(boANA->bd->getarraytext());
        MsgInfo(QStringLiteral("Tabelle wurde in Zwischenablage ausgegeben!"));
    });
    txtDatum = new xdatetextbox(QStringLiteral("txtDatum"), fields);
    // Names the record field this control is bound to. A control without such a name, like
    // txtIstdaten, has to be filled by code.
    txtDatum->controlsource = QStringLiteral("datum");
    txtName = new xtextbox(QStringLiteral("txtName"), fields);
    txtName->controlsource = QStringLiteral("name");
    edtInfo = new xmemoeditbox(QStringLiteral("edtInfo"), QStringLiteral("Bemerkung zur Analyse"), fields);
    edtInfo->Text->controlsource = QStringLiteral("info");
    edtInfo->setMaximumHeight(44);
    txtIstdaten = new xdatetextbox(QStringLiteral("txtIstdaten"), fields);
    // Display only: the date belongs to the analysis that istnr points to, not to this record, and
    // is put in by afterinitdataset.
    txtIstdaten->setEnabled(false);
    chkVip = new xcheckbox(QStringLiteral("chkVip"), QStringLiteral("Hauptanalyse"), fields);
    chkVip->controlsource = QStringLiteral("vip");
    lblDefizit = new QLabel(QStringLiteral("Defizit"), fields);
    txtDefizit = new xmoneytextbox(QStringLiteral("txtDefizit"), fields);
    txtDefizit->controlsource = QStringLiteral("defizit");
    grid->addWidget(lblDatum, 0, 0);
    grid->addWidget(txtDatum, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung"), fields), 0, 2);
    grid->addWidget(txtName, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Istdaten vom"), fields), 0, 4);
    grid->addWidget(txtIstdaten, 0, 5);
    grid->addWidget(chkVip, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung zur Analyse"), fields), 1, 0);
    grid->addWidget(edtInfo, 1, 1, 1, 5);
    grid->addWidget(lblDefizit, 1, 6);
    grid->addWidget(txtDefizit, 1, 7);
    grid->setColumnStretch(3, 1);
    // The main-analysis flag and the deficit belong to the edition with payroll data; the
    // deficit is an amount, shown only with the right to see the analyses' amounts.
    const bool lumo = opt::llumo.value().toBool();
    chkVip->setVisible(lumo);
    lblDefizit->setVisible(lumo && lshowbetraege);
    txtDefizit->setVisible(lumo && lshowbetraege);
    outer->addWidget(fields);
}

// Follows istnr from the model to the analysis holding its actual figures and returns that one's
// date as text. The result is empty without a number, on a failed read or with an invalid date.
// afterinitdataset parses the text again, so the format must match in both places.
QString emanalyse::istdatum()
{
    QueryResult r;
    const qint64 ist = ds().value(QStringLiteral("istnr")).toInt();
    // A caption: a date that cannot be read shows none after the reader's one box.
    if (ist <= 0 ||
        readDataRows(QStringLiteral("na"), QStringLiteral("%d\\analyse a"), QStringLiteral("a.datum"),
                     QStringLiteral("a.annr = ?"), {Value(ist)}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return QString();
    const QDate d = r.value(0, QStringLiteral("datum")).toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Gives the name of a facility area, or an empty string for area 0, an unknown number or a failed
// read. afternewdataset then leaves the area out of the model's name.
QString emanalyse::areaname(qint64 nmbnr)
{
    QueryResult r;
    // A caption: a name that cannot be read shows none after the reader's one box.
    if (nmbnr <= 0 ||
        readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.einrichtng"),
                     QStringLiteral("s.mannr = ?"), {Value(nmbnr)}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return QString();
    return r.value(0, QStringLiteral("einrichtng")).toString().trimmed();
}

QString emanalyse::caption()
{
    // A record without a year is shown as 2010, the same fallback that afterreaddataset uses for
    // the calculation.
    const int year = int(ds().value(QStringLiteral("kitajahr")).toInt());
    // A calendar-year model is named by its calendar year, a Didi-year model by both years.
    return QStringLiteral("Analyse bearbeiten (") + getJahrStr(year > 0 ? year : 2010, cabrmode) +
           (boANA->lbezirkabrechnung ? QStringLiteral(" Bezirksförderung") : QString()) + u')';
}

// Told by every accepted edit that does not go through a bound control, since the framework cannot
// notice changes made in boANA. Does nothing while there is no form.
void emanalyse::markedited()
{
    if (m_form)
        m_form->editaction();
}

// Gate for the editing functions. lprotected is set for any protecting user, the current one
// included, so even that user must lift the protection before editing. Button actions pass true to
// get a message; typing and double clicks pass false and are refused silently.
bool emanalyse::maychange(bool message) const
{
    if (lreadonly || lprotected) {
        if (message)
            MsgInfo(kNoRight);
        return false;
    }
    return true;
}

// Sets up the columns of both grids without rows. In the children grid column 0 is the name,
// columns 1 to kAnalysisMonths are the months, and 13 to 15 take the holiday, pre-course and
// district texts; refreshkinderrow and kindchanged rely on these positions.
void emanalyse::initkindergrid()
{
    m_filling = true;
    ctgKi->reset(false);
    ctgKi->clearstyles();
    ctgKi->setstyle(QStringLiteral("n"), QColor(255, 255, 255));
    ctgKi->setstyle(QStringLiteral("1"), QColor(255, 255, 204));
    ctgKi->setstyle(QStringLiteral("2"), QColor(255, 255, 153));
    ctgKi->setstyle(QStringLiteral("3"), QColor(255, 255, 51));
    ctgKi->setstyle(QStringLiteral("4"), QColor(233, 233, 56));
    ctgKi->setstyle(QStringLiteral("5"), QColor(204, 204, 0));
    ctgKi->setstyle(QStringLiteral("-"), QColor(204, 204, 204));
    ctgKi->addcolumn(QStringLiteral("Kind"), QStringLiteral("160"), QString(), QString(), false, 40);
    for (const QString &t : modellzellen::monthTitles(cabrmode))
        ctgKi->addcolumn(t, QStringLiteral("55"), QString(), QString(), false, 12);
    ctgKi->addcolumn(QStringLiteral("FB"), QStringLiteral("45"));
    ctgKi->addcolumn(QStringLiteral("V"), QStringLiteral("25"));
    ctgKi->addcolumn(QStringLiteral("B"), QStringLiteral("25"));
    ctgKi->showheaders();

    ctgKS->reset(true);
    ctgKS->clearstyles();
    // The order of these styles matters: fillkinderergebnisgrid picks them by their place, counted
    // from 1. "n" is 1, "1" to "5" are 2 to 6, "+" (green) is 7 and "-" (red) is 8, so a new style
    // belongs at the end.
    ctgKS->setstyle(QStringLiteral("n"), QColor(255, 255, 255), {}, true);
    ctgKS->setstyle(QStringLiteral("1"), QColor(255, 255, 204), {}, true);
    ctgKS->setstyle(QStringLiteral("2"), QColor(255, 255, 153), {}, true);
    ctgKS->setstyle(QStringLiteral("3"), QColor(255, 255, 51), {}, true);
    ctgKS->setstyle(QStringLiteral("4"), QColor(233, 233, 56), {}, true);
    ctgKS->setstyle(QStringLiteral("5"), QColor(204, 204, 0), {}, true);
    ctgKS->setstyle(QStringLiteral("+"), QColor(153, 255, 153), {}, true);
    ctgKS->setstyle(QStringLiteral("-"), QColor(255, 102, 102), {}, true);
    ctgKS->addcolumn(QStringLiteral("Kind"), QStringLiteral("160"), QString(), QString(), true);
    for (const QString &t : modellzellen::monthTitles(cabrmode))
        ctgKS->addcolumn(t, QStringLiteral("55"), QString(), QStringLiteral("R"), true);
    // The untitled last column, number 13, takes the year value of each row.
    ctgKS->addcolumn(QString(), QStringLiteral("70"), QString(), QStringLiteral("R"), true);
    ctgKS->showheaders();
    m_filling = false;
}

void emanalyse::fillkindergrid()
{
    m_filling = true;
    ctgKi->model()->setRowCount(0);
    for (int i = 0; i < boANA->akibu.size(); ++i) {
        const AnalysisChildLine &l = boANA->akibu.at(i);
        if (l.status == u"D")
            continue;
        // addrow takes the cells separated by line breaks; the name plus kAnalysisMonths + 3
        // breaks creates the name cell and an empty cell for every other column. refreshkinderrow
        // then finds an item in each.
        const int row = ctgKi->addrow(l.name.trimmed() + QString(kAnalysisMonths + 3, u'\n'));
        // Stores the line's index in the name cell, which is how the editing functions get from a
        // row to its line. This also triggers itemChanged, so m_filling must still be set.
        ctgKi->model()->item(row, 0)->setData(i, kLineRole);
        refreshkinderrow(row);
    }
    m_filling = false;
    // Comes after the loop so that the results are calculated once and not per row.
    fillkinderergebnisgrid();
}

// Rewrites the month cells and the three columns after them from the line in boANA. The name is
// left alone, as it is edited in place.
void emanalyse::refreshkinderrow(int row)
{
    QStandardItem *nameItem = ctgKi->model()->item(row, 0);
    if (!nameItem)
        return;
    const int idx = nameItem->data(kLineRole).toInt();
    if (idx < 0 || idx >= boANA->akibu.size())
        return;
    const AnalysisChildLine &l = boANA->akibu.at(idx);
    // The old state is restored at the end instead of being set to false, because fillkindergrid
    // and addkind call this in the middle of their own filling.
    const bool was = m_filling;
    m_filling = true;
    for (int m = 0; m < kAnalysisMonths; ++m) {
        ctgKi->setcell(row, m + 1, modellzellen::monthText(l, m, *boANA->obf));
        ctgKi->setcellstyle(row, m + 1, modellzellen::monthStyle(l, m, *boANA->obf));
    }
    ctgKi->setcell(row, 13, modellzellen::holidayText(l, *boANA->obf));
    ctgKi->setcell(row, 14, modellzellen::preCourseText(l));
    ctgKi->setcell(row, 15, modellzellen::districtText(l));
    m_filling = was;
}

// Takes a typed cell over into the line it belongs to. Month text is checked by takeMonth; if it
// is refused, the row is drawn again from the unchanged line, so the grid shows what the model
// holds.
void emanalyse::kindchanged(int row, int column)
{
    QStandardItem *nameItem = ctgKi->model()->item(row, 0);
    // The columns after the months are derived from the line, so text typed there is not taken
    // over.
    if (!nameItem || column > kAnalysisMonths || !maychange(false))
        return;
    const int idx = nameItem->data(kLineRole).toInt();
    if (idx < 0 || idx >= boANA->akibu.size())
        return;
    AnalysisChildLine &l = boANA->akibu[idx];
    const QString typed = ctgKi->cell(row, column);
    if (column == 0) {
        if (typed.trimmed() != l.name.trimmed()) {
            l.name = typed.trimmed();
            // A status that is already set is kept; a child added by addkind stays "N" when it is
            // renamed.
            if (l.status.isEmpty())
                l.status = QStringLiteral("A");
            markedited();
        }
        return;
    }
    // Reads the style number stored with the cell, since a month's entry consists of its text and
    // its style together.
    const int style = ctgKi->model()->item(row, column)->data(Qt::UserRole + 40).toInt();
    bool changed = false;
    QString error;
    // Columns count from 1 because of the name, months from 0: column 3 is month index 2.
    if (!modellzellen::takeMonth(l, column - 1, typed, style, *boANA->obf, changed, &error)) {
        MsgInfo(error);
        refreshkinderrow(row);
        return;
    }
    // Leaving a cell without a real change neither recalculates nor marks the form as changed.
    if (!changed)
        return;
    refreshkinderrow(row);
    fillkinderergebnisgrid();
    markedited();
}

// Handles a double click. On a month it opens the details dialog, which works on boANA directly,
// so a confirmed dialog needs just a redraw, new results and the changed mark.
void emanalyse::editbuchung(int row, int column)
{
    QStandardItem *nameItem = ctgKi->model()->item(row, 0);
    if (!nameItem || !maychange(false))
        return;
    if (column == 0) {
        // Editing has to be started by code, because toggleprotected removes the double click from
        // this grid's own edit triggers.
        ctgKi->ctGrid->edit(ctgKi->model()->index(row, 0));
        return;
    }
    const int idx = nameItem->data(kLineRole).toInt();
    if (column > kAnalysisMonths || idx < 0 || idx >= boANA->akibu.size())
        return;
    if (!runModal(std::make_unique<frmeditbuchungsdaten>(*boANA, idx, column - 1)).toBool())
        return;
    refreshkinderrow(row);
    fillkinderergebnisgrid();
    markedited();
}

// Copies text and style from the cell on the left, then passes the cell to kindchanged as if it
// had been typed. The caller guarantees a column of at least 2.
void emanalyse::shiftright(int row, int column)
{
    if (!maychange(false))
        return;
    // Both parts are written with m_filling set. Otherwise the change of text alone would already
    // be taken over, together with the cell's old style.
    m_filling = true;
    ctgKi->setcell(row, column, ctgKi->cell(row, column - 1));
    ctgKi->setcellstyle(row, column, ctgKi->model()->item(row, column - 1)->data(Qt::UserRole + 40).toInt());
    m_filling = false;
    kindchanged(row, column);
}

// With lmore the selection dialog adds children; without it one empty child is appended. Either
// way the name of the last row is opened for editing.
void emanalyse::addkind(bool lmore)
{
    if (!maychange(true))
        return;
    if (lmore) {
        bool added = false;
        // The dialog comes back after each confirmed round until it is closed without confirming.
        // The grid is refilled each time, so the new children are visible behind the next round.
        while (runModal(std::make_unique<frmaddkinder>(*boANA)).toBool()) {
            added = true;
            fillkindergrid();
            markedited();
        }
        if (added) {
            const QModelIndex i = ctgKi->model()->index(ctgKi->model()->rowCount() - 1, 0);
            ctgKi->ctGrid->setCurrentIndex(i);
            ctgKi->ctGrid->edit(i);
        }
        return;
    }
    AnalysisChildLine l = AnalysisChildLine::newModelChild();
    l.name = QStringLiteral("Neues Kind");
    l.status = QStringLiteral("N");
    // The line must be in the list before its row is drawn, because refreshkinderrow looks it up
    // by index. nkindercount has to follow the size of the list.
    boANA->akibu << l;
    boANA->nkindercount = int(boANA->akibu.size());
    m_filling = true;
    const int row = ctgKi->addrow(l.name + QString(kAnalysisMonths + 3, u'\n'));
    ctgKi->model()->item(row, 0)->setData(int(boANA->akibu.size()) - 1, kLineRole);
    refreshkinderrow(row);
    m_filling = false;
    markedited();
    const QModelIndex i = ctgKi->model()->index(row, 0);
    ctgKi->ctGrid->setCurrentIndex(i);
    ctgKi->ctGrid->edit(i);
}

// Carries the values of month from, counted from 0, into the count months after it, for all
// children not marked "D". The form is marked as changed if at least one line was altered.
void emanalyse::replicatemonth(int from, int count)
{
    if (!maychange(true) || boANA->akibu.isEmpty())
        return;
    bool any = false;
    // carryForward stands before "|| any" on purpose: the other way round, the short circuit would
    // skip the remaining children after the first change.
    for (AnalysisChildLine &l : boANA->akibu)
        if (l.status != u"D")
            any = modellzellen::carryForward(l, from, count) || any;
    if (any)
        markedited();
    fillkindergrid();
}

// Recalculates and then rebuilds the result rows from nothing. It is the common last step after an
// edit to children, a switch of the district or holiday box and a return to the children page.
void emanalyse::fillkinderergebnisgrid()
{
    boanalyseabrechnung &e = *boANA;
    // Has to run before the first value is read, since the provider and the arrays used below
    // would otherwise hold the figures from before the edit.
    e.calcaenderungen();
    ctgKS->model()->setRowCount(0);
    const boabrechnungsdatenprovider &dp = *e.DP;
    // Adds one row of label, month values and year value. The style covers the month cells alone;
    // the returned row number lets the staffing ratio colour its cells one by one.
    auto row = [this](const QString &label, const QStringList &values, const QString &last, int style) {
        const int r = ctgKS->addrow(label + u'\n' + values.join(u'\n') + u'\n' + last);
        for (int m = 1; m <= kAnalysisMonths; ++m)
            ctgKS->setcellstyle(r, m, style);
        return r;
    };
    const QStringList labels{QStringLiteral("- Regelkinder"), QStringLiteral("- Schulkinder"),
                             QStringLiteral("- Migration"), QStringLiteral("- Krippenk. od. unter drei"),
                             QStringLiteral("- Behindert")};
    // The weighting group, the label and the style hang together by number: group 3 takes the
    // third label and style 4, which is the colour registered as "3".
    for (int g = 1; g <= 5; ++g) {
        QStringList v;
        for (int m = 1; m <= kAnalysisMonths; ++m)
            v << ntostr(Value(e.bd->akinder.at(size_t(m))[kiGewichtung(g)]));
        row(labels.at(g - 1), v, QString(), g + 1);
    }
    // Counts are printed as plain numbers; hours, ratios and amounts go through Money first and so
    // share one format.
    auto values = [&](auto fn, bool count) {
        QStringList v;
        for (int m = 1; m <= kAnalysisMonths; ++m) {
            const double x = fn(m);
            v << (count ? ntostr(Value(x)) : YToC(Value(Money::fromDouble(x))));
        }
        return v;
    };
    // Position 13 of the provider is the year value, after the months from 1.
    row(QStringLiteral("Kinder gesamt"),
        values([&](int m) { return dp.getkinder(m, QStringLiteral("N")).toDouble(); }, true),
        ntostr(dp.getkinder(13, QStringLiteral("N"))), 1);
    // The year value of the booking hours with or without the holiday bookings.
    const int ypos = lincludeferien ? 14 : 13;
    row(QString(), QStringList(kAnalysisMonths, QString()), QString(), 1);
    row(QStringLiteral("Buchungsstunden"),
        values([&](int m) { return dp.getbuchungsstunden(m, QStringLiteral("N")).toDouble(); }, false),
        YToC(Value(Money::fromDouble(dp.getbuchungsstunden(ypos, QStringLiteral("N")).toDouble()))), 1);
    row(QStringLiteral("Buchungsstunden gew."),
        values([&](int m) { return dp.getbuchungsstundengewichtet(m, QStringLiteral("N")).toDouble(); },
               false),
        YToC(Value(Money::fromDouble(dp.getbuchungsstundengewichtet(ypos, QStringLiteral("N")).toDouble()))),
        1);
    const int year = e.nabrjahr > 0 ? e.nabrjahr : 2010;
    // These are formatted texts for display. The comparison below reads the numbers afresh, so it
    // does not depend on rounding for display.
    const QStringList as = values([&](int m) { return dp.getas(m, QStringLiteral("N")).toDouble(); }, false);
    const double asYear = dp.getas(13, QStringLiteral("N")).toDouble();
    const int asRow =
        row(QStringLiteral("Anstellungsschlüssel"), as, YToC(Value(Money::fromDouble(asYear))), 1);
    // A ratio at or below the limit is good: with a limit of 11, a month with 10.8 or exactly 11
    // turns green (7) and one with 11.2 red (8). The limit is asked for month by month.
    for (int m = 1; m <= kAnalysisMonths; ++m) {
        const double v = dp.getas(m, QStringLiteral("N")).toDouble();
        ctgKS->setcellstyle(asRow, m, v <= e.obf->getminas(year, m) ? 7 : 8);
    }
    // The year cell is compared with the limit for the whole year, not with that of a month.
    ctgKS->setcellstyle(asRow, 13, asYear <= e.obf->getminasofkitajahr(year) ? 7 : 8);
    row(QStringLiteral("min. Anstellungsschlüssel"),
        values([&](int m) { return e.obf->getminas(year, m); }, false), QString(), 1);
    // Funding is an amount: shown only with the right to see the analyses' amounts.
    if (lshowbetraege)
        row(QStringLiteral("Förderung (BayKiBiG)"),
            values([&](int m) { return e.afbetrag[size_t(m)][1].toDouble(); }, false),
            YToC(Value(e.afbetrag[13][1])), 1);
}

void emanalyse::fillbeitraege()
{
    emBeitrag->fill();
}

// Brings the controls and lprotected into line with protecuser in the record. It changes no data,
// so it can be called after any change, or refused change, to the protection.
void emanalyse::toggleprotected()
{
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    const bool on = by > 0;
    chkProtected->setChecked(on);
    chkProtected->setText(QStringLiteral("Geschützt ") +
                          (on ? QStringLiteral("durch ") + currentUser().getusername(by) : QString()));
    const bool editable = !lreadonly && !on;
    // The box stays usable on a protected model, or nobody could lift the protection; who may do
    // so is decided in setprotected. Copying is likewise allowed on a protected model.
    chkProtected->setEnabled(!lreadonly);
    cmdCopy->setEnabled(!lreadonly);
    for (QWidget *w : {static_cast<QWidget *>(cmdAddKind), static_cast<QWidget *>(cmdAugDez)})
        w->setEnabled(editable);
    personal->seteditable(editable);
    const auto triggers = editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers;
    // A double click on this grid is handled by editbuchung, so it must not open the cell editor
    // as well. Keys still do.
    ctgKi->ctGrid->setEditTriggers(triggers & ~QAbstractItemView::DoubleClicked);
    emBeitrag->toggleprotected(!editable);
    for (QWidget *w :
         {static_cast<QWidget *>(txtDatum), static_cast<QWidget *>(txtName), static_cast<QWidget *>(edtInfo),
          static_cast<QWidget *>(chkVip), static_cast<QWidget *>(txtDefizit)})
        w->setEnabled(editable);
    // Not only the controls: the editor's functions refuse changes too (maychange), and a
    // model protected by another user is not saved (beforesavedataset).
    lprotected = on;
}

// Handles a click on the protection box. The user's number is put into the record and reaches the
// database with the next save.
void emanalyse::setprotected(bool on)
{
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    // The click has already changed the tick, so it is set back from the record.
    if (lreadonly) {
        toggleprotected();
        return;
    }
    if (on && by == 0) {
        ds().set(QStringLiteral("protecuser"), Value(currentUser().getusernr()));
        markedited();
    } else if (!on && by > 0) {
        // Lifting is reserved for the user whose number is stored, and needs a ticked
        // confirmation.
        if (by != currentUser().getusernr()) {
            MsgInfo(
                QStringLiteral("Der Schutz vor Überarbeitung des Analysemodells kann nur von dem Benutzer "
                               "aufgehoben werden, der den Schutz gesetzt hat."));
        } else if (MsgConfirmCheck(
                       QStringLiteral("Sind Sie sicher, dass Sie den Schutz vor Überarbeitung des "
                                      "Analysemodells aufheben wollen?"),
                       QStringLiteral("Schutz aufheben"))) {
            ds().set(QStringLiteral("protecuser"), Value(qint64(0)));
            markedited();
        }
    }
    // Runs in every case, because after a refusal or a cancelled confirmation the tick would
    // otherwise contradict the record.
    toggleprotected();
}

// Creates a second model from the displayed one, opens it in the editor and returns its key. The
// current model is saved first unless another user protects it; if that save fails, no copy is
// made.
qint64 emanalyse::copyanalyse()
{
    if (lreadonly)
        return MsgInfo(kNoRight) ? 1 : 0;
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    // A model protected by another user is copied as it was read: it is not saved first.
    if (!(by > 0 && by != currentUser().getusernr()) && !savedataset())
        return 0;
    std::unique_ptr<xbo> copy = BoFactory::catalogueBo(QStringLiteral("na"));
    if (!copy)
        return 0;
    copy->cautokeymode = QStringLiteral("Md");
    if (!copy->new_())
        return 0;
    copy->ds.set(QStringLiteral("datum"), Value(appContext().today()));
    copy->ds.set(QStringLiteral("anart"), Value(QStringLiteral("A")));
    // The copy points to the same actual-figures analysis as its source; none is created for it.
    // protecuser is not carried over.
    for (const char *field : {"istnr", "kitajahr", "mode"})
        copy->ds.set(QString::fromLatin1(field), ds().value(QString::fromLatin1(field)));
    copy->ds.set(QStringLiteral("name"),
                 Value(QStringLiteral("Kopie - ") + ds().value(QStringLiteral("name")).toString().trimmed()));
    // The record has to be written before the lines, as these are stored under its key.
    if (!copy->write())
        return MsgErr(copy->geterror()) ? 1 : 0;
    const qint64 key = copy->vkey.toInt();
    if (key <= 0)
        return 0;
    // The lines held in memory, the fee table as a record of its own and the targets.
    boANA->oangb.liststand = true;
    if (!boANA->writeanalyse(key))
        return 0;
    // Switches the editor to the copy, which reloads boANA from what has just been written.
    beginnedit(Value(key));
    return key;
}

// Prepares an unsaved model: the creation text arrives as foreign key, the actual figures are
// created from it and then loaded. Returning false gives up the new model.
bool emanalyse::afternewdataset()
{
    if (!xeditmodul::afternewdataset())
        return false;
    if (lreadonly)
        return MsgInfo(kNoRight);
    const ModellVorgabe v = ModellVorgabe::parse(vforeignkey.toString());
    // Mode, year and area must be set in boANA before the actual figures are created, as they
    // determine what is read.
    cabrmode = v.mode;
    boANA->cabrmode = v.mode;
    boANA->nabrjahr = v.jahr;
    ds().set(QStringLiteral("kitajahr"), Value(qint64(v.jahr)));
    ds().set(QStringLiteral("mode"), Value(v.mode));
    // A model of one facility area reads the bookings and staff of that area only.
    QString area;
    boANA->nmbnr = v.bereich > 0 ? v.bereich : 0;
    if (v.bereich > 0) {
        ds().set(QStringLiteral("mbnr"), Value(v.bereich));
        const QString n = areaname(v.bereich);
        if (!n.isEmpty())
            area = n + u' ';
    }
    // Without actual data an empty analysis is created for the year and mode; otherwise the real
    // figures are read. Both return the key of the analysis, and 0 or less means failure.
    const qint64 ist =
        v.ohneIstdaten ? boANA->createleeranalyse(v.jahr, v.mode) : boANA->createistanalyse(v.jahr);
    if (ist <= 0) {
        if (!boANA->cerror.isEmpty())
            MsgErr(boANA->cerror);
        return false;
    }
    // Noted directly after creation, so that a failure further down, such as in loadanalyse, still
    // leaves the analysis marked for removal.
    m_newist = ist;
    ds().set(QStringLiteral("istnr"), Value(ist));
    ds().set(QStringLiteral("name"),
             Value(QStringLiteral("Analysemodell ") + area + getJahrCaption(v.jahr, v.mode)));
    ds().set(QStringLiteral("datum"), Value(appContext().today()));
    ds().set(QStringLiteral("anart"), Value(QStringLiteral("A")));
    boANA->nabrjahr = v.jahr;
    // The model has no key yet, hence 0; the lines come from the new actual figures.
    if (!boANA->loadanalyse(0, ist))
        return MsgErr(boANA->cerror);
    // With payroll data the model keeps a fee table of its own, begun from the one of its
    // actual figures.
    if (opt::llumo.value().toBool())
        boANA->oangb.liststand = true;
    return true;
}

bool emanalyse::afterdeletedataset()
{
    // A new model given up takes its actual-figures analysis with it.
    if (m_newist > 0) {
        // m_newist is cleared only if the removal worked. After a failure the destructor tries
        // once more.
        AnalysisStore store;
        if (store.removeAnalysis(m_newist))
            m_newist = 0;
    }
    return xeditmodul::afterdeletedataset();
}

// Loads boANA for an existing model. This happens before afterinitdataset fills the grids, which
// depend on the mode set here.
bool emanalyse::afterreaddataset()
{
    if (!xeditmodul::afterreaddataset())
        return false;
    cabrmode = ds().value(QStringLiteral("mode")).toString().trimmed();
    // Records without a mode are treated as B, as in ModellVorgabe::parse.
    if (cabrmode.isEmpty())
        cabrmode = QStringLiteral("B");
    boANA->cabrmode = cabrmode;
    const int year = int(ds().value(QStringLiteral("kitajahr")).toInt());
    boANA->nabrjahr = year > 0 ? year : 2010;
    if (!boANA->loadanalyse(getkey().toInt(), ds().value(QStringLiteral("istnr")).toInt()))
        return MsgErr(boANA->cerror);
    // Set again after loading, so the year from the record applies whatever loadanalyse has put
    // there.
    boANA->nabrjahr = year > 0 ? year : 2010;
    boANA->nmbnr = ds().value(QStringLiteral("mbnr")).toInt();
    if (opt::llumo.value().toBool()) {
        // The model's own fee table, a new one where it has none.
        if (boANA->oangb.find(getkey().toInt()) == 0) {
            // A result of 0 can mean "no table" or a failed read, and cerror tells them apart.
            // After a failure no new table may be begun, since the model might already have one.
            if (!boANA->oangb.cerror.isEmpty())
                return MsgErr(boANA->oangb.cerror);
            boANA->oangb.new_(getkey().toInt());
        }
        // An opened model goes on with its own table; new and copied models set this flag to true
        // instead.
        boANA->oangb.liststand = false;
    }
    return true;
}

// Shows the loaded model. The columns come first, as their titles depend on the mode and a reset
// grid has to be filled again; the protection comes last, once everything it switches has its
// content.
bool emanalyse::afterinitdataset()
{
    if (!xeditmodul::afterinitdataset())
        return false;
    // The button's fixed month index 7 is August only if the columns start with January, so it is
    // offered in mode K alone.
    cmdAugDez->setVisible(cabrmode == u"K");
    initkindergrid();
    personal->initpersonalgrid();
    fillkindergrid();
    personal->fillpersonalgrid();
    fillbeitraege();
    // The day the actual figures were read, not today.
    txtIstdaten->setValue(Value(QDate::fromString(istdatum(), QStringLiteral("dd.MM.yyyy"))));
    ergebnis->refresh();
    toggleprotected();
    return true;
}

// Refuses the save for readers and for models protected by someone else; a model under the user's
// own protection is saved, which is also how the protection gets stored. It then puts the year's
// totals into the record.
bool emanalyse::beforesavedataset()
{
    if (!xeditmodul::beforesavedataset())
        return false;
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    if (lreadonly || (by > 0 && by != currentUser().getusernr())) {
        MsgInfo(lreadonly
                    ? kNoRight
                    : QStringLiteral("Das Analysemodell ist durch %1 geschützt und wird nicht gespeichert.")
                          .arg(currentUser().getusername(by)));
        return false;
    }
    boanalyseabrechnung &e = *boANA;
    // Must come before the totals are read, so that the record matches the lines as they are now.
    // Index 13 is the year in all values below.
    e.calcanalyse();
    ds().set(QStringLiteral("mode"), Value(cabrmode));
    ds().set(QStringLiteral("dskinder"), Value(e.DP->getkinder(13, QStringLiteral("N")).toDouble()));
    ds().set(QStringLiteral("dsas"), Value(e.DP->getas(13, QStringLiteral("N")).toDouble()));
    ds().set(QStringLiteral("dsfkq"), Value(e.DP->getfkq(13, QStringLiteral("N")).toDouble()));
    ds().set(QStringLiteral("sumfoerd"), Value(e.afbetrag[13][1]));
    ds().set(QStringLiteral("sumfoerdl"), Value(e.afbetrag[13][2]));
    if (opt::llumo.value().toBool()) {
        // The year's staff costs of the staff lines and the fee projection.
        double costs = 0.0;
        // Lines with status "D" do not count. Two lines with twelve entries of 3000 each, one of
        // them "D", give 36000.
        for (const AnalysisStaffLine &p : std::as_const(e.apersonal))
            if (p.status != u"D")
                for (const double c : p.costs)
                    costs += c;
        ds().set(QStringLiteral("sumbpk"), Value(Money::fromDouble(costs)));
        ds().set(QStringLiteral("sumeb"), Value(e.aebhoch[13][1]));
    }
    return true;
}

// Second half of a save: the record now exists and has its key, so the lines can be stored under
// it. If that fails, false is returned, but the actual figures stay, since the saved record
// already refers to them.
bool emanalyse::aftersavedataset()
{
    if (!xeditmodul::aftersavedataset())
        return false;
    // The model's row now refers to its actual-figures analysis.
    m_newist = 0;
    return boANA->writeanalyse(getkey().toInt());
}

} // namespace kita
