/*
 * Turns a child's record and rows from the client's tables into a flat list of tree nodes, in
 * which a node names its parent by key and stands after it. kindTreeNodes fetches a section's rows
 * through read(), which yields an empty result when reading fails. Group, meal, care and fee rows
 * also pass the year range worked out by KindYearRange::of. A record's key is a lower-case section
 * letter plus its number, and keyOfNavBereich relies on that form to find the first record of a
 * section.
 */
#include "children/forms/kindformtree.h"

#include "children/childsave.h"
#include "kitayear/buchungsfaktoren.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kita {

// A mode other than "B" gives the calendar year, whose end stays set even when today lies in it.
// For "B" and 2023 the span is 1 September 2023 to 31 August 2024; with today at 10 February 2024
// the end becomes null.
KindYearRange KindYearRange::of(int year, const QString &mode, const QDate &today)
{
    if (mode != u"B")
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    KindYearRange r{QDate(year, 9, 1), QDate(year + 1, 8, 31)};
    if (today >= r.from && today <= r.to)
        r.to = QDate();
    return r;
}

// Both bounds count as inside: in the calendar year 2024 a booking that ended on 1 January 2024
// passes, one that ended the day before does not. A null start fails against a span with an end;
// an open span does not look at the start.
bool KindYearRange::passes(const QDate &von, const QDate &bis) const
{
    const bool endsAfterStart = !bis.isValid() || bis >= from;
    if (!to.isValid())
        return endsAfterStart;
    return von.isValid() && von <= to && endsAfterStart;
}

// The year moves only when it names the year around today: on 10 February 2024, "K" 2024 becomes
// "B" 2023 and "B" 2023 becomes "K" 2024. From September on, and for other years, the number stays
// and the mode alone changes.
void toggleKindYearMode(int &year, QString &mode, const QDate &today)
{
    const bool beforeSeptember = today.month() < 9;
    if (mode == u"B") {
        if (year + 1 == today.year() && beforeSeptember)
            year = today.year();
        mode = QStringLiteral("K");
        return;
    }
    if (year == today.year() && beforeSeptember)
        year = today.year() - 1;
    mode = QStringLiteral("B");
}

namespace {

QString d(const QDate &date)
{
    return DateToC(date);
}

// "from", then " bis to" when there is an end.
QString period(const QDate &von, const QDate &bis)
{
    return bis.isValid() ? d(von) + QStringLiteral(" bis ") + d(bis) : d(von);
}

QString name(const Value &vorname, const Value &name)
{
    return cwc(vorname.toString().trimmed(), name.toString().trimmed());
}

// The last day still counts as running: an end equal to today gives false, as does a missing one.
bool ended(const QDate &bis, const QDate &today)
{
    return bis.isValid() && bis < today;
}

struct Rows
{
    QueryResult r;
    Value at(int row, const char *column) const { return r.value(row, QString::fromLatin1(column)); }
    QDate date(int row, const char *column) const { return at(row, column).toDate(); }
    QString text(int row, const char *column) const { return at(row, column).toString().trimmed(); }
    qint64 num(int row, const char *column) const { return at(row, column).toInt(); }
};

Rows read(const char *dataId, const char *from, const char *fields, const char *where, const Params &params,
          const char *order)
{
    Rows rows;
    // The tree only shows: a branch whose rows cannot be read (told) stays empty.
    if (readChildRows(QString::fromLatin1(dataId), QString::fromLatin1(from), QString::fromLatin1(fields),
                      QString::fromLatin1(where), params, QString::fromLatin1(order),
                      rows.r) != ReadOutcome::Rows)
        rows.r = QueryResult();
    return rows;
}

} // namespace

