// Address references: the one list of columns that hold an address number, what a
// deletion asks of it, and the merge of two addresses that repoints them all in
// one transaction.

#include "children/addressmerge.h"
#include "children/childbos.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"

#include <QSet>

namespace kita::test {
namespace {

// The listed columns are compared as a set of "table.field" names, so a missing column fails the
// test just as an extra one does. Whoever adds a column that holds an address number must extend
// both the reference list and this set.
TEST(AddressReferences, EveryAddressKeyColumnOfTheClientTablesIsListed)
{
    // The columns the client tables describe as the key of an address (or of a
    // staff member, whose key is the address number), and the analysis models'
    // staff lines that the merge repoints.
    const QSet<QString> expected = {
        "adressen.arbeitgeb", "kind.hausarzt",  "kind.fdnr",     "erzber.adrnr",   "jugamt.adrnr",
        "mitarb.adrnr",       "mabfun.adrnr",   "anstell.adrnr", "grultg.adrnr",   "dienstwt.adrnr",
        "termin.adrnr",       "bbeleg.bznr",    "bbeleg.abznr",  "bbeleg.wbznr",   "smandat.adrnr",
        "zahleing.adrnr",     "rechnung.adrnr", "archiv.adrnr",  "mailsent.adrnr", "anpe.persnr",
    };
    // A set drops duplicates, so a column registered twice would not show up here.
    QSet<QString> listed;
    for (const ReferenceDef &r : addressReferences()) {
        EXPECT_EQ(r.target, QStringLiteral("adressen"));
        listed.insert(r.table + u'.' + r.field);
    }
    EXPECT_EQ(listed, expected);
}

TEST(AddressReferences, TheCatalogueRefusesAColumnItDoesNotKnow)
{
    // The catalogue is a single shared instance, so whatever is registered here stays for later
    // tests in the same process. That is why the only call expected to succeed repeats an entry
    // the list already has.
    Catalogue &cat = Catalogue::instance();
    addressReferences(); // the client schema registered
    EXPECT_FALSE(cat.addReference({"kind", "nosuchfield", "adressen"}));
    EXPECT_FALSE(cat.addReference({"nosuchtable", "adrnr", "adressen"}));
    // A column points to one target only.
    EXPECT_FALSE(cat.addReference({"kind", "hausarzt", "kind"}));
    // Registering the same column with the same target again counts as success, unlike the call
    // above, which names a different target for it.
    EXPECT_TRUE(cat.addReference({"kind", "hausarzt", "adressen"}));
}

// Fixture with two addresses to merge, a third as a bystander, and rows in many tables that point
// to the dropped one. Addresses are created through the business object and take their keys from
// it; the other rows are plain SQL with fixed keys, which the expected results rely on.
class AddressMerge : public ClientFixture
{
public:
    // The system tables are needed besides the client tables because the tests read the merge
    // entry from sys.chlog.
    AddressMerge()
        : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }

protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        survivor = addAddress("Huber", "Anna");
        dropped = addAddress("Huber", "Anna ");
        other = addAddress("Maier", "Max");
        // The first child has the dropped address in both hausarzt and fdnr, the second has 0 in
        // both. Together with the links below, the first child knows only the dropped address,
        // while the second has the survivor, the dropped one and the third.
        const qint64 k1 = addChild(1, "Huber", dropped);
        const qint64 k2 = addChild(2, "Huber", 0);
        link(1, k1, dropped);
        link(2, k2, survivor);
        link(3, k2, dropped); // both guardians of the second child
        link(4, k2, other);
        // The three address columns hold three different addresses, so a merge that repointed the
        // wrong column would be noticed.
        exec("INSERT INTO main.bbeleg (bgnr, kindnr, bznr, abznr, wbznr) VALUES (1, ?, ?, ?, ?)",
             {k1, survivor, dropped, other});
        exec("INSERT INTO main.zahleing (zenr, kindnr, adrnr, bgnr) VALUES (1, ?, ?, 1)", {k1, dropped});
        exec("INSERT INTO main.rechnung (renr, adrnr) VALUES (1, ?)", {dropped});
        exec("INSERT INTO main.smandat (smnr, kindnr, adrnr) VALUES (1, ?, ?)", {k1, dropped});
        exec("INSERT INTO main.mailsent (idnr, adrnr) VALUES (1, ?)", {dropped});
        exec("INSERT INTO main.jugamt (janr, adrnr) VALUES (1, ?)", {dropped});
        // The address table refers to itself here: the third address names the dropped one as its
        // employer, so the merge must also update a row of the table from which it deletes.
        exec("UPDATE main.adressen SET arbeitgeb = ? WHERE adrnr = ?", {dropped, other});
    }
    qint64 addAddress(const char *name, const char *vorname)
    {
        boadresse bo;
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), Value(QString::fromUtf8(name)));
        bo.ds.set(QStringLiteral("vorname"), Value(QString::fromUtf8(vorname)));
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
    // The one doctor argument fills two columns, hausarzt and fdnr, so a child with a doctor adds
    // two entries to pointingTo(). The number passed in is the key and is returned unchanged.
    qint64 addChild(qint64 nr, const char *name, qint64 doctor)
    {
        exec("INSERT INTO main.kind (kindnr, name, hausarzt, fdnr) VALUES (?, ?, ?, ?)",
             {nr, QString::fromUtf8(name), doctor, doctor});
        return nr;
    }
    // The id also serves as lfdnr. Ids rise in the order of the calls, and the test that sorts the
    // links by kindnr and idnr depends on that.
    void link(qint64 id, qint64 kind, qint64 adr)
    {
        exec("INSERT INTO main.erzber (idnr, lfdnr, kindnr, adrnr) VALUES (?, ?, ?, ?)", {id, id, kind, adr});
    }
    void exec(const char *sql, const Params &p = {})
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql), p)) << db().lastError().toStdString();
    }
    // Every reference column's rows pointing to the address.
    QStringList pointingTo(qint64 adr)
    {
        // Each entry reads like "erzber.adrnr=2", and columns without a hit are left out. The size
        // of the list is therefore the number of columns that point to the address, not the number
        // of rows.
        QStringList out;
        for (const ReferenceDef &r : addressReferences()) {
            const qint64 n =
                db().selectValue(QStringLiteral("SELECT COUNT(*) FROM main.") + r.table +
                                     QStringLiteral(" WHERE ") + r.field + QStringLiteral(" = ?"),
                                 {adr})
                    .toInt();
            if (n)
                out << r.table + u'.' + r.field + u'=' + QString::number(n);
        }
        return out;
    }
    QStringList snapshot()
    {
        QStringList s;
        // These are the nine tables SetUp() fills, all in the main schema. Rows in other tables,
        // such as mitarb or the change log in sys, are not compared and need a check of their own.
        for (const char *t : {"adressen", "kind", "erzber", "bbeleg", "zahleing", "rechnung", "smandat",
                              "mailsent", "jugamt"})
            s << queryRows(db(), QStringLiteral("SELECT * FROM main.") + QString::fromLatin1(t));
        return s;
    }
    qint64 survivor = 0, dropped = 0, other = 0;
};

