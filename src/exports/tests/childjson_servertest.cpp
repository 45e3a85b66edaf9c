// The five linked JSON files of a client's children on either store: each parses, every
// reference resolves, the value maps hold, texts with quotes and backslashes survive, and
// another client's rows in the same tables are never read.

#include "data/clientschema.h"
#include "exports/childjson.h"
#include "exports/hooks.h"
#include "io/safefile.h"
#include "server/backendfixture.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>

namespace kita::test {
namespace {

// SetUp() creates these locally from index 1 on, so sysman must stay first and has to exist by
// other means before the rows for it go in. A table added here reaches both stores: the server
// through serverTables(), the local database through that loop.
const QStringList kTables = {QStringLiteral("sysman"),   QStringLiteral("kind"),
                             QStringLiteral("adressen"), QStringLiteral("erzber"),
                             QStringLiteral("belegung"), QStringLiteral("bbeleg"),
                             QStringLiteral("smandat"),  QStringLiteral("jugamt")};

// Holds two double quotes and one backslash, the characters a JSON string must escape. Written raw
// they would end the string early or start a false escape, and parsed() would report a parse
// error.
const QString kTrickyName = QStringLiteral("Anna \"Ann\" C:\\Back");

// Each test fills client 5's tables through the insert helpers, runs the exporter and reads its
// files back from the temporary folder with parsed(). Client 6 exists beside it so that rows read
// without a check on the client show up as wrong ids, counts or values. The helpers write to
// client 5 unless a caller passes another mnr.
class ChildJson : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // Both registrations come before the base SetUp(), which may already need the table
        // definitions, as it works with the list from serverTables().
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal assertion or a skip inside the base SetUp() ends only that function, not this
        // one. Without this check the code below would go on with a store that was never set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables.mid(1))
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            // All clients' rows in the one local database, told apart by mnr.
            setBoMultipleDatabases(false);
        }
        // parsed() and the folder checks read from this same tmp directory, so the two paths must
        // change together.
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        // The blanks around 123 are deliberate: the tests expect ids such as "123-1", so the
        // exporter has to trim the number before it builds them.
        insert("sysman", {"mannr", "id", "name", "einrnummer"},
               {Value(5), Value(QStringLiteral("K05")), Value(QStringLiteral("Kita Amsel")),
                Value(QStringLiteral(" 123 "))});
        insert("sysman", {"mannr", "id", "name", "einrnummer"},
               {Value(6), Value(QStringLiteral("K06")), Value(QStringLiteral("Kita Biber")),
                Value(QStringLiteral("456"))});
    }

    // Columns and values are parallel lists and must have the same length. The client number is
    // added for each table but sysman, whose rows carry it in mannr, given by the caller. A failed
    // assertion here leaves only this helper; the calling test runs on.
    void insert(const char *t, const QList<const char *> &columns, const Params &values, qint64 mnr = 5)
    {
        QStringList names, marks;
        Params p = values;
        for (const char *c : columns)
            names << QString::fromLatin1(c);
        const TableDef *def = Catalogue::instance().table(QLatin1String(t));
        ASSERT_NE(def, nullptr);
        if (QLatin1String(t) != QLatin1String("sysman")) {
            names << QStringLiteral("mnr");
            p << Value(mnr);
        }
        // Fields of type M that the caller left out still get a value, so callers need to name
        // only the columns a test is about. Those already named are skipped, since a column may
        // stand only once in an INSERT.
        for (const FieldDef &f : def->fields)
            if (f.type == u'M' && !names.contains(f.name)) {
                names << f.name;
                p << Value(QString());
            }
        // Counted only now, after mnr and the M fields have joined the names. relation() passes 7
        // columns, so its statement has 8 marks plus one for each M field, the same number as the
        // values in p.
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        ASSERT_TRUE(store().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table(QLatin1String(t)), names.join(u','), marks.join(u',')),
                                 p))
            << t << ": " << store().lastError().toStdString();
    }

    // Only number, status, names and client vary. The other values are fixed inputs for the
    // mapping checks, so changing one here means changing what the first test expects of child
    // 123-1.
    void child(qint64 nr, const QString &status, const QString &vorname, const QString &name, qint64 mnr = 5)
    {
        insert("kind",
               {"kindnr", "status", "vorname", "name", "gebdatum", "geschlecht", "sprache", "strasse", "plz",
                "wohnort", "merkmale", "ismstatus", "ebe2020"},
               {Value(nr), Value(status), Value(vorname), Value(name), Value(QDate(2021, 3, 12)),
                Value(QStringLiteral("w")), Value(QStringLiteral("Deutsch und Türkisch-TR")),
                Value(QStringLiteral("Hauptstraße 5a")), Value(QStringLiteral("86150")),
                Value(QStringLiteral("Augsburg")), Value(QStringLiteral(";Allergie;Brille;")),
                Value(QStringLiteral("J1J3")), Value(QStringLiteral("A1"))},
               mnr);
    }
    // The external number is nr * 100, so that a mix-up with adrnr shows: address 14 gets 1400.
    // telnum packs two numbers around a bar and email stays empty; the contact checks rely on
    // both. There is no mnr parameter, so each address belongs to client 5.
    void address(qint64 nr, const QString &vorname, const QString &name, const QString &strasse, bool payer,
                 const QString &prefix = QString(), const QString &org = QString(), qint64 arbeitgeb = 0)
    {
        insert("adressen",
               {"adrnr", "anrede", "vorname", "name", "strasse", "plz", "wohnort", "bzahler", "extadrpar",
                "extadrnr", "einrichtng", "arbeitgeb", "telnum", "email"},
               {Value(nr), Value(QStringLiteral("Frau")), Value(vorname), Value(name), Value(strasse),
                Value(QStringLiteral("86150")), Value(QStringLiteral("Augsburg")), Value(payer),
                Value(prefix), Value(nr * 100), Value(org), Value(arbeitgeb),
                Value(QStringLiteral("0821 1|0170 2")), Value(QString())});
    }
    // idnr also serves as lfdnr and becomes the last part of the relation's exported id: relation
    // 3 is "123-3". erzber is set to true here, which the test expects to find again as custody.
    void relation(qint64 idnr, qint64 kindnr, qint64 adrnr, const QString &bezug)
    {
        insert(
            "erzber", {"idnr", "lfdnr", "kindnr", "adrnr", "bezzukind", "erzber", "abholer"},
            {Value(idnr), Value(idnr), Value(kindnr), Value(adrnr), Value(bezug), Value(true), Value(false)});
    }

    // A written file: its head line, and the list under its key.
    QJsonArray parsed(const QString &subject, QByteArray *raw = nullptr)
    {
        // The subject gives both names: "child" is read from child.json, and its list stands under
        // the key "childs".
        QFile f(dir.path() + QStringLiteral("/tmp/") + subject + QStringLiteral(".json"));
        // Expectations, not assertions, because a fatal gtest assertion cannot stand in a function
        // that returns a value. A missing file therefore fails here and in the checks below, and
        // the caller receives an empty array.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << subject.toStdString();
        const QByteArray bytes = f.readAll();
        if (raw)
            *raw = bytes;
        EXPECT_TRUE(bytes.startsWith("{ \"" + subject.toUtf8() + "s\" : [\r\n")) << bytes.left(40).data();
        EXPECT_TRUE(bytes.endsWith("]}\r\n"));
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(bytes, &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError)
            << subject.toStdString() << ": " << e.errorString().toStdString();
        return d.object().value(subject + u's').toArray();
    }
    // A set folds duplicates together, so a record written twice goes unnoticed here; compare the
    // array's size as well where that matters. A record without externalId adds an empty string.
    static QSet<QString> ids(const QJsonArray &a)
    {
        QSet<QString> out;
        for (const QJsonValue &v : a)
            out << v.toObject().value(QStringLiteral("externalId")).toString();
        return out;
    }
    // Returns the first match, or an empty object if there is none. An empty object answers with
    // "", 0 and false, so an expectation of such a value proves something only once ids() has
    // shown that the record exists.
    static QJsonObject byId(const QJsonArray &a, const QString &id)
    {
        for (const QJsonValue &v : a)
            if (v.toObject().value(QStringLiteral("externalId")).toString() == id)
                return v.toObject();
        return {};
    }
};

