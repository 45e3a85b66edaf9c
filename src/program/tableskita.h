#pragma once

#include "ui/tableregistry.h"

#include <QString>

namespace kita {

// The program's table registry (`goApp.tables`): the 52 client tables by data id, and
// the fixed id lists that say which tables hold rows of one client and which live on
// the SQL server in server mode.
class xtableskita : public xtables
{
public:
    xtableskita();

    // With shared base data the fee, meal, municipality, youth-office, language and
    // school tables (and doctors) are shared by all clients.
    bool lsinglebasedata = false;
    // The database mode: "o" on an SQL server, "f" local tables.
    QString cdatabasemode = QStringLiteral("f");

    // True when the id (any case) is in the per-client list of the current mode; the
    // rows' option letters are not consulted.
    bool ismantable(const QString &cdataid) const override;
    // True only on an SQL server and for an id of the server list.
    bool isodbctable(const QString &cdataid) const override;

    // The lists themselves, in their order.
    static QStringList mantableids(bool singlebasedata);
    static QStringList servertableids();

protected:
    void createtabledef() override;
};

} // namespace kita
