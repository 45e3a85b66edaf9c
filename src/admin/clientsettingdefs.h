#pragma once

#include "app/settings.h"

namespace kita {

// The settings of one client that its settings dialog (sdemManEinstellungen) edits or
// reads, one definition each.
struct ClientSettingDefs
{
    // The waiting-list priorities, nine texts joined by "|", and the client's export folder.
    SettingDef wlprioritaeten, exportpfad;
    // The personnel-account numbers of procedures that number debtors so.
    SettingDef pknrfirst, pknrlast, pknrnext;
    // How the fee procedure numbers debtors and documents.
    SettingDef debitorennrzusatz, debitorennrstellen, debitornummernglobal, belegnrjemandant, belegnrprojahr;

    QList<const SettingDef *> all() const;
};

const ClientSettingDefs &clientSettingDefs();

// The stores of the running program, but a client's definitions are those of the given
// client (0: the active one).
class ClientDefStores : public SettingStores
{
public:
    explicit ClientDefStores(qint64 mannr, xapplication *app = nullptr) : SettingStores(app), m_mannr(mannr)
    {
    }
    QString text(const SettingDef &d) const override;
    bool write(const SettingDef &d, const Value &v) const override;

private:
    qint64 m_mannr;
};

} // namespace kita
