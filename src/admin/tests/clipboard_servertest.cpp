// The record clipboard between two clients of one SQL server: the copy reads the
// source client's rows only, the paste writes rows of the target client and finds
// names among that client's rows only.

#include "admin/clipboard.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "server/backendfixture.h"

#include <QDir>

namespace kita::test {
namespace {

// Besides the service tables, these are the tables the clipboard reads or writes: a child with
// guardians, bookings, groups and years, and a person with employments, group leads and
// appointments.
const QStringList kTables = {QStringLiteral("kind"),     QStringLiteral("adressen"), QStringLiteral("erzber"),
                             QStringLiteral("belegung"), QStringLiteral("gruki"),    QStringLiteral("gruppe"),
                             QStringLiteral("gemeinde"), QStringLiteral("schule"),   QStringLiteral("kijas"),
                             QStringLiteral("mitarb"),   QStringLiteral("anstell"),  QStringLiteral("grultg"),
                             QStringLiteral("termin")};

class ClipboardOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function only. Without
        // this check the rows below would be added with no usable server behind them.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The folder stays the same when a test changes the client, so a file copied as client 5
        // is the one client 6 pastes.
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        // Client 5 has the child and the groups; client 6 has a group of another name.
        const qint64 gemnr = add("ge", {{"bez", Value(QStringLiteral("Musterstadt"))}});
        // The type 'A' matters later: the child's paste has to make this group in client 6 with
        // its type, not only with its name.
        const qint64 grunr =
            add("gr", {{"bez", Value(QStringLiteral("Forscher"))}, {"typ", Value(QStringLiteral("A"))}});
        kindnr = add("ki", {{"name", Value(QStringLiteral("Weiss"))},
                            {"vorname", Value(QStringLiteral("Tom"))},
                            {"fname", Value(QStringLiteral("Tom Weiss"))},
                            {"gemnr", Value(gemnr)}});
        const qint64 adrnr = add("ad", {{"fname", Value(QStringLiteral("Anna Weiss"))}});
        add("eb", {{"kindnr", Value(kindnr)}, {"adrnr", Value(adrnr)}, {"lfdnr", Value(qint64(1))}});
        add("be", {{"kindnr", Value(kindnr)}, {"belvon", Value(QDate(2025, 9, 1))}, {"gemnr", Value(gemnr)}});
        // This assignment is what carries the name and type of the group along with the child;
        // with mode G the paste makes the group from it.
        add("gk", {{"kindnr", Value(kindnr)},
                   {"grunr", Value(grunr)},
                   {"typ", Value(QStringLiteral("A"))},
                   {"gkvon", Value(QDate(2025, 9, 1))}});
        group = grunr;
        // add() writes for the client that is set, so the row for client 6 needs a switch there
        // and back. Without the return to client 5 the tests would copy as the wrong client.
        ctx.setClient(QStringLiteral("K06"), 6);
        add("gr", {{"bez", Value(QStringLiteral("Bären"))}, {"typ", Value(QStringLiteral("1"))}});
        ctx.setClient(QStringLiteral("K05"), 5);
    }
    // Writes one row through the catalogue's business object for the client that is set and
    // returns its new key. The checks are EXPECT because GoogleTest's fatal assertions cannot be
    // used in a function that returns a value.
    qint64 add(const char *dataId, std::initializer_list<std::pair<const char *, Value>> values)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QString::fromLatin1(dataId));
        bo->cautokeymode = QStringLiteral("Md");
        EXPECT_TRUE(bo->new_()) << dataId;
        for (const auto &[field, value] : values)
            bo->ds.set(QString::fromLatin1(field), value);
        EXPECT_TRUE(bo->write()) << dataId;
        return bo->getkey().toInt();
    }
    // Builds the one-row cursor of marked keys that the copy functions take by name. The name is
    // fixed, so a cursor left by an earlier call in the same test is dropped first.
    QString marked(qint64 key)
    {
        const QString name = QStringLiteral("curmarked");
        if (cursor::exists(db(), name))
            cursor::drop(db(), name);
        EXPECT_TRUE(cursor::create(db(), name, QStringLiteral("SELECT ? AS n_id"), {Value(key)}));
        return name;
    }
    // Reads the rows of the given client whatever client is set, which lets a test look at client
    // 5 after pasting as client 6. Fields are joined by '|' and rows sorted by the first field.
    // The parameter hides the table() method, hence this->.
    QStringList of(const QString &table, const QString &fields, qint64 mnr)
    {
        return storedRows(QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + this->table(table) +
                              QStringLiteral(" WHERE mnr = ? ORDER BY 1"),
                          {Value(mnr)});
    }
    qint64 kindnr = 0, group = 0;
};

