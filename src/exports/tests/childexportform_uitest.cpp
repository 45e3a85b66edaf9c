// The child export dialog as a user works it: what it shows on first use, an export of
// the client group from it that closes it, and an export that writes nothing, which
// leaves it open with the folder and the definition remembered.

#include "childexportfixture.h"
#include "data/cursors.h"
#include "exports/forms/childexportform.h"
#include "reports/auswert.h"
#include "reports/xreport.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "util/platformdefaults.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>

namespace kita::test {
namespace {

using ChildExportForm = ChildExportFixture;

// The handlers below find the dialog by this title, so it has to match the window's title exactly.
const QString kCaption = QStringLiteral("Kinderdaten exportieren");

// The defaults are collected before anything is typed over them. The expected dates rest on a
// current day of 24.12.2025, which lies in the year that began on 01.09.2025.
TEST_F(ChildExportForm, FirstUseShowsTheDidiYearAndAnExportOfTheGroupClosesIt)
{
    registerDataExportForms(formFactory());
    QStringList shown;
    // The handler has to be in place before doform(), which returns only after the modal dialog
    // has closed.
    whenModalTitled(kCaption, [&](QWidget *d) {
        for (const char *name : {"txtPathName", "txtVon", "txtBis", "txtStichtag"})
            shown << control<QLineEdit>(d, QString::fromLatin1(name))->text();
        auto *list = control<QListWidget>(d, QStringLiteral("lstExportFormat"));
        shown << listTexts(list) << list->currentItem()->text();
        typeInto(d, QStringLiteral("txtPathName"), outDir());
        typeInto(d, QStringLiteral("txtVon"), QStringLiteral("01.09.2024"));
        typeInto(d, QStringLiteral("txtBis"), QStringLiteral("31.08.2025"));
        typeInto(d, QStringLiteral("txtStichtag"), QStringLiteral("01.03.2025"));
        // The list is sorted by name and not by order of insertion: CSV, XLS, XML. Row 2 is
        // therefore XML, although the fixture inserts it second.
        list->setCurrentRow(2);
        button(d, QStringLiteral("chbAllMan"))->click();
        clickButton(d, QStringLiteral("Daten exportieren"));
    });
    // doform() yields true when the export itself closed the dialog; the next test gets false
    // after leaving it by its close button.
    EXPECT_TRUE(formsRegistry().doform(QStringLiteral("frmExportKinder")).toBool());
    EXPECT_EQ(shown, (QStringList{defaultDocumentsFolder(), QStringLiteral("01.09.2025"),
                                  QStringLiteral("31.08.2026"), QStringLiteral("24.12.2025"),
                                  QStringLiteral("Kinder CSV"), QStringLiteral("Kinder XLS"),
                                  QStringLiteral("Kinder XML"), QStringLiteral("Kinder CSV")}))
        << "without a remembered ESIS the first definition by name";
    // EINRICHTUNG in the file name pattern has become Amsel, the short name of client 1, although
    // the export covers the whole group.
    EXPECT_EQ(read(outDir() + QStringLiteral("/kinder_Amsel.xml")), golden("childexport.xml"));
    // The definition is remembered by its id, XML, and not by the name "Kinder XML" shown in the
    // list.
    EXPECT_EQ(iniGet(userini, QStringLiteral("Export"), QStringLiteral("LastFormat")), QStringLiteral("XML"));
    EXPECT_EQ(iniGet(userini, QStringLiteral("Allgemein"), QStringLiteral("KinderExportVerzeichnis")),
              outDir());
    // An export of the group may move the context through the activator hook, so this makes sure
    // that client 1 is the active one afterwards.
    EXPECT_EQ(appContext().clientNumber(), 1);
}

TEST_F(ChildExportForm, AnExportWithoutChildrenLeavesTheFormOpenAndRemembersTheChoice)
{
    // "Zentrale ESIS" sorts behind the three "Kinder" names. If it is selected at the start, the
    // dialog has preferred it over the first entry, which is what the test before sees without it.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, einleitung, hauptteil, "
                                         "outfile) VALUES ('ESIS', 'EXPORT', 'Zentrale ESIS', 'k|k|CSV', "
                                         "'Name|ki.name', 'esis.csv')")));
    registerDataExportForms(formFactory());
    QString selected;
    // Starts as false, so the test also fails if the dialog never appears and the handler never
    // runs.
    bool stayed = false;
    whenModalTitled(kCaption, [&](QWidget *d) {
        selected = control<QListWidget>(d, QStringLiteral("lstExportFormat"))->currentItem()->text();
        typeInto(d, QStringLiteral("txtPathName"), outDir());
        // A year before any child of the fixture was admitted.
        typeInto(d, QStringLiteral("txtVon"), QStringLiteral("01.09.2023"));
        typeInto(d, QStringLiteral("txtBis"), QStringLiteral("31.08.2024"));
        // The message comes up while the button is being clicked, so it has to be announced before
        // the click.
        prompter.expectMessage(QStringLiteral("Es konnten keine Kinder eingelesen werden!"));
        clickButton(d, QStringLiteral("Daten exportieren"));
        // Visibility has to be noted inside the handler; once doform() has returned the dialog is
        // closed in either case.
        stayed = d->isVisible();
        clickButton(d, QStringLiteral("Schließen"));
    });
    EXPECT_FALSE(formsRegistry().doform(QStringLiteral("frmExportKinder")).toBool());
    EXPECT_EQ(selected, QStringLiteral("Zentrale ESIS"));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(iniGet(userini, QStringLiteral("Export"), QStringLiteral("LastFormat")),
              QStringLiteral("ESIS"));
    EXPECT_EQ(iniGet(userini, QStringLiteral("Allgemein"), QStringLiteral("KinderExportVerzeichnis")),
              outDir());
    // Hidden files are listed too, so that a leftover whose name starts with a dot would be
    // noticed.
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ChildExportForm, TheJsonButtonWritesTheLinkedFilesOfTheActiveClientIntoTheTempFolder)
{
    // Gives the file of payers one entry. Its id is made of the facility number, "-JA" and janr,
    // hence 09185678-JA3 below.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.jugamt (janr, name) VALUES (3, 'Amt')")));
    const QString tmp = dir.path() + QStringLiteral("/tmp/");
    // The JSON export takes its target from the context and not from the dialog's path field, so
    // the folder is set here and nothing is typed.
    ctx.setPath(Folder::Tmp, tmp);
    registerDataExportForms(formFactory());
    bool stayed = false;
    whenModalTitled(kCaption, [&](QWidget *d) {
        prompter.expectMessage(QStringLiteral("Daten wurden in das Verzeichnis\n\n") +
                               QDir::toNativeSeparators(tmp) + QStringLiteral("\n\nexportiert!"));
        clickButton(d, QStringLiteral("Kinderdaten als JSON-Dateien exportieren"));
        stayed = d->isVisible();
        clickButton(d, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("frmExportKinder"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u';').toStdString();
    const QByteArray kids = read(tmp + QStringLiteral("child.json"));
    // These ids end in kindnr, not kindid: Bauer is 1 (kindid 7) and Abt is 5 (kindid 15). Abt is
    // expected although he is admitted only in 2026, so the period of the other export does not
    // apply here.
    for (const char *id : {"09185678-1", "09185678-5"})
        EXPECT_TRUE(kids.contains("\"externalId\":\"" + QByteArray(id) + "\"")) << id;
    EXPECT_TRUE(read(tmp + QStringLiteral("subsidySponsor.json")).contains("\"09185678-JA3\""));
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

// The definition shipped with the program, as a fresh installation has it: chosen by
// default, its file read back, and a second export that finds the same children again.
TEST_F(ChildExportForm, TheShippedDefinitionExportsTheChildrenAndASecondExportFindsTheSame)
{
    // The fixture's three definitions have to go first, so that the selection and the list show
    // what validateReportDefinitions() puts in.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert")));
    ASSERT_TRUE(validateReportDefinitions());
    registerDataExportForms(formFactory());
    // Works the dialog once and returns the lines of the file written. Checks in here are EXPECT,
    // because ASSERT does not compile in a lambda that returns a value.
    const auto exportOnce = [&](QString *selected) {
        whenModalTitled(kCaption, [&](QWidget *d) {
            QListWidgetItem *item = control<QListWidget>(d, QStringLiteral("lstExportFormat"))->currentItem();
            *selected = item ? item->text() : QString();
            // An empty list has no current item. Leaving early avoids using a null pointer, and
            // the empty name then fails the comparison with "ESIS Kinderdaten".
            if (!item) {
                prompter.expectMessage(QStringLiteral("Der Export ist nicht definiert!"));
                clickButton(d, QStringLiteral("Schließen"));
                return;
            }
            typeInto(d, QStringLiteral("txtPathName"), outDir());
            typeInto(d, QStringLiteral("txtVon"), QStringLiteral("01.09.2024"));
            typeInto(d, QStringLiteral("txtBis"), QStringLiteral("31.08.2025"));
            typeInto(d, QStringLiteral("txtStichtag"), QStringLiteral("01.03.2025"));
            clickButton(d, QStringLiteral("Daten exportieren"));
        });
        EXPECT_TRUE(formsRegistry().doform(QStringLiteral("frmExportKinder")).toBool());
        const QStringList files = QDir(outDir()).entryList({QStringLiteral("ESIS_*.csv")}, QDir::Files);
        // Holds for the second run as well: it has to replace the first file and not put another
        // beside it.
        EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        // Without a file an empty list is returned, since first() must not be called on an empty
        // one; the ASSERT on four lines then ends the test.
        return files.isEmpty() ? QList<QByteArray>() : read(outDir() + u'/' + files.first()).split('\n');
    };
    QString selected;
    const QList<QByteArray> first = exportOnce(&selected);
    EXPECT_EQ(selected, QStringLiteral("ESIS Kinderdaten"));
    ASSERT_EQ(first.size(), 4); // the head, two children, the end of the last line
    EXPECT_TRUE(first.at(0).startsWith("Einrichtungsnummer;Einrichtung;KindId;ExterneId;Name;Vorname;"))
        << first.at(0).toStdString();
    // The date stored as 2019-03-05 is written in German form. The semicolons around the values
    // make sure that whole fields are matched.
    EXPECT_TRUE(first.at(1).contains(";Bauer;Anna;05.03.2019;")) << first.at(1).toStdString();
    // Öztürk already has an external id in the fixture, and the export has to keep it.
    EXPECT_TRUE(first.at(2).contains(";ALT-0002;"));
    EXPECT_TRUE(first.at(2).contains(QStringLiteral(";Öztürk;Can;").toUtf8()));
    // Bauer starts with an empty extkindid. An id made anew on the second run would differ from
    // the first and break the comparison.
    const QList<QByteArray> second = exportOnce(&selected);
    EXPECT_EQ(second, first) << "the same children with the external ids given the first time";
}

// An administrator's own data export, chosen among a child report's definitions and started
// there: it writes its file into the folder the export dialog remembers and names it.
TEST_F(ChildExportForm, AnOwnDataExportStartedAsAChildReportWritesItsFileAndNamesIt)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, type, bereich, einleitung, "
                                 "hauptteil, outfile) VALUES ('0999', 'EXPORT', 'Meine Kinderliste', "
                                 "'D', 'KINDER', 'k|k|CSV', 'Name|ki.name;Vorname|ki.vorname', "
                                 "'meine.csv')")));
    ASSERT_TRUE(QDir().mkpath(outDir()));
    // No dialog asks for a folder on this way, so the remembered one has to be stored beforehand.
    ASSERT_TRUE(iniSet(userini, QStringLiteral("Allgemein"), QStringLiteral("KinderExportVerzeichnis"),
                       Value(outDir())));
    registerDataExportForms(formFactory());
    prompter.expectMessage(QStringLiteral("Kinder exportiert\n\nDatei: ") + outDir() +
                           QStringLiteral("/meine.csv"));
    // The third part of the argument is the id of the definition inserted above.
    DoReport(QStringLiteral("ki;;0999"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QList<QByteArray> lines = read(outDir() + QStringLiteral("/meine.csv")).split('\n');
    // Guards the access to the first line below.
    ASSERT_GE(lines.size(), 2);
    // Lines end in CR LF; splitting at the line feed leaves the carriage return on each of them.
    EXPECT_EQ(lines.at(0), "Name;Vorname\r");
    EXPECT_TRUE(lines.contains("Bauer;Anna\r"))
        << read(outDir() + QStringLiteral("/meine.csv")).toStdString();
    // The export menu's dialog offers it beside the others under its Ausw.-ID.
    QStringList offered;
    whenModalTitled(kCaption, [&](QWidget *d) {
        offered = listTexts(control<QListWidget>(d, QStringLiteral("lstExportFormat")));
        clickButton(d, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("frmExportKinder"));
    EXPECT_TRUE(offered.contains(QStringLiteral("Meine Kinderliste"))) << offered.join(u';').toStdString();
}

// A child the export cannot write is named with the reason, and a file without any child is
// not made: the fixture's Ahorn has no guardian; without the guardians' table nobody's can be
// read, which is told as such and not as missing guardians.
TEST_F(ChildExportForm, AChildThatCannotBeWrittenIsNamedWithTheReasonAndNoFileOfHeadingsIsLeft)
{
    // The new name has letters outside Latin-1, so a message built through that encoding would
    // lose them. fname stays "AHORN OHNE", and the expected messages name this child before Bauer.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET name = 'Yılmaz', vorname = 'Şükrü' WHERE "
                                         "kindnr = 4")));
    // The cases run in this order on one database, and each builds on the state the last one left.
    // The DELETE removes all the guardian rows, as child 4 has none, and it could not run after
    // the DROP.
    const struct
    {
        // In message, %1 stands for the output folder, which differs from run to run.
        const char *label, *sql, *message;
        // Set where a failed read may bring messages of its own before that of the export.
        bool unreadable;
        QStringList lines; // the names the file holds; none: no file
    } cases[] = {
        {"one without guardian",
         "",
         "2 Kinder exportiert\n\nDatei: %1/kinder_09185678_20251224.csv\n\nNicht exportiert:\n"
         "Yılmaz, Şükrü (Nr. 14): kein Erziehungsberechtigter erfasst",
         false,
         {QStringLiteral("Bauer"), QStringLiteral("Öztürk")}},
        {"none with guardian",
         "DELETE FROM main.erzber WHERE kindnr <> 4",
         "Es konnten keine Kinder ausgegeben werden!\n\nNicht exportiert:\n"
         "Yılmaz, Şükrü (Nr. 14): kein Erziehungsberechtigter erfasst\n"
         "Bauer, Anna (Nr. 7): kein Erziehungsberechtigter erfasst\n"
         "Öztürk, Can (Nr. 12): kein Erziehungsberechtigter erfasst",
         false,
         {}},
        {"guardians unreadable",
         "DROP TABLE main.erzber",
         "Es konnten keine Kinder ausgegeben werden!\n\nNicht exportiert:\n"
         "Yılmaz, Şükrü (Nr. 14): die Erziehungsberechtigten konnten nicht gelesen werden\n"
         "Bauer, Anna (Nr. 7): die Erziehungsberechtigten konnten nicht gelesen werden\n"
         "Öztürk, Can (Nr. 12): die Erziehungsberechtigten konnten nicht gelesen werden",
         true,
         {}},
    };
    registerDataExportForms(formFactory());
    for (const auto &c : cases) {
        // A file left by the case before would be taken for this one's.
        QDir(outDir()).removeRecursively();
        QDir().mkpath(outDir());
        // An empty string means that the data stays as it is.
        if (*c.sql) {
            ASSERT_TRUE(db().exec(QString::fromUtf8(c.sql))) << c.label;
        }
        // The prompter keeps the messages of earlier cases, so those of this one start at this
        // index.
        const qsizetype before = prompter.messages().size();
        whenModalTitled(kCaption, [&](QWidget *d) {
            control<QListWidget>(d, QStringLiteral("lstExportFormat"))->setCurrentRow(0); // CSV
            typeInto(d, QStringLiteral("txtPathName"), outDir());
            typeInto(d, QStringLiteral("txtVon"), QStringLiteral("01.09.2024"));
            typeInto(d, QStringLiteral("txtBis"), QStringLiteral("31.08.2025"));
            typeInto(d, QStringLiteral("txtStichtag"), QStringLiteral("01.03.2025"));
            clickButton(d, QStringLiteral("Daten exportieren"));
            // The first case closes the dialog by its success. In the other two it stays open, and
            // doform() would not return unless it were closed here.
            if (d->isVisible())
                clickButton(d, QStringLiteral("Schließen"));
        });
        formsRegistry().doform(QStringLiteral("frmExportKinder"));
        // The export's own words come last; a failed read has been told by the reader before.
        const QStringList said = prompter.messages().mid(before);
        // If nothing was said, value(-1) gives an empty string, so the comparison fails in the
        // normal way where last() would be invalid.
        EXPECT_EQ(said.value(said.size() - 1),
                  QString::fromUtf8(c.message).replace(QStringLiteral("%1"), outDir()))
            << c.label;
        if (!c.unreadable) {
            EXPECT_EQ(said.size(), 1) << c.label;
        }
        const QStringList files = QDir(outDir()).entryList(QDir::Files | QDir::Hidden);
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(files.isEmpty()) << c.label << ": " << files.join(u' ').toStdString();
            continue;
        }
        // The facility number and the current day have taken the places of EINRNR and JJJJMMTT.
        // Being an ASSERT, it also guards the call of first() below.
        ASSERT_EQ(files, QStringList{QStringLiteral("kinder_09185678_20251224.csv")}) << c.label;
        QStringList names;
        // mid(1) drops the headings, and section 4 is the fifth column, Name. Splitting at CR LF
        // means that a bare line feed, like the one in Öztürk's stored remark, does not start a
        // new line.
        for (const QString &line :
             QString::fromUtf8(read(outDir() + u'/' + files.first())).split(QStringLiteral("\r\n")).mid(1))
            if (!line.isEmpty())
                names << line.section(u';', 4, 4);
        EXPECT_EQ(names, c.lines) << c.label;
    }
}

