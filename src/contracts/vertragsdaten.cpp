/*
 * Fills global data objects (ki, eb, eb1, eb2, im, vd) with the values a contract document takes
 * by name, read from the client's tables for a child, its guardians, a fee payer or a staff
 * member. The child and guardian reads create their objects with empty fields first, so a value
 * that is not found stays blank. getvertragsdaten reads the child, then the guardians;
 * getbeitragszahlerdaten then adds the payer to eb and compares it with eb1 and eb2, so it must
 * run after geterzberdaten. A failed read is kept apart from "no rows" all the way up, because the
 * reader has already told the user about it.
 */
#include "contracts/vertragsdaten.h"

#include "children/pickupperson.h"
#include "contracts/vertragsdruck.h"
#include "data/datareader.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace kita {

namespace {

// Separates the lines inside multi-line values such as the guardians' address and the joint
// salutation; the ready-made RTF texts of im use \par instead.
const QString kCR = QStringLiteral("\r");
// Stands in for a missing date once a person's vaccination data have been read, so that the form
// can be completed by hand.
const QString kBlankLine = QString(13, u'_');

// Gives the named object and creates it when it does not exist, so callers get a reference without
// a null check. An object created here has none of the fields listed in fieldsOf; only create()
// adds those, which is why the init methods have to run before a document relies on the full set.
DataObject &obj(const QString &name)
{
    DataObject *o = globals().object(name);
    return o ? *o : globals().createObject(name);
}

void set(const QString &object, const QString &field, const Value &v)
{
    obj(object).setProperty(field, v);
}

// Reads a field back as text. The later steps work on values already stored in eb, eb1 and eb2
// rather than on the query results, so the result depends on which read has filled the object
// before.
QString text(const QString &object, const QString &field)
{
    return obj(object).value(field).toString();
}

// Creates the object and gives it each field of fieldsOf as an empty string. A name that fieldsOf
// does not know yields an object without fields. Fields that are compared as numbers are set to 0
// afterwards by the init methods.
void create(const QString &name)
{
    DataObject &o = globals().createObject(name);
    for (const QString &f : bovertragsdaten::fieldsOf(name))
        o.addProperty(f, Value(QString()));
}

// Gives a column as trimmed text whatever its type: strings and nulls are converted directly,
// other types go through typetostr. Stored padding therefore never reaches the comparisons with
// codes and names made further down.
QString trimmed(const QueryResult &r, int row, const char *column)
{
    const Value v = r.value(row, QString::fromLatin1(column));
    return v.isString() || v.isNull() ? v.toString().trimmed() : typetostr(v).trimmed();
}

bool flag(const QueryResult &r, int row, const char *column)
{
    return istrue(r.value(row, QString::fromLatin1(column)));
}

QDate date(const QueryResult &r, int row, const char *column)
{
    return r.value(row, QString::fromLatin1(column)).toDate();
}

// The text of a code in a definitions table; "" when it has none, none when it could not be
// read (the reader told it).
std::optional<QString> definition(const char *dataId, const char *table, const QString &code)
{
    // A person without a code has no text to look up, so the query is skipped and the result is an
    // empty text, not a failure.
    if (code.trimmed().isEmpty())
        return QString();
    QueryResult r;
    const ReadOutcome got = readDataRows(
        QString::fromLatin1(dataId),
        QStringLiteral("%d\\") + QString::fromLatin1(table) + QStringLiteral(" x"), QStringLiteral("x.bez"),
        QStringLiteral("x.id = ?"), {Value(code.trimmed())}, QString(), r);
    // Nullopt is kept for the failed read alone. A code that is missing from the table gives an
    // empty text below, and callers can go on with that.
    if (got == ReadOutcome::Failed)
        return std::nullopt;
    return got == ReadOutcome::Rows && !r.isEmpty() ? r.first().toString().trimmed() : QString();
}

// Joins postcode and town and puts a foreign country code in front: "A" with "1010 Wien" gives
// "A-1010 Wien", while "D" or an empty code leaves "1010 Wien" as it is. With neither postcode nor
// town the result stays empty, so no lone "A-" is printed.
QString plzort(const QString &lkz, const QString &plz, const QString &ort)
{
    const QString po = cwc(Value(plz), Value(ort));
    const QString l = lkz.trimmed();
    return l.isEmpty() || l == u"D" || po.isEmpty() ? po : l + u'-' + po;
}

// The letter form of a yes/no value, for fields that hold J or N. Fields that are printed as a box
// take getcbstr instead, and several facts are stored in both forms.
QString jn(bool on)
{
    return on ? QStringLiteral("J") : QStringLiteral("N");
}

// Lets a second salutation follow the comma of the first one: "Sehr geehrte ..." becomes "sehr
// geehrte ...". Only the first character changes, so names further on keep their capitals.
QString lowerFirst(const QString &s)
{
    return s.isEmpty() ? s : s.left(1).toLower() + s.mid(1);
}

} // namespace

// Both results are RTF hex escapes for a single character, that is, finished RTF. Escaping them
// again would print the backslash sequence as text, and the sign that appears depends on the font
// set at that place in the template.
QString bovertragsdaten::getcbstr(bool on)
{
    return on ? QStringLiteral("\\'fe") : QStringLiteral("\\'a8");
}

