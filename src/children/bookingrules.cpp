/*
 * Works out the hours, funding status and period rules of a booking and stores it once the rules
 * pass. The period and conflict functions return a message, where an empty one means accepted.
 * bookingConflictMessage checks a list it is handed, storedBookingConflictMessage loads that list
 * first, and writeBookingChecked runs the latter under the child's lock before it writes.
 */
#include "children/bookingrules.h"

#include "children/childsave.h"
#include "data/bo.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QLocale>

namespace kita {

namespace {
QString twoDecimals(double v)
{
    // QString::number writes a point whatever the locale, so the replacement gives a comma
    // everywhere: 27.5 becomes "27,50".
    return QString::number(v, 'f', 2).replace(u'.', u',');
}
} // namespace

BookingHours bookingHours(int minutes, const bobuchungsfaktoren &bf)
{
    BookingHours h;
    h.weekly = QStringLiteral("Buchungsstd. wöchentlich: ") + twoDecimals(minutes / 60.0);
    // 300 is five days of 60 minutes: 1650 minutes a week give 27,50 hours weekly and 5,50 daily.
    h.average = QStringLiteral("Durchschnittliche, tägliche Buchungszeit: ") + twoDecimals(minutes / 300.0);
    h.zeitkat = bf.getzeitkat(minutes, 12);
    return h;
}

QString factorText(double f)
{
    return ntostr(Value(f), 6);
}

bool isFoerderung(int buzeitkat, int gewalter, bool schulkind, bool foerdja, bool foerdnein)
{
    // foerdja stands outside the bracket and so wins over every other condition, foerdnein
    // included. Without the flags, category 2 at age 4 is funded only for a school child, at age 2
    // in any case.
    return (buzeitkat > 0 && (buzeitkat > 2 || schulkind || gewalter < 3) && !foerdnein) || foerdja;
}

FundingStatus fundingStatus(int buzeitkat, int gewkat, int gewalter, bool schulkind, bool foerdja,
                            bool foerdnein, const bobuchungsfaktoren &bf, const boWeekTimes &wt)
{
    FundingStatus s;
    if (buzeitkat <= 0) {
        s.text =
            QStringLiteral("Die durchschnittliche tägliche Buchungszeit muss mehr als eine Stunde ergeben!");
        s.status = QStringLiteral(
            "Die angebene Buchung ist nicht förderfähig und erscheint nicht in der Abrechnung!");
        s.red = true;
        return s;
    }
    const QString kat = wt.getbelzeitstr(buzeitkat, QStringLiteral("L"), 12);
    const QString factors = QStringLiteral("Buchungszeitfaktor ") + factorText(bf.getzeitfaktor(buzeitkat)) +
                            QStringLiteral(" und Gewichtungsfaktor ") + factorText(bf.getgewfaktor(gewkat));
    // Set for every category above 0, since funding can be switched by hand both ways: off in the
    // branch below, on in the one after it.
    s.sonderfall = true;
    if (buzeitkat > 2 || schulkind || gewalter < 3) {
        // Tells that the booking qualifies by itself. It stays true when foerdnein switches the
        // funding off, and stays false when foerdja switches it on further down.
        s.foerderfaehig = true;
        s.text = QStringLiteral("Buchung in Zeitkategorie '") + kat +
                 QStringLiteral("' und mit Gewichtung '") + bf.getgewbez(gewkat) + u'\'';
        if (foerdnein) {
            s.status = QStringLiteral("Sonderfall: Die Förderung wurde manuell deaktiviert!");
            s.red = true;
        } else {
            s.status = QStringLiteral("Förderung mit ") + factors;
        }
        return s;
    }
    s.text = QStringLiteral("Buchung in Zeitkategorie '") + kat +
             QStringLiteral("' nur für Schulkinder und unter 3-jährige förderfähig!");
    if (foerdja) {
        s.status =
            QStringLiteral("Sonderfall: Förderung mit ") + factors + QStringLiteral(" manuell aktiviert!");
    } else {
        s.status = QStringLiteral("Keine Förderung!");
        s.red = true;
    }
    return s;
}

QString bookingPeriodMessage(const QDate &von, const QDate &bis, bool finalTest, const QDate &aufnahme,
                             const QDate &austritt, const QString &portal)
{
    if (finalTest && !von.isValid())
        return QStringLiteral("Kein Beginndatum für die Buchung angegeben!");
    // The isEmpty test is needed because every string contains the empty one: without it, bookings
    // with no connector would need an end date too.
    if (finalTest && !bis.isValid() && !portal.isEmpty() &&
        QStringLiteral("LittleBird;Kivan").contains(portal))
        return QStringLiteral("Kein Enddatum für die Buchung angegeben!\nDiese Angabe ist für die ") +
               portal + QStringLiteral("-Schnittstelle notwendig.");
    // From here on a rule applies only when both of its dates are valid, so a missing end counts
    // as open. Equal dates pass: a booking may begin on the day of admission.
    if (von.isValid() && aufnahme.isValid() && von < aufnahme)
        return QStringLiteral("Der Beginn der Betreuungsbuchung kann nicht vor dem Aufnahmedatum (") +
               DateToC(aufnahme) + QStringLiteral(") des Kindes liegen!");
    if (bis.isValid() && von.isValid() && bis < von)
        return QStringLiteral("Das Ende der Betreuungsbuchung kann nicht vor dem Beginn liegen!");
    if (bis.isValid() && austritt.isValid() && bis > austritt)
        return QStringLiteral("Das Ende der Betreuungsbuchung kann nicht hinter dem Austrittsdatum (") +
               DateToC(austritt) + QStringLiteral(") des Kindes liegen!");
    return QString();
}

QString bookingConflictMessage(bokindbelegungen &list, const QDate &von, const QDate &bis, const QString &art,
                               qint64 idnr, bool schulkind)
{
    bool conflict = list.iszeitraumkonflikt(von, bis, art, idnr);
    // Kind "0" is also checked against "K", and "K" or "P" against "0". Each further check runs
    // only while no conflict was found, as the text is read from the list at the end.
    if (!conflict && isBasisBuchung(art) && !schulkind)
        conflict =
            list.iszeitraumkonflikt(von, bis, art == u"0" ? QStringLiteral("K") : QStringLiteral("0"), idnr);
    if (!conflict && !isBasisBuchung(art))
        conflict = !list.isregelbuchung(von, bis, idnr);
    return conflict ? QStringLiteral("Ungültiger Buchungszeitraum:\n") + list.ckonflikttext : QString();
}

QString storedBookingConflictMessage(qint64 kindnr, const QDate &von, const QDate &bis, const QString &art,
                                     qint64 idnr, bool schulkind)
{
    bokindbelegungen list;
    list.getbuchungsdaten(kindnr);
    return bookingConflictMessage(list, von, bis, art, idnr, schulkind);
}

bool writeBookingChecked(xbo &bo, bool schulkind)
{
    const Record &r = bo.ds;
    const qint64 kindnr = r.value(QStringLiteral("kindnr")).toInt();
    // Taken before the stored bookings are read. Locking after the check would let another
    // workstation save an overlapping booking between check and write.
    ChildSaveLock lock(bo, kindnr);
    if (!lock.ok())
        return false;
    const QString m = storedBookingConflictMessage(
        kindnr, r.value(QStringLiteral("belvon")).toDate(), r.value(QStringLiteral("belbis")).toDate(),
        r.value(QStringLiteral("art")).toString(), r.value(QStringLiteral("idnr")).toInt(), schulkind);
    if (!m.isEmpty()) {
        // Rolled back before the message, so that the child is not kept locked while the user
        // reads it.
        lock.rollback();
        return MsgInfo(m);
    }
    // A failed write skips the commit.
    return bo.write() && lock.commit();
}

bool bezirksfoerderung(bool behindert, const QString &bezirk, const QString &dioezese)
{
    static const QStringList districts{QStringLiteral("MF"), QStringLiteral("OF"), QStringLiteral("SW"),
                                       QStringLiteral("NB"), QStringLiteral("OP")};
    // Case and outer blanks do not matter: " mf" counts as MF, and "f" is excluded like "F".
    return behindert && districts.contains(bezirk.trimmed().toUpper()) &&
           dioezese.trimmed().toUpper() != u"F";
}

} // namespace kita
