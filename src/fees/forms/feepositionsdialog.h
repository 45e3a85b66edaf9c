#pragma once

#include "children/feetypes.h"
#include "fees/bobarten.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"

#include <QList>
#include <QString>
#include <memory>

namespace kita {

class cbobeitragsart;
class xtextbox;

// A dialog that puts fee positions into many vouchers at once (further positions,
// refunds, corrections): lines of a fee type with its text, which choosing a fee type
// fills, and what else the kind of dialog asks of a line; "Übernehmen" runs the kind's
// batch, "Abbruch" closes. Opened on the marked agreements of a list (its cursor), or,
// without a cursor, on what the kind reads itself.
class feepositionsdialog : public xform
{
public:
    feepositionsdialog(const QString &name, const QString &title, const QString &cursorName = QString());
    ~feepositionsdialog() override;

    bool openWith(const QList<Value> &params) override;

protected:
    // The rows of the dialog, declared by the kind in its constructor.
    FormBuilder &form() { return *m_form; }
    // A line's fee type and text; only variable fee types where variableOnly.
    void addline(bool variableOnly = false);
    // The command row, last.
    void addbuttons();
    // Fills a line after its fee type was chosen: the fee type's text.
    virtual void choosebart(int line);
    // The kind's further preparation once the fee types are in the lists.
    virtual bool opened() { return true; }
    // What "Übernehmen" does.
    virtual void apply() = 0;
    // The year and month chosen in a month box ("JJJJMM"), empty when none.
    static QString chosenmonth(const xcombobox *box);

    QList<cbobeitragsart *> cboBArt;
    QList<xtextbox *> txtBText;
    QList<qint64> m_keys;
    FeeTypeLookup m_types;
    bobarten m_fees;

private:
    QString m_cursor;
    std::unique_ptr<FormBuilder> m_form;
};

} // namespace kita