// The field names each object is created with. A field that must exist as a blank even when
// nothing was read has to be listed here, because create() takes its fields from this list alone.
// The returned reference stays valid for the whole run, since both the table and the empty
// fallback list are static.
const QStringList &bovertragsdaten::fieldsOf(const QString &object)
{
    // The lambda runs once, on the first call; later calls only look the name up.
    static const QHash<QString, QStringList> fields = [] {
        QHash<QString, QStringList> f;
        QStringList ki{QStringLiteral("kindnr"),       QStringLiteral("aufndat"), QStringLiteral("austrdat"),
                       QStringLiteral("kuendigungam"), QStringLiteral("grunr"),   QStringLiteral("gruppe")};
        for (int i = 1; i <= 3; ++i)
            ki << QStringLiteral("geschw%1vn").arg(i);
        for (int i = 1; i <= 3; ++i)
            ki << QStringLiteral("geschw%1gd").arg(i);
        ki << QStringLiteral("weitgeschw") << QStringLiteral("abholer") << QStringLiteral("weitereabholer");
        // Four persons with four parts each give 16 fields, abh1name to abh4email. getkinddaten
        // builds the same names from the same numbers and parts, so a change of the count or the
        // parts has to be made in both places.
        for (int i = 1; i <= 4; ++i)
            for (const char *p : {"name", "anschrift", "telefon", "email"})
                ki << QStringLiteral("abh%1").arg(i) + QString::fromLatin1(p);
        for (const char *n :
             {"hausarzt",    "krankkasse",  "gesbesond",  "geswastun",  "anzgeschw",
              "merkmale",    "besueinr",    "austrgrund", "aktiv",      "sorgerecht",
              "name",        "vorname",     "gebdatum",   "gebort",     "strasse",
              "lkz",         "plz",         "wohnort",    "ortsteil",   "telefon",
              "anschrift",   "konfess",     "staatsang",  "doppstaat",  "staatsangehoerigkeiten",
              "geschlecht",  "bemerkung",   "fname",      "kindname",   "vname",
              "anmdat",      "tetanus",     "behbesch",   "behbdat",    "sprache",
              "andsprache",  "aktgruppen",  "aufnvdat",   "symbol",     "gemnr",
              "alleinheim",  "namenstag",   "extkindid",  "kindid",     "plzort",
              "gemeinde",    "gemkz",       "gemname",    "gemansprp",  "gemstrasse",
              "gemort",      "sitzgem",     "mff",        "gk",         "sg",
              "ve",          "vu",          "nachweisfe", "ue",         "un",
              "nachwimpf",   "ie",          "in",         "nachwmimpf", "me",
              "mn",          "ez",          "ebzuschuss", "gsm",        "gsw",
              "gsd",         "sde",         "snd",        "san",        "aei",
              "aen",         "hafname",     "havname",    "hastrasse",  "hawohnort",
              "haanschrift", "hatelefon",   "gehtallein", "sprichtdeu", "andereeinr",
              "gesbeswas",   "isgesbesond", "behindert"})
            ki << QString::fromLatin1(n);
        f.insert(QStringLiteral("ki"), ki);
        QStringList eb;
        for (const char *n : {"name",
                              "email",
                              "nameanschr",
                              "adresse",
                              "briefanrede",
                              "ebanz",
                              "vater",
                              "mutter",
                              "ebanzmaennlich",
                              "ebanzweiblich",
                              "adrnr",
                              "blz",
                              "kontonr",
                              "bankname",
                              "kontoinh",
                              "iban",
                              "bic",
                              "mandref",
                              "bzfadnr",
                              "bzobjnr",
                              "bzadrid",
                              "qualifizierungszuschlag",
                              "bzeinrichtung",
                              "bzeinrichtung2",
                              "bzname",
                              "bzvorname",
                              "bzvname",
                              "bztitel",
                              "bzanrede",
                              "bznanrede",
                              "bzstrasse",
                              "bzortsteil",
                              "bzplz",
                              "bzort",
                              "bzplzort",
                              "bzemail",
                              "bzemail2",
                              "bzschuldner",
                              "bzanz",
                              "bzbranrede",
                              "bzbriefanrede",
                              "lseinzug"})
            eb << QString::fromLatin1(n);
        f.insert(QStringLiteral("eb"), eb);
        QStringList g;
        for (const char *n : {"adrnr",     "bezug",       "anrede",
                              "name",      "vorname",     "titel",
                              "vname",     "strasse",     "plz",
                              "wohnort",   "ortsteil",    "plzort",
                              "anschrift", "telefon",     "fax",
                              "email",     "email2",      "beruf",
                              "teldienst", "telmobil",    "arbgeber",
                              "gebdatum",  "gebland",     "herkunft",
                              "staatsang", "doppstaat",   "staatsangehoerigkeiten",
                              "famstand",  "konfess",     "erzber",
                              "alleinerz", "alleinsorge", "ae",
                              "nae",       "as",          "nas",
                              "eb",        "neb"})
            g << QString::fromLatin1(n);
        // Both guardians get the same field list. The code relies on this when it builds the
        // object name from a position ("eb%1") and when it compares the two guardians field by
        // field.
        f.insert(QStringLiteral("eb1"), g);
        f.insert(QStringLiteral("eb2"), g);
        QStringList im;
        // The ranges differ: isja runs from 0 to 5 and isnein from 1 to 6. getimpfdaten fills the
        // same ranges, and initimpfdaten finds these fields by their prefix.
        for (int i = 0; i <= 5; ++i)
            im << QStringLiteral("isja%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            im << QStringLiteral("isnein%1").arg(i);
        for (const char *n :
             {"isfrist",   "isfristmode", "meldedatum", "moegldatum", "j0",        "j0m1",      "j0m2",
              "j1",        "j1m2",        "j2",         "j3",         "j4",        "j4m2",      "j4ki",
              "j5",        "n6",          "n1",         "n1mg",       "n2",        "n7",        "n8",
              "n4",        "n4mg",        "j0nachwm1",  "j0nachwm2",  "j1nachwm2", "j4nachwm2", "j4kidatum",
              "n1mgdatum", "n4mgdatum",   "n4faellig",  "zweifel"})
            im << QString::fromLatin1(n);
        f.insert(QStringLiteral("im"), im);
        f.insert(QStringLiteral("vd"), {QStringLiteral("vertragab"), QStringLiteral("vertragbis"),
                                        QStringLiteral("vorlvertragbis")});
        return f;
    }();
    static const QStringList none;
    const auto it = fields.find(object);
    return it == fields.end() ? none : *it;
}

void bovertragsdaten::initkinddaten()
{
    create(QStringLiteral("ki"));
}

// Creates the three guardian objects blank. The counts, positions and address numbers become 0
// instead of an empty text, because later steps compare them as numbers and take 0 as "no such
// guardian".
void bovertragsdaten::initerzberdaten()
{
    for (const char *n : {"eb", "eb1", "eb2"})
        create(QString::fromLatin1(n));
    for (const char *n : {"ebanz", "vater", "mutter", "ebanzmaennlich", "ebanzweiblich", "adrnr", "bzanz"})
        set(QStringLiteral("eb"), QString::fromLatin1(n), Value(qint64(0)));
    for (const char *g : {"eb1", "eb2"})
        set(QString::fromLatin1(g), QStringLiteral("adrnr"), Value(qint64(0)));
}

void bovertragsdaten::initimpfdaten()
{
    create(QStringLiteral("im"));
    // The prefix test covers isja0 to isja5 and isnein1 to isnein6, which start as "N". The other
    // names beginning with "is", isfrist and isfristmode, do not match and stay empty.
    for (const QString &f : fieldsOf(QStringLiteral("im")))
        if (f.startsWith(QStringLiteral("isja")) || f.startsWith(QStringLiteral("isnein")))
            set(QStringLiteral("im"), f, Value(QStringLiteral("N")));
    // Before the first person is read a blank line is 11 underscores.
    for (const char *n : {"j0nachwm1", "j0nachwm2", "j1nachwm2", "j4nachwm2", "j4kidatum", "n1mgdatum",
                          "n4mgdatum", "n4faellig"})
        set(QStringLiteral("im"), QString::fromLatin1(n), Value(QString(11, u'_')));
}

void bovertragsdaten::initvertragsangaben()
{
    // Created only when absent, so contract dates already stored in vd survive a further call. ki,
    // in contrast, is created anew by each read.
    if (!globals().object(QStringLiteral("vd")))
        create(QStringLiteral("vd"));
}

// Releases the data objects of a print. The list also holds objects that are not filled here, and
// after this call the values of the previous person can no longer be read from any of those named.
// The next child or guardian read creates its own objects again.
void bovertragsdaten::resetdaten()
{
    for (const char *n : {"vd", "ma", "mb", "ki", "im", "bb", "kb", "es", "eb", "eb1", "eb2", "tb"})
        globals().releaseObject(QString::fromLatin1(n));
}

// Reads the child first and the guardians only when the child was found. It returns true only when
// both reads gave rows. Without a bovdr the child number is 0, which getkinddaten answers with
// None without running a query.
bool bovertragsdaten::getvertragsdaten()
{
    const qint64 kindnr = bovdr ? bovdr->nkindnr : 0;
    // A read that failed was told by the reader: it is no child or guardian missing.
    const ReadOutcome child = getkinddaten(kindnr);
    // A failed read ends without a further message, as the reader has told it. Only a child or
    // guardian that really is missing gets the messages here, and lsilent suppresses those.
    if (child == ReadOutcome::Failed)
        return false;
    if (child != ReadOutcome::Rows) {
        if (!lsilent)
            MsgErr(QStringLiteral("Daten des Kindes konnten nicht ermittelt werden."));
        return false;
    }
    const ReadOutcome guardians = geterzberdaten(kindnr);
    if (guardians == ReadOutcome::Failed)
        return false;
    if (guardians != ReadOutcome::Rows) {
        if (!lsilent)
            MsgInfo(
                QStringLiteral("Es konnten keine Angaben zu den Erziehungsberechtigten ermittelt werden!"));
        return false;
    }
    return true;
}

// Puts a staff member into the child's object ki, so that documents written for a child can be
// made for that person too. ki.kindnr then holds an address number, not a child number. The person
// must be in mitarb and in adressen; otherwise the method reports an error, whatever lsilent says,
// and returns false.
bool bovertragsdaten::getadrdatenaskinddaten(qint64 nAdrNr)
{
    initkinddaten();
    initvertragsangaben();
    if (!globals().object(QStringLiteral("im")))
        initimpfdaten();
    QueryResult m, a;
    ReadOutcome got = ReadOutcome::None;
    // A number of 0 or less runs no query and leaves the outcome at None, which leads to the
    // message below.
    if (nAdrNr > 0)
        got = readDataRows(
            QStringLiteral("ma"), QStringLiteral("%d\\mitarb m join %d\\adressen a on a.adrnr = m.adrnr"),
            QStringLiteral("m.*"), QStringLiteral("m.adrnr = ?"), {Value(nAdrNr)}, QString(), m);
    // The address is read only after the staff record was found, and its outcome replaces the
    // first one. The checks below thus cover both reads: Failed from either ends silently, and
    // None from either gives the message.
    if (got == ReadOutcome::Rows && !m.isEmpty())
        got = readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.*"),
                           QStringLiteral("a.adrnr = ?"), {Value(nAdrNr)}, QString(), a);
    // A read that failed was told by the reader.
    if (got == ReadOutcome::Failed)
        return false;
    if (got != ReadOutcome::Rows || m.isEmpty() || a.isEmpty()) {
        MsgErr(QStringLiteral("Fehler: Daten der Person konnten nicht gelesen werden."));
        return false;
    }
    const QString ki = QStringLiteral("ki");
    set(ki, QStringLiteral("kindnr"), Value(nAdrNr));
    for (const char *f : {"name", "vorname", "gebdatum", "gebort", "strasse", "lkz", "plz", "wohnort",
                          "ortsteil", "telefon", "geschlecht", "fname"}) {
        // Only strings are trimmed. Dates and numbers keep their type, so that a date of birth is
        // still a date when the document formats it.
        const Value v = a.value(0, QString::fromLatin1(f));
        set(ki, QString::fromLatin1(f), v.isString() ? Value(v.toString().trimmed()) : v);
    }
    set(QStringLiteral("eb"), QStringLiteral("bzemail"), Value(trimmed(a, 0, "email")));
    set(ki, QStringLiteral("kindid"), m.value(0, QStringLiteral("mabid")));
    const bool proven = flag(m, 0, "nachwmimpf");
    set(ki, QStringLiteral("nachwmimpf"), Value(jn(proven)));
    set(ki, QStringLiteral("me"), Value(getcbstr(proven)));
    set(ki, QStringLiteral("mn"), Value(getcbstr(!proven)));
    // The staff record is handed over instead of a child's: getimpfdaten only needs a row with
    // nachwmimpf and the ism columns it reads.
    getimpfdaten(m, 0);
    const QString name = trimmed(a, 0, "name"), vorname = trimmed(a, 0, "vorname");
    const QString po = cwc(Value(trimmed(a, 0, "plz")), Value(trimmed(a, 0, "wohnort")));
    set(ki, QStringLiteral("vname"), Value(cwc(Value(vorname), Value(name))));
    set(ki, QStringLiteral("plzort"), Value(po));
    set(ki, QStringLiteral("anschrift"), Value(cwk(Value(trimmed(a, 0, "strasse")), Value(po))));
    // A staff member has no admission here, so the current day serves both as the start of the
    // contract and as the date beside the place. getkinddaten takes the stored dates instead.
    const QDate today = appContext().today();
    set(QStringLiteral("vd"), QStringLiteral("vertragab"), Value(today));
    if (DataObject *ma = globals().object(QStringLiteral("ma")))
        ma->setProperty(QStringLiteral("ortdatum"),
                        Value(cwk(Value(ma->value(QStringLiteral("ort")).toString().trimmed()),
                                  Value(detail::germanDate(today)))));
    return true;
}

