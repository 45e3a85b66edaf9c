#pragma once

#include "data/record.h"
#include "util/hookregistry.h"

#include <QHash>
#include <QString>
#include <functional>

class QWidget;

namespace kita {

class xeditmodul;

// A page of the child record that a module above children makes: the widget (the record
// form owns it) and how it is shown for the year and year mode of the record's year
// selector and the child.
struct KindRecordPage
{
    QWidget *widget = nullptr;
    std::function<void(int year, const QString &mode, qint64 kindnr)> show;
    // A page that edits records of the child (the fee agreements): the record form
    // opens, saves, discards and deletes them through its module like its own ones.
    xeditmodul *module = nullptr;
    // Before each opening: the child's record, whether it is a case of the city's
    // funding formula, whether a new record follows the one shown, and where the page
    // names what it shows (headline and section label).
    std::function<void(const Record &kind, bool mff, bool followShown,
                       std::function<void(const QString &head, const QString &section)> headline)>
        prepare = nullptr;
    // For a host with a note line of its own (the intake assistant): after prepare, the
    // page's notes (the fee subsidy notice, "" for none) go to that line instead.
    std::function<void(std::function<void(const QString &note)> show)> shownotes = nullptr;
    // A page that works on one child and, when given, one of its records (the contract
    // print of the intake assistant: the mode "NEW-BE" and the new booking's key).
    std::function<void(qint64 kindnr, const QString &mode, qint64 key)> load = nullptr;
    // The intake assistant's use of the page (the fee agreement): new records take their
    // payers from the guardians, and the page keeps to the assistant's window.
    std::function<void()> forintake = nullptr;
};

// What the child screens need from the parent-app portal framework above them.
// Empty: no portal and no DORAZEDE link are set up; the links' functions say so.
struct ChildrenHooks
{
    // The portal connector's name ("Kivan", "DivaPlaner", "LittleBird" ...), "" for none.
    std::function<QString()> portalProcedure;
    // After a save: the table ("kind", "belegung", "gruki", "erzber", "adressen"),
    // the child, the record as saved and as read before (blank for a new one).
    std::function<void(const QString &table, qint64 kindnr, const Record &ds, const Record &dso)>
        portalRegister;
    // The exchange of one child with the portal ("synckind", "exportkind").
    std::function<bool(const QString &action, qint64 kindnr)> portalExchange;
    // The DORAZEDE controller: active, and its actions on a child ("addkind",
    // "updatekind", "removekind") with the child's DORAZEDE identity.
    std::function<bool()> dorazedeActive;
    std::function<bool(const QString &action, qint64 kindnr, const QString &klguid)> dorazede;
    // Its actions on a guardian ("adderzber", "updateerzber", "removeerzber") with the
    // guardian's address, the child and the address's DORAZEDE identity.
    std::function<bool(const QString &action, qint64 adrnr, qint64 kindnr, const QString &klguid)>
        dorazedeErzber;
    // DORAZEDE's synchronisation of the client's groups marked for it (`klexport`),
    // which keeps their link fields; false when it failed.
    std::function<bool()> syncgruppen;
    // The makers of the child record's pages of the modules above it, by page name
    // ("emkindbeitragsstatus", "emKindBetr"), each filled by its module's register…Forms;
    // a page without a maker says "nicht verfügbar".
    QHash<QString, std::function<KindRecordPage()>> recordPages;
    // The booking's funding-exception dialogs by name ("sdemBuchungsfoerderung",
    // "sdemBuchungsnichtfoerderung", "sdemFixUnter3"): they edit the booking record in
    // place; true when the user changed a box.
    QHash<QString, std::function<bool(Record &booking)>> bookingEditors;

    template <class V> void visit(V &&v) const
    {
        v("portalProcedure", portalProcedure);
        v("portalRegister", portalRegister);
        v("portalExchange", portalExchange);
        v("dorazedeActive", dorazedeActive);
        v("dorazede", dorazede);
        v("dorazedeErzber", dorazedeErzber);
        v("syncgruppen", syncgruppen);
        v("recordPages", recordPages);
        v("bookingEditors", bookingEditors);
    }
};
ChildrenHooks &childrenHooks();

// The portal connector's name, "" without a portal.
QString portalVerfahren();
// Tells the portal about a saved record; nothing without a portal.
void portalRegister(const QString &table, qint64 kindnr, const Record &ds, const Record &dso);

} // namespace kita
