#include "reports/forms/serienmailform.h"

#include "data/pdef.h"
#include "reports/auswert.h"
#include "reports/forms/printdialog.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

QLabel *labelFor(QWidget *container, const QString &text)
{
    for (QLabel *l : container->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

} // namespace

sysfrmSerienMail::sysfrmSerienMail(xreport &report) : oreport(report)
{
    presetDialog(*this, QStringLiteral("sysfrmSerienMail"), QStringLiteral("Serien-E-Mail erstellen"),
                 Value(false));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    lay->addWidget(top);
    FormBuilder b(top);

    auto *templateRow = new QWidget(top);
    auto *tl = new QHBoxLayout(templateRow);
    tl->setContentsMargins(0, 0, 0, 0);
    cboVorlage = new xcombobox(QStringLiteral("cboVorlage"), templateRow);
    cboVorlage->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdVorlage = new xbutton(QStringLiteral("cmdVorlage"), QStringLiteral("Vorlage bearbeiten"), templateRow);
    tl->addWidget(cboVorlage, 1);
    tl->addWidget(cmdVorlage);
    b.field(QStringLiteral("E-Mail-Vorlage"), templateRow);

    auto *fileRow = new QWidget(top);
    auto *fl = new QHBoxLayout(fileRow);
    fl->setContentsMargins(0, 0, 0, 0);
    txtAnhang = new xtextbox(QStringLiteral("txtAnhang"), fileRow);
    cmdAnhang = new QPushButton(QStringLiteral("..."), fileRow);
    cmdAnhang->setObjectName(QStringLiteral("cmdAnhang"));
    cmdAnhang->setFixedWidth(24);
    cmdAnhang->setFocusPolicy(Qt::NoFocus);
    fl->addWidget(txtAnhang, 1);
    fl->addWidget(cmdAnhang);
    b.field(QStringLiteral("Anhang"), fileRow);

    cboFilter = new xcombobox(QStringLiteral("cboFilter"), top);
    b.field(QStringLiteral("Filter"), cboFilter);
    lblFilter = labelFor(top, QStringLiteral("Filter"));

    auto *options = new QGroupBox(QStringLiteral(" Optionen "), this);
    options->setObjectName(QStringLiteral("fraOptionen"));
    lay->addWidget(options);
    FormBuilder ob(options);
    chbMarkedOnly = &ob.add(new xcheckbox(QStringLiteral("chbMarkedOnly"),
                                          QStringLiteral("Nur markierte Einträge drucken"), options));
    chbVarOpt1 = &ob.add(new xcheckbox(QStringLiteral("chbVarOpt1"), oreport.cvaropt1caption, options));
    chbVarOpt2 = &ob.add(new xcheckbox(QStringLiteral("chbVarOpt2"), oreport.cvaropt2caption, options));

    OkCancelRow row;
    row.before = {ButtonDef{QStringLiteral("cmdSave"), QStringLiteral("&Einstellungen speichern"), QChar(),
                            false, true},
                  ButtonDef{QStringLiteral("cmdPreview"), QStringLiteral("&Vorschau")}};
    row.ok = {QStringLiteral("cmdOK"), QStringLiteral("OK")};
    row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
    const OkCancel buttons = addOkCancel(lay, this, row);
    cmdSave = buttons.row.at(0);
    cmdPreview = buttons.row.at(1);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    cmdOK->setDefault(true);

    // Opening: the report's choices, the templates of the definition's id, the filters.
    m_templateId = oreport.definition().value(QStringLiteral("aswid")).toString().trimmed();
    bindReportChoices(this, oreport, chbMarkedOnly, chbVarOpt1, chbVarOpt2);
    txtAnhang->setText(oreport.coutfile);
    connect(txtAnhang, &QLineEdit::textChanged, this,
            [this](const QString &t) { oreport.coutfile = t.trimmed(); });
    filltemplates(oreport.cformat.trimmed().toLongLong());
    applytemplate();
    fillfilters();

    connect(cboVorlage, &QComboBox::currentIndexChanged, this,
            [this] { oreport.cformat = QString::number(selectednr()); });
    connect(cboVorlage, &QWidget::customContextMenuRequested, this, [this] { templatemenu(); });
    connect(cmdVorlage, &QPushButton::clicked, this, [this] { edittemplate(); });
    connect(cmdAnhang, &QPushButton::clicked, this, [this] {
        const QString current = transformPath(txtAnhang->text().trimmed());
        const QString file = prompter().openFile(
            current.isEmpty() ? QString() : QFileInfo(current).absolutePath(), {}, QStringLiteral("Anhang"));
        if (!file.isEmpty())
            txtAnhang->setText(file);
    });
    connect(cboFilter, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < m_filters.size())
            oreport.cfilter = m_filters.at(i);
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        applytemplate();
        oreport.savereportpar(false);
    });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { start(true); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { start(false); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);
}

