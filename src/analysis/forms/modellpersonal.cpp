// The staff page of the model editor. The grid rows refer to the engine's staff lines;
// every accepted change goes into the line at once, marks it changed and recomputes the
// staff results, so that what is stored with the model is what the grid shows.
#include "analysis/forms/modellpersonal.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/analyseexportdaten.h"
#include "analysis/einrichtdaten.h"
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/keyupfilter.h"
#include "analysis/forms/modellpersonaldialoge.h"
#include "analysis/forms/personalauswahl.h"
#include "analysis/modellzellen.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "ui/controlslogic.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/forms/runmodal.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/moneytext.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace kita {

namespace {

// The line of the engine a grid row shows and the row's kind.
constexpr int kLineRole = Qt::UserRole + 60;
// Holds "AZ" for the hours row, "AK" for the payroll row and "PK" for the cost row; rowref uses it
// to find the first of a person's rows.
constexpr int kKindRole = Qt::UserRole + 62;
// The style number of a cell, read back by perschanged and perscopycell: in the two hours rows the
// style carries the month's qualification, so it is input and not only colour.
constexpr int kStyleRole = Qt::UserRole + 40;

// Staff grid styles, by their position of registration.
enum PeStyle { PeN = 1, PeF, PeE, PeZ, PeS, PeW, PeFR, PeER, PeZR, PeSR, PeWR, PeRO, PeMinus, PeFA };

const QString kHoursMessage = QStringLiteral("Bitte geben Sie eine Wochenstundenzahl von 0 bis 99,99 ein.");
const QString kCostMessage = QStringLiteral(
    "Bitte geben Sie Personalkosten von 0 bis 9.999.999,99 mit höchstens zwei Nachkommastellen ein.");

// Halves go away from zero, as std::round does.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Two decimals with the decimal comma, as the stored fields hold them.
QString fixed2(double v)
{
    // The German locale groups thousands with a point, so 1234.5 comes out as "1.234,50" and is
    // stored as "1234,50".
    return QLocale(QLocale::German).toString(v, 'f', 2).remove(u'.');
}

// A month with neither hours nor a qualification stays empty, while 0 hours with a letter such as
// "F" show as "0,00", so a qualified month without hours remains visible.
QString hoursText(double h, QChar quali)
{
    return h == 0.0 && (quali.isNull() || quali == u' ') ? QString() : fixed2(h);
}

// A typed number with at most two decimals between 0 and max; empty reads as 0.
bool readNumber(const QString &typed, qint64 max, double *value)
{
    // The result is preset to 0, so a rejected text also overwrites the caller's value; callers
    // must leave on false and not go on with it.
    const QString t = typed.trimmed();
    *value = 0.0;
    if (t.isEmpty())
        return true;
    NumberEntry e;
    if (!parseNumberEntry(t, &e) || e.negative || !numberFitError(e, 0, max, 2).isEmpty())
        return false;
    *value = e.plain().toDouble();
    return true;
}

// A text shorter than the year reads as blank for the months beyond its end; m counts from 0 and
// must not be negative.
QChar letterAt(const QString &text, int m)
{
    return m < text.size() ? text.at(m) : QChar(u' ');
}

void setLetter(QString &text, int m, const QString &q)
{
    // Padding comes first so that the index exists: putting "E" at m = 3 into "F" gives "F", two
    // blanks, "E" and blanks up to kAnalysisMonths. An empty q clears the month to a blank.
    text = text.leftJustified(kAnalysisMonths, u' ');
    text[m] = q.isEmpty() ? QChar(u' ') : q.at(0);
}

} // namespace

