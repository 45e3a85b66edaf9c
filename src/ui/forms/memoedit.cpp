#include "ui/forms/memoedit.h"

#include "ui/forms/formbuilder.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kita {

sysfrmmemoedit::sysfrmmemoedit(const QString &caption, QString &text) : m_text(text)
{
    presetDialog(*this, QStringLiteral("sysfrmmemoedit"),
                 caption.isEmpty() ? QStringLiteral("Bemerkung") : caption, Value(false), true);
    setMinimumSize(200, 60);
    auto *lay = new QHBoxLayout(this);
    edtMemo = new QPlainTextEdit(this);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setPlainText(m_text);
    lay->addWidget(edtMemo, 1);
    // Only the user's typing marks the text changed, not its filling above.
    connect(edtMemo, &QPlainTextEdit::textChanged, this, [this] {
        m_text = edtMemo->toPlainText();
        m_changed = true;
    });
    OkCancelRow row;
    row.shape = ButtonRowShape::Column;
    row.before = {ButtonDef{QStringLiteral("cmdPrint"), QStringLiteral("Drucken"), QChar(), false, true}};
    const OkCancel oc = addOkCancel(lay, this, row);
    cmdPrint = oc.row.first();
    cmdOK = oc.ok;
    cmdCancel = oc.cancel;
    connect(cmdPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(m_changed);
        closeForm();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_changed = false;
        ureturnvalue = Value(false);
        closeForm();
    });
    resize(560, 360);
}

void sysfrmmemoedit::print()
{
    // A cancelled title still prints, without a title.
    const QString title = inputbox(QStringLiteral("Geben Sie einen Titel für den Ausdruck an:"),
                                   QStringLiteral("Memo drucken"), QStringLiteral("Memo"), 50);
    const auto &printer = uiHooks().memoPrinter;
    if (!printer) {
        showNotAvailable(QStringLiteral("memoPrinter"));
        return;
    }
    printer(title, edtMemo->toPlainText());
}

bool sysfrmmemoedit::edit(const QString &caption, QString &text)
{
    // The dialog writes into its own copy, so that a cancelled edit leaves the caller's
    // text as it was.
    QString working = text;
    auto *f = new sysfrmmemoedit(caption, working);
    if (!f->Init()) {
        delete f;
        return false;
    }
    const Value r = f->openWindow();
    if (r.isNull() || !r.toBool())
        return false;
    text = working;
    return true;
}

} // namespace kita