// Relies on the sort by start, newest first, to tell the newest agreement by its row index. With
// today at 1 March 2024, an open agreement of payer 17 and an older one of payer 12 that ended in
// 2023 give ";17;"; if 12's were the sole one, the result would be ";12;".
QString detail::getBeitragszahlerOfKind(qint64 kindnr, const QDate &today)
{
    const Rows r = read("bg", "%d\\bbeleg b", "b.bznr, b.gueltigvon, b.gueltigbis",
                        "b.kindnr = ? AND b.btyp = 'V'", {kindnr}, "b.gueltigvon DESC");
    QStringList payers;
    for (int i = 0; i < r.r.size(); ++i) {
        const QDate bis = r.date(i, "gueltigbis");
        const qint64 bznr = r.num(i, "bznr");
        // The newest row skips the date test but not the test of its number, and no other row
        // takes its place when that is 0.
        if (bznr > 0 && (i == 0 || !bis.isValid() || bis > today) && !payers.contains(QString::number(bznr)))
            payers << QString::number(bznr);
    }
    // The outer semicolons let a search for ";1;" miss ";12;"; callers have to wrap the number the
    // same way.
    return payers.isEmpty() ? QString() : u';' + payers.join(u';') + u';';
}

// Reads the agreements anew on each call, so a loop over several persons is better served by one
// list, as in kindTreeNodes.
bool detail::isEBBeitragszahler(qint64 kindnr, qint64 adrnr)
{
    return adrnr > 0 && getBeitragszahlerOfKind(kindnr, appContext().today())
                            .contains(u';' + QString::number(adrnr) + u';');
}