// Builds the staff grid with its buttons above the result grid and wires both. The connections
// have page as their context and end with it, yet the lambdas use this object, so it has to live
// as long as page can deliver signals.
modellpersonal::modellpersonal(emanalyse &editor, QWidget *page) : m_em(editor), m_page(page)
{
    page->setObjectName(QStringLiteral("PagePersonal"));
    auto *layout = new QVBoxLayout(page);
    auto *splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName(QStringLiteral("splPersonal"));
    auto *upper = new QWidget(splitter);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    ctgPE = new xctgrid(QStringLiteral("ctgPE"), upper);
    upperLayout->addWidget(ctgPE, 1);
    auto *buttons = new QHBoxLayout;
    cmdAddPerson =
        new xbutton(QStringLiteral("cmdAddPerson"), QStringLiteral("Neues Personal anfügen"), upper);
    cmdAddPerson->setToolTip(QStringLiteral("Rechtsklick: eine leere Zeile anfügen"));
    cmdCopyPerson = new xbutton(QStringLiteral("cmdCopyPerson"), QStringLiteral("Person kopieren"), upper);
    buttons->addWidget(cmdAddPerson);
    buttons->addWidget(cmdCopyPerson);
    cmdSelectPerson =
        new xbutton(QStringLiteral("cmdSelectPerson"), QStringLiteral("Person auswählen"), upper);
    // Decided once, when the page is built; selectpersonal asks lumo() again before it does
    // anything.
    cmdSelectPerson->setVisible(lumo());
    buttons->addWidget(cmdSelectPerson);
    buttons->addStretch();
    upperLayout->addLayout(buttons);
    ctgPS = new xctgrid(QStringLiteral("ctgPS"), splitter);
    splitter->addWidget(upper);
    splitter->addWidget(ctgPS);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    QObject::connect(cmdAddPerson, &QPushButton::clicked, page, [this] { addperson(true); });
    QObject::connect(cmdSelectPerson, &QPushButton::clicked, page, [this] { selectpersonal(); });
    cmdAddPerson->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(cmdAddPerson, &QWidget::customContextMenuRequested, page, [this] { addperson(false); });
    QObject::connect(cmdCopyPerson, &QPushButton::clicked, page, [this] {
        const QModelIndex i = ctgPE->ctGrid->currentIndex();
        const RowRef r = i.isValid() ? rowref(i.row()) : RowRef();
        if (r.line < 0) {
            MsgInfo(QStringLiteral("Keine Person ausgewählt!"));
            return;
        }
        // rowref counts lines from 0, copyperson from 1: the first staff line is passed as 1.
        copyperson(r.line + 1);
    });
    // The model reports values and styles set by code as well as typed ones. m_filling keeps the
    // code's own writes from being taken for user input and from calling perschanged recursively.
    QObject::connect(ctgPE->model(), &QStandardItemModel::itemChanged, page, [this](QStandardItem *it) {
        if (!m_filling)
            perschanged(it->row(), it->column());
    });
    QObject::connect(ctgPE->ctGrid, &QAbstractItemView::doubleClicked, page,
                     [this](const QModelIndex &i) { monthdoubleclicked(i.row(), i.column()); });
    ctgPE->ctGrid->installEventFilter(new KeyUpFilter(ctgPE, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Right || !(e->modifiers() & Qt::ShiftModifier))
            return false;
        const QModelIndex i = ctgPE->ctGrid->currentIndex();
        // Copying takes the value from the month to the left, so it starts at column 2; column 1
        // has only the label beside it.
        if (i.isValid() && i.column() >= 2 && i.column() <= kAnalysisMonths)
            perscopycell(i.row(), i.column());
        return true;
    }));
    QObject::connect(ctgPS->model(), &QStandardItemModel::itemChanged, page, [this](QStandardItem *it) {
        if (!m_filling)
            ergebnischanged(it->row(), it->column());
    });
    QObject::connect(ctgPS->ctGrid, &QAbstractItemView::doubleClicked, page,
                     [this](const QModelIndex &i) { opensollziel(i.row(), i.column()); });
    ctgPS->ctGrid->installEventFilter(new KeyUpFilter(ctgPS, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Right || !(e->modifiers() & Qt::ShiftModifier))
            return false;
        const QModelIndex i = ctgPS->ctGrid->currentIndex();
        if (i.isValid() && i.column() >= 2 && i.column() <= kAnalysisMonths)
            sollcopycell(i.row(), i.column());
        return true;
    }));
    // The editor's pages must exist before this object is created, otherwise the staff results are
    // not refilled when the page is shown.
    if (m_em.pages)
        QObject::connect(m_em.pages, &QTabWidget::currentChanged, page, [this](int index) {
            if (m_em.pages->widget(index) == m_page)
                fillpersonalergebnisgrid();
        });
}

// Decides whether a person takes three rows (hours, payroll hours, costs) or one. The row
// arithmetic asks anew at each use, so the answer must not change between filling the grid and
// working with it.
bool modellpersonal::lumo() const
{
    return engineopt::flag(opt::llumo);
}

