/*
 * Shows the refunded parent fees of one municipality or of all in a grid and exports every entry
 * to a spreadsheet. showbetraege is the central path: getbeitragsdaten sets the booking filter,
 * loads the settlement data into boADA and has boFD calculate the amounts, then fillbetraegelist
 * writes the grid. boADA, boFD and the grid hold one selection at a time, so the export
 * recalculates entry by entry and finally brings the chosen one back. The first run in Init covers
 * all municipalities, and the selection list is built from it.
 */
#include "funding/forms/coronafoerderung.h"

#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/kitajahr.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/notavailable.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// The key of the entry for all municipalities, used in the selection list and compared in the
// export.
const QString kSumme = QStringLiteral("000000");

// The grid's spreadsheet export into an open workbook.
class CalcSheet : public GridSheet
{
public:
    // Keeps only a reference, so the workbook must outlive the sheet.
    explicit CalcSheet(xcalcdocument &doc) : m_doc(doc) {}
    void setColumnWidth(int column, int pixels) override { m_doc.setcolumnwidth(column, pixels); }
    void setText(int row, int column, const QString &text) override
    {
        m_doc.setcell(row, column, Value(text));
    }
    void setNumber(int row, int column, double value) override { m_doc.setcell(row, column, Value(value)); }
    void setBackground(int row, int column, const QColor &color) override
    {
        // An invalid colour leaves the cell as it is. The mask drops the alpha byte, which makes
        // opaque white 0xFFFFFF.
        if (color.isValid())
            m_doc.setcellbackcolor(row, column, color.rgb() & 0xFFFFFF);
    }
    // The grid's borders are left out of the workbook on purpose of this empty override.
    void setThinBorder(int, int) override {}

private:
    xcalcdocument &m_doc;
};

QString money(const Money &m)
{
    return YToDMES(Value(m));
}

} // namespace

frmShowFoerderungCorona::frmShowFoerderungCorona(int nJahr) : njahr(nJahr)
{
    presetDialog(*this, QStringLiteral("frmShowFoerderungCorona"),
                 QStringLiteral("Übernahme der Elternbeiträge (Beitragserstattung Corona-Pandemie)"), Value(),
                 true);
    cmoduleid = QStringLiteral("abrech");
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Zuschussgemeinde"), this));
    cboGemeinden = new xcombobox(QStringLiteral("cboGemeinden"), this);
    top->addWidget(cboGemeinden, 1);
    lay->addLayout(top);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    lay->addWidget(ctgAbr, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdExport"), QStringLiteral("Exportieren"), QChar(), false, true,
                       false, QStringLiteral("Analysetabelle nach Excel exportieren")},
                      {QStringLiteral("cmdPrint"),
                       QStringLiteral("Auswertung der Elternbeitragsersatzmonate"), QChar(), false, true},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
    // The indexes follow the order of the button list above, so a new button in between shifts
    // them.
    cmdExport = b[0];
    cmdPrint = b[1];
    cmdCancel = b[2];
    connect(cmdExport, &QPushButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdPrint, &QPushButton::clicked, this, [] {
        const QString name = QStringLiteral("frmebeauswertung");
        // The evaluation form is looked up by name at the click, so this dialog does not depend on
        // its class. If it is not registered, a notice appears instead.
        if (!formsRegistry().factory() || !formsRegistry().factory()->contains(name))
            showNotAvailable(name);
        else
            formsRegistry().doform(name);
    });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);
    // The activated signal comes only from a choice by the user, so filling the list and setting
    // its index in fillgemeindelist start no calculation.
    connect(cboGemeinden, qOverload<int>(&QComboBox::activated), this,
            [this] { showbetraege(cboGemeinden->currentData().toString().toLongLong()); });
    resize(760, 360);
}

frmShowFoerderungCorona::~frmShowFoerderungCorona()
{
    // boFD only borrows boADA, so the link is cut before the members are destroyed.
    if (boFD)
        boFD->boada = nullptr;
}

bool frmShowFoerderungCorona::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    boADA = std::make_unique<boextabrechnungsdaten>();
    // The filters have to be set before showbetraege below loads the first figures. Holiday and
    // short-term bookings are left out of the refund.
    boADA->bd->oKB->lexcludeferienbuchungen = true;
    boADA->bd->oKB->lexcludekurzzeitbuchungen = true;
    boADA->ad->lignorefehlzeiten = false;
    boADA->ad->lmanbereichsfilter = false;
    boADA->bd->lmanbereichsfilter = false;
    boADA->lnostatus = true;
    boFD = std::make_unique<bofoerderdaten>();
    boFD->boada = boADA.get();
    // calculatecoronafoerderung picks its rows by this year; with 0 it would calculate none.
    boFD->nabrjahr = njahr;
    // The run over all municipalities has to come first, as fillgemeindelist reads the
    // municipalities it leaves in boADA. If it fails, the dialog does not open with partial
    // figures.
    if (!showbetraege(0))
        return false;
    fillgemeindelist();
    return true;
}

