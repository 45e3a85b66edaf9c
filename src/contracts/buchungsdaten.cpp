/*
 * Gathers the booking and meal data of a child's contract and places them as named properties in
 * global objects (bb, tb, es), from which the report variables and the text rules are fed. The
 * order matters: setbuchung picks the booking for the key date and keeps its position in
 * nbelegungidnr, then getbuchung rebuilds bb and fills it from that position. Both work on the
 * same booking object, which boKB creates on first use, and on the key date held by bovdr. The
 * meal part stands apart and needs no booking. Database methods return a ReadOutcome, so that a
 * failed read stays distinct from nothing found.
 */
#include "contracts/textbausteine.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/weektimes.h"
#include "reports/xllreport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <cmath>

namespace kita {

namespace {

// Gives the shared bb object and creates it empty if it is not there yet, so callers get a usable
// reference even before initbuchungsdaten has run.
DataObject &bbObject()
{
    DataObject *o = globals().object(QStringLiteral("bb"));
    return o ? *o : globals().createObject(QStringLiteral("bb"));
}

// Writes a field whether or not it exists: the object is created on demand, and the field is added
// when setProperty reports that it could not set it. The tb object relies on this, as no init
// method here declares its fields.
void put(const char *object, const QString &field, const Value &v)
{
    const QString n = QString::fromLatin1(object);
    DataObject &o = globals().object(n) ? *globals().object(n) : globals().createObject(n);
    if (!o.setProperty(field, v))
        o.addProperty(field, v);
}

void put(const char *object, const char *field, const Value &v)
{
    put(object, QString::fromLatin1(field), v);
}

// Rounds to two decimals, halves away from zero: 37.456 becomes 37.46.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QString mark(bool on)
{
    return bovertragsdaten::getcbstr(on);
}

// Prefixes of the weekday fields in bb, such as mov1 or mog. The order must stay Monday to Friday,
// because getbuchung maps day number 1 to 5 of the week times to index 0 to 4.
const char *const kDays[] = {"mo", "di", "mi", "do", "fr"};

// Turns a one-letter facility code into its printed name. Blanks and case do not matter, so " k "
// gives Kinderkrippe; an unknown or empty code gives an empty text.
QString einrartBez(const QString &code)
{
    static const QHash<QString, QString> names{{QStringLiteral("K"), QStringLiteral("Kinderkrippe")},
                                               {QStringLiteral("G"), QStringLiteral("Kindergarten")},
                                               {QStringLiteral("H"), QStringLiteral("Hort")},
                                               {QStringLiteral("S"), QStringLiteral("Haus für Kinder")},
                                               {QStringLiteral("N"), QStringLiteral("Netz für Kinder")},
                                               {QStringLiteral("V"), QStringLiteral("Vorschulkindergarten")},
                                               {QStringLiteral("M"), QStringLiteral("Mittagsbetreuung")}};
    return names.value(code.trimmed().toUpper());
}

// A field (or expression) of a client's or client area's row, trimmed; "" when missing.
QString sysmanField(qint64 mannr, const char *field)
{
    // Without a system connection, or with a number of zero or less, no query is run and the
    // result is empty, the same as for a missing row. Callers therefore cannot tell a failure from
    // a blank field. The field text goes into the SQL as it stands, so pass only literals; the
    // number is bound as a parameter.
    Connection *c = systemConnection();
    if (!c || mannr <= 0)
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") + QString::fromLatin1(field) + QStringLiteral(" FROM ") +
                          systemTable(QStringLiteral("sysman")) + QStringLiteral(" WHERE mannr = ?"),
                      {Value(mannr)}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace

// Builds the booking object once and keeps it in m_kb. getbuchung tests m_kb directly instead of
// calling this method, so an object that exists there is one that was created here with these
// switches.
boextkindbelegung &bovertragsbuchungsdaten::boKB()
{
    if (!m_kb) {
        m_kb = std::make_unique<boextkindbelegung>();
        m_kb->lincludezeiten = true;
        m_kb->lexcludeferienbuchungen = true;
        // The option is read only when the object is created; a later change of the option does
        // not alter cfbmode on this instance.
        cfbmode = opt::fbbelegbetreuungsjahr() ? QStringLiteral("B") : QString();
    }
    return *m_kb;
}

// Declares the bb fields with blank defaults. getbuchung writes through a helper that ignores the
// result of setProperty and does not add fields, so a field filled there must be declared here
// first. The type of the default also matters to readers: the text rules compare the hour fields
// with 0.
void bovertragsbuchungsdaten::initbuchungsdaten()
{
    DataObject &bb = globals().createObject(QStringLiteral("bb"));
    for (const char *d : {"belvon", "belbis"})
        bb.addProperty(QString::fromLatin1(d), Value(QDate()));
    for (const char *t : {"bez", "einschul", "essen", "mej", "men", "bereich", "bereichart", "bereichartid",
                          "bereicheinrart", "klasse", "schulname"})
        bb.addProperty(QString::fromLatin1(t), Value(QString()));
    bb.addProperty(QStringLiteral("schule"), Value(qint64(0)));
    // Gives four time fields a day: v1 and b1 for the first from-to pair, v2 and b2 for the
    // second, hence mov1, mob1, mov2 and mob2 for Monday.
    for (const char *d : kDays)
        for (const char *p : {"v1", "b1", "v2", "b2"})
            bb.addProperty(QString::fromLatin1(d).left(2) + QString::fromLatin1(p), Value(QString()));
    for (const char *d : kDays)
        bb.addProperty(QString::fromLatin1(d) + u'g', Value(0.0));
    bb.addProperty(QStringLiteral("hges"), Value(0.0));
    for (const char *t : {"ws1", "ws2", "havg", "hkat", "hkatl", "hkatxl", "hkatkw"})
        bb.addProperty(QString::fromLatin1(t), Value(QString()));
    bb.addProperty(QStringLiteral("bustunden"), Value(qint64(0)));
    bb.addProperty(QStringLiteral("butage"), Value(qint64(0)));
    bb.addProperty(QStringLiteral("buwochentage"), Value(QString()));
    for (const char *t : {"ferienhkat", "ferienhkatl", "ferienhkatxl", "ferienhkatkw"})
        bb.addProperty(QString::fromLatin1(t), Value(QString()));
    for (const char *n : {"fbbustunden", "fbbutage", "fbbumonate"})
        bb.addProperty(QString::fromLatin1(n), Value(qint64(0)));
    // The marks start as drawn "off" boxes, not as empty text, so a form shows an unticked box for
    // those that getbuchung does not switch on.
    for (const char *m : {"uk", "rk", "sk", "mk", "bk"})
        bb.addProperty(QString::fromLatin1(m), Value(mark(false)));
    for (const char *f : {"migration", "behindert", "schulkind", "krippenkind", "vorschulkind"})
        bb.addProperty(QString::fromLatin1(f), Value(QStringLiteral("N")));
    for (const char *t : {"buchung", "ferienbuchung", "fbbeschreibung", "tab", "fbtab"})
        bb.addProperty(QString::fromLatin1(t), Value(QString()));
}

// Chooses the booking to print. The key does not select it directly: it only pulls the key date
// into the period of that booking, and the choice is then made by date. The date parameter is
// unused. The selection is cleared first, so after None or Failed no earlier booking remains
// chosen.
ReadOutcome bovertragsbuchungsdaten::setbuchung(qint64 key, const QDate &)
{
    nbelegungidnr = 0;
    lisferienbuchung = false;
    if (!bovdr)
        return ReadOutcome::None;
    QueryResult r;
    // A key of zero or less skips the query and leaves the key date as it is.
    const ReadOutcome got = key > 0 ? readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"),
                                                   QStringLiteral("b.belvon, b.belbis, b.art"),
                                                   QStringLiteral("b.idnr = ?"), {Value(key)}, QString(), r)
                                    : ReadOutcome::None;
    if (got == ReadOutcome::Failed)
        return got;
    if (got == ReadOutcome::Rows && !r.isEmpty()) {
        const QDate von = r.value(0, QStringLiteral("belvon")).toDate();
        const QDate bis = r.value(0, QStringLiteral("belbis")).toDate();
        // Moves the key date to the nearer edge of the period when it lies outside. With a booking
        // from 1 October to 31 December, a key date of 1 September becomes 1 October, and one of
        // 15 January becomes 31 December. The change is made in bovdr itself, so getbuchung and
        // other users of the key date see it too.
        if (von.isValid() && von > bovdr->dstichtag)
            bovdr->dstichtag = von;
        else if (bis.isValid() && bis < bovdr->dstichtag)
            bovdr->dstichtag = bis;
    }
    const QDate d = bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
    // The facility year starts in September and is named by its first calendar year: 10 March 2024
    // belongs to 2023, 1 September 2024 to 2024.
    const int year = d.month() >= 9 ? d.year() : d.year() - 1;
    boextkindbelegung &k = boKB();
    if (!k.getbuchungsdaten(year, bovdr->nkindnr, QStringLiteral("B"), QStringLiteral("B")))
        return ReadOutcome::None;
    lisferienbuchung = k.lferienbuchungen;
    // Type "0" has precedence; type "K" is tried only if no "0" booking is active on the date. The
    // result is a position inside the booking object, not a database key; getbuchung fetches the
    // key through the IdNr field.
    nbelegungidnr = k.getactivebuchung(d, QStringLiteral("0"));
    if (nbelegungidnr <= 0)
        nbelegungidnr = k.getactivebuchung(d, QStringLiteral("K"));
    if (nbelegungidnr < 0)
        nbelegungidnr = 0;
    return nbelegungidnr > 0 ? ReadOutcome::Rows : ReadOutcome::None;
}

void bovertragsbuchungsdaten::getbuchungstextbausteine()
{
    // The contract object's text blocks take precedence; without one, this object's own lookup is
    // used.
    const auto text = [this](const char *key) {
        return bovdr ? bovdr->gettextbs(QString::fromLatin1(key)) : gettextbs(QString::fromLatin1(key));
    };
    put("tb", "bvvorbemerk", Value(text("BVVORBEMERK")));
    put("tb", "bvschlussbemerk", Value(text("BVSCHLUSSBEMERK")));
}

// Fills bb for the booking chosen by setbuchung. Without a choice it still resets bb, loads the
// texts and returns None, with defaults in place. On Failed it stops midway, so bb is then
// incomplete and must not be printed. The steps build on each other: the row gives start date and
// stored hours, the week times may replace those hours, and the final booking info reads the dates
// back from bb.
ReadOutcome bovertragsbuchungsdaten::getbuchung(const QDate &gebdatum)
{
    initbuchungsdaten();
    getbuchungstextbausteine();
    // Must come after initbuchungsdaten, so that the reference points to the object just set up.
    DataObject &bb = bbObject();
    const auto set = [&bb](const char *f, const Value &v) { bb.setProperty(QString::fromLatin1(f), v); };
    int category = 0, holidayCategory = 0;
    QString zeiten, faktoren, art;
    const bool chosen = nbelegungidnr > 0 && m_kb;
    QDate belvon;
    int storedCategory = 0;
    if (chosen) {
        boextkindbelegung &k = *m_kb;
        const qint64 idnr = k.getbuchungsfeld(nbelegungidnr, QStringLiteral("IdNr")).toInt();
        QueryResult r;
        const ReadOutcome got =
            idnr <= 0 ? ReadOutcome::None
                      : readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"),
                                     QStringLiteral("b.belvon, b.belbis, b.gemnr, b.bez, b.einschul, "
                                                    "b.mittagvpfl, b.klasse, b.betrstd, b.klassebez, "
                                                    "b.schule, b.mbnr, b.buzeitkat"),
                                     QStringLiteral("b.idnr = ?"), {Value(idnr)}, QString(), r);
        // A booking not read is not printed with its period and school left empty.
        if (got == ReadOutcome::Failed)
            return got;
        if (got == ReadOutcome::Rows && !r.isEmpty()) {
            belvon = r.value(0, QStringLiteral("belvon")).toDate();
            // Kept aside because only bookings of type "K" use the stored category; the others
            // take theirs from the month, further down.
            storedCategory = int(r.value(0, QStringLiteral("buzeitkat")).toInt());
            const QDate belbis = r.value(0, QStringLiteral("belbis")).toDate();
            const QDate aufn = bovdr ? bovdr->daufnahmedatum : QDate();
            // A child admitted during the booking gets the admission date as start. For a booking
            // from 1 September to 31 August and admission on 15 October, 15 October is printed. An
            // open end counts as later, while admission on the last day changes nothing. The local
            // variable is changed as well, so the age check below uses the same start.
            if (aufn.isValid() && belvon.isValid() && aufn > belvon && (!belbis.isValid() || belbis > aufn))
                belvon = aufn;
            set("belvon", Value(belvon));
            set("belbis", Value(belbis));
            set("bez", Value(r.value(0, QStringLiteral("bez")).toString().trimmed()));
            set("einschul", Value(r.value(0, QStringLiteral("einschul")).toString().trimmed()));
            const bool essen = istrue(r.value(0, QStringLiteral("mittagvpfl")));
            set("essen", Value(essen ? QStringLiteral("J") : QStringLiteral("N")));
            set("mej", Value(mark(essen)));
            set("men", Value(mark(!essen)));
            set("klasse", Value(r.value(0, QStringLiteral("klassebez")).toString().trimmed()));
            const qint64 schule = r.value(0, QStringLiteral("schule")).toInt();
            set("schule", Value(schule));
            QueryResult s;
            const ReadOutcome school =
                schule <= 0 ? ReadOutcome::None
                            : readDataRows(QStringLiteral("su"), QStringLiteral("%d\\schulen s"),
                                           QStringLiteral("s.name"), QStringLiteral("s.schulnr = ?"),
                                           {Value(schule)}, QString(), s);
            // Only a failed read stops here. A school number that is zero or has no row leaves the
            // name blank and the booking is still printed.
            if (school == ReadOutcome::Failed)
                return school;
            if (school == ReadOutcome::Rows)
                set("schulname", Value(s.first().toString().trimmed()));
            set("hges", Value(round2(Value(r.value(0, QStringLiteral("betrstd"))).toMoney().toDouble())));
            // The booking's client area names the part of the facility; without one (or
            // with the client itself) the client's own facility kind stands for it.
            const qint64 own = appContext().clientNumber();
            const qint64 mbnr = r.value(0, QStringLiteral("mbnr")).toInt();
            const bool area = mbnr > 0 && mbnr != own;
            // The SQL expression prefers the area's facility name and falls back to kname when
            // that is null or blank.
            const QString bereich =
                area ? sysmanField(mbnr, "coalesce(nullif(trim(einrichtng), ''), kname)") : QString();
            const QString ownArt = sysmanField(own, "einrart");
            const QString areaArt = area ? sysmanField(mbnr, "einrart") : QString();
            // An area without its own kind inherits the client's. If the area's code is blank and
            // the client's is G, bereichartid becomes G and bereicheinrart Kindergarten.
            const QString artid = areaArt.isEmpty() ? ownArt : areaArt;
            set("bereich", Value(bereich));
            set("bereichartid", Value(artid));
            set("bereicheinrart", Value(einrartBez(artid)));
            set("bereichart", Value(bereich.isEmpty() ? einrartBez(ownArt) : bereich));
        }
        zeiten = k.getbuchungsfeld(nbelegungidnr, QStringLiteral("Zeiten")).toString();
        faktoren = k.getbuchungsfeld(nbelegungidnr, QStringLiteral("Faktoren")).toString().toUpper();
        art = k.getbuchungsart(nbelegungidnr);
        const QDate ref = bovdr && bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
        // Month position of the key date within the facility year. A result of zero or less means
        // there is no month to look up, and the category stays 0.
        const int monat = k.okj.getmonatimkitajahr(ref, true);
        category = art == u"K" ? storedCategory : (monat > 0 ? k.getmonatszeitkat(monat) : 0);
        holidayCategory = k.nfbzeitfaktor;
        set("fbbustunden", Value(qint64(holidayCategory > 0 ? holidayCategory + 1 : 0)));
        set("fbbutage", Value(qint64(k.nfbtage)));
        set("fbbumonate", Value(qint64(k.nfbmonate)));
        set("vorschulkind", Value(k.lvorschulkind ? QStringLiteral("J") : QStringLiteral("N")));
    }
    // Stored even when no booking is chosen, so zeros replace the categories of an earlier call.
    nbuzeitkat = category;
    nferienzeitkat = holidayCategory;
    const bobuchungsfaktoren bf;
    // Category 0 means none and gives an empty text in place of a lookup. The four letters pick
    // the wording that goes into the plain, l, xl and kw fields.
    const auto bez = [&bf](int c, const char *form) {
        return c > 0 ? bf.getzeitkatbez(c, QString::fromLatin1(form)) : QString();
    };
    set("hkat", Value(bez(category, "S")));
    set("hkatl", Value(bez(category, "M")));
    set("hkatxl", Value(bez(category, "L")));
    set("hkatkw", Value(bez(category, "W")));
    set("ferienhkat", Value(bez(holidayCategory, "S")));
    set("ferienhkatl", Value(bez(holidayCategory, "M")));
    set("ferienhkatxl", Value(bez(holidayCategory, "L")));
    set("ferienhkatkw", Value(bez(holidayCategory, "W")));
    set("bustunden", Value(qint64(category > 0 ? category + 1 : 0)));