void modellpersonal::seteditable(bool editable)
{
    cmdAddPerson->setEnabled(editable);
    cmdCopyPerson->setEnabled(editable);
    cmdSelectPerson->setEnabled(editable);
    // A double click opens the month's dialog, so it does not start the cell editor.
    const auto triggers = editable ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers;
    ctgPE->ctGrid->setEditTriggers(triggers);
    ctgPS->ctGrid->setEditTriggers(triggers);
}

// Sets up styles and columns of both grids and leaves them without rows; fillpersonalgrid adds the
// persons afterwards.
void modellpersonal::initpersonalgrid()
{
    m_filling = true;
    // The set holds positions in the engine's staff list, which mean nothing once another model is
    // shown.
    m_plannedLines.clear();
    ctgPE->reset(false);
    ctgPE->clearstyles();
    const QColor white(255, 255, 255);
    // The order of these calls gives the styles their numbers, and PeStyle has to follow it: "n"
    // is 1, "F" is 2, "W" is 6. A style inserted in between shifts the later ones and with them
    // the qualifications read back from the cells.
    ctgPE->setstyle(QStringLiteral("n"), white);
    ctgPE->setstyle(QStringLiteral("F"), QColor(51, 255, 51));
    ctgPE->setstyle(QStringLiteral("E"), QColor(255, 255, 51));
    ctgPE->setstyle(QStringLiteral("Z"), QColor(255, 204, 51));
    ctgPE->setstyle(QStringLiteral("S"), QColor(204, 204, 51));
    ctgPE->setstyle(QStringLiteral("W"), QColor(221, 221, 221));
    const QString bottom = QStringLiteral("--P-");
    // The cost row's variants lie five places after the plain ones, in the same order: "F" is 2
    // and "FR" is 7, "W" is 6 and "WR" is 11. refreshpersonalcell adds 5 to get from one to the
    // other.
    ctgPE->setstyle(QStringLiteral("FR"), QColor(153, 255, 153), {}, {}, bottom);
    ctgPE->setstyle(QStringLiteral("ER"), QColor(255, 255, 153), {}, {}, bottom);
    ctgPE->setstyle(QStringLiteral("ZR"), QColor(255, 204, 153), {}, {}, bottom);
    ctgPE->setstyle(QStringLiteral("SR"), QColor(255, 204, 153), {}, {}, bottom);
    ctgPE->setstyle(QStringLiteral("WR"), white, {}, {}, bottom);
    ctgPE->setstyle(QStringLiteral("RO"), white, QColor(128, 128, 128), true);
    ctgPE->setstyle(QStringLiteral("-"), QColor(255, 102, 102), {}, true);
    // Variants for payroll hours that differ from the hours above them, twelve places after the
    // plain ones: "F" is 2 and "FA" is 14, "W" is 6 and "WA" is 18. Those after "FA" have no name
    // in PeStyle and are reached by adding 12.
    ctgPE->setstyle(QStringLiteral("FA"), QColor(51, 204, 51));
    ctgPE->setstyle(QStringLiteral("EA"), QColor(204, 204, 51));
    ctgPE->setstyle(QStringLiteral("ZA"), QColor(204, 153, 51));
    ctgPE->setstyle(QStringLiteral("SA"), QColor(170, 170, 51));
    ctgPE->setstyle(QStringLiteral("WA"), QColor(204, 204, 204));
    // Column 0 is the label, columns 1 to kAnalysisMonths are the months and the one after them is
    // the sum; month index m therefore belongs to column m + 1.
    ctgPE->addcolumn(QStringLiteral("Personal"), QStringLiteral("160"), QString(), QString(), false, 40);
    for (const QString &t : modellzellen::monthTitles(m_em.cabrmode))
        ctgPE->addcolumn(t, QStringLiteral("55"), QString(), QStringLiteral("R"), false, 12);
    ctgPE->addcolumn(QString(), QStringLiteral("70"), QString(), QStringLiteral("R"), false, 12);
    ctgPE->showheaders();

    ctgPS->reset(false);
    ctgPS->clearstyles();
    ctgPS->setstyle(QStringLiteral("n"), white, {}, true);
    ctgPS->setstyle(QStringLiteral("+"), QColor(153, 255, 153), {}, true);
    ctgPS->setstyle(QStringLiteral("-"), QColor(255, 102, 102), {}, true);
    ctgPS->setstyle(QStringLiteral("e"), QColor(255, 255, 205), {}, false);
    ctgPS->setstyle(QStringLiteral("L"), QColor(225, 225, 225), {}, true);
    ctgPS->setstyle(QStringLiteral("_"), white, {}, true, QStringLiteral("PPPP"));
    ctgPS->setstyle(QStringLiteral("B"), white, {}, true);
    ctgPS->addcolumn(QStringLiteral("Person"), QStringLiteral("160"));
    for (const QString &t : modellzellen::monthTitles(m_em.cabrmode))
        ctgPS->addcolumn(t, QStringLiteral("55"), QString(), QStringLiteral("R"));
    ctgPS->addcolumn(QString(), QStringLiteral("70"), QString(), QStringLiteral("R"));
    m_filling = false;
}

