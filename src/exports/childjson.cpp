/*
 * Exports the active client's children, contacts, child-to-contact relations, paying companies and
 * subsidy sponsors as five JSON files in the temp folder. export_ checks the facility number and
 * the folder, then runs the five writers in turn and puts their files in place together. A writer
 * opens its file, reads its tables, builds one record after another in the shared builder ojb and
 * closes the file. The records refer to one another by the ids externalid forms, so the writers
 * must keep using it alike. A failed read is remembered in m_readfailed, which stops the later
 * writers and keeps the whole set from being placed.
 */
#include "exports/childjson.h"

#include "data/datareader.h"
#include "exports/hooks.h"
#include "io/fileplacement.h"
#include "io/safefile.h"
#include "reports/systemrows.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace kita {

namespace {

// One JSON value as text, escaped by Qt's writer.
QString jsonText(const QJsonValue &v)
{
    // QJsonDocument takes an array or an object at its top level, not a bare value. The value is
    // therefore wrapped in an array and the two brackets are cut off again: ["a\"b"] becomes
    // "a\"b", with its quotes and escapes kept.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QString text(const QueryResult &r, int row, const char *field)
{
    return r.value(row, QString::fromLatin1(field)).toString();
}

bool flag(const QueryResult &r, int row, const char *field)
{
    return r.value(row, QString::fromLatin1(field)).toBool();
}

qint64 number(const QueryResult &r, int row, const char *field)
{
    return r.value(row, QString::fromLatin1(field)).toInt();
}

QString joinBlank(const QStringList &parts)
{
    // Blank parts are left out, so no double or leading blanks arise: "Dr.", "" and " Berg " give
    // "Dr. Berg".
    QStringList out;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.join(u' ');
}

QString childState(const QString &status)
{
    // The code is compared as it stands, without trimming. Whatever matches none of the four, an
    // empty status included, ends as waitlist3.
    if (status == u"+")
        return QStringLiteral("accepted");
    if (status == u"a")
        return QStringLiteral("denied");
    if (status == u"1")
        return QStringLiteral("waitlist1");
    if (status == u"2")
        return QStringLiteral("waitlist2");
    return QStringLiteral("waitlist3");
}

QString gender(const QString &g)
{
    // Just the lower-case letters count. An empty or other entry gives "unknown", which is
    // distinct from the "undefined" of "d".
    if (g == u"m")
        return QStringLiteral("male");
    if (g == u"w")
        return QStringLiteral("female");
    if (g == u"d")
        return QStringLiteral("undefined");
    return QStringLiteral("unknown");
}

QString salutation(const QString &anrede)
{
    const QString a = anrede.trimmed();
    // "Frau" must be the whole text, while "Herr" need only begin it, so that "Herrn" gives MR as
    // well. Other forms of address, and an empty one, give X.
    if (a == u"Frau")
        return QStringLiteral("MRS");
    if (a.startsWith(u"Herr"))
        return QStringLiteral("MR");
    return QStringLiteral("X");
}

// The language ids of the child's language text (the import converter's, from the
// program's language table): ids, never the languages' names.
QStringList languageIds(const QString &sprache)
{
    // Without an installed hook the list is empty. The caller reads it with value(), which then
    // yields empty texts instead of reaching past the end.
    return exportsHooks().languageIds ? exportsHooks().languageIds(sprache) : QStringList();
}

QString attributes(const QString &merkmale)
{
    // The separators at the two ends are removed before the inner ones are replaced, otherwise the
    // text would begin or end with a comma: ";a;b;" becomes "a, b".
    QString m = merkmale.trimmed();
    if (m.startsWith(u';'))
        m.remove(0, 1);
    if (m.endsWith(u';'))
        m.chop(1);
    return m.replace(u';', QStringLiteral(", "));
}

QString telItem(const QString &telnum, int n)
{
    // n counts from 1, section from 0. In "030|0170" item 2 is "0170"; an item beyond the last one
    // is empty.
    return telnum.section(u'|', n - 1, n - 1).trimmed();
}

// The three-letter prefix of an outside payer; "SUB" (a subsidy sponsor) otherwise.
QString payerPrefix(const QString &extadrpar)
{
    // Only the length decides: " abc " gives "ABC", while an empty text or "AB12" gives "SUB".
    // writefirmen and writeextbz both split the payers by this result, so a change here moves
    // addresses from one file to the other.
    const QString p = extadrpar.trimmed().toUpper();
    return p.size() == 3 ? p : QStringLiteral("SUB");
}

// The prefix a. is the table alias used in Addresses::read. A column that a writer takes from the
// address rows has to be listed here first.
const char *const kAddressFields =
    "a.adrnr, a.einrichtng, a.anrede, a.titel, a.name, a.vorname, a.strasse, a.plz, a.wohnort, a.telefon, "
    "a.telnum, a.email, a.kontoinh, a.bankname, a.iban, a.bic, a.gebdatum, a.staatsang, a.herkunft, "
    "a.arbeitgeb, a.beruf, a.bzahler, a.extadrpar, a.extadrnr";

// The address records of the client by number, with their latest mandate.
struct Addresses
{
    // byNr and mandate hold row positions in rows and mandates, so neither result may be sorted or
    // replaced without building the maps again.
    QueryResult rows;
    // Address number to row of rows; it also finds an employer, which is itself an address.
    QHash<qint64, int> byNr;
    QHash<qint64, int> mandate; // address number -> row of mandates
    QueryResult mandates;

    // Failed when either table could not be read; then nothing is kept.
    ReadOutcome read()
    {
        // The second read is not started when the first has failed. The sort order of the mandates
        // matters: within an address the one with the latest gueltigab comes first, and among
        // equal days the one with the highest smnr.
        if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                         QString::fromLatin1(kAddressFields), QString(), {}, QStringLiteral("a.adrnr"),
                         rows) == ReadOutcome::Failed ||
            readDataRows(QStringLiteral("sm"), QStringLiteral("%d\\smandat m"),
                         QStringLiteral("m.adrnr, m.referenz, m.gueltigab"), QStringLiteral("m.adrnr > 0"),
                         {}, QStringLiteral("m.adrnr, m.gueltigab DESC, m.smnr DESC"),
                         mandates) == ReadOutcome::Failed)
            return ReadOutcome::Failed;
        for (int i = 0; i < rows.size(); ++i)
            byNr.insert(number(rows, i, "adrnr"), i);
        // The first row of an address wins, which by the sort order is its latest mandate. If
        // address 7 has rows 3 and 4, row 3 is kept; a plain insert without the check would end
        // with row 4, the older one.
        for (int i = 0; i < mandates.size(); ++i)
            if (!mandate.contains(number(mandates, i, "adrnr")))
                mandate.insert(number(mandates, i, "adrnr"), i);
        // An empty address table is None, not Failed. The writers stop on Failed alone, so an
        // empty table leads to a file with no address records in it.
        return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
    }
};

} // namespace

