/*
 * Fills the named global data objects "ma", "mb", "brief" and "frmt" from rows of the system
 * tables, so that their values can be read as properties by name. The functions share no state but
 * these objects in globals(). createStdDataObjects must run before createStdManBankObjects, which
 * adds its account properties to the "ma" object and does nothing when that is missing. The letter
 * functions first lay down defaults and then overwrite them, first from the definition and then
 * from the client's own texts. The format functions look up the client's table "formate" and the
 * system table "sysfrmt", and can copy a row from the second to the first.
 */
#include "reports/dataobjects.h"

#include "data/mandef.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "reports/auswert.h"
#include "reports/hooks.h"
#include "reports/letterformat.h"
#include "reports/systemrows.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

// The client number is bound as a parameter, but order is appended to the SQL text as it stands:
// it must begin with a blank and must not carry user input.
QueryResult clientRows(const QString &table, const QString &order, qint64 mannr)
{
    return systemRows(table, QStringLiteral(" WHERE mannr = ?") + order, {Value(mannr)});
}

} // namespace

// The code is matched without regard to case or outer blanks. The result is padded to 13
// characters, the length of "Mittelfranken": "ob" gives "Oberbayern" and three blanks. An unknown
// code gives 13 blanks, not an empty string, so trim before testing for empty.
QString getBezirkName(const QString &code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("MF"), QStringLiteral("Mittelfranken")},
        {QStringLiteral("NB"), QStringLiteral("Niederbayern")},
        {QStringLiteral("OB"), QStringLiteral("Oberbayern")},
        {QStringLiteral("OF"), QStringLiteral("Oberfranken")},
        {QStringLiteral("OP"), QStringLiteral("Oberpfalz")},
        {QStringLiteral("SW"), QStringLiteral("Schwaben")},
        {QStringLiteral("UF"), QStringLiteral("Unterfranken")},
    };
    return names.value(code.trimmed().toUpper()).leftJustified(13, u' ');
}