int modellpersonal::quali2style(const QString &q) const
{
    const int i = QStringLiteral("FEZS").indexOf(q.trimmed().left(1));
    // The test for empty is needed because indexOf finds an empty string at position 0, which
    // would turn a month without qualification into "F". Unknown letters become PeW as well; "Z"
    // is at position 2 and gives 4, PeZ.
    return q.trimmed().isEmpty() || i < 0 ? PeW : PeF + i;
}

// The way back from quali2style. With payroll set, the variants for differing hours count too: 3
// and 15 both give "E". The styles without a letter, PeW and its variant 18 among them, give an
// empty text.
QString modellpersonal::style2quali(int style, bool payroll) const
{
    if (style >= PeF && style <= PeS)
        return QString(QStringLiteral("FEZS").at(style - PeF));
    if (payroll && style >= PeFA && style < PeFA + 4)
        return QString(QStringLiteral("FEZS").at(style - PeFA));
    return QString();
}

// Finds the person behind a grid row. A row without a line, or with one outside the staff list,
// yields a default RowRef, which callers recognise by its negative line.
modellpersonal::RowRef modellpersonal::rowref(int row) const
{
    RowRef r;
    const QStandardItem *it = ctgPE->model()->item(row, 0);
    if (!it || !it->data(kLineRole).isValid())
        return r;
    const int line = it->data(kLineRole).toInt();
    if (line < 0 || line >= m_em.boANA->apersonal.size())
        return r;
    r.line = line;
    r.kind = it->data(kKindRole).toString();
    // The first row of the person, whichever of the rows was asked for: a "PK" row at 5 and an
    // "AK" row at 4 both lead to 3.
    r.az = row - (r.kind == u"AK" ? 1 : r.kind == u"PK" ? 2 : 0);
    return r;
}

// Appends the rows of one staff line, given by its position from 0. Callers set m_filling around
// it, as its writes would otherwise run into perschanged.
void modellpersonal::addpersonrows(int line)
{
    const AnalysisStaffLine &p = m_em.boANA->apersonal.at(line);
    // Each line feed starts a further cell, so the label is followed by empty cells for all months
    // and the sum; the later steps rely on these items being there.
    const QString blanks(kAnalysisMonths + 1, u'\n');
    const int az = ctgPE->addrow(p.name.trimmed() + blanks);
    QStringList kinds{QStringLiteral("AZ")};
    if (lumo()) {
        // The payroll row names the notice period of a person known from payroll.
        const bool payroll = p.persnr > 0 && (p.origin == u"P" || p.origin == u"B");
        ctgPE->addrow(QStringLiteral("   ") + (payroll ? getkuendfristofperson(p.persnr) : QString()) +
                      blanks);
        ctgPE->addrow(blanks);
        kinds << QStringLiteral("AK") << QStringLiteral("PK");
    }
    // The roles have to be set before refreshpersonalrow below, which finds the line through
    // rowref and would otherwise draw nothing.
    for (int k = 0; k < kinds.size(); ++k) {
        QStandardItem *it = ctgPE->model()->item(az + k, 0);
        it->setData(line, kLineRole);
        it->setData(kinds.at(k), kKindRole);
    }
    ctgPE->setcellstyle(az, 0, PeN);
    ctgPE->setcellstyle(az, kAnalysisMonths + 1, PeRO);
    if (lumo()) {
        ctgPE->setcellstyle(az + 1, 0, PeRO);
        ctgPE->setcellstyle(az + 1, kAnalysisMonths + 1, PeRO);
        ctgPE->setcellstyle(az + 2, 0, PeWR);
        ctgPE->setcellstyle(az + 2, kAnalysisMonths + 1, PeSR);
        // The cost row's label and sum are shown, not typed.
        ctgPE->model()->item(az + 2, 0)->setEditable(false);
        ctgPE->model()->item(az + 2, kAnalysisMonths + 1)->setEditable(false);
    }
    refreshpersonalrow(az);
}

