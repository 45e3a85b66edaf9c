/*
 * Runs record objects against local SQLite tables and checks stored rows, change-log entries in
 * sys.chlog, messages collected by the prompter and, in places, the hook names an object recorded.
 * The usual path is new_ or read to make a record active, ds to change its fields, and write or
 * delete_ to bring the change to the table. The fixture supplies the session, the clock and the
 * user, which tests move on when stamps must differ. Failures are provoked with triggers, rows
 * deleted directly, a dropped table or a second session. One test starts this same executable
 * twice as writer processes and coordinates them through an environment variable, a marker file
 * and their printed lines.
 */
#include "bofixture.h"
#include "data/changelog.h"
#include "data/cursors.h"
#include "data/hooks.h"
#include "data/sysids.h"
#include "support/testprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <functional>

namespace kita::test {
namespace {

// The class name is part of the filter text with which the two-process test starts its writers, so
// renaming it means changing that text too.
class BoTest : public BoFixture
{
protected:
    // A stored child Müller, Anna.
    qint64 storeChild(bokindtest &bo)
    {
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that gives a qint64. After a failure the helper carries on and still returns
        // a key.
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), QStringLiteral("Müller"));
        bo.ds.set(QStringLiteral("vorname"), QStringLiteral("Anna"));
        bo.ds.set(QStringLiteral("betrag"), Money::fromCents(1250));
        bo.ds.set(QStringLiteral("faktor"), 1.3);
        bo.ds.set(QStringLiteral("geburt"), QDate(2020, 3, 1));
        bo.ds.set(QStringLiteral("aktiv"), true);
        // The "<" is there for the change log: the entry must hold it escaped, as "a&lt;b". The
        // field typ stays unset in this record and so must not turn up in the entry.
        bo.ds.set(QStringLiteral("notiz"), Value::memo(QStringLiteral("a<b")));
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
    QStringList log()
    {
        // Each row becomes one text with its columns joined by "|". No entry expected here has a
        // ref2key, hence the "||" between "ki1" and the values. The order by idnr matters, since
        // the tests compare whole lists.
        return rows(QStringLiteral("SELECT type, refkey, ref2key, value FROM sys.chlog ORDER BY idnr"));
    }
};

// Follows one record through new, read, change and delete. Clock and user change between the first
// store and the second, so that creation stamps and change stamps can be told apart.
TEST_F(BoTest, LifecycleRunsHooksInOrderSetsAuditFieldsAndLogsWithTheRecord)
{
    bokindtest bo;
    ASSERT_TRUE(bo.init());
    EXPECT_EQ(bo.cautokeymode, QStringLiteral("Id")); // "Md" works as "Id" on local tables
    const qint64 key = storeChild(bo);
    EXPECT_EQ(key, 1);
    // The record took 1, so the same counter, asked under the name BOKIND, must give 2 next.
    EXPECT_EQ(GetID(QStringLiteral("BOKIND")), 2);
    EXPECT_EQ(bo.hooks,
              (QStringList{"setdefaultvalues", "afternewdataset", "beforesavedataset", "aftersavedataset"}));
    EXPECT_FALSE(bo.lnew);
    // A first store fills both pairs of stamps alike: created and changed at the same time by user
    // 7, with 5 in mnr.
    EXPECT_EQ(rows(QStringLiteral("SELECT anldat, anluser, aendat, aenuser, mnr FROM main.bokind")),
              QStringList{"2025-12-24 10:30:00|7|2025-12-24 10:30:00|7|5"});

    bo.hooks.clear();
    // A second object reads the row, so the values checked below come from the table and not from
    // the memory of the object that stored them.
    bokindtest other;
    ASSERT_TRUE(other.read(key));
    EXPECT_EQ(other.hooks, QStringList{"afterreaddataset"});
    EXPECT_EQ(other.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(other.ds.value(QStringLiteral("betrag")).toMoney(), Money::fromCents(1250));
    EXPECT_DOUBLE_EQ(other.ds.value(QStringLiteral("faktor")).toDouble(), 1.3);

    // From here on a store must leave anldat and anluser at the 24th and user 7, and move only
    // aendat and aenuser to the 27th and user 9.
    ctx.setNow(QDateTime(QDate(2025, 12, 27), QTime(8, 0, 0)));
    setBoUser(9, QStringLiteral("bert"));
    other.hooks.clear();
    other.ds.set(QStringLiteral("name"), QStringLiteral("Meier"));
    other.ds.set(QStringLiteral("vorname"), QStringLiteral("Anna   ")); // trailing blanks change nothing
    other.ds.set(QStringLiteral("faktor"), 4.5);
    ASSERT_TRUE(other.write());
    // Storing a record that already has a row runs restorefields between the two save hooks; the
    // first store above did not.
    EXPECT_EQ(other.hooks, (QStringList{"beforesavedataset", "restorefields", "aftersavedataset"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT anldat, anluser, aendat, aenuser FROM main.bokind")),
              QStringList{"2025-12-24 10:30:00|7|2025-12-27 08:00:00|9"});

    other.hooks.clear();
    // Without an argument delete_ removes the active record, and afterwards the object has no
    // active record.
    ASSERT_TRUE(other.delete_());
    EXPECT_EQ(other.hooks, (QStringList{"beforedeletedataset", "afterdeletedataset"}));
    EXPECT_EQ(count(QStringLiteral("main.bokind")), 0);
    EXPECT_FALSE(other.lactive);

    // The entry lists filled fields in table order under their display names, with values as a
    // German user reads them: 1250 cents become 12,50, the factor 1.3 gets four decimals and true
    // becomes "ja". The key and the stamped fields are left out.
    const QString all =
        QStringLiteral("<fc><fn>Name</fn><nv>Müller</nv></fc><fc><fn>Vorname</fn><nv>Anna</nv></fc>"
                       "<fc><fn>Beitrag</fn><nv>12,50</nv></fc><fc><fn>Faktor</fn><nv>1,3000</nv></fc>"
                       "<fc><fn>Geburtsdatum</fn><nv>01.03.2020</nv></fc><fc><fn>Aktiv</fn><nv>ja</nv></fc>"
                       "<fc><fn>Notiz</fn><nv>a&lt;b</nv></fc>");
    // A delete logs the values the row had last, so its text is that of the NEW entry with the two
    // changed values put in.
    const QString del = QString(all)
                            .replace(QStringLiteral("Müller"), QStringLiteral("Meier"))
                            .replace(QStringLiteral("1,3000"), QStringLiteral("4,5000"));
    // The change entry holds only the fields that differ, each with old and new value. Vorname was
    // set with trailing blanks and is missing, as such a difference does not count.
    EXPECT_EQ(log(), (QStringList{"NEW|ki1||" + all,
                                  "FCH|ki1||<fc><fn>Name</fn><ov>Müller</ov><nv>Meier</nv></fc>"
                                  "<fc><fn>Faktor</fn><ov>1,3000</ov><nv>4,5000</nv></fc>",
                                  "DEL|ki1||" + del}));
    // Entries carry the user who acted: 7 for the new record, 9 for the change and the delete.
    EXPECT_EQ(rows(QStringLiteral("SELECT anluser, mnr FROM sys.chlog ORDER BY idnr")),
              (QStringList{"7|5", "9|5", "9|5"}));
}

TEST_F(BoTest, RefusedBeforeSaveStoresNothingAndLogsNothing)
{
    bokindtest bo;
    ASSERT_TRUE(bo.new_());
    // Kept before the store to show that a refusal leaves the drawn key in place. The record also
    // stays new, so it can be stored later under the same key.
    const Value key = bo.getkey();
    // Makes the object's own check before saving say no, which is a different path from a store
    // that the engine refuses: that one does show a message.
    bo.refuseSave = true;
    bo.ds.set(QStringLiteral("name"), QStringLiteral("X"));
    EXPECT_FALSE(bo.write());
    EXPECT_TRUE(bo.lnew);
    EXPECT_EQ(bo.getkey(), key);
    EXPECT_EQ(count(QStringLiteral("main.bokind")), 0);
    EXPECT_EQ(count(QStringLiteral("sys.chlog")), 0);
    EXPECT_TRUE(prompter.messages().isEmpty()); // the base shows nothing for a refusal
}

// A store the engine refused, as the user reads it: what failed, that nothing was kept and
// what to do; neither the engine's text, nor its statement, nor where in the code it failed.
bool toldWithoutTheStoresText(const QString &message, const QString &done)
{
    // Compares the whole text, so anything added to it, such as the engine's "refused" from the
    // triggers below, gives false. The argument is the German participle, "gespeichert" or
    // "gelöscht". As "Kind" is fixed, this fits only messages about that kind of record.
    return message == QStringLiteral("Der Datensatz (Kind) konnte nicht ") + done +
                          QStringLiteral(" werden.\rEs wurde nichts gespeichert.\rBitte versuchen Sie es "
                                         "erneut. Tritt der Fehler wieder auf, wenden Sie sich an Ihre "
                                         "Systembetreuung.");
}

TEST_F(BoTest, FailedStoreRollsBackItsChangeLogEntry)
{
    bokindtest bo;
    storeChild(bo);
    // In SQLite, RAISE(ABORT) undoes the failing statement but leaves an open transaction with its
    // earlier changes. An entry written in the same store therefore goes away only if the store
    // rolls back itself. The condition on the name lets other updates through.
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.nofail BEFORE UPDATE ON bokind WHEN NEW.name = 'FAIL' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    bo.ds.set(QStringLiteral("name"), QStringLiteral("FAIL"));
    EXPECT_FALSE(bo.write());
    EXPECT_EQ(log().size(), 1); // only the NEW entry; no FCH for the store that failed
    // The failed store does not close the record: it stays active in the object while the table
    // keeps the old name.
    EXPECT_TRUE(bo.lactive);
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM main.bokind")), QStringList{"Müller"});
    // Stops the test if there is no message, because last() must not be called on an empty list.
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join(u'/').toStdString();
    EXPECT_TRUE(toldWithoutTheStoresText(prompter.messages().last(), QStringLiteral("gespeichert")))
        << prompter.messages().last().toStdString();
}

// A store whose change-log entry the change log refuses fails and is undone with it, and
// the user is told that the record's store failed. A store that has nothing to log is no
// such failure.
TEST_F(BoTest, AStoreWhoseChangeLogEntryIsRefusedFailsAndLeavesTheRecordAsItWas)
{
    bokindtest stored;
    // Must come before the trigger is made, as this store writes a NEW entry of its own.
    const qint64 key = storeChild(stored);
    const qint64 entries = count(QStringLiteral("sys.chlog"));
    // From here on each insert into the change log fails, while the record tables still accept
    // changes. Whatever a case below leaves in main.bokind would thus be a store that was not
    // undone.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER sys.nolog BEFORE INSERT ON chlog "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    {
        // Written back unchanged while the trigger is in force: the store can succeed only because
        // it tries to insert no entry.
        bokindtest same;
        ASSERT_TRUE(same.read(key));
        EXPECT_TRUE(same.write()) << "no field changed: nothing to log";
    }
    const auto named = [this](const QString &name) {
        // Passes a table name with a condition behind it as if it were a table. The name goes into
        // the text unescaped, so this works only for names without an apostrophe, as in the cases
        // below.
        return count(QStringLiteral("main.bokind WHERE name = '") + name + u'\'');
    };
    // Each case is a way to bring a change to the table, with the name that would be found there
    // if the change stayed. "Müller", the name of the stored child, marks the delete case in the
    // loop.
    const struct
    {
        const char *what, *name;
        std::function<bool(bokindtest &, const QString &)> store;
    } cases[] = {
        {"a new record", "Şahin",
         [](bokindtest &bo, const QString &name) {
             bo.new_();
             bo.ds.set(QStringLiteral("name"), name);
             return bo.write();
         }},
        {"a record added at new", "Wójcik",
         [](bokindtest &bo, const QString &name) {
             // With lappendonsave off, new_ already puts the row into the table, so write changes
             // an existing row instead of inserting one.
             bo.lappendonsave = false;
             bo.new_();
             bo.ds.set(QStringLiteral("name"), name);
             return bo.write();
         }},
        {"a change", "Kovács Lőrinc",
         [key](bokindtest &bo, const QString &name) {
             bo.read(key);
             bo.ds.set(QStringLiteral("name"), name);
             return bo.write();
         }},
        {"a delete", "Müller", [key](bokindtest &bo, const QString &) { return bo.delete_(Value(key)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromUtf8(c.name);
        const qsizetype shown = prompter.messages().size();
        // A fresh object for each case, so that neither an active record nor a changed setting
        // carries over from the one before.
        bokindtest bo;
        EXPECT_FALSE(c.store(bo, name));
        // The child stored at the start must survive all cases: the change has to be taken back
        // and the deleted row has to be there again.
        EXPECT_EQ(rows(QStringLiteral("SELECT name FROM main.bokind WHERE kindnr = ?"), {key}),
                  QStringList{"Müller"});
        // Left out for the delete, where the name belongs to the child itself and one row is
        // right.
        if (name != u"Müller") {
            EXPECT_EQ(named(name), 0);
        }
        EXPECT_EQ(count(QStringLiteral("sys.chlog")), entries);
        // Exactly one message for each failed store, neither silence nor a second one for the log.
        ASSERT_EQ(prompter.messages().size(), shown + 1);
        EXPECT_TRUE(toldWithoutTheStoresText(prompter.messages().last(), name == u"Müller"
                                                                             ? QStringLiteral("gelöscht")
                                                                             : QStringLiteral("gespeichert")))
            << prompter.messages().last().toStdString();
    }
}

// A store of a record whose row another workstation removed meanwhile fails and adds
// neither the row nor a change-log entry, whether the store reads the row's kept
// values (running numbers, typed keys) or not.
TEST_F(BoTest, AStoreOfARowThatHasGoneFailsAndLeavesNothing)
{
    // The three objects stand for three sorts of key: drawn by the program, drawn with a running
    // number under a parent, and typed by the user. All stay active with their record while the
    // rows are removed beneath them.
    bokindtest kind;
    const qint64 child = storeChild(kind);
    bopostest pos;
    // The child's key is passed as foreign key, without which this class refuses a new record.
    ASSERT_TRUE(pos.new_(Value(child)));
    ASSERT_TRUE(pos.write());
    bobanktest bank;
    ASSERT_TRUE(bank.new_());
    bank.ds.set(QStringLiteral("blz"), QStringLiteral("70150000"));
    ASSERT_TRUE(bank.write());
    const struct
    {
        // Held as pointers to the base class, so one loop can store all three. The objects are
        // locals of the test and outlive the table.
        xbo *bo;
        const char *table, *field;
    } cases[] = {{&kind, "main.bokind", "name"}, {&pos, "main.bopos", "text"}, {&bank, "main.bobank", "bez"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const qint64 entries = count(QStringLiteral("sys.chlog"));
        const qsizetype shown = prompter.messages().size();
        // Deletes past the objects, as another workstation would: the object still believes its
        // row is there, and no DEL entry is written that would disturb the count taken above.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM ") + table));
        c.bo->ds.set(QString::fromLatin1(c.field), QStringLiteral("geändert"));
        EXPECT_FALSE(c.bo->write());
        // An update that finds no row must not turn into an insert that brings the record back.
        EXPECT_EQ(count(table), 0);
        EXPECT_EQ(count(QStringLiteral("sys.chlog")), entries);
        // Unlike a store the engine refuses, this one adds no message; the caller learns of it
        // from the return value alone.
        EXPECT_EQ(prompter.messages().size(), shown);
        // What was entered stays in the record after the failure.
        EXPECT_EQ(c.bo->ds.value(QString::fromLatin1(c.field)).toString(), QStringLiteral("geändert"));
    }
}

// A new record whose INSERT fails is put back as it was before the store: its key, its
// values and the fields the store stamps, whether stored on its own or as the one
// statement it is inside a caller's transaction.
TEST_F(BoTest, AFailedInsertPutsTheRecordBackAsItWas)
{
    ASSERT_TRUE(db().exec(
        QStringLiteral("CREATE TRIGGER main.noinsert BEFORE INSERT ON bokind WHEN NEW.name = 'FAIL' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Both rounds must end alike, although in the second the surrounding transaction belongs to
    // the caller.
    for (const bool inCallersTransaction : {false, true}) {
        SCOPED_TRACE(inCallersTransaction ? "inside a caller's transaction" : "on its own");
        // Clock and user are set again in each round, because the previous round left them at the
        // later time and user 9.
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 30, 0)));
        setBoUser(7, QStringLiteral("anna"), u'T');
        bokindtest bo;
        // Without an entry for the change log, the INSERT is the only statement of the store.
        bo.llogdatachange = false;
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), QStringLiteral("FAIL"));
        bo.ds.set(QStringLiteral("geburt"), QDate(2020, 3, 1));
        // Taken after the fields are filled and before clock and user change, so it holds the
        // stamps that new_ gave: the 24th and user 7.
        const Record before = bo.ds;
        const Value key = bo.getkey();
        // Another time and user for the store. If it left its own stamps behind after the failure,
        // aendat would show the 27th and aenuser 9.
        ctx.setNow(QDateTime(QDate(2025, 12, 27), QTime(8, 0, 0)));
        setBoUser(9, QStringLiteral("bert"));
        if (inCallersTransaction) {
            ASSERT_TRUE(db().begin());
        }
        EXPECT_FALSE(bo.write());
        if (inCallersTransaction) {
            // The failed write must leave the transaction to its caller, who ends it here. Done
            // before the checks, so the count at the end of the round sees the table outside of
            // it.
            ASSERT_TRUE(db().rollback());
        }
        EXPECT_EQ(bo.getkey(), key);
        EXPECT_TRUE(bo.lnew);
        ASSERT_EQ(bo.ds.count(), before.count());
        // Compares every field, not only the stamped ones, and names the field that differs.
        for (int i = 0; i < before.count(); ++i)
            EXPECT_EQ(bo.ds.at(i), before.at(i)) << qPrintable(bo.ds.tableDef()->field(i).name);
        // Spelled out as values too, so the test does not rest on the comparison with the copy
        // alone.
        EXPECT_EQ(bo.ds.value(QStringLiteral("aendat")).toDateTime(),
                  QDateTime(QDate(2025, 12, 24), QTime(10, 30, 0)));
        EXPECT_EQ(bo.ds.value(QStringLiteral("aenuser")).toInt(), 7);
        EXPECT_EQ(count(QStringLiteral("main.bokind")), 0);
    }
}

TEST_F(BoTest, TypedKeyIsCheckedAtTheFirstStore)
{
    bobanktest bank;
    ASSERT_TRUE(bank.new_());
    // Until its first store, a record with a typed key goes by the placeholder "~NEW~"; the real
    // key is taken from the key field when it is written.
    EXPECT_EQ(bank.getkey(), Value(QStringLiteral("~NEW~")));
    EXPECT_TRUE(bank.lappendonsave);
    EXPECT_FALSE(bank.write()); // empty key
    bank.ds.set(QStringLiteral("blz"), QStringLiteral("70020270"));
    bank.ds.set(QStringLiteral("bez"), QStringLiteral("Bank A"));
    ASSERT_TRUE(bank.write());
    // After the store the object answers with the typed value in place of the placeholder.
    EXPECT_EQ(bank.getkey(), Value(QStringLiteral("70020270")));

    bobanktest second;
    ASSERT_TRUE(second.new_());
    second.ds.set(QStringLiteral("blz"), QStringLiteral("70020270"));
    second.ds.set(QStringLiteral("bez"), QStringLiteral("Bank B"));
    // The key is already in the table. The record returns to its placeholder and stays new, so the
    // user can type another key and store again, and the row of the first bank is left alone.
    EXPECT_FALSE(second.write());
    EXPECT_EQ(second.getkey(), Value(QStringLiteral("~NEW~")));
    EXPECT_TRUE(second.lnew);
    EXPECT_EQ(rows(QStringLiteral("SELECT blz, bez FROM main.bobank")), QStringList{"70020270|Bank A"});

    const auto &p = prompter.prompts();
    // The two messages looked at next are taken from the end of the list, so there must be at
    // least two. The older one belongs to the store with the empty key.
    ASSERT_GE(p.size(), 2);
    EXPECT_EQ(p.at(p.size() - 2).text, QStringLiteral("Kein ID angegeben!"));
    EXPECT_EQ(p.last().text, QStringLiteral("Bank mit diesem ID ist bereits vorhanden!"));
    EXPECT_EQ(p.last().caption, QStringLiteral("Ungültige Eingabe"));

    // A stored typed key cannot be changed through ds.
    ASSERT_TRUE(bank.read(QStringLiteral("70020270")));
    bank.ds.set(QStringLiteral("blz"), QStringLiteral("99999999"));
    // The store succeeds, but the row keeps the key it was read with; the changed blz is not
    // written.
    ASSERT_TRUE(bank.write());
    EXPECT_EQ(rows(QStringLiteral("SELECT blz FROM main.bobank")), QStringList{"70020270"});
}

TEST_F(BoTest, MessagesOfMisuse)
{
    bopostest pos;
    bokindtest kind;
    // Each refused call here adds one message, and the list below checks them in this order. The
    // calls that succeed must therefore stay silent.
    EXPECT_FALSE(pos.new_());
    EXPECT_FALSE(kind.write());
    EXPECT_FALSE(kind.delete_());
    // The key of this table is a number, so a text without one is refused as an invalid key and
    // not merely looked up in vain.
    EXPECT_FALSE(kind.read(QStringLiteral("abc")));
    EXPECT_FALSE(kind.setfield(QDate(2020, 1, 1), QStringLiteral("name"), QStringLiteral("x")));
    ASSERT_TRUE(kind.new_());
    // Here 999 is not the key of the active new record, and write does not accept it in its place.
    EXPECT_FALSE(kind.write(qint64(999)));
    EXPECT_EQ(prompter.messages(), (QStringList{"Zur Neuaufnahme ist ein Fremdschlüssel notwendig!",
                                                "Kein aktiver Datensatz für Write-Operation!",
                                                "Kein Datensatz aktiv für Delete-Operation",
                                                "Ungültiger Schlüssel für Read-Operation",
                                                "Ungültiger Schlüssel für SetField-Operation",
                                                "Ungültiger Schlüssel für Write-Operation!"}));
    EXPECT_EQ(prompter.prompts().first().caption, QStringLiteral("Fehler: BO-bopos"));

    // A plain base object set up for a table that does not exist. Its init fails with a message,
    // and new_ then reports that the object is not set up.
    xbo broken;
    broken.cprimarytable = QStringLiteral("nosuchtable");
    broken.ckeyfield = QStringLiteral("id");
    broken.cpath = QStringLiteral("%d\\");
    EXPECT_FALSE(broken.init());
    // The macro is resolved to the client's folder: the user never reads "%d\\".
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Tabelle ") +
                  QDir::toNativeSeparators(QDir(clientDir()).filePath("nosuchtable")) +
                  QStringLiteral(" kann nicht geöffnet werden!"));
    EXPECT_FALSE(broken.new_());
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Objekt ist nicht eingerichtet!"));
}

TEST_F(BoTest, ReadUnknownKeyAndDeleteOfAnotherKey)
{
    bokindtest bo;
    const qint64 a = storeChild(bo);
    const qint64 b = storeChild(bo);
    const qsizetype shown = prompter.messages().size();
    // A valid key without a row is no misuse: read gives false, leaves no record active and shows
    // nothing.
    EXPECT_FALSE(bo.read(qint64(4711)));
    EXPECT_FALSE(bo.lactive);
    EXPECT_EQ(prompter.messages().size(), shown);

    ASSERT_TRUE(bo.read(a));
    ASSERT_TRUE(bo.delete_(b)); // reads b, deletes it, leaves no active record
    EXPECT_FALSE(bo.lactive);
    EXPECT_FALSE(bo.read(b));
    EXPECT_TRUE(bo.read(a));
}

TEST_F(BoTest, DeletingANewRecordThatWasNeverStoredTouchesNothing)
{
    bokindtest bo;
    storeChild(bo);
    const qsizetype entries = log().size();
    // Draws key 2 but leaves the table as it is; the row with key 1 is the only one.
    ASSERT_TRUE(bo.new_());
    bo.hooks.clear();
    // Succeeds without a row to remove. Only the hook after the delete runs, and no DEL entry is
    // made.
    EXPECT_TRUE(bo.delete_());
    EXPECT_EQ(bo.hooks, QStringList{"afterdeletedataset"});
    EXPECT_EQ(count(QStringLiteral("main.bokind")), 1);
    EXPECT_EQ(log().size(), entries);
    // The drawn key is used up.
    ASSERT_TRUE(bo.new_());
    // Key 1 is stored, 2 went to the discarded record, so this one gets 3.
    EXPECT_EQ(bo.getkey().toInt(), 3);
}

TEST_F(BoTest, RunningNumbersCloseUpAfterADelete)
{
    bopostest pos;
    QList<qint64> keys;
    for (int i = 0; i < 3; ++i) {
        // The argument is the foreign key. Each parent has its own numbers, so the three positions
        // under 42 get 1, 2 and 3.
        ASSERT_TRUE(pos.new_(qint64(42)));
        EXPECT_EQ(pos.ds.value(QStringLiteral("lfdnr")).toInt(), i + 1);
        pos.ds.set(QStringLiteral("text"), QStringLiteral("P%1").arg(i + 1));
        ASSERT_TRUE(pos.write());
        keys << pos.getkey().toInt();
    }
    // A position under a second parent, whose foreign key must be reported as 43 with the prefix
    // "ki".
    ASSERT_TRUE(pos.new_(qint64(43)));
    ASSERT_TRUE(pos.write());
    EXPECT_EQ(pos.getforeignkeyid(), QStringLiteral("ki43"));

    // Removes P2. The numbers behind it move up, so P3 goes from 3 to 2 and no gap remains.
    ASSERT_TRUE(pos.delete_(keys.at(1)));
    EXPECT_EQ(rows(QStringLiteral("SELECT text, lfdnr FROM main.bopos WHERE parent = 42 ORDER BY lfdnr")),
              (QStringList{"P1|1", "P3|2"}));
    // The next number is worked out for the parent in vforeignkey, which is set by hand here. Two
    // positions are left under 42, so the answer is 3.
    pos.vforeignkey = qint64(42);
    EXPECT_EQ(pos.getsequencenumber(), 3);
    // A stored record keeps its number on later writes.
    ASSERT_TRUE(pos.read(keys.at(2)));
    // The 9 set in the record is not stored: write keeps the 2 that the row got when the numbers
    // closed up.
    pos.ds.set(QStringLiteral("lfdnr"), qint64(9));
    ASSERT_TRUE(pos.write());
    EXPECT_EQ(rows(QStringLiteral("SELECT lfdnr FROM main.bopos WHERE idnr = ?"), {keys.at(2)}),
              QStringList{"2"});
}

TEST_F(BoTest, CallerValuesAndRecallOfZeroKeyRecords)
{
    bokindtest bo;
    // Parts are split at "|" into name and value. A leading underscore and surrounding blanks are
    // dropped, while the unknown field and the empty part between the two bars are skipped without
    // failing. Values are converted to the field's type, such as ".T." to true.
    ASSERT_TRUE(
        bo.new_(QStringLiteral("_typ=Z|aktiv=.T.| name = Schließzeit |unbekannt=5||geburt=2025-08-15")));
    EXPECT_EQ(bo.ds.value(QStringLiteral("typ")).toString(), QStringLiteral("Z"));
    EXPECT_EQ(bo.ds.value(QStringLiteral("aktiv")), Value(true));
    EXPECT_EQ(bo.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Schließzeit"));
    EXPECT_EQ(bo.ds.value(QStringLiteral("geburt")).toDate(), QDate(2025, 8, 15));
    // The same parser takes German notation too: a date with points and a decimal comma.
    bo.setcallervalues(QStringLiteral("_geburt=01.09.2024|faktor=1,5"));
    EXPECT_EQ(bo.ds.value(QStringLiteral("geburt")).toDate(), QDate(2024, 9, 1));
    EXPECT_DOUBLE_EQ(bo.ds.value(QStringLiteral("faktor")).toDouble(), 1.5);

    bopostest pos;
    // With this switch new_ reuses a row with key 0 instead of adding one. With lappendonsave off
    // the result can be seen in the table before any write.
    pos.lrecallzerosets = true;
    pos.lappendonsave = false;
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.bopos (idnr, parent, lfdnr, text) VALUES (0, 1, 7, 'alt')")));
    ASSERT_TRUE(pos.new_(qint64(5)));
    // Still one row: the old one was taken over, its parent changed from 1 to 5 and its text "alt"
    // emptied.
    EXPECT_EQ(count(QStringLiteral("main.bopos")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT parent, text FROM main.bopos")), QStringList{"5|"});
}

TEST_F(BoTest, TextsThatLookLikeSyntaxAreStoredAndFoundUnchanged)
{
    // Texts that mean something in SQL, in conditions such as ".T." and "==", as placeholders in
    // braces or as wildcards. All must be treated as plain data, both when stored and when
    // searched for.
    const QStringList texts = {QStringLiteral("O'Brien \"Kai\""),
                               QStringLiteral("[x] ]' or 1=1 --"),
                               QStringLiteral(".T. == .F."),
                               QStringLiteral("a = NULL"),
                               QStringLiteral("'); DROP TABLE bokind; --"),
                               QStringLiteral("{} {date} {mannr}"),
                               QStringLiteral("50% _x_ ?*")};
    bokindtest bo;
    QList<qint64> keys;
    for (const QString &t : texts) {
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), t);
        // Ends with a real line break followed by a backslash and an "n" as two characters.
        // Neither may be turned into the other on the way to the table and back.
        bo.ds.set(QStringLiteral("notiz"), Value::memo(t + QStringLiteral("\r\nzweite Zeile\\n")));
        ASSERT_TRUE(bo.write());
        keys << bo.getkey().toInt();
    }
    for (int i = 0; i < texts.size(); ++i) {
        bokindtest r;
        ASSERT_TRUE(r.read(keys.at(i)));
        EXPECT_EQ(r.ds.value(QStringLiteral("name")).toString(), texts.at(i));
        EXPECT_EQ(r.ds.value(QStringLiteral("notiz")).toString(),
                  texts.at(i) + QStringLiteral("\r\nzweite Zeile\\n"));
        // Finds exactly one row, so "%", "_", "?" and "*" do not act as wildcards in find, and the
        // row found becomes the active record.
        EXPECT_EQ(r.find(QStringLiteral("name"), texts.at(i)), 1) << texts.at(i).toStdString();
        EXPECT_EQ(r.getkey().toInt(), keys.at(i));
    }
    EXPECT_EQ(count(QStringLiteral("main.bokind")), texts.size());
    // If the value were put into the statement as it stands, the condition would be true for every
    // row; as data it matches none.
    EXPECT_EQ(bo.find(QStringLiteral("name"), QStringLiteral("x' OR '1'='1")), 0);
}

TEST_F(BoTest, MemoTextsOfDigitsComeBackUnchanged)
{
    // A SQLite column with numeric affinity would store such texts as numbers: "0123" would come
    // back as 123, "1.50" as 1.5 and "1e3" as 1000. The memo column must keep every character, the
    // leading blank included.
    const QStringList texts = {QStringLiteral("0123"), QStringLiteral("1.50"),
                               QStringLiteral("12345678901234567890"), QStringLiteral("1e3"),
                               QStringLiteral(" 42")};
    bokindtest bo;
    QList<qint64> keys;
    for (const QString &t : texts) {
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("notiz"), Value::memo(t));
        ASSERT_TRUE(bo.write());
        keys << bo.getkey().toInt();
    }
    for (int i = 0; i < texts.size(); ++i) {
        bokindtest r;
        ASSERT_TRUE(r.read(keys.at(i)));
        EXPECT_EQ(r.ds.value(QStringLiteral("notiz")).toString(), texts.at(i));
    }
}

TEST_F(BoTest, StatementsChangeManyRowsByACondition)
{
    bokindtest bo;
    for (const char *n : {"Anna", "Ben", "Cem"}) {
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), QString::fromUtf8(n));
        ASSERT_TRUE(bo.write());
    }
    EXPECT_TRUE(bo.isqormode());
    // The values fill the question marks in order, first that of the SET part, then that of the
    // condition. Two of the three rows are not "Cem", so nsqlcount is 2.
    EXPECT_TRUE(bo.sqlupdate(QStringLiteral("vorname = ?"), QStringLiteral("name <> ?"),
                             {QStringLiteral("x"), QStringLiteral("Cem")}));
    EXPECT_EQ(bo.nsqlcount, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT name, vorname FROM main.bokind ORDER BY name")),
              (QStringList{"Anna|x", "Ben|x", "Cem|"}));
    // A condition that matches nothing touches no row and gives false.
    EXPECT_FALSE(bo.sqldelete(QStringLiteral("name == ?"), {QStringLiteral("Niemand")}));
    EXPECT_EQ(bo.nsqlcount, 0);
    // The condition is written with "==", ".and." and "#" for unequal. Two rows have "x", and
    // "Ben" is excluded, so only "Anna" goes.
    EXPECT_TRUE(bo.sqldelete(QStringLiteral("vorname == 'x' .and. name # 'Ben'")));
    EXPECT_EQ(bo.nsqlcount, 1);
    // The key is given in the statement itself and is not drawn from the counter.
    EXPECT_TRUE(bo.sqlinsert(QStringLiteral("kindnr, name"), QStringLiteral("?, ?"),
                             {qint64(90), QStringLiteral("Dora")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, name FROM main.bokind WHERE kindnr = 90")),
              QStringList{"90|Dora"});
    // A statement that fails gives false without a message.
    const qsizetype shown = prompter.messages().size();
    EXPECT_FALSE(bo.sqlexec(QStringLiteral("UPDATE main.bokind SET nichtda = 1")));
    EXPECT_EQ(prompter.messages().size(), shown);
}

TEST_F(BoTest, KeyConditionScriptLinesAndStoreOfTheRecordInTheTable)
{
    bobanktest bank;
    // After init alone, without new_, the record can be filled and turned into script lines;
    // nothing is stored for that.
    ASSERT_TRUE(bank.init());
    // An apostrophe in a key is doubled, so the condition stays a valid one.
    EXPECT_EQ(bank.getwherekey(QStringLiteral("O'Neil")), QStringLiteral("blz = 'O''Neil'"));
    bank.ds.set(QStringLiteral("blz"), QStringLiteral("O'Neil"));
    bank.ds.set(QStringLiteral("bez"), QStringLiteral("Spar \\ Kasse"));
    // The two script forms differ in the backslash: dstosql doubles it, dstomssql leaves it
    // single. Both double the apostrophe and write the unset ORT as an empty text.
    EXPECT_EQ(
        bank.dstosql(),
        QStringLiteral("INSERT INTO bobank (BLZ, BEZ, ORT) VALUES ('O''Neil', 'Spar \\\\ Kasse', '');"));
    EXPECT_EQ(bank.dstomssql(),
              QStringLiteral("INSERT INTO bobank (BLZ, BEZ, ORT) VALUES ('O''Neil', 'Spar \\ Kasse', '');"));
    // From the current row of a cursor instead of the record.
    QueryResult row;
    // The cursor has no column for ort; the line still names all fields of the table and gives the
    // missing one an empty text. The values set in the record above must not show up.
    row.columns = {ColumnInfo{QStringLiteral("blz"), u'C'}, ColumnInfo{QStringLiteral("bez"), u'C'}};
    row.rows = {{Value(QStringLiteral("10020030")), Value(QStringLiteral("Volksbank"))}};
    ASSERT_TRUE(cursor::createFrom(db(), QStringLiteral("curBank"), row));
    EXPECT_EQ(bank.dstosql(QStringLiteral("curBank")),
              QStringLiteral("INSERT INTO bobank (BLZ, BEZ, ORT) VALUES ('10020030', 'Volksbank', '');"));

    bokindtest bo;
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Anna"));
    ASSERT_TRUE(bo.write());
    const Value key = bo.getkey();
    EXPECT_EQ(bo.getwherekey(), QStringLiteral("kindnr = ") + key.toString());
    // A text is accepted for a numeric key and appears without quotes.
    EXPECT_EQ(bo.getwherekey(QStringLiteral("12")), QStringLiteral("kindnr = 12"));
    // An empty date is the empty literal of each server.
    EXPECT_TRUE(bo.dstosql().contains(QStringLiteral("'0000-00-00'"))) << bo.dstosql().toStdString();
    EXPECT_TRUE(bo.dstomssql().contains(QStringLiteral(", NULL,"))) << bo.dstomssql().toStdString();

    bo.ds.set(QStringLiteral("name"), QStringLiteral("Berta"));
    // Stores the record as it is under the key in vkey.
    ASSERT_TRUE(bo.updateds());
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, name FROM main.bokind")),
              QStringList{key.toString() + QStringLiteral("|Berta")});
    bo.vkey = Value(qint64(999)); // a row that has gone: the statement still ran
    // Gives true although no row has key 999, and the existing row is untouched. In this it
    // differs from write, which fails when its row has gone.
    EXPECT_TRUE(bo.updateds());
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM main.bokind")), QStringList{"Berta"});
}

TEST_F(BoTest, FindFindLikeAndNewIfNotExists)
{
    bokindtest bo;
    for (const char *n :
         {"Müller", "Mayer", "Müller", "Möller", "Müller", "50% Rabatt", "500 Euro", "a_b", "axb"}) {
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), QString::fromUtf8(n));
        ASSERT_TRUE(bo.write());
    }
    bo.blankdataset();
    // The result is the number of matches, and one of the matching rows becomes the active record.
    EXPECT_EQ(bo.find(QStringLiteral("name"), QStringLiteral("Müller")), 3);
    EXPECT_TRUE(bo.lactive);
    EXPECT_EQ(bo.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(bo.findlike(QStringLiteral("name"), QStringLiteral("Mü*")), 3);
    // "?" stands for exactly one character: the three "Müller" and "Möller" match, "Mayer" does
    // not.
    EXPECT_EQ(bo.findlike(QStringLiteral("name"), QStringLiteral("M?ller")), 4);
    // Umlauts fold like ASCII letters; a typed "%" or "_" is no wildcard.
    const struct
    {
        const char *pattern;
        // For example "50%*" finds only "50% Rabatt", while "50*" also finds "500 Euro". "a_b"
        // finds only itself, while "a?b" finds "axb" as well.
        qint64 found;
    } patterns[] = {{"MÜLLER", 3}, {"mü*", 3}, {"MÖ*", 1}, {"50%*", 1}, {"50*", 2}, {"a_b", 1}, {"a?b", 2}};
    for (const auto &c : patterns)
        EXPECT_EQ(bo.findlike(QStringLiteral("name"), QString::fromUtf8(c.pattern)), c.found) << c.pattern;
    // The record left active by the last search of the loop; the search without a match must not
    // replace it.
    const Value active = bo.getkey();
    EXPECT_EQ(bo.find(QStringLiteral("name == 'Niemand'")), 0);
    EXPECT_EQ(bo.getkey(), active); // no match leaves the active record alone
    EXPECT_TRUE(bo.lactive);
    // An empty condition finds nothing; it does not stand for all rows.
    EXPECT_EQ(bo.find(QString()), 0);

    bobanktest bank;
    // Adds and stores a row in one call and fills the named field with the key, so the row is
    // there to be completed later.
    bank.newifnotexists(QStringLiteral("10020030"), QStringLiteral("bez"));
    EXPECT_EQ(rows(QStringLiteral("SELECT blz, bez FROM main.bobank")), QStringList{"10020030|10020030"});
    ASSERT_TRUE(bank.read(QStringLiteral("10020030")));
    bank.ds.set(QStringLiteral("bez"), QStringLiteral("geändert"));
    ASSERT_TRUE(bank.write());
    // The row exists by now, so the call must leave the changed name alone.
    bank.newifnotexists(QStringLiteral("10020030"), QStringLiteral("bez"));
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM main.bobank")), QStringList{"geändert"});

    bokindtest drawn;
    // A given key is used as it is even in a table whose keys are otherwise drawn.
    drawn.newifnotexists(qint64(500));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr FROM main.bokind WHERE kindnr = 500")), QStringList{"500"});
}

TEST_F(BoTest, TableDefinitionAndRecordObjects)
{
    bokindtest bo;
    ASSERT_TRUE(bo.init());
    EXPECT_EQ(bo.nfieldscols(), 5);
    EXPECT_EQ(bo.getfieldname(QStringLiteral("vorname")), QStringLiteral("Vorname"));
    EXPECT_EQ(bo.getfieldname(QStringLiteral("geburt")), QStringLiteral("Geburtsdatum"));
    // Index 0 gives an empty name, whereas an unknown field name comes back itself, without its
    // blanks.
    EXPECT_EQ(bo.getfieldname(0), QString());
    EXPECT_EQ(bo.getfieldname(QStringLiteral(" fehlt ")), QStringLiteral("fehlt"));
    // The status "-" stands at the key and at anldat, neither of which appears in change entries.
    // The name field, which does appear there, has none.
    EXPECT_EQ(bo.afields().field(0).status, QStringLiteral("-"));
    EXPECT_EQ(bo.afields().field(9).status, QStringLiteral("-")); // anldat
    EXPECT_EQ(bo.afields().field(1).status, QString());
    EXPECT_EQ(bo.getfieldtype(QStringLiteral("BETRAG")), QChar(u'Y'));
    // An unknown field gives type "U" instead of failing, and field names are found regardless of
    // case.
    EXPECT_EQ(bo.getfieldtype(QStringLiteral("nix")), QChar(u'U'));
    EXPECT_EQ(bo.getfieldlen(QStringLiteral("name")), 30);

    Record a = bo.createdsobject(), b = bo.createdsobject();
    a.set(QStringLiteral("name"), QStringLiteral("A"));
    b.set(QStringLiteral("vorname"), QStringLiteral("B"));
    Record t = b;
    // In mode 1 only filled source fields are copied: the name "A" arrives, and the empty vorname
    // of the source does not overwrite "B".
    bo.copyds(a, t, 1);
    EXPECT_EQ(t.value(QStringLiteral("name")).toString(), QStringLiteral("A"));
    EXPECT_EQ(t.value(QStringLiteral("vorname")).toString(), QStringLiteral("B")); // empty source left alone
    // Starts again from the untouched record, since the first copy changed the target.
    t = b;
    // In mode 2 the target decides: its name is empty and stays so, while its filled vorname is
    // overwritten with the empty value of the source.
    bo.copyds(a, t, 2);
    EXPECT_EQ(t.value(QStringLiteral("name")).toString(), QString()); // only filled targets are copied
    EXPECT_EQ(t.value(QStringLiteral("vorname")).toString(), QString());

    EXPECT_EQ(bo.formatfieldvalue(QStringLiteral("aktiv"), false), QStringLiteral("nein"));
    // Whole numbers are shown without decimals, others with four after the comma. Change entries
    // follow the same pattern, as in "2" and "4,5000".
    EXPECT_EQ(bo.formatfieldvalue(QStringLiteral("faktor"), 1234), QStringLiteral("1234"));
    EXPECT_EQ(bo.formatfieldvalue(QStringLiteral("faktor"), 1234.5), QStringLiteral("1234,5000"));

    // The cursor delivers its date as the text '0001-01-01', which is to be read as an empty date.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curdate"),
                               QStringLiteral("SELECT '0001-01-01' AS geburt, 'X' AS name")));
    Record c = bo.createdsobject();
    // A valid date is set first, so the check shows that the empty one from the cursor really
    // replaces it.
    c.set(QStringLiteral("geburt"), QDate(2020, 1, 1));
    bo.cursortods(c, QStringLiteral("curdate"));
    EXPECT_FALSE(c.value(QStringLiteral("geburt")).toDate().isValid());
    EXPECT_EQ(c.value(QStringLiteral("name")).toString(), QStringLiteral("X"));
}