bool frmShowFoerderungCorona::getbeitragsdaten(qint64 nGemeindeNr)
{
    // The number is the program's own, from the municipality table.
    boADA->bd->cbuchungsfilter =
        nGemeindeNr > 0 ? QStringLiteral("b.gemnr=") + QString::number(nGemeindeNr) : QString();
    // The municipalities come from the bookings of the refund's period, those of children
    // in care then; bookings of other years name none and give no figures.
    if (nGemeindeNr <= 0) {
        boextkitajahr kj;
        kj.initkitajahr(njahr, QStringLiteral("V"));
        const Value none = Value(QDate());
        QueryResult inPeriod;
        // Child and booking must each overlap the period: begun by its last day and not ended
        // before its first. An end that is null or an empty date counts as open. The eight
        // parameters follow the question marks in order, so a changed condition needs its
        // parameter moved as well.
        const ReadOutcome read = readDataRows(
            QStringLiteral("be"), QStringLiteral("%d\\belegung b join %d\\kind k on k.kindnr = b.kindnr"),
            QStringLiteral("b.idnr"),
            QStringLiteral("k.status = '+' and k.aufndat is not null and k.aufndat != ? and k.aufndat <= ? "
                           "and (k.austrdat is null or k.austrdat = ? or k.austrdat >= ?) and b.belvon is "
                           "not null and b.belvon != ? and b.belvon <= ? and (b.belbis is null or b.belbis "
                           "= ? or b.belbis >= ?)"),
            {none, Value(kj.dkitajahrend), none, Value(kj.dkitajahrbeg), none, Value(kj.dkitajahrend), none,
             Value(kj.dkitajahrbeg)},
            QString(), inPeriod);
        // A failure the reader has told: no figures and no finding of missing bookings.
        if (read == ReadOutcome::Failed)
            return false;
        boADA->lsetabrgemeinden = read == ReadOutcome::Rows;
        if (!boADA->lsetabrgemeinden) {
            // Clears the count so that fillgemeindelist offers only the entry for all
            // municipalities.
            boADA->ngemcount = 0;
            // Bookings of other years are bookings: the message says which ones are missing.
            QueryResult any;
            // Asks again without period or child, only to choose between the two messages. After
            // either message the run goes on.
            const ReadOutcome anyRead = readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"),
                                                     QStringLiteral("b.idnr"), QString(), {}, QString(), any);
            if (anyRead == ReadOutcome::Failed)
                return false;
            if (anyRead == ReadOutcome::Rows)
                MsgInfo(
                    QStringLiteral("Im Zeitraum der Beitragserstattung vom %1 bis %2 sind keine Buchungen "
                                   "betreuter Kinder vorhanden: die Gemeinden der Abrechnung können nicht "
                                   "ermittelt werden.")
                        .arg(kj.dkitajahrbeg.toString(QStringLiteral("dd.MM.yyyy")),
                             kj.dkitajahrend.toString(QStringLiteral("dd.MM.yyyy"))));
            else
                MsgInfo(QStringLiteral(
                    "Keine Buchungsdaten zur Ermittlung der Gemeinden der Abrechnung vorhanden!"));
        }
    }
    boADA->getkitajahrabrechnungsdaten(njahr, false, false, QStringLiteral("K"));
    // Staff or absences the reader could not read (it has told it) give no amounts.
    if (boADA->ad->lpersonalunread)
        return false;
    boFD->aebebetrag = {};
    // Has to follow the loading above, because boFD reads children, staff and base values from
    // boADA.
    boFD->calculatefoerderung(QStringLiteral("K"));
    return true;
}

bool frmShowFoerderungCorona::showbetraege(qint64 nGemNr)
{
    // On failure boADA and boFD may hold another selection's figures, so the grid is emptied
    // rather than left with the previous amounts.
    if (!getbeitragsdaten(nGemNr)) {
        // Figures of a run that could not read its bookings are none: the grid shows none.
        ctgAbr->reset(true);
        return false;
    }
    fillbetraegelist();
    return true;
}

