/*
 * Collects the choices for one evaluation across facilities and hands them to the bodioeauswert
 * member, which does the actual work. Init has to run before the form is used, since it fills the
 * group and evaluation lists and presets the filters. The three factor boxes are not passed along
 * with the run; they write straight into shared options, which are therefore zeroed in Init and
 * again on destruction. A key typed into the normally hidden special field takes precedence over
 * the list.
 */
#include "analysis/forms/frmcreatedioeauswert.h"

#include "analysis/analysissettings.h"
#include "data/boenv.h"
#include "data/datareader.h"
#include "ui/forms/controls.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace kita {

namespace {

// The German locale makes the comma the decimal separator. The range starts at 0, so negative
// factors cannot be entered and a new box shows 0.
QDoubleSpinBox *factorBox(QWidget *parent, const char *name)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setLocale(QLocale(QLocale::German, QLocale::Germany));
    b->setDecimals(2);
    b->setRange(0, 99999999.99);
    return b;
}

// Resets the shared options only; the boxes on the form are not touched.
void resetFactors()
{
    opt::nsollbasiswert.set(Value(0.0));
    opt::nsollqualitaetsbonus.set(Value(0.0));
    opt::nsollanstellungsschluessel.set(Value(0.0));
}

} // namespace

// The mode is normalised here, so " g " works like "G" when Init compares it.
frmcreatedioeauswert::frmcreatedioeauswert(const QString &mode) : m_mode(mode.trimmed().toUpper())
{
    cname = QStringLiteral("frmcreatedioeauswert");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Einrichtungsübergreifende Analysen"));
    lmodal = true;
    lescapecloses = true;
    auto *lay = new QVBoxLayout(this);
    auto *head = new QLabel(QStringLiteral("Gesamtauswertung aller Einrichtungen erstellen"), this);
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    lay->addWidget(head);
    lay->addWidget(new QLabel(QStringLiteral("Auswertungsart"), this));
    lstAuswert = new QListWidget(this);
    lstAuswert->setObjectName(QStringLiteral("lstAuswert"));
    lay->addWidget(lstAuswert, 1);

    auto *form = new QFormLayout;
    txtStichtag = new QDateEdit(this);
    txtStichtag->setObjectName(QStringLiteral("txtStichtag"));
    txtStichtag->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    txtStichtag->setCalendarPopup(true);
    form->addRow(QStringLiteral("Stichtag:"), txtStichtag);
    cboExportFormat = new QComboBox(this);
    cboExportFormat->setObjectName(QStringLiteral("cboExportFormat"));
    // doauswert reads the stored "XLS" or "CSV", not the caption. The order matters too: Init
    // selects the formats by index, 0 for XLS and 1 for CSV.
    cboExportFormat->addItem(QStringLiteral("XLS - Excel"), QStringLiteral("XLS"));
    cboExportFormat->addItem(QStringLiteral("CSV - Format"), QStringLiteral("CSV"));
    form->addRow(QStringLiteral("Ausgabeformat"), cboExportFormat);
    cboManGroups = new QComboBox(this);
    cboManGroups->setObjectName(QStringLiteral("cboManGroups"));
    form->addRow(QStringLiteral("Mandantengruppe"), cboManGroups);
    lay->addLayout(form);

    // Ticking this box only moves the selection in cboManGroups; doauswert reads the group from
    // there and never looks at the box itself.
    chbFilterManGruppe =
        new QCheckBox(QStringLiteral("Nur Einrichtungen der aktiven Mandantengruppe "), this);
    chbFilterManGruppe->setObjectName(QStringLiteral("chbFilterManGruppe"));
    chbFilterAktiveEinrichtungen =
        new QCheckBox(QStringLiteral("Nur zum Stichtag aktive Einrichtungen "), this);
    chbFilterAktiveEinrichtungen->setObjectName(QStringLiteral("chbFilterAktiveEinrichtungen"));
    chbOhneFerienbuchungen = new QCheckBox(QStringLiteral("Berechnung ohne Ferienbuchungen"), this);
    chbOhneFerienbuchungen->setObjectName(QStringLiteral("chbOhneFerienbuchungen"));
    for (QCheckBox *c : {chbFilterManGruppe, chbFilterAktiveEinrichtungen, chbOhneFerienbuchungen})
        lay->addWidget(c);

    auto *factors =
        new QGroupBox(QStringLiteral("Abweichende Förderfaktoren für die Auswertung verwenden"), this);
    auto *fl = new QFormLayout(factors);
    txtBasiswert = factorBox(factors, "txtBasiswert");
    txtQualitaetsbonus = factorBox(factors, "txtQualitaetsbonus");
    txtMindestAS = factorBox(factors, "txtMindestAS");
    fl->addRow(QStringLiteral("Basiswert"), txtBasiswert);
    fl->addRow(QStringLiteral("Qualitätsbonus"), txtQualitaetsbonus);
    fl->addRow(QStringLiteral("Mindest-AS"), txtMindestAS);
    lay->addWidget(factors);

    auto *log = new xlogindicator(this);
    log->setObjectName(QStringLiteral("logIndicator"));
    log->ctypekey = QStringLiteral("GLOBAUSW");
    log->ctitle = QStringLiteral("Einrichtungsübergreifende Auswertungen");

    txtSpecial = new QLineEdit(this);
    txtSpecial->setObjectName(QStringLiteral("txtSpecial"));
    txtSpecial->setMaxLength(20);
    // Stays out of sight until a right click on the start button reveals it.
    txtSpecial->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(log);
    buttons->addWidget(txtSpecial);
    buttons->addStretch();
    cmdStart = new QPushButton(QStringLiteral("Auswertung starten"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);
    lay->addLayout(buttons);

    connect(cmdStart, &QPushButton::clicked, this, [this] { doauswert(); });
    connect(cmdStart, &QWidget::customContextMenuRequested, this, [this] {
        txtSpecial->setVisible(true);
        txtSpecial->setFocus();
    });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    connect(chbFilterManGruppe, &QCheckBox::toggled, this, [this](bool on) { setgroupfilter(on); });
    // Each change is written to the option at once, so the values are already in place when a run
    // starts and doauswert does not have to copy them.
    connect(txtBasiswert, &QDoubleSpinBox::valueChanged, this,
            [](double v) { opt::nsollbasiswert.set(Value(v)); });
    connect(txtQualitaetsbonus, &QDoubleSpinBox::valueChanged, this,
            [](double v) { opt::nsollqualitaetsbonus.set(Value(v)); });
    connect(txtMindestAS, &QDoubleSpinBox::valueChanged, this,
            [](double v) { opt::nsollanstellungsschluessel.set(Value(v)); });
    resize(560, 640);
}

frmcreatedioeauswert::~frmcreatedioeauswert()
{
    // The options outlive the form. Without this reset, later calculations would go on using the
    // deviating factors.
    resetFactors();
}

bool frmcreatedioeauswert::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // Brings the options in line with the boxes, which start at 0, in case something was left in
    // them.
    resetFactors();
    fillgroups();
    const bool g = m_mode == u"G";
    {
        // Blocks the toggled signal, which would otherwise call setgroupfilter in addition to the
        // call below. That explicit call is needed because setting an unchanged check state emits
        // no signal.
        const QSignalBlocker block(chbFilterManGruppe);
        chbFilterManGruppe->setChecked(g);
    }
    // Must come after fillgroups, because it searches the entries filled there.
    setgroupfilter(g);
    // In mode "G" the group is fixed: both the check box and the list are locked.
    chbFilterManGruppe->setEnabled(!g);
    cboManGroups->setEnabled(!g);
    txtStichtag->setDate(appContext().today());
    chbFilterAktiveEinrichtungen->setChecked(false);
    chbOhneFerienbuchungen->setChecked(false);
    txtSpecial->clear();
    fillauswertlist();
    const bool trobel = opt::lqarn.value().toBool() && dioekundenschalter(analysisSettingDefs().trobel);
    const bool palvin = opt::lqarn.value().toBool() && dioekundenschalter(analysisSettingDefs().palvin);
    // The format is preselected only if one of the two switches is on. If both are, CSV wins; if
    // neither is, the selection stays as it was.
    if (trobel || palvin)
        cboExportFormat->setCurrentIndex(palvin ? 1 : 0);
    return true;
}