void modellpersonal::fillpersonalgrid()
{
    m_filling = true;
    ctgPE->model()->setRowCount(0);
    // Lines with status "D" get no rows but keep their place in the list, so a line cannot be
    // worked out from the row number; only kLineRole tells it.
    for (int i = 0; i < m_em.boANA->apersonal.size(); ++i)
        if (m_em.boANA->apersonal.at(i).status != u"D")
            addpersonrows(i);
    m_filling = false;
    fillpersonalergebnisgrid();
}

// Draws the month for all rows of the person, whichever of them is passed, from the engine's line.
// This also puts a rejected entry back to the stored value.
void modellpersonal::refreshpersonalcell(int row, int column)
{
    const RowRef r = rowref(row);
    if (r.line < 0 || column < 1 || column > kAnalysisMonths)
        return;
    const AnalysisStaffLine &p = m_em.boANA->apersonal.at(r.line);
    const int m = column - 1;
    // It runs both inside a fill and after a single change, so the former state is put back at the
    // end; plain false would switch the change handling on in the middle of a fill.
    const bool was = m_filling;
    m_filling = true;
    const QChar q = letterAt(p.quali, m);
    int style = quali2style(QString(q));
    // A line added empty on this page books its typed hours as "S" until the dialog
    // gives the month a qualification.
    if (style == PeW && m_plannedLines.contains(r.line))
        style = PeS;
    ctgPE->setcell(r.az, column, hoursText(p.hours[size_t(m)], q));
    ctgPE->setcellstyle(r.az, column, style);
    if (lumo()) {
        const QChar kq = letterAt(p.kquali, m);
        int kstyle = quali2style(QString(kq));
        if (kstyle == PeW && m_plannedLines.contains(r.line))
            kstyle = PeS;
        // For example 30 hours against 25 from payroll with "F" in both: the payroll cell goes
        // from style 2 to 14.
        if (p.khours[size_t(m)] != p.hours[size_t(m)])
            kstyle += 12;
        ctgPE->setcell(r.az + 1, column, hoursText(p.khours[size_t(m)], kq));
        ctgPE->setcellstyle(r.az + 1, column, kstyle);
        // Staff costs are amounts: without the right they are neither shown nor changed.
        ctgPE->setcell(r.az + 2, column, m_em.lshowbetraege ? fixed2(p.costs[size_t(m)]) : QString());
        // The cost row follows the qualification of the hours row, not that of the payroll row.
        ctgPE->setcellstyle(r.az + 2, column, style + 5);
        ctgPE->model()->item(r.az + 2, column)->setEditable(m_em.lshowbetraege);
        double sum = 0;
        for (double c : p.costs)
            sum += c;
        ctgPE->setcell(r.az + 2, kAnalysisMonths + 1, m_em.lshowbetraege ? fixed2(round2(sum)) : QString());
    }
    m_filling = was;
}

void modellpersonal::refreshpersonalrow(int row)
{
    for (int c = 1; c <= kAnalysisMonths; ++c)
        refreshpersonalcell(row, c);
}

