/*
 * Builds a modal dialog about a held lock and reports whether the user took the lock over. ask
 * creates the form, runs Init and opens the window; freeByHand sets ureturnvalue to true on
 * success, and ask turns that value into its answer. The form holds a reference to the caller's
 * lock, so the lock must outlive the dialog and changes made through m_lock reach the caller.
 */
#include "ui/forms/lockform.h"

#include "data/lock.h"
#include "ui/forms/formbuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// A padlock, drawn so that no picture file has to travel with the program.
QPixmap padlock()
{
    QPixmap pm(48, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 5));
    // Angles count in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse, from
    // (38, 20) over to (10, 20). The two lines carry its ends down to y 26, where the body, drawn
    // later from y 24, covers them.
    p.drawArc(QRectF(10, 4, 28, 32), 0, 180 * 16);
    p.drawLine(QPointF(10, 20), QPointF(10, 26));
    p.drawLine(QPointF(38, 20), QPointF(38, 26));
    p.setPen(QPen(QColor(120, 90, 20), 1.5));
    p.setBrush(QColor(222, 176, 60));
    p.drawRoundedRect(QRectF(3, 24, 42, 30), 4, 4);
    p.setBrush(QColor(70, 50, 10));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(20, 32, 8, 8));
    p.drawRect(QRectF(22.5, 38, 3, 9));
    return pm;
}

} // namespace

sysfrmLockForm::sysfrmLockForm(xlock &lock, const QString &msg) : m_lock(lock)
{
    presetDialog(*this, QStringLiteral("sysfrmLock"), QStringLiteral("Funktion gesperrt"), Value(false));
    lautocenter = true;
    auto *lay = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgLock"));
    picture->setPixmap(padlock());
    picture->setAlignment(Qt::AlignTop);
    lay->addWidget(picture);
    auto *col = new QVBoxLayout;
    lay->addLayout(col, 1);
    // A message of blanks alone counts as empty and gets the standard text; any other is shown
    // untrimmed.
    lblMessage =
        new QLabel(msg.trimmed().isEmpty()
                       ? QStringLiteral("Die gewünschte Funktion kann derzeit nicht ausgeführt werden!")
                       : msg,
                   this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblUser = new QLabel(lockHolderLine(lock.clockholder, lock.clockuser), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lblDate = new QLabel(lockSinceLine(lock.dlockdate), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    col->addWidget(lblMessage);
    col->addSpacing(8);
    col->addWidget(lblUser);
    col->addWidget(lblDate);
    col->addStretch(1);
    auto *row = new QHBoxLayout;
    col->addLayout(row);
    lblFree = new QPushButton(QStringLiteral("Sperre manuell aufheben"), this);
    lblFree->setObjectName(QStringLiteral("lblFree"));
    lblFree->setFlat(true);
    lblFree->setCursor(Qt::PointingHandCursor);
    lblFree->setStyleSheet(QStringLiteral("QPushButton { color: #0000c0; text-decoration: underline; "
                                          "border: none; padding: 0; }"));
    // In a dialog an auto-default button takes over the Return key once it has the focus; without
    // that, Return stays with cmdOK.
    lblFree->setAutoDefault(false);
    // Offered only where it may be used: never to a plain user, never for a program
    // that still runs here.
    lblFree->setVisible(lockFreeOffered(lock));
    row->addWidget(lblFree);
    row->addStretch(1);
    const QList<xbutton *> b =
        addButtonRow(row, this, {{QStringLiteral("cmdOK"), QStringLiteral("OK"), QChar(), true}});
    cmdOK = b[0];
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &xform::closeForm);
    connect(lblFree, &QPushButton::clicked, this, [this] { freeByHand(); });
    resize(440, 170);
}

bool sysfrmLockForm::ask(xlock &lock, const QString &msg)
{
    auto *f = new sysfrmLockForm(lock, msg);
    // A form that fails Init is never opened, so it is deleted here and the answer is no.
    if (!f->Init()) {
        delete f;
        return false;
    }
    const Value r = f->openWindow();
    // A null result counts as no takeover.
    return !r.isNull() && r.toBool();
}

void sysfrmLockForm::freeByHand()
{
    if (!lockFreeByHand(m_lock)) {
        // A failed take has read who holds it now.
        lblUser->setText(lockHolderLine(m_lock.clockholder, m_lock.clockuser));
        lblDate->setText(lockSinceLine(m_lock.dlockdate));
        // The holder may have changed, so the offer is decided anew; the dialog stays open either
        // way.
        lblFree->setVisible(lockFreeOffered(m_lock));
        return;
    }
    // Set before closing, since ask reads the result once the window is done.
    ureturnvalue = Value(true);
    closeForm();
}

} // namespace kita
