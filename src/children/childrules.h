#pragma once

#include "data/record.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

class bokind;

// The child as "full name, geb. dd.mm.yyyy" (the name alone without a birth date); ""
// for a number of 0 or less or a child that is not found.
QString getKindInfo(qint64 kindnr);

// The items missing for a child to be saved, as one message, "" when none: name,
// first name, birth date and gender (not in midday care), and for an admitted
// child its admission date, its registration date (not in midday care) and, for
// the LittleBird connector, its leaving date.
QString missingKindData(const Record &ds, bool mittagsbetreuung, const QString &portal = QString());

// The months of the pandemic for which the refund of the parent fee is claimed.
struct CoronaMonth
{
    QString caption;
    QChar code;
    QDate from, to;
};
const QList<CoronaMonth> &coronaMonths();
// Whether the user may change the refund months (the child module's right "3").
bool coronaEditable();
// The refund codes of the ticked months in which the child was in the facility, in
// the table's order; a user without the right keeps the stored codes.
QString coronaCodes(const bokind &kind, const QString &ticked, const QString &stored);

// The status a child keeps when the status changes from old to wanted: the wanted
// one, or the old one when the change is refused or not confirmed.
QString validateAufnahmestatus(const QString &oldStatus, const QString &wanted, const QDate &aufndat,
                               const QDate &austrdat);

// The rows of the status box (value, text): admitted, open, the further status of
// option varkindstatus when set, the nine waiting-list places with their criteria
// (definition WLPRIORITAETEN, "|" between the texts) and cancelled.
QList<QPair<QString, QString>> aufnahmestatusRows(const QString &varkindstatus, const QString &criteria);
// The rows of the sub-status box for the portal connector.
QList<QPair<QString, QString>> substatusRows(const QString &portal);

// The name day as typed ("tt.mm." or the four digits): "" when valid or empty,
// else the message.
QString namenstagMessage(const QString &text);
// The four stored digits of a name day typed as "tt.mm.".
QString namenstagDigits(const QString &text);
// The gender suggested for a first name by the name lists (";name;" in the lists
// of men's and women's first names): "m", "w" or "".
QString suggestGender(const QString &vorname, const QString &men, const QString &women);

} // namespace kita
