// The list of the payment-file runs the program's own DTAUS writer produced.

#include "fees/forms/dtaruns.h"

#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QPushButton>

namespace kita {

namespace {

class dsfdta : public xselectform
{
public:
    dsfdta() : xselectform(QStringLiteral("dsfdta"), QStringLiteral("dsfdta"))
    {
        setWindowTitle(QStringLiteral("DTA-Läufe"));
        cmoduleid = QStringLiteral("dt");
        slm->cmoduleid = cmoduleid;
        // A run is looked at in the list; there is nothing to open or add.
        slm->editor = [](const QString &, const Value &, bool) {};
        linitialselect = true;
        lrefreshonactive = true;
        addPeriod(QStringLiteral("txtDatum"), QStringLiteral("Ausführungsdatum"))
            .field(QStringLiteral("d.datum"), QStringLiteral("D"))
            .withoutPresets();
        addText(QStringLiteral("txtDtaNr"), QStringLiteral("DTA-Nr."), QStringLiteral("d.dtanr"))
            .field(QStringLiteral("d.dtanr"), QStringLiteral("N"));
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        for (QPushButton *b : {cmdNew, cmdDsEdit})
            if (b)
                b->hide();
        return true;
    }
};

} // namespace

void registerDtaRuns(FormFactory &factory)
{
    registerForm<dsfdta>(factory, QStringLiteral("dsfdta"));
}

} // namespace kita