    if (chosen) {
        boWeekTimes wt;
        wt.strtotimes(zeiten);
        const int minutes = wt.summinutes();
        // Day numbers start at 1 here and in the week times, the array of names at 0.
        for (int d = 1; d <= 5; ++d) {
            const QString p = QString::fromLatin1(kDays[d - 1]);
            const auto t = [&wt, d](int col) {
                // Times are integers of the form hours times 100 plus minutes: 830 gives 8 and 30
                // and prints as 08:30. Zero stands for no entry and prints empty, so midnight
                // cannot be shown as a time.
                const int v = wt.celltime(d, col);
                return v > 0 ? QStringLiteral("%1:%2")
                                   .arg(v / 100, 2, 10, QLatin1Char('0'))
                                   .arg(v % 100, 2, 10, QLatin1Char('0'))
                             : QString();
            };
            bb.setProperty(p + QStringLiteral("v1"), Value(t(1)));
            bb.setProperty(p + QStringLiteral("b1"), Value(t(2)));
            bb.setProperty(p + QStringLiteral("v2"), Value(t(3)));
            bb.setProperty(p + QStringLiteral("b2"), Value(t(4)));
            bb.setProperty(p + u'g', Value(round2(wt.adayhour[d])));
        }
        set("ws1", Value(round2(wt.ngeshour1)));
        set("ws2", Value(round2(wt.ngeshour2)));
        set("havg", Value(round2(minutes / 300.0)));
        set("butage", Value(qint64(wt.nbeltage)));
        set("buwochentage", Value(wt.getwochentagsnamen(true, true)));
        // Weekly hours come from three sources in order of rank. Entered times win: 2250 minutes
        // give 37.5. Without times, the stored hours set earlier stay. If those are zero too, the
        // category supplies the upper end of its range, so category 4 gives (4 + 1) * 5 = 25.
        if (minutes > 0)
            set("hges", Value(round2(minutes / 60.0)));
        else if (category > 0 && bb.value(QStringLiteral("hges")).toDouble() == 0)
            set("hges", Value(double((category + 1) * 5)));
    }

