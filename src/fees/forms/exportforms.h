#pragma once

#include "ui/forms/controls.h"

namespace kita {

class FormFactory;

// The day of the month on which a fee is due: "1" to "30", "31" for the last day of the
// month, "" for none.
class cboselectfaelligtag : public xcombobox
{
    Q_OBJECT
public:
    explicit cboselectfaelligtag(const QString &name = QStringLiteral("cboFaelligTag"),
                                 QWidget *parent = nullptr);
    Value value() const override;
    // A day the list does not have (such as "0") shows no row.
    void setValue(const Value &v) override;
};

// The export forms opened by name ("frmselectrechnungsart", the invoice options), and the
// invoice options dialog the invoice writer and the standard export ask.
void registerExportForms(FormFactory &factory);

} // namespace kita