// Takes a changed cell into the staff line. For a month it reads the person's whole column again,
// hours, payroll hours and costs with the qualifications from the styles, so perscopycell can
// prepare several cells and call it once.
void modellpersonal::perschanged(int row, int column)
{
    const RowRef r = rowref(row);
    if (r.line < 0 || r.kind.isEmpty() || column > kAnalysisMonths)
        return;
    AnalysisStaffLine &p = m_em.boANA->apersonal[r.line];
    if (!m_em.maychange(false)) {
        m_filling = true;
        // refreshpersonalcell passes over column 0, so the name has to be put back here.
        if (column == 0 && r.kind == u"AZ")
            ctgPE->setcell(row, 0, p.name.trimmed());
        m_filling = false;
        refreshpersonalcell(row, column);
        return;
    }
    if (column == 0) {
        if (r.kind != u"AZ")
            return;
        const QString typed = ctgPE->cell(row, 0).trimmed();
        if (typed != p.name.trimmed()) {
            p.name = typed;
            p.status = QStringLiteral("A");
            m_em.markedited();
        }
        return;
    }
    const int m = column - 1;
    auto styleAt = [&](int rr) { return ctgPE->model()->item(rr, column)->data(kStyleRole).toInt(); };
    double hours = 0;
    if (!readNumber(ctgPE->cell(r.az, column), 99, &hours)) {
        MsgInfo(kHoursMessage);
        refreshpersonalcell(row, column);
        return;
    }
    // The letter comes from the cell's style: typing 20 into an empty month of a line in
    // m_plannedLines finds PeS there and stores "S" with the hours.
    const QString quali = style2quali(styleAt(r.az), false);
    bool changed = false;
    if (hours != p.hours[size_t(m)] || quali != QString(letterAt(p.quali, m)).trimmed()) {
        p.hours[size_t(m)] = hours;
        setLetter(p.quali, m, quali);
        changed = true;
    }
    if (lumo()) {
        double khours = 0;
        if (!readNumber(ctgPE->cell(r.az + 1, column), 99, &khours)) {
            MsgInfo(kHoursMessage);
            refreshpersonalcell(row, column);
            return;
        }
        double cost = p.costs[size_t(m)];
        // Without the right to see amounts the cost cell is blank and would read as 0; it is
        // skipped, and cost keeps the stored value.
        if (m_em.lshowbetraege && !readNumber(ctgPE->cell(r.az + 2, column), 9999999, &cost)) {
            MsgInfo(kCostMessage);
            refreshpersonalcell(row, column);
            return;
        }
        const QString kquali = style2quali(styleAt(r.az + 1), true);
        if (kquali != QString(letterAt(p.kquali, m)).trimmed()) {
            setLetter(p.kquali, m, kquali);
            changed = true;
        }
        const double oldk = p.khours[size_t(m)], oldcost = p.costs[size_t(m)];
        // Costs of 3000 for 40 hours become 2250 when the hours go to 30. This takes precedence
        // over the cost cell. If the old hours or costs were 0 there is no ratio, and the cell's
        // amount stands; after hours of 0 the costs are 0 too and do not come back with new hours.
        if (khours != oldk) {
            p.khours[size_t(m)] = khours;
            // The costs follow the payroll hours they were paid for.
            if (oldcost > 0 && oldk > 0)
                cost = round2(oldcost * khours / oldk);
            changed = true;
        }
        if (cost != oldcost) {
            p.costs[size_t(m)] = cost;
            changed = true;
        }
    }
    // Done for unchanged values as well, so that a typed "8" is shown as "8,00".
    refreshpersonalcell(row, column);
    if (!changed)
        return;
    p.status = QStringLiteral("A");
    fillpersonalergebnisgrid();
    m_em.markedited();
}

// Takes the month to the left over into this one and lets perschanged check and store it like a
// typed entry.
void modellpersonal::perscopycell(int row, int column)
{
    const RowRef r = rowref(row);
    if (r.line < 0 || column < 2 || column > kAnalysisMonths || !m_em.maychange(false))
        return;
    auto styleAt = [&](int rr, int c) { return ctgPE->model()->item(rr, c)->data(kStyleRole).toInt(); };
    // The steps below change several cells; perschanged must not see the month half copied.
    m_filling = true;
    ctgPE->setcell(row, column, ctgPE->cell(row, column - 1));
    if (!lumo()) {
        ctgPE->setcellstyle(row, column, styleAt(row, column - 1));
    } else if (r.kind != u"PK") {
        // From the hours row the styles of all three rows are copied, from the payroll row those
        // of payroll and costs. The hours themselves are copied only in the row the cursor is in;
        // a cost cell copies just its amount.
        const int first = r.kind == u"AZ" ? r.az : r.az + 1;
        for (int rr = first; rr <= r.az + 2; ++rr)
            ctgPE->setcellstyle(rr, column, styleAt(rr, column - 1));
        double cost = 0;
        // An amount already there stays, and only an empty, zero or unreadable one is filled from
        // the left. If payroll hours change along with it, perschanged may still scale the stored
        // costs.
        if (m_em.lshowbetraege && (!readNumber(ctgPE->cell(r.az + 2, column), 9999999, &cost) || cost <= 0))
            ctgPE->setcell(r.az + 2, column, ctgPE->cell(r.az + 2, column - 1));
    }
    m_filling = false;
    perschanged(row, column);
}