qint64 sysfrmSerienMail::selectednr() const
{
    const Value v = cboVorlage->value();
    return v.isNull() ? -1 : v.toInt();
}

void sysfrmSerienMail::filltemplates(qint64 select)
{
    QList<QPair<Value, QString>> rows;
    if (oTemplates.getTemplateNames(m_templateId)) {
        for (const QStringList &t : oTemplates.atemplates)
            rows << qMakePair(Value(t.value(0).toLongLong()), t.value(1));
        cmdVorlage->setText(QStringLiteral("Vorlage bearbeiten"));
    } else {
        rows << qMakePair(Value(qint64(-1)), QStringLiteral("nicht definiert"));
        cmdVorlage->setText(QStringLiteral("Vorlage erstellen"));
    }
    int chosen = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).first.toInt() == select)
            chosen = i;
    const QSignalBlocker block(cboVorlage);
    cboVorlage->setRows(rows);
    cboVorlage->setCurrentIndex(chosen);
    oreport.cformat = QString::number(rows.at(chosen).first.toInt());
}

void sysfrmSerienMail::applytemplate()
{
    Record &ds = oreport.boAuswert->ds;
    const qint64 nr = selectednr();
    const bool found =
        nr > 0 ? oTemplates.readMailTemplateByNr(nr) : oTemplates.readMailTemplateByID(m_templateId);
    if (found) {
        ds.set(QStringLiteral("betreff"), Value(oTemplates.cbetreff));
        ds.set(QStringLiteral("hauptteil"), Value(oTemplates.cmailtext));
        ds.set(QStringLiteral("reportname"),
               Value(oTemplates.ntemplatenr > 0 ? QString::number(oTemplates.ntemplatenr) : QString()));
    }
    ds.set(QStringLiteral("outfile"), Value(oreport.coutfile));
}

void sysfrmSerienMail::edittemplate()
{
    const qint64 nr = selectednr();
    oTemplates.editTemplate(nr > 0 ? Value(nr) : Value(m_templateId), QStringLiteral("VAR"));
    filltemplates(nr);
    applytemplate();
}

void sysfrmSerienMail::templatemenu()
{
    const qint64 nr = selectednr();
    if (nr == 0)
        return;
    const QList<MenuEntry> entries{MenuEntry{QStringLiteral("Format bearbeiten")},
                                   MenuEntry{QStringLiteral("Format umbenennen")},
                                   MenuEntry{QStringLiteral("Format löschen")}};
    switch (prompter().chooseMenu(entries)) {
    case 0:
        edittemplate();
        return;
    case 1:
        oTemplates.renameTemplate(nr);
        break;
    case 2:
        oTemplates.deleteTemplate(nr);
        break;
    default:
        return;
    }
    filltemplates(nr);
    applytemplate();
}

void sysfrmSerienMail::fillfilters()
{
    const Record &ds = oreport.definition();
    QString pattern = ds.value(QStringLiteral("filters")).toString().trimmed();
    if (pattern.isEmpty())
        pattern = ds.value(QStringLiteral("sqlfilter")).toString().trimmed();
    if (pattern.isEmpty())
        pattern =
            GetPDef(QStringLiteral("flt_STD_") + oreport.cdataid.trimmed().toUpper(), QStringLiteral("flt"))
                .trimmed();
    const QList<PatternEntry> entries = patternList(pattern, QStringLiteral("flt_"), QStringLiteral("flt"));
    const bool shown = !entries.isEmpty();
    cboFilter->setVisible(shown);
    if (lblFilter)
        lblFilter->setVisible(shown);
    m_filters.clear();
    if (!shown) {
        oreport.cfilter.clear();
        return;
    }
    QList<QPair<Value, QString>> rows{qMakePair(Value(QString()), QString())};
    m_filters << QString();
    const QString stored = ds.value(QStringLiteral("sqlfilter")).toString().trimmed();
    int chosen = 0;
    for (const PatternEntry &e : entries) {
        if (!patternOffered(e))
            continue;
        if (chosen == 0 && !e.value.isEmpty() && e.value == stored)
            chosen = int(m_filters.size());
        rows << qMakePair(Value(e.value), transformLabel(e.caption));
        m_filters << e.value;
    }
    const QSignalBlocker block(cboFilter);
    cboFilter->setRows(rows);
    cboFilter->setCurrentIndex(chosen);
    oreport.cfilter = m_filters.at(chosen);
}

void sysfrmSerienMail::start(bool preview)
{
    applytemplate();
    oreport.lpreview = preview;
    ureturnvalue = Value(true);
    closeForm();
}

bool runSerienMailDialog(xreport &report)
{
    return istrue(runModal(std::make_unique<sysfrmSerienMail>(report)));
}

} // namespace kita
