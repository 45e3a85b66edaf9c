#pragma once

#include "admin/backup.h"
#include "users/xmandant.h"

#include <functional>

namespace kita {

class xapplication;

// The day-care program's client class (`goApp.man`): client areas, the facility's
// number and kind, the window caption and the steps after every activation and
// opening of a client.
class xmankita : public xmandant
{
public:
    explicit xmankita(xapplication &app);

    bool lmanbereiche = false;
    QString cmanberart;
    // Shows the new caption in the main window (the windowed program installs it).
    std::function<void(const QString &)> captionchanged;
    // Refills the program toolbar's area choice and sets it to the active area (the
    // windowed program installs it).
    std::function<void()> bereichsauswahlchanged;
    // Refills the toolbar's due-task choice (installed likewise).
    std::function<void()> taskauswahlchanged;

    void afteractivate() override;
    void afteropen() override;
    void aftermanchanged() override;
    void setcaption() override;
    bool cleardb() override;
    bool deletemandantrows(qint64 mannr) override;

    void activatemanbereich(qint64 nmanbernr);
    bool isbereichaktiv() const { return nmanbernr > 0 && nmanbernr != nmannr; }
    qint64 getmanbernr() const { return isbereichaktiv() ? nmanbernr : 0; }
    bool hasbereiche(qint64 mannr);
    bool ismanbereich() const { return lmanbereiche; }
    QString geteinrnummer() const;
    static QString geteinrartbez(const QString &ceinrart);
    QString geteinrartbez() const;
    // The name (short: einrichtng) followed by ", " and the town when that is not part of it.
    QString getmannamewithort(bool lshort = false, qint64 mannr = 0);
};

// The clients as the backup and the restore see them, through the client manager: the
// clients within its filters (or of a given group), switching through it, and the
// choice through its selection form.
class ManClientDirectory : public LocalClientDirectory
{
public:
    ManClientDirectory(xmandant &man, const QString &systemFolder, const QString &dataFolder);
    QList<BackupClient> clients(int group) override;
    bool activate(qint64 mannr) override;
    qint64 active() const override { return m_man.nmannr; }
    qint64 choose(const QString &label) override;

private:
    xmandant &m_man;
};

} // namespace kita