// Starts a new record. The builder is reused for record after record, and without this call the
// members of the previous one would be written again with the next.
void xJSONBuilder::openroot()
{
    m_members.clear();
    m_text.clear();
}

// Appends one member; the members appear in the order of the calls, and a key given twice would
// appear twice. Of cType just the first letter counts, in either case, and an empty type is
// treated as text.
void xJSONBuilder::addelement(const QString &cKey, const Value &vValue, const QString &cType, bool lFlag)
{
    Q_UNUSED(lFlag);
    QJsonValue v;
    const QChar type = cType.isEmpty() ? u'C' : cType.at(0).toUpper();
    if (type == u'D') {
        // A missing or invalid date becomes null and not an empty text, so a reader can tell it
        // from a date in ISO form such as "2000-01-31".
        const QDate d = vValue.toDate();
        v = d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
    } else if (type == u'N') {
        // A null number is written as 0, so the member keeps its numeric type.
        v = vValue.isNull() ? QJsonValue(0) : QJsonValue(vValue.toInt());
    } else if (type == u'L') {
        v = vValue.toBool();
    } else {
        // Any other type letter is handled as text. A null value gives "", so the member is
        // present in the record even when the column is empty.
        v = vValue.isNull() ? QString() : vValue.toString();
    }
    // Key and value both pass through jsonText, so quotes, backslashes and line breaks in the data
    // cannot break the record.
    m_members << jsonText(cKey) + QStringLiteral(":") + jsonText(v);
}

void xJSONBuilder::endroot()
{
    // The record text exists from here on: openroot empties it and addelement collects members
    // without touching it. Two members give, for example, {"a":"x","b":1}; none give {}.
    m_text = u'{' + m_members.join(u',') + u'}';
}

boKindJSONExporter::boKindJSONExporter() = default;
boKindJSONExporter::~boKindJSONExporter() = default;

QString boKindJSONExporter::externalid(qint64 nr) const
{
    // Facility "1234" and number 56 give "1234-56". The number is unique within its own table
    // only: child 56 and address 56 share this id and are told apart by the file or the member
    // that names it.
    return m_einrnummer + u'-' + QString::number(nr);
}