void modellpersonal::monthdoubleclicked(int row, int column)
{
    const RowRef r = rowref(row);
    // Label and last cells open the payroll's staff record where there is one; this
    // program keeps no payroll staff, so they do nothing.
    if (r.line < 0 || column < 1 || column > kAnalysisMonths || !m_em.maychange(false))
        return;
    // The dialog gets the line's position and the grid column, so its month counts from 1. Only a
    // true result redraws the person and marks the model as edited.
    if (runModal(std::make_unique<frmeditpersonal>(r.line, column, *m_em.boANA)).toBool()) {
        refreshpersonalrow(r.az);
        fillpersonalergebnisgrid();
        m_em.markedited();
    }
}

void modellpersonal::addperson(bool lmore)
{
    if (!m_em.maychange(true))
        return;
    if (lmore) {
        // The dialog opens again after each person added, until it is closed without a true
        // result; the grid is refilled in between so that the new person shows behind it.
        while (runModal(std::make_unique<frmaddpersonal>(*m_em.boANA)).toBool()) {
            m_em.markedited();
            fillpersonalgrid();
        }
        return;
    }
    AnalysisStaffLine p;
    p.name = QStringLiteral("Neue/r Mitarbeiter/in");
    p.quali = QString(kAnalysisMonths, u' ');
    p.kquali = p.quali;
    p.mabid = 1;
    // Stored with the model only once one of its cells is changed.
    m_em.boANA->apersonal << p;
    const int line = int(m_em.boANA->apersonal.size()) - 1;
    // Has to happen before the rows are added, because their first drawing already picks PeS for
    // these lines.
    m_plannedLines.insert(line);
    m_filling = true;
    addpersonrows(line);
    m_filling = false;
    // The new person's rows are the last ones: with 9 rows and three per person the name is in row
    // 6, where the cell editor opens at once.
    const int az = ctgPE->model()->rowCount() - (lumo() ? 3 : 1);
    const QModelIndex i = ctgPE->model()->index(az, 0);
    ctgPE->ctGrid->setCurrentIndex(i);
    ctgPE->ctGrid->edit(i);
}

void modellpersonal::copyperson(int line)
{
    QList<AnalysisStaffLine> &lines = m_em.boANA->apersonal;
    if (line < 1 || line > lines.size() || !m_em.maychange(true))
        return;
    // A reference into the list itself: everything needed is copied before the append below, which
    // may move the elements.
    const AnalysisStaffLine &src = lines.at(line - 1);
    AnalysisStaffLine p;
    p.name = QStringLiteral("Kopie von ") + src.name.trimmed();
    p.quali = src.quali;
    p.hours = src.hours;
    p.mabid = 1;
    p.status = QStringLiteral("A");
    // Without lumo() the source's payroll hours and costs are not shown, so they are not taken
    // over either. The personnel number and origin are never copied, as the copy stands for no
    // payroll person.
    if (lumo()) {
        p.kquali = src.kquali;
        p.khours = src.khours;
        p.costs = src.costs;
    }
    lines << p;
    m_filling = true;
    addpersonrows(int(lines.size()) - 1);
    m_filling = false;
    fillpersonalergebnisgrid();
    m_em.markedited();
}

void modellpersonal::selectpersonal()
{
    if (!lumo() || !m_em.maychange(true))
        return;
    const QList<qint64> chosen = personalauswahl(
        formsRegistry().doform(QStringLiteral("dpfPersonal"), {Value(readeinricht().edvnr)}).toString());
    if (chosen.isEmpty())
        return;
    bool added = false, failed = false;
    for (qint64 persnr : chosen) {
        const ReadOutcome got = m_em.boANA->getmondrelperson(persnr, m_em.boANA->nabrjahr);
        // One person with data is enough; a later one without does not reset it.
        added = got == ReadOutcome::Rows || added;
        // The reader told it: the rest of the chosen are not said to lack payroll data.
        if (got == ReadOutcome::Failed) {
            failed = true;
            break;
        }
    }
    // With three chosen and the second failing, the first is kept and shown and the third is not
    // read. Only when nothing was added does a failure end here, without a second message.
    if (!added && failed)
        return;
    if (!added) {
        MsgInfo(QStringLiteral("Für die ausgewählten Personen gibt es im Jahr des Analysemodells keine "
                               "Lohndaten."));
        return;
    }
    fillpersonalgrid();
    m_em.markedited();
}

} // namespace kita
