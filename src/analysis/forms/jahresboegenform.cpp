/*
 * Offers one year and a choice of three tables, and produces the chosen one when OK is pressed.
 * The constructor builds the controls and connects OK to ausgeben(), which first makes sure that
 * facility data exists and then hands the year to the object responsible for the table.
 */
#include "analysis/forms/jahresboegenform.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/analyseexport.h"
#include "analysis/jahresboegen.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kita {

frmjahresboegen::frmjahresboegen(int year)
{
    presetDialog(*this, QStringLiteral("frmjahresboegen"), QStringLiteral("Erhebungsbogen / Haushaltsplan"));
    cmoduleid = QStringLiteral("analyse");
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    spnJahr = new xspinner(QStringLiteral("spnJahr"), this);
    spnJahr->setRange(2000, 2099);
    // A year of 0 or less means none was given, and the current calendar year is preset.
    spnJahr->setValue(Value(qint64(year > 0 ? year : appContext().today().year())));
    form->addRow(QStringLiteral("Jahr:"), spnJahr);
    optErhebungsbogen = new QRadioButton(QStringLiteral("&Erhebungsbogen"), this);
    optErhebungsbogen->setObjectName(QStringLiteral("optErhebungsbogen"));
    // Radio buttons with the same parent exclude each other, so exactly this one is on at the
    // start.
    optErhebungsbogen->setChecked(true);
    optHaushaltsplan = new QRadioButton(QStringLiteral("&Haushaltsplan"), this);
    optHaushaltsplan->setObjectName(QStringLiteral("optHaushaltsplan"));
    form->addRow(QStringLiteral("Tabelle:"), optErhebungsbogen);
    form->addRow(QString(), optHaushaltsplan);
    optAnalyse = new QRadioButton(QStringLiteral("&Analyse-Tabelle des Kitajahres"), this);
    optAnalyse->setObjectName(QStringLiteral("optAnalyse"));
    form->addRow(QString(), optAnalyse);
    // The analysis workbook holds the funding and the fees: not for a user whose amounts
    // are hidden.
    optAnalyse->setEnabled(currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1")));
    chkDrucken = new QCheckBox(QStringLiteral("&Drucken"), this);
    chkDrucken->setObjectName(QStringLiteral("chkDrucken"));
    form->addRow(QString(), chkDrucken);
    lay->addLayout(form);
    const OkCancel row = addOkCancel(lay, *this, [this] { ausgeben(); });
    cmdOK = row.ok;
    cmdCancel = row.cancel;
    setFixedWidth(340);
}

// Nothing is produced without the facility's record. A failed read ends silently here, while a
// missing record gets its own message.
void frmjahresboegen::ausgeben()
{
    const int year = int(spnJahr->value().toInt());
    // Only the two printed forms receive this mode; the analysis workbook ignores the print box.
    const QString mode = chkDrucken->isChecked() ? QStringLiteral("p") : QString();
    const EinrichtRow facility = readeinricht();
    // Not read (the reader told it) is not "none entered".
    if (facility.read == ReadOutcome::Failed)
        return;
    if (!facility.found) {
        MsgInfo(QStringLiteral("Für den Mandanten sind keine Einrichtungsdaten erfasst."));
        return;
    }
    // The enabled state is checked again, so the permission also holds if the button was checked
    // by other means than a click.
    if (optAnalyse->isChecked() && optAnalyse->isEnabled()) {
        // The current figures of the Didi year, computed for the workbook only.
        boanalyseabrechnung e;
        // The calculation and the workbook build on what this call prepares, so both are skipped
        // when it fails.
        if (e.createtempanalyse(year)) {
            e.calcanalyse();
            fillanalysecalc(e, QString(), QString());
        }
    } else if (optHaushaltsplan->isChecked()) {
        bohhp h;
        // The year has to be set before printing, since printhhp() is given only the mode.
        h.nabryear = year;
        h.printhhp(mode);
    } else {
        // Also the fallback when neither of the other branches applies.
        boehb b;
        b.nabryear = year;
        b.printehb(mode);
    }
}

void registerJahresboegenForm(FormFactory &factory)
{
    registerForm<frmjahresboegen, int>(factory, QStringLiteral("frmjahresboegen"));
}

} // namespace kita