void createStdDataObjects()
{
    // The account properties start out empty, so they exist for a client without a bank account
    // too; createStdManBankObjects fills them from the first account.
    DataObject &mb = globals().createObject(QStringLiteral("mb"));
    for (const char *f : {"name", "kontonr", "blz", "iban", "bic", "kontoinh"})
        mb.addProperty(QString::fromLatin1(f), QString());

    const QueryResult m = clientRows(QStringLiteral("sysman"), QString(), appContext().clientNumber());
    auto has = [&](const char *name) { return m.columnIndex(QString::fromLatin1(name)) >= 0; };
    // True when the column exists and has type C, M or X. A column of the same name but another
    // type is left out, and its property stays empty.
    auto hasText = [&](const char *name) {
        const int i = m.columnIndex(QString::fromLatin1(name));
        return i >= 0 &&
               (m.columns.at(i).type == u'C' || m.columns.at(i).type == u'M' || m.columns.at(i).type == u'X');
    };
    // Not every client table holds all of these columns; a missing one reads as empty.
    auto col = [&](const char *name) {
        const Value v = m.valueOr(0, QString::fromLatin1(name));
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    DataObject &ma = globals().createObject(QStringLiteral("ma"));
    auto add = [&](const char *field, const QString &v) { ma.addProperty(QString::fromLatin1(field), v); };
    add("datum", fd4(appContext().today()));
    add("mannr", QString::number(appContext().clientNumber()));
    add("id", col("id"));
    add("name", col("name"));
    add("name2", col("name2"));
    add("einrichtungsname", cwc(col("name"), col("name2")));
    add("zusatz", hasText("zusatz") ? col("zusatz") : QString());
    add("strasse", col("strasse"));
    add("lkz", col("lkz"));
    add("plz", col("plz"));
    add("ort", col("ort"));
    add("einrichtng", col("einrichtng"));
    add("ansprechp", col("ansprechp"));
    add("telefon", col("telefon"));
    add("fax", col("fax"));
    add("email", col("email"));
    add("webseite", col("webseite"));
    // Here the property and the column have different names, as with kurzname and dsbeauftragt
    // below; renaming one side must not be carried over to the other unthinkingly.
    add("glaeubigerid", col("sepaglid"));
    add("ustidnr", hasText("ustidnr") ? col("ustidnr") : QString());
    // The trim takes off the padding of getBezirkName, so an unknown code ends as an empty text.
    add("bezirk", has("bezirk") ? getBezirkName(col("bezirk")).trimmed() : QString());
    add("kurzname", col("kname"));
    add("region", col("region"));
    add("einrart", col("einrart"));
    add("trname", col("trname"));
    add("trname2", col("trname2"));
    add("traegername", cwc(col("trname"), col("trname2")));
    for (const char *f : {"trstrasse", "trlkz", "trplz", "trort", "trtelefon", "trfax", "tremail", "trvertr",
                          "transprech", "einrnummer", "einrnrkir"})
        add(f, col(f));
    add("dsbeauftragt", col("dsbeauftr"));

    // The opening times Monday to Friday as the client's week-time table holds them.
    QStringList cells;
    QString description;
    const auto &weekTimes = reportsHooks().weekTimes;
    // The hook may be unset or may fail after filling part of its output, so both results are
    // cleared and the properties below come out empty rather than half filled.
    if (!weekTimes || !weekTimes(col("zeiten"), cells, description)) {
        cells.clear();
        description.clear();
    }
    // Two cells per weekday, in the order the hook delivers them: index 4 goes to "miv".
    // QStringList::value gives an empty string past the end, so a short list still yields all ten
    // properties.
    static const char *const times[] = {"mov", "mob", "div", "dib", "miv", "mib", "dov", "dob", "frv", "frb"};
    for (int i = 0; i < 10; ++i)
        add(times[i], cells.value(i));
    add("oeffnungszeiten", description);
    for (const char *f : {"info1", "info2", "info3", "info4", "info5"})
        add(f, col(f));
}

void createStdManBankObjects()
{
    DataObject *ma = globals().object(QStringLiteral("ma"));
    if (!ma)
        return;
    // Six fields for three accounts give 18 properties, "bvname1" to "bvktoinh3", created up
    // front. With one account stored, those ending in 2 and 3 exist but stay empty.
    static const char *const fields[] = {"bvname", "bvkto", "bvblz", "bvbic", "bviban", "bvktoinh"};
    for (const char *f : fields)
        for (int n = 1; n <= 3; ++n)
            ma->addProperty(QString::fromLatin1(f) + QString::number(n), QString());
    // The order decides which account becomes number 1 and so also fills "mb"; rows after the
    // third are ignored.
    const QueryResult b = clientRows(QStringLiteral("sysmba"), QStringLiteral(" ORDER BY lfdnr, banknr"),
                                     appContext().clientNumber());
    const int n = std::min(3, int(b.size()));
    for (int i = 0; i < n; ++i) {
        auto col = [&](const char *name) {
            const Value v = b.valueOr(i, QString::fromLatin1(name));
            return v.isNull() ? QString() : v.toString().trimmed();
        };
        const QString k = QString::number(i + 1);
        ma->setProperty(QStringLiteral("bvname") + k, col("name"));
        ma->setProperty(QStringLiteral("bvkto") + k, col("kontonr"));
        ma->setProperty(QStringLiteral("bvblz") + k, col("blz"));
        ma->setProperty(QStringLiteral("bvbic") + k, col("bic"));
        ma->setProperty(QStringLiteral("bviban") + k, formatIBAN(col("iban")).trimmed());
        ma->setProperty(QStringLiteral("bvktoinh") + k, col("kontoinh"));
        if (i == 0) {
            DataObject &mb = globals().object(QStringLiteral("mb"))
                                 ? *globals().object(QStringLiteral("mb"))
                                 : globals().createObject(QStringLiteral("mb"));
            mb.addProperty(QStringLiteral("name"), col("name"));
            mb.addProperty(QStringLiteral("kontonr"), col("kontonr"));
            mb.addProperty(QStringLiteral("blz"), col("blz"));
            mb.addProperty(QStringLiteral("iban"), formatIBAN(col("iban")).trimmed());
            mb.addProperty(QStringLiteral("bic"), col("bic"));
            mb.addProperty(QStringLiteral("kontoinh"), col("kontoinh"));
        }
    }
    // No account and one account both take the singular label.
    ma->addProperty(QStringLiteral("bvlabel"),
                    n > 1 ? QStringLiteral("Bankverbindungen") : QStringLiteral("Bankverbindung"));
}

void removeStdDataObjects()
{
    for (const char *name : {"ma", "mb", "adr"})
        globals().releaseObject(QString::fromLatin1(name));
}

// Texts start empty, the three print flags on and the two options off; setBriefDaten relies on
// these defaults whenever it returns false.
void createBriefDaten()
{
    DataObject &b = globals().createObject(QStringLiteral("brief"));
    for (const char *f :
         {"betreff", "einleitung", "hauptteil", "abschluss", "formattext", "reportname", "bereich"})
        b.addProperty(QString::fromLatin1(f), QString());
    for (const char *f : {"druckekopf", "druckebank", "druckerenr"})
        b.addProperty(QString::fromLatin1(f), true);
    b.addProperty(QStringLiteral("varopt1"), false);
    b.addProperty(QStringLiteral("varopt2"), false);
}

void removeBriefDaten()
{
    globals().releaseObject(QStringLiteral("brief"));
}

// A non-blank nBriefFormatNr or a blank cID ends the call with the defaults in place and false.
// True means that a definition row was found and loaded.
bool setBriefDaten(const QString &cID, const QString &nBriefFormatNr)
{
    // Comes before any check, so that a failed call leaves the defaults and not the texts of the
    // previous letter.
    createBriefDaten();
    if (!nBriefFormatNr.trimmed().isEmpty() || cID.trimmed().isEmpty())
        return false;
    registerReportTables();
    const QueryResult r = systemRows(QStringLiteral("auswert"), QStringLiteral(" WHERE trim(id) = ? LIMIT 1"),
                                     {Value(cID.trimmed())});
    if (r.isEmpty())
        return false;
    DataObject &b = *globals().object(QStringLiteral("brief"));
    for (const char *f :
         {"betreff", "einleitung", "hauptteil", "abschluss", "formattext", "reportname", "bereich"})
        b.setProperty(QString::fromLatin1(f), rtcr(r.value(0, QString::fromLatin1(f)).toString()));
    for (const char *f : {"druckekopf", "druckebank", "druckerenr"})
        b.setProperty(QString::fromLatin1(f), istrue(r.value(0, QString::fromLatin1(f))));

    // The client's own version: subject, introduction, main text, closing, the first two flags.
    if (const std::optional<LetterTexts> own = clientLetterTexts(cID)) {
        // Must follow the two loops above, since it replaces their values. The formattext,
        // reportname, bereich and druckerenr properties keep those of the definition.
        b.setProperty(QStringLiteral("betreff"), own->betreff);
        b.setProperty(QStringLiteral("einleitung"), own->einleitung);
        b.setProperty(QStringLiteral("hauptteil"), own->hauptteil);
        b.setProperty(QStringLiteral("abschluss"), own->abschluss);
        b.setProperty(QStringLiteral("druckekopf"), own->druckekopf);
        b.setProperty(QStringLiteral("druckebank"), own->druckebank);
    }
    return true;
}

namespace {

QueryResult formatRow(const QString &table, const QString &id)
{
    return systemRows(table, QStringLiteral(" WHERE trim(id) = ? LIMIT 1"), {Value(id.trimmed())});
}

} // namespace

// The client's own row wins; "sysfrmt" is tried only for an id beginning with S or s. When neither
// has the id, the result is false and "frmt" is left as it was.
bool SetFormatDaten(const QString &cID)
{
    registerReportTables();
    QueryResult r = formatRow(QStringLiteral("formate"), cID);
    if (r.isEmpty() && cID.trimmed().startsWith(u'S', Qt::CaseInsensitive))
        r = formatRow(QStringLiteral("sysfrmt"), cID);
    if (r.isEmpty())
        return false;
    DataObject &frmt = globals().createObject(QStringLiteral("frmt"));
    // The properties follow the columns of the row found, with names in lower case and values
    // taken over unconverted.
    for (int i = 0; i < r.columns.size(); ++i)
        frmt.addProperty(r.columns.at(i).name.toLower(), r.rows.at(0).at(i));
    return true;
}

QString GetFormatBez(const QString &cFormatID)
{
    return formatRow(QStringLiteral("formate"), cFormatID)
        .value(0, QStringLiteral("bez"))
        .toString()
        .trimmed();
}

// Looks only in "formate": an id held in "sysfrmt" alone is not found, and a row with a blank bez
// counts as no format.
bool isFormatWithID(const QString &cFormatID)
{
    return !GetFormatBez(cFormatID).isEmpty();
}

// Puts the system format into the client's table under the same id. An existing client row is
// overwritten in the fields listed below, so the client's changes to them are lost.
bool setCopyOfStdFormat(const QString &cFormatID)
{
    registerReportTables();
    const QueryResult std = formatRow(QStringLiteral("sysfrmt"), cFormatID);
    if (std.isEmpty())
        return false;
    boformat bo;
    const Value id = std.value(0, QStringLiteral("id"));
    // The id is taken from the row found, not from the parameter, so it is used as stored. A
    // record already there is updated; otherwise a new one is started and given the id.
    if (!bo.read(id)) {
        bo.new_();
        bo.ds.set(QStringLiteral("id"), id);
    }
    for (const char *f : {"id", "bez", "styles", "head", "g1", "g2", "g3", "detail", "subdetail", "f3", "f2",
                          "f1", "foot", "opt"})
        bo.ds.set(QString::fromLatin1(f), std.value(0, QString::fromLatin1(f)));
    return bo.write();
}

} // namespace kita
