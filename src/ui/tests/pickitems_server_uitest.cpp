// The catalogue pick dialog on either store: its entries, a new one, a rename and a
// removal go to the client's catalogue and records where the program keeps them (on the
// server while it works on one), and another client's rows stay as they are.

#include "data/clientschema.h"
#include "server/backendfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/pickdialogs.h"
#include "ui/formsregistry.h"
#include "util/prompter.h"
#include "util/scriptedprompter.h"

#include <QContextMenuEvent>
#include <QListWidget>

namespace kita::test {
namespace {

class PickItemsOnStore : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return {QStringLiteral("kategori"), QStringLiteral("adressen")};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        registerUiDialogForms(formFactory());
        for (const char *t : {"kategori", "adressen"})
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("main")));
        // Client 5 works; on the server, where all clients share a table, client 6 has
        // entries of the same names.
        const QStringList entries{"'Aa', 5", "'Bb', 5", "'Cc', 5", "'Cc', 6"};
        QStringList records{"1, 'Eins', ';Bb;Cc;', 5", "2, 'Zwei', ';Aa;', 5"};
        if (onServer())
            records << "3, 'Fremd', ';Cc;Aa;', 6";
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("kategori"), QStringLiteral("bez, mnr"), entries))
                << server().lastError().toStdString();
            ASSERT_TRUE(
                seedRows(QStringLiteral("adressen"), QStringLiteral("adrnr, name, kategorien, mnr"), records))
                << server().lastError().toStdString();
            // The local tables beside the server hold other rows, which the dialog never touches.
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.kategori (bez, mnr) VALUES ('Lokal', 5)")));
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, kategorien, mnr) "
                                                 "VALUES (9, 'Lokal', ';Cc;Aa;', 5)")));
        } else {
            for (const QString &e : entries)
                ASSERT_TRUE(
                    db().exec(QStringLiteral("INSERT INTO main.kategori (bez, mnr) VALUES (%1)").arg(e)));
            for (const QString &r : records)
                ASSERT_TRUE(db().exec(
                    QStringLiteral("INSERT INTO main.adressen (adrnr, name, kategorien, mnr) VALUES (%1)")
                        .arg(r)));
        }
    }
    bool pick(QString &items, std::function<void(sysfrmpickitems *)> act)
    {
        whenModal([act](QWidget *w) {
            auto *f = w->findChild<sysfrmpickitems *>();
            if (f)
                act(f);
            else
                ADD_FAILURE() << "no pick dialog";
            if (QApplication::activeModalWidget() == w) {
                ADD_FAILURE() << "the dialog stayed open";
                w->close();
            }
        });
        return sysfrmpickitems::pick(QStringLiteral("kg"), QStringLiteral("%d\\kategori"),
                                     QStringLiteral("ad"), QStringLiteral("kategorien"),
                                     QStringLiteral("Kategorien"), QString(), items);
    }
    ScriptedPrompter prompter;
    ScopedPrompter scope{&prompter};
};

TEST_P(PickItemsOnStore, EntriesComeFromAndGoToTheClientsRowsOfTheStore)
{
    prompter.expectMenu(QString(), QStringLiteral("Eintrag umbenennen"))
        .expectInput(QStringLiteral("Geben Sie die neue Bezeichnung ein:"), QStringLiteral("Bb"))
        .expectMenu(QString(), QStringLiteral("Eintrag löschen"))
        .expectQuestion(QStringLiteral("wirklich entfernen?"), true);
    QString items;
    QStringList offered;
    EXPECT_TRUE(pick(items, [&](sysfrmpickitems *f) {
        offered = listTexts(f->oMover->lstSource);
        rightClickEntry(f->oMover->lstSource, QStringLiteral("Cc"));
        rightClickEntry(f->oMover->lstSource, QStringLiteral("Aa"));
        typeInto(f->txtNew, QStringLiteral("Dd"), After::Stay);
        clickButton(f, QStringLiteral("cmdNew"));
        clickButton(f, QStringLiteral("cmdOK"));
    }));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(offered, (QStringList{"Aa", "Bb", "Cc"}));
    EXPECT_EQ(items, QStringLiteral("Dd"));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT mnr, bez FROM %1 ORDER BY mnr, bez").arg(table("kategori"))),
              (QStringList{"5|Bb", "5|Dd", "6|Cc"}));
    // Eins held both names and keeps one Bb; Zwei's only entry is gone; client 6 untouched.
    QStringList records{"1|;Bb;", "2|"};
    if (onServer())
        records << "3|;Cc;Aa;";
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT adrnr, kategorien FROM %1 ORDER BY adrnr").arg(table("adressen"))),
        records);
    if (onServer()) {
        EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM main.kategori")), QStringList{"Lokal"});
        EXPECT_EQ(rows(QStringLiteral("SELECT kategorien FROM main.adressen")), QStringList{";Cc;Aa;"});
    }
}

// An entry is one name key on either store: the list shows one line for the entries in other
// case, and removing one takes them all, but not an entry of other marks, which a server's
// collation alone would take with it.
TEST_P(PickItemsOnStore, AnEntryIsOneNameInOtherCaseAndNotOfOtherMarks)
{
    const struct
    {
        const char *stored;
        bool removed;
    } cases[] = {{"Gruppe Ş", true},  {" gruppe ş", true}, {"GRUPPE Ş", true},
                 {"Gruppe S", false}, {"Bären", false},    {"Baren", false}};
    QStringList kept;
    for (const auto &c : cases) {
        ASSERT_TRUE(
            store().exec(QStringLiteral("INSERT INTO %1 (bez, mnr) VALUES (?, 5)").arg(table("kategori")),
                         {Value(QString::fromUtf8(c.stored))}))
            << store().lastError().toStdString();
        if (!c.removed)
            kept << QStringLiteral("5|") + QString::fromUtf8(c.stored);
    }
    kept << QStringLiteral("5|Aa") << QStringLiteral("5|Bb") << QStringLiteral("5|Cc");
    prompter.expectMenu(QString(), QStringLiteral("Eintrag löschen"))
        .expectQuestion(QStringLiteral("wirklich entfernen?"), true);
    QString items;
    QStringList offered;
    EXPECT_FALSE(pick(items, [&](sysfrmpickitems *f) {
        offered = listTexts(f->oMover->lstSource);
        rightClickEntry(f->oMover->lstSource, QStringLiteral("Gruppe Ş"));
        clickButton(f, QStringLiteral("cmdOK"));
    })) << "nothing was picked";
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Aa", "Baren", "Bb", "Bären", "Cc", "Gruppe S", "Gruppe Ş"}));
    QStringList stored =
        storedRows(QStringLiteral("SELECT mnr, bez FROM %1 WHERE mnr = 5").arg(table("kategori")));
    stored.sort();
    kept.sort();
    EXPECT_EQ(stored, kept);
}

INSTANTIATE_TEST_SUITE_P(Stores, PickItemsOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
