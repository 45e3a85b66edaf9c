/*
 * Starts the midday-care imports and supplies the dialog that the holiday import asks its period
 * with. Each entry point builds its own importer on the stack, so nothing passes from one run to
 * the next. The holiday import gets the dialog as a callback that goes through the forms registry
 * by name, so registerSarnowForms must have run before that callback is used. Dialog and importer
 * exchange a single text: two dates and the id, joined by '#'.
 */
#include "imports/forms/sarnowrun.h"

#include "imports/sarnow.h"
#include "imports/sarnowold.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

class frmSelectFerienZeitraum : public xform
{
public:
    explicit frmSelectFerienZeitraum(const QString &id)
    {
        presetDialog(*this, QStringLiteral("frmSelectFerienZeitraum"),
                     QStringLiteral("Ferienzeitraum auswählen"), Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QFormLayout;
        txtVon = new xdatetextbox(QStringLiteral("txtVon"), this);
        txtBis = new xdatetextbox(QStringLiteral("txtBis"), this);
        txtFerienId = new xtextbox(QStringLiteral("txtFerienId"), this);
        txtFerienId->maxLen(8);
        txtFerienId->settext(id.trimmed().isEmpty() ? QStringLiteral("SF") : id);
        grid->addRow(new QLabel(QStringLiteral("Erster Ferientag"), this), txtVon);
        grid->addRow(new QLabel(QStringLiteral("Letzter Ferientag"), this), txtBis);
        grid->addRow(new QLabel(QStringLiteral("Ferien-ID"), this), txtFerienId);
        lay->addLayout(grid);
        OkCancelRow row;
        row.ok = {QStringLiteral("cmdOK"), QStringLiteral("&OK")};
        row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
        const OkCancel buttons = addOkCancel(lay, this, row);
        connect(buttons.ok, &QPushButton::clicked, this, [this] { takeChoice(); });
        connect(buttons.cancel, &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // Leaves the dialog open until both dates are valid and in order and an id is there. Equal
    // dates pass, so a holiday of one day is possible. 1 July to 12 July 2024 with the id SF gives
    // "01.07.2024#12.07.2024#SF".
    void takeChoice()
    {
        const QDate von = txtVon->value().toDate(), bis = txtBis->value().toDate();
        if (!von.isValid() || !bis.isValid() || bis < von) {
            MsgInfo(QStringLiteral("Bitte geben Sie den ersten und den letzten Ferientag an!"));
            return;
        }
        if (txtFerienId->gettext().isEmpty()) {
            MsgInfo(QStringLiteral("Bitte geben Sie die Ferien-ID an!"));
            return;
        }
        ureturnvalue = Value(von.toString(QStringLiteral("dd.MM.yyyy")) + u'#' +
                             bis.toString(QStringLiteral("dd.MM.yyyy")) + u'#' + txtFerienId->gettext());
        closeForm();
    }

    xdatetextbox *txtVon, *txtBis;
    xtextbox *txtFerienId;
};

} // namespace

// True tells that the run has ended, not that rows were imported: importMB's outcome is not passed
// on.
bool importMBSarnow()
{
    diMBSarnow imp;
    imp.importMB();
    return true;
}

// The id is trimmed before the importer gets it, and a blank one becomes "SF", the same proposal
// the dialog makes for a blank id.
bool importFBSarnow(const QString &ferienId)
{
    diMBSarnow imp;
    imp.selectFerienZeitraum = [](const QString &id) {
        return formsRegistry().doform(QStringLiteral("frmSelectFerienZeitraum"), {Value(id)}).toString();
    };
    return imp.importFB(ferienId.trimmed().isEmpty() ? QStringLiteral("SF") : ferienId.trimmed());
}

bool importSarnowMabFun()
{
    diMBSarnow imp;
    imp.importMabFun();
    return true;
}

// Here the protocol is shown by the entry itself, after a failed import too, and the import's own
// result is handed back.
bool importMBSarnowAlt()
{
    diMBSarnowAlt imp;
    imp.settings = diMBSarnowAlt::storedSettings();
    const bool ok = imp.import();
    prompter().showProtocolText(QStringLiteral("Kinder aus Exceltabelle importieren"), imp.protocol.text());
    return ok;
}

void registerSarnowForms(FormFactory &factory)
{
    registerForm<frmSelectFerienZeitraum, QString>(factory, QStringLiteral("frmSelectFerienZeitraum"));
}

} // namespace kita
