/*
 * Lists the stored amounts of one fee rate in a grid and hands the visible part to a spreadsheet.
 * Init has fillbartgrid set up the columns and then add a line per income category through
 * addbetragzeile, which reads the amounts for nbbnr. The grid is also the source of the export,
 * which takes over the displayed texts without reading the amounts again. All of this shares one
 * column order: the category in 0, the bands in 1 to 12, the record number and type in 13 and 14.
 */
#include "funding/forms/mffforms.h"
#include "io/listexport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/selectdefinitions.h"
#include "util/messages.h"
#include "util/moneytext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

frmeditmffbeitragsart::frmeditmffbeitragsart(qint64 nBbNr, qint64 nBartNr) : nbbnr(nBbNr), nbartnr(nBartNr)
{
    presetDialog(*this, QStringLiteral("frmeditmffbeitragsart"),
                 QStringLiteral("Beiträge für Münchner Förderformel erfassen"), Value(), true);
    cmoduleid = QStringLiteral("ba");
    cmoduleperm = QStringLiteral("v");
    auto *lay = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lay->addWidget(lblInfo);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    lay->addWidget(ctgAbr, 1);
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    auto *cmdExport = new xbutton(QStringLiteral("cmdExport"), QString(), this);
    cmdExport->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdExport->setToolTip(QStringLiteral("Tabelle nach Excel exportieren"));
    row->addWidget(cmdExport);
    row->addStretch();
    auto *cmdClose = new xbutton(QStringLiteral("cmdClose"), QStringLiteral("Schließen"), this);
    cmdClose->validateenabled = false;
    row->addWidget(cmdClose);
    connect(cmdExport, &QPushButton::clicked, this, [this] { exporttocalc(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    resize(1000, 320);
}

bool frmeditmffbeitragsart::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // A failed read makes Init fail as a whole, so the dialog does not come up with part of the
    // lines.
    if (!fillbartgrid())
        return false;
    lblInfo->setText(getmffbetragsinfo(nbbnr));
    return true;
}

bool frmeditmffbeitragsart::fillbartgrid()
{
    // Read only: a sub-row of a rate would be read as an amount set of the fee type by
    // every other reader of the table, so no edit could be kept.
    ctgAbr->reset(true);
    ctgAbr->showheaders();
    ctgAbr->addcolumn(QStringLiteral("Einkommen"), QStringLiteral("70"), QStringLiteral("C"),
                      QStringLiteral("L"));
    // Twelve headers are expected here: the hidden columns 13 and 14 and the export's upper limit
    // of 12 are fixed numbers that must change along with the bands.
    const QStringList &bands = mffbandheaders();
    for (int i = 0; i < bands.size(); ++i)
        ctgAbr->addcolumn(bands.at(i), i < 11 ? QStringLiteral("62") : QStringLiteral("69"),
                          QStringLiteral("Y"), QStringLiteral("R"));
    ctgAbr->addcolumn(QStringLiteral("BBID"), QStringLiteral("0"));
    ctgAbr->addcolumn(QStringLiteral("TYP"), QStringLiteral("0"));
    // Number and type of the record travel with each line but are not meant for the user. The
    // export stops before them as well.
    ctgAbr->ctGrid->setColumnHidden(13, true);
    ctgAbr->ctGrid->setColumnHidden(14, true);
    const QList<MffKategorie> kats =
        getmffkategorien(programDefinition(QStringLiteral("cbo_mff"), QStringLiteral("cbo")));
    // Having no categories counts as success: after the message the dialog opens with headers and
    // no lines.
    if (kats.isEmpty()) {
        MsgInfo(QStringLiteral("Keine Einkommenskategorien definiert!"));
        return true;
    }
    // The first line that cannot be read ends the grid: one failure, told once.
    for (const MffKategorie &k : kats)
        if (!addbetragzeile(k.bez, k.typ))
            return false;
    return true;
}

bool frmeditmffbeitragsart::addbetragzeile(const QString &cBez, const QString &cTyp)
{
    // An empty result means the read failed and ends the filling. A line without a stored record
    // is a normal result, recognised by an idnr of 0.
    const std::optional<MffBetragszeile> read = readmffbetragszeile(nbbnr, cTyp);
    if (!read)
        return false;
    const MffBetragszeile &line = *read;
    QStringList cells{cBez};
    // Without a record the cells stay blank, so that a missing entry can be told from a stored
    // amount of zero.
    for (const Money &m : line.betraege)
        cells << (line.idnr > 0 ? YToC(Value(m)) : QString());
    cells << (line.idnr > 0 ? QString::number(line.idnr) : QString()) << cTyp;
    // The line feed separates the cells, whose order must match the addcolumn calls. A line feed
    // inside cBez would push all following values one column to the right.
    ctgAbr->addrow(cells.join(u'\n'));
    return true;
}

bool frmeditmffbeitragsart::exporttocalc()
{
    ListTable t;
    // Covers the category and the twelve bands. Headings, widths and the cells below must use the
    // same limit, or the columns would no longer line up.
    for (int c = 0; c <= 12; ++c) {
        t.headings << ctgAbr->model()->headerData(c, Qt::Horizontal).toString();
        t.widths << ctgAbr->ctGrid->columnWidth(c);
    }
    for (int r = 0; r < ctgAbr->listcount(); ++r) {
        QStringList cells;
        // Takes the text as displayed, so amounts go out formatted by YToC and blank cells stay
        // blank.
        for (int c = 0; c <= 12; ++c)
            cells << ctgAbr->cell(r, c);
        t.rows << cells;
    }
    return ListToCalc(t);
}

} // namespace kita
