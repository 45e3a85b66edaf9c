/*
 * Lets the user choose a label format and two counts, then hands them to a report object that
 * prints or previews the labels. The constructor builds the controls, Init() fills the format list
 * and restores the workstation's last choice, and start() checks the choice, remembers it and
 * prints. The dialog closes only when start() returns true, so a missing choice leaves it open for
 * another try.
 */
#include "reports/forms/labeldialog.h"

#include "reports/reportsettings.h"
#include "reports/systemrows.h"
#include "reports/xreport.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/prompter.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kita {

sysfrmEtikettDruck::sysfrmEtikettDruck(const QString &, const QString &alias, bool preview)
    : calias(alias.trimmed()), lpreview(preview)
{
    presetDialog(*this, QStringLiteral("sysfrmEtikettDruck"),
                 preview ? QStringLiteral("Etiketten - Vorschau") : QStringLiteral("Etiketten drucken"));
    auto *lay = new QVBoxLayout(this);
    auto *body = new QWidget(this);
    lay->addWidget(body);
    FormBuilder fb(body);
    cboFormate = new xcombobox(QStringLiteral("cboFormate"), this);
    cboFormate->setMinimumWidth(260);
    fb.field(QStringLiteral("Etikettenformat"), cboFormate);
    txtExemplare = new xspinner(QStringLiteral("txtExemplare"), this);
    // Both counts accept whole numbers from 0 to 1000, zero included.
    txtExemplare->setRange(0, 1000);
    txtExemplare->setValue(Value(qint64(1)));
    fb.field(QStringLiteral("Etiketten je Adresse"), txtExemplare);
    txtLeer = new xspinner(QStringLiteral("txtLeer"), this);
    txtLeer->setRange(0, 1000);
    txtLeer->setValue(Value(qint64(0)));
    fb.field(QStringLiteral("Etiketten überspringen"), txtLeer);
    lblProgramm =
        new QLabel(QStringLiteral("Etiketten werden zeilenweise von links nach rechts gedruckt."), this);
    lblProgramm->setObjectName(QStringLiteral("lblProgramm"));
    fb.add(lblProgramm);
    OkCancelRow row;
    row.ok = {QStringLiteral("cmdStart"), QStringLiteral("Starten")};
    row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbru&ch"), QChar(), true};
    const OkCancel b = addOkCancel(lay, this, row);
    connect(b.ok, &QPushButton::clicked, this, [this] {
        if (start())
            closeForm();
    });
    connect(b.cancel, &QPushButton::clicked, this, &xform::closeForm);
}

// The base form is initialised first, and if it refuses, the format list is not loaded.
bool sysfrmEtikettDruck::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    const QueryResult r = systemRows(QStringLiteral("etikform"), QStringLiteral(" ORDER BY name"), {});
    // Ids are trimmed and turned into numbers here, in line with the CAST in start() that looks
    // the record up again.
    QList<QPair<Value, QString>> rows;
    for (int i = 0; i < r.size(); ++i)
        rows << qMakePair(Value(r.value(i, QStringLiteral("id")).toString().trimmed().toLongLong()),
                          r.value(i, QStringLiteral("name")).toString().trimmed());
    cboFormate->setRows(rows);
    // A missing, unreadable or non-positive setting becomes 0 here and falls back to format 1
    // below. A stored 7 selects format 7 if it still exists.
    const qint64 remembered = IniRows(appContext().ini(IniScope::Workstation))
                                  .text(reportSettingDefs().etikform)
                                  .trimmed()
                                  .toLongLong();
    // A remembered format that is gone leaves the list without a choice.
    cboFormate->setCurrentIndex(cboFormate->findData(QString::number(remembered > 0 ? remembered : 1)));
    return true;
}

bool sysfrmEtikettDruck::start()
{
    // No selection gives index -1 and thus id 0, which the check below refuses together with other
    // ids under 1.
    const int i = cboFormate->currentIndex();
    const qint64 id = i < 0 ? 0 : cboFormate->itemData(i).toString().toLongLong();
    if (id < 1) {
        prompter().message(Prompter::Icon::Warning,
                           QStringLiteral("Bitte wählen Sie ein Etikettenformat aus!"),
                           QStringLiteral("Etiketten ausgeben"));
        return false;
    }
    const QueryResult r =
        systemRows(QStringLiteral("etikform"), QStringLiteral(" WHERE CAST(trim(id) AS INTEGER) = ?"), {id});
    cform = r.value(0, QStringLiteral("formular")).toString().trimmed();
    // The choice is remembered only after it has passed the check, and before printing starts.
    IniRows(appContext().ini(IniScope::Workstation)).write(reportSettingDefs().etikform, QString::number(id));
    // The report object's label print: blank labels first, then each row as often as asked.
    xreport report;
    // The report lives for this call only, so all its settings must be in place before
    // printetiketten(). With 3 labels to skip, 2 per address and 5 addresses, 3 + 5 * 2 = 13 label
    // positions are used.
    report.creportalias = calias;
    report.cformat = cform;
    report.nleerexemplare = int(txtLeer->value().toInt());
    report.nexemplare = int(txtExemplare->value().toInt());
    report.lpreview = lpreview;
    report.printetiketten();
    return true;
}

} // namespace kita