TEST_P(ClipboardOnServer, ChildAndGroupGoToTheOtherClientOfTheServer)
{
    // Both copies are made before the switch, while client 5 is set. Children and groups go to
    // separate files, so the second copy does not replace the first.
    exportxmlkinder(marked(kindnr));
    exportXMLGruppen(marked(group));
    ctx.setClient(QStringLiteral("K06"), 6);
    // B brings the bookings and G the group assignments; the null date means no cut-off. One
    // pasted child gives its new key as the result.
    const qint64 k = importXmlKinder(QStringLiteral("BG"), QDate());
    ASSERT_GT(k, 0);
    // Without the letter A in the mode the child arrives with status '-'.
    EXPECT_EQ(of(QStringLiteral("kind"), QStringLiteral("fname, status"), 6),
              QStringList{QStringLiteral("Tom Weiss|-")});
    // The link must carry the new key k; the source's key would point at a child of client 5.
    EXPECT_EQ(of(QStringLiteral("erzber"), QStringLiteral("kindnr"), 6), QStringList{QString::number(k)});
    EXPECT_EQ(of(QStringLiteral("belegung"), QStringLiteral("kindnr"), 6), QStringList{QString::number(k)});
    // Municipality and group are the target client's own, made by name.
    EXPECT_EQ(of(QStringLiteral("gemeinde"), QStringLiteral("bez"), 6),
              QStringList{QStringLiteral("Musterstadt")});
    EXPECT_EQ(of(QStringLiteral("gruppe"), QStringLiteral("bez, typ"), 6),
              (QStringList{QStringLiteral("Bären|1"), QStringLiteral("Forscher|A")}));
    // The group of the source client's name was made by the child's paste: the
    // group paste now finds it among client 6's groups.
    prompter.expectQuestion(QStringLiteral("Forscher"), true);
    // Zero although the question is answered yes: "Forscher" is taken in client 6, so no group is
    // left to paste.
    EXPECT_EQ(importXmlGruppen(), 0);
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es konnten keine Gruppen aus der Ablage eingelesen werden!"));
    // The source client keeps its rows as they were.
    EXPECT_EQ(of(QStringLiteral("kind"), QStringLiteral("fname"), 5),
              QStringList{QStringLiteral("Tom Weiss")});
    EXPECT_EQ(of(QStringLiteral("gruppe"), QStringLiteral("bez"), 5),
              QStringList{QStringLiteral("Forscher")});

    // A third client has no group of that name: there it is pasted.
    ctx.setClient(QStringLiteral("K07"), 7);
    // The groups file outlives a paste, so client 7 can read the copy made at the start without a
    // new one.
    prompter.expectQuestion(QStringLiteral("Forscher"), true);
    const qint64 g = importXmlGruppen();
    ASSERT_GT(g, 0);
    EXPECT_EQ(of(QStringLiteral("gruppe"), QStringLiteral("bez, typ"), 7),
              QStringList{QStringLiteral("Forscher|A")});
    // A question that was expected but never asked would still be pending here.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

TEST_P(ClipboardOnServer, TheSameChildPastedTwiceIsThereOnce)
{
    // The copy is made anew in each run because pasting children uses the file up. Run 0 must
    // return a key and run 1 must return 0.
    for (int run = 0; run < 2; ++run) {
        ctx.setClient(QStringLiteral("K05"), 5);
        exportxmlkinder(marked(kindnr));
        ctx.setClient(QStringLiteral("K06"), 6);
        const qint64 k = importXmlKinder(QStringLiteral("B"), QDate());
        EXPECT_EQ(k > 0, run == 0) << run;
    }
    EXPECT_EQ(of(QStringLiteral("kind"), QStringLiteral("fname"), 6),
              QStringList{QStringLiteral("Tom Weiss")});
    // Counting guardians and bookings shows that the refused second paste did not hang further
    // rows on the first child.
    EXPECT_EQ(of(QStringLiteral("erzber"), QStringLiteral("count(*)"), 6), QStringList{QStringLiteral("1")});
    EXPECT_EQ(of(QStringLiteral("belegung"), QStringLiteral("count(*)"), 6),
              QStringList{QStringLiteral("1")});
    // The fixture's child has no birth date, so the line holds the names only.
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Bereits im Mandanten vorhanden und nicht noch einmal eingefügt:\nWeiss, Tom"));
}

// The server's collation would take "Weiß" for "Weis" and "Wéiss" for "Weiss": the paste
// compares the names by the program's own key, as on a local database.
TEST_P(ClipboardOnServer, APasteFindsTheChildByItsNameKey)
{
    ctx.setClient(QStringLiteral("K06"), 6);
    // This near namesake is in client 6 before the paste. Its é keeps it a different child, so the
    // first paste goes through and the client then has two.
    const qint64 other = add("ki", {{"name", Value(QStringLiteral("Wéiss"))},
                                    {"vorname", Value(QStringLiteral("Tom"))},
                                    {"fname", Value(QStringLiteral("Tom Wéiss"))}});
    ctx.setClient(QStringLiteral("K05"), 5);
    exportxmlkinder(marked(kindnr));
    ctx.setClient(QStringLiteral("K06"), 6);
    ASSERT_GT(importXmlKinder(QStringLiteral("B"), QDate()), 0);
    EXPECT_EQ(of(QStringLiteral("kind"), QStringLiteral("count(*)"), 6), QStringList{QStringLiteral("2")});
    // Renames only the pasted child, since the condition leaves out the near namesake. The key
    // ignores case and takes ß as ss, so "WEIß", "TOM" equals the file's "Weiss", "Tom" and the
    // next paste must return 0.
    ASSERT_TRUE(
        store().exec(QStringLiteral("UPDATE kind SET name = ?, vorname = ? WHERE mnr = 6 AND kindnr <> ?"),
                     {Value(QStringLiteral("WEIß")), Value(QStringLiteral("TOM")), Value(other)}))
        << store().lastError().toStdString();
    ctx.setClient(QStringLiteral("K05"), 5);
    exportxmlkinder(marked(kindnr));
    ctx.setClient(QStringLiteral("K06"), 6);
    EXPECT_EQ(importXmlKinder(QStringLiteral("B"), QDate()), 0);
    EXPECT_EQ(of(QStringLiteral("kind"), QStringLiteral("count(*)"), 6), QStringList{QStringLiteral("2")});
}

TEST_P(ClipboardOnServer, TheSameStaffMemberPastedTwiceIsThereOnce)
{
    // The address is the person's own record; the staff id follows in a mitarb row that points to
    // it through adrnr.
    const qint64 adrnr = add("ad", {{"name", Value(QStringLiteral("Lang"))},
                                    {"vorname", Value(QStringLiteral("Ida"))},
                                    {"gebdatum", Value(QDate(1990, 2, 3))},
                                    {"mitarb", Value(true)}});
    ASSERT_TRUE(seedRows(QStringLiteral("mitarb"), QStringLiteral("adrnr, mabid, mnr"),
                         {QStringLiteral("%1, 7, 5").arg(adrnr)}));
    for (int run = 0; run < 2; ++run) {
        ctx.setClient(QStringLiteral("K05"), 5);
        exportxmlmitarb(marked(adrnr));
        ctx.setClient(QStringLiteral("K06"), 6);
        // The same rule as for children: the first paste returns the person's new key, the
        // repeated one 0.
        EXPECT_EQ(importXmlMitarb(QString(), QDate()) > 0, run == 0) << run;
    }
    EXPECT_EQ(of(QStringLiteral("adressen"), QStringLiteral("name, vorname"), 6),
              QStringList{QStringLiteral("Lang|Ida")});
    EXPECT_EQ(of(QStringLiteral("mitarb"), QStringLiteral("count(*)"), 6), QStringList{QStringLiteral("1")});
    // With a birth date the line gets a suffix: 1990-02-03 is shown as 03.02.1990.
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Bereits im Mandanten vorhanden und nicht noch einmal "
                             "eingefügt:\nLang, Ida - geb. 03.02.1990"));
}

// The parameter picks the backend, so the suite runs on MariaDB alone; backendName supplies the
// suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Server, ClipboardOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