// Writes the home group and the list of activity groups into ki. None means that the child has no
// group rows; the fields then keep their blanks, and getkinddaten goes on. Only Failed stops it.
ReadOutcome bovertragsdaten::getgruppen(qint64 nKindNr)
{
    // The home group counts on the print's reference date, the activity groups on the
    // program's.
    const QDate stichtag = bovdr && bovdr->dstichtag.isValid() ? bovdr->dstichtag : appContext().today();
    const QDate programm = globals().gdstichtag.isValid() ? globals().gdstichtag : appContext().today();
    QueryResult g;
    if (const ReadOutcome got = readDataRows(
            QStringLiteral("gk"), QStringLiteral("%d\\gruki g left join %d\\gruppe r on r.grunr = g.grunr"),
            QStringLiteral("g.grunr, g.gkvon, g.gkbis, g.typ, r.bez, r.typ AS grutyp"),
            QStringLiteral("g.kindnr = ?"), {Value(nKindNr)}, QStringLiteral("g.gkvon"), g);
        got != ReadOutcome::Rows)
        return got;
    QStringList aktiv;
    bool home = false;
    for (int i = 0; i < g.size(); ++i) {
        const QDate von = g.value(i, QStringLiteral("gkvon")).toDate();
        const QDate bis = g.value(i, QStringLiteral("gkbis")).toDate();
        // Both ends count: a membership from 1.8.2023 to 31.7.2024 is valid on 31.7.2024 but not
        // on 1.8.2024. Without an end date it is open, and without a start date it is not valid on
        // any day.
        const auto valid = [&](const QDate &d) {
            return von.isValid() && von <= d && (!bis.isValid() || bis >= d);
        };
        const QString bez = g.value(i, QStringLiteral("bez")).toString().trimmed();
        // The kind of the group itself (grutyp) decides first, and an activity group cannot become
        // the home group even when its membership has typ 1. The left join keeps a membership
        // whose group record is missing; its grutyp is then empty and it is treated like a
        // non-activity group.
        if (g.value(i, QStringLiteral("grutyp")).toString().trimmed().toUpper() == u"A") {
            if (valid(programm))
                aktiv << bez;
        } else if (!home && g.value(i, QStringLiteral("typ")).toString().trimmed() == u"1" &&
                   valid(stichtag)) {
            // The rows come in the order of their start date, so when several memberships are
            // valid on the day, the one that began first is kept and the others are passed over.
            home = true;
            set(QStringLiteral("ki"), QStringLiteral("grunr"), g.value(i, QStringLiteral("grunr")));
            set(QStringLiteral("ki"), QStringLiteral("gruppe"), Value(bez));
        }
    }
    // The query orders by start date; for print the names are sorted by the rules of the user's
    // language, which also places umlauts properly.
    std::sort(aktiv.begin(), aktiv.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    set(QStringLiteral("ki"), QStringLiteral("aktgruppen"), Value(aktiv.join(QStringLiteral(", "))));
    return ReadOutcome::Rows;
}

// Fills ki, vd and im for one child and returns Rows only when everything was read. Fields are
// written along the way, so after Failed ki may be half filled and must not be printed. Raw
// columns are copied first, and later steps replace some of them with their printed form, so the
// order of the steps matters.
ReadOutcome bovertragsdaten::getkinddaten(qint64 nKindNr)
{
    // The objects are created before the number is checked, so they exist with blank fields even
    // when no child is found.
    initkinddaten();
    initvertragsangaben();
    if (!globals().object(QStringLiteral("im")))
        initimpfdaten();
    QueryResult r;
    const ReadOutcome got =
        nKindNr <= 0 ? ReadOutcome::None
                     : readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.*"),
                                    QStringLiteral("k.kindnr = ?"), {Value(nKindNr)}, QString(), r);
    if (got == ReadOutcome::Failed)
        return got;
    if (got != ReadOutcome::Rows || r.isEmpty()) {
        if (!lsilent)
            MsgErr(QStringLiteral("Fehler: Daten des Kindes konnten nicht gelesen werden."));
        return ReadOutcome::None;
    }
    const QString ki = QStringLiteral("ki");
    const auto put = [&](const char *field, const Value &v) { set(ki, QString::fromLatin1(field), v); };
    // Copies a column into the field of the same name, or into another one when a column is given.
    // Strings are trimmed and other types pass unchanged, which keeps dates usable as dates.
    const auto copy = [&](const char *field, const char *column = nullptr) {
        const Value v = r.value(0, QString::fromLatin1(column ? column : field));
        put(field, v.isString() ? Value(v.toString().trimmed()) : v);
    };
    for (const char *f :
         {"kindnr",    "aufndat",    "austrdat",   "geschw1vn", "geschw2vn",  "geschw3vn",  "geschw1gd",
          "geschw2gd", "geschw3gd",  "weitgeschw", "hausarzt",  "krankkasse", "gesbesond",  "geswastun",
          "anzgeschw", "besueinr",   "austrgrund", "aktiv",     "sorgerecht", "name",       "vorname",
          "gebdatum",  "gebort",     "strasse",    "lkz",       "plz",        "wohnort",    "ortsteil",
          "telefon",   "geschlecht", "bemerkung",  "fname",     "anmdat",     "tetanus",    "behbesch",
          "behbdat",   "sprache",    "aufnvdat",   "symbol",    "gemnr",      "alleinheim", "namenstag",
          "extkindid", "kindid",     "nachwimpf",  "nachwmimpf"})
        copy(f);
    copy("kuendigungam", "kuendigung");
    if (getgruppen(nKindNr) == ReadOutcome::Failed)
        return ReadOutcome::Failed;
    copy("nachweisfe", "nachweisu");
    // This line and the two below replace the raw values copied above by J or N. They have to stay
    // after the copies, otherwise the document would get the database value.
    put("nachweisfe", Value(jn(flag(r, 0, "nachweisu"))));
    put("nachwimpf", Value(jn(flag(r, 0, "nachwimpf"))));
    put("nachwmimpf", Value(jn(flag(r, 0, "nachwmimpf"))));

    // Pick-up persons: the free text first, then up to four persons of "name|address|phone|mail".
    const QString abholer = trimmed(r, 0, "abholer");
    put("abholer", Value(formatAbholer(abholer)));
    const QStringList items = abholer.split(u'#');
    // The part before the first "#" is free text. For "Nachbarn#A|B|C" weitereabholer becomes
    // "Nachbarn", abh1name "A", abh1anschrift "B", abh1telefon "C" and abh1email stays empty. A
    // text without "#" is free text as a whole.
    put("weitereabholer", Value(abholer.contains(u'#') ? items.value(0).trimmed() : abholer));
    // Starts at 1 because item 0 is the free text. Reading past the end of a list with value()
    // gives an empty string, so missing persons and missing parts become blanks. A fifth person
    // and those after it are not taken over.
    for (int i = 1; i <= 4; ++i) {
        const QStringList p = items.value(i).split(u'|');
        int k = 0;
        for (const char *part : {"name", "anschrift", "telefon", "email"})
            set(ki, QStringLiteral("abh%1").arg(i) + QString::fromLatin1(part),
                Value(p.value(k++).trimmed()));
    }
    // The list is stored with semicolons at its ends: ";a;b;" loses the outer ones and is printed
    // as "a, b". Without that step the print would begin and end with a stray comma.
    QString merkmale = trimmed(r, 0, "merkmale");
    if (merkmale.startsWith(u';'))
        merkmale = merkmale.mid(1);
    if (merkmale.endsWith(u';'))
        merkmale.chop(1);
    put("merkmale", Value(merkmale.replace(u';', QStringLiteral(", "))));

    const QString strasse = trimmed(r, 0, "strasse");
    const QString po = cwc(Value(trimmed(r, 0, "plz")), Value(trimmed(r, 0, "wohnort")));
    put("anschrift", Value(cwk(Value(strasse), Value(po))));
    put("plzort", Value(po));
    // A code's text not read is no code without a text: no document's data are made.
    const std::optional<QString> konfess = definition("ko", "konfess", trimmed(r, 0, "konfess"));
    const std::optional<QString> staat = definition("st", "stangeh", trimmed(r, 0, "staatsang"));
    const std::optional<QString> doppel = definition("st", "stangeh", trimmed(r, 0, "doppstaat"));
    // All three texts are checked before one of them is written. A code that merely has no text
    // gives an empty string and does not stop the read.
    if (!konfess || !staat || !doppel)
        return ReadOutcome::Failed;
    const QString &sa = *staat, &ds = *doppel;
    put("konfess", Value(*konfess));
    put("staatsang", Value(sa));
    put("doppstaat", Value(ds));
    put("staatsangehoerigkeiten", Value(cwk(Value(sa), Value(ds))));
    const QString name = trimmed(r, 0, "name"), vorname = trimmed(r, 0, "vorname");
    put("kindname", Value(cwc(Value(vorname), Value(name))));
    put("vname", Value(cwc(Value(vorname), Value(name))));
    // Compared in lower case, so "M" and "m" both tick the first box. Any other or empty value
    // leaves all three boxes unticked.
    const QString g = trimmed(r, 0, "geschlecht").toLower();
    put("gsm", Value(getcbstr(g == u"m")));
    put("gsw", Value(getcbstr(g == u"w")));
    put("gsd", Value(getcbstr(g == u"d")));
    // The following boxes come in pairs of a value and its negation, so one box of each pair is
    // ticked; an empty flag ticks the "no" side.
    put("ue", Value(getcbstr(flag(r, 0, "nachweisu"))));
    put("un", Value(getcbstr(!flag(r, 0, "nachweisu"))));
    put("ie", Value(getcbstr(flag(r, 0, "nachwimpf"))));
    put("in", Value(getcbstr(!flag(r, 0, "nachwimpf"))));
    put("me", Value(getcbstr(flag(r, 0, "nachwmimpf"))));
    put("mn", Value(getcbstr(!flag(r, 0, "nachwmimpf"))));
    put("ez", Value(getcbstr(false)));
    put("aei", Value(getcbstr(!trimmed(r, 0, "besueinr").isEmpty())));
    put("aen", Value(getcbstr(trimmed(r, 0, "besueinr").isEmpty())));

    // Languages: German unless a list without it is stored; the others listed by name.
    const QString sprache = trimmed(r, 0, "sprache");
    // The semicolons belong to the search text, so the entry must match as a whole. An empty field
    // counts as German.
    const bool deutsch = sprache.isEmpty() || sprache.contains(QStringLiteral(";deutsch;"));
    put("sde", Value(getcbstr(deutsch)));
    put("snd", Value(getcbstr(!deutsch)));
    // Brings the separators to ";" and takes German out. ";deutsch;polnisch;" becomes ";polnisch;"
    // and is printed as "polnisch", with both language boxes ticked. ";deutsch;" alone becomes
    // ";".
    QString andere = QString(sprache)
                         .replace(QStringLiteral(", "), QStringLiteral(";"))
                         .replace(u',', u';')
                         .replace(QStringLiteral(";deutsch;"), QStringLiteral(";"));
    // A single ";" means that nothing was left after German was removed. It must be cleared before
    // the next box is set, otherwise that box would be ticked without a language to print.
    if (andere == u";")
        andere.clear();
    put("san", Value(getcbstr(!andere.isEmpty())));
    if (andere.startsWith(u';'))
        andere = andere.mid(1);
    if (andere.endsWith(u';'))
        andere.chop(1);
    put("andsprache", Value(andere.replace(u';', QStringLiteral(", "))));

    getimpfdaten(r, 0);

    // The contract runs from the admission; the preliminary end is the end of the Didi year
    // of the later of admission and reference date, or the leaving date before it.
    const QDate ab = bovdr ? bovdr->daufnahmedatum : QDate();
    const QDate stichtag = bovdr ? bovdr->dstichtag : QDate();
    const QDate austritt = date(r, 0, "austrdat");
    // Picks the later of the two dates. When one is missing the other is used, and when both are
    // missing the result is an invalid date and no end of year is computed.
    QDate later = ab.isValid() && (!stichtag.isValid() || ab > stichtag) ? ab : stichtag;
    QDate bis;
    // The year ends on 31 August. A date of 1.9.2024 or 1.10.2024 gives 31.8.2025, while 15.3.2024
    // gives 31.8.2024, because the months before September still belong to the year that began in
    // the autumn before.
    if (later.isValid())
        bis = QDate(later.month() >= 9 ? later.year() + 1 : later.year(), 8, 31);
    // A leaving date shortens the preliminary period but does not extend it. It also serves as the
    // end when no end of year could be computed.
    if (austritt.isValid() && (!bis.isValid() || austritt < bis))
        bis = austritt;
    set(QStringLiteral("vd"), QStringLiteral("vertragab"), Value(ab));
    set(QStringLiteral("vd"), QStringLiteral("vorlvertragbis"), Value(bis));
    set(QStringLiteral("vd"), QStringLiteral("vertragbis"), Value(austritt));
    put("ve", Value(getcbstr(austritt.isValid())));
    put("vu", Value(getcbstr(!austritt.isValid())));

    // ma is neither created nor filled with a place here. Its field ort must be set before this
    // call for the place to appear beside the date.
    if (DataObject *ma = globals().object(QStringLiteral("ma"))) {
        const QString place = ma->value(QStringLiteral("ort")).toString().trimmed();
        const QDate signed_ = date(r, 0, "aufnvdat");
        ma->setProperty(QStringLiteral("ortdatum"),
                        Value(cwk(Value(place), Value(detail::germanDate(signed_)))));
    }
    const qint64 gemnr = r.value(0, QStringLiteral("gemnr")).toInt();
    QueryResult gem;
    // Number 0 means that no municipality is assigned. That is not a failure: the municipality
    // fields, including the boxes gk and sg, simply stay blank. With a record, exactly one of
    // these two boxes is ticked.
    const ReadOutcome gemRead =
        gemnr == 0
            ? ReadOutcome::None
            : readDataRows(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
                           QStringLiteral(
                               "g.bez, g.name, g.ansprechp, g.strasse, g.plz, g.wohnort, g.sitzgem, g.gemkz"),
                           QStringLiteral("g.gemnr = ?"), {Value(gemnr)}, QString(), gem);
    if (gemRead == ReadOutcome::Failed)
        return gemRead;
    if (gemRead == ReadOutcome::Rows && !gem.isEmpty()) {
        put("gemeinde", Value(trimmed(gem, 0, "bez")));
        put("gemkz", Value(trimmed(gem, 0, "gemkz")));
        put("gemname", Value(trimmed(gem, 0, "name")));
        put("gemansprp", Value(trimmed(gem, 0, "ansprechp")));
        put("gemstrasse", Value(trimmed(gem, 0, "strasse")));
        put("gemort", Value(cwc(Value(trimmed(gem, 0, "plz")), Value(trimmed(gem, 0, "wohnort")))));
        put("sitzgem", Value(jn(flag(gem, 0, "sitzgem"))));
        put("gk", Value(getcbstr(!flag(gem, 0, "sitzgem"))));
        put("sg", Value(getcbstr(flag(gem, 0, "sitzgem"))));
    }
    // ki.hausarzt keeps the address number of the doctor; the readable details go into the fields
    // beginning with "ha". A number without an address record leaves them blank.
    const qint64 arzt = r.value(0, QStringLiteral("hausarzt")).toInt();
    QueryResult ha;
    const ReadOutcome haRead =
        arzt == 0
            ? ReadOutcome::None
            : readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                           QStringLiteral("a.fname, a.titel, a.vorname, a.name, a.strasse, a.lkz, a.plz, "
                                          "a.wohnort, a.telefon"),
                           QStringLiteral("a.adrnr = ?"), {Value(arzt)}, QString(), ha);
    if (haRead == ReadOutcome::Failed)
        return haRead;
    if (haRead == ReadOutcome::Rows && !ha.isEmpty()) {
        put("hafname", Value(trimmed(ha, 0, "fname")));
        put("havname", Value(cwc(Value(trimmed(ha, 0, "titel")), Value(cwc(Value(trimmed(ha, 0, "vorname")),
                                                                           Value(trimmed(ha, 0, "name")))))));
        put("hastrasse", Value(trimmed(ha, 0, "strasse")));
        put("hawohnort", Value(cwc(Value(trimmed(ha, 0, "plz")), Value(trimmed(ha, 0, "wohnort")))));
        // The one-line address carries the country code of a foreign doctor through plzort, while
        // hawohnort holds postcode and town without it.
        put("haanschrift", Value(cwk(Value(trimmed(ha, 0, "strasse")),
                                     Value(plzort(trimmed(ha, 0, "lkz"), trimmed(ha, 0, "plz"),
                                                  trimmed(ha, 0, "wohnort"))))));
        put("hatelefon", Value(trimmed(ha, 0, "telefon")));
    }
    return ReadOutcome::Rows;
}

