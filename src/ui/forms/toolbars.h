#pragma once

#include "ui/forms/controls.h"

#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace kita {

class xform;

// The form the application-wide toolbars act on: uiHooks().activeFormResolver when
// installed, else the active window of the main window's MDI area, else the active
// window itself.
xform *activeForm();

// The desktop's icon theme for the program's pictures: the platform's own where it has
// one, else Adwaita (Debian's adwaita-icon-theme) from the system's icon folders. Set up
// once; later calls do nothing.
void useIconTheme();
// The freedesktop name of the icon that stands for one of the program's pictures
// ("kind.bmp" -> "avatar-default"); a general one for a picture the table does not know.
QString themeIconName(const QString &file);
// The picture of a toolbar button or menu entry: the program's bitmap when it ships
// one, else the icon theme's icon for the picture.
QIcon toolbarPicture(const QString &file, const QString &caption);

// The toolbar base. Its caption is also the key of its stored place ([WindowPositions]
// of the user ini): a dock edge 0-3 or "top,left" when floating.
class xtoolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit xtoolbar(const QString &caption = QStringLiteral("Toolbar"), QWidget *parent = nullptr);
    ~xtoolbar() override;

    // False for a form-opening button ("F") while a modal form runs.
    bool oktosend(const QString &ctype) const;
    // True when an active form offers navigation.
    bool navigateok() const;
    void showcaptions(bool show);
    void enableall(bool enable);
    // The stored place, applied in the main window (docks it or floats it there).
    void restorewindowpos(QMainWindow *main);
    void savewindowpos();
};

// A toolbar button: asks its toolbar before a press goes through; a refusal beeps and
// swallows the press and its release, so no click happens.
class xtoolbarbutton : public QToolButton
{
    Q_OBJECT
public:
    explicit xtoolbarbutton(const QString &name, const QString &caption = QString(),
                            QWidget *parent = nullptr);
    QString ctype = QStringLiteral("C");
    int ncaptionwidth = 24;
    QString ccaption;
    virtual bool allowed() { return true; }
    void showcaption(bool show);

protected:
    virtual bool mayPress() const;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    xtoolbar *toolbar() const;

private:
    bool m_swallow = false;
};

// A navigation button: refuses while no active form offers navigation.
class xnavtoolbarbutton : public xtoolbarbutton
{
    Q_OBJECT
public:
    using xtoolbarbutton::xtoolbarbutton;

protected:
    bool mayPress() const override;
};

// Shows a built menu through the prompter; the chosen action, nullptr when dismissed.
QAction *chooseFromMenu(QMenu &menu);

// A shortcut menu: either captions shown at once (showmenu gives the chosen entry's
// number, 0 when dismissed) or entries with a command each (domenu runs the command).
class xpopupmenu : public QObject
{
    Q_OBJECT
public:
    explicit xpopupmenu(QObject *parent = nullptr);
    ~xpopupmenu() override;

    // A caption "\-" is a separator; "\<" before a letter or "&" marks the access key.
    int showmenu(const QStringList &captions);
    void newmenu();
    void addmenuitem(const QString &caption, std::function<void()> command);
    void domenu();
    void deactivatemenu();
    int nmenuitems = 0;

private:
    QAction *exec(QMenu &menu);
    struct Item
    {
        QString caption;
        std::function<void()> command;
    };
    QList<Item> m_items;
    QMenu *m_open = nullptr;
};

// A progress bar: a filled rectangle and a centred label "n %".
class xprogressbar : public QFrame
{
    Q_OBJECT
public:
    explicit xprogressbar(QWidget *parent = nullptr);
    QFrame *bar;
    QLabel *lbl;
    void reset();
    // Up to 100: bar width (width - 6) * n / 100 and the label "n %"; above 100
    // nothing changes. Redrawn either way.
    void setpercent(int percent);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    int m_percent = 0;
};

// A horizontal bar between an upper and a lower area of its container. Its position
// (nsplittpos, the distance from the bar to the container's bottom) lives in the user
// ini under the splitter's name followed by "Spl".
class xsplitter : public QFrame
{
    Q_OBJECT
public:
    explicit xsplitter(const QString &name, QWidget *parent = nullptr);
    ~xsplitter() override;

    int nsplittpos = 0;
    int nmintop = 0;
    int nminbottom = 0;
    QString ndefaultpos = QStringLiteral("200");
    int noffset = 0;
    // The user's scale factor for the minimum heights.
    double scale = 1.0;

    // Moves the bar to its stored position within the limits; returns its top.
    int getsplitterpos();
    // Called after the user moved the bar; the owner lays out the areas.
    std::function<void(xsplitter &)> onchange;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    int containerHeight() const;
    int m_dragStart = -1;
};

// The rich-text box: takes part in the deferred validation and marks the form as
// edited on every change; its value is the text as HTML.
class xrtfbox : public QTextEdit, public InputControl
{
    Q_OBJECT
public:
    explicit xrtfbox(const QString &name, QWidget *parent = nullptr);
    Value value() const override { return Value(toHtml()); }
    void setValue(const Value &v) override;
    // It takes no focus colour.
    void arrived() override {}

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

} // namespace kita
