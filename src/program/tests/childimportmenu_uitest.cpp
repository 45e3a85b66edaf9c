// The children's spreadsheet imports in the started program's menu, offscreen: under
// "Datei › Export/Import" each import stands beside the template of the columns it reads;
// a template saved from the menu names those columns, and filled in it is imported through
// the menu again.

#include "data/odbc.h"
#include "data/session.h"
#include "imports/tests/childtemplate.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/xlsxreader.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The scripted answers, and the save dialog answered with the next of the files given.
class SavingPrompter : public ScriptedPrompter
{
public:
    QStringList saveAs;
    QStringList proposed, folders, opened;
    QString openFile(const QString &start, const QStringList &exts, const QString &caption) override
    {
        opened << start;
        return ScriptedPrompter::openFile(start, exts, caption);
    }
    QString saveFile(const QString &name, const QStringList &, const QString &) override
    {
        proposed << QFileInfo(name).fileName();
        folders << QFileInfo(name).absolutePath();
        return saveAs.isEmpty() ? QString() : saveAs.takeFirst();
    }
};

// The columns of the children's template, in the order of its description: the child,
// the persons EB1, EB2 and BZ (the guardians' custody columns only for them), the payer's
// account, the booking, the mandate and the fees. KIND_STATUS, read besides, gives the
// child's status.
QStringList templateColumns()
{
    QStringList c = {"EINRICHTUNG",     "BEREICH",        "KIND_NAME",       "KIND_VORNAME",
                     "KIND_ORTSTEIL",   "KIND_STRASSE",   "KIND_HAUSNUMMER", "KIND_HAUSNUMZUSATZ",
                     "KIND_PLZ",        "KIND_ORT",       "KIND_GESCHLECHT", "KIND_STATUS",
                     "GESCHWISTER",     "EINTRITT",       "AUSTRITT",        "KIND_GEBDATUM",
                     "KIND_KONFESSION", "KIND_STAATSANG", "KIND_STAATSANG2", "KIND_TELEFON",
                     "ANMELDUNG",       "KIND_BEMERKUNG", "SPRACHE",         "SORGERECHT",
                     "ABHOLER",         "KRANKENKASSE",   "KIND_ID",         "KIND_KIBIGWEB_ID",
                     "KIND_NR",         "GRUPPE"};
    const QStringList person = {"ANREDE",     "TITEL",      "NAME",          "VORNAME",    "ORTSTEIL",
                                "STRASSE",    "HAUSNUMMER", "HAUSNUMZUSATZ", "LKZ",        "PLZ",
                                "ORT",        "TELEFON",    "EMAIL",         "TELARBEIT",  "MOBIL",
                                "GEBDATUM",   "GEBURTSORT", "BERUF",         "KONFESSION", "STAATSANG",
                                "STAATSANG2", "HERKUNFT",   "BEZUGZUKIND"};
    for (const QString p : {"EB1_", "EB2_", "BZ_"}) {
        for (const QString &f : person)
            c << p + f;
        if (p != u"BZ_")
            c << p + "ALLEINSORGEBERECHTIGT" << p + "ALLEINERZIEHEND";
    }
    c << QStringList{"BZ_DEBITORENNUMMER",
                     "BZ_FADNR",
                     "BZ_OBJNR",
                     "BZ_BIC",
                     "BZ_IBAN",
                     "BZ_BANKNAME",
                     "BZ_KONTOINHABER",
                     "BZ_ZAHLUNGSART",
                     "BETREUUNG_VON",
                     "BETREUUNG_BIS",
                     "BETREUUNG_BEZEICHNUNG",
                     "KRIPPENKIND",
                     "SCHULKIND",
                     "MIGRATION",
                     "INTEGRATION",
                     "VORSCHULKIND",
                     "VORKURS",
                     "MITTAGSVERPFLEGUNG",
                     "KLASSE",
                     "SCHULE",
                     "BETREUUNG_WOCHENSTUNDEN",
                     "BETREUUNG_WOCHENSTUNDEN_BEREICH",
                     "BETREUUNG_WOCHENTAGE",
                     "BETRVON_MO",
                     "BETRVON_DI",
                     "BETRVON_MI",
                     "BETRVON_DO",
                     "BETRVON_FR",
                     "BETRBIS_MO",
                     "BETRBIS_DI",
                     "BETRBIS_MI",
                     "BETRBIS_DO",
                     "BETRBIS_FR",
                     "BETREUUNG_ZEITVON",
                     "BETREUUNG_ZEITBIS",
                     "BETREUUNG_TAGESSTUNDEN",
                     "STUFE",
                     "BETREUUNG_BEMERKUNG",
                     "MANDAT_REFERENZ",
                     "MANDAT_GUELTIGAB",
                     "ELTERNBEITRAG_BEZEICHNUNG",
                     "ELTERNBEITRAG",
                     "ESSENSBEITRAG_BEZEICHNUNG",
                     "ESSENSBEITRAG",
                     "ZUSATZBEITRAG_BEZEICHNUNG",
                     "ZUSATZBEITRAG"};
    return c;
}

