#include "reports/forms/serienemailform.h"

#include "reports/forms/printdialog.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kSection = QStringLiteral("Allgemein");

QString userSetting(const QString &key, const QString &def = QString())
{
    return appContext().ini(IniScope::User).get(kSection, key, def);
}

} // namespace

sysfrmserienemail::sysfrmserienemail(xreport &report) : m_report(report)
{
    presetDialog(*this, QStringLiteral("sysfrmserienemail"), QStringLiteral("Serien-E-Mail"), Value(false));
    auto *lay = new QVBoxLayout(this);
    auto *body = new QWidget(this);
    lay->addWidget(body);
    FormBuilder fb(body);
    chkClipboard = &fb.add(new xcheckbox(QStringLiteral("chkClipboard"),
                                         QStringLiteral("E-Mail-Adressen in Zwischenablage kopieren"), this));
    chkExport = &fb.add(new xcheckbox(
        QStringLiteral("chkExport"),
        QStringLiteral("E-Mail-Adressen in Datei(en) in folgendem Verzeichnis ausgeben"), this));
    auto *path = new QWidget(this);
    auto *pl = new QHBoxLayout(path);
    pl->setContentsMargins(0, 0, 0, 0);
    txtPfad = new xtextbox(QStringLiteral("txtPfad"), path);
    cmdPfad = new xbutton(QStringLiteral("cmdPfad"), QStringLiteral("..."), path);
    pl->addWidget(txtPfad, 1);
    pl->addWidget(cmdPfad);
    fb.add(path);
    txtAnzahl = new xtextbox(QStringLiteral("txtAnzahl"), this);
    txtAnzahl->setMaxLength(4);
    txtAnzahl->setInputMask(QStringLiteral("9999"));
    fb.field(QStringLiteral("E-Mail-Adressen aufteilen, wenn mehr als"), txtAnzahl);
    txtTrennzeichen = new xtextbox(QStringLiteral("txtTrennzeichen"), this);
    txtTrennzeichen->setMaxLength(4);
    fb.field(QStringLiteral("E-Mail-Adressen verbinden mit Trennzeichen"), txtTrennzeichen);
    auto *hint = new QLabel(QStringLiteral("('_' entspricht Leerzeichen)"), this);
    hint->setObjectName(QStringLiteral("lblHinweis"));
    fb.add(hint);
    OkCancelRow row;
    row.before = {{QStringLiteral("cmdSave"), QStringLiteral("Speichern"), QChar(), false, true}};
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
    chkClipboard->setChecked(m_report.lpreview);
    chkExport->setChecked(m_report.lexport);
    txtPfad->setText(userSetting(QStringLiteral("EMailExportPfad")));
    txtPfad->setEnabled(m_report.lexport);
    cmdPfad->setEnabled(m_report.lexport);
    const QString size = userSetting(QStringLiteral("EMailExportAnzahl"));
    txtAnzahl->setText(size.trimmed().toInt() > 0 ? size.trimmed() : QString());
    const Value connectchar = opt::emailconnectchar.value();
    const QString connector = connectchar.isNull() ? QStringLiteral(";_") : connectchar.toString();
    txtTrennzeichen->setText(userSetting(QStringLiteral("EMailTrennzeichen"), connector));
    return true;
}

bool sysfrmserienemail::accept()
{
    m_report.lpreview = chkClipboard->isChecked();
    m_report.lexport = chkExport->isChecked();
    m_report.nexemplare = txtAnzahl->text().trimmed().toInt();
    m_report.cformat = txtTrennzeichen->text();
    m_report.coutfile = txtPfad->text().trimmed();
    appContext().ini(IniScope::User).set(kSection, QStringLiteral("EMailExportPfad"), m_report.coutfile);
    return true;
}

void sysfrmserienemail::save()
{
    opt::emailconnectchar.set(Value(txtTrennzeichen->text()));
    const IniProfile &user = appContext().ini(IniScope::User);
    user.set(kSection, QStringLiteral("EMailTrennzeichen"), txtTrennzeichen->text());
    user.set(kSection, QStringLiteral("EMailExportAnzahl"), txtAnzahl->text().trimmed());
}

bool runSerienEMailDialog(xreport &report)
{
    return runModal(std::make_unique<sysfrmserienemail>(report)).toBool();
}

} // namespace kita
