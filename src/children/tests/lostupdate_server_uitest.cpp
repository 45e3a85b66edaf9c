// Two workstations on one child and on one of its guardians, through the child record form,
// on the client's SQLite files and on the MariaDB server. The other workstation is this
// program started again: it opens the same record while the first has it open with a
// change typed, changes a field and saves. The first one's save then keeps what the
// other stored in the fields it left alone; where both changed one field it is refused
// naming that field, and either reads the stored record again or, kept, stores its own
// value with the next save. A child the other deleted meanwhile is told, not stored again.

#include "children/childbos.h"
#include "children/forms/kindform.h"
#include "children/tests/childfixture.h"
#include "children/tests/otherworkstation.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "data/systables.h"
#include "server/backendfixture.h"
#include "support/otherprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace kita::test {
namespace {

using namespace recordform;

const QString kOtherWorkstation = QStringLiteral("OtherWorkstation.DISABLED_EditsAndSaves");

// The guardian of the test's child: the link's node of Anna and her mother.
constexpr Page kGuardian{"e20", kGuardianModule};

// What both workstations set before they open the installation.
const QDate kToday(2025, 10, 6);
void prepareContext(SimpleContext &ctx)
{
    ctx.setToday(kToday);
    ctx.setClient(QStringLiteral("K01"), 1);
    setBoChangeLogOn(true);
}

class RecordOnTwoWorkstations : public ClientFixture, public ::testing::WithParamInterface<Backend>
{
protected:
    RecordOnTwoWorkstations() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerSystemTables();
        prepareContext(ctx);
        prompter.allowMessages(false);
        if (onServer()) {
            kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
            KITA_REQUIRE_MARIADB(scratch);
            odbc = std::make_unique<xodbc>();
            odbc->cconnstring = scratch.connectionString();
            ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
            dataHooks().serverOdbc = odbc.get();
            ctx.setServerMode(true);
            QStringList failed;
            ASSERT_TRUE(createServerSchema(server(), &failed)) << failed.join(u' ').toStdString();
            for (const char *t : {"kind", "adressen", "erzber", "chlog"})
                ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
        }
        // Anna Müller and her mother Małgorzata, the names of both outside Latin-1 in part.
        insert("kind", {{"kindnr", qint64(1)},
                        {"kindid", qint64(101)},
                        {"name", QStringLiteral("Müller")},
                        {"vorname", QStringLiteral("Anna")},
                        {"fname", QStringLiteral("MÜLLER ANNA")},
                        {"gebdatum", QDate(2022, 6, 1)},
                        {"geschlecht", QStringLiteral("w")},
                        {"status", QStringLiteral("+")},
                        {"anmdat", QDate(2024, 2, 1)},
                        {"aufndat", QDate(2024, 9, 1)},
                        {"strasse", QStringLiteral("Gartenweg 3")},
                        {"plz", QStringLiteral("86150")},
                        {"wohnort", QStringLiteral("Augsburg")},
                        {"telefon", QStringLiteral("0821 1")}});
        insert("adressen", {{"adrnr", qint64(10)},
                            {"name", QStringLiteral("Müller")},
                            {"vorname", QStringLiteral("Małgorzata")},
                            {"fname", QStringLiteral("MÜLLER MAŁGORZATA")},
                            {"strasse", QStringLiteral("Gartenweg 3")},
                            {"plz", QStringLiteral("86150")},
                            {"wohnort", QStringLiteral("Augsburg")},
                            {"telefon", QStringLiteral("0821 2")},
                            {"erzber", qint64(1)}});
        insert("erzber", {{"idnr", qint64(20)},
                          {"lfdnr", qint64(1)},
                          {"adrnr", qint64(10)},
                          {"kindnr", qint64(1)},
                          {"bezzukind", QStringLiteral("Mutter")},
                          {"erzber", qint64(1)}});
        registerKindForms(factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        delete window.data();
        expectPromptsAnswered(prompter);
        if (odbc) {
            ctx.setServerMode(false);
            dataHooks().serverOdbc = nullptr;
            odbc->disconnect();
        }
    }