// Returns true when the five files were written and put in place. The argument has no influence;
// the client comes from the application context.
bool boKindJSONExporter::export_(const Value &)
{
    // The results of an earlier run are cleared before the first check, so that a run that ends
    // early does not show the former files as its own.
    cwrittenfiles.clear();
    nwrittencounts.clear();
    m_readfailed = false;
    cexportpath = appContext().path(Folder::Tmp);
    const QueryResult man = systemRows(QStringLiteral("sysman"), QStringLiteral(" WHERE mannr = ?"),
                                       {Value(appContext().clientNumber())});
    // Read once here and used by externalid in the writers, so it has to be set before the first
    // of them runs.
    m_einrnummer =
        man.isEmpty() ? QString() : man.valueOr(0, QStringLiteral("einrnummer")).toString().trimmed();
    if (m_einrnummer.isEmpty()) {
        // Without it the ids of two facilities could meet in the system they are loaded into.
        MsgErr(QStringLiteral("Für den Mandanten ist keine Einrichtungsnummer hinterlegt. Die Daten können "
                              "nicht exportiert werden."));
        return false;
    }
    // mkpath also succeeds for a folder that already exists, so this ends the run for an empty
    // setting or a folder that cannot be created.
    if (cexportpath.isEmpty() || !QDir().mkpath(cexportpath)) {
        MsgErr(QStringLiteral("Das Verzeichnis für temporäre Dateien ist nicht verfügbar."));
        return false;
    }
    // The files refer to each other: all that were written are put in place together.
    FilePlacementScope scope;
    // After a failed read, told by the reader, no further file is read.
    bool all = writekinder();
    // The writer stands before all in the condition, so it runs even when an earlier file could
    // not be created or written. Only a failed read keeps it from running. With the two swapped,
    // one file that cannot be opened would stop the remaining ones.
    all = !m_readfailed && writeadressen() && all;
    all = !m_readfailed && writeerzber() && all;
    all = !m_readfailed && writefirmen() && all;
    all = !m_readfailed && writeextbz() && all;
    if (m_readfailed) {
        // A file lacking rows that could not be read would pass for the client's data, and
        // the others name its records: none is placed.
        cwrittenfiles.clear();
        nwrittencounts.clear();
        return false;
    }
    // Reached also when a single file failed for another reason than reading. The files that were
    // written are then still placed, but the result stays false and the closing message is left
    // out.
    if (!scope.place()) {
        MsgErr(QStringLiteral("Die Exportdateien konnten nicht abgelegt werden.\n") + scope.failure());
        cwrittenfiles.clear();
        return false;
    }
    // Every file written is announced, whether or not the last one holds records.
    // With what each holds: the records written, not the ones looked at.
    if (all && !cwrittenfiles.isEmpty()) {
        // The two lists run in parallel, file i with count i, because closeexportfile appends to
        // both at once.
        QString counts;
        for (qsizetype i = 0; i < cwrittenfiles.size(); ++i)
            counts += u'\n' + QFileInfo(cwrittenfiles.at(i)).fileName() + QStringLiteral(": ") +
                      QString::number(nwrittencounts.value(i)) + QStringLiteral(" Datensätze");
        MsgInfo(QStringLiteral("Daten wurden in das Verzeichnis\n\n") +
                QDir::toNativeSeparators(cexportpath) + QStringLiteral("\n\nexportiert!\n") + counts);
    }
    return all;
}

// Begins the file of one subject, which gives both the file name and the name of the array inside:
// "child" leads to child.json beginning with { "childs" : [. After false there is no file, and the
// writer must return without adding records.
bool boKindJSONExporter::openexportfile(const QString &cSubject)
{
    csubject = cSubject;
    cexportfilename = QDir(cexportpath).filePath(cSubject + QStringLiteral(".json"));
    // Must start at 0 for each file, since writeexportset decides by it whether a comma is needed.
    nexportcount = 0;
    m_file = std::make_unique<SafeFile>(cexportfilename);
    if (!m_file->open()) {
        MsgErr(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(cexportfilename) +
               QStringLiteral(" konnte nicht angelegt werden.\n") + m_file->errorString());
        // Without an open file there must be no SafeFile left, since writeline and closeexportfile
        // take its presence as the sign that one is being written.
        m_file.reset();
        return false;
    }
    writeline(QStringLiteral("{ \"") + cSubject + QStringLiteral("s\" : ["));
    // The status window opens after the file does, so from here on a writer has to leave through
    // closeexportfile or dropexportfile, which both close it.
    prompter().statusOpen(QStringLiteral("Daten exportieren"),
                          cSubject + QStringLiteral("s werden ausgegeben...\n") +
                              QDir::toNativeSeparators(cexportfilename));
    return true;
}

bool boKindJSONExporter::writeline(const QString &line)
{
    // Lines are written as UTF-8 with a carriage return and line feed. Without a file nothing is
    // written and the result is false.
    return m_file && m_file->write((line + QStringLiteral("\r\n")).toUtf8());
}

void boKindJSONExporter::writeexportset()
{
    // The comma stands before a record, from the second one on, and not after it: JSON allows none
    // behind the last element, and here it is not known whether another record follows.
    writeline((nexportcount > 0 ? QStringLiteral(", ") : QString()) + ojb.getstr());
    ++nexportcount;
    prompter().statusText(csubject + QStringLiteral("s exportiert...\n") +
                          QDir::toNativeSeparators(cexportfilename));
}

bool boKindJSONExporter::failed(ReadOutcome read)
{
    // Once set, the flag stays set until the next export_, and the result is then true even for a
    // read that succeeded. Chained with || in the writers, the calls stop at the first failed
    // read, so the later tables are not queried.
    m_readfailed = m_readfailed || read == ReadOutcome::Failed;
    return m_readfailed;
}