TEST_P(ChildJson, TheFiveFilesParseLinkAndMapTheirValues)
{
    child(1, QStringLiteral("1"), kTrickyName, QStringLiteral("Back\\slash"));
    child(2, QStringLiteral("a"), QStringLiteral("Ben"), QStringLiteral("Abgelehnt"));
    child(3, QStringLiteral("W"), QStringLiteral("Cem"), QStringLiteral("Warte"));
    // Another client's child, its guardian and a newer agreement under number 1 there.
    child(91, QStringLiteral("+"), QStringLiteral("Fremd"), QStringLiteral("Kind"), 6);
    // Points at child 1, a number client 5 uses too. Read without regard to the client, it would
    // make a fourth relation where three are expected.
    insert("erzber", {"idnr", "lfdnr", "kindnr", "adrnr", "bezzukind"},
           {Value(90), Value(1), Value(1), Value(90), Value(QStringLiteral("Mutter"))}, 6);
    // Starts in 2026, later than both agreements of client 5 for child 1. If it were read it would
    // win as the newest, and debitor would be 999 instead of 501.
    insert("bbeleg", {"bgnr", "kindnr", "btyp", "bznr", "bzfadnr", "gueltigvon"},
           {Value(90), Value(1), Value(QStringLiteral("V")), Value(90), Value(999), Value(QDate(2026, 1, 1))},
           6);

    // The blanks at both ends test two things: the street still has to equal the child's for
    // accommodation, and it has to split into "Hauptstraße" and "5a".
    address(10, QStringLiteral("Maria"), QStringLiteral("Back"), QStringLiteral("  Hauptstraße 5a "), false);
    // The last argument makes address 12 the employer of address 11. Its company name and street
    // must turn up in Nina's record, while address 12, which no relation names, must stay out of
    // the contacts.
    address(11, QStringLiteral("Nina"), QStringLiteral("Nachbar"), QStringLiteral("hauptstraße 5a"), false,
            QString(), QString(), 12);
    address(12, QString(), QString(), QStringLiteral("Werkweg 1"), false, QString(),
            QStringLiteral("Firma X"));
    // Addresses 13 to 15 are payers without a relation to a child, so they belong in the company
    // or sponsor file and not among the contacts.
    address(13, QString(), QStringLiteral("Kasse"), QStringLiteral("Amtsgasse 2"), true,
            QStringLiteral("abc"), QStringLiteral("Betriebskasse"));
    address(14, QStringLiteral("Udo"), QStringLiteral("Stift"), QStringLiteral("Ring 3"), true);
    address(15, QStringLiteral("Eva"), QStringLiteral("Verein"), QStringLiteral("Ring 4"), true,
            QStringLiteral("ABCD"), QStringLiteral("Förderverein"));
    // The three texts cover the ways a relationship is matched: " Oma " needs trimming,
    // "NACHBARIN" needs a comparison that ignores case, and "Pate" has no entry of its own and
    // falls back to "other".
    relation(1, 1, 10, QStringLiteral(" Oma "));
    relation(2, 1, 11, QStringLiteral("NACHBARIN"));
    relation(3, 2, 10, QStringLiteral("Pate"));
    insert("belegung", {"idnr", "kindnr", "behindert", "migration"},
           {Value(1), Value(1), Value(true), Value(false)});
    // Two agreements of the same type and contact, one year apart. The one with the later
    // gueltigvon must supply the number, so 501 is expected and not 500.
    insert("bbeleg", {"bgnr", "kindnr", "btyp", "bznr", "bzfadnr", "gueltigvon"},
           {Value(1), Value(1), Value(QStringLiteral("V")), Value(10), Value(500), Value(QDate(2024, 9, 1))});
    insert("bbeleg", {"bgnr", "kindnr", "btyp", "bznr", "bzfadnr", "gueltigvon"},
           {Value(2), Value(1), Value(QStringLiteral("V")), Value(10), Value(501), Value(QDate(2025, 9, 1))});
    // The same rule for mandates: of ALT from 2020 and NEU from 2024, the later gueltigab counts.
    // Having a mandate also makes Maria pay by direct debit, while Nina, who has none, gets an
    // invoice.
    insert("smandat", {"smnr", "adrnr", "referenz", "gueltigab"},
           {Value(1), Value(10), Value(QStringLiteral("ALT")), Value(QDate(2020, 1, 1))});
    insert("smandat", {"smnr", "adrnr", "referenz", "gueltigab"},
           {Value(2), Value(10), Value(QStringLiteral("NEU")), Value(QDate(2024, 1, 1))});
    insert("jugamt", {"janr", "name", "name2", "fadnr", "ansprechp", "strasse"},
           {Value(3), Value(QStringLiteral("Amt für")), Value(QStringLiteral("Jugend")), Value(77),
            Value(QStringLiteral("Herr Ober")), Value(QStringLiteral("Amtsplatz 1"))});

    QStringList converted;
    // The hook is global and its lambda holds a reference to the local list, so it must be cleared
    // on each way out, failed assertions included. Declared after converted, the guard is
    // destroyed before it, and the hook never outlives the list.
    const auto unhook = qScopeGuard([] { exportsHooks().languageIds = nullptr; });
    exportsHooks().languageIds = [&converted](const QString &text) {
        if (!text.isEmpty())
            converted << text;
        // Two ids come back for the one text; the first is expected in language and the second in
        // language2.
        return text == u"Deutsch und Türkisch-TR" ? QStringList{QStringLiteral("de"), QStringLiteral("tr")}
                                                  : QStringList();
    };
    // Has to be registered before the export runs, so that the end message is not among the
    // unexpected ones checked below.
    prompter.expectMessage(QStringLiteral("exportiert!"));
    boKindJSONExporter ex;
    ASSERT_TRUE(ex.export_()) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u';').toStdString();

    QByteArray raw;
    const QJsonArray kids = parsed(QStringLiteral("child"), &raw);
    const QJsonArray contacts = parsed(QStringLiteral("contact"));
    const QJsonArray rels = parsed(QStringLiteral("childResponsibility"));
    const QJsonArray firms = parsed(QStringLiteral("companycontact"));
    const QJsonArray sponsors = parsed(QStringLiteral("subsidySponsor"));

    // Children 1 to 3 and nothing else: child 91 of client 6 must be missing under either facility
    // number.
    EXPECT_EQ(ids(kids),
              (QSet<QString>{QStringLiteral("123-1"), QStringLiteral("123-2"), QStringLiteral("123-3")}));
    // The end message counts what each file holds.
    const QString said = prompter.messages().filter(QStringLiteral("exportiert!")).value(0);
    // The counts come from the parsed arrays, not from constants, so message and files are held
    // against each other. With three children the text must contain "child.json: 3 Datensätze".
    for (const auto &[name, records] :
         {std::pair{"child", kids.size()}, std::pair{"contact", contacts.size()},
          std::pair{"childResponsibility", rels.size()}, std::pair{"companycontact", firms.size()},
          std::pair{"subsidySponsor", sponsors.size()}})
        EXPECT_TRUE(said.contains(QLatin1String(name) + QStringLiteral(".json: ") + QString::number(records) +
                                  QStringLiteral(" Datensätze")))
            << name << "\n"
            << said.toStdString();
    const QJsonObject anna = byId(kids, QStringLiteral("123-1"));
    EXPECT_EQ(anna.value(QStringLiteral("forename")).toString(), kTrickyName);
    EXPECT_EQ(anna.value(QStringLiteral("name")).toString(), QStringLiteral("Back\\slash"));
    EXPECT_EQ(anna.value(QStringLiteral("debitor")).toInt(), 501);
    EXPECT_EQ(anna.value(QStringLiteral("birthday")).toString(), QStringLiteral("2021-03-12"));
    EXPECT_EQ(anna.value(QStringLiteral("gender")).toString(), QStringLiteral("female"));
    // The languages as their ids, as the import converter of the program gives them.
    EXPECT_TRUE(converted.contains(QStringLiteral("Deutsch und Türkisch-TR")))
        << converted.join(u'|').toStdString();
    EXPECT_EQ(anna.value(QStringLiteral("language")).toString(), QStringLiteral("de"));
    EXPECT_EQ(anna.value(QStringLiteral("language2")).toString(), QStringLiteral("tr"));
    // Stored as ";Allergie;Brille;": the outer semicolons must leave no empty entries, and the
    // inner one becomes a comma and a blank.
    EXPECT_EQ(anna.value(QStringLiteral("memoAttributes")).toString(), QStringLiteral("Allergie, Brille"));
    EXPECT_TRUE(anna.value(QStringLiteral("disabled")).toBool());
    EXPECT_FALSE(anna.value(QStringLiteral("migrationBackground")).toBool());
    // ismstatus is "J1J3" for each child here: the first vaccination and the immunity certificate
    // are set, the second vaccination is not.
    EXPECT_TRUE(anna.value(QStringLiteral("measlesVaccination")).toBool());
    EXPECT_FALSE(anna.value(QStringLiteral("measlesVaccination2")).toBool());
    EXPECT_TRUE(anna.value(QStringLiteral("certificateImmunity")).toBool());
    EXPECT_TRUE(anna.value(QStringLiteral("coronaApr20")).toBool());
    EXPECT_TRUE(anna.value(QStringLiteral("coronaJan21")).toBool());
    EXPECT_FALSE(anna.value(QStringLiteral("coronaMay20")).toBool());
    // Child 2 has no agreement, so no number may be carried over from child 1, for which 501 was
    // found.
    EXPECT_EQ(byId(kids, QStringLiteral("123-2")).value(QStringLiteral("debitor")).toInt(), 0);
    for (const auto &[id, state] :
         {std::pair{"123-1", "waitlist1"}, {"123-2", "denied"}, {"123-3", "waitlist3"}})
        EXPECT_EQ(byId(kids, QString::fromLatin1(id)).value(QStringLiteral("state")).toString(),
                  QString::fromLatin1(state))
            << id;
    // The members stand in their fixed order.
    const QByteArray first = raw.split('\n').value(1);
    qsizetype at = -1;
    for (const char *key :
         {"externalId", "forename", "name", "state", "start", "startMemo", "birthday", "gender", "language2",
          "disabled", "debitor", "medicalHistory", "measlesVaccination", "coronaMay21",
          "memoLocationAlreadyVisited", "memoAttributes", "memo"}) {
        // The opening quote and the colon belong to the search: they keep "name" from matching
        // inside "forename" and "memo" from matching "memoAttributes". A missing key gives -1,
        // which is never greater than at, and so fails too.
        const qsizetype next = first.indexOf("\"" + QByteArray(key) + "\":");
        EXPECT_GT(next, at) << key;
        at = next;
    }

    // Address 10 is related to two children and stands once; the employer is no contact.
    EXPECT_EQ(ids(contacts), (QSet<QString>{QStringLiteral("123-10"), QStringLiteral("123-11")}));
    // Needed beside the set above, which would look the same if address 10 had been written once
    // for each of its two relations.
    EXPECT_EQ(contacts.size(), 2);
    const QJsonObject maria = byId(contacts, QStringLiteral("123-10"));
    EXPECT_EQ(maria.value(QStringLiteral("street")).toString(), QStringLiteral("Hauptstraße"));
    EXPECT_EQ(maria.value(QStringLiteral("streetNumber")).toString(), QStringLiteral("5a"));
    EXPECT_EQ(maria.value(QStringLiteral("salutation")).toString(), QStringLiteral("MRS"));
    // telnum is "0821 1|0170 2": the part with the mobile prefix goes to mobile although it stands
    // second, the other to businessphone.
    EXPECT_EQ(maria.value(QStringLiteral("mobile")).toString(), QStringLiteral("0170 2"));
    EXPECT_EQ(maria.value(QStringLiteral("businessphone")).toString(), QStringLiteral("0821 1"));
    EXPECT_EQ(maria.value(QStringLiteral("sepa")).toString(), QStringLiteral("NEU"));
    EXPECT_EQ(maria.value(QStringLiteral("sepaDate")).toString(), QStringLiteral("2024-01-01"));
    EXPECT_EQ(maria.value(QStringLiteral("payment")).toString(), QStringLiteral("directDebit"));
    EXPECT_EQ(maria.value(QStringLiteral("billDelivery")).toString(), QStringLiteral("post"));
    EXPECT_EQ(maria.value(QStringLiteral("employerName")).toString(), QString());
    const QJsonObject nina = byId(contacts, QStringLiteral("123-11"));
    EXPECT_EQ(nina.value(QStringLiteral("payment")).toString(), QStringLiteral("invoice"));
    EXPECT_EQ(nina.value(QStringLiteral("employerName")).toString(), QStringLiteral("Firma X"));
    EXPECT_EQ(nina.value(QStringLiteral("employerStreet")).toString(), QStringLiteral("Werkweg 1"));

    // Every relation points at a written child and a written contact.
    ASSERT_EQ(rels.size(), 3);
    for (const QJsonValue &v : rels) {
        const QJsonObject r = v.toObject();
        EXPECT_TRUE(ids(kids).contains(r.value(QStringLiteral("externalChildId")).toString()));
        EXPECT_TRUE(ids(contacts).contains(r.value(QStringLiteral("externalContactId")).toString()));
    }
    const QJsonObject oma = byId(rels, QStringLiteral("123-1"));
    EXPECT_EQ(oma.value(QStringLiteral("relationship")).toString(), QStringLiteral("grandmother"));
    EXPECT_TRUE(oma.value(QStringLiteral("accommodation")).toBool()); // blanks aside, the same address
    EXPECT_TRUE(oma.value(QStringLiteral("custody")).toBool());
    const QJsonObject neighbour = byId(rels, QStringLiteral("123-2"));
    EXPECT_EQ(neighbour.value(QStringLiteral("relationship")).toString(), QStringLiteral("neighbor"));
    EXPECT_FALSE(neighbour.value(QStringLiteral("accommodation")).toBool()); // differs in case
    EXPECT_EQ(byId(rels, QStringLiteral("123-3")).value(QStringLiteral("relationship")).toString(),
              QStringLiteral("other"));

    // "abc" is a three-letter prefix: a paying company; empty and four letters: sponsors.
    EXPECT_EQ(ids(firms), QSet<QString>{QStringLiteral("123-13")});
    const QJsonObject firm = byId(firms, QStringLiteral("123-13"));
    EXPECT_EQ(firm.value(QStringLiteral("forename")).toString(), QStringLiteral("Kasse"));
    EXPECT_EQ(firm.value(QStringLiteral("name")).toString(), QStringLiteral("Betriebskasse"));
    EXPECT_FALSE(firm.value(QStringLiteral("contingent")).toBool());
    ASSERT_EQ(sponsors.size(), 3);
    // Positions matter here: the sponsors from the addresses come first, in the order 14, 15, and
    // the offices from jugamt follow.
    EXPECT_EQ(sponsors.at(0).toObject().value(QStringLiteral("externalId")).toString(),
              QStringLiteral("123-14"));
    EXPECT_EQ(sponsors.at(0).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("Udo Stift"));
    // The external number 14 * 100 = 1400, filled with zeros to nine digits.
    EXPECT_EQ(sponsors.at(0).toObject().value(QStringLiteral("financeAccountId")).toString(),
              QStringLiteral("DE-SUB-000001400"));
    const QJsonObject verein = sponsors.at(1).toObject();
    EXPECT_EQ(verein.value(QStringLiteral("name")).toString(), QStringLiteral("Förderverein"));
    EXPECT_EQ(verein.value(QStringLiteral("contact")).toString(), QStringLiteral("Eva Verein"));
    const QJsonObject amt = sponsors.at(2).toObject();
    // The JA in front of the number keeps office 3 apart from an address 3, since both kinds share
    // this file.
    EXPECT_EQ(amt.value(QStringLiteral("externalId")).toString(), QStringLiteral("123-JA3"));
    EXPECT_EQ(amt.value(QStringLiteral("name")).toString(), QStringLiteral("Amt für Jugend"));
    EXPECT_EQ(amt.value(QStringLiteral("financeAccountId")).toString(), QStringLiteral("DE-SUB-000000077"));
    EXPECT_EQ(amt.value(QStringLiteral("salutation")).toString(), QStringLiteral("X"));
    EXPECT_EQ(amt.value(QStringLiteral("contact")).toString(), QStringLiteral("Herr Ober"));
    EXPECT_EQ(amt.value(QStringLiteral("streetNumber")).toString(), QStringLiteral("1"));
}