    bool onServer() const { return GetParam() == Backend::MariaDb; }
    OdbcConnection &server() { return odbc->connection(); }
    Connection &store() { return onServer() ? static_cast<Connection &>(server()) : db(); }
    QString table(const char *name) const
    {
        return (onServer() ? QString() : QStringLiteral("main.")) + QString::fromLatin1(name);
    }
    // A row as the program keeps it: on the server with the client's number and every
    // memo column filled, which the server gives no default.
    void insert(const char *name, const QList<QPair<const char *, Value>> &fields)
    {
        QStringList columns, places;
        Params params;
        for (const auto &[column, value] : fields) {
            columns << QString::fromLatin1(column);
            places << QStringLiteral("?");
            params << value;
        }
        if (onServer()) {
            columns << QStringLiteral("mnr");
            places << QStringLiteral("?");
            params << Value(qint64(1));
            for (const FieldDef &f : Catalogue::instance().table(QString::fromLatin1(name))->fields)
                if (f.type == u'M' && !columns.contains(f.name)) {
                    columns << f.name;
                    places << QStringLiteral("''");
                }
        }
        ASSERT_TRUE(store().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table(name), columns.join(u','), places.join(u',')),
                                 params))
            << name << ": " << store().lastError().toStdString();
    }
    // The stored value of a field of the child (page K) or the guardian's address.
    QString stored(const Page &page, const char *field)
    {
        const bool child = QString::fromLatin1(page.node) == u"K";
        const QStringList r =
            queryRows(store(), QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                   .arg(QString::fromLatin1(field), table(child ? "kind" : "adressen"),
                                        child ? QStringLiteral("kindnr = 1") : QStringLiteral("adrnr = 10")));
        return r.value(0).trimmed();
    }

    // This program again as the other workstation: it opens child 1, types value into
    // the box of the page and saves.
    void otherSaves(const Page &page, const QString &boxName, const QString &value)
    {
        OtherEdit e;
        e.clientFolder = dir.path() + QStringLiteral("/client");
        e.systemFolder = dir.path() + QStringLiteral("/system");
        e.clientId = QStringLiteral("K01");
        e.today = kToday;
        e.odbc = odbc ? odbc->cconnstring : QString();
        e.page = page;
        e.box = boxName;
        e.value = value;
        otherWorkstationSaves(kOtherWorkstation, e);
    }

    std::unique_ptr<xodbc> odbc;
    FormFactory factory;
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
};

