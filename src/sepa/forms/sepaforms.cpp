/*
 * Provides the dialog for the lead time of direct debits, the print of a single mandate and the
 * registration that makes the SEPA forms known to the form factory. The dialog reads the stored
 * lead time while it is built and writes it back on OK, so cancelling changes nothing.
 * registerSepaForms adds this dialog itself and hands the rest to one function per group of forms.
 */
#include "sepa/forms/sepaforms.h"

#include "reports/xreport.h"
#include "sepa/forms/sepaforms_p.h"
#include "sepa/forms/sepapages.h"
#include "sepa/sepasettings.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/identity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// ---------------------------------------------------------------- options dialog

class frmSEPAOptionen : public xform
{
public:
    frmSEPAOptionen()
    {
        presetDialog(*this, QStringLiteral("frmSEPAOptionen"),
                     QStringLiteral("Optionen zum SEPA-Zahlungsverkehr"), Value(false));
        auto *lay = new QVBoxLayout(this);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Frühestmögliche Einreichung der SEPA-Lastschrift"), this));
        spnTage = new xspinner(QStringLiteral("spnVorausTage"), this);
        // The same limits are applied to the stored value below, so keep both places and the 14 in
        // the note in step.
        spnTage->setRange(14, 60);
        row->addWidget(spnTage);
        row->addWidget(new QLabel(QStringLiteral("Kalendertage vor Fälligkeit"), this));
        row->addStretch();
        lay->addLayout(row);
        auto *note = new QLabel(
            QStringLiteral(
                "Erkundigen Sie sich ggf. bei Ihrer Bank, wie lange im Voraus Sie SEPA-Lastschiften "
                "einreichen können. Da es hier keine einheitliche Regelung gibt, ist die Vorgabe in ") +
                identity::appName.toString() +
                QStringLiteral(" 14 Kalendertage. Dieser Vorlauf wird von allen Banken unterstützt. Bei "
                               "Ihrer Bank kann die Einreichungsfrist aber auch wesentlich länger sein."),
            this);
        note->setObjectName(QStringLiteral("lblHinweis"));
        note->setWordWrap(true);
        lay->addWidget(note);
        // Without a stored value 14 stays. Text that is no number converts to 0 and is raised to
        // 14; a stored 90 is cut to 60.
        int days = 14;
        const QString v = sepaText(sepaSettingDefs().voraustage, {SettingStore::System});
        if (!v.isEmpty())
            days = v.toInt();
        spnTage->setValue(Value(qint64(qBound(14, days, 60))));
        OkCancelRow r;
        r.cancel.caption = QStringLiteral("Abbruch");
        addOkCancel(lay, r);
        // The buttons are looked up by object name, so addOkCancel has to create them first.
        connect(findChild<xbutton *>(QStringLiteral("cmdOK")), &QPushButton::clicked, this, [this] {
            // The qualified call gets the plain int of QSpinBox, which QString::number needs.
            storeSepa(sepaSettingDefs().voraustage, QString::number(spnTage->QSpinBox::value()));
            ureturnvalue = Value(true);
            closeForm();
        });
        connect(findChild<xbutton *>(QStringLiteral("cmdCancel")), &QPushButton::clicked, this,
                &xform::closeForm);
    }

private:
    // Supplies the form as parent. Without kita:: the name would find this member instead of the
    // free function.
    OkCancel addOkCancel(QVBoxLayout *lay, const OkCancelRow &r) { return kita::addOkCancel(lay, this, r); }
    xspinner *spnTage;
};

} // namespace

void printSepaMandat(qint64 smnr)
{
    xreport::Caller caller;
    // The key tells the report which mandate to print.
    caller.key = Value(smnr);
    DoReport(QStringLiteral("sm;;0174"), QString(), caller);
}

void registerSepaForms(FormFactory &factory)
{
    registerSepaToolForms(factory);
    registerSepaFileForms(factory);
    registerForm<frmSEPAOptionen>(factory, QStringLiteral("frmSEPAOptionen"));
    registerSepaMandateForms(factory);
    registerSepaListForms(factory);
    registerSepaBatchForms(factory);
    registerPayerBankForms(factory);
}

} // namespace kita
