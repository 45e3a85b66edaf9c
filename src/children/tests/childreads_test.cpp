// The child's own checks and numbers over rows that cannot be read: none of them takes the
// failure for no rows, so nothing is written or said on it that the rows would not bear.

#include "children/childbos.h"
#include "children/childsave.h"
#include "children/stafffunctions.h"
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/statementscut.h"
#include "support/unreadablecolumn.h"

#include <functional>
#include <optional>

namespace kita::test {
namespace {

class ChildReads : public ClientFixture
{
protected:
    ChildReads() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        kind = addRecord(QStringLiteral("ki"), {{QStringLiteral("name"), Value(QStringLiteral("Yılmaz"))},
                                                {QStringLiteral("vorname"), Value(QStringLiteral("Ayşe"))},
                                                {QStringLiteral("gebdatum"), Value(QDate(2021, 3, 4))},
                                                {QStringLiteral("kindid"), Value(qint64(7))}});
        addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(kind)},
                                         {QStringLiteral("belvon"), Value(QDate(2024, 9, 1))}});
        const qint64 adr =
            addRecord(QStringLiteral("ad"), {{QStringLiteral("name"), Value(QStringLiteral("Yılmaz"))},
                                             {QStringLiteral("vorname"), Value(QStringLiteral("Şule"))}});
        addRecord(QStringLiteral("eb"),
                  {{QStringLiteral("kindnr"), Value(kind)}, {QStringLiteral("adrnr"), Value(adr)}});
    }
    // How often the reader told that rows cannot be read.
    int told() const
    {
        int n = 0;
        for (const QString &m : prompter.messages())
            n += m.contains(QStringLiteral("Die Daten konnten nicht gelesen werden")) ? 1 : 0;
        return n;
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    sqlite3 *file() { return session.sqlite().handle(); }
    qint64 kind = 0;
};

// The checks a save asks: each answers "cannot say", never the answer of no rows.
TEST_F(ChildReads, ChecksOverChildrenThatCannotBeReadGiveNoAnswer)
{
    {
        UnreadableColumn refused(file(), "kind", "vorname");
        EXPECT_EQ(childNamedBorn(QStringLiteral("Yılmaz"), QStringLiteral("Ayşe"), QDate(2021, 3, 4)),
                  std::nullopt);
    }
    bokind k;
    {
        UnreadableColumn refused(file(), "kind", "kindid");
        EXPECT_EQ(k.isuniquekindid(Value(qint64(7)), 0), std::nullopt);
    }
    {
        UnreadableColumn refused(file(), "belegung", "belvon");
        EXPECT_EQ(k.getdateoffirstbuchung(kind), std::nullopt);
    }
    // A staff member's employments, for the leaving.
    bomitarb staff;
    ASSERT_TRUE(staff.new_());
    staff.ds.set(QStringLiteral("adrnr"), Value(qint64(5)));
    staff.ds.set(QStringLiteral("austrdat"), Value(QDate(2025, 12, 31)));
    {
        UnreadableColumn refused(file(), "anstell", "enddat");
        EXPECT_FALSE(staff.validateaustritt());
    }
    EXPECT_EQ(told(), 4);
}

// A new child whose id would come from children that cannot be read is not saved with one
// that may be another's.
TEST_F(ChildReads, ANewChildIsNotGivenAnIdFromChildrenThatCannotBeRead)
{
    bokind k;
    k.lgivekindid = true;
    ASSERT_TRUE(k.new_());
    k.ds.set(QStringLiteral("name"), Value(QStringLiteral("Kowalczyk")));
    k.ds.set(QStringLiteral("vorname"), Value(QStringLiteral("Łucja")));
    {
        UnreadableColumn refused(file(), "kind", "kindid");
        EXPECT_FALSE(k.write());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT kindid FROM main.kind")), QStringList{"7"});
    EXPECT_EQ(told(), 1);
}

// A sibling is not made without the guardians that cannot be read.
TEST_F(ChildReads, NoSiblingIsMadeWithoutGuardiansThatCannotBeRead)
{
    bokind k;
    {
        UnreadableColumn refused(file(), "erzber", "lfdnr");
        EXPECT_EQ(k.copykind(kind), 0);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, gekinr FROM main.kind")),
              QStringList{QString::number(kind) + QStringLiteral("|0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.erzber")), QStringList{"1"});
    EXPECT_EQ(told(), 1);
}

// The references of a child that cannot be read are not shown as none or as too few.
TEST_F(ChildReads, ReferencesThatCannotBeReadAreNotShownAsNone)
{
    bokind k;
    {
        UnreadableColumn refused(file(), "belegung", "kindnr");
        EXPECT_EQ(k.showreferenzen(kind), QString());
    }
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(prompter.messages().size(), 1) << prompter.messages().join(u'\n').toStdString();
}

// A save that cannot begin is told once in German, without the store's own text: a lock
// another holds by the connection, a begin the store broke off by the save.
TEST_F(ChildReads, ASaveThatCannotBeginIsToldOnceWithoutTheStoresText)
{
    const int busy = session.sqlite().busyTimeout();
    session.sqlite().setBusyTimeout(0);
    const struct
    {
        const char *what;
        QString told;
        std::function<void(const std::function<void()> &)> around;
    } cases[] = {
        {"held by another",
         QStringLiteral("Die Daten sind zurzeit von einem anderen Arbeitsplatz gesperrt.\n"
                        "Bitte versuchen Sie es in einem Augenblick noch einmal."),
         [this](const std::function<void()> &save) {
             sqlite3 *other = nullptr;
             ASSERT_EQ(sqlite3_open(sqlite3_db_filename(file(), "main"), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
             save();
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
        {"broken off",
         QStringLiteral("Der Datensatz kann zur Zeit nicht gespeichert werden.\rEs wurde nichts "
                        "gespeichert.\rBitte versuchen Sie es erneut. Tritt der Fehler wieder "
                        "auf, wenden Sie sich an Ihre Systembetreuung."),
         [this](const std::function<void()> &save) {
             StatementsCut cut(session, "BEGIN IMMEDIATE");
             save();
             EXPECT_EQ(cut.met(), 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype shown = prompter.messages().size();
        bokind k;
        c.around([&] {
            ChildSaveLock lock(k, kind);
            EXPECT_FALSE(lock.ok());
        });
        EXPECT_EQ(prompter.messages().mid(shown), QStringList{c.told});
    }
    session.sqlite().setBusyTimeout(busy);
}

} // namespace
} // namespace kita::test
