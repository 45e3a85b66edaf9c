#pragma once

#include "app/feeprocedures.h"
#include "util/value.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

// ---------------------------------------------------------------- accounting interfaces

// An export procedure: its key and its export page.
struct ExportProcedure : ExportPage
{
    QString key;
};

// The procedure of a key as the page shows it under the sub-version, the debtor-number
// suffix switch and the debtor digits; nullopt for a key whose row has no export page
// (SEPA, and every key without a registered row).
std::optional<ExportProcedure> exportProcedure(const QString &key, const QString &subversion = QString(),
                                               bool debitorSuffix = false, int varialDebtorDigits = 7);
// The keys of all registered procedures with an export page.
QStringList exportProcedureKeys();

// The boxes' texts as the page shows them, read from the two fields (box number to
// text; box 0 the suffix).
QMap<int, QString> readExportBoxes(const ExportProcedure &p, const QString &extmanid,
                                   const QString &extmanpar);
// The two fields as stored from the boxes; a field the procedure leaves alone keeps
// the value given.
QPair<QString, QString> storeExportBoxes(const ExportProcedure &p, const QMap<int, QString> &boxes,
                                         const QString &extmanid, const QString &extmanpar);

// ---------------------------------------------------------------- number ranges

// Where the debtor and document numbers of a client are kept and what they hold.
struct NumberRanges
{
    qint64 debFirst = 0, debLast = 0, debNext = 0;
    qint64 belFirst = 0, belLast = 0, belNext = 0;
};
struct NumberRangeModes
{
    bool debtorGlobal = false;     // DebitorNummernGlobal
    bool documentPerClient = true; // BelegNrJeMandant
    bool documentPerYear = false;  // BelegNrProJahr
    int year = 0;                  // the current calendar year
};
// Reads the ranges of client mannr; the shown next debtor number is the counter or
// the first number, whichever is larger.
NumberRanges readNumberRanges(qint64 mannr, const NumberRangeModes &modes);
// Writes them: the debtor counter only when it is not below the new first number (0:
// the next number shown at opening, shownDebNext).
void storeNumberRanges(qint64 mannr, const NumberRangeModes &modes, const NumberRanges &r,
                       qint64 shownDebNext);

// ---------------------------------------------------------------- regions and clients

// The region versions in the order of the dialog: display name and code.
QList<QPair<QString, QString>> regionVersions();

// The tabs of the client choice.
enum class ClientTab { Active, Planned, Closed };

// One offered client.
struct ClientChoice
{
    qint64 mannr = 0;
    QString einrichtng;
    QString ort;
    QString id;
};

// The clients of the choice "Mandant auswählen": members of group (0: every client),
// empty status, no areas, the tab's period on today, the search text (two characters
// at least) in designation, town or id, no zenthide ones for a read-only user, in the
// sort order "NAME", "ORT" or "ID".
QList<ClientChoice> clientChoices(qint64 group, ClientTab tab, const QString &search, const QString &sort,
                                  bool readOnlyUser, const QDate &today);

} // namespace kita