// Brings the form back to its blank state: boxes unticked, dates as lines to write on and two
// lines of 65 underscores for the doubts. getimpfdaten only adds ticks and dates, so without this
// step those of the person read before would remain.
void bovertragsdaten::resetimpfdaten()
{
    for (const char *n : {"j0", "j0m1", "j0m2", "j1", "j1m2", "j2", "j3", "j4", "j4m2", "j4ki", "j5", "n6",
                          "n1", "n1mg", "n2", "n7", "n8", "n4", "n4mg"})
        set(QStringLiteral("im"), QString::fromLatin1(n), Value(getcbstr(false)));
    for (const char *n : {"j0nachwm1", "j0nachwm2", "j1nachwm2", "j4nachwm2", "j4kidatum", "n1mgdatum",
                          "n4mgdatum", "n4faellig"})
        set(QStringLiteral("im"), QString::fromLatin1(n), Value(kBlankLine));
    set(QStringLiteral("im"), QStringLiteral("zweifel"),
        Value(QString(65, u'_') + QStringLiteral("\\par ") + QString(65, u'_')));
}

// Translates the codes in ismstatus into two sets of fields. The J/N fields also depend on whether
// the proof is given (nachwmimpf), while the boxes and dates of the form follow the codes alone.
// The row may come from a child or a staff member, as both callers show.
void bovertragsdaten::getimpfdaten(const QueryResult &r, int row)
{
    if (!globals().object(QStringLiteral("im")))
        initimpfdaten();
    const QString im = QStringLiteral("im");
    const QString s = trimmed(r, row, "ismstatus");
    // Searches the code anywhere in the status text, so several codes may apply together and their
    // order does not matter.
    const auto has = [&s](const char *code) { return s.contains(QLatin1String(code)); };
    // Writes only when the condition holds and leaves the field alone otherwise; the unticked
    // state comes from resetimpfdaten.
    const auto tick = [&](const char *box, bool on) {
        if (on)
            set(im, QString::fromLatin1(box), Value(getcbstr(true)));
    };
    // Writes the date and reports whether there was one. The result goes straight into tick(), so
    // the box beside a date is ticked only when the date is printed; without one the blank line
    // remains for writing by hand.
    const auto day = [&](const char *field, const char *column) {
        const QDate d = date(r, row, column);
        if (d.isValid())
            set(im, QString::fromLatin1(field), Value(detail::germanDate(d)));
        return d.isValid();
    };
    const bool proven = flag(r, row, "nachwmimpf");
    set(im, QStringLiteral("isja0"), Value(jn(proven && has("K1"))));
    // The number builds both the field and the code: isja3 is "J" when the proof is given and the
    // status holds J3. The byte array made by toLatin1() lives until the end of the full
    // expression, long enough for has() to read it.
    for (int i = 1; i <= 5; ++i)
        set(im, QStringLiteral("isja%1").arg(i),
            Value(jn(proven && has(QStringLiteral("J%1").arg(i).toLatin1()))));
    // The position in this array decides the field: isnein1 belongs to K1, isnein3 to N2 and
    // isnein6 to N6. K1 also serves isja0 above, and nachwmimpf decides which of the two becomes
    // "J".
    const char *nein[] = {"K1", "K2", "N2", "N4", "N5", "N6"};
    for (int i = 1; i <= 6; ++i)
        set(im, QStringLiteral("isnein%1").arg(i), Value(jn(!proven && has(nein[i - 1]))));
    set(im, QStringLiteral("moegldatum"), Value(!proven && has("N4") ? date(r, row, "ismmoeglab") : QDate()));
    set(im, QStringLiteral("meldedatum"), Value(!proven && has("N5") ? date(r, row, "ismmelddat") : QDate()));
    set(im, QStringLiteral("isfrist"), Value(QString()));
    set(im, QStringLiteral("isfristmode"), Value(QString()));

    // The reset has to come after the J/N fields are computed or before, but in any case ahead of
    // the first tick below, since it unticks the boxes that follow.
    resetimpfdaten();
    if (has("J0")) {
        tick("j0", true);
        tick("j0m1", day("j0nachwm1", "ism1dat"));
        tick("j0m2", day("j0nachwm2", "ism2dat"));
    }
    if (has("J1")) {
        tick("j1", true);
        tick("j1m2", day("j1nachwm2", "ism2dat"));
    }
    tick("j2", has("J2"));
    tick("j3", has("J3"));
    // The same columns serve several lines of the form: ism2dat belongs to J0, J1 and J4, and
    // ismmoeglab to J4 and N4. The code in the status decides which line shows the date.
    if (has("J4")) {
        tick("j4", true);
        tick("j4ki", day("j4kidatum", "ismmoeglab"));
        tick("j4m2", day("j4nachwm2", "ism2dat"));
    }
    tick("j5", has("J5"));
    tick("n6", has("N6"));
    if (has("N1")) {
        tick("n1", true);
        tick("n1mg", day("n1mgdatum", "ismmelddat"));
    }
    if (has("N2")) {
        tick("n2", true);
        QString z = r.value(row, QStringLiteral("ismzweifel")).toString();
        // Removes spaces and line breaks at both ends, so that a text made only of these counts as
        // empty and leaves the two blank lines in place.
        while (!z.isEmpty() && (z.front() == u' ' || z.front() == u'\r' || z.front() == u'\n'))
            z.remove(0, 1);
        while (!z.isEmpty() && (z.back() == u' ' || z.back() == u'\r' || z.back() == u'\n'))
            z.chop(1);
        if (!z.isEmpty()) {
            // The doubts are the client's text: made RTF-safe before they reach the form.
            QString rtf = fsRTFPlain(Value(z));
            // A short text is followed by one blank line for additions. The length is taken from
            // the plain text, because the RTF escapes would make it look longer: 119 characters
            // still get the line, 120 do not.
            if (z.size() < 120)
                rtf += QStringLiteral("\\par ") + QString(65, u'_');
            set(im, QStringLiteral("zweifel"), Value(rtf));
        }
    }
    tick("n7", has("N7"));
    tick("n8", has("N8"));
    if (has("N4")) {
        tick("n4", true);
        day("n4faellig", "ismmoeglab");
    }
    // ismmelddat is shared by two lines of the form. When N1 is in the status the date has already
    // been printed there and must not appear a second time.
    if (!has("N1"))
        tick("n4mg", day("n4mgdatum", "ismmelddat"));
}

