// Two workstations on one child and on one of its guardians, through the child record form,
// on the client's SQLite files and on the MariaDB server. The other workstation is this
// program started again: it opens the same record while the first has it open with a
// change typed, changes a field and saves. The first one's save then keeps what the
// other stored in the fields it left alone; where both changed one field it is refused
// naming that field, and either reads the stored record again or, kept, stores its own
// value with the next save.

#include "children/forms/kindform.h"
#include "children/tests/childfixture.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "data/systables.h"
#include "server/backendfixture.h"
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

const QString kOtherWorkstation = QStringLiteral("OtherWorkstation.DISABLED_EditsAndSaves");

// The page of the record form a workstation works on: the child's own ("K") or its
// guardian's (the link's node "e20"), and the module page holding the boxes.
struct Page
{
    const char *node;
    const char *module;
};
constexpr Page kChild{"K", "emKind"};
constexpr Page kGuardian{"e20", "emerzber"};

// What both workstations set before they open the installation.
void prepareContext(SimpleContext &ctx)
{
    ctx.setToday(QDate(2025, 10, 6));
    ctx.setClient(QStringLiteral("K01"), 1);
    setBoChangeLogOn(true);
}

// The child record form of the registry's factory over child 1, shown and active.
frmkind *openChild(FormsRegistry &registry, QPointer<QWidget> &window)
{
    registry.doform(QStringLiteral("frmkind"), {Value(qint64(1))});
    if (registry.count() != 1)
        return nullptr;
    window = qobject_cast<QWidget *>(registry.getformreference(1)->object());
    if (!window)
        return nullptr;
    window->resize(1100, 760);
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window->findChild<frmkind *>();
}

// Opens the page by clicking its node in the record's tree.
void showPage(frmkind *form, const Page &page)
{
    if (QString::fromLatin1(page.node) == u"K")
        return;
    for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() != QLatin1String(page.node))
            continue;
        form->oleTreeKind->scrollToItem(*it);
        const QPoint at = form->oleTreeKind->visualItemRect(*it).center();
        QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        return;
    }
    ADD_FAILURE() << "no node " << page.node;
}

QLineEdit *box(frmkind *form, const Page &page, const QString &name)
{
    return control<QLineEdit>(control<QWidget>(form, QString::fromLatin1(page.module)), name);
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
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_OTHER_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_OTHER_ODBC"), odbc ? odbc->cconnstring : QString());
        env.insert(QStringLiteral("KITA_OTHER_NODE"), QString::fromLatin1(page.node));
        env.insert(QStringLiteral("KITA_OTHER_MODULE"), QString::fromLatin1(page.module));
        env.insert(QStringLiteral("KITA_OTHER_BOX"), boxName);
        env.insert(QStringLiteral("KITA_OTHER_VALUE"), value);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=") + kOtherWorkstation});
        ASSERT_TRUE(p.waitForFinished(120000)) << p.readAll().toStdString();
        const QString out = QString::fromUtf8(p.readAll());
        ASSERT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << out.toStdString();
        ASSERT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }

    std::unique_ptr<xodbc> odbc;
    FormFactory factory;
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
};

// The refusal's first lines, naming the field by its caption on the form.
QString refusal(const QString &caption)
{
    return QStringLiteral(
               "Dieser Datensatz wurde in der Zwischenzeit an einem anderen Arbeitsplatz geändert, "
               "auch in Feldern, die hier geändert wurden:\n") +
           caption + QStringLiteral("\n\nDie Änderungen wurden nicht gespeichert.");
}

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
        // Read again, the box shows the other's value; kept, the next save stores this one's.
        edit = box(form, c.page, QString::fromLatin1(c.boxName));
        EXPECT_EQ(edit->text().trimmed(), c.reload ? other : mine);
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_EQ(stored(c.page, c.field), c.reload ? other : mine);
        delete window.data();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, RecordOnTwoWorkstations,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

// The other workstation: runs only when started by the tests above, on their installation.
TEST(OtherWorkstation, DISABLED_EditsAndSaves)
{
    const QString root = qEnvironmentVariable("KITA_OTHER_ROOT");
    ASSERT_FALSE(root.isEmpty());
    ScopedHooks hooks;
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages(false);
    ScopedPrompter scopedPrompter(&prompter);
    prepareContext(ctx);
    ASSERT_TRUE(registerClientSchema());
    registerSystemTables();
    std::unique_ptr<xodbc> odbc;
    if (const QString server = qEnvironmentVariable("KITA_OTHER_ODBC"); !server.isEmpty()) {
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = server;
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
    }
    {
        Session session;
        ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
            << session.lastError().toStdString();
        ScopedSession scoped(&session);
        FormFactory factory;
        FormsRegistry registry{&factory};
        registerKindForms(factory);
        QApplication::setKeyboardInputInterval(0);
        QPointer<QWidget> window;
        frmkind *form = openChild(registry, window);
        ASSERT_NE(form, nullptr);
        const QByteArray node = qgetenv("KITA_OTHER_NODE"), module = qgetenv("KITA_OTHER_MODULE");
        const Page page{node.constData(), module.constData()};
        showPage(form, page);
        typeInto(box(form, page, qEnvironmentVariable("KITA_OTHER_BOX")),
                 qEnvironmentVariable("KITA_OTHER_VALUE"));
        clickButton(form, QStringLiteral("cmdSave"));
        EXPECT_FALSE(form->cmdSave->isEnabled());
        delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    if (odbc) {
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        odbc->disconnect();
    }
}

} // namespace
} // namespace kita::test
