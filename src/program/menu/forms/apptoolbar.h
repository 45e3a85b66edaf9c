#pragma once

#include "ui/forms/selectors.h"
#include "ui/forms/toolbars.h"

#include <QComboBox>
#include <functional>

namespace kita {

// A button of the program toolbar: its rights decide whether it is enabled (and, for
// some, shown); a click opens its form, a right click its second form.
class xappbutton : public xtoolbarbutton
{
    Q_OBJECT
public:
    xappbutton(const QString &name, const QString &caption, const QString &tooltip, const QString &picture,
               const QString &type, QWidget *parent = nullptr);
    std::function<bool()> enabledWhen; // empty: always
    std::function<bool()> visibleWhen; // empty: always
    std::function<void()> onclick;
    std::function<void()> onrightclick;
    // The click waits while a modal form is active (as the table of the toolbar says).
    bool notOverModal = false;
    QString picture;
    void setpicture(const QString &file);
    bool allowed() override { return !enabledWhen || enabledWhen(); }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// The program toolbar "Verwaltung": main lists, assistants, synchronisations, the
// client-area choice and the due tasks.
class xapptoolbar : public xtoolbar
{
    Q_OBJECT
public:
    explicit xapptoolbar(QWidget *parent = nullptr);
    // Enabled and visible state from the current user, client and options.
    void refreshstate();
    // The portal button follows the portal of the open client.
    void setportal();
    // The DORAZEDE picture follows the controller's state.
    void setdorazede();
    // The area choice refilled for the client, showing the active area (the client's
    // own number or 0: the whole facility).
    void aktualisiereBereichsAuswahl(qint64 mannr, qint64 nbereich);
    xappbutton *button(const QString &name) const;
    // The client-area choice; its place is shown only when the client has areas.
    cboselectmanbereich *cboManBereich = nullptr;
    bool areaChoiceShown() const;

private:
    xappbutton *add(const QString &name, const QString &caption, const QString &tooltip,
                    const QString &picture, const QString &type);
    QAction *m_areaAction = nullptr;
};

// The picture of a button: the program's bitmap when it ships one, else a small badge
// with the caption's first letter.
QIcon programPicture(const QString &file, const QString &caption);

} // namespace kita
