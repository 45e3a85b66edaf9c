/*
 * Asks how to go on when the chosen billing period already holds billed vouchers. The answer goes
 * back through ureturnvalue as a short code: "RESET" bills the month again, "REST" bills what was
 * added since, and "P" just determines and prints the fees. Cancelling closes the form without
 * setting a code. The constructor does all the work, including the decision whether a reset may be
 * chosen at all, so the caller has to know the run before it opens the form.
 */
#include "fees/forms/billingvariant.h"

#include "fees/calcbbelege.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

frmabrvariante::frmabrvariante(const Value &info, qint64 run)
{
    presetDialog(*this, QStringLiteral("frmabrvariante"), QStringLiteral("Belegauswahl"), Value(QString()));
    lautocenter = true;
    auto *v = new QVBoxLayout(this);
    // info has two meanings. A valid date is the day of the earlier run and is named in the text;
    // anything else is read as the number of vouchers already billed, so a value of 12 gives
    // "wurden 12 Beitragsbelege gefunden".
    const QDate day = info.toDate();
    lblInfo = new QLabel(info.isDate() && day.isValid()
                             ? QStringLiteral("Am ") + day.toString(QStringLiteral("dd.MM.yyyy")) +
                                   QStringLiteral(" wurde bereits ein Abrechnungslauf für den gewählten "
                                                  "Zeitraum durchgeführt!")
                             : QStringLiteral("Für den angegebenen Abrechnungszeitpunkt wurden ") +
                                   QString::number(info.toInt()) +
                                   QStringLiteral(" Beitragsbelege gefunden, die bereits abgerechnet sind."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    v->addWidget(lblInfo);
    const auto text = [&](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setWordWrap(true);
        v->addWidget(l);
    };
    // Puts one button in a row of its own, with the stretch keeping it at the left, and ties it to
    // its code. The click handler runs after the constructor has returned, so it must hold its own
    // copy of answer; a reference would be dangling by then.
    const auto button = [&](const char *name, const QString &caption, const QString &answer) {
        auto *row = new QHBoxLayout;
        v->addLayout(row);
        xbutton *b = addButtonRow(row, this, {{QString::fromLatin1(name), caption}})[0];
        row->addStretch(1);
        connect(b, &QPushButton::clicked, this, [this, answer] {
            ureturnvalue = Value(answer);
            closeForm();
        });
        return b;
    };
    text(QStringLiteral("Sie können die bereits erfolgte Abrechnung zurücksetzen und alle Belege des "
                        "Abrechnungsmonats noch einmal abrechnen "));
    cmdReset = button("cmdReset", QStringLiteral("Monat noch einmal abrechnen"), QStringLiteral("RESET"));
    // The note is made here so that it stands directly below the reset button, but it stays hidden
    // until the check of the run further down finds that the reset is barred.
    lblNurLetzte = new QLabel(
        QStringLiteral("Diese Option ist nur für die zuletzt ausgeführte Abrechnung möglich!"), this);
    lblNurLetzte->setObjectName(QStringLiteral("lblNurLetzte"));
    lblNurLetzte->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblNurLetzte->hide();
    v->addWidget(lblNurLetzte);
    text(QStringLiteral("oder"));
    text(QStringLiteral(
        "Sie ermitteln nur die Belege und Beitragspositionen, die seit der letzten Abrechnung in "
        "diesem Monat noch hinzugekommen sind und erstellen für diese eine Nachberechnung."));
    cmdRest = button("cmdRest", QStringLiteral("Nachberechnung"), QStringLiteral("REST"));
    auto *row = new QHBoxLayout;
    v->addLayout(row);
    const QList<xbutton *> b =
        addButtonRow(row, this,
                     {{QStringLiteral("cmdDrucken"), QStringLiteral("Beiträge nur ermitteln und drucken")},
                      {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    cmdDrucken = b[0];
    cmdAbbrechen = b[1];
    connect(cmdDrucken, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(QStringLiteral("P"));
        closeForm();
    });
    connect(cmdAbbrechen, &QPushButton::clicked, this, &xform::closeForm);
    // With invoices only the last numbered run can be billed again: its voucher numbers
    // are the ones given back.
    if (run > 0 && opt::exportrechnungen() && !isLastBeitragslauf(run)) {
        // The check applies to a numbered run with invoices in use; a run of 0 passes. If run 7 is
        // given and 8 is the last, the button is disabled and the red note tells why.
        cmdReset->setEnabled(false);
        lblNurLetzte->show();
    }
    // The missing right disables the button without the note, which would give the wrong reason.
    // Both checks can just switch the button off, so neither undoes the other.
    if (!userAllowed(QStringLiteral("bp"), u'3'))
        cmdReset->setEnabled(false);
    setMinimumWidth(520);
    resize(520, 300);
}

// The type arguments follow the constructor: callers pass the date or count first and the run
// number second.
void registerBillingVariant(FormFactory &factory)
{
    registerForm<frmabrvariante, Value, qint64>(factory, QStringLiteral("frmabrvariante"));
}

} // namespace kita