    // The weighting: under three by the age at the end of the booking's first month.
    int age = 3;
    if (belvon.isValid() && gebdatum.isValid())
        age = getAlter(gebdatum, QDate(belvon.year(), belvon.month(), belvon.daysInMonth()));
    // The factor text is searched for single letters, already in upper case. B and M are
    // independent of each other and of the age group.
    const bool b = faktoren.contains(u'B'), m = faktoren.contains(u'M'), k = faktoren.contains(u'K'),
               s = faktoren.contains(u'S');
    set("bk", Value(mark(b)));
    set("behindert", Value(b ? QStringLiteral("J") : QStringLiteral("N")));
    set("mk", Value(mark(m)));
    set("migration", Value(m ? QStringLiteral("J") : QStringLiteral("N")));
    set("krippenkind", Value(k ? QStringLiteral("J") : QStringLiteral("N")));
    // Exactly one of uk, sk and rk is ticked, and the order decides: young age or the letter K
    // comes before S, and rk takes the rest. Factors "MS" at age seven tick mk and sk. The age
    // affects only uk; krippenkind follows the letter K alone.
    if (age < 3 || k) {
        set("uk", Value(mark(true)));
    } else if (s) {
        set("sk", Value(mark(true)));
        set("schulkind", Value(QStringLiteral("J")));
    } else {
        set("rk", Value(mark(true)));
    }