void frmShowFoerderungCorona::fillbetraegelist()
{
    ctgAbr->reset(true);
    ctgAbr->showheaders();
    ctgAbr->addcolumn(QStringLiteral("Summe der Kinder"), QStringLiteral("190"), QString(),
                      QStringLiteral("L"));
    // The number of headings has to match months(), since each row below fills the title column
    // and that many month columns. 2019 stands for spring 2020, because the year is named after
    // its September.
    const QStringList heads = njahr == 2019
                                  ? QStringList{QStringLiteral("April 2020"), QStringLiteral("Mai 2020"),
                                                QStringLiteral("Juni 2020")}
                                  : QStringList{QStringLiteral("Januar 2021"), QStringLiteral("Februar 2021"),
                                                QStringLiteral("März 2021"), QStringLiteral("April 2021"),
                                                QStringLiteral("Mai 2021")};
    for (const QString &h : heads)
        ctgAbr->addcolumn(h, QStringLiteral("100"), QString(), QStringLiteral("R"));
    const int n = months();
    const auto &k = boADA->bd->aebekinder;
    const auto &e = boFD->aebebetrag;
    // The two styles are registered anew here after the reset and used by number in the rows
    // below.
    const int plain = ctgAbr->setstyle(QStringLiteral("plain"), QColor(Qt::white), QColor(Qt::black));
    const int sum = ctgAbr->setstyle(QStringLiteral("sum"), QColor(255, 255, 204), QColor(Qt::black));
    // Builds one grid row: the title, then the text of cell(m) for months 1 to n, joined by line
    // breaks because addrow takes the row as one text. Bold is set on each model item, starting
    // from the grid's own font so that family and size stay the same.
    const auto row = [&](const QString &title, const std::function<QString(int)> &cell, int style,
                         bool bold) {
        QStringList cells{title};
        for (int m = 1; m <= n; ++m)
            cells << cell(m);
        const int r = ctgAbr->addrow(cells.join(u'\n'));
        for (int c = 0; c <= n; ++c) {
            ctgAbr->setcellstyle(r, c, style);
            if (bold) {
                QFont f = ctgAbr->ctGrid->font();
                f.setBold(true);
                ctgAbr->model()->item(r, c)->setFont(f);
            }
        }
    };
    // The column a of aebekinder belongs to areas[a - 1]. The texts are plain bytes with an
    // umlaut, hence the conversion from UTF-8.
    const char *const areas[] = {"0 bis unter 3 Jahre", "Über 3 Jahre bis Einschulung", "Schulkinder"};
    for (int a = 1; a <= 3; ++a)
        row(
            QString::fromUtf8(areas[a - 1]), [&](int m) { return QString::number(k[size_t(m)][size_t(a)]); },
            plain, false);
    row(
        QStringLiteral("Summe"),
        [&](int m) { return QString::number(k[size_t(m)][1] + k[size_t(m)][2] + k[size_t(m)][3]); }, plain,
        true);
    // For 2019 no state share is calculated, so splitting the refund would show a state share of
    // zero.
    const bool shares = njahr != 2019;
    row(
        QStringLiteral("Beitragserstattung"), [&](int m) { return money(e[size_t(m)][1]); }, sum, false);
    if (shares) {
        row(
            QStringLiteral("Beitragserstattung staatl. Anteil"),
            [&](int m) { return money(e[size_t(m)][2]); }, sum, false);
        // The municipal share is what the state share leaves. With 10, 20 and 5 children in the
        // three age groups that is 4500 - 3450 = 1050.
        row(
            QStringLiteral("Beitragserstattung komm. Anteil"),
            [&](int m) { return money(e[size_t(m)][1] - e[size_t(m)][2]); }, sum, false);
    }
    // Puts a yearly total into the last month's column and leaves the others blank. The text is
    // captured by value because the returned function outlives the call's parameter.
    const auto last = [n](const QString &text) {
        return [n, text](int m) { return m == n ? text : QString(); };
    };
    // Row 13 of the amounts is the total over the months, added up in calculatecoronafoerderung.
    row(QStringLiteral("Summe Beitragserstattung"), last(money(e[13][1])), sum, true);
    if (shares) {
        row(QStringLiteral("Summe BE staatlicher Anteil"), last(money(e[13][2])), sum, false);
        row(QStringLiteral("Summe BE kommunaler Anteil"), last(money(e[13][1] - e[13][2])), sum, false);
    }
}

