/*
 * Common part of the dialogs that collect fee lines and run a batch on them. The constructor only
 * sets up an empty layout and the form builder; a derived constructor then declares its rows
 * through form() and addline() and ends with addbuttons(). openWith() takes over the marked keys,
 * initialises the form and fills the fee type lists before it calls opened(). From then on the
 * lists and text boxes share one line index, and the OK button leads to apply().
 */
#include "fees/forms/feepositionsdialog.h"

#include "children/forms/childselectors.h"
#include "fees/feebatches.h"
#include "ui/forms/controls.h"
#include "util/messages.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

feepositionsdialog::feepositionsdialog(const QString &name, const QString &title, const QString &cursorName)
    : m_cursor(cursorName)
{
    presetDialog(*this, name, title);
    lescapecloses = true;
    new QVBoxLayout(this);
    m_form = std::make_unique<FormBuilder>(this);
}

feepositionsdialog::~feepositionsdialog() = default;

void feepositionsdialog::addline(bool variableOnly)
{
    // The index counts from 0 and the control names from 1: the first line has l = 0 and the boxes
    // cboBArt1 and txtBText1.
    const int l = int(cboBArt.size());
    auto *box = &m_form->field(QStringLiteral("Beitragsart"),
                               new cbobeitragsart(QStringLiteral("cboBArt%1").arg(l + 1)));
    box->lfiltervariabel = variableOnly;
    cboBArt << box;
    txtBText << &m_form->text(QStringLiteral("txtBText%1").arg(l + 1), QStringLiteral("Beitragstext"),
                              QString());
    // activated comes from a choice by the user, not from a value set in code, so refilling a list
    // does not overwrite a text.
    connect(box, &QComboBox::activated, this, [this, l] { choosebart(l); });
}

void feepositionsdialog::addbuttons()
{
    const QList<xbutton *> buttons =
        addButtonRow(static_cast<QVBoxLayout *>(layout()), this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
    connect(buttons[0], &QPushButton::clicked, this, [this] { apply(); });
    connect(buttons[1], &QPushButton::clicked, this, &xform::closeForm);
}

bool feepositionsdialog::openWith(const QList<Value> &)
{
    // Without a cursor name nothing is read and m_keys stays empty.
    if (!m_cursor.isEmpty() && !readMarkedKeys(m_cursor, m_keys))
        return MsgErr(QStringLiteral("Keine gültigen Daten übergeben!"));
    if (!xform::Init())
        return false;
    m_types.read();
    for (cbobeitragsart *box : std::as_const(cboBArt))
        box->filllist(m_types);
    return opened();
}

void feepositionsdialog::choosebart(int line)
{
    const qint64 bartnr = cboBArt[line]->getvalue();
    if (bartnr <= 0)
        return;
    // A fee type without a text leaves what the line already holds.
    if (const QString text = m_fees.getbarttext(bartnr); !text.isEmpty())
        txtBText[line]->setValue(Value(text));
}

QString feepositionsdialog::chosenmonth(const xcombobox *box)
{
    return box && box->currentIndex() >= 0 ? box->value().toString() : QString();
}

} // namespace kita
