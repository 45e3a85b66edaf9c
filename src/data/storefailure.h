#pragma once

#include <QString>

namespace kita {

class Connection;

// The one way a statement the store refused or could not run reaches the user: what
// failed, that nothing of it was kept and what to do, in the program's words, once. The
// store's own text (the driver's or the engine's, with its SQL) goes to the log only. A
// lost link to the server is told by the server's connection, once per outage, and a
// lock another workstation holds by the local connection: neither is told here again.
QString storeFailureText(const QString &what, const QString &advice = QString());
// Logs c's last error with what failed, and gives the user's text (storeFailureText), for a
// caller that tells it with more of its own.
QString storeFailureLogged(const Connection *c, const QString &what, const QString &advice = QString());
// Logs c's last error and shows storeFailureText (unless told as above); false, as the
// message helpers return.
bool tellStoreFailure(const Connection *c, const QString &what, const QString &advice = QString());

// A run that tells its own failure at its end (the billing run, a collection's export) holds
// one of these around its work: the failures of its statements are then logged and kept
// instead of shown, so that the user reads the run's one message. A failure kept that the
// run did not take (taken()) is shown when the scope ends, so none goes untold. On the GUI
// thread only, as every message.
class StoreFailureScope
{
public:
    StoreFailureScope();
    ~StoreFailureScope();
    StoreFailureScope(const StoreFailureScope &) = delete;
    StoreFailureScope &operator=(const StoreFailureScope &) = delete;
    // The first failure kept, as the user would have read it; "" none. The run tells it.
    QString taken();

private:
    StoreFailureScope *m_outer;
    QString m_first;
    friend bool tellStoreFailure(const Connection *, const QString &, const QString &);
};

} // namespace kita