// Checks the rules for combining two records on records built in memory, without running a merge
// on the database.
TEST_F(AddressMerge, TheKeptRecordFillsItsGapsJoinsRolesAndKeepsOneBankAccount)
{
    boadresse bo;
    ASSERT_TRUE(bo.init());
    // Starts from the business object's own empty record, so fields a case does not name keep the
    // value createdsobject() gives them.
    const auto record = [&bo](std::initializer_list<std::pair<const char *, Value>> values) {
        Record r = bo.createdsobject();
        for (const auto &[f, v] : values)
            r.set(QString::fromLatin1(f), v);
        return r;
    };
    // Each case names both records, whether gaps are filled, and the one field to look at. In the
    // first, the survivor has the holder "Oma" but no IBAN, so the other's account replaces its
    // own as a unit and "Oma" gives way to an empty holder; mixing the two would pair a holder
    // with a foreign IBAN.
    const struct
    {
        Record survivor, other;
        bool fill;
        const char *field;
        const char *expected;
    } cases[] = {
        // No IBAN: the whole account of the other, an empty holder included.
        {record({{"kontoinh", Value(QStringLiteral("Oma"))}}),
         record({{"iban", Value(QStringLiteral("DE02"))}, {"bic", Value(QStringLiteral("BIC1"))}}), true,
         "kontoinh", ""},
        // Equal IBANs: the gaps only.
        {record({{"iban", Value(QStringLiteral("DE02"))}}),
         record({{"iban", Value(QStringLiteral(" DE02"))}, {"bic", Value(QStringLiteral("BIC1"))}}), true,
         "bic", "BIC1"},
        // Differing IBANs keep the surviving account, an empty BIC too.
        {record({{"iban", Value(QStringLiteral("DE02"))}}),
         record({{"iban", Value(QStringLiteral("DE99"))}, {"bic", Value(QStringLiteral("BIC1"))}}), true,
         "bic", ""},
        // Without filling, an empty surname stays; the roles are joined all the same.
        {record({}), record({{"name", Value(QStringLiteral("Huber"))}}), false, "name", ""},
        {record({{"erzber", Value(true)}}), record({{"arzt", Value(true)}}), false, "arzt", "true"},
        // "Sonstige Adresse" is not passed on.
        {record({}), record({{"sonstige", Value(true)}}), true, "sonstige", "false"},
        // Notes are taken whole, never joined.
        {record({{"bemerkung", Value::memo(QStringLiteral("eins"))}}),
         record({{"bemerkung", Value::memo(QStringLiteral("zwei"))}}), true, "bemerkung", "eins"},
    };
    for (const auto &c : cases) {
        const Record r = mergedaddress(c.survivor, c.other, c.fill);
        const Value v = r.value(QString::fromLatin1(c.field));
        // Booleans are spelled out as words so that one text column can hold every expectation.
        // Other values are trimmed, so an empty field and one of blanks both match "".
        EXPECT_EQ(v.isBool() ? QString::fromLatin1(v.toBool() ? "true" : "false") : v.toString().trimmed(),
                  QString::fromLatin1(c.expected))
            << c.field;
    }
}