// Run from the child list, a data export writes the children the search found, not those
// of the client attending today: here Öztürk, who left in July, and Ahorn without guardian,
// who is named.
TEST_F(ChildExportForm, ADataExportRunFromTheChildListWritesTheChildrenTheListFound)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, type, bereich, einleitung, "
                                 "hauptteil, outfile) VALUES ('0999', 'EXPORT', 'Meine Kinderliste', "
                                 "'D', 'KINDER', 'k|k|CSV', 'Name|ki.name;Vorname|ki.vorname', "
                                 "'meine.csv')")));
    ASSERT_TRUE(iniSet(userini, QStringLiteral("Allgemein"), QStringLiteral("KinderExportVerzeichnis"),
                       Value(outDir())));
    // Plays the part of the child list's search result. DoReport() gets the cursor by its name, so
    // it has to exist before the call.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curkilist"),
                               QStringLiteral("SELECT kindnr, fname FROM main.kind WHERE kindnr IN (2, 4) "
                                              "ORDER BY fname")));
    registerDataExportForms(formFactory());
    DoReport(QStringLiteral("ki;;0999"), QStringLiteral("curkilist"));
    // Comparing the whole list also shows that there was no other message. The count is 1 though
    // the cursor has two rows, since Ahorn is named and not counted.
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("1 Kinder exportiert\n\nDatei: ") + outDir() +
                          QStringLiteral("/meine.csv\n\nNicht exportiert:\n"
                                         "Ahorn, Ohne (Nr. 14): kein Erziehungsberechtigter erfasst")});
    // The complete file is compared, so Bauer, who attends but is not in the cursor, would be
    // noticed.
    EXPECT_EQ(read(outDir() + QStringLiteral("/meine.csv")),
              QStringLiteral("Name;Vorname\r\nÖztürk;Can\r\n").toUtf8());
}