// Takes the first two persons marked as guardians, in the order of lfdnr, into eb1 and eb2 and
// puts the joint values into eb. None is returned both for a child without rows and for rows of
// which none is marked as guardian. Failed can also come from reading an employer, when a guardian
// may already be filled in.
ReadOutcome bovertragsdaten::geterzberdaten(qint64 nKindNr)
{
    initerzberdaten();
    QueryResult r;
    if (nKindNr <= 0)
        return ReadOutcome::None;
    const ReadOutcome got = readDataRows(
        QStringLiteral("eb"), QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
        QStringLiteral("a.adrnr, a.einrichtng, a.einrichtn2, a.anrede, a.name, a.vorname, a.titel, "
                       "a.strasse, a.lkz, a.plz, a.wohnort, a.ortsteil, a.fax, a.email, a.email2, "
                       "a.konfess, a.telefon, a.telnum, a.gebdatum, a.staatsang, a.doppstaat, a.beruf, "
                       "a.herkunft, a.famstand, a.arbeitgeb, e.erzber, e.alleinerz, e.alleinsorg, "
                       "e.beitrzahl, e.bezzukind, e.lfdnr"),
        QStringLiteral("e.kindnr = ?"), {Value(nKindNr)}, QStringLiteral("e.lfdnr"), r);
    if (got != ReadOutcome::Rows || r.isEmpty())
        return got == ReadOutcome::Failed ? got : ReadOutcome::None;
    int k = 0;
    QStringList names;
    int male = 0, female = 0, vater = 0, mutter = 0;
    // The loop counts guardians, not rows. If the first row is not a guardian and the next two
    // are, these two become eb1 and eb2. Further guardians are ignored, also in the counts.
    for (int i = 0; i < r.size() && k < 2; ++i) {
        if (!flag(r, i, "erzber"))
            continue;
        ++k;
        const QString g = QStringLiteral("eb%1").arg(k);
        const auto put = [&](const char *field, const Value &v) { set(g, QString::fromLatin1(field), v); };
        const QString anrede = trimmed(r, i, "anrede"), name = trimmed(r, i, "name"),
                      vorname = trimmed(r, i, "vorname"), titel = trimmed(r, i, "titel");
        const QString vname = cwc(Value(titel), Value(cwc(Value(vorname), Value(name))));
        names << vname;
        put("adrnr", r.value(i, QStringLiteral("adrnr")));
        put("bezug", Value(trimmed(r, i, "bezzukind")));
        put("anrede", Value(anrede));
        put("name", Value(name));
        put("vorname", Value(vorname));
        put("titel", Value(titel));
        put("vname", Value(vname));
        for (const char *f :
             {"strasse", "plz", "wohnort", "ortsteil", "telefon", "fax", "email", "email2", "beruf"})
            put(f, Value(trimmed(r, i, f)));
        const QString po = plzort(trimmed(r, i, "lkz"), trimmed(r, i, "plz"), trimmed(r, i, "wohnort"));
        put("plzort", Value(po));
        put("anschrift", Value(cwk(Value(trimmed(r, i, "strasse")), Value(po))));
        // The column holds two numbers separated by "|", the work phone first and the mobile phone
        // second. If the second is missing, value(1) gives an empty text.
        const QStringList tel = r.value(i, QStringLiteral("telnum")).toString().split(u'|');
        put("teldienst", Value(tel.value(0).trimmed()));
        put("telmobil", Value(tel.value(1).trimmed()));
        put("gebdatum", r.value(i, QStringLiteral("gebdatum")));
        // The guardians' code texts are read as before: the definition tables of countries and
        // family states are not among the client's tables, so a lookup in them always fails.
        const auto codeText = [](const char *id, const char *table, const QString &code) {
            return definition(id, table, code).value_or(QString());
        };
        put("gebland", Value(codeText("la", "laender", trimmed(r, i, "herkunft"))));
        put("herkunft", Value(codeText("st", "stangeh", trimmed(r, i, "herkunft"))));
        const QString sa = codeText("st", "stangeh", trimmed(r, i, "staatsang"));
        const QString ds = codeText("st", "stangeh", trimmed(r, i, "doppstaat"));
        put("staatsang", Value(sa));
        put("doppstaat", Value(ds));
        put("staatsangehoerigkeiten", Value(cwk(Value(sa), Value(ds))));
        put("famstand", Value(codeText("fs", "famstand", trimmed(r, i, "famstand"))));
        put("konfess", Value(codeText("ko", "konfess", trimmed(r, i, "konfess"))));
        const bool ae = flag(r, i, "alleinerz"), as = flag(r, i, "alleinsorg"), eb = flag(r, i, "erzber");
        put("erzber", Value(jn(eb)));
        put("alleinerz", Value(jn(ae)));
        put("alleinsorge", Value(jn(as)));
        put("ae", Value(getcbstr(ae)));
        put("nae", Value(getcbstr(!ae)));
        put("as", Value(getcbstr(as)));
        put("nas", Value(getcbstr(!as)));
        put("eb", Value(getcbstr(eb)));
        put("neb", Value(getcbstr(!eb)));
        const qint64 employer = r.value(i, QStringLiteral("arbeitgeb")).toInt();
        QueryResult emp;
        const ReadOutcome empRead =
            employer <= 0 ? ReadOutcome::None
                          : readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                         QStringLiteral("a.einrichtng, a.titel, a.vorname, a.name"),
                                         QStringLiteral("a.adrnr = ?"), {Value(employer)}, QString(), emp);
        // An employer that could not be read stops the whole read, while a missing employer only
        // leaves arbgeber blank.
        if (empRead == ReadOutcome::Failed)
            return empRead;
        if (empRead == ReadOutcome::Rows && !emp.isEmpty()) {
            const QString inst = trimmed(emp, 0, "einrichtng");
            // The institution's name goes first; the title and names of a person are used only
            // when the employer's address has no institution.
            put("arbgeber", Value(!inst.isEmpty() ? inst
                                                  : cwc(Value(trimmed(emp, 0, "titel")),
                                                        Value(cwc(Value(trimmed(emp, 0, "vorname")),
                                                                  Value(trimmed(emp, 0, "name")))))));
        }
        // Gender from relation and form of address; the form of address wins.
        const QString rel = trimmed(r, i, "bezzukind").toLower();
        // The relation is searched for a part of the word, so "Stiefvater" counts as male. If it
        // contradicts the form of address, the latter decides: "Mutter" with "Herr" is male,
        // "Vater" with "Frau" is female. With neither hint the person is counted in neither group.
        const bool isMale =
            (rel.contains(QStringLiteral("vater")) && !anrede.startsWith(QStringLiteral("Frau"))) ||
            anrede.startsWith(QStringLiteral("Herr"));
        const bool isFemale =
            !isMale &&
            ((rel.contains(QStringLiteral("mutter")) && !anrede.startsWith(QStringLiteral("Herr"))) ||
             anrede.startsWith(QStringLiteral("Frau")));
        if (isMale) {
            ++male;
            // Keeps the position (1 or 2) of the first match, not a count. getbeitragszahlerdaten
            // builds the object name from it, so 2 leads to eb2, and 0 means that none was found.
            if (vater == 0)
                vater = k;
        } else if (isFemale) {
            ++female;
            if (mutter == 0)
                mutter = k;
        }
        const QString mail = trimmed(r, i, "email");
        // The first guardian's address is stored even when empty; the second one's is used only if
        // the first has none.
        if (k == 1 || text(QStringLiteral("eb"), QStringLiteral("email")).isEmpty())
            set(QStringLiteral("eb"), QStringLiteral("email"), Value(mail));
    }
    const QString eb = QStringLiteral("eb");
    set(eb, QStringLiteral("ebanz"), Value(qint64(k)));
    set(eb, QStringLiteral("vater"), Value(qint64(vater)));
    set(eb, QStringLiteral("mutter"), Value(qint64(mutter)));
    set(eb, QStringLiteral("ebanzmaennlich"), Value(qint64(male)));
    set(eb, QStringLiteral("ebanzweiblich"), Value(qint64(female)));
    set(eb, QStringLiteral("name"), Value(names.join(QStringLiteral(" und "))));
    // Checked only after the counts are stored, so eb holds proper zeros for a child whose rows
    // contain no guardian.
    if (k == 0)
        return ReadOutcome::None;

    const auto as = [](const QString &g) {
        return cwc(Value(text(g, QStringLiteral("anrede"))), Value(text(g, QStringLiteral("vname"))));
    };
    const QString a1 = text(QStringLiteral("eb1"), QStringLiteral("anschrift"));
    const QString a2 = text(QStringLiteral("eb2"), QStringLiteral("anschrift"));
    QString nameanschr;
    QStringList adresse;
    // Three forms of the address block: one guardian; two with different addresses, each named
    // with their own; two with the same address, which is then printed once. adresse is a postal
    // address, so with different addresses it names the first guardian only, as the address that
    // follows is that person's.
    if (k == 1) {
        nameanschr = as(QStringLiteral("eb1")) + kCR + a1;
        adresse << text(QStringLiteral("eb1"), QStringLiteral("vname"));
    } else if (a1 != a2) {
        nameanschr = as(QStringLiteral("eb1")) + QStringLiteral(", ") + a1 + QStringLiteral(" und ") + kCR +
                     as(QStringLiteral("eb2")) + QStringLiteral(", ") + a2;
        adresse << text(QStringLiteral("eb1"), QStringLiteral("vname"));
    } else {
        nameanschr =
            as(QStringLiteral("eb1")) + QStringLiteral(" und ") + as(QStringLiteral("eb2")) + kCR + a1;
        adresse << text(QStringLiteral("eb1"), QStringLiteral("vname"))
                << text(QStringLiteral("eb2"), QStringLiteral("vname"));
    }
    adresse << text(QStringLiteral("eb1"), QStringLiteral("ortsteil"))
            << text(QStringLiteral("eb1"), QStringLiteral("strasse"))
            << text(QStringLiteral("eb1"), QStringLiteral("plzort"));
    // Takes out the empty parts, for example a missing district, so that no blank lines appear in
    // the address.
    adresse.removeAll(QString());
    set(eb, QStringLiteral("nameanschr"), Value(nameanschr));
    set(eb, QStringLiteral("adresse"), Value(adresse.join(kCR)));

    const auto salutation = [](const QString &g) {
        return FormatBriefAnrede(
            Value(text(g, QStringLiteral("anrede"))), Value(text(g, QStringLiteral("titel"))),
            Value(text(g, QStringLiteral("name"))), Value(text(g, QStringLiteral("vorname"))));
    };
    const auto same = [](const char *field) {
        return text(QStringLiteral("eb1"), QString::fromLatin1(field)) ==
               text(QStringLiteral("eb2"), QString::fromLatin1(field));
    };
    QString briefanrede = salutation(QStringLiteral("eb1"));
    // The second guardian is addressed only when street, postcode and town are the same; otherwise
    // the salutation stays that of the first one.
    if (same("strasse") && same("plz") && same("wohnort")) {
        if (same("name")) {
            // With the same surname both are addressed as one family. With different names the
            // second salutation follows the first after a comma, on a new line and in lower case.
            // The general salutation is left as it is, since it already covers both.
            briefanrede =
                QStringLiteral("Sehr geehrte Familie ") + text(QStringLiteral("eb1"), QStringLiteral("name"));
        } else if (briefanrede != u"Sehr geehrte Damen und Herren") {
            briefanrede += u',' + kCR + lowerFirst(salutation(QStringLiteral("eb2")));
        }
    }
    set(eb, QStringLiteral("briefanrede"), Value(briefanrede));
    return ReadOutcome::Rows;
}

