#pragma once

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMdiArea;
class QMenu;

namespace kita {

class FormsRegistry;
class xform;

// The program's main window: the modeless forms are windows of its MDI area; the menu
// "Fenster" closes them all or brings one to the front.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(FormsRegistry *registry = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main window while one exists.
    static MainWindow *instance();

    QMdiArea *mdiArea() const { return m_area; }
    QMenu *windowMenu() const { return m_windowMenu; }
    // The program's notice the status bar shows (a menu's hint passes over it for a moment).
    QString statusNotice() const;
    FormsRegistry *registry() const { return m_registry; }

    // Rebuilds the window menu from the registry: "Alle Schließen", then (below a
    // separator) one entry per open modeless form.
    void refreshWindowMenu();

    // Shows the window as it was left the last time: maximised, or at its size and place;
    // maximised when nothing is stored (the first start) and maximizedByDefault.
    void showInLastState(bool maximizedByDefault = true);
    // Fits a window that is not maximised into the screen's free area.
    void fitIntoScreen();
    // Stores whether the window is maximised and its normal size and place.
    void saveLastState() const;

protected:
    // Quitting closes every form first; a form that refuses keeps the program open.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormsRegistry *m_registry;
    QMdiArea *m_area;
    QMenu *m_windowMenu;
    QLabel *m_notice = nullptr;
    QPointer<xform> m_front;
};

} // namespace kita