TEST_F(ChildExportForm, WithoutAnyDefinitionTheExportSaysSo)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert")));
    registerDataExportForms(formFactory());
    bool stayed = false;
    whenModalTitled(kCaption, [&](QWidget *d) {
        // With no rows there is no selected definition either, and the click below has to end in
        // the message, with the dialog still open.
        EXPECT_EQ(control<QListWidget>(d, QStringLiteral("lstExportFormat"))->count(), 0);
        prompter.expectMessage(QStringLiteral("Der Export ist nicht definiert!"));
        clickButton(d, QStringLiteral("Daten exportieren"));
        stayed = d->isVisible();
        clickButton(d, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("frmExportKinder"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u';').toStdString();
}

// Without outside payers the last of the files is empty; the folder is named and opened all
// the same.
TEST_F(ChildExportForm, TheJsonFilesAreAnnouncedWithTheirFolderWhichIsOpened)
{
    // Copies a context with its settings and notes the addresses to be opened instead of opening
    // them; returning true reports success to the caller.
    struct Opening : SimpleContext
    {
        explicit Opening(const SimpleContext &c) : SimpleContext(c) {}
        bool openUrl(const QString &url) override
        {
            opened << url;
            return true;
        }
        QStringList opened;
    };
    const QString tmp = dir.path() + QStringLiteral("/tmp/");
    // The folder has to be set before the copy is made, because a later change to ctx would not
    // reach it.
    ctx.setPath(Folder::Tmp, tmp);
    Opening opening(ctx);
    // Declared after opening, so it is destroyed first and the context it points to outlives it.
    ScopedAppContext scoped(&opening);
    registerDataExportForms(formFactory());
    whenModalTitled(kCaption, [&](QWidget *d) {
        prompter.expectMessage(QStringLiteral("Daten wurden in das Verzeichnis\n\n") +
                               QDir::toNativeSeparators(tmp) + QStringLiteral("\n\nexportiert!"));
        clickButton(d, QStringLiteral("Kinderdaten als JSON-Dateien exportieren"));
        clickButton(d, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("frmExportKinder"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u';').toStdString();
    // The fixture has no row in jugamt, so the array is empty, but the file is still written with
    // its frame.
    EXPECT_EQ(read(tmp + QStringLiteral("subsidySponsor.json")), "{ \"subsidySponsors\" : [\r\n]}\r\n");
    // Comparing the whole list shows that the folder was opened exactly once, and as a file URL,
    // not as a plain path.
    EXPECT_EQ(opening.opened, QStringList{QUrl::fromLocalFile(tmp).toString()});
}

} // namespace
} // namespace kita::test