TEST_P(RecordOnTwoWorkstations, EachKeepsTheOthersFieldAndASharedFieldIsRefusedByName)
{
    // This workstation types into one box; the other changes a box meanwhile and saves.
    struct Case
    {
        const char *what;
        Page page;
        const char *mineBox, *mineField, *mine;
        const char *otherBox, *otherField, *other;
    } cases[] = {
        {"child, other fields", kChild, "txtTelefon", "telefon", "0821 4711", "txtOrtsteil", "ortsteil",
         "Altstadt"},
        {"guardian, other fields", kGuardian, "txtTelefon", "telefon", "0176 5550", "txtOrtsteil", "ortsteil",
         "Śródmieście"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<QWidget> shown;
        frmkind *form = openChild(registry, shown);
        window = shown;
        ASSERT_NE(form, nullptr);
        showPage(form, c.page);
        typeInto(box(form, c.page, QString::fromLatin1(c.mineBox)), QString::fromUtf8(c.mine));
        otherSaves(c.page, QString::fromLatin1(c.otherBox), QString::fromUtf8(c.other));
        ASSERT_EQ(stored(c.page, c.otherField), QString::fromUtf8(c.other));
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_FALSE(form->cmdSave->isEnabled());
        EXPECT_EQ(stored(c.page, c.mineField), QString::fromUtf8(c.mine));
        EXPECT_EQ(stored(c.page, c.otherField), QString::fromUtf8(c.other));
        delete window.data();
    }
}

TEST_P(RecordOnTwoWorkstations, ASharedFieldIsNamedAndEitherReadAgainOrStoredWithTheNextSave)
{
    struct Case
    {
        const char *what;
        Page page;
        const char *boxName, *field, *caption, *mine, *other;
        bool reload;
    } cases[] = {
        {"child, read again", kChild, "txtOrtsteil", "ortsteil", "Ortsteil", "Łęgowo", "Altstadt", true},
        {"guardian, read again", kGuardian, "txtTelefon", "telefon", "Telefon", "0176 5550", "0821 9ő", true},
        {"child, kept", kChild, "txtTelefon", "telefon", "Telefon", "0821 4711", "0821 ş", false},
        {"guardian, kept", kGuardian, "txtOrtsteil", "ortsteil", "Ortsteil", "Łęgowo", "Śródmieście", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString mine = QString::fromUtf8(c.mine), other = QString::fromUtf8(c.other);
        QPointer<QWidget> shown;
        frmkind *form = openChild(registry, shown);
        window = shown;
        ASSERT_NE(form, nullptr);
        showPage(form, c.page);
        QLineEdit *edit = box(form, c.page, QString::fromLatin1(c.boxName));
        typeInto(edit, mine);
        otherSaves(c.page, QString::fromLatin1(c.boxName), other);
        prompter.expectQuestion(refusal(QString::fromLatin1(c.caption)), c.reload);
        clickButton(form, QStringLiteral("cmdSave"));
        expectPromptsAnswered(prompter);
        EXPECT_EQ(stored(c.page, c.field), other);
        // Read again, the box shows the other's value and nothing is left to save; kept, the
        // next save stores this one's.
        edit = box(form, c.page, QString::fromLatin1(c.boxName));
        EXPECT_EQ(edit->text().trimmed(), c.reload ? other : mine);
        EXPECT_EQ(form->cmdSave->isEnabled(), !c.reload);
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_EQ(stored(c.page, c.field), c.reload ? other : mine);
        delete window.data();
    }
}

TEST_P(RecordOnTwoWorkstations, AChildDeletedMeanwhileIsToldAndNotStoredAgain)
{
    QPointer<QWidget> shown;
    frmkind *form = openChild(registry, shown);
    window = shown;
    ASSERT_NE(form, nullptr);
    typeInto(box(form, kChild, QStringLiteral("txtTelefon")), QStringLiteral("0821 4711"));
    OtherChange other;
    other.clientFolder = dir.path() + QStringLiteral("/client");
    other.systemFolder = dir.path() + QStringLiteral("/system");
    other.clientId = QStringLiteral("K01");
    other.today = kToday;
    other.odbc = odbc ? odbc->cconnstring : QString();
    other.key = 1;
    otherWorkstationChanges(QStringLiteral("OtherWorkstation.DISABLED_Deletes"), other);
    const QString children = QStringLiteral("SELECT count(*) FROM ") + table("kind");
    ASSERT_EQ(store().selectValue(children).toInt(), 0);
    prompter.expectMessage(QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                          "Arbeitsplatz gelöscht.\n\nDie Änderungen wurden nicht "
                                          "gespeichert."));
    clickButton(form, QStringLiteral("cmdSave"));
    expectPromptsAnswered(prompter);
    EXPECT_EQ(store().selectValue(children).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, RecordOnTwoWorkstations,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

// The other workstation: runs only when started by the tests above, on their installation.
TEST(OtherWorkstation, DISABLED_EditsAndSaves)
{
    editAndSaveAsOtherWorkstation();
}

TEST(OtherWorkstation, DISABLED_Deletes)
{
    changeAsOtherWorkstation<bokind>();
}

} // namespace
} // namespace kita::test