// Writes the payer into eb and, where both guardians owe the fee together, replaces name,
// salutation and debtor by a joint form. It returns false only for a failed read. A number without
// an address returns true and leaves the payer fields of eb as they were.
bool bovertragsdaten::getbeitragszahlerdaten(qint64 nAdrNr, const QString &cMode)
{
    QueryResult r;
    const QString eb = QStringLiteral("eb");
    const auto put = [&](const char *field, const Value &v) { set(eb, QString::fromLatin1(field), v); };
    const ReadOutcome got =
        nAdrNr <= 0 ? ReadOutcome::None
                    : readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                   QStringLiteral("a.adrid, a.einrichtng, a.einrichtn2, a.anrede, a.name, "
                                                  "a.vorname, a.titel, a.blz, a.bankname, a.kontonr, "
                                                  "a.kontoinh, a.iban, a.bic, a.strasse, a.lkz, a.plz, "
                                                  "a.wohnort, a.ortsteil, a.email, a.email2, a.extadrnr, "
                                                  "a.extadrpar, a.var1, a.var2"),
                                   QStringLiteral("a.adrnr = ?"), {Value(nAdrNr)}, QString(), r);
    if (got == ReadOutcome::Failed)
        return false;
    if (got == ReadOutcome::Rows && !r.isEmpty()) {
        const QString anrede = trimmed(r, 0, "anrede"), name = trimmed(r, 0, "name"),
                      vorname = trimmed(r, 0, "vorname"), titel = trimmed(r, 0, "titel");
        const QString vname = cwc(Value(titel), Value(cwc(Value(vorname), Value(name))));
        put("adrnr", Value(nAdrNr));
        for (const char *f : {"blz", "bankname", "kontonr", "bic"})
            put(f, Value(trimmed(r, 0, f)));
        put("iban", Value(formatIBAN(trimmed(r, 0, "iban"))));
        // An empty account holder is replaced by the payer's name only when lktoinhbeitragszahler
        // is set; otherwise the field stays empty.
        QString inh = trimmed(r, 0, "kontoinh");
        if (inh.isEmpty() && lktoinhbeitragszahler)
            inh = vname;
        put("kontoinh", Value(inh));
        // The mandate reference comes from the object sm, which therefore has to be filled before
        // this call. If sm does not exist, an empty value is used instead.
        const Value sm = globals().object(QStringLiteral("sm"))
                             ? globals().object(QStringLiteral("sm"))->value(QStringLiteral("mandref"))
                             : Value();
        put("mandref", Value(sm.toString().trimmed()));
        put("bzfadnr", Value(trimmed(r, 0, "extadrnr")));
        put("bzobjnr", Value(trimmed(r, 0, "extadrpar")));
        if (iskindertagespflege())
            put("qualifizierungszuschlag", Value(trimmed(r, 0, "var2")));
        put("bzadrid", Value(trimmed(r, 0, "adrid")));
        put("bzname", Value(name));
        put("bzvorname", Value(vorname));
        put("bztitel", Value(titel));
        put("bzvname", Value(vname));
        put("bzeinrichtung", Value(trimmed(r, 0, "einrichtng")));
        put("bzeinrichtung2", Value(trimmed(r, 0, "einrichtn2")));
        put("bzanrede", Value(anrede));
        put("bznanrede", Value(anrede));
        put("bzstrasse", Value(trimmed(r, 0, "strasse")));
        put("bzortsteil", Value(trimmed(r, 0, "ortsteil")));
        put("bzplz", Value(trimmed(r, 0, "plz")));
        put("bzort", Value(trimmed(r, 0, "wohnort")));
        put("bzplzort", Value(plzort(trimmed(r, 0, "lkz"), trimmed(r, 0, "plz"), trimmed(r, 0, "wohnort"))));
        put("bzemail", Value(trimmed(r, 0, "email")));
        put("bzemail2", Value(trimmed(r, 0, "email2")));
        put("bzschuldner", Value(vname));
        const QString br = FormatBriefAnrede(Value(anrede), Value(titel), Value(name), Value(vorname));
        put("bzbranrede", Value(br));
        put("bzbriefanrede", Value(br));
        put("bzanz", Value(qint64(1)));
    }
    // Reset before the early return below, so that the result of an earlier payer does not carry
    // over to one that is not checked for joint debtors.
    labweichendeschuldneradresse = false;

    // Both guardians as joint debtors: only for the contract's own payer, and only when
    // the payer read is one of the guardians taken (a payer 0 or a missing second guardian
    // never counts as one of them).
    const qint64 payer = obj(eb).value(QStringLiteral("adrnr")).toInt();
    const qint64 g1 = obj(QStringLiteral("eb1")).value(QStringLiteral("adrnr")).toInt();
    const qint64 g2 = obj(QStringLiteral("eb2")).value(QStringLiteral("adrnr")).toInt();
    if (!lbeideebschuldner || !cMode.isEmpty() || payer <= 0 || (payer != g1 && payer != g2))
        return true;
    const qint64 vater = obj(eb).value(QStringLiteral("vater")).toInt();
    const qint64 mutter = obj(eb).value(QStringLiteral("mutter")).toInt();
    const qint64 men = obj(eb).value(QStringLiteral("ebanzmaennlich")).toInt();
    const qint64 women = obj(eb).value(QStringLiteral("ebanzweiblich")).toInt();
    const auto t = [](const QString &g, const char *f) { return text(g, QString::fromLatin1(f)); };
    const auto salutation = [&t](const QString &g) {
        return FormatBriefAnrede(Value(t(g, "anrede")), Value(t(g, "titel")), Value(t(g, "name")),
                                 Value(t(g, "vorname")));
    };
    const QString e1 = QStringLiteral("eb1"), e2 = QStringLiteral("eb2");
    const bool two = g1 > 0 && g2 > 0;
    // A joint form needs two guardians whose genders fit together: a father and a mother, two men
    // or two women. If one of them could not be classified, the last branch applies and only the
    // first guardian is named as debtor.
    if (two && ((vater != 0 && mutter != 0) || men == 2 || women == 2)) {
        // The same address: guardian 2's street is guardian 1's, perhaps written without
        // the house number; an empty street is no address to compare.
        const QString s1 = t(e1, "strasse"), s2 = t(e2, "strasse");
        const bool sameStreet = s1 == s2 || (!s2.isEmpty() && s1.startsWith(s2));
        if (sameStreet && t(e1, "plzort") == t(e2, "plzort")) {
            if (vater != 0 && mutter != 0) {
                // vater and mutter are positions, so with the father second and the mother first f
                // becomes "eb2" and m "eb1". The names are then printed in a fixed order,
                // regardless of the order in which the two were read.
                const QString f = QStringLiteral("eb%1").arg(vater), m = QStringLiteral("eb%1").arg(mutter);
                put("bzanrede", Value(QStringLiteral("Herrn und Frau")));
                // A shared surname is printed once: "Hans" and "Anna Muster" give "Hans und Anna
                // Muster". Different surnames are printed in full on two lines.
                if (t(f, "name") == t(m, "name"))
                    put("bzvname", Value(cwc(Value(t(f, "titel")), Value(t(f, "vorname"))) +
                                         QStringLiteral(" und ") + t(m, "vname")));
                else
                    put("bzvname", Value(t(f, "vname") + kCR + QStringLiteral("und ") + t(m, "vname")));
                put("bzschuldner", Value(t(f, "vname") + QStringLiteral(" und ") + t(m, "vname") +
                                         QStringLiteral(", ") + t(e1, "anschrift")));
                // The salutation starts with the mother, unlike the name lines above, which start
                // with the father; the father's part follows in lower case after the comma.
                put("bzbriefanrede", Value(salutation(m) + u',' + kCR + lowerFirst(salutation(f))));
            } else {
                put("bzanrede", Value(QString()));
                put("bzvname", Value(t(e1, "vname") + kCR + QStringLiteral("und ") + t(e2, "vname")));
                put("bzschuldner", Value(t(e1, "vname") + QStringLiteral(" und ") + t(e2, "vname") +
                                         QStringLiteral(", ") + t(e1, "anschrift")));
                put("bzbriefanrede", Value(salutation(e1) + u',' + kCR + lowerFirst(salutation(e2))));
            }
        } else {
            // With different addresses only the debtor text names both guardians, each with their
            // own address. The other fields keep the payer's own name and address, and the flag
            // tells the caller that the addresses differ.
            labweichendeschuldneradresse = true;
            put("bzschuldner",
                Value(t(e1, "vname") + QStringLiteral(", ") + t(e1, "anschrift") + QStringLiteral(" und ") +
                      kCR + t(e2, "vname") + QStringLiteral(", ") + t(e2, "anschrift")));
        }
    } else {
        put("bzschuldner", Value(t(e1, "vname") + kCR + t(e1, "anschrift")));
    }
    // Replaces a missing or general salutation by one for the parents; a personal one is kept.
    const QString br = t(eb, "bzbranrede");
    if (br.isEmpty() || br == u"Sehr geehrte Damen und Herren")
        put("bzbranrede", Value(QStringLiteral("Sehr geehrte Eltern")));
    // The payer was counted as 1 above; in the joint case the number of guardians taken replaces
    // it.
    put("bzanz", obj(eb).value(QStringLiteral("ebanz")));
    return true;
}

