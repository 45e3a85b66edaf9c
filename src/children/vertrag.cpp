/*
 * Finds a child's contract in force on a date and holds the rules for a contract's period, its
 * status list and its timeline. The message functions work on plain dates and answer with the text
 * of the first broken rule or an empty string; vertragSaveMessage chains the other two.
 * vertragsverlauf works on a record that is already loaded and changes nothing in it.
 */
#include "children/vertrag.h"

#include "children/childsave.h"
#include "data/session.h"
#include "util/dates.h"

#include <algorithm>

namespace kita {

bovertrag::bovertrag()
{
    define({.table = "vertrag",
            .key = "vgnr",
            .dsid = "vg",
            .name = "Vertrag",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .bufferoriginal = true,
            .logdatachange = true,
            .foreignkey = "kindnr",
            .foreigndsid = "ki"});
}

// Works in two steps: a query finds the number of the matching contract, then read loads that
// contract into this object.
ReadOutcome bovertrag::getvaliddataset(qint64 kindnr, const QDate &date)
{
    QueryResult r;
    // An empty date stands for "not set": contracts without a begin are left out, and an empty end
    // counts as open. Both ends are inclusive. The values must keep the order of the question
    // marks.
    const ReadOutcome found = readChildRows(
        QStringLiteral("vg"), QStringLiteral("%d\\vertrag v"), QStringLiteral("v.vgnr"),
        QStringLiteral("v.kindnr = ? AND v.vertragvon != ? AND v.vertragvon <= ? AND "
                       "(v.vertragbis >= ? OR v.vertragbis = ?)"),
        {kindnr, Value(QDate()), date, date, Value(QDate())}, QStringLiteral("v.vertragvon DESC"), r);
    if (found != ReadOutcome::Rows)
        return found;
    if (read(r.rows.at(0).at(0), true))
        return ReadOutcome::Rows;
    // A false from read can mean a failure or a record that is not there; readFailed tells the two
    // apart.
    return readFailed(*this) ? ReadOutcome::Failed : ReadOutcome::None;
}

QList<QPair<QString, QString>> vertragStatusRows()
{
    return {{QStringLiteral("-"), QStringLiteral("Offen")},
            {QStringLiteral("W"), QStringLiteral("Warteliste")},
            {QStringLiteral("M"), QStringLiteral("Vormerkung")},
            {QStringLiteral("Z"), QStringLiteral("Platzzusage")},
            {QStringLiteral("E"), QStringLiteral("Zusage durch Eltern")},
            {QStringLiteral("G"), QStringLiteral("Vertrag erstellt")},
            {QStringLiteral("U"), QStringLiteral("Vertrag unterschrieben zurück")},
            {QStringLiteral("K"), QStringLiteral("Kündigung")},
            {QStringLiteral("A"), QStringLiteral("Absage")}};
}

QString vertragBeginnMessage(const QDate &von, const QDate &aufnahme)
{
    if (von.isValid() && aufnahme.isValid() && von < aufnahme)
        return QStringLiteral("Der Beginn des Vertrags kann nicht vor dem\nAufnahmedatum (") +
               DateToC(aufnahme) + QStringLiteral(") des Kindes liegen!");
    return QString();
}

// An open end passes at once. The begin is compared before the leaving date, so an end that breaks
// both rules gets the text about the begin.
QString vertragEndeMessage(const QDate &von, const QDate &bis, const QDate &austritt)
{
    if (!bis.isValid())
        return QString();
    if (von.isValid() && bis < von)
        return QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!");
    if (austritt.isValid() && bis > austritt)
        return QStringLiteral("Das Ende des Vertrags kann nicht hinter dem\nAustrittsdatum (") +
               DateToC(austritt) + QStringLiteral(") des Kindes liegen!");
    return QString();
}

QString vertragSaveMessage(const QDate &von, const QDate &bis, const QDate &aufnahme, const QDate &austritt)
{
    if (!von.isValid())
        return QStringLiteral("Bitte geben Sie den Beginn des Vertrags ein!");
    const QString beginn = vertragBeginnMessage(von, aufnahme);
    if (!beginn.isEmpty())
        return beginn;
    // The end before the begin is refused when the box is left; the save checks the leaving date.
    return vertragEndeMessage(QDate(), bis, austritt);
}

QList<VertragsEreignis> vertragsverlauf(const Record &ds)
{
    // The table's order also decides between events of the same day. The texts hold umlauts and
    // are therefore decoded as UTF-8.
    static const struct
    {
        const char *field, *text;
    } events[] = {{"anmeldung", "Anmeldung"},       {"vertragvon", "Vertragsbeginn"},
                  {"gedruckt", "Vertrag gedruckt"}, {"rueckgabe", "Unterschrieben zurück"},
                  {"kuendigung", "Kündigung"},      {"vertragbis", "Vertragsende"}};
    QList<VertragsEreignis> out;
    for (const auto &e : events) {
        const QDate d = ds.value(QString::fromLatin1(e.field)).toDate();
        if (d.isValid())
            out << VertragsEreignis{d, QString::fromUtf8(e.text)};
    }
    // The stable sort keeps the table's order for equal dates: a registration and a begin on the
    // same day stay in that order.
    std::stable_sort(out.begin(), out.end(),
                     [](const VertragsEreignis &a, const VertragsEreignis &b) { return a.datum < b.datum; });
    return out;
}

} // namespace kita