void frmcreatedioeauswert::fillauswertlist()
{
    // The list shows m_arten in the same order, and doauswert uses the selected row as an index
    // into it. Sorting or filtering the widget alone would start the wrong evaluation.
    m_arten = dioeauswertarten();
    lstAuswert->clear();
    for (const DioeAuswertArt &a : m_arten)
        lstAuswert->addItem(a.title);
    // Preselects the first evaluation, so the start button works without a prior click in the
    // list.
    if (lstAuswert->count() > 0)
        lstAuswert->setCurrentRow(0);
}

void frmcreatedioeauswert::fillgroups()
{
    cboManGroups->clear();
    // The entry for all facilities has to stay at index 0, where setgroupfilter falls back to. Its
    // "A" is not a number, so doauswert turns it into group 0.
    cboManGroups->addItem(QStringLiteral("- Alle Einrichtungen - "), QStringLiteral("A"));
    QueryResult r;
    // A list to choose from: groups that cannot be read are not offered after the reader's box.
    if (readDataRows(QStringLiteral("xg"), QStringLiteral("%s\\sysmgr"), QStringLiteral("mangrpnr, name"),
                     QStringLiteral("dioezese = ?"), {Value(currentUser().cdioezese.trimmed())},
                     QStringLiteral("name"), r) == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i)
            cboManGroups->addItem(r.value(i, QStringLiteral("name")).toString().trimmed(),
                                  QString::number(r.value(i, QStringLiteral("mangrpnr")).toInt()));
}