TEST_P(ChildJson, EmptyTablesGiveHeadAndFootAndTheClosingMessageAllTheSame)
{
    child(1, QStringLiteral("+"), QStringLiteral("Lea"), QStringLiteral("Sonne"));
    boKindJSONExporter ex;
    EXPECT_TRUE(ex.export_());
    // The folder is named though the last file holds no record.
    EXPECT_EQ(prompter.messages().filter(QStringLiteral("exportiert!")).size(), 1)
        << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(parsed(QStringLiteral("child")).size(), 1);
    for (const char *s : {"contact", "childResponsibility", "companycontact", "subsidySponsor"}) {
        QFile f(dir.path() + QStringLiteral("/tmp/") + QLatin1String(s) + QStringLiteral(".json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s;
        // Compared byte for byte: the foot follows the head's line break at once, with no blank
        // line or comma between them.
        EXPECT_EQ(f.readAll(), "{ \"" + QByteArray(s) + "s\" : [\r\n]}\r\n");
    }
}

TEST_P(ChildJson, AClientWithoutFacilityNumberOrAFailedFileIsNotReportedAsExported)
{
    child(1, QStringLiteral("+"), QStringLiteral("Lea"), QStringLiteral("Sonne"));
    // Gives the last file a record, so the run has real work left after the first file has failed.
    insert("jugamt", {"janr", "name"}, {Value(1), Value(QStringLiteral("Amt"))});
    // A file that cannot be written is said so, the others stand, and no success follows.
    SafeFile::injectWriteFailure(10);
    boKindJSONExporter ex;
    EXPECT_FALSE(ex.export_());
    EXPECT_EQ(prompter.messages().filter(QStringLiteral("exportiert!")).size(), 0);
    EXPECT_EQ(prompter.messages().filter(QStringLiteral("child.json")).size(), 1)
        << prompter.messages().join(u';').toStdString();
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/tmp/child.json")));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/tmp/subsidySponsor.json")));
    // Five files less child.json. The count also shows that no partly written file was left under
    // another visible name.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/tmp")).entryList(QDir::Files).size(), 4);

    // Without a facility number the ids of two clients could meet: nothing is written.
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE %1 SET einrnummer = '' WHERE mannr = 5")
                                 .arg(table(QStringLiteral("sysman")))));
    // Clears the four files of the first run, which would otherwise be taken for output of the
    // second.
    QDir(dir.path() + QStringLiteral("/tmp")).removeRecursively();
    boKindJSONExporter again;
    EXPECT_FALSE(again.export_());
    EXPECT_EQ(prompter.messages().filter(QStringLiteral("keine Einrichtungsnummer")).size(), 1);
    // Holds if the folder was not created again, and also if it was created but is empty.
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/tmp")).exists() &&
                 !QDir(dir.path() + QStringLiteral("/tmp")).entryList(QDir::Files).isEmpty());
}

