/*
 * Lays out a line edit and a narrow button without margins, so the pair fits where a single box
 * would. An event filter on the line edit turns F3 into a button click, so key and mouse reach the
 * same handler.
 */
#include "ui/forms/browsebox.h"

#include "ui/forms/controls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace kita {

xbrowsebox::xbrowsebox(const QString &boxName, const QString &buttonName, QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    txt = new QLineEdit(this);
    txt->setObjectName(boxName);
    cmd = new xbutton(buttonName, QStringLiteral("..."), this);
    cmd->setFixedWidth(28);
    lay->addWidget(txt, 1);
    lay->addWidget(cmd);
    txt->installEventFilter(this);
}

bool xbrowsebox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txt && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        // click() does nothing while the button is disabled, but F3 is consumed either way.
        cmd->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kita
