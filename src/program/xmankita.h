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
    // The name of a client or area: einrichtng when short, else name and name2; "" for
    // 0 or a number not found.
    QString getmanbername(qint64 nmbnr, bool lshort = false);
    // The facility kind of a client or area; the active client's own kind for 0 or when
    // the one found is empty.
    QString getmanberart(qint64 nmbnr = 0);
    // The first area of a client of that facility kind; 0 when none.
    qint64 getmanberofart(qint64 mannr, const QString &cart);
    bool isbereichaktiv() const { return nmanbernr > 0 && nmanbernr != nmannr; }
    qint64 getmanbernr() const { return isbereichaktiv() ? nmanbernr : 0; }
    bool hasbereiche(qint64 mannr);
    bool ismanbereich() const { return lmanbereiche; }
    QString geteinrnummer() const;
    static QString geteinrartbez(const QString &ceinrart);
    QString geteinrartbez() const;
    // Whether any client or area has that facility number.
    bool iseinrnr(const QString &ceinrnr);
    // The given facility kind, or the client's own, is a crèche, an after-school club,
    // a lunchtime care or a childminding.
    static bool iskrippe(const QString &ceinrart);
    bool iskrippe() const;
    static bool ishort(const QString &ceinrart);
    bool ishort() const;
    static bool ismittagsbetreuung(const QString &ceinrart);
    bool ismittagsbetreuung() const;
    static bool iskindertagespflege(const QString &ceinrart);
    bool iskindertagespflege() const;
    // The client belongs to an operator and has a fee folder.
    bool hasbeitragsmappe() const;
    // The name (short: einrichtng) followed by ", " and the town when that is not part of it.
    QString getmannamewithort(bool lshort = false, qint64 mannr = 0);

    // Clients by their short name and by their ids at the DORAZEDE parent app: the lowest
    // matching number, 0 when none; within the user's client group while the group
    // filter is on (the id lookups: unless searching globally).
    qint64 getmannrofkurzname(const QString &cname);
    qint64 getmannrofklid(qint64 nklid, bool lsearchglobal = false);
    qint64 getmannrofklguid(const QString &cklguid, bool lsearchglobal = false);
    // A client's DORAZEDE id and GUID; the active client's own for 0 or its number.
    qint64 getmanklid(qint64 mannr = 0);
    QString getmanklguid(qint64 mannr = 0);

private:
    // The first client whose column matches, within the group when asked.
    Value findclient(const QString &condition, const Value &value, bool ingroup);
    // The column of a client within the group filter; the active client's own for 0.
    Value manvalue(qint64 mannr, const QString &column);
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
