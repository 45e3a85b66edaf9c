#pragma once

#include <QString>

namespace kita {

class FormFactory;

// The head text of a client choice: the caller's, trimmed, or by default the request to
// choose the client to work with.
QString clientChoiceHead(const QString &header);

// Registers the choices of a client and a client group by name: sysSelectMandant (an
// optional head text; the chosen client number, 0 on cancel), sysSelectManGroup (the
// chosen group of the user's region version, 0 on cancel), sysdpfMandanten (the pick
// of a client with its group: "client#group", "" on cancel) and sysdliMandanten (the
// plain list of the clients, whose new and edit open the client record form).
void registerManSelectForms(FormFactory &factory);

} // namespace kita