// Gives up the current file: the SafeFile is dropped without a commit, and the file enters neither
// list. The result is a constant false so that a writer can return it directly.
bool boKindJSONExporter::dropexportfile()
{
    prompter().statusClose();
    m_file.reset();
    return false;
}

bool boKindJSONExporter::closeexportfile()
{
    prompter().statusClose();
    if (!m_file)
        return false;
    // Closes the array and the root object that openexportfile began. A file without records thus
    // still holds a complete document with an empty array.
    writeline(QStringLiteral("]}"));
    const bool ok = m_file->commit(true);
    if (!ok)
        MsgErr(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(cexportfilename) +
               QStringLiteral(" konnte nicht geschrieben werden.\n") + m_file->errorString());
    else {
        // Entered after a successful commit, with the count of the same file, so the message in
        // export_ names written files only.
        cwrittenfiles << cexportfilename;
        nwrittencounts << nexportcount;
    }
    // Dropped last, because the message above still reads the error text from it.
    m_file.reset();
    return ok;
}

QString boKindJSONExporter::getbezug(const QString &cBezug)
{
    // Trimmed and in lower case, so " Oma" and "oma" are the same; the words in the table below
    // must therefore be written in lower case.
    const QString b = cBezug.trimmed().toLower();
    struct Row
    {
        const char *value;
        QStringList texts;
    };
    // These words must match as a whole. A search within the text would turn "schwiegermutter"
    // into mother; as it is, it falls through to "other".
    static const QList<Row> equal{
        {"mother", {QStringLiteral("mutter")}},
        {"father", {QStringLiteral("vater")}},
        {"uncle", {QStringLiteral("onkel")}},
        {"aunt", {QStringLiteral("tante")}},
        {"grandmother", {QStringLiteral("großmutter"), QStringLiteral("oma"), QStringLiteral("omi")}},
        {"grandfather", {QStringLiteral("großvater"), QStringLiteral("opa"), QStringLiteral("opi")}},
        {"sister", {QStringLiteral("schwester")}},
        {"brother", {QStringLiteral("bruder")}},
        {"nanny", {QStringLiteral("kindermädchen")}},
    };
    for (const Row &r : equal)
        if (r.texts.contains(b))
            return QString::fromLatin1(r.value);
    // From here a part of the text is enough, so "Freundin der Familie" gives friend. The order
    // decides when several fit: "Freund und Nachbar" is a friend, since this test comes first.
    if (b.contains(u"freund"))
        return QStringLiteral("friend");
    if (b.contains(u"bekannt"))
        return QStringLiteral("acquaintance");
    if (b.contains(u"nachbar"))
        return QStringLiteral("neighbor");
    return QStringLiteral("other");
}