// Exchanges the payer's name and address in eb for those of a guardian. Without lReset it takes a
// guardian other than nAdrNr: with 10 and 20 as guardians, 10 gives eb2, while 20 or an unrelated
// 30 gives eb1. With lReset it takes the guardian who has that number, so 20 gives eb2 and
// restores that person's data.
bool bovertragsdaten::setalternativeschuldneradresse(qint64 nAdrNr, bool lReset)
{
    const qint64 g1 = obj(QStringLiteral("eb1")).value(QStringLiteral("adrnr")).toInt();
    const qint64 g2 = obj(QStringLiteral("eb2")).value(QStringLiteral("adrnr")).toInt();
    QString src;
    if (!lReset)
        src = nAdrNr != g1 && g1 > 0   ? QStringLiteral("eb1")
              : nAdrNr != g2 && g2 > 0 ? QStringLiteral("eb2")
                                       : QString();
    else
        src = nAdrNr == g1 ? QStringLiteral("eb1") : nAdrNr == g2 ? QStringLiteral("eb2") : QString();
    // When no guardian fits, eb is left unchanged. The result is true in this case as well, so a
    // caller cannot tell from it whether something was exchanged.
    if (src.isEmpty())
        return true;
    // Each pair names the target field in eb and the source field in the guardian's object. Only
    // name and postal address are listed; the bank details, e-mail addresses, salutation and
    // address number in eb stay those of the payer.
    const QStringList pairs{QStringLiteral("bzname=name"),         QStringLiteral("bzvorname=vorname"),
                            QStringLiteral("bzvname=vname"),       QStringLiteral("bztitel=titel"),
                            QStringLiteral("bzanrede=anrede"),     QStringLiteral("bzstrasse=strasse"),
                            QStringLiteral("bzortsteil=ortsteil"), QStringLiteral("bzplz=plz"),
                            QStringLiteral("bzort=wohnort"),       QStringLiteral("bzplzort=plzort")};
    for (const QString &p : pairs) {
        const QStringList kv = p.split(u'=');
        set(QStringLiteral("eb"), kv.at(0), obj(src).value(kv.at(1)));
    }
    return true;
}

} // namespace kita