QList<KindTreeNode> kindTreeNodes(qint64 kindnr, const Record &kind, const KindTreeSettings &s)
{
    // Without a callback the answer is true. A digit has to be granted for its section to show,
    // while '-' asks for a denial, which is why those calls are negated below.
    const auto allowed = [&s](const char *area, char letter) {
        return !s.allowed || s.allowed(QString::fromLatin1(area), QChar::fromLatin1(letter));
    };
    const auto listed = [&s](const QDate &von, const QDate &bis) {
        return !s.lfilterkj || s.range.passes(von, bis);
    };
    const QDate today = s.today;
    QList<KindTreeNode> nodes;
    const auto add = [&nodes](const QString &key, const QString &text, const char *parent,
                              const char *image) {
        nodes << KindTreeNode{key, text, QString::fromLatin1(parent), QString::fromLatin1(image)};
    };
    const Params child{kindnr};

    QString kText = QStringLiteral("Kind: ") + kind.value(QStringLiteral("fname")).toString().trimmed();
    const QDate geb = kind.value(QStringLiteral("gebdatum")).toDate();
    if (geb.isValid() && geb < today)
        kText += QStringLiteral(" (") + d(geb) + QStringLiteral(", ") +
                 QString::number(getAlter(geb, today)) + QStringLiteral(" Jahre)");
    add(QStringLiteral("K"), kText, "", "kind");

    if (allowed("ki", '2')) {
        const QDate aufn = kind.value(QStringLiteral("aufndat")).toDate();
        const QDate austr = kind.value(QStringLiteral("austrdat")).toDate();
        // True when the stay touches the span from 1 April 2020 to 31 August 2021: a child that
        // left on 31 March 2020 is out, one that left a day later is in. Without an admission date
        // it is false.
        const bool corona =
            aufn.isValid() && aufn < QDate(2021, 9, 1) && (!austr.isValid() || austr > QDate(2020, 3, 31));
        add(QStringLiteral("D"),
            corona ? QStringLiteral("Berechtigungen, Geschwister, Gesundheit, Corona")
                   : QStringLiteral("Berechtigungen, Geschwister, Gesundheit"),
            "K", "kind");
        add(QStringLiteral("I"), QStringLiteral("Impfstatus, Masernschutz"), "K", "kirk");
    }

    if (!allowed("eb", '-')) {
        add(QStringLiteral("E"), QStringLiteral("Eltern - Bezugspersonen"), "K", "bezp");
        // The inner join drops a person without an address row, unlike the left joins further
        // down, which keep a booking whose group, meal or fee text is missing.
        const Rows r = read("eb", "%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr",
                            "e.erzber, e.bezzukind, a.name, a.vorname, e.idnr, e.adrnr", "e.kindnr = ?",
                            child, "e.lfdnr");
        // Fetched once for the whole loop, and not at all when there are no persons to compare.
        const QString payers = r.r.isEmpty() ? QString() : detail::getBeitragszahlerOfKind(kindnr, today);
        for (int i = 0; i < r.r.size(); ++i) {
            const bool custody = r.at(i, "erzber").toBool();
            const bool payer = payers.contains(u';' + QString::number(r.num(i, "adrnr")) + u';');
            add(QStringLiteral("e") + QString::number(r.num(i, "idnr")),
                r.text(i, "bezzukind") + QStringLiteral(": ") + name(r.at(i, "vorname"), r.at(i, "name")),
                "E",
                custody && payer ? "ebbz"
                : custody        ? "erzb"
                : payer          ? "esbz"
                                 : "ebbp");
        }
    }

    // 0 stands for no sibling group; without this test children holding 0 would be listed as
    // siblings of one another.
    const qint64 gekinr = kind.value(QStringLiteral("gekinr")).toInt();
    if (gekinr > 0) {
        const Rows r =
            read("ki", "%d\\kind k", "k.name, k.vorname, k.gebdatum, k.aufndat, k.austrdat, k.kindnr",
                 "k.gekinr = ? AND k.kindnr <> ?", {gekinr, kindnr}, "k.aufndat DESC");
        // Unlike the group or care section, this one appears only when it has rows.
        if (!r.r.isEmpty()) {
            add(QStringLiteral("W"), QStringLiteral("Geschwister"), "K", "gesw");
            for (int i = 0; i < r.r.size(); ++i)
                add(QStringLiteral("w") + QString::number(r.num(i, "kindnr")),
                    name(r.at(i, "vorname"), r.at(i, "name")) + QStringLiteral(" (") +
                        d(r.date(i, "gebdatum")) + u')',
                    "W", ended(r.date(i, "austrdat"), today) ? "gkau" : "gesw");
        }
    }

    add(QStringLiteral("U"), QStringLiteral("Gruppe / Aktionsgruppen"), "K", "grup");
    {
        const Rows r =
            read("gk", "%d\\gruki p LEFT JOIN %d\\gruppe g ON g.grunr = p.grunr",
                 "p.gknr, p.gkvon, p.gkbis, g.bez, g.typ", "p.kindnr = ?", child, "g.typ, p.gkvon DESC");
        for (int i = 0; i < r.r.size(); ++i) {
            const QDate von = r.date(i, "gkvon"), bis = r.date(i, "gkbis");
            if (!listed(von, bis))
                continue;
            const bool action = r.text(i, "typ") == u"A";
            const char *image = ended(bis, today) ? (action ? "gruo" : "gru0") : (action ? "grua" : "gru1");
            add(QStringLiteral("u") + QString::number(r.num(i, "gknr")),
                cwc(period(von, bis), r.text(i, "bez")), "U", image);
        }
    }

    if (s.lessen) {
        add(QStringLiteral("S"), QStringLiteral("Essensbuchung(en)"), "K", "ordn");
        const Rows r = read("es", "%d\\essenbuc p LEFT JOIN %d\\essenart a ON a.eanr = p.eanr",
                            "p.esvon, p.esbis, p.esnr, p.eanr, a.bez", "p.kindnr = ?", child, "p.esvon DESC");
        for (int i = 0; i < r.r.size(); ++i) {
            const QDate von = r.date(i, "esvon"), bis = r.date(i, "esbis");
            if (listed(von, bis))
                add(QStringLiteral("s") + QString::number(r.num(i, "esnr")),
                    cwc(period(von, bis), r.text(i, "bez")), "S", "esse");
        }
    }

    add(QStringLiteral("B"), QStringLiteral("Betreuungsbuchung(en)"), "K", "ordn");
    add(QStringLiteral("C"), QStringLiteral("Buchungskalender"), "B", "bkal");
    {
        const bobuchungsfaktoren bf;
        const Rows r = read("be", "%d\\belegung p", "p.belvon, p.belbis, p.idnr, p.art, p.bez, p.buzeitkat",
                            "p.kindnr = ?", child, "p.belvon DESC");
        for (int i = 0; i < r.r.size(); ++i) {
            const QDate von = r.date(i, "belvon"), bis = r.date(i, "belbis");
            if (!listed(von, bis))
                continue;
            const QString text = cwc(period(von, bis), bf.getartbez(r.text(i, "art"))) +
                                 QStringLiteral(" (") +
                                 bf.getzeitkatbez(int(r.num(i, "buzeitkat")), QStringLiteral("N")) +
                                 QStringLiteral(") ") + r.text(i, "bez");
            // trimmed() removes the blank left after the closing bracket when the booking has no
            // text of its own.
            add(QStringLiteral("b") + QString::number(r.num(i, "idnr")), text.trimmed(), "B", "buch");
        }
    }

    if (!allowed("bp", '-')) {
        add(QStringLiteral("G"),
            s.lmff ? QStringLiteral("Beiträge - MFF-Status") : QStringLiteral("Beiträge"), "K", "ordn");
        const Rows r = read("bg", "%d\\bbeleg b LEFT JOIN %d\\beitrsma m ON m.bsmanr = b.bsmanr",
                            "b.gueltigvon, b.gueltigbis, m.bez, b.bgnr, b.bzfadnr",
                            "b.kindnr = ? AND b.btyp = 'V'", child, "b.gueltigvon DESC");
        for (int i = 0; i < r.r.size(); ++i) {
            const QDate von = r.date(i, "gueltigvon"), bis = r.date(i, "gueltigbis");
            if (!listed(von, bis))
                continue;
            QString text = cwc(QStringLiteral("ab ") + period(von, bis), r.text(i, "bez"));
            // Cut to a whole number; a value below 1 leaves the text without the bracket.
            const qint64 fad = qint64(r.at(i, "bzfadnr").toDouble());
            if (fad > 0)
                text += QStringLiteral(" (") + QString::number(fad) + u')';
            add(QStringLiteral("g") + QString::number(r.num(i, "bgnr")), text, "G", "bets");
        }
    }

    if (s.larchiv && allowed("ki", '4')) {
        add(QStringLiteral("A"), QStringLiteral("Archiv"), "K", "ordn");
        add(QStringLiteral("aV"), QStringLiteral("Verträge"), "A", "docs");
        add(QStringLiteral("aR"), QStringLiteral("Rechnungen/Bescheide"), "A", "docs");
        add(QStringLiteral("aD"), QStringLiteral("Sonstige Dokumente"), "A", "docs");
    }
    return nodes;
}

// With nodes "B", "C", "b57" and "b41", area B gives "b57", the first booking listed; without
// bookings it gives "B". The area has to be upper case, as a lower-case letter matches no node.
QString keyOfNavBereich(const QList<KindTreeNode> &nodes, QChar area)
{
    for (const KindTreeNode &n : nodes)
        // A sibling's node would open another child: the siblings' area stays on its list.
        if (n.key.size() > 1 && n.key.at(0).toUpper() == area && n.key.at(0) != u'w')
            return n.key;
    return QString(area);
}

// 4711 becomes "ki0000004711". A number of more than ten digits is not cut, so the reference then
// grows longer.
QString kindTaskRef(qint64 kindnr)
{
    return QStringLiteral("ki") + QStringLiteral("%1").arg(kindnr, 10, 10, QLatin1Char('0'));
}

} // namespace kita
