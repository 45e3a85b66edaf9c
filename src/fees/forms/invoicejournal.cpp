// The voucher journal: the invoices the fee runs issued, searched by number, date and run.

#include "fees/forms/invoicejournal.h"

#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QLineEdit>
#include <QPushButton>

namespace kita {

namespace {

// Searches the issued vouchers through the list dsfrechnungsjournal: the constructor ties each
// search box to a column, and registerInvoiceJournal() makes the form available under its name.
class dsfrechnungsjournal : public xselectform
{
public:
    dsfrechnungsjournal()
        : xselectform(QStringLiteral("dsfrechnungsjournal"), QStringLiteral("dsfrechnungsjournal"))
    {
        setWindowTitle(QStringLiteral("Belegjournal"));
        cmoduleid = QStringLiteral("bp");
        slm->cmoduleid = cmoduleid;
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtReNummer"), QStringLiteral("Beleg-Nr."), QStringLiteral("r.renummer"))
            .beginsWith();
        addPeriod(QStringLiteral("txtReDatum"), QStringLiteral("Belegdatum"))
            .field(QStringLiteral("r.redatum"), QStringLiteral("D"))
            .withoutPresets();
        // Registered again as a field of kind "N" and without beginsWith(), so the run number is
        // not matched by its leading characters as the voucher number and the recipient are.
        addText(QStringLiteral("txtLauf"), QStringLiteral("Lauf-Nr."), QStringLiteral("r.abrlaufnr"))
            .field(QStringLiteral("r.abrlaufnr"), QStringLiteral("N"));
        addText(QStringLiteral("txtName"), QStringLiteral("Empfänger"), QStringLiteral("a.name"))
            .beginsWith();
    }
};

} // namespace

void registerInvoiceJournal(FormFactory &factory)
{
    registerForm<dsfrechnungsjournal>(factory, QStringLiteral("dsfrechnungsjournal"));
}

} // namespace kita