void frmShowFoerderungCorona::fillgemeindelist()
{
    m_entries.clear();
    // The entry for all municipalities must stay first: exporttocalc relies on the grid still
    // showing it when it starts there.
    m_entries << qMakePair(kSumme, QStringLiteral("- Summe über alle Gemeinden -"));
    QList<QPair<QString, QString>> gemeinden;
    const int count = std::min(boADA->ngemcount, boADA->ngemmax);
    // Entries start at 1, with the number in column 1 and the name in column 2. Numbers are padded
    // to six digits, so 1234 becomes 001234. The count is held within both ngemmax and the actual
    // size of the array.
    for (int i = 1; i <= count && size_t(i) < boADA->agem.size(); ++i)
        gemeinden << qMakePair(boADA->agem[size_t(i)][1].toString().trimmed().rightJustified(6, u'0'),
                               boADA->agem[size_t(i)][2].toString().trimmed());
    m_entries += gemeinden;
    // Sorted only after m_entries has taken its copy: the box lists the names alphabetically,
    // while the export keeps the settlement's order.
    std::stable_sort(gemeinden.begin(), gemeinden.end(),
                     [](const auto &a, const auto &b) { return a.second.localeAwareCompare(b.second) < 0; });
    QList<QPair<Value, QString>> rows{{Value(kSumme), m_entries.first().second}};
    for (const auto &g : std::as_const(gemeinden))
        rows << qMakePair(Value(g.first), g.second);
    cboGemeinden->setRows(rows);
    // Selects the entry whose figures Init has already put into the grid.
    cboGemeinden->setCurrentIndex(0);
}

QString frmShowFoerderungCorona::exporttocalc()
{
    QueryResult man;
    // The client number serves as the identifier in the file name when the client table has no row
    // for it.
    QString facility, id = QString::number(appContext().clientNumber());
    const ReadOutcome read = readDataRows(
        QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.id, s.name, s.name2"),
        QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(), man);
    // The reader has told the failure: no sheet headed without its facility.
    if (read == ReadOutcome::Failed)
        return QString();
    if (read == ReadOutcome::Rows) {
        facility = (man.value(0, QStringLiteral("name")).toString().trimmed() + u' ' +
                    man.value(0, QStringLiteral("name2")).toString().trimmed())
                       .trimmed();
        id = man.value(0, QStringLiteral("id")).toString().trimmed();
    }
    // The time down to the second keeps exports made one after the other in separate files.
    const QString name = QStringLiteral("EBErstattung_") + id + u'_' +
                         appContext().now().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString file = provideXLSFile(QStringLiteral("basis"), appContext().path(Folder::Tmp), name);
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("Tabelle konnte nicht angelegt werden."));
        return QString();
    }
    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Übernahme der Elternbeiträge"),
                      QStringLiteral("Export wird vorbereitet..."));
    xcalcdocument doc;
    // The office program is started first; the document is opened only if that worked.
    if (!xoffice::opencalc() || !doc.opendocument(file, QStringLiteral("Tabelle1"))) {
        status.closestatus();
        return QString();
    }
    status.showstatus(QStringLiteral("Daten werden xportiert..."));
    doc.setcell(1, 1, Value(QStringLiteral("Einrichtung: ") + facility));
    doc.setcell(1, 4, Value(QStringLiteral("Erstellt: ") + DateToC(appContext().today())));
    doc.setcell(3, 1,
                Value(QStringLiteral("Übernahme der Elternbeiträge ") + QString::number(njahr + 1) +
                      QStringLiteral(" (Beitragserstattung Corona-Pandemie)")));
    CalcSheet sheet(doc);
    const QString selected = cboGemeinden->currentData().toString();
    int row = 6;
    for (const auto &[value, text] : std::as_const(m_entries)) {
        // The grid already holds the totals if they are selected, as they are the first entry. All
        // other cases are recalculated, which also changes the grid on screen.
        if (!(value == kSumme && selected == kSumme) && !showbetraege(value.toLongLong())) {
            // The reader has told it; the sheet is not saved without the entry's figures.
            status.closestatus();
            return QString();
        }
        doc.setcell(row, 1, Value(text));
        // Copies what the grid shows at this moment, so the entry's figures must have been put
        // there just before. It starts one row below the entry's title.
        ctgAbr->exporttocalc(sheet, row + 1);
        // The step must exceed the block's height: the grid has 6 rows below its headings for 2019
        // and 10 otherwise. Titles stand in rows 6, 16, 26 or in rows 6, 20, 34. A row added in
        // fillbetraegelist needs a larger step here.
        row += 1 + (njahr == 2019 ? 9 : 13);
    }
    // Brings back the figures of the selected entry, since the loop has left those of the last
    // municipality in the grid.
    showbetraege(selected.toLongLong());
    const bool saved = doc.savedocument();
    status.closestatus();
    if (!saved) {
        // The file stays on disk in this case; the empty result tells the caller that no complete
        // export exists.
        MsgInfo(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                QStringLiteral("Die Tabelle wurde möglicherweise nicht vollständig gefüllt."));
        return QString();
    }
    // Opened only after a successful save, so that the user sees the finished file.
    xoffice::showcalcdocument(file);
    MsgInfo(QStringLiteral("Die Tabelle wurde in die Datei\n") + file + QStringLiteral("\nausgegeben."));
    return file;
}

} // namespace kita