TEST_F(AddressMerge, EveryReferenceEndsOnTheSurvivorAndTheOtherAddressGoes)
{
    // Ten columns point to the dropped address: arbeitgeb, hausarzt, fdnr, abznr, and one adrnr
    // each in erzber, jugamt, smandat, zahleing, rechnung and mailsent. If SetUp() gains a
    // reference in another column, this number changes.
    const QStringList before = pointingTo(dropped);
    EXPECT_EQ(before.size(), 10) << before.join(u' ').toStdString();
    QString error;
    ASSERT_TRUE(mergeAddresses(survivor, dropped, &error)) << error.toStdString();

    // This asks every column in the reference list again, so a reference the merge skipped is
    // named in the failure message.
    EXPECT_TRUE(pointingTo(dropped).isEmpty()) << pointingTo(dropped).join(u' ').toStdString();
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT COUNT(*) FROM main.adressen WHERE adrnr = ?"), {dropped})
            .toInt(),
        0);
    // The child that had both keeps one link, the first child's link moved over.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT kindnr, adrnr FROM main.erzber ORDER BY kindnr, idnr")),
              (QStringList{QStringLiteral("1|%1").arg(survivor), QStringLiteral("2|%1").arg(survivor),
                           QStringLiteral("2|%1").arg(other)}));
    // abznr held the dropped address and now repeats the survivor from bznr. Unlike a guardian
    // link, such a repetition within one row is kept.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bznr, abznr, wbznr FROM main.bbeleg")),
              QStringList{QStringLiteral("%1|%1|%2").arg(survivor).arg(other)});
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT hausarzt, fdnr FROM main.kind WHERE kindnr = 1")),
              QStringList{QStringLiteral("%1|%1").arg(survivor)});
    EXPECT_FALSE(hasreferences(dropped));

    // The merge is in the change log, under both addresses, with what it moved.
    const QStringList log = queryRows(db(), QStringLiteral("SELECT refkey, ref2key, value FROM sys.chlog "
                                                           "WHERE type = 'MERGE'"));
    ASSERT_EQ(log.size(), 1);
    // The row is joined with "|", and the bar after the second key makes the match exact: "ad2|"
    // does not match "ad20|".
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("ad%1|ad%2|").arg(survivor).arg(dropped)))
        << log.first().toStdString();
    // Two guardian links pointed to the dropped address. The first child's was repointed and the
    // second child's duplicate was deleted, which is why ERZBER appears twice with 1 each.
    for (const char *moved : {"ERZBER.adrnr 1", "ERZBER gelöscht 1", "BBELEG.abznr 1", "KIND.hausarzt 1",
                              "ZAHLEING.adrnr 1", "RECHNUNG.adrnr 1", "MAILSENT.adrnr 1", "JUGAMT.adrnr 1"})
        EXPECT_TRUE(log.first().contains(QString::fromUtf8(moved))) << moved;
}

