/*
 * Shows the start window for a short time while run waits in an event loop of its own. A timer
 * calls tick, and the second tick sets m_done, which ends the loop; closing the window sets it
 * too. F4 halts and resumes the timer.
 */
#include "program/menu/forms/frmstart.h"

#include "util/identity.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kita {

// Takes the part of the account's description before the first comma: "Front Office,Room 3" gives
// "Front Office". On other systems, or without an entry, the result is empty.
QString registeredOwner()
{
#ifdef Q_OS_UNIX
    // The account's full name stands for the registered owner of a Windows installation.
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_gecos)
        return QString::fromLocal8Bit(pw->pw_gecos).section(u',', 0, 0).trimmed();
#endif
    return QString();
}

QString registeredOrganisation()
{
    // An unset variable gives an empty text, and the label stays blank.
    return qEnvironmentVariable("ORGANIZATION").trimmed();
}

namespace {

// The start picture shipped in the bitmaps folder, else one drawn with the program's name.
QPixmap startPicture(const QString &programFolder)
{
    const QString file = QDir(programFolder).filePath(QStringLiteral("bitmaps/start7.gif"));
    QPixmap pm;
    // A file that exists but cannot be loaded also leads to the drawn picture.
    if (!programFolder.isEmpty() && QFileInfo::exists(file) && pm.load(file))
        return pm;
    pm = QPixmap(420, 220);
    pm.fill(QColor(0x2f, 0x6f, 0xa8));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, 420, 60), Qt::AlignCenter, identity::appName.toString());
    f.setPixelSize(16);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 110, 420, 30), Qt::AlignCenter,
               QStringLiteral("Version ") + identity::version.toString());
    return pm;
}

} // namespace

frmStart::frmStart(const QString &programFolder)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QString());
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *inner = new QVBoxLayout(frame);
    lblPicture = new QLabel(frame);
    lblPicture->setObjectName(QStringLiteral("imgStart"));
    lblPicture->setPixmap(startPicture(programFolder));
    lblOwner = new QLabel(frame);
    lblOwner->setObjectName(QStringLiteral("lblOwner"));
    lblOrganisation = new QLabel(frame);
    lblOrganisation->setObjectName(QStringLiteral("lblOrganisation"));
    inner->addWidget(lblPicture);
    inner->addWidget(lblOwner);
    inner->addWidget(lblOrganisation);
    lay->addWidget(frame);
    lblOwner->setText(registeredOwner());
    lblOrganisation->setText(registeredOrganisation());
    timer.setInterval(600);
    connect(&timer, &QTimer::timeout, this, [this] { tick(); });
    // The size must be settled before the window is centred, because the move uses half of its
    // width and height.
    adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Returns when the window is finished. m_done is not reset here, so an instance is good for one
// run.
void frmStart::run()
{
    show();
    lticked = false;
    timer.start();
    QEventLoop loop;
    // WaitForMoreEvents lets the loop sleep until something happens; the timer's ticks wake it.
    while (!m_done)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    close();
}

void frmStart::tick()
{
    // The first tick just sets the flag and the second one ends the display: at 600 ms per tick
    // that makes about 1.2 seconds.
    if (!lticked) {
        lticked = true;
        return;
    }
    timer.stop();
    setEnabled(false);
    m_done = true;
}

void frmStart::closeEvent(QCloseEvent *e)
{
    // Closed from outside (the program is ending): the start goes on at once.
    m_done = true;
    QWidget::closeEvent(e);
}

void frmStart::keyPressEvent(QKeyEvent *e)
{
    // Stopping the timer holds the window open until F4 is pressed again or the window is closed.
    // Resuming starts a full interval of 600 ms, but a tick already counted stays counted.
    if (e->key() == Qt::Key_F4) {
        if (timer.isActive()) {
            timer.stop();
        } else {
            timer.start();
        }
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace kita
