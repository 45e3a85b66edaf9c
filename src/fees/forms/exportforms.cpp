/*
 * Supplies a combo box for the day of the month on which something falls due, and a small dialog
 * for the invoice date. The combo keeps its days as text keys, so value() and setValue() meet on
 * strings even when a number is passed in. The dialog leaves its chosen date as text in
 * ureturnvalue and closes. Registration makes it available by name and installs a callback that
 * opens it by that same name, so a caller of the callback sees only a string.
 */
#include "fees/forms/exportforms.h"

#include "fees/feeexport.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/forms/smallboxes.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kita {

cboselectfaelligtag::cboselectfaelligtag(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    QList<QPair<Value, QString>> rows;
    for (int d = 1; d <= 30; ++d)
        rows.append({Value(QString::number(d)), QString::number(d) + QStringLiteral(". des Monats")});
    // Key "31" stands for the last day in any month, so its text differs from the "d. des Monats"
    // pattern of the other rows.
    rows.append({Value(QStringLiteral("31")), QStringLiteral("Letzten des Monats")});
    setRows(rows);
    setCurrentIndex(-1);
}

Value cboselectfaelligtag::value() const
{
    return currentIndex() < 0 ? Value(QString()) : Value(itemData(currentIndex()).toString());
}

void cboselectfaelligtag::setValue(const Value &v)
{
    // Numbers and text are brought to one form: 15 and " 15 " both find key "15". Text with a
    // leading zero such as "05" matches no key and clears the selection.
    const QString day = v.isNumeric() ? QString::number(v.toInt()) : v.toString().trimmed();
    int row = -1;
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString() == day)
            row = i;
    // Setting the value from code must not look like a choice by the user, so currentIndexChanged
    // stays silent here.
    const QSignalBlocker quiet(this);
    setCurrentIndex(row);
}

namespace {

// The invoice options: the next invoice number for information, and the invoice date.
class frmselectrechnungsart : public xform
{
public:
    frmselectrechnungsart()
    {
        presetDialog(*this, QStringLiteral("frmselectrechnungsart"), QStringLiteral("Rechnungsoptionen"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QFormLayout;
        txtRechnungsNr = new xvorgnrtextbox(QStringLiteral("txtRechnungsNr"), this);
        // Shown as the invoices will be numbered: with the "-" after the short code.
        txtRechnungsNr->lseperateid = true;
        // Called after lseperateid is set, so the flag is already in place when the box gets its
        // number.
        txtRechnungsNr->setvorgnr();
        grid->addRow(new QLabel(QStringLiteral("Nächste Rechnungsnummer"), this), txtRechnungsNr);
        txtDatum = new xdatetextbox(QStringLiteral("txtRechnungsDatum"), this);
        txtDatum->setValue(Value(appContext().today()));
        grid->addRow(new QLabel(QStringLiteral("Rechnungsdatum"), this), txtDatum);
        lay->addLayout(grid);
        OkCancelRow row;
        row.ok = {QStringLiteral("cmdOK"), QStringLiteral("&OK")};
        row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
        const OkCancel buttons = addOkCancel(lay, this, row);
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            const QDate d = txtDatum->value().toDate();
            // An invalid or empty date returns the empty text; a valid one goes out as for example
            // "05.03.2024".
            ureturnvalue = Value(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
            closeForm();
        });
        connect(buttons.cancel, &QPushButton::clicked, this, &xform::closeForm);
    }

    xvorgnrtextbox *txtRechnungsNr;
    xdatetextbox *txtDatum;
};

} // namespace

void registerExportForms(FormFactory &factory)
{
    registerForm<frmselectrechnungsart>(factory, QStringLiteral("frmselectrechnungsart"));
    setRechnungsArtDialog(
        [] { return formsRegistry().doform(QStringLiteral("frmselectrechnungsart")).toString(); });
}

} // namespace kita
