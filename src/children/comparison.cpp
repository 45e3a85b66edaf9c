/*
 * Finds the differences between two versions of a record and checks the dates entered in the
 * compact child modules. The path lists say which controls are compared and in what order, and
 * valuesdiffer judges one pair of their values. The four date checks depend on their arguments
 * alone: the current day is passed in, and the result is a message plus a flag. Nothing is shown
 * or stored here, so the caller has to display the message and keep the user in the box when the
 * flag refuses the date.
 */
#include "children/comparison.h"

#include "util/dates.h"
#include "util/strings.h"

namespace kita {

bool valuesdiffer(const Value &a, const Value &b)
{
    // Both sides pass through the same conversion, so two values of different types count as equal
    // when their texts match.
    return typetostr(a) != typetostr(b);
}

const QStringList &kinddataPaths()
{
    // Built on the first call and then shared; the reference stays valid until the program ends. A
    // dotted entry such as "txtOrt.txtPLZ" leads to a part inside another control, so each entry
    // must match the control names of the module that is compared.
    static const QStringList paths{QStringLiteral("txtName"),
                                   QStringLiteral("txtVorname"),
                                   QStringLiteral("cboGeschlecht"),
                                   QStringLiteral("txtGebDatum"),
                                   QStringLiteral("txtGebOrt.text"),
                                   QStringLiteral("txtStrasse"),
                                   QStringLiteral("txtOrt.txtLKZ"),
                                   QStringLiteral("txtOrt.txtPLZ"),
                                   QStringLiteral("txtOrt.txtOrt"),
                                   QStringLiteral("txtOrtsteil"),
                                   QStringLiteral("txtTelefon"),
                                   QStringLiteral("cbo_ki_konfess_ko"),
                                   QStringLiteral("cbo_ki_staatsang_st"),
                                   QStringLiteral("cbo_ki_doppstaat_st"),
                                   QStringLiteral("txtKindAnz"),
                                   QStringLiteral("txtKindSpricht.Text"),
                                   QStringLiteral("txtAnmDatum"),
                                   QStringLiteral("txtAufnDatum"),
                                   QStringLiteral("txtAustrDatum"),
                                   QStringLiteral("txtKindID"),
                                   QStringLiteral("txtAnmInfo")};
    return paths;
}

const QStringList &erzberdataPaths()
{
    static const QStringList paths{QStringLiteral("txtAnrede"),
                                   QStringLiteral("txtTitel"),
                                   QStringLiteral("txtName"),
                                   QStringLiteral("txtVorname"),
                                   QStringLiteral("txtStrasse"),
                                   QStringLiteral("txtOrt.txtLKZ"),
                                   QStringLiteral("txtOrt.txtPLZ"),
                                   QStringLiteral("txtOrt.txtOrt"),
                                   QStringLiteral("txtOrtsteil"),
                                   QStringLiteral("txtTelefon"),
                                   QStringLiteral("txtEMail.text"),
                                   QStringLiteral("cbo_ad_famstand_fs"),
                                   QStringLiteral("cbo_ad_konfess_ko"),
                                   QStringLiteral("cbo_ad_herkunft_st"),
                                   QStringLiteral("cbo_ad_staatsang_st")};
    return paths;
}

const QStringList &kindblockPaths()
{
    // Here the parts of the address sit below "Anschrift", not below "txtOrt" as in the two lists
    // above, so the lists cannot be swapped for one another.
    static const QStringList paths{QStringLiteral("txtName"),
                                   QStringLiteral("txtVorname"),
                                   QStringLiteral("txtStrasse"),
                                   QStringLiteral("txtOrtsteil"),
                                   QStringLiteral("Anschrift.txtLKZ"),
                                   QStringLiteral("Anschrift.txtPLZ"),
                                   QStringLiteral("Anschrift.txtOrt"),
                                   QStringLiteral("cbo_ki_staatsang_st"),
                                   QStringLiteral("cbo_ki_doppstaat_st"),
                                   QStringLiteral("txtGebDatum"),
                                   QStringLiteral("cboGeschlecht"),
                                   QStringLiteral("txtAufnDatum"),
                                   QStringLiteral("txtAustrDatum"),
                                   QStringLiteral("txtKindSpricht")};
    return paths;
}

const QStringList &adressabgleichPaths()
{
    static const QStringList paths{QStringLiteral("txtAnrede"),
                                   QStringLiteral("txtTitel"),
                                   QStringLiteral("txtName"),
                                   QStringLiteral("txtVorname"),
                                   QStringLiteral("txtOrtsteil"),
                                   QStringLiteral("txtStrasse"),
                                   QStringLiteral("Anschrift.txtLKZ"),
                                   QStringLiteral("Anschrift.txtPLZ"),
                                   QStringLiteral("Anschrift.txtOrt"),
                                   QStringLiteral("txtTelefon"),
                                   QStringLiteral("txtVarTel1"),
                                   QStringLiteral("txtVarTel2"),
                                   QStringLiteral("txtEMail"),
                                   QStringLiteral("cbo_ad_staatsang_st"),
                                   QStringLiteral("cbo_ad_doppstaat_st")};
    return paths;
}

DateCheck gebdatumCheck(const QDate &geb, const QDate &today)
{
    // An empty date, a past date and today itself pass.
    if (!geb.isValid() || geb <= today)
        return {};
    // Tested before the plain warning, because such a date lies in the future as well and would
    // otherwise only be warned about. With today at 1 March 2024 the limit is 1 March 2025: that
    // day still gets the warning, 2 March 2025 is refused.
    if (geb > today.addDays(365))
        return {QStringLiteral("Das Geburtsdatum kann nicht so weit in der Zukunft liegen!"), true};
    return {QStringLiteral("Das angegebene Geburtsdatum liegt in der Zukunft!"), false};
}

DateCheck anmdatumCheck(const QDate &anm, const QDate &today)
{
    // Only warns; an enrolment dated today passes.
    if (anm.isValid() && anm > today)
        return {QStringLiteral("Das Anmeldedatum kann nicht in der Zukunft liegen!"), false};
    return {};
}

DateCheck aufndatumCheck(const QDate &aufn, const QDate &today, const QDate &geb, const QDate &anm,
                         const QDate &firstBooking)
{
    // The checks below run in a fixed order and the first one that fails supplies the message, so
    // a date that breaks several rules reports only one.
    if (!aufn.isValid())
        return {};
    // Both limits are allowed themselves: 1 January 1990 passes, and so does the day exactly 2000
    // days ahead.
    if (aufn < QDate(1990, 1, 1) || aufn > today.addDays(2000))
        return {QStringLiteral("Sie haben ein ungültiges Aufnahmedatum angegeben."), true};
    // Admission on the day of birth passes. The validity test comes first so that a missing birth
    // date skips the rule.
    if (geb.isValid() && aufn < geb)
        return {QStringLiteral("Das Aufnahmedatum kann nicht vor dem Geburtsdatum liegen."), true};
    if (anm.isValid() && aufn < anm)
        return {QStringLiteral("Das Aufnahmedatum kann nicht vor dem Anmeldedatum liegen."), true};
    // Admission on the first booking day is allowed: with a booking from 1 September, 1 September
    // passes and 2 September is refused. Callers that leave the parameter out skip this rule
    // through its invalid default.
    if (firstBooking.isValid() && aufn > firstBooking)
        return {QStringLiteral("Der Beginn der ersten Buchung (") + DateToC(firstBooking) +
                    QStringLiteral(") liegt vor dem angegebenen Aufnahmedatum!\nDie Aufnahme des Kindes kann "
                                   "nicht nach Buchungsbeginn erfolgen!"),
                true};
    return {};
}

DateCheck austrdatumCheck(const QDate &austr, const QDate &aufn)
{
    if (!austr.isValid())
        return {};
    // Has to come before the comparison: an invalid date sorts below every valid one, so the test
    // below would let a missing admission date through without a word.
    if (!aufn.isValid())
        return {QStringLiteral("Sie haben noch kein Aufnahmedatum angegeben!"), false};
    // Leaving on the day of admission passes.
    if (austr < aufn)
        return {QStringLiteral("Das Austrittsdatum kann nicht vor dem Aufnahmedatum liegen."), true};
    return {};
}

} // namespace kita
