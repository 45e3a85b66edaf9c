#pragma once

#include "data/bo.h"
#include "data/readoutcome.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// An employment period or an interruption of employment (table ANSTELL, data id "an"):
// a new row needs the staff member's address number as owner key.
class boanstell : public xbo
{
public:
    boanstell();
};

// The codes of an employment as the statistics and the funding read them, each with
// its text: code and text in list order.
using CodeList = QList<QPair<QString, QString>>;
// "Anstellung als": the one-letter qualifications.
const CodeList &qualifikationen();
// "Grund": the reasons of an interruption, the digits 1 to 5.
const CodeList &unterbrechungsgruende();
// "Art des Vertrags": "b" fixed-term, "u" permanent.
const CodeList &vertragsarten();
// "Arbeitsbereich": the two-digit keys of the statistics ("04" leadership freed from
// other work) with the texts of the installation's statistics code list.
CodeList arbeitsbereiche();
// "Abrechnen ab" and "Abrechnen bis" of the funding settlement.
const CodeList &beginnmodes();
const CodeList &endmodes();
// "Stellung" and "Berufs.-Ausb." of the staff record (key groups SB and AA).
const CodeList &stellungen();
const CodeList &ausbildungen();
// The text of a qualification or of an interruption reason ("" for an unknown code).
QString qualifikText(const QString &code);

// A qualification digit 1 to 5 marks an interruption.
bool isUnterbrechung(const QString &qualifik);
// The kind of a row in the conflict check: "U" for an interruption, else the staff
// class of the qualification ("F", "E", "Z", "S", "A" or "").
QString anstellKind(const QString &qualifik);

// A staff member's periods in memory, latest begin first, and the test whether a
// period being edited collides with them. Substitute employments and employments not
// counted in the staffing ratio (begin mode "N") are never read.
class bomabanstellungen
{
public:
    struct Periode
    {
        qint64 idnr = 0;
        QDate beginn;
        QDate ende; // null: open-ended
        QString art;
    };

    int nanstellungen = 0;
    QList<Periode> ama;
    QString ckonflikttext;
    int nkonfliktanstellung = 0; // the row (1 for the first), 0 without a conflict

    // The rows of the staff member, into the rows given: some, none, or they could not be
    // read (told by the reader; then no conflict check may pass on them).
    [[nodiscard]] ReadOutcome readanstelldaten(qint64 nmabnr, QList<Periode> &rows);
    // Reads the rows into the array, as readanstelldaten says.
    [[nodiscard]] ReadOutcome getanstelldaten(qint64 nmabnr);
    void initanstellarray(int ndim);
    // Appends a period from a record with idnr, beginndat, enddat and qualifik.
    void addanstellung(const Record &oad);
    void addanstellung(qint64 idnr, const QDate &beginn, const QDate &ende, const QString &qualifik);
    // The period from dbeginn to dend (null: open-ended) of kind cart against the
    // array, without the row of key nidnr; fills ckonflikttext and nkonfliktanstellung.
    bool iszeitraumkonflikt(const QDate &dbeginn, const QDate &dend, const QString &cart, qint64 nidnr);
};

// Which controls of the employment module are shown, from the qualification, the
// substitute flag, the period, the begin mode and the bonus flag.
struct AnstellInfo
{
    bool note = false;         // "Anstellung nicht im Anstellungsschlüssel berücksichtigt!"
    bool substitute = false;   // the substitute check box
    bool bonus = false;        // the staff-bonus check box
    bool beginnmode = false;   // "Abrechnen ab"
    bool endmode = false;      // "Abrechnen bis"
    bool creditable = false;   // the creditable hours (by the bonus; other reasons add to it)
    bool defaultmodes = false; // empty settlement modes become "E"
};
AnstellInfo anstellinfo(const QString &qualifik, bool ersatzkr, const QDate &beginn, const QDate &ende,
                        const QString &beginnmode, bool persbonus);

// The hours checks of an employment, the first failing message or "".
QString checkWochenarbeitszeit(const Value &arbzeit);
QString checkArbeitsbereich2(const Money &arbzeit, const Money &arbzeitab2);
QString checkBereichsstunden(const Money &arbzeit, const Money &mbstd2, const Money &mbstd3);

// A follow-up of the stored employment old: its contract data, and its day after the end
// as begin when it has an end; dates, settlement modes, bonus, statistics and protection
// are the new record's own.
void copyFollowUp(const Record &old, Record &neu);

// The warning before a change of an employment stored before whose stored begin lies
// before today: one line per kind of change, then the question; "" when none applies.
QString retroactiveWarning(const Record &stored, const Record &now, const QDate &today);

// The change-log text of a deleted employment.
QString anstellDeleteText(const Record &r);

} // namespace kita