void frmcreatedioeauswert::setgroupfilter(bool on)
{
    // findData returns -1 if the active group is not in the list; the next line then selects entry
    // 0, just as when the filter is off.
    const int idx = on ? cboManGroups->findData(QString::number(boClientGroupNumber())) : 0;
    cboManGroups->setCurrentIndex(idx < 0 ? 0 : idx);
}

bool frmcreatedioeauswert::doauswert()
{
    // Works on the member rather than a local object, so lastrun can still report file, counts and
    // protocol afterwards. The next start overwrites these settings.
    bodioeauswert &run = m_run;
    // A group entry such as "7" becomes 7, while "A" fails to convert and gives 0.
    run.nmgrnr = cboManGroups->currentData().toString().toLongLong();
    run.dstichtag = txtStichtag->date();
    run.lnuraktive = chbFilterAktiveEinrichtungen->isChecked();
    run.lohneferien = chbOhneFerienbuchungen->isChecked();
    run.out.cexportformat = cboExportFormat->currentData().toString();
    const QString special = txtSpecial->text().trimmed();
    if (!special.isEmpty()) {
        // The key names the template and the output file: no folder may be reached
        // through it.
        if (!isdioeschluessel(special)) {
            // Rejected before the run starts, so nothing has been written at this point.
            MsgErr(QStringLiteral("Der Auswertungsschlüssel '") + special +
                   QStringLiteral("' darf nur Buchstaben, Ziffern, '-' und '_' enthalten."));
            return false;
        }
        // The typed key serves as both evaluation type and table name, whereas a list entry
        // supplies the two separately.
        run.causwerttype = run.ctablename = special;
    } else if (const int row = lstAuswert->currentRow(); row >= 0 && row < m_arten.size()) {
        run.causwerttype = m_arten.at(row).key;
        run.causwerttitle = m_arten.at(row).title;
        run.ctablename = m_arten.at(row).stem;
    } else {
        // Reached with no special key and no selected row, where currentRow is -1.
        return false;
    }
    // From a reference date in 2015 on, the yearly evaluation uses another table name; 31.12.2014
    // still keeps the one set above. The check comes after both branches, so it also applies to a
    // typed key "Jahr".
    if (run.causwerttype == u"Jahr" && run.dstichtag.year() > 2014)
        run.ctablename = QStringLiteral("dkjauswert");
    // This runs from a click handler, and Qt does not support exceptions passing through its event
    // loop. Both handlers therefore end in a message and the result false.
    try {
        return run.doauswert();
    } catch (const std::exception &e) {
        MsgErr(QStringLiteral("Die Auswertung wurde mit einem Fehler abgebrochen:\n") +
               QString::fromLocal8Bit(e.what()));
    } catch (...) {
        MsgErr(QStringLiteral("Die Auswertung wurde mit einem Fehler abgebrochen."));
    }
    return false;
}

void registerDioeAuswertForm(FormFactory &factory)
{
    // The single QString argument is the constructor's mode; "G" opens the form locked to the
    // active client group.
    registerForm<frmcreatedioeauswert, QString>(factory, QStringLiteral("frmcreatedioeauswert"));
}

} // namespace kita
