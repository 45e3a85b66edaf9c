// The languages of the child export's JSON files in the real program: the import converter that
// the program installs turns the language texts into ids by its rules (the fixed codes and German
// names, the languages table, the short form before "-", the separators that split a text), and
// the export started from its dialog writes the first two ids of a child as its languages.

#include "data/connection.h"
#include "data/session.h"
#include "exports/hooks.h"
#include "program/forms/programroot.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The child of the written file with the given external id.
QJsonObject childOf(const QString &file, const QString &id)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray kids =
        QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("childs")).toArray();
    for (const QJsonValue &v : kids)
        if (v.toObject().value(QStringLiteral("externalId")).toString() == id)
            return v.toObject();
    return {};
}

} // namespace

TEST(ChildJsonInTheProgram, TheInstalledConverterGivesTheLanguageIdsAndTheExportWritesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        const qint64 mnr = appContext().clientNumber();
        // The installation's table of further languages: a regional code and its name.
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE main.sprachen (id VARCHAR(5), bez VARCHAR(40))")))
            << c.lastError().toStdString();
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.sprachen (id, bez) VALUES ('tr-TR', 'Türkisch')")));

        ASSERT_TRUE(exportsHooks().languageIds);
        const struct
        {
            const char *text;
            QStringList ids;
        } cases[] = {
            // The fixed codes, in any case, and the German names.
            {"de", {"de"}},
            {"EN", {"en"}},
            {"el/hu", {"el", "hu"}},
            {"Deutsch", {"de"}},
            {"Spanisch + Italienisch", {"es", "it"}},
            {"Deutsch u. Englisch/Französisch", {"de", "en", "fr"}},
            {"Französisch - Englisch", {"fr", "en"}},
            // Repeated languages stay repeated; the separators are case-sensitive.
            {"deutsch, deutsch", {"de", "de"}},
            {"Deutsch UND Englisch", {}},
            // The languages table by name and by code, each in the short form.
            {"Türkisch", {"tr"}},
            {"tr-TR", {"tr"}},
            {"Deutsch und Türkisch", {"de", "tr"}},
            // What neither knows is left out.
            {"Klingonisch", {}},
            {"xx-YY", {}},
            {"Deutsch und Klingonisch und Englisch", {"de", "en"}},
            {"", {}},
        };
        for (const auto &k : cases)
            EXPECT_EQ(exportsHooks().languageIds(QString::fromUtf8(k.text)), k.ids) << k.text;

        // The export from the dialog, as the user starts it.
        ASSERT_TRUE(
            c.exec(QStringLiteral("UPDATE sys.sysman SET einrnummer = '777' WHERE mannr = ?"), {Value(mnr)}))
            << c.lastError().toStdString();
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.kind (kindnr, mnr, status, name, vorname, gebdatum, "
                                  "sprache) VALUES (41, ?, '1', 'Yilmaz', 'Ela', ?, ?)"),
                   {Value(mnr), Value(QDate(2021, 5, 4)), Value(QStringLiteral("Türkisch und Deutsch"))}))
            << c.lastError().toStdString();
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.kind (kindnr, mnr, status, name, vorname, gebdatum, "
                                  "sprache) VALUES (42, ?, '1', 'Rossi', 'Luca', ?, ?)"),
                   {Value(mnr), Value(QDate(2021, 6, 5)), Value(QStringLiteral("Italienisch"))}))
            << c.lastError().toStdString();
        whenModalTitled(QStringLiteral("Kinderdaten exportieren"), [](QWidget *d) {
            clickButton(d, QStringLiteral("Kinderdaten als JSON-Dateien exportieren"));
            clickButton(d, QStringLiteral("Schließen"));
        });
        formsRegistry().doform(QStringLiteral("frmExportKinder"));
        const QString file = appContext().path(Folder::Tmp) + QStringLiteral("child.json");
        const QJsonObject ela = childOf(file, QStringLiteral("777-41"));
        ASSERT_FALSE(ela.isEmpty()) << file.toStdString() << " "
                                    << prompter.messages().join(u';').toStdString();
        EXPECT_EQ(ela.value(QStringLiteral("language")).toString(), QStringLiteral("tr"));
        EXPECT_EQ(ela.value(QStringLiteral("language2")).toString(), QStringLiteral("de"));
        const QJsonObject luca = childOf(file, QStringLiteral("777-42"));
        EXPECT_EQ(luca.value(QStringLiteral("language")).toString(), QStringLiteral("it"));
        EXPECT_EQ(luca.value(QStringLiteral("language2")).toString(), QString());
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}
