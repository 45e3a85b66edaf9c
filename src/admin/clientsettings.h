#pragma once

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

// One box of the fee-export page: where its value lives (0: extmanid, n: position n of
// extmanpar), the box it fills (1 to 12; 0 the debtor-number suffix box), its caption,
// what may be typed (d digits, c any characters, f free text; len 0: up to the field),
// how the value is shown and stored (t text, n number, p number padded to len digits,
// 3 the digits padded to three) and its status-bar hint (or label tooltip).
struct ExportBox
{
    int target = 0;
    int box = 1;
    QString caption;
    QChar rule = u'c';
    int len = 0;
    QChar kind = u't';
    QString hint = QString();
    bool labelTip = false;
};

// An export procedure: its key, its name in the heading, the boxes, whether it leaves
// extmanid or extmanpar as stored, and the digits of its debtor and document number
// boxes (0: not shown; -1 for the debtor digits: the PK numbers of CITYNT).
struct ExportProcedure
{
    QString key;
    QString name;
    QList<ExportBox> boxes;
    bool keepId = false;
    bool keepPar = false;
    int debtorDigits = 0;
    int documentDigits = 0;
};

// The procedure of a key as the page shows it under the sub-version (VKHOBB with SAGE,
// the debtor digits of VARIAL) and with the DATEV suffix switch; nullopt for a key
// that exports nothing (SEPA and the others).
std::optional<ExportProcedure> exportProcedure(const QString &key, const QString &subversion = QString(),
                                               bool debitorSuffix = false, int varialDebtorDigits = 7);
// The keys of all export procedures.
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