    if (chosen && !lsimplebuchungsdaten) {
        // Takes the dates from bb and not from the booking object, so the start carries the shift
        // to the admission date.
        Buchung main{art,
                     bb.value(QStringLiteral("belvon")).toDate(),
                     bb.value(QStringLiteral("belbis")).toDate(),
                     zeiten,
                     int(m_kb->getbuchungsfeld(nbelegungidnr, QStringLiteral("ZeitKat")).toInt()),
                     istrue(m_kb->getbuchungsfeld(nbelegungidnr, QStringLiteral("ZKManuell")))};
        main.butage = int(m_kb->getbuchungsfeld(nbelegungidnr, QStringLiteral("BuTage")).toInt());
        QList<Buchung> alternatives;
        const QDate ref = bovdr && bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
        // Looks for bookings of type A and B that are active on the same key date as the main one.
        // Either may be missing and is then left out, so the list holds zero to two entries, A
        // before B.
        for (const char *alt : {"A", "B"}) {
            const int i = m_kb->getactivebuchung(ref, QString::fromLatin1(alt));
            if (i <= 0)
                continue;
            Buchung a{QString::fromLatin1(alt), m_kb->getbuchungsfeld(i, QStringLiteral("Von")).toDate(),
                      m_kb->getbuchungsfeld(i, QStringLiteral("Bis")).toDate(),
                      m_kb->getbuchungsfeld(i, QStringLiteral("Zeiten")).toString(),
                      int(m_kb->getbuchungsfeld(i, QStringLiteral("ZeitKat")).toInt())};
            a.aprozent = int(m_kb->getbuchungsfeld(i, QStringLiteral("AProzent")).toInt());
            alternatives << a;
        }
        // Has to come last, since the main booking is put together from bb values set above.
        setbuchungsinfo(main, category, alternatives);
    }
    return chosen ? ReadOutcome::Rows : ReadOutcome::None;
}

// Passes the booking to the report as bb.* variables. It reads what getbuchung left in bb, so that
// method must run first; otherwise blanks are handed over. Only the first from-to pair of each day
// is defined here.
void bovertragsbuchungsdaten::definereportvarsbuchung(xllreport &ll)
{
    const DataObject &bb = bbObject();
    const auto hours = [&bb](const QString &f) { return astrynn(bb.value(f)).trimmed(); };
    for (const char *suffix : {"v1", "b1"})
        for (const char *d : kDays)
            ll.definevar(QStringLiteral("bb.") + QString::fromLatin1(d) + QString::fromLatin1(suffix),
                         bb.value(QString::fromLatin1(d) + QString::fromLatin1(suffix)).toString());
    for (const char *d : kDays)
        ll.definevar(QStringLiteral("bb.") + QString::fromLatin1(d) + u'g',
                     hours(QString::fromLatin1(d) + u'g'));
    ll.definevar(QStringLiteral("bb.hges"), hours(QStringLiteral("hges")));
    // The report name differs from the property: bb.berart carries the one-letter code from
    // bereichartid, not the printed name.
    ll.definevar(QStringLiteral("bb.berart"), bb.value(QStringLiteral("bereichartid")).toString());
}

// Builds the list of placeholders as name|rule entries joined by semicolons, for example
// bbMoVon1|alltrim(bb.mov1). No value is read here; the rules are only text and name properties of
// bb, kb and eb. Renaming a property therefore breaks its rule without a compile error, and a rule
// must not contain either separator.
QString bovertragsbuchungsdaten::definesbvars()
{
    QStringList e;
    const auto add = [&e](const QString &name, const QString &rule) { e << name + u'|' + rule; };
    add(QStringLiteral("bbBelVon"), QStringLiteral("dtoc(bb.belvon)"));
    add(QStringLiteral("bbBelBis"), QStringLiteral("dtoc(bb.belbis)"));
    add(QStringLiteral("bbZeitKat"), QStringLiteral("alltrim(bb.hkatl)"));
    add(QStringLiteral("bbZeitKatKurz"), QStringLiteral("alltrim(bb.hkat)"));
    add(QStringLiteral("bbZeitKatLang"), QStringLiteral("alltrim(bb.hkatxl)"));
    const char *const days[] = {"Mo", "Di", "Mi", "Do", "Fr"};
    for (const char *d : days) {
        // The placeholder keeps the capital, the property uses lower case: Mo gives bbMoGesamt but
        // bb.mog. Days with 0 hours come out empty, not as a zero.
        const QString D = QString::fromLatin1(d), f = D.toLower();
        add(QStringLiteral("bb") + D + QStringLiteral("Von1"),
            QStringLiteral("alltrim(bb.") + f + QStringLiteral("v1)"));
        add(QStringLiteral("bb") + D + QStringLiteral("Bis1"),
            QStringLiteral("alltrim(bb.") + f + QStringLiteral("b1)"));
        add(QStringLiteral("bb") + D + QStringLiteral("Von2"),
            QStringLiteral("alltrim(bb.") + f + QStringLiteral("v2)"));
        add(QStringLiteral("bb") + D + QStringLiteral("Bis2"),
            QStringLiteral("alltrim(bb.") + f + QStringLiteral("b2)"));
        add(QStringLiteral("bb") + D + QStringLiteral("Gesamt"),
            QStringLiteral("iif(bb.") + f + QStringLiteral("g = 0, '', alltrim(transform(bb.") + f +
                QStringLiteral("g, '999,99')))"));
    }
    add(QStringLiteral("bbStdGesamt"),
        QStringLiteral("iif(bb.hges = 0, '', alltrim(transform(bb.hges, '999,99')))"));
    add(QStringLiteral("kbGueltigVon"), QStringLiteral("dtoc(kb.gueltigvon)"));
    add(QStringLiteral("kbGueltigBis"), QStringLiteral("dtoc(kb.gueltigbis)"));
    add(QStringLiteral("kbBescheiddatum"), QStringLiteral("dtoc(kb.bescheiddatum)"));
    for (int i = 1; i <= 10; ++i)
        add(QStringLiteral("kbText%1").arg(i), QStringLiteral("alltrim(kb.ba%1)").arg(i));
    for (int i = 1; i <= 10; ++i)
        add(QStringLiteral("kbBeitrag%1").arg(i), QStringLiteral("alltrim(kb.b%1)").arg(i));
    add(QStringLiteral("kbSumme"), QStringLiteral("alltrim(kb.bges)"));
    add(QStringLiteral("kbAnteilJA"), QStringLiteral("alltrim(kb.bja)"));
    add(QStringLiteral("kbZuZahlen"), QStringLiteral("alltrim(kb.bsum)"));
    add(QStringLiteral("kbFADNr"), QStringLiteral("alltrim(kb.fadnr)"));
    add(QStringLiteral("kbAktenzeichen"), QStringLiteral("alltrim(kb.bzaktenzeichen)"));
    add(QStringLiteral("kbZahlart"), QStringLiteral("alltrim(kb.zahlart)"));
    add(QStringLiteral("kbLSEinzung"), QStringLiteral("alltrim(eb.lseinzug)"));
    return e.join(u';');
}

// Declares the es fields blank, so that a child without meals has them too. There is no flag field
// for Saturday; getessendaten depends on that when it copies the flags.
void bovertragsbuchungsdaten::initessendaten()
{
    DataObject &es = globals().createObject(QStringLiteral("es"));
    es.addProperty(QStringLiteral("essennr"), Value(qint64(0)));
    es.addProperty(QStringLiteral("essenvon"), Value(QDate()));
    es.addProperty(QStringLiteral("essenbis"), Value(QDate()));
    es.addProperty(QStringLiteral("essenart"), Value(QString()));
    es.addProperty(QStringLiteral("wochentage"), Value(QString()));
    for (const char *m : {"esmo", "esdi", "esmi", "esdo", "esfr"})
        es.addProperty(QString::fromLatin1(m), Value(QString()));
}

// Fills es with the child's meal booking valid on the given date. es is reset first, so after None
// or Failed it holds blanks and not the data of the previous child.
ReadOutcome bovertragsbuchungsdaten::getessendaten(qint64 nKindNr, const QDate &date)
{
    initessendaten();
    QueryResult r;
    // The left join keeps a meal booking whose type has no row in essenart; essenart in es is then
    // empty. Sorting by esnr makes the choice repeatable when several bookings cover the date.
    const ReadOutcome got = readDataRows(
        QStringLiteral("es"), QStringLiteral("%d\\essenbuc p left join %d\\essenart a on a.eanr = p.eanr"),
        QStringLiteral("p.esnr, p.esvon, p.esbis, p.esmo, p.esdi, p.esmi, p.esdo, p.esfr, p.essa, a.bez"),
        QStringLiteral("p.kindnr = ?"), {Value(nKindNr)}, QStringLiteral("p.esnr"), r);
    if (got != ReadOutcome::Rows)
        return got;
    for (int i = 0; i < r.size(); ++i) {
        const QDate von = r.value(i, QStringLiteral("esvon")).toDate();
        const QDate bis = r.value(i, QStringLiteral("esbis")).toDate();
        // Both limits are inclusive. A row without a start is skipped, and one without an end
        // counts as open. The first match ends the loop, so the lowest esnr wins.
        if (!von.isValid() || von > date || (bis.isValid() && bis < date))
            continue;
        DataObject &es = *globals().object(QStringLiteral("es"));
        es.setProperty(QStringLiteral("essennr"), r.value(i, QStringLiteral("esnr")));
        es.setProperty(QStringLiteral("essenvon"), Value(von));
        es.setProperty(QStringLiteral("essenbis"), Value(bis));
        es.setProperty(QStringLiteral("essenart"),
                       Value(r.value(i, QStringLiteral("bez")).toString().trimmed()));
        const struct
        {
            const char *flag, *day;
        } days[] = {{"esmo", "Montag"},     {"esdi", "Dienstag"}, {"esmi", "Mittwoch"},
                    {"esdo", "Donnerstag"}, {"esfr", "Freitag"},  {"essa", "Samstag"}};
        QStringList names;
        for (const auto &d : days) {
            const bool on = istrue(r.value(i, QString::fromLatin1(d.flag)));
            if (on)
                names << QString::fromLatin1(d.day);
            // Saturday has no box in es and appears only in the list of names. With Monday,
            // Wednesday and Saturday set, wochentage reads "Montag, Mittwoch, Samstag", while just
            // esmo and esmi are ticked.
            if (qstrcmp(d.flag, "essa") != 0)
                es.setProperty(QString::fromLatin1(d.flag), Value(mark(on)));
        }
        es.setProperty(QStringLiteral("wochentage"), Value(names.join(QStringLiteral(", "))));
        return ReadOutcome::Rows;
    }
    // Rows were read but none covers the date, which is reported the same way as no rows at all.
    return ReadOutcome::None;
}

} // namespace kita