// A table that cannot be read is no table without rows: the reader tells it once, no
// further file is read, no file is left in the folder and nothing is announced as
// exported, whichever of the five files needed it.
TEST_P(ChildJson, ATableThatCannotBeReadLeavesNoFileAndNoSuccess)
{
    child(1, QStringLiteral("+"), QStringLiteral("Şükrü"), QStringLiteral("Yılmaz"));
    address(10, QStringLiteral("Ayşe"), QStringLiteral("Yılmaz"), QStringLiteral("Ring 1"), false);
    relation(1, 1, 10, QStringLiteral("Mutter"));
    insert("jugamt", {"janr", "name"}, {Value(1), Value(QStringLiteral("Amt"))});
    for (const char *unread : {"kind", "adressen", "erzber", "jugamt"}) {
        SCOPED_TRACE(unread);
        const QString t = table(QString::fromLatin1(unread));
        const QString away = QString::fromLatin1(unread) + QStringLiteral("_weg");
        // The new name is given without a schema, as SQLite accepts none after RENAME TO. The old
        // one comes from table() and may carry it.
        ASSERT_TRUE(store().exec(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" RENAME TO ") + away))
            << store().lastError().toStdString();
        // The prompter keeps its messages across the rounds, so the count from before marks where
        // this round's begin.
        const qsizetype before = prompter.messages().size();
        boKindJSONExporter ex;
        EXPECT_FALSE(ex.export_());
        const QStringList told = prompter.messages().mid(before);
        // Locally the schema is taken from the qualified name and put before the new one, so
        // "main.kind" leads to "main.kind_weg". On the server the bare name is enough.
        const QString awayAt = onServer() ? away : t.section(u'.', 0, 0) + u'.' + away;
        // Renamed back before the results are checked, because the next round and the final export
        // need the table under its old name.
        ASSERT_TRUE(store().exec(QStringLiteral("ALTER TABLE ") + awayAt + QStringLiteral(" RENAME TO ") +
                                 QString::fromLatin1(unread)))
            << store().lastError().toStdString();
        EXPECT_EQ(told.size(), 1) << told.join(u';').toStdString();
        EXPECT_TRUE(told.filter(QStringLiteral("exportiert!")).isEmpty()) << told.join(u';').toStdString();
        EXPECT_TRUE(ex.cwrittenfiles.isEmpty());
        // Hidden is included so that temporary files with a leading dot count as left over too.
        const QStringList left =
            QDir(dir.path() + QStringLiteral("/tmp")).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }
    // The counter-check: with all tables back, the same rows export without trouble, so the
    // failures above came from the missing table and not from the data.
    boKindJSONExporter again;
    EXPECT_TRUE(again.export_()) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(parsed(QStringLiteral("subsidySponsor")).size(), 1);
}

// Runs each test above once per store, so an expectation has to hold for both; where their SQL
// differs, a test must ask onServer().
INSTANTIATE_TEST_SUITE_P(Stores, ChildJson, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
