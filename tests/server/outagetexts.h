#pragma once

// What the program tells about a lost link to the server, as the user reads it, and a link whose
// server a test stops at a statement of its choice.

#include "data/odbc.h"
#include "data/odbcconnection.h"

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <memory>

namespace kita::test {

inline const QString kRestored =
    QStringLiteral("Die Verbindung zum SQL-Server war unterbrochen und wurde wiederhergestellt.");
inline const QString kNotRestored = QStringLiteral(
    "Verbindung zu SQL-Server konnte nicht wiederhergestellt werden!\rDie Verbindung zum SQL-Server ist "
    "unterbrochen. Das Programm versucht es bei der nächsten Aktion erneut.");
inline const QString kRunBroken = QStringLiteral(
    "Die Verbindung zum SQL-Server wurde unterbrochen.\rDer Vorgang wurde abgebrochen und vollständig "
    "zurückgesetzt, es wurde nichts gespeichert.\rBitte führen Sie ihn erneut aus, sobald der SQL-Server "
    "wieder erreichbar ist.");

// The program's link, whose server is stopped right before the first statement matching
// `stopAt` (none while it is empty).
class StoppingConnection : public OdbcConnection
{
public:
    QRegularExpression stopAt;
    std::function<void()> stop;
    bool stopped = false;

    bool exec(const QString &sql, const Params &params = {}) override
    {
        stopBefore(sql);
        return OdbcConnection::exec(sql, params);
    }
    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        stopBefore(sql);
        return OdbcConnection::prepare(sql);
    }

private:
    void stopBefore(const QString &sql)
    {
        if (stopped || stopAt.pattern().isEmpty() || !stopAt.match(sql).hasMatch())
            return;
        stopped = true;
        stop();
    }
};

class StoppableOdbc : public xodbc
{
public:
    explicit StoppableOdbc(std::unique_ptr<OdbcConnection> c) : xodbc(std::move(c)) {}
};

} // namespace kita::test