TEST_F(AddressMerge, AMergeFailingHalfwayChangesNothing)
{
    // The invoices are repointed after most other tables.
    exec("CREATE TRIGGER main.refuse BEFORE UPDATE ON rechnung BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Taken after the trigger is in place and directly before the merge, so any difference comes
    // from the merge alone.
    const QStringList before = snapshot();
    QString error;
    EXPECT_FALSE(mergeAddresses(survivor, dropped, &error));
    // The message names the table and column at which the merge stopped, which proves that it got
    // as far as the invoices and was not refused earlier.
    EXPECT_TRUE(error.contains(QStringLiteral("RECHNUNG.adrnr"))) << error.toStdString();
    EXPECT_EQ(snapshot(), before);
    // The log lies in the sys schema, outside the snapshot, so it is checked separately: a failed
    // merge must not leave an entry that claims it took place.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.chlog WHERE type = 'MERGE'")).toInt(),
              0);
}

TEST_F(AddressMerge, TwoStaffRecordsAreRefused)
{
    // The staff key is the address number, so repointing the second row would give two staff
    // records the same key. The merge is expected to refuse before it changes anything.
    exec("INSERT INTO main.mitarb (adrnr) VALUES (?), (?)", {survivor, dropped});
    const QStringList before = snapshot();
    QString error;
    EXPECT_FALSE(mergeAddresses(survivor, dropped, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Mitarbeiterdatensatz"))) << error.toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AddressMerge, TheSameOrAMissingAddressIsRefused)
{
    EXPECT_FALSE(mergeAddresses(survivor, survivor));
    const QStringList before = snapshot();
    // No address in this fixture has the number 999. Both calls also leave out the error argument,
    // so a refusal has to work without a place for its message.
    EXPECT_FALSE(mergeAddresses(survivor, 999));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AddressMerge, RemovalDeletesOnlyAnAddressNothingPointsTo)
{
    const qint64 lone = addAddress("Einzeln", "Eva");
    // Links, doctor and payer references point to "dropped".
    QString error;
    EXPECT_FALSE(applyaddressremoval(dropped, QStringLiteral("D"), &error));
    EXPECT_FALSE(error.isEmpty());
    // This counts rows where pointingTo() lists columns: ten columns, of which erzber.adrnr has
    // two rows, give 11.
    EXPECT_EQ(addressReferenceCount(dropped), 11);
    EXPECT_TRUE(applyaddressremoval(lone, QStringLiteral("D")));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM main.adressen WHERE adrnr = ?"), {lone})
                  .toInt(),
              0);
    // A drop keeps the record and its links; an empty reason stays empty.
    ASSERT_TRUE(applyaddressremoval(dropped, QStringLiteral("A#31.01.2025#")));
    // The answer is split at the "#" signs into action, date and reason. The date arrives as
    // day.month.year and is stored as year-month-day; nothing follows the second "#", so wegfgrund
    // is empty. The record turns inactive and is marked as dropped.
    EXPECT_EQ(queryRows(db(),
                        QStringLiteral("SELECT aktiv, wegfall, wegfallam, wegfgrund FROM main.adressen "
                                       "WHERE adrnr = ?"),
                        {dropped}),
              QStringList{QStringLiteral("0|1|2025-01-31|")});
    EXPECT_EQ(addressReferenceCount(dropped), 11);
    // The empty answer changes nothing.
    const QStringList before = snapshot();
    // An empty answer counts as success, so a caller cannot tell from the return value alone that
    // something was removed.
    EXPECT_TRUE(applyaddressremoval(other, QString()));
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace kita::test
