#pragma once

#include "ui/forms/selectform.h"

#include <QList>
#include <QString>

namespace kita {

// The clients the user may open, as the program installs them (feesHooks); the active
// client alone where nothing says more.
QList<qint64> openableClients();

// Makes a row's client the active one, only when the user may open it; false when not
// (saying so when tell is set) or when it cannot be opened.
bool activateOpenableClient(qint64 client, bool tell);

// A list over all clients shows only the rows of the clients the user may open: its
// select gets "<alias>.mnr IN (...)" with the clients bound.
void restrictToOpenableClients(xselectform &f, const QString &alias);

// A list over the rows of every client the user may open: it offers no "Neu", removes its
// marked rows itself in their own clients (unless lownremoval is off), and activating it
// switches no client back.
class AllClientsList : public xselectform
{
public:
    using xselectform::xselectform;

protected:
    bool lownremoval = true;
    virtual void removemarked() {}

    // The list's column headed "Einr.", the row's client; -1 when it has none.
    int clientColumn() const;
    // The client of the current row; 0 when there is none.
    qint64 rowClient() const;

    bool Init(bool skipAfterInit = false) override;
    void Activate() override;

    // A label list naming the field the chosen client is compared with: the child's
    // client, or with extended registrations one of its wish facilities.
    void addClientCriterion();
    // The finance address number of one of the child's guardians; the row of a child with
    // two such guardians is listed once.
    void addGuardianFadnrCriterion();
};

} // namespace kita
