#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace kita {

// The start screen: the start picture and the registered owner and organisation of the
// workstation, for two ticks of its timer; F4 holds it and lets it go again.
class frmStart : public QWidget
{
    Q_OBJECT
public:
    explicit frmStart(const QString &programFolder = QString());
    // Shows the screen and returns once it has closed itself.
    void run();

    QLabel *lblPicture;
    QLabel *lblOwner;
    QLabel *lblOrganisation;
    QTimer timer;
    bool lticked = false;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void tick();
    bool m_done = false;
};

// The owner and organisation the workstation is registered to ("" when unknown).
QString registeredOwner();
QString registeredOrganisation();

} // namespace kita
