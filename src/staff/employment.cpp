/*
 * Holds the rules for employment periods of staff: the code lists for the form, the search for
 * periods that collide, the checks on weekly hours and the texts shown when a running or past
 * period is changed or deleted. Periods are loaded newest first into an array, each reduced to a
 * kind, and a candidate period is then tested against them. The kind comes from the qualification
 * code and also decides which options a period has. The checks return an empty string when there
 * is nothing to object to.
 */
#include "staff/employment.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/statcodes.h"
#include "ui/stafflinelogic.h"
#include "util/dates.h"
#include "util/moneytext.h"

namespace kita {

boanstell::boanstell()
{
    // A period always belongs to a staff member.
    define({.table = "anstell",
            .key = "idnr",
            .dsid = "an",
            .name = "Anstellung",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .bufferoriginal = true,
            .logdatachange = true,
            .foreignkey = "adrnr",
            .foreigndsid = "mi"});
}

// ---------------------------------------------------------------- codes

const CodeList &qualifikationen()
{
    // Built on the first call and returned by reference from then on. The codes are letters, while
    // interruptions use digits; qualifikText searches both lists and relies on their not sharing a
    // code.
    static const CodeList list = {
        {QStringLiteral("A"), QStringLiteral("Erzieher/in")},
        {QStringLiteral("E"), QStringLiteral("Sozialpädagoge/in")},
        {QStringLiteral("S"), QStringLiteral("Kindheitspädagoge/in")},
        {QStringLiteral("H"), QStringLiteral("Heilpädagoge/in")},
        {QStringLiteral("P"), QStringLiteral("Sonstige pädagogische Fachkraft")},
        {QStringLiteral("G"), QStringLiteral("Kinderpfleger/in")},
        {QStringLiteral("B"), QStringLiteral("Ergänzungskraft in Ausbildung")},
        {QStringLiteral("K"), QStringLiteral("Sonstige Ergänzungskraft")},
        {QStringLiteral("O"), QStringLiteral("Ergänzungskraft mit Anerkennung")},
        {QStringLiteral("Z"), QStringLiteral("Zusatzkraft")},
        {QStringLiteral("Y"), QStringLiteral("Schwerpunktkraft")},
        {QStringLiteral("T"), QStringLiteral("Assistenzkraft")},
        {QStringLiteral("D"), QStringLiteral("Hauswirtschaftskraft")},
        {QStringLiteral("F"), QStringLiteral("Freiwilligendienst")},
        {QStringLiteral("J"), QStringLiteral("Jahrespraktikant/in")},
        {QStringLiteral("N"), QStringLiteral("Verwaltungskraft")},
        {QStringLiteral("U"), QStringLiteral("Sonstige Kraft")},
        {QStringLiteral("V"), QStringLiteral("Vorpraktikant/in")},
        {QStringLiteral("W"), QStringLiteral("Reinigungskraft")},
    };
    return list;
}

const CodeList &unterbrechungsgruende()
{
    // isUnterbrechung tests for exactly the range 1 to 5, so a further reason has to be added
    // there too.
    static const CodeList list = {
        {QStringLiteral("1"), QStringLiteral("Elternzeit")},
        {QStringLiteral("2"), QStringLiteral("Mutterschutz")},
        {QStringLiteral("3"), QStringLiteral("Langzeiterkrankung")},
        {QStringLiteral("4"), QStringLiteral("Sonderurlaub")},
        {QStringLiteral("5"), QStringLiteral("Sonstige Unterbrechung")},
    };
    return list;
}

const CodeList &vertragsarten()
{
    static const CodeList list = {{QStringLiteral("b"), QStringLiteral("befristet")},
                                  {QStringLiteral("u"), QStringLiteral("unbefristet")}};
    return list;
}

CodeList arbeitsbereiche()
{
    // The statistics office's list as the installation keeps it, so that the form offers
    // the texts the statistics reports under.
    CodeList list;
    // Read anew on each call and returned by value, unlike the fixed lists around it.
    for (const StatCode &code : installedStatCodes(QStringLiteral("AB")))
        list << qMakePair(code.id, statCodeCaption(code.id, code.bez));
    return list;
}

const CodeList &beginnmodes()
{
    // Two codes carry rules: "N" keeps a period out of readanstelldaten and turns off the end mode
    // in anstellinfo, and a blank mode is treated there as "E".
    static const CodeList list = {
        {QStringLiteral("E"), QStringLiteral("Beginnmonat")},
        {QStringLiteral("1"), QStringLiteral("Nächster Monat nach Beginn")},
        {QStringLiteral("2"), QStringLiteral("Übernächster  Monat nach Beginn")},
        {QStringLiteral("B"), QStringLiteral("Arbeitstage >= Betriebstage/2")},
        {QStringLiteral("N"), QStringLiteral("Nicht im AS zählen")},
    };
    return list;
}

const CodeList &endmodes()
{
    // "E", "1" and "2" also occur in beginnmodes with other meanings, so a code must be looked up
    // in the list of its own field.
    static const CodeList list = {
        {QStringLiteral("V"), QStringLiteral("Vormonat")},
        {QStringLiteral("E"), QStringLiteral("Endmonat")},
        {QStringLiteral("1"), QStringLiteral("1 Monat zusätzlich")},
        {QStringLiteral("2"), QStringLiteral("42-Tagefrist anwenden")},
    };
    return list;
}

const CodeList &stellungen()
{
    static const CodeList list = {
        {QStringLiteral("01"), QStringLiteral("Angestellte/r")},
        {QStringLiteral("02"), QStringLiteral("Beamtin/Beamter")},
        {QStringLiteral("03"), QStringLiteral("Ordensmitglied")},
        {QStringLiteral("04"), QStringLiteral("Praktikant/in im Anerkennungsjahr")},
        {QStringLiteral("05"), QStringLiteral("Auszubildende/r")},
        {QStringLiteral("06"), QStringLiteral("Freiwilligendienst")},
        {QStringLiteral("07"), QStringLiteral("Sonstige")},
    };
    return list;
}

const CodeList &ausbildungen()
{
    static const CodeList list = {
        {QStringLiteral("01"), QStringLiteral("Dipl.-Sozialpädagoge/in (FH)")},
        {QStringLiteral("02"), QStringLiteral("Dipl.-Pädagoge/in (Uni)")},
        {QStringLiteral("03"), QStringLiteral("Staatl. anerkannte/r Kindheitspädagoge/in")},
        {QStringLiteral("04"), QStringLiteral("Erzieher/in")},
        {QStringLiteral("05"), QStringLiteral("Heilpädagoge/in")},
        {QStringLiteral("06"), QStringLiteral("Kinderpfleger/in")},
        {QStringLiteral("07"), QStringLiteral("Sozialassistent/in")},
        {QStringLiteral("08"), QStringLiteral("Andere Ausbildung")},
        {QStringLiteral("09"), QStringLiteral("Noch in Ausbildung")},
        {QStringLiteral("10"), QStringLiteral("Ohne Ausbildung")},
    };
    return list;
}

QString qualifikText(const QString &code)
{
    // Codes are compared without surrounding blanks but with their case; an unknown or empty code
    // gives an empty text.
    const QString c = code.trimmed();
    for (const CodeList *list : {&qualifikationen(), &unterbrechungsgruende()})
        for (const auto &[k, text] : *list)
            if (k == c)
                return text;
    return QString();
}

// Exactly one digit from 1 to 5 after trimming: "3 " is an interruption, "12" and an empty code
// are not.
bool isUnterbrechung(const QString &qualifik)
{
    const QString q = qualifik.trimmed();
    return q.size() == 1 && q.at(0) >= u'1' && q.at(0) <= u'5';
}

// The "U" returned here is a kind and must not be confused with the qualification code "U" in
// qualifikationen.
QString anstellKind(const QString &qualifik)
{
    return isUnterbrechung(qualifik) ? QStringLiteral("U") : getAnstellFEZ(qualifik);
}

// ---------------------------------------------------------------- periods and conflicts

ReadOutcome bomabanstellungen::readanstelldaten(qint64 nmabnr, QList<Periode> &rows)
{
    // Substitute periods and those with begin mode "N" are left out by the query; NULL in either
    // field counts as not set. The art of these rows is still the raw qualification code, which
    // addanstellung later turns into the kind. If the read fails, rows is empty and the count is
    // 0.
    rows.clear();
    QueryResult r;
    const ReadOutcome read = readDataRows(QStringLiteral("an"), QStringLiteral("%d\\anstell a"),
                                          QStringLiteral("a.idnr, a.beginndat, a.enddat, a.qualifik"),
                                          QStringLiteral("a.adrnr = ? AND coalesce(a.ersatzkr, 0) = 0 AND "
                                                         "coalesce(a.beginnmode, '') <> 'N'"),
                                          {Value(nmabnr)}, QStringLiteral("a.beginndat DESC"), r);
    if (read == ReadOutcome::Rows)
        for (const auto &row : r.rows)
            rows << Periode{row.value(0).toInt(), row.value(1).toDate(), row.value(2).toDate(),
                            row.value(3).toString().trimmed()};
    nanstellungen = int(rows.size());
    return read;
}

ReadOutcome bomabanstellungen::getanstelldaten(qint64 nmabnr)
{
    QList<Periode> rows;
    // Emptied before the read, so that after a failure no periods of the staff member loaded
    // before are left to be compared.
    initanstellarray(1);
    const ReadOutcome read = readanstelldaten(nmabnr, rows);
    if (read == ReadOutcome::Rows) {
        initanstellarray(int(rows.size()));
        for (const Periode &p : rows)
            addanstellung(p.idnr, p.beginn, p.ende, p.art);
    }
    return read;
}

// ndim only reserves space; the array starts empty and the result of the last conflict test is
// dropped.
void bomabanstellungen::initanstellarray(int ndim)
{
    ama.clear();
    ama.reserve(qMax(1, ndim));
    nanstellungen = 0;
    ckonflikttext.clear();
    nkonfliktanstellung = 0;
}

void bomabanstellungen::addanstellung(const Record &oad)
{
    addanstellung(oad.valueOr(QStringLiteral("idnr"), Value()).toInt(),
                  oad.valueOr(QStringLiteral("beginndat"), Value()).toDate(),
                  oad.valueOr(QStringLiteral("enddat"), Value()).toDate(),
                  oad.valueOr(QStringLiteral("qualifik"), Value()).toString());
}

void bomabanstellungen::addanstellung(qint64 idnr, const QDate &beginn, const QDate &ende,
                                      const QString &qualifik)
{
    ama << Periode{idnr, beginn, ende, anstellKind(qualifik)};
    nanstellungen = int(ama.size());
}

// Stops at the first conflict in array order and leaves its text in ckonflikttext and its
// position, counted from 1, in nkonfliktanstellung; 0 means none. A nidnr above 0 leaves out that
// stored period, so an edited one does not collide with itself. The array must be filled
// beforehand.
bool bomabanstellungen::iszeitraumkonflikt(const QDate &B, const QDate &E, const QString &cart, qint64 nidnr)
{
    ckonflikttext.clear();
    nkonfliktanstellung = 0;
    if (!B.isValid() && !E.isValid())
        return false;
    // Qualified and supplementary staff are compared as one group.
    const auto group = [](const QString &k) { return k == u"E" ? QStringLiteral("F") : k; };
    const auto word = [](const QString &k) {
        return k == u"U" ? QStringLiteral("Anstellungsunterbrechung") : QStringLiteral("Anstellung");
    };
    const QString tested = word(cart);
    for (int i = 0; i < ama.size(); ++i) {
        const Periode &p = ama.at(i);
        if (nidnr > 0 && p.idnr == nidnr)
            continue;
        const bool samegroup = group(p.art) == group(cart);
        // An interruption is compared with every period, an employment only with interruptions and
        // its own group.
        if (!(p.art == u"U" || cart == u"U" || samegroup))
            continue;
        const QString row = word(p.art);
        const QString article = samegroup ? QStringLiteral("Andere ") : QStringLiteral("Eine ");
        const QDate &b = p.beginn;
        const QDate &e = p.ende;
        QString text;
        // Tested first, so that equal begins get their own message whatever the ends are.
        if (B.isValid() && B == b) {
            text = QStringLiteral("Beginn der ") + tested + QStringLiteral(" mit bereits bestehender ") +
                   row + QStringLiteral(" identisch");
        } else if (!E.isValid()) {
            // The new period is open. Beginning on 1 May, it collides with one from 1 January to
            // 30 June and with any that starts later, but not with one that ended on 30 April.
            if (e.isValid() && b < B && B <= e)
                text = tested + QStringLiteral(" beginnt im Zeitraum einer ") +
                       (cart == p.art ? QStringLiteral("anderen ") : QString()) + row;
            else if (B < b)
                text = article + row + QStringLiteral(" ist im Zeitraum dieser ") + tested +
                       QStringLiteral(" festgelegt");
            else if (!e.isValid())
                text = QStringLiteral("Die ") + tested +
                       QStringLiteral(" beginnt im Zeitraum einer nicht abgeschlossenen ") + row;
        } else if (!e.isValid()) {
            // Only the stored period is open, so it collides unless it begins after E: stored from
            // 1 April, it leaves room for a new one that ends on 31 March.
            if (B < b && b <= E)
                text = article + row + QStringLiteral(" beginnt im Zeitraum dieser ") + tested;
            else if (b < B)
                text = article + row + QStringLiteral(" ist im Zeitraum dieser ") + tested +
                       QStringLiteral(" festgelegt");
        } else if (B <= e && E >= b) {
            // Both ends count as part of the period: ending and beginning on 30 June collide,
            // while a begin on 1 July does not.
            text = QStringLiteral("Zeitraum der ") + tested +
                   QStringLiteral(" überschneidet sich mit einer bestehenden ") + row;
        }
        if (!text.isEmpty()) {
            ckonflikttext = text;
            nkonfliktanstellung = i + 1;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the module's rules

AnstellInfo anstellinfo(const QString &qualifik, bool ersatzkr, const QDate &beginn, const QDate &ende,
                        const QString &beginnmode, bool persbonus)
{
    AnstellInfo info;
    const QString c = getAnstellFEZ(qualifik);
    // True for a period that is no substitute and reaches into 2017 or later, an open end
    // included. One from 2015 to 2016 fails, one from 2015 to 2017 passes.
    const bool settled = !ersatzkr && (beginn.year() >= 2017 || !ende.isValid() || ende.year() >= 2017);
    if (c == u"F" || c == u"E") {
        info.substitute = !settled;
        if (settled) {
            info.defaultmodes = true;
            info.beginnmode = true;
            // A blank mode stands for "E", so the end mode is lost only with an explicit "N".
            const QString mode = beginnmode.trimmed().isEmpty() ? QStringLiteral("E") : beginnmode.trimmed();
            info.endmode = mode != u"N";
        }
        return info;
    }
    info.note = true;
    const QString q = qualifik.trimmed().toUpper();
    // The letters are qualification codes, not the kinds compared above. The length test is needed
    // because contains would also accept an empty code or a piece such as "DN". The begin must lie
    // in 2023 or later.
    info.bonus =
        beginn.isValid() && beginn.year() >= 2023 && q.size() == 1 && QStringLiteral("DNWJF").contains(q);
    info.creditable = info.bonus && persbonus;
    return info;
}

QString checkWochenarbeitszeit(const Value &arbzeit)
{
    // Missing and zero hours are both refused; exactly 50 hours still pass.
    if (arbzeit.isNull() || arbzeit.toMoney().isZero())
        return QStringLiteral("Bitte geben Sie die Wochenarbeitszeit an!");
    if (arbzeit.toMoney() > Money::fromWhole(50))
        return QStringLiteral("Die Wochenarbeitszeit kann nicht mehr als 50 Stunden sein!");
    return QString();
}

QString checkArbeitsbereich2(const Money &arbzeit, const Money &arbzeitab2)
{
    if (arbzeitab2 > arbzeit)
        return QStringLiteral("Die Wochenarbeitszeit für den Arbeitsbereich 2 kann nicht mehr als die "
                              "Gesamtwochenarbeitszeit sein!");
    return QString();
}

QString checkBereichsstunden(const Money &arbzeit, const Money &mbstd2, const Money &mbstd3)
{
    // The sum may equal the total: with 39 hours, 20 and 19 pass, 20 and 20 do not.
    if (mbstd2 + mbstd3 > arbzeit)
        return QStringLiteral("Die Wochenarbeitszeit für die einzelnen Bereiche kann nicht mehr als die "
                              "Gesamtwochenarbeitszeit sein!");
    return QString();
}

void copyFollowUp(const Record &old, Record &neu)
{
    // The end date and begin mode are not copied, so neu keeps its own values for them.
    for (const char *f :
         {"arbzeit", "bemerk", "ersatzkr", "qualifik", "urlaub", "vertragart", "zeiten", "arbbereich",
          "nebenberuf", "arbbereic2", "arbzeitab2", "mbnr1", "mbnr2", "mbnr3", "mbstd2", "mbstd3"}) {
        const QString name = QString::fromLatin1(f);
        neu.set(name, old.value(name));
    }
    const Value credit = old.value(QStringLiteral("arbzeitb"));
    // A missing credit becomes an amount of zero, so that the new record holds no null there.
    neu.set(QStringLiteral("arbzeitb"), credit.isNull() ? Value(Money()) : credit);
    const QDate end = old.value(QStringLiteral("enddat")).toDate();
    // An end on 31 August gives a begin on 1 September; with an open end the begin of neu is left
    // alone.
    if (end.isValid())
        neu.set(QStringLiteral("beginndat"), Value(end.addDays(1)));
}

QString retroactiveWarning(const Record &stored, const Record &now, const QDate &today)
{
    // A stored period that is undated or begins today or later has had no effect yet, so changing
    // it needs no question.
    const QDate sbeg = stored.value(QStringLiteral("beginndat")).toDate();
    if (!sbeg.isValid() || sbeg >= today)
        return QString();
    const QDate send = stored.value(QStringLiteral("enddat")).toDate();
    // A period that ends today still counts as running; expired selects between the two wordings
    // in pick.
    const bool expired = send.isValid() && send < today;
    const auto pick = [expired](const char *a, const char *r) { return QString::fromUtf8(expired ? a : r); };
    QStringList lines;
    const QDate nbeg = now.value(QStringLiteral("beginndat")).toDate();
    const QDate nend = now.value(QStringLiteral("enddat")).toDate();
    // A changed date is reported only if the new one lies before today. Moving the end to a future
    // day or clearing it adds no line.
    if ((nbeg != sbeg && nbeg.isValid() && nbeg < today) || (nend != send && nend.isValid() && nend < today))
        lines << pick("Sie haben den Gültigkeitszeitraum einer bereits abgelaufenen Anstellung verändert.",
                      "Sie haben den Gültigkeitszeitraum einer bereits laufenden Anstellung verändert.");
    if (now.value(QStringLiteral("arbzeit")).toMoney() != stored.value(QStringLiteral("arbzeit")).toMoney())
        lines << pick("Sie haben die Arbeitszeit einer bereits abgelaufenen Anstellung geändert!",
                      "Sie haben die Arbeitszeit einer bereits laufenden Anstellung geändert!");
    const QString sclass = getAnstellFEZ(stored.value(QStringLiteral("qualifik")).toString());
    // Compares classes and not codes, so a change within one class is not reported, nor is one
    // from a code without a class.
    if (!sclass.isEmpty() && sclass != getAnstellFEZ(now.value(QStringLiteral("qualifik")).toString()))
        lines << pick("Sie haben die Qualifikation (Anstellung als) einer bereits abgelaufenen Anstellung "
                      "geändert!",
                      "Sie haben die Qualifikation (Anstellung als) einer bereits laufenden Anstellung "
                      "geändert!");
    // Only the step to a substitute is reported, not the way back.
    if (!stored.value(QStringLiteral("ersatzkr")).toBool() && now.value(QStringLiteral("ersatzkr")).toBool())
        lines << pick("Sie haben eine bereits abgelaufene Anstellung in eine Ersatzkraftanstellung geändert!",
                      "Sie haben eine bereits laufende Anstellung in eine Ersatzkraftanstellung geändert!");
    if (lines.isEmpty())
        return QString();
    // A text that is not empty ends in a question, so the caller needs the user's answer before
    // saving.
    return lines.join(u'\n') +
           QStringLiteral("\n\nBitte beachten Sie, dass diese nachträgliche Änderung Auswirkungen auf die "
                          "Förderung haben kann. Überprüfen Sie ggf. den betreffenden Zeitraum in der "
                          "Analyse!\n\nWollen Sie die Änderungen jetzt trotzdem übernehmen?");
}

QString anstellDeleteText(const Record &r)
{
    // An unknown qualification code leaves its place in the sentence empty.
    return QStringLiteral("Anstellung als ") + qualifikText(r.value(QStringLiteral("qualifik")).toString()) +
           u' ' +
           formatZeitraum(r.value(QStringLiteral("beginndat")).toDate(),
                          r.value(QStringLiteral("enddat")).toDate()) +
           QStringLiteral(" mit ") + YToC(r.value(QStringLiteral("arbzeit")), true) +
           QStringLiteral(" Std. gelöscht");
}

} // namespace kita