// Reads the children, their marks and their agreements, indexes the last two by child number and
// then writes one record per child. No child is filtered out: the status is passed on in the
// member state.
bool boKindJSONExporter::writekinder()
{
    if (!openexportfile(QStringLiteral("child")))
        return false;
    QueryResult kids, marks, fees;
    if (failed(readDataRows(
            QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
            QStringLiteral("k.kindnr, k.vorname, k.name, k.status, k.aufndat, k.wlnotiz, k.gebdatum, "
                           "k.geschlecht, k.staatsang, k.doppstaat, k.sprache, k.behbesch, k.behbdat, "
                           "k.gesbesond, k.geswastun, k.ismstatus, k.ebe2020, k.besueinr, k.merkmale, "
                           "k.bemerkung"),
            QString(), {}, QStringLiteral("k.kindnr"), kids)) ||
        failed(readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"),
                            QStringLiteral("b.kindnr, b.behindert, b.migration"),
                            QStringLiteral("(b.behindert = ? OR b.migration = ?)"),
                            {Value(true), Value(true)}, QStringLiteral("b.kindnr"), marks)) ||
        // The client's own agreements only: with all clients on one server another client's
        // child of the same number would otherwise give its debtor number.
        failed(readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                            QStringLiteral("b.kindnr, b.bzfadnr"),
                            QStringLiteral("b.btyp = ? AND b.bznr > 0"), {Value(QStringLiteral("V"))},
                            QStringLiteral("b.kindnr, b.gueltigvon DESC, b.bgnr DESC"), fees)))
        return dropexportfile();
    // One row with the mark is enough, however many the child has in belegung. The query returns
    // rows with either mark, so each is checked on its own; a row with migration alone must not
    // make the child disabled.
    QSet<qint64> disabled, migration;
    for (int i = 0; i < marks.size(); ++i) {
        if (flag(marks, i, "behindert"))
            disabled.insert(number(marks, i, "kindnr"));
        if (flag(marks, i, "migration"))
            migration.insert(number(marks, i, "kindnr"));
    }
    // The agreements come newest first within a child, so the first row met supplies the number
    // and the older ones are passed over.
    QHash<qint64, qint64> debitor;
    for (int i = 0; i < fees.size(); ++i)
        if (!debitor.contains(number(fees, i, "kindnr")))
            debitor.insert(number(fees, i, "kindnr"), number(fees, i, "bzfadnr"));
    for (int i = 0; i < kids.size(); ++i) {
        const qint64 nr = number(kids, i, "kindnr");
        const QStringList lang = languageIds(text(kids, i, "sprache"));
        const QString ism = text(kids, i, "ismstatus");
        const QString ebe = text(kids, i, "ebe2020");
        ojb.openroot();
        ojb.addelement(QStringLiteral("externalId"), Value(externalid(nr)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("forename"), Value(text(kids, i, "vorname")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("name"), Value(text(kids, i, "name")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("state"), Value(childState(text(kids, i, "status"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("start"), kids.value(i, QStringLiteral("aufndat")),
                       QStringLiteral("D"));
        ojb.addelement(QStringLiteral("startMemo"), Value(text(kids, i, "wlnotiz")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("birthday"), kids.value(i, QStringLiteral("gebdatum")),
                       QStringLiteral("D"));
        ojb.addelement(QStringLiteral("gender"), Value(gender(text(kids, i, "geschlecht"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("citizenship"), Value(text(kids, i, "staatsang")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("citizenship2"), Value(text(kids, i, "doppstaat")),
                       QStringLiteral("C"));
        // value() returns an empty text when the child has fewer languages than asked for, so one
        // language fills the first member and leaves the second "". Languages beyond the second
        // are not written.
        ojb.addelement(QStringLiteral("language"), Value(lang.value(0)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("language2"), Value(lang.value(1)), QStringLiteral("C"));
        // Taken from the rows of belegung, whereas the certificate in the next member comes from
        // the child's own record; the two can differ.
        ojb.addelement(QStringLiteral("disabled"), Value(disabled.contains(nr)), QStringLiteral("L"), false);
        ojb.addelement(QStringLiteral("disabledCertificate"), Value(flag(kids, i, "behbesch")),
                       QStringLiteral("L"), false);
        ojb.addelement(QStringLiteral("disabledCertificateDate"), kids.value(i, QStringLiteral("behbdat")),
                       QStringLiteral("D"));
        ojb.addelement(QStringLiteral("migrationBackground"), Value(migration.contains(nr)),
                       QStringLiteral("L"), false);
        // A child without an agreement in the map gets 0.
        ojb.addelement(QStringLiteral("debitor"), Value(debitor.value(nr, 0)), QStringLiteral("N"));
        ojb.addelement(QStringLiteral("medicalHistory"), Value(text(kids, i, "gesbesond")),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("foodIntolerances"), Value(QString()), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("medicine"), Value(text(kids, i, "geswastun")), QStringLiteral("C"));
        // The member name and the code that sets it. The codes are searched anywhere in ismstatus,
        // so "J1J3" makes measlesVaccination and certificateImmunity true and the other three
        // false.
        static const char *const ismKeys[][2] = {{"measlesVaccination", "J1"},
                                                 {"measlesVaccination2", "J2"},
                                                 {"certificateImmunity", "J3"},
                                                 {"certificateNoContraindication", "J4"},
                                                 {"certificateAuthorityMedical", "J5"}};
        for (const auto &k : ismKeys)
            ojb.addelement(QString::fromLatin1(k[0]), Value(ism.contains(QString::fromLatin1(k[1]))),
                           QStringLiteral("L"), false);
        // The same method with one-character codes from ebe2020, in upper case: "AJ3" sets
        // coronaApr20, coronaJun20 and coronaMar21. A new code must not be contained in an
        // existing one, or both members would be set together.
        static const char *const coronaKeys[][2] = {
            {"coronaApr20", "A"}, {"coronaMay20", "M"}, {"coronaJun20", "J"}, {"coronaJan21", "1"},
            {"coronaFeb21", "2"}, {"coronaMar21", "3"}, {"coronaApr21", "4"}, {"coronaMay21", "5"}};
        for (const auto &k : coronaKeys)
            ojb.addelement(QString::fromLatin1(k[0]), Value(ebe.contains(QString::fromLatin1(k[1]))),
                           QStringLiteral("L"), false);
        ojb.addelement(QStringLiteral("memoLocationAlreadyVisited"), Value(text(kids, i, "besueinr")),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("memoAttributes"), Value(attributes(text(kids, i, "merkmale"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("memo"), Value(text(kids, i, "bemerkung")), QStringLiteral("C"));
        ojb.endroot();
        writeexportset();
    }
    return closeexportfile();
}

namespace {

// The members an address shares as contact and as paying company, from the street on.
void addAddressMembers(xJSONBuilder &b, const Addresses &a, int i)
{
    const QueryResult &r = a.rows;
    const QString strasse = text(r, i, "strasse");
    // The stored street is one text with the house number in it; part 1 goes into the street and
    // part 0 into the number.
    b.addelement(QStringLiteral("street"), Value(getStreetPart(strasse, 1)), QStringLiteral("C"));
    b.addelement(QStringLiteral("streetNumber"), Value(getStreetPart(strasse, 0)), QStringLiteral("C"));
    b.addelement(QStringLiteral("zip"), Value(text(r, i, "plz")), QStringLiteral("C"));
    b.addelement(QStringLiteral("city"), Value(text(r, i, "wohnort")), QStringLiteral("C"));
    b.addelement(QStringLiteral("phone"), Value(text(r, i, "telefon")), QStringLiteral("C"));
    // telnum is a list divided by "|": its second item is used here, its first as the business
    // phone in writeadressen.
    b.addelement(QStringLiteral("mobile"), Value(telItem(text(r, i, "telnum"), 2)), QStringLiteral("C"));
    b.addelement(QStringLiteral("email"), Value(text(r, i, "email")), QStringLiteral("C"));
    b.addelement(QStringLiteral("accountHolder"), Value(text(r, i, "kontoinh")), QStringLiteral("C"));
    b.addelement(QStringLiteral("creditInstitution"), Value(text(r, i, "bankname")), QStringLiteral("C"));
    b.addelement(QStringLiteral("iban"), Value(text(r, i, "iban")), QStringLiteral("C"));
    b.addelement(QStringLiteral("bic"), Value(text(r, i, "bic")), QStringLiteral("C"));
    // -1 stands for an address without a mandate. Row 0 is a real row, so the tests below ask for
    // >= 0 and not for > 0.
    const int m = a.mandate.value(number(r, i, "adrnr"), -1);
    b.addelement(QStringLiteral("sepa"), Value(m >= 0 ? text(a.mandates, m, "referenz") : QString()),
                 QStringLiteral("C"));
    // An empty Value reaches addelement as an invalid date and is written as null.
    b.addelement(QStringLiteral("sepaDate"),
                 m >= 0 ? a.mandates.value(m, QStringLiteral("gueltigab")) : Value(), QStringLiteral("D"));
    // The existence of a mandate decides, whatever its date: with one the address pays by direct
    // debit, without one by invoice.
    b.addelement(QStringLiteral("payment"),
                 Value(m >= 0 ? QStringLiteral("directDebit") : QStringLiteral("invoice")),
                 QStringLiteral("C"));
    b.addelement(
        QStringLiteral("billDelivery"),
        Value(text(r, i, "email").trimmed().isEmpty() ? QStringLiteral("post") : QStringLiteral("email")),
        QStringLiteral("C"));
}

QString personName(const QueryResult &r, int i)
{
    // For people and for addresses without an organisation name; a missing title or first name
    // leaves no gap.
    return joinBlank({text(r, i, "titel"), text(r, i, "vorname"), text(r, i, "name")});
}

} // namespace

// Writes the addresses that stand in a relation to a child and are not marked as payers. The
// payers are left to writefirmen and writeextbz, so an address appears in one of the three files
// at most.
bool boKindJSONExporter::writeadressen()
{
    if (!openexportfile(QStringLiteral("contact")))
        return false;
    Addresses a;
    // Just the address numbers of the relations are needed here; the relations themselves are
    // written by writeerzber.
    QueryResult rel;
    if (failed(a.read()) ||
        failed(readDataRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.adrnr"),
                            QString(), {}, QStringLiteral("e.adrnr"), rel)))
        return dropexportfile();
    // A set, since the same address may occur once per child: three children of one mother give
    // three rows but a single entry.
    QSet<qint64> related;
    for (int i = 0; i < rel.size(); ++i)
        related.insert(number(rel, i, "adrnr"));
    const QueryResult &r = a.rows;
    // Each address once, however many children it stands in a relation to: its external
    // id must name one contact.
    for (int i = 0; i < r.size(); ++i) {
        const qint64 nr = number(r, i, "adrnr");
        // An address without a relation, such as a mere employer, gets no record of its own and
        // shows up in the employer members of its employees.
        if (flag(r, i, "bzahler") || !related.contains(nr))
            continue;
        ojb.openroot();
        ojb.addelement(QStringLiteral("externalId"), Value(externalid(nr)), QStringLiteral("C"));
        // A filled organisation name alone makes the address a company, even when a person's name
        // is stored with it.
        ojb.addelement(QStringLiteral("typ"),
                       Value(text(r, i, "einrichtng").trimmed().isEmpty() ? QStringLiteral("person")
                                                                          : QStringLiteral("company")),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("title"), Value(text(r, i, "titel")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("salutation"), Value(salutation(text(r, i, "anrede"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("forename"), Value(text(r, i, "vorname")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("name"), Value(text(r, i, "name")), QStringLiteral("C"));
        addAddressMembers(ojb, a, i);
        ojb.addelement(QStringLiteral("birthday"), r.value(i, QStringLiteral("gebdatum")),
                       QStringLiteral("D"));
        ojb.addelement(QStringLiteral("citizenship"), Value(text(r, i, "staatsang")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("language"), Value(QString()), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("country"), Value(text(r, i, "herkunft")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("businessphone"), Value(telItem(text(r, i, "telnum"), 1)),
                       QStringLiteral("C"));
        const qint64 employer = number(r, i, "arbeitgeb");
        // The employer is looked up among all address rows, not just the related ones. When no
        // employer is set, or its address is gone, e is -1 and the four members for name and place
        // stay empty.
        const int e = employer > 0 ? a.byNr.value(employer, -1) : -1;
        QString employerName;
        if (e >= 0) {
            // The organisation's name is preferred; an employer stored as a person is named by
            // title, first name and name.
            employerName = text(r, e, "einrichtng").trimmed();
            if (employerName.isEmpty())
                employerName = personName(r, e);
        }
        ojb.addelement(QStringLiteral("employerName"), Value(employerName), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("employerStreet"), Value(e >= 0 ? text(r, e, "strasse") : QString()),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("employerZip"), Value(e >= 0 ? text(r, e, "plz") : QString()),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("employerCity"), Value(e >= 0 ? text(r, e, "wohnort") : QString()),
                       QStringLiteral("C"));
        // The occupation belongs to the contact, so it is read from row i and written even without
        // a known employer.
        ojb.addelement(QStringLiteral("employerPosition"), Value(text(r, i, "beruf")), QStringLiteral("C"));
        ojb.endroot();
        writeexportset();
    }
    return closeexportfile();
}

// Writes one record per relation between a child and an address. Children and addresses are read
// whole and joined through hash maps, which spares a query per relation.
bool boKindJSONExporter::writeerzber()
{
    if (!openexportfile(QStringLiteral("childResponsibility")))
        return false;
    QueryResult rel, kids, adr;
    if (failed(readDataRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"),
                            QStringLiteral("e.idnr, e.kindnr, e.adrnr, e.bezzukind, e.erzber, e.abholer"),
                            QString(), {}, QStringLiteral("e.kindnr, e.lfdnr, e.idnr"), rel)) ||
        failed(readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                            QStringLiteral("k.kindnr, k.strasse, k.plz, k.wohnort"), QString(), {},
                            QStringLiteral("k.kindnr"), kids)) ||
        failed(readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                            QStringLiteral("a.adrnr, a.strasse, a.plz, a.wohnort"), QString(), {},
                            QStringLiteral("a.adrnr"), adr)))
        return dropexportfile();
    // Row positions by child and by address number, valid as long as kids and adr are left
    // unchanged.
    QHash<qint64, int> kindRow, adrRow;
    for (int i = 0; i < kids.size(); ++i)
        kindRow.insert(number(kids, i, "kindnr"), i);
    for (int i = 0; i < adr.size(); ++i)
        adrRow.insert(number(adr, i, "adrnr"), i);
    for (int i = 0; i < rel.size(); ++i) {
        const qint64 kindnr = number(rel, i, "kindnr"), adrnr = number(rel, i, "adrnr");
        const int k = kindRow.value(kindnr, -1), a = adrRow.value(adrnr, -1);
        if (k < 0 || a < 0)
            continue; // a relation whose child or address is gone links nothing
        // The child counts as living with the contact when street, postcode and town all agree.
        // Blanks at the ends are ignored, but spelling is not: "Hauptstr. 1" and "Hauptstraße 1"
        // differ. Two empty fields are equal.
        bool together = true;
        for (const char *f : {"strasse", "plz", "wohnort"})
            together = together && text(kids, k, f).trimmed() == text(adr, a, f).trimmed();
        ojb.openroot();
        // The id comes from the relation's own number, so one child with two contacts yields two
        // distinct records.
        ojb.addelement(QStringLiteral("externalId"), Value(externalid(number(rel, i, "idnr"))),
                       QStringLiteral("C"));
        // These two ids must be formed exactly as the externalId in the contact and child files,
        // or the relation would point to no record there.
        ojb.addelement(QStringLiteral("externalContactId"), Value(externalid(adrnr)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("externalChildId"), Value(externalid(kindnr)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("relationship"), Value(getbezug(text(rel, i, "bezzukind"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("emergencyPriority"), Value(QString()), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("custody"), Value(flag(rel, i, "erzber")), QStringLiteral("L"), false);
        ojb.addelement(QStringLiteral("accommodation"), Value(together), QStringLiteral("L"), false);
        ojb.addelement(QStringLiteral("pickUpAuthorization"), Value(flag(rel, i, "abholer")),
                       QStringLiteral("L"), false);
        ojb.endroot();
        writeexportset();
    }
    return closeexportfile();
}

// Writes the payer addresses whose extadrpar is a three-letter prefix other than SUB. The
// remaining payers belong to writeextbz.
bool boKindJSONExporter::writefirmen()
{
    if (!openexportfile(QStringLiteral("companycontact")))
        return false;
    Addresses a;
    if (failed(a.read()))
        return dropexportfile();
    const QueryResult &r = a.rows;
    for (int i = 0; i < r.size(); ++i) {
        // The counterpart of the test in writeextbz: both must change together, or a payer would
        // end up in both files or in neither.
        if (!flag(r, i, "bzahler") || payerPrefix(text(r, i, "extadrpar")) == u"SUB")
            continue;
        // Without a first name the parts move up: name goes into forename and the organisation
        // into name. With name "Kasse" and organisation "Amt 5" the record has forename "Kasse"
        // and name "Amt 5". With a first name the two columns are taken as they are and the
        // organisation is not written.
        const bool noFirst = text(r, i, "vorname").trimmed().isEmpty();
        ojb.openroot();
        ojb.addelement(QStringLiteral("externalId"), Value(externalid(number(r, i, "adrnr"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("typ"), Value(QStringLiteral("company")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("title"), Value(text(r, i, "titel")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("salutation"), Value(salutation(text(r, i, "anrede"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("forename"),
                       Value(noFirst ? text(r, i, "name") : text(r, i, "vorname")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("name"), Value(noFirst ? text(r, i, "einrichtng") : text(r, i, "name")),
                       QStringLiteral("C"));
        addAddressMembers(ojb, a, i);
        ojb.addelement(QStringLiteral("contingent"), Value(false), QStringLiteral("L"), false);
        ojb.endroot();
        writeexportset();
    }
    return closeexportfile();
}

// Fills one file from two tables: first the payer addresses that writefirmen leaves out, then the
// rows of jugamt. Both kinds of record have the same members in the same order.
bool boKindJSONExporter::writeextbz()
{
    if (!openexportfile(QStringLiteral("subsidySponsor")))
        return false;
    Addresses a;
    QueryResult ja;
    if (failed(a.read()) ||
        failed(readDataRows(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"),
                            QStringLiteral("j.janr, j.name, j.name2, j.fadnr, j.ansprechp, j.strasse, j.plz, "
                                           "j.wohnort, j.telefon, j.email"),
                            QString(), {}, QStringLiteral("j.janr"), ja)))
        return dropexportfile();
    const QueryResult &r = a.rows;
    // The number is filled with zeros to nine digits: 1234 gives "DE-SUB-000001234" and 0 gives
    // nine zeros. Nine is a minimum width, so a longer number is not cut.
    auto account = [](qint64 n) { return QStringLiteral("DE-SUB-%1").arg(n, 9, 10, QChar(u'0')); };
    for (int i = 0; i < r.size(); ++i) {
        if (!flag(r, i, "bzahler") || payerPrefix(text(r, i, "extadrpar")) != u"SUB")
            continue;
        const QString org = text(r, i, "einrichtng").trimmed();
        const QString strasse = text(r, i, "strasse");
        ojb.openroot();
        ojb.addelement(QStringLiteral("externalId"), Value(externalid(number(r, i, "adrnr"))),
                       QStringLiteral("C"));
        // An organisation is written under its own name, with the person as its contact below.
        // Without one the person's name moves up here and contact stays empty, so it does not
        // appear twice.
        ojb.addelement(QStringLiteral("name"), Value(org.isEmpty() ? personName(r, i) : org),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("financeAccountId"), Value(account(number(r, i, "extadrnr"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("salutation"), Value(salutation(text(r, i, "anrede"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("contact"), Value(org.isEmpty() ? QString() : personName(r, i)),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("street"), Value(getStreetPart(strasse, 1)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("streetNumber"), Value(getStreetPart(strasse, 0)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("zip"), Value(text(r, i, "plz")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("city"), Value(text(r, i, "wohnort")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("phone"), Value(text(r, i, "telefon")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("mobile"), Value(telItem(text(r, i, "telnum"), 2)),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("email"), Value(text(r, i, "email")), QStringLiteral("C"));
        ojb.endroot();
        writeexportset();
    }
    // Continues the same array. nexportcount carries on from the addresses, so the first record
    // here gets its comma exactly when an address was written before it.
    for (int i = 0; i < ja.size(); ++i) {
        const QString strasse = text(ja, i, "strasse");
        ojb.openroot();
        ojb.addelement(QStringLiteral("externalId"),
                       Value(m_einrnummer + QStringLiteral("-JA") + QString::number(number(ja, i, "janr"))),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("name"), Value(joinBlank({text(ja, i, "name"), text(ja, i, "name2")})),
                       QStringLiteral("C"));
        ojb.addelement(QStringLiteral("financeAccountId"), Value(account(number(ja, i, "fadnr"))),
                       QStringLiteral("C"));
        // The query reads no form of address for these rows, so they get the same X that
        // salutation gives for an unknown one.
        ojb.addelement(QStringLiteral("salutation"), Value(QStringLiteral("X")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("contact"), Value(text(ja, i, "ansprechp")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("street"), Value(getStreetPart(strasse, 1)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("streetNumber"), Value(getStreetPart(strasse, 0)), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("zip"), Value(text(ja, i, "plz")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("city"), Value(text(ja, i, "wohnort")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("phone"), Value(text(ja, i, "telefon")), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("mobile"), Value(QString()), QStringLiteral("C"));
        ojb.addelement(QStringLiteral("email"), Value(text(ja, i, "email")), QStringLiteral("C"));
        ojb.endroot();
        writeexportset();
    }
    return closeexportfile();
}

} // namespace kita