TEST_F(BoTest, ChangeEntriesOnlyForChangedLoggableFields)
{
    bokindtest bo;
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Kurz"));
    ASSERT_TRUE(bo.write());
    EXPECT_EQ(log(),
              QStringList{"NEW|ki1||<fc><fn>Name</fn><nv>Kurz</nv></fc>"}); // empty, false and 0 left out
    // The clock moves on so that the next store has a new aendat, a change that must not lead to
    // an entry by itself.
    ctx.setNow(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    ASSERT_TRUE(bo.write()); // only aendat/aenuser change
    bo.ds.set(QStringLiteral("faktor"), 2);
    ASSERT_TRUE(bo.write());
    EXPECT_EQ(log().size(), 2);
    // The old value 0 counts as empty, so the entry has an empty old value. The second entry
    // follows directly on NEW, as the store in between logged nothing.
    EXPECT_EQ(log().last(), QStringLiteral("FCH|ki1||<fc><fn>Faktor</fn><ov></ov><nv>2</nv></fc>"));
}

TEST_F(BoTest, RecordXmlRoundTripAndHtml)
{
    bokindtest bo;
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Weiß & <Söhne>"));
    bo.ds.set(QStringLiteral("notiz"), Value::memo(QStringLiteral("Zeile 1\r\nC:\\temp")));
    bo.ds.set(QStringLiteral("aktiv"), false);
    // In the XML the amount is padded with blanks on the left to twelve characters, "
    // -0,05"; in the HTML page it stands without them.
    bo.ds.set(QStringLiteral("betrag"), Money::fromCents(-5));
    bo.ds.set(QStringLiteral("geburt"), QDate(2021, 2, 3));
    const QString xml = bo.dstoxml();
    // Empty fields are left out, and so is aktiv, as it is false. In the memo a line break becomes
    // "\n" and a backslash is doubled, which lets the two be told apart when the text is read
    // back.
    EXPECT_EQ(xml,
              QStringLiteral(
                  "<KIND>\r  <KINDNR>1</KINDNR>\r  <NAME>Weiß &amp; &lt;Söhne&gt;</NAME>\r"
                  "  <BETRAG>       -0,05</BETRAG>\r  <GEBURT>03.02.2021</GEBURT>\r"
                  "  <NOTIZ>Zeile 1\\nC:\\\\temp</NOTIZ>\r  <ANLDAT>24.12.2025 10:30:00</ANLDAT>\r"
                  "  <ANLUSER>7</ANLUSER>\r  <AENDAT>24.12.2025 10:30:00</AENDAT>\r  <AENUSER>7</AENUSER>\r"
                  "  <MNR>5</MNR>\r</KIND>"));
    bokindtest back;
    ASSERT_TRUE(back.new_());
    // Set to true because the XML has no element for it: reading must reset a missing field and
    // not keep the old value.
    back.ds.set(QStringLiteral("aktiv"), true);
    // The root element must match the record's own name; otherwise nothing is read and the record
    // stays as it was.
    EXPECT_FALSE(back.xmltods(QStringLiteral("<ANDERES>\r</ANDERES>")));
    EXPECT_EQ(back.ds.value(QStringLiteral("aktiv")), Value(true));
    ASSERT_TRUE(back.xmltods(xml));
    EXPECT_EQ(back.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Weiß & <Söhne>"));
    // The trip is not exact for line breaks: "\r\n" comes back as a single "\r", while the
    // backslash returns unchanged.
    EXPECT_EQ(back.ds.value(QStringLiteral("notiz")).toString(), QStringLiteral("Zeile 1\rC:\\temp"));
    EXPECT_EQ(back.ds.value(QStringLiteral("aktiv")), Value(false));
    EXPECT_EQ(back.ds.value(QStringLiteral("betrag")).toMoney(), Money::fromCents(-5));
    EXPECT_EQ(back.ds.value(QStringLiteral("geburt")).toDate(), QDate(2021, 2, 3));
    EXPECT_EQ(back.ds.value(QStringLiteral("vorname")).toString(), QString());
    // An amount beyond the currency range is refused with the field's name.
    EXPECT_FALSE(back.xmltods(QStringLiteral("<KIND>\r  <BETRAG>9999999999999999,99</BETRAG>\r</KIND>")));
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("BETRAG")))
        << prompter.messages().last().toStdString();
    // The refused amount leaves the old value in the field.
    EXPECT_EQ(back.ds.value(QStringLiteral("betrag")).toMoney(), Money::fromCents(-5));

    // MS SQL Server takes dates from 1900 to 2099 only: the date repair applies there alone.
    const QString old = QStringLiteral("<KIND>\r  <GEBURT>01.01.0208</GEBURT>\r</KIND>");
    const QString older = QStringLiteral("<KIND>\r  <GEBURT>03.05.1850</GEBURT>\r</KIND>");
    // Without the server setting a date of 1850 is taken as it stands.
    ASSERT_TRUE(back.xmltods(older));
    EXPECT_EQ(back.ds.value(QStringLiteral("geburt")).toDate(), QDate(1850, 5, 3));
    {
        TestProgram app;
        // Inside this block the program names MS SQL Server as its database. The year 0208 is then
        // read as 2008, while 1850 has no such repair and gives an empty date.
        app.cdbms = QStringLiteral("MSSQL");
        ASSERT_TRUE(back.xmltods(old));
        EXPECT_EQ(back.ds.value(QStringLiteral("geburt")).toDate(), QDate(2008, 1, 1));
        ASSERT_TRUE(back.xmltods(older));
        EXPECT_FALSE(back.ds.value(QStringLiteral("geburt")).toDate().isValid());
    }

    bo.ds.set(QStringLiteral("vorname"), QStringLiteral("<script>alert(1)</script>"));
    // The page shows filled fields under their display names, without key and stamps. Markup in
    // values is escaped, so a typed script tag shows as text.
    EXPECT_EQ(
        bo.dstohtml(),
        QStringLiteral("<table>\r<tr><td>Name</td><td><b>Weiß &amp; &lt;Söhne&gt;</b></td></tr>\r"
                       "<tr><td>Vorname</td><td><b>&lt;script&gt;alert(1)&lt;/script&gt;</b></td></tr>\r"
                       "<tr><td>Beitrag</td><td><b>-0,05</b></td></tr>\r"
                       "<tr><td>Geburtsdatum</td><td><b>03.02.2021</b></td></tr>\r"
                       "<tr><td>Notiz</td><td><b>Zeile 1\\nC:\\\\temp</b></td></tr>\r</table>\r"));
    // A key without a row gives an empty text, not an empty table.
    EXPECT_EQ(bo.dstohtml(qint64(77)), QString());
}

