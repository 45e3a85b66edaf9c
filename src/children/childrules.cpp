/*
 * Holds rules for a child's data as free functions without changing state: lists of missing
 * entries, status changes, refund months, name days and the rows of the status boxes. getKindInfo
 * loads a child by its number, while the others work on the values handed in. missingKindData and
 * namenstagMessage return their complaint as text, empty when there is none, and leave showing it
 * to the caller. validateAufnahmestatus talks to the user itself and returns the status to keep.
 * The refund functions share the table of coronaMonths, whose ranges are checked against the
 * child's stay.
 */
#include "children/childrules.h"

#include "children/childbos.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/portalkind.h"

namespace kita {

QString getKindInfo(qint64 kindnr)
{
    bokind bo;
    // The number is tested first, so 0 or less never leads to a read.
    if (kindnr <= 0 || !bo.read(Value(kindnr)))
        return QString();
    const QString name = bo.ds.value(QStringLiteral("fname")).toString().trimmed();
    const QDate born = bo.ds.value(QStringLiteral("gebdatum")).toDate();
    return born.isValid() ? name + QStringLiteral(", geb. ") + born.toString(QStringLiteral("dd.MM.yyyy"))
                          : name;
}

QString missingKindData(const Record &ds, bool mittag, const QString &portal)
{
    // Missing means null, blank after trimming, or a date value without a valid date; the last
    // test does not depend on how an empty date looks as text.
    const auto empty = [&](const char *f) {
        const Value v = ds.value(QString::fromLatin1(f));
        return v.isNull() || v.toString().trimmed().isEmpty() || (v.isDate() && !v.toDate().isValid());
    };
    QStringList lines;
    if (empty("name"))
        lines << QStringLiteral("- Name");
    if (empty("vorname"))
        lines << QStringLiteral("- Vorname");
    if (!mittag && empty("gebdatum"))
        lines << QStringLiteral("- Geburtsdatum");
    if (!mittag && empty("geschlecht"))
        lines << QStringLiteral("- Geschlecht");
    // These dates are asked for only with the status "+", so a child on the waiting list can be
    // saved without them. An admitted child in midday care that lacks birth date, admission date
    // and registration date gets just the line for the admission date.
    if (ds.value(QStringLiteral("status")).toString().trimmed() == u"+") {
        if (empty("aufndat"))
            lines << QStringLiteral("- Aufnahmedatum");
        if (!mittag && empty("anmdat"))
            lines << QStringLiteral("- Anmeldedatum");
        // Midday care makes no exception here: with this portal the leaving date is required of
        // every admitted child.
        if (portalKindOf(portal) == PortalKind::LittleBird && empty("austrdat"))
            lines << QStringLiteral("- Austrittsdatum (wg. LittleBird-Schnittstelle)");
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Es fehlen folgende wichtige Angaben zum Kind:\n\n") + lines.join(u'\n') +
           QStringLiteral("\n\nBitte ergänzen Sie die fehlenden Daten!");
}

const QList<CoronaMonth> &coronaMonths()
{
    // The list is built once and lives until the program ends, so the returned reference stays
    // valid. The codes must stay unique, as a month is recognised by its code alone: April 2020 is
    // "A", April 2021 is "4".
    static const QList<CoronaMonth> months = {
        {QStringLiteral("April 2020"), u'A', QDate(2020, 4, 1), QDate(2020, 4, 30)},
        {QStringLiteral("Mai 2020"), u'M', QDate(2020, 5, 1), QDate(2020, 5, 31)},
        {QStringLiteral("Juni 2020"), u'J', QDate(2020, 6, 1), QDate(2020, 6, 30)},
        {QStringLiteral("Januar 2021"), u'1', QDate(2021, 1, 1), QDate(2021, 1, 31)},
        {QStringLiteral("Februar 2021"), u'2', QDate(2021, 2, 1), QDate(2021, 2, 28)},
        {QStringLiteral("März 2021"), u'3', QDate(2021, 3, 1), QDate(2021, 3, 31)},
        {QStringLiteral("April 2021"), u'4', QDate(2021, 4, 1), QDate(2021, 4, 30)},
        {QStringLiteral("Mai 2021"), u'5', QDate(2021, 5, 1), QDate(2021, 5, 31)},
    };
    return months;
}

bool coronaEditable()
{
    return userAllowed(QStringLiteral("ki"), u'3');
}

QString coronaCodes(const bokind &kind, const QString &ticked, const QString &stored)
{
    // Without the right the months stay as stored: the ticks shown cannot have changed.
    if (!coronaEditable())
        return stored;
    QString codes;
    // Walking the table and not the ticks gives a fixed order and drops unknown codes. Ticks "1MA"
    // for a child admitted in 2019 that left on 10 May 2020 give "AM": May counts because the stay
    // touches it, January 2021 does not.
    for (const CoronaMonth &m : coronaMonths())
        if (ticked.contains(m.code) && kind.isineinrichtung(m.from, m.to))
            codes += m.code;
    return codes;
}

QString validateAufnahmestatus(const QString &oldStatus, const QString &wanted, const QDate &aufndat,
                               const QDate &austrdat)
{
    // Only leaving the status "+" is guarded; a change from any other status passes without a
    // question.
    if (oldStatus != u"+" || wanted == oldStatus)
        return wanted;
    // Just a single digit from 1 to 9 is a waiting-list place; "0" or "10" is not.
    const bool waiting = wanted.size() == 1 && wanted.at(0) >= u'1' && wanted.at(0) <= u'9';
    // Other targets, such as the further status "V", are accepted unasked.
    if (wanted != u"A" && wanted != u"-" && !waiting)
        return wanted;
    const QDate today = appContext().today();
    // An empty admission date counts as lying before today.
    const bool admitted = (!aufndat.isValid() || aufndat <= today) && aufndat != austrdat;
    const QString consequence =
        QStringLiteral("\n\nDas Kind wird damit nicht mehr in der Analyse und Abrechnung "
                       "berücksichtigt!");
    const QString correct =
        QStringLiteral("\n\nKorrigieren Sie bei Bedarf das Aufnahmedatum des Kindes in die Zukunft.");
    // The three targets follow one pattern: an admitted child gets a message and keeps its status,
    // otherwise the user is asked and a no keeps the old status too.
    if (wanted == u"A") {
        if (admitted) {
            MsgInfo(QStringLiteral(
                "Ein bereits aufgenommenes Kind kann nicht mehr den Status 'abgesagt' bekommen."));
            return oldStatus;
        }
        return MsgYesNo(
                   QStringLiteral("Sind Sie sicher, dass Sie den Status dieses Kindes von 'aufgenommen' auf "
                                  "'abgesagt' ändern wollen?") +
                   consequence)
                   ? wanted
                   : oldStatus;
    }
    if (wanted == u"-") {
        if (admitted) {
            MsgInfo(QStringLiteral(
                        "Ein bereits aufgenommenes Kind kann nicht mehr auf den Status 'offen' gesetzt "
                        "werden.") +
                    correct);
            return oldStatus;
        }
        return MsgYesNo(
                   QStringLiteral("Sind Sie sicher, dass Sie den Status dieses Kindes von 'aufgenommen' auf "
                                  "'offen' ändern wollen?") +
                   consequence)
                   ? wanted
                   : oldStatus;
    }
    // Only the waiting-list digits arrive here, as "A" and "-" have returned above and other
    // values were let through at the start.
    if (admitted) {
        MsgInfo(QStringLiteral(
                    "Ein bereits aufgenommenes Kind kann nicht mehr auf die Warteliste gesetzt werden.") +
                correct);
        return oldStatus;
    }
    return MsgYesNo(QStringLiteral("Sind Sie sicher, dass Sie den Status dieses Kindes von 'aufgenommen' auf "
                                   "'Warteliste' ändern wollen?") +
                    consequence)
               ? wanted
               : oldStatus;
}

QList<QPair<QString, QString>> aufnahmestatusRows(const QString &varkindstatus, const QString &criteria)
{
    QList<QPair<QString, QString>> rows{{QStringLiteral("+"), QStringLiteral("+ aufgenommen")},
                                        {QStringLiteral("-"), QStringLiteral("- offen")}};
    if (!varkindstatus.trimmed().isEmpty())
        rows << qMakePair(QStringLiteral("V"), QStringLiteral("V ") + varkindstatus.trimmed());
    // Places without a text are allowed, since value() gives an empty string beyond the end of the
    // list. "Geschwister||Umzug" yields "1 WL: Geschwister", "2 Warteliste", "3 WL: Umzug" and
    // plain "Warteliste" for 4 to 9.
    const QStringList texts = criteria.split(u'|');
    for (int i = 1; i <= 9; ++i) {
        const QString text = texts.value(i - 1).trimmed();
        rows << qMakePair(QString::number(i), QString::number(i) + u' ' +
                                                  (text.isEmpty() ? QStringLiteral("Warteliste")
                                                                  : QStringLiteral("WL: ") + text));
    }
    rows << qMakePair(QStringLiteral("A"), QStringLiteral("A abgesagt"));
    return rows;
}

QList<QPair<QString, QString>> substatusRows(const QString &portal)
{
    // The two lists have only the code "V" in common, so a stored sub-status can lack a row when
    // the portal changes. Every portal kind other than Kivan gets the second list.
    if (portalKindOf(portal) == PortalKind::Kivan)
        return {{QStringLiteral("1"), QStringLiteral("1. Priorität")},
                {QStringLiteral("2"), QStringLiteral("2. Priorität")},
                {QStringLiteral("3"), QStringLiteral("3. Priorität")},
                {QStringLiteral("E"), QStringLiteral("Vertragsentwurf")},
                {QStringLiteral("V"), QStringLiteral("Vertrag")},
                {QStringLiteral("X"), QStringLiteral("Externer Entwurf")},
                {QStringLiteral("K"), QStringLiteral("Kündigung")}};
    return {{QStringLiteral("U"), QStringLiteral("Unter Vorbehalt")},
            {QStringLiteral("Z"), QStringLiteral("Zusage")},
            {QStringLiteral("B"), QStringLiteral("Bestätigte Zusage")},
            {QStringLiteral("V"), QStringLiteral("Vertrag")}};
}

QString namenstagDigits(const QString &text)
{
    // Nothing is checked here: "24.12." gives "2412", but "4.12." gives "412". The text should
    // have passed namenstagMessage before the digits are stored.
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

QString namenstagMessage(const QString &text)
{
    const QString t = text.trimmed();
    // Dots alone count as an empty entry, which is allowed.
    if (t.isEmpty() || t == u"." || t == u"..")
        return QString();
    // Skipping empty parts makes the closing dot optional: "24.12." and "24.12" both give two
    // parts, "2412" gives one of four characters. "4.12." is refused because the day has one
    // digit.
    const QStringList parts = t.split(u'.', Qt::SkipEmptyParts);
    const bool shape = (parts.size() == 2 && parts.at(0).size() == 2 && parts.at(1).size() == 2) ||
                       (parts.size() == 1 && parts.at(0).size() == 4);
    const QString d = namenstagDigits(t);
    // The shape looks at lengths only, so "ab.12." passes it; the count of digits, two instead of
    // four, catches it.
    if (!shape || d.size() != 4)
        return QStringLiteral(
            "Bitte geben Sie den Namenstag im Format 'tt.mm.' an.\nTag und Monat jeweils zweistellig "
            "einzutragen");
    const int day = d.left(2).toInt();
    const int month = d.mid(2).toInt();
    const bool thirty = month == 4 || month == 6 || month == 9 || month == 11;
    // A name day has no year, so 29 February is valid in any case. "3104" is refused since April
    // has 30 days, and "3002" by the rule for February.
    if (day < 1 || day > 31 || month < 1 || month > 12 || (month == 2 && day > 29) || (thirty && day > 30))
        return QStringLiteral("Ungültige Namenstagsangabe!\nBitte korrigieren Sie Ihre Eingabe.");
    return QString();
}

QString suggestGender(const QString &vorname, const QString &men, const QString &women)
{
    // The semicolons on both sides make the search match whole names: "Jan" is not found in
    // ";Jana;". The first and last names of a list therefore need their outer semicolons too, and
    // upper and lower case must agree.
    const QString key = u';' + vorname.trimmed() + u';';
    // Without this test a blank name would search for ";;" and could hit an empty entry in a list.
    if (vorname.trimmed().isEmpty())
        return QString();
    // The men's list is asked first, so a name on both lists gives "m".
    if (men.contains(key))
        return QStringLiteral("m");
    if (women.contains(key))
        return QStringLiteral("w");
    return QString();
}

} // namespace kita
