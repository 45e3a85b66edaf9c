/*
 * Gathers the facility's own data for the statistics and judges whether they fit together. One
 * function fills the facility record from the client row and returns its gaps as text, using the
 * operator check once both operator codes are present. Another weighs the totals of children,
 * staff and groups against each other and returns errors and warnings in a fixed order. The
 * closing days are counted from two calendar years, and a separate check turns an implausible
 * count into a question.
 */
#include "analysis/stateinrichtung.h"

#include "kitayear/kitajahr.h"

namespace kita {

namespace {

QString text(const QHash<QString, Value> &row, const char *field)
{
    return row.value(QString::fromLatin1(field)).toString().trimmed();
}

// A code's numeric value; a code that is not a number reads as 0.
int codeValue(const QString &code)
{
    // A code that cannot be read as a number becomes 0, which the operator check treats the same
    // as a code not chosen.
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Both ends belong to the range.
bool in(int n, int from, int to)
{
    return n >= from && n <= to;
}

} // namespace

QString statEinrichtungsdaten(const QHash<QString, Value> &sysman, const QDate &stichtag, int gruppen,
                              int kinder, int schliesstage, StatEinrichtung &er)
{
    // Nothing stops at the first gap: the record is filled completely and the texts add up, so the
    // user sees all the missing data in one run.
    QString fehler;
    er.trname = text(sysman, "trname");
    if (er.trname.isEmpty())
        fehler += QStringLiteral("Kein Name des Trägers angegeben.<br>");
    er.trname2 = text(sysman, "trname2");
    er.trstrasse = text(sysman, "trstrasse");
    er.trplz = text(sysman, "trplz");
    er.trort = text(sysman, "trort");
    if (er.trstrasse.isEmpty() || er.trplz.isEmpty() || er.trort.isEmpty())
        fehler += QStringLiteral("Die Adresse des Trägers ist unvollständig.<br>");
    er.name = text(sysman, "name");
    if (er.name.isEmpty())
        fehler += QStringLiteral("Kein Name der Einrichtung angegeben.<br>");
    er.name2 = text(sysman, "name2");
    er.strasse = text(sysman, "strasse");
    er.plz = text(sysman, "plz");
    er.ort = text(sysman, "ort");
    if (er.strasse.isEmpty() || er.plz.isEmpty() || er.ort.isEmpty())
        fehler += QStringLiteral("Die Adresse der Einrichtung ist unvollständig.<br>");
    er.ansprechp = text(sysman, "ansprechp");
    er.telefon = text(sysman, "telefon");
    er.fax = text(sysman, "fax");
    er.email = text(sysman, "email");
    er.stichtag = stichtag;
    er.gruppen = gruppen;
    er.kinder = kinder;
    // The places are the sum of five kinds. It starts from 0 because er may still hold the figures
    // of an earlier run.
    er.plaetze = 0;
    for (const char *f : {"plallg", "plregel", "plinteg", "plschueler", "pludrei"})
        er.plaetze += int(sysman.value(QString::fromLatin1(f)).toInt());
    if (er.plaetze == 0)
        fehler += QStringLiteral("Anzahl der Plätze der Einrichtung fehlt!<br>");
    const qint64 regio = sysman.value(QStringLiteral("stregio")).toInt();
    const qint64 einrnr = sysman.value(QStringLiteral("steinrnr")).toInt();
    // Both numbers are padded with zeros to a fixed width: a region number 1234567 becomes
    // "01234567", a facility number 4711 becomes "004711".
    er.stregio = QStringLiteral("%1").arg(regio, 8, 10, QLatin1Char('0'));
    er.steinrnr = QStringLiteral("%1").arg(einrnr, 6, 10, QLatin1Char('0'));
    // The test uses the number, since the padded text would be "000000" and never empty.
    if (einrnr == 0)
        fehler += QStringLiteral("Die Einrichtungsnummer für die Statistik fehlt!<br>");
    er.sttrart = sysman.value(QStringLiteral("sttrart")).toString();
    if (er.sttrart.trimmed().isEmpty())
        fehler += QStringLiteral("Die Art des Trägers der Einrichtung fehlt!<br>");
    er.strechtsf = sysman.value(QStringLiteral("strechtsf")).toString();
    if (er.strechtsf.trimmed().isEmpty())
        fehler += QStringLiteral("Die Rechtsform des Trägers der Einrichtung fehlt!<br>");
    er.stzeitvon = sysman.value(QStringLiteral("stzeitvon")).toString();
    er.stzeitbis = sysman.value(QStringLiteral("stzeitbis")).toString();
    er.stmigeschl = sysman.value(QStringLiteral("stmigeschl")).toBool();
    er.stbetrang = sysman.value(QStringLiteral("stbetrang")).toBool();
    er.steltini = sysman.value(QStringLiteral("steltini")).toBool();
    er.stogrustr = sysman.value(QStringLiteral("stogrustr")).toBool();
    er.schliesstage = schliesstage;
    // The pair is checked only when both codes are filled in. Otherwise a missing code would be
    // reported twice, here above and again by the check's own texts for a code of 0.
    if (!er.sttrart.trimmed().isEmpty() && !er.strechtsf.trimmed().isEmpty())
        fehler += statTraegerFehler(er.sttrart, er.strechtsf, er.steltini);
    return fehler;
}

QString statTraegerFehler(const QString &sttrart, const QString &strechtsf, bool steltini)
{
    // The rules compare numbers, so "02" and "2" count as the same code here.
    const int k = codeValue(sttrart), f = codeValue(strechtsf);
    QString t;
    if (k > 0 && f > 0) {
        struct Rule
        {
            int kFrom, kTo, form;
            const char *text;
        };
        // Each rule forbids one legal form for an inclusive range of operator kinds. Form 4 is
        // split into 5 to 11 and 13 to 16, so kind 12 may have it; merging the two rows would
        // forbid it.
        static const Rule rules[] = {
            {1, 4, 6,
             "Träger der öffentlichen Jugendhilfe (1.1 - 1.4) können keine 'Natürliche Person' sein!"},
            {1, 4, 8, "Träger der öffentlichen Jugendhilfe (1.1 - 1.4) können keine 'Genossenschaft' sein!"},
            {1, 4, 13,
             "Träger der öffentlichen Jugendhilfe (1.1 - 1.4) können keine 'ausländische Rechtsform' sein!"},
            {5, 16, 1,
             "Ein Freier Träger kann keine Rechtsform 'Gebietskörperschaft (einschl. Land, Bund, "
             "Zusammenschlüsse) oder Behörde' haben!"},
            {5, 16, 3, "Ein Freier Träger kann keine Rechtsform 'Kommunalunternehmen' haben!"},
            {5, 11, 4, "Ein Freier Träger kann keine Rechtsform 'Anstalt des öffentlichen Rechts' haben!"},
            {13, 16, 4, "Ein Freier Träger kann keine Rechtsform 'Anstalt des öffentlichen Rechts' haben!"},
            {1, 13, 6,
             "Die Rechtsform 'Natürliche Person' kann nur ein privat-nichtgemeinnütziger Freier Träger "
             "haben!"},
            {14, 16, 2,
             "Ein privat-nichtgemeinnütziger Freier Träger kann keine Rechtsform 'Körperschaft des "
             "öffentlichen Rechts' haben!"},
            {14, 16, 5,
             "Ein privat-nichtgemeinnütziger Freier Träger kann keine Rechtsform 'Stiftung des "
             "öffentlichen Rechts' haben!"},
        };
        // All rules are tried and each match adds its own text. Kind 3 with form 6 matches both
        // the range 1 to 4 and the range 1 to 13 and gives two lines; kind 14 with form 6 gives
        // none.
        for (const Rule &r : rules)
            if (in(k, r.kFrom, r.kTo) && f == r.form)
                t += QString::fromUtf8(r.text) + QStringLiteral("<br>");
    }
    // These two tests stand outside the block above, which runs only when both codes are above 0.
    if (k == 0)
        t += QStringLiteral("Es ist keine Trägerart beim Mandanten ausgewählt!<br>");
    if (f == 0)
        t += QStringLiteral("Es ist keine Rechtsform beim Mandanten ausgewählt!<br>");
    if (steltini && in(k, 1, 4))
        t += QStringLiteral("Durch Elterinitiative selbst organisierte Einrichtung kann keinen öffentlichen "
                            "Träger haben!<br>");
    // A parents' initiative is a natural person (6) or a partnership (7); 10 was admitted before
    // and stays admitted.
    if (steltini && f > 0 && f != 6 && f != 7 && f != 10)
        t += QStringLiteral("Durch Elterinitiative selbst organisierte Einrichtung kann als Rechtsform nur "
                            "'Natürliche Person' oder 'Personengesellschaft' haben!<br>");
    return t;
}

QList<StatEntry> statGesamtpruefung(const StatTotals &t)
{
    QList<StatEntry> out;
    const QString area03 = QStringLiteral(
        "im Arbeitsbereich 'Förderung von Kindern nach SGB VIII / SGB IX in der Einrichtung' tätig!</p>");
    // The four cases of aid children and aid staff exclude each other. Staff without children is
    // an error, 1 to 14 children without staff only a warning, 15 or more without staff an error;
    // the remaining combinations say nothing.
    if (t.foerderkinder == 0 && t.foerderpersonal > 0)
        out.append(
            {true, QStringLiteral("<p>Kein Kind erhält Eingliederungshilfe oder Erzieherische Hilfe und "
                                  "mindestens eine Person ist ") +
                       area03});
    if (t.paedpersonal == 0)
        out.append({true, QStringLiteral("<p>In der Einrichtung gibt es keine Person mit einem pädagogischen "
                                         "Bildungsabschluss?!</p>")});
    if (t.foerderpersonal == 0 && in(t.foerderkinder, 1, 14))
        out.append({false, QStringLiteral("<p>Info: Weniger als 15 Kinder erhalten Eingliederungshilfe oder "
                                          "Erzieherische Hilfe und keine Person ist ") +
                               area03});
    if (t.foerderpersonal == 0 && t.foerderkinder >= 15)
        out.append({true, QStringLiteral("<p>Mindestens 15 Kinder erhalten Eingliederungshilfe oder "
                                         "Erzieherische Hilfe und keine Person ist ") +
                              area03});
    if (t.gruppenleitungen > t.gruppen)
        out.append({false, QStringLiteral("<p>Info: In der Einrichtung gibt es %1 Personen im Arbeitsbereich "
                                          "'Gruppenleitung' und  nur %2 Gruppen?!</p>")
                               .arg(t.gruppenleitungen)
                               .arg(t.gruppen)});
    // When leaders exist but were left out for their faults, the message names them, so that the
    // user does not look for a missing leader. The names are plain text and are escaped before
    // they go into the markup.
    if (!t.lohnegruppen && t.gruppenleitungen == 0)
        out.append({true, t.leitungNichtGemeldet.isEmpty()
                              ? QStringLiteral("<p>In der Einrichtung gibt es keine Person im Arbeitsbereich "
                                               "'Gruppenleitung'?!</p>")
                              : QStringLiteral("<p>Im Arbeitsbereich 'Gruppenleitung' wird niemand gemeldet: "
                                               "wegen fehlender oder fehlerhafter Angaben nicht gemeldet ") +
                                    (t.leitungNichtGemeldet.size() == 1 ? QStringLiteral("wird ")
                                                                        : QStringLiteral("werden ")) +
                                    t.leitungNichtGemeldet.join(QStringLiteral(", ")).toHtmlEscaped() +
                                    QStringLiteral(".</p>")});
    // Groups are checked one by one: 5, 12 and 1 children give two warnings, "5 Kinder" and "1
    // Kind".
    if (!t.lohnegruppen)
        for (int n : t.kinderJeGruppe)
            if (n < 6)
                // One child is "1 Kind", not "1 Kinder".
                out.append({false, QStringLiteral("<p>Info: In einer Gruppe werden nur %1 %2 betreut!</p>")
                                       .arg(n)
                                       .arg(n == 1 ? QStringLiteral("Kind") : QStringLiteral("Kinder"))});
    return out;
}

QString statSchliesstageText(int days, int year)
{
    // For year 2024 the period reads March 2023 to February 2024. The carriage return between the
    // sentences is a line break that a caller writing markup has to convert.
    const QString period = QStringLiteral("Sind Sie sicher, dass Sie im Zeitraum März %1 bis Februar %2")
                               .arg(year - 1)
                               .arg(year);
    if (days <= 0)
        return QStringLiteral("Sie haben keine Schließtage angegeben.") + u'\r' + period +
               QStringLiteral(" keine Schließtage hatten?");
    if (days <= 4)
        return QStringLiteral("Sie haben nur %1 Schließtage angegeben.").arg(days) + u'\r' + period +
               QStringLiteral(" nicht mehr Schließtage hatten?");
    if (days > 35)
        return QStringLiteral("Sie haben %1 Schließtage angegeben.").arg(days) + u'\r' + period +
               QStringLiteral(" so viele Schließtage hatten?");
    return QString();
}

int statSchliesstage(int year)
{
    // Counts the two kinds of closing day among the first days of the loaded year. Day 1 has to be
    // 1 January, so the calendar must have been initialised with "K".
    const auto marked = [](const boextkitajahr &kj, int y) {
        const int days = QDate::isLeapYear(y) ? 60 : 59; // January and February
        int n = 0;
        for (int d = 1; d <= days; ++d) {
            const QString art = kj.gettagart(d);
            if (art == u"#" || art == u"§")
                ++n;
        }
        return n;
    };
    // One calendar object serves both years, so everything needed from the first year is counted
    // before the second one is loaded.
    boextkitajahr kj;
    kj.initkitajahr(year - 1, QStringLiteral("K"));
    // The whole first year less its January and February leaves March to December. With 25 days in
    // the first year, 4 of them before March, and 3 in January and February of the second, the
    // result is 25 - 4 + 3 = 24.
    int n = kj.getschliesstage(QStringLiteral("K")) - marked(kj, year - 1);
    kj.initkitajahr(year, QStringLiteral("K"));
    n += marked(kj, year);
    return n;
}

} // namespace kita
