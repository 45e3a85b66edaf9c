#include "reports/forms/serienemailform.h"

#include "data/pdef.h"
#include "reports/forms/printdialog.h"
#include "reports/reportsettings.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

sysfrmserienemail::sysfrmserienemail(xreport &report) : m_report(report)
{
    presetDialog(*this, QStringLiteral("sysfrmSerienEMail"), QStringLiteral("E-Mail-Adressen ausgeben"),
                 Value(false));
    auto *lay = new QVBoxLayout(this);
    auto *mails = new QGroupBox(QStringLiteral(" E-Mail-Adressen "), this);
    lay->addWidget(mails);
    FormBuilder top(mails);
    chkClipboard = &top.add(new xcheckbox(
        QStringLiteral("chkClipboard"), QStringLiteral("E-Mail-Adressen in Zwischenablage kopieren"), mails));
    auto *options = new QGroupBox(QStringLiteral(" Optionen "), this);
    lay->addWidget(options);
    FormBuilder fo(options);
    chkMarked = &fo.add(new xcheckbox(QStringLiteral("chkMarked"),
                                      QStringLiteral("Nur markierte Einträge ausgeben"), options));
    cboFilter = new xcombobox(QStringLiteral("cboFilter"), options);
    fo.field(QStringLiteral("Filter"), cboFilter);
    lblFilter = nullptr;
    for (QLabel *l : options->findChildren<QLabel *>())
        if (l->text() == u"Filter")
            lblFilter = l;
    cmdDetails = fo.buttons({{QStringLiteral("cmdDetails"), QStringLiteral("Details")}}).first();

    details = new QWidget(this);
    details->setObjectName(QStringLiteral("details"));
    lay->addWidget(details);
    FormBuilder fb(details);
    chkExport = &fb.add(new xcheckbox(
        QStringLiteral("chkExport"),
        QStringLiteral("E-Mail-Adressen in Datei(en) in folgendem Verzeichnis ausgeben"), details));
    auto *path = new QWidget(details);
    auto *pl = new QHBoxLayout(path);
    pl->setContentsMargins(0, 0, 0, 0);
    txtPfad = new xtextbox(QStringLiteral("txtPfad"), path);
    cmdPfad = new xbutton(QStringLiteral("cmdPfad"), QStringLiteral("..."), path);
    pl->addWidget(txtPfad, 1);
    pl->addWidget(cmdPfad);
    fb.add(path);
    txtAnzahl = new xtextbox(QStringLiteral("txtAnzahl"), details);
    txtAnzahl->setMaxLength(4);
    txtAnzahl->setInputMask(QStringLiteral("9999"));
    fb.field(QStringLiteral("E-Mail-Adressen aufteilen, wenn mehr als "), txtAnzahl);
    txtTrennzeichen = new xtextbox(QStringLiteral("txtTrennzeichen"), details);
    txtTrennzeichen->setMaxLength(4);
    fb.field(QStringLiteral("E-Mail-Adressen verbinden mit Trennzeichen"), txtTrennzeichen);
    auto *hint = new QLabel(QStringLiteral("('_' entspricht Leerzeichen)"), details);
    hint->setObjectName(QStringLiteral("lblHinweis"));
    fb.add(hint);
    details->hide();

    OkCancelRow row;
    row.cancel.caption = QStringLiteral("Abbruch");
    row.before = {
        {QStringLiteral("cmdSave"), QStringLiteral("Einstellungen speichern"), QChar(), false, true}};
    const OkCancel b = addOkCancel(lay, this, row);
    cmdSave = b.row.first();
    connect(cmdSave, &QPushButton::clicked, this, &sysfrmserienemail::save);
    connect(b.ok, &QPushButton::clicked, this, [this] {
        if (accept()) {
            ureturnvalue = Value(true);
            closeForm();
        }
    });
    connect(b.cancel, &QPushButton::clicked, this, &xform::closeForm);
    connect(cmdDetails, &QPushButton::clicked, this, [this] {
        details->show();
        cmdDetails->hide();
    });
    connect(cmdPfad, &QPushButton::clicked, this, [this] {
        const QString folder =
            prompter().chooseFolder(QStringLiteral("Verzeichnis für E-Mail-Adressen"), txtPfad->text());
        if (!folder.isEmpty())
            txtPfad->setText(folder);
    });
    connect(chkExport, &QCheckBox::toggled, this, [this](bool on) {
        txtPfad->setEnabled(on);
        cmdPfad->setEnabled(on);
    });
}

