#pragma once

#include <QString>

namespace kita {

// Turn the active client's real children and addresses into demonstration data:
// invented names, first names, streets, e-mail addresses, account holders and IBANs,
// shifted telephone digits, the adults' birth dates moved by a few months and the
// children's to another day of the same month; then every text column of the
// client's tables has the old names, streets, IBANs and birth dates replaced by the
// invented ones, so that no real person can be found in the copy. The invented names
// come from built-in word lists and never from the client's own data. The
// administrator is asked first, a backup set is written, and the change is one
// transaction with its protocol; it cannot be undone otherwise.
bool fakeDaten();

// A town replaced by another town and postcode in the active client's addresses,
// children (their place of birth too), municipalities, youth offices, schools and in
// its own client record (its address and its operator's).
bool setMADOrt(const QString &oldOrt, const QString &newPlz, const QString &newOrt);
// An area code replaced inside the telephone numbers of the active client's
// addresses and children.
bool setMADTel(const QString &oldVorwahl, const QString &newVorwahl);

} // namespace kita