const char *const kImport = "Kinder aus Exceltabelle importieren";
const char *const kTemplate = "Vorlage für den Kinderimport speichern";
const char *const kList = "Kinderliste (Name, Anschrift, Geburtsdatum) importieren";
const char *const kListTemplate = "Vorlage für die Kinderliste speichern";

// The entry of the popup as the user sees it shown: nullptr when it is not there.
QAction *entry(QMenu *popup, const char *caption)
{
    for (QAction *a : popup->actions())
        if (a->text().remove(u'&') == QString::fromUtf8(caption))
            return a;
    return nullptr;
}

// Shows the popup and clicks the entry, as the user chooses it.
bool choose(QMenu *popup, const char *caption)
{
    popup->popup(QPoint(20, 20));
    QApplication::processEvents();
    QAction *a = entry(popup, caption);
    if (!a || !a->isEnabled()) {
        popup->hide();
        return false;
    }
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
    QApplication::processEvents();
    return true;
}

qint64 children(const QString &name)
{
    return currentSession()
        ->connection()
        .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE name = ?"), {Value(name)})
        .toInt();
}

} // namespace

TEST(ChildrenImportMenu, EachImportAndItsTemplateAreChosenFromTheMenu)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString sheet = dir.path() + QStringLiteral("/Vorlage Kinder.xlsx");
    const QString list = dir.path() + QStringLiteral("/Vorlage Liste.xlsx");
    SavingPrompter prompter;
    prompter.allowMessages(true);
    prompter.saveAs = {sheet, list};
    prompter.expectOpenFile(sheet).expectProtocol(QStringLiteral("ein Kind importiert"));
    prompter.expectOpenFile(list).expectProtocol(QStringLiteral("ein Kind importiert"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        MainMenu *menu = programMainMenu();
        ASSERT_NE(menu, nullptr);
        QMenu *popup = menu->popup(QStringLiteral("export"));
        ASSERT_NE(popup, nullptr);

        // The template of the spreadsheet import names its columns in row 1; one child
        // written below them is imported from the menu.
        ASSERT_TRUE(choose(popup, kTemplate));
        ASSERT_TRUE(QFileInfo::exists(sheet));
        const QStringList head = readXlsxSheet(sheet, QStringLiteral("Tabelle1")).row(1).split(u'|');
        EXPECT_EQ(head, templateColumns());
        // The save dialog started in the user's documents folder, not in the temporary one.
        ASSERT_EQ(prompter.folders.size(), 1);
        EXPECT_EQ(QDir(prompter.folders.first()), QDir(opt::worddocpath()))
            << prompter.folders.first().toStdString();
        EXPECT_TRUE(QFileInfo(prompter.folders.first()).isDir());
        // The sheet "Hinweise" says what each column holds, a row per column.
        const XlsxSheet hints = readXlsxSheet(sheet, QStringLiteral("Hinweise"));
        EXPECT_EQ(hints.row(1), QStringLiteral("Spalte|Inhalt und Format"));
        QHash<QString, QString> hint;
        for (int r = 2; r <= head.size() + 1; ++r) {
            hint.insert(hints.cell(r, 1), hints.cell(r, 2));
            EXPECT_FALSE(hints.cell(r, 2).isEmpty()) << hints.cell(r, 1).toStdString();
        }
        EXPECT_EQ(QStringList(hint.keys()).size(), head.size());
        const struct
        {
            const char *column, *says;
        } expected[] = {
            {"KIND_STATUS", "+ (aufgenommen) oder - (nicht aufgenommen)"},
            {"BZ_ZAHLUNGSART",
             "L (Lastschrift, braucht MANDAT_REFERENZ und BZ_IBAN), U oder Ü (Überweisung), "
             "B (Barzahlung)"},
            {"EINTRITT", "Datum TT.MM.JJJJ"},
            {"EB1_GEBDATUM", "Datum TT.MM.JJJJ"},
            {"ELTERNBEITRAG", "Betrag in Euro, z. B. 125,50"},
            {"EINRICHTUNG", "Name der Einrichtung, Kürzel des Mandanten oder Einrichtungsnummer"},
            {"KIND_GESCHLECHT", "w (weiblich), m (männlich) oder d (divers)"},
            {"KRIPPENKIND", "1 oder \"ja\" für ja"},
            {"BETRVON_MO", "Uhrzeit HH:MM"},
        };
        for (const auto &e : expected)
            EXPECT_TRUE(hint.value(QString::fromLatin1(e.column)).contains(QString::fromUtf8(e.says)))
                << e.column << ": " << hint.value(QString::fromLatin1(e.column)).toStdString();
        // The rows name the facility whose client they go into: the active one.
        Connection *c = tableConnection(QStringLiteral("sysman"));
        ASSERT_NE(c, nullptr);
        const QString facility =
            c->selectValue(QStringLiteral("SELECT einrichtng FROM ") + tableRef(QStringLiteral("sysman")) +
                               QStringLiteral(" WHERE mannr = ?"),
                           {Value(appContext().clientNumber())})
                .toString()
                .trimmed();
        ASSERT_FALSE(facility.isEmpty());
        QStringList child(head.size());
        child[head.indexOf(QStringLiteral("EINRICHTUNG"))] = facility;
        child[head.indexOf(QStringLiteral("KIND_NAME"))] = QStringLiteral("Vogt");
        child[head.indexOf(QStringLiteral("KIND_VORNAME"))] = QStringLiteral("Ida");
        child[head.indexOf(QStringLiteral("EB1_NAME"))] = QStringLiteral("Vogt");
        writeSheet(sheet, {head, child});
        ASSERT_TRUE(choose(popup, kImport));
        EXPECT_EQ(children(QStringLiteral("Vogt")), 1);
        // The open dialog starts where the template was saved.
        ASSERT_EQ(prompter.opened.size(), 1);
        EXPECT_EQ(QDir(prompter.opened.first()), QDir(dir.path())) << prompter.opened.first().toStdString();

        // The minimal list's template: a line of how it is read, the columns by position
        // in row 2; the child in row 3 is imported from the menu.
        ASSERT_TRUE(choose(popup, kListTemplate));
        ASSERT_TRUE(QFileInfo::exists(list));
        const XlsxSheet read = readXlsxSheet(list, QStringLiteral("Tabelle1"));
        EXPECT_EQ(read.row(2), QStringLiteral("Nr|Nachname|Vorname|Straße|PLZ|Ort|Geburtsdatum"));
        EXPECT_FALSE(read.row(1).isEmpty());
        writeSheet(list, {{read.row(1)},
                          read.row(2).split(u'|'),
                          {"1", "Ott", "Paul", "Weg 1", "80331", "München", "02.02.2022"}});
        ASSERT_TRUE(choose(popup, kList));
        EXPECT_EQ(children(QStringLiteral("Ott")), 1);

        // A user who may not create children finds the four entries disabled.
        const QString perms = currentUser().cperms;
        currentUser().cperms = QStringLiteral("ki:l");
        popup->popup(QPoint(20, 20));
        QApplication::processEvents();
        for (const char *c : {kImport, kTemplate, kList, kListTemplate}) {
            QAction *a = entry(popup, c);
            ASSERT_NE(a, nullptr) << c;
            EXPECT_FALSE(a->isEnabled()) << c;
        }
        popup->hide();
        currentUser().cperms = perms;
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_EQ(prompter.proposed, (QStringList{"Kinder-Vorlage.xlsx", "Kinderliste-Vorlage.xlsx"}));
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    currentUser() = xuser();
}

// A file that is no spreadsheet is refused under what refused it: a headline counting the
// children imported would read as a run that went through with nobody in it.
TEST(ChildrenImportMenu, AFileThatIsNoSpreadsheetIsRefusedUnderWhatRefusedIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString text = dir.path() + QStringLiteral("/Kinderliste Şule.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Name;Vorname\nKaya;\xc5\x9eule\n");
    f.close();
    SavingPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectOpenFile(text).expectProtocol(
        QStringLiteral("Es konnten keine Kinder importiert werden!"));
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        QMenu *popup = programMainMenu()->popup(QStringLiteral("export"));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(choose(popup, kImport));
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    const QStringList protocol = prompter.texts().filter(QStringLiteral("importiert"));
    ASSERT_EQ(protocol.size(), 1) << prompter.texts().join(u'\n').toStdString();
    const QStringList lines = protocol.first().split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("Es konnten keine Kinder importiert werden!"));
    EXPECT_TRUE(lines.value(1).contains(QStringLiteral("entspricht nicht dem erwarteten Format")))
        << protocol.first().toStdString();
    EXPECT_FALSE(protocol.first().contains(QStringLiteral("0 Kinder"))) << protocol.first().toStdString();
    currentUser() = xuser();
}