TEST_F(BoTest, DirectStoresAndTheFileLog)
{
    bokindtest bo;
    ASSERT_TRUE(bo.init());
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Direkt"));
    // The key is drawn here, as new_ was never called, and the row gets 1.
    ASSERT_TRUE(bo.insertds()); // no hooks, audit fields or entries
    const qint64 key = bo.getkey().toInt();
    EXPECT_EQ(key, 1);
    EXPECT_TRUE(bo.hooks.isEmpty());
    EXPECT_EQ(count(QStringLiteral("sys.chlog")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT name, anluser FROM main.bokind")), QStringList{"Direkt|0"});

    // Writes one field straight to the row. The key may be given as text and is converted; a key
    // without a row gives false.
    EXPECT_TRUE(bo.setfield(QStringLiteral("1"), QStringLiteral("vorname"), QStringLiteral("Feld")));
    EXPECT_FALSE(bo.setfield(qint64(99), QStringLiteral("vorname"), QStringLiteral("Feld")));
    ASSERT_TRUE(bo.read(key));
    bo.ds.set(QStringLiteral("vorname"), QStringLiteral("lokal"));
    // Fetches the stored value of this one field back and drops the local change.
    EXPECT_TRUE(bo.restorefield(QStringLiteral("vorname")));
    EXPECT_EQ(bo.ds.value(QStringLiteral("vorname")).toString(), QStringLiteral("Feld"));

    EXPECT_FALSE(bo.logdiff()); // nothing changed: no file
    EXPECT_FALSE(QFile::exists(clientDir() + QStringLiteral("/kind.xml")));
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Neu"));
    bo.ds.set(QStringLiteral("notiz"), Value::memo(QStringLiteral("Bär & Co")));
    // Called twice without a store in between, so the record still differs from its row and the
    // same entry is appended again. The opening tag is written only once, at the start of the
    // file.
    ASSERT_TRUE(bo.logdiff());
    ASSERT_TRUE(bo.logdiff());
    QFile f(clientDir() + QStringLiteral("/kind.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In this mode the entry shows the new memo text but not the changed name. The umlaut is
    // written as a character reference.
    const QByteArray entry =
        " <KIND>\r\n  <DATE>24.12.2025 10:30:00</DATE>\r\n  <USER>anna</USER>\r\n  <KEY>1</KEY>\r\n"
        " <NOTIZ>B&#228;r &amp; Co</NOTIZ>\r\n </KIND>\r\n\r\n";
    EXPECT_EQ(f.readAll(), "<LOGKIND>\r\n" + entry + entry);

    // Mode "D" writes to another file and lists each changed field with old and new value; the
    // memo has no old value because it was empty.
    bo.clogmode = QStringLiteral("D");
    ASSERT_TRUE(bo.logdiff());
    QFile g(clientDir() + QStringLiteral("/log.xml"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The umlaut is expected as the single byte E4 here. The hex escape in the literal ends only
    // because "r" is no hex digit; a letter from a to f after it would be read as part of the
    // number.
    EXPECT_EQ(g.readAll(),
              QByteArray("<LOGDIFF><DATE>24.12.2025 10:30:00</DATE><USER>anna</USER><KEY>1</KEY><KIND>"
                         "<NAME><OV>Direkt</OV><NV>Neu</NV></NAME><NOTIZ><NV>B\xe4r &amp; Co</NV></NOTIZ>"
                         " </KIND></LOGDIFF>\r\n"));
}

TEST_F(BoTest, ClassesWithoutServerModeStayLocalOnAServer)
{
    // Keys assigned by the server itself are tested against the server.
    ctx.setServerMode(true);
    // This class keeps mode "f" while the context is in server mode, so its keys still come from
    // the local counter, starting with 1.
    bokindtest local;
    ASSERT_TRUE(local.init());
    EXPECT_EQ(local.cmode, QStringLiteral("f"));
    EXPECT_EQ(local.cautokeymode, QStringLiteral("Id"));
    ASSERT_TRUE(local.new_());
    ASSERT_TRUE(local.write());
    EXPECT_EQ(local.getkey().toInt(), 1);
    ctx.setServerMode(false);
}

TEST_F(BoTest, ChangeHistoryPageOfTheActiveRecord)
{
    // Gives the test a "t" folder of its own, which has to exist before the page is made.
    ctx.setFolder(u't', dir.path() + QStringLiteral("/tmp"));
    QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    bokindtest bo;
    storeChild(bo);
    // A name with markup, to see that the history page shows it as text.
    bo.ds.set(QStringLiteral("name"), QStringLiteral("<b>Meier</b>"));
    ASSERT_TRUE(bo.write());
    // Returns the path of the page; an empty one means that none was made.
    const QString file = bo.showdatalog();
    ASSERT_FALSE(file.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("Datenänderungsprotokoll: Kind: 1")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;Meier")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>Meier")));
}

TEST_F(BoTest, NoRecordWithoutAKey)
{
    // Without this table no key can be drawn. The new record must then be refused outright and not
    // started with an empty or zero key.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE main.ids")));
    bokindtest bo;
    EXPECT_FALSE(bo.new_());
    EXPECT_FALSE(bo.lactive);
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Es konnte kein neuer Schlüssel vergeben werden!"));
    // As no record became active, there is nothing to store either.
    EXPECT_FALSE(bo.write());
    EXPECT_EQ(count(QStringLiteral("main.bokind")), 0);
}

TEST_F(BoTest, ErrorsLocksAndKeyTexts)
{
    bokindtest bo;
    EXPECT_FALSE(bo.adderror(QStringLiteral("eins")));
    // An empty text adds nothing, so the joined message below has no blank line between "eins" and
    // "zwei".
    bo.adderror(QString());
    bo.adderror(QStringLiteral("zwei"));
    EXPECT_TRUE(bo.iserror());
    EXPECT_EQ(bo.geterror(), QStringLiteral("eins\rzwei"));
    // Reading the errors has cleared them, so geterror gives them only once.
    EXPECT_FALSE(bo.iserror());

    // Keeps locks in a list in memory. A key can be held once, no matter which object asks, so two
    // objects can compete for it within one process.
    struct FakeLocks : LockService
    {
        QStringList held;
        bool set(const QString &key) override
        {
            if (held.contains(key))
                return false;
            held << key;
            return true;
        }
        void free(const QString &key) override { held.removeAll(key); }
    } locks;
    // Lets setlock and freelock of all the objects below work on this one list.
    dataHooks().lockService = &locks;
    EXPECT_TRUE(bo.setlock(QStringLiteral("BEITRAG-202501")));
    EXPECT_TRUE(bo.setlock(QStringLiteral("ANDERER"))); // already holding one: nothing taken
    EXPECT_EQ(locks.held, QStringList{"BEITRAG-202501"});
    bokindtest other;
    EXPECT_FALSE(other.setlock(QStringLiteral("BEITRAG-202501")));
    // After a refusal the object remembers no lock.
    EXPECT_TRUE(other.clockkey.isEmpty());
    // Gives back the lock the object took, without being told its key.
    bo.freelock();
    EXPECT_TRUE(locks.held.isEmpty());

    bo.vkey = qint64(123);
    // The id is the prefix in cdsid followed by the key. Without a prefix the key comes out
    // padded, hence the trimmed comparison.
    EXPECT_EQ(bo.getkeyid(), QStringLiteral("ki123"));
    bo.cdsid.clear();
    EXPECT_EQ(bo.getkeyid().trimmed(), QStringLiteral("123"));
}

TEST_F(BoTest, WriteWhileAnotherWorkstationHoldsTheLockStoresNothing)
{
    bokindtest bo;
    storeChild(bo);
    // A second session on the same two folders plays the other workstation.
    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir()));
    // Shortens the wait for a busy database, so the refused store returns quickly.
    session.sqlite().setBusyTimeout(100);
    // An immediate transaction takes SQLite's write lock at once, before any change, so the store
    // below cannot get it.
    ASSERT_TRUE(other.connection().begin(Connection::TransactionMode::Immediate));
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Gesperrt"));
    EXPECT_FALSE(bo.write());
    EXPECT_EQ(prompter.messages().last(), sqliteLockMessage());
    other.connection().rollback();
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM main.bokind")), QStringList{"Müller"});
    EXPECT_EQ(log().size(), 1);
    // Back to the normal wait. The second write uses the same object, whose changed name is still
    // in the record after the refusal.
    session.sqlite().setBusyTimeout(SqliteConnection::kDefaultBusyTimeoutMs);
    EXPECT_TRUE(bo.write()); // the lock is free again
}

// The writer of the two-process test: runs only when started by it.
TEST_F(BoTest, ConcurrentWriterChild)
{
    // In an ordinary run the variable is not set and the test skips itself. The two-process test
    // sets it to the folder both writers share.
    const QString folder = qEnvironmentVariable("KITA_BO_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP();
    Session s;
    ASSERT_TRUE(s.open(folder + QStringLiteral("/client"), folder + QStringLiteral("/system")));
    // Makes the objects below work on the shared folder instead of the one the fixture of this
    // process has set up.
    ScopedSession scoped(&s);
    // Both writers open first and then start together: what the test counts is how
    // writes meet, not whether an open outlasts the other's stream of commits.
    printf("READY\n");
    // Output to a pipe is buffered; without the flush the starting process would not see the line
    // and would go on waiting.
    fflush(stdout);
    const QString go = folder + QStringLiteral("/go");
    // Looks for the marker file every 10 ms and gives up after about two minutes, so a writer
    // whose starter has died does not wait forever.
    for (int waited = 0; !QFileInfo::exists(go) && waited < 120000; waited += 10)
        QThread::msleep(10);
    int stored = 0, refused = 0;
    for (int i = 0; i < 100; ++i) {
        bokindtest bo;
        // If this fails the test ends before the line with the counts is printed, which the
        // starting process notices by its absence.
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), QStringLiteral("Kind"));
        if (bo.write())
            ++stored;
        else
            ++refused;
    }
    // Read by position in the starting process: split at blanks, the numbers are words 1, 3 and 5.
    // Text and order must change on both sides together.
    printf("STORED %d REFUSED %d LOCKMSG %d\n", stored, refused,
           int(prompter.messages().count(sqliteLockMessage())));
    fflush(stdout);
}

TEST_F(BoTest, TwoProcessesWritingOneClientFolderLoseNothing)
{
    const QString folder = dir.path();
    auto start = [&]() {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_BO_CHILD_DIR"), folder);
        p->setProcessEnvironment(env);
        // Starts this very executable again with a filter for the writer alone, so the child does
        // not run the whole suite or start writers of its own.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=BoTest.ConcurrentWriterChild")});
        return p;
    };
    QProcess *a = start();
    QProcess *b = start();
    for (QProcess *p : {a, b}) {
        QByteArray seen;
        // Ends when the line has come or the process has stopped. Since peek leaves the output in
        // the buffer, the complete text can still be read further down.
        while (!seen.contains("READY") && p->state() != QProcess::NotRunning) {
            p->waitForReadyRead(1000);
            seen = p->peek(1 << 16);
        }
        ASSERT_TRUE(seen.contains("READY")) << p->readAllStandardOutput().toStdString();
    }
    // Created only when both writers are ready. Its existence is the signal, so it stays empty.
    QFile go(folder + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    int stored = 0, refused = 0, lockMessages = 0;
    for (QProcess *p : {a, b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        // The test framework prints lines of its own around the result, so the counts are searched
        // for and the rest of that line is split.
        const int at = int(out.indexOf(QStringLiteral("STORED ")));
        ASSERT_GE(at, 0) << out.toStdString();
        const QStringList w = out.mid(at).section(u'\n', 0, 0).split(u' ');
        stored += w.at(1).toInt();
        refused += w.at(3).toInt();
        lockMessages += w.at(5).toInt();
        delete p;
    }
    // Two writers with 100 tries each; every try must be counted as stored or refused.
    EXPECT_EQ(stored + refused, 200);
    EXPECT_EQ(refused, lockMessages); // every refused write told the user why
    EXPECT_EQ(count(QStringLiteral("main.bokind")), stored);
    // As many different keys as rows: the two processes never drew the same key.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(DISTINCT kindnr) FROM main.bokind")).toInt(),
              stored);
    EXPECT_EQ(count(QStringLiteral("sys.chlog")),
              stored); // one NEW entry per stored record, none for refusals
}

} // namespace
} // namespace kita::test
