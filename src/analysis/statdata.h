#pragma once

#include "util/money.h"

#include <QDate>
#include <QString>

namespace kita {

// The facility's values that the statistics file reports (the first record).
struct StatEinrichtung
{
    // Operator, facility and contact, as the printed protocol shows them.
    QString trname, trname2, trstrasse, trplz, trort;
    QString name, name2, strasse, plz, ort;
    QString ansprechp, telefon, fax, email;
    QString stregio;         // region number, 8 digits
    QString steinrnr;        // facility number of the statistics office
    QDate stichtag;          // reference date
    QString sttrart;         // kind of operator (code)
    QString strechtsf;       // legal form of the operator (code)
    QString stzeitvon;       // opening time on most weekdays, "hh:mm"
    QString stzeitbis;       // closing time on most weekdays, "hh:mm"
    bool stmigeschl = false; // closes over midday
    int schliesstage = 0;
    bool stbetrang = false; // mainly children of a company's employees
    bool steltini = false;  // organised by a parents' initiative
    int plaetze = 0;
    int gruppen = 0;
    bool stogrustr = false; // no fixed group structure
    int kinder = 0;         // children in the file
};

// One reported child.
struct StatKind
{
    qint64 kindnr = 0;
    int lfdnr = 0; // running number within its statistics group
    int grunr = 0; // statistics group number (99 without fixed groups); the group key before numbering
    QString gruppe;
    QString kindname;
    QDate gebdatum;
    QDate aufndatum;
    QString geschlecht;
    int stunden = 0;
    int tage = 0;
    bool mittagvpfl = false;
    bool schulkind = false;
    bool auslherk = false;
    bool wochenende = false;
    bool unterbr = false;
    bool famsprnd = false;
    bool eihkoerpb = false;
    bool eihgeistb = false;
    bool eihsgb8 = false;
    int klasse = 0; // 1..13, 98, or 0 when no valid class is known
};

// One person and kind of staff.
struct StatPerson
{
    qint64 mabnr = 0;
    int lfdnr = 0;
    int grunr = 0;
    int grunr2 = 0;
    QString name;
    QDate gebdatum;
    QDate eintrdatum;
    QString geschlecht;
    QString persart; // "1" pedagogical and administrative, "2" domestic and technical, "0" faulty
    QString qualifik;
    QString stellung;
    QString arbbereich;
    QString arbbereic2;
    Money arbzeit;
    Money arbzeitab2;
    QString ausbildung;
};

} // namespace kita