bool sysfrmserienemail::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    chkClipboard->setChecked(true);
    chkExport->setChecked(false);
    chkMarked->setChecked(m_report.lmarked);
    chkMarked->setVisible(m_report.nmarkedkey <= 0);
    const QString folder = contextText(reportSettingDefs().emailexportpfad).trimmed();
    txtPfad->setText(!folder.isEmpty() && QFileInfo(transformPath(folder)).isDir() ? folder : QString());
    txtPfad->setEnabled(false);
    cmdPfad->setEnabled(false);
    const int size = int(contextNumber(reportSettingDefs().emailexportanzahl));
    txtAnzahl->setText(size > 0 ? QString::number(size) : QString());
    const Value connectchar = opt::emailconnectchar.value();
    txtTrennzeichen->setText(connectchar.isNull() ? QStringLiteral(";_") : connectchar.toString());
    fillfilters();
    return true;
}

// Every entry of the report's filter pattern, its label as it stands; the definition's
// stored filter is chosen, else the empty first entry.
void sysfrmserienemail::fillfilters()
{
    const Record &ds = m_report.definition();
    QString pattern = ds.valueOr(QStringLiteral("filters"), Value()).toString().trimmed();
    const QString stored = ds.valueOr(QStringLiteral("sqlfilter"), Value()).toString().trimmed();
    if (pattern.isEmpty())
        pattern = stored;
    if (pattern.isEmpty())
        pattern =
            GetPDef(QStringLiteral("flt_STD_") + m_report.cdataid.trimmed().toUpper(), QStringLiteral("flt"))
                .trimmed();
    const QList<PatternEntry> entries =
        pattern.isEmpty() ? QList<PatternEntry>()
                          : patternList(pattern, QStringLiteral("flt_"), QStringLiteral("flt"));
    cboFilter->setVisible(!entries.isEmpty());
    if (lblFilter)
        lblFilter->setVisible(!entries.isEmpty());
    m_filters = {QString()};
    QList<QPair<Value, QString>> rows{qMakePair(Value(QString()), QString())};
    int chosen = 0;
    for (const PatternEntry &e : entries) {
        if (chosen == 0 && !e.value.isEmpty() && e.value == stored)
            chosen = int(m_filters.size());
        rows << qMakePair(Value(e.value), e.caption);
        m_filters << e.value;
    }
    cboFilter->setRows(rows);
    cboFilter->setCurrentIndex(chosen);
}

bool sysfrmserienemail::accept()
{
    m_report.lpreview = chkClipboard->isChecked();
    m_report.lexport = chkExport->isChecked();
    if (m_report.nmarkedkey <= 0)
        m_report.lmarked = chkMarked->isChecked();
    const int i = cboFilter->currentIndex();
    m_report.cfilter =
        cboFilter->isVisibleTo(this) && i >= 0 && i < m_filters.size() ? m_filters.at(i) : QString();
    m_report.nexemplare = txtAnzahl->text().trimmed().toInt();
    m_report.cformat = txtTrennzeichen->text();
    m_report.coutfile = txtPfad->text().trimmed();
    return true;
}

void sysfrmserienemail::save()
{
    const QString separator = txtTrennzeichen->text().trimmed();
    opt::emailconnectchar.set(Value(separator));
    IniRows(appContext().ini(IniScope::User)).write(reportSettingDefs().emailtrennzeichen, Value(separator));
    storeContext(reportSettingDefs().emailexportanzahl, Value(txtAnzahl->text().trimmed()));
    if (!txtPfad->text().trimmed().isEmpty())
        storeContext(reportSettingDefs().emailexportpfad, Value(txtPfad->text().trimmed()));
    accept();
    m_report.savereportpar(false);
}

bool runSerienEMailDialog(xreport &report)
{
    return runModal(std::make_unique<sysfrmserienemail>(report)).toBool();
}

} // namespace kita
