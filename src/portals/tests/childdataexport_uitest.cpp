// "Daten der Kinder exportieren" as a user works it: the selected children of a report
// go into a spreadsheet from the definition's template, one row per child with contract
// data; DivaPlaner's button shows only for a client that exchanges with DivaPlaner.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "portals/divaplaner.h"
#include "portals/forms/childdataexport.h"
#include "portals/portalbase.h"
#include "portals/portallink.h"
#include "reports/auswert.h"
#include "reports/xreport.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"
#include "util/globals.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Drives the export form through its widgets, on a client database that SetUp fills with two
// children, one of them with a guardian. Each test arranges data or portal, queues its work on the
// modal window with whenModalTitled and then calls open(), which comes back after the form is
// done, so the handler has to be queued first. What happened is read from the messages in
// prompter, the files in outDir(), the paths in opened and the portal tables. For the DivaPlaner
// button the form meets either CountingPortal, which records its calls, or DivaPlaner's own portal
// object.
const QString kCaption = QStringLiteral("Daten der Kinder exportieren");

class ChildDataExport : public ClientFixture
{
protected:
    // The id K01 and number 1 are the same as in the sys.sysman row that SetUp inserts; its
    // einrnummer is what the Einrichtung column shows.
    ChildDataExport()
        : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createReportTables(db()));
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // Only kindnr 1 gets a row in erzber (address 10), so Bauer has a guardian and Ahorn has
        // none. kindnr and kindid differ, 2 against 8 for Ahorn, so a message quoting the wrong
        // one would show.
        for (const char *s : {
                 "INSERT INTO sys.sysman (mannr, id, einrichtng, name, einrnummer) VALUES "
                 "(1, 'K01', 'Amsel', 'Kita Amsel', '09185678')",
                 "INSERT INTO main.kind (kindnr, kindid, status, fname, name, vorname, gebdatum, aufndat) "
                 "VALUES "
                 "(1, 7, '+', 'BAUER ANNA', 'Bauer', 'Anna', '2021-03-05', '2024-09-01'), "
                 "(2, 8, '+', 'AHORN OHNE', 'Ahorn', 'Ohne', '2021-01-01', '2024-09-01')",
                 "INSERT INTO main.adressen (adrnr, anrede, name, vorname) VALUES (10, 'Frau', 'Bauer', "
                 "'Maria')",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, erzber) VALUES (1, 1, 10, 1, 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(s))) << s << db().lastError().toStdString();
        // The form is given its selection as the name of this cursor. The ORDER BY fixes the order
        // of the rows, of the children handed to a portal and of the names in the message.
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("curkinr"),
                                   QStringLiteral("SELECT kindnr, fname FROM main.kind ORDER BY kindnr")));
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        ctx.setIni(IniScope::User, &userini);
        QDir().mkpath(outDir());
        const QString app = dir.path() + QStringLiteral("/app");
        QDir().mkpath(app);
        ctx.setPath(Folder::App, app);
        // The template is an empty workbook under the name open() passes, so every heading and
        // value found later was written by the export.
        xcalcdocument blank;
        ASSERT_TRUE(blank.newdocument());
        ASSERT_TRUE(blank.savedocument(app + QStringLiteral("/kinder.xlsx")));
        // Takes the place of launching a spreadsheet program: the path is recorded and success
        // reported. The lambda holds this, so it must not outlive the fixture.
        xoffice::setOpener([this](const QString &, const QString &file, const QString &) {
            opened << file;
            return true;
        });
        registerChildDataExportForm(formFactory());
    }
    void TearDown() override
    {
        // The opener and the active portal are set outside the fixture and would reach into the
        // next test; the opener would also call into a destroyed object.
        xoffice::setOpener({});
        setportal(QString());
    }
    QString outDir() const { return dir.path() + QStringLiteral("/out"); }

    // Opens the form as the report definition does, with its column list and names.
    Value open(const QString &cursorName = QStringLiteral("curkinr"))
    {
        // In the column list "#" parts the columns and "|" the heading from the expression. An
        // entry without "|" is its own heading, so ki.gebdatum appears as such in row 1. The line
        // break before Einrichtung must not get into the heading.
        return formsRegistry().doform(
            QStringLiteral("frpexportkinder"),
            {Value(cursorName),
             Value(QStringLiteral("Name|ki.name#Vorname|ki.vorname#ki.gebdatum#Mutter|"
                                  "eb1.vname#\r\nEinrichtung|ma.einrnummer")),
             Value(QStringLiteral("EX#")), Value(QStringLiteral("kinder.xlsx")),
             Value(QStringLiteral("kinder"))});
    }

    xprofile userini;
    // Paths in the order they were opened; comparing with a list of one also proves that nothing
    // was opened twice.
    QStringList opened;
};

TEST_F(ChildDataExport, TheChildrenWithContractDataGoIntoTheSpreadsheet)
{
    EXPECT_TRUE(isReportForm(QStringLiteral("FRPEXPORTKINDER")));
    // Starts as true, so the check for false passes only if the handler ran and read the button.
    bool divaShown = true;
    whenModalTitled(kCaption, [&](QWidget *d) {
        divaShown = button(d, QStringLiteral("cmdDivaPlaner"))->isVisible();
        typeInto(d, QStringLiteral("txtPathName"), outDir());
        clickButton(d, QStringLiteral("Daten exportieren"));
    });
    open();
    EXPECT_FALSE(divaShown) << "the client does not exchange with DivaPlaner";
    // The name is the last parameter of open(), a hyphen and the fixture's day, with the ending
    // .xls although the template is an .xlsx file. The separators are native because the message
    // shows the path that way.
    const QString file =
        QDir::toNativeSeparators(outDir() + QStringLiteral("/kinder-") +
                                 ctx.today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xls"));
    // Once, at the end, with the child that has no row named and why (the fee data still say
    // that Anna has no fee agreement, as they do in every print of her contract data).
    const QStringList said = prompter.messages();
    // value() yields an empty string for index -1, so a run without messages fails here instead of
    // reading outside the list.
    EXPECT_EQ(said.value(said.size() - 1),
              QStringLiteral("1 Kinder exportiert\n\nDatei: ") + file +
                  QStringLiteral(
                      "\n\nNicht exportiert:\nAhorn, Ohne (Nr. 8): kein Erziehungsberechtigter erfasst"));
    // The missing guardian is reported once, in the closing list, and not by a box of its own
    // during the run.
    EXPECT_FALSE(said.join(u'|').contains(QStringLiteral("Erziehungsberechtigten ermittelt")))
        << said.join(u'|').toStdString();
    EXPECT_EQ(opened, QStringList{file});
    const XlsxSheet sheet = readXlsxSheet(file, QString());
    EXPECT_EQ(sheet.row(1), QStringLiteral("Name|Vorname|ki.gebdatum|Mutter|Einrichtung"));
    // The stored 2021-03-05 is written as 05.03.2021, and eb1.vname gives first name and surname
    // in one cell.
    EXPECT_EQ(sheet.row(2), QStringLiteral("Bauer|Anna|05.03.2021|Maria Bauer|09185678"));
    EXPECT_EQ(sheet.row(3), QString()) << "the child without guardians has no row";
    // The folder typed into the form is kept in the user's ini file.
    EXPECT_EQ(iniGet(userini, QStringLiteral("Allgemein"), QStringLiteral("KinderExportVerzeichnis")),
              outDir());
}

// Without any child that has contract data no spreadsheet is made or shown: the children are
// named with the reason instead.
TEST_F(ChildDataExport, WithoutAnyChildWithGuardiansNoFileIsMadeAndTheChildrenAreNamed)
{
    // Only name and vorname change while fname stays BAUER ANNA, so the message must take its
    // names from these two columns. The letter Ł lies outside Latin-1 and shows that the text is
    // not narrowed on its way.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET name = 'Kowalczyk', vorname = 'Łucja' WHERE "
                                         "kindnr = 1")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.erzber")));
    whenModalTitled(kCaption, [&](QWidget *d) {
        typeInto(d, QStringLiteral("txtPathName"), outDir());
        clickButton(d, QStringLiteral("Daten exportieren"));
    });
    open();
    // The whole list is compared, so this is the one message of the run.
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("Es konnten keine Kinder ausgegeben werden!\n\nNicht exportiert:\n"
                                         "Kowalczyk, Łucja (Nr. 7): kein Erziehungsberechtigter erfasst\n"
                                         "Ahorn, Ohne (Nr. 8): kein Erziehungsberechtigter erfasst")});
    // Hidden files count too, so a leftover work file would be found as well.
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ChildDataExport, WithoutASelectionTheFormDoesNotOpen)
{
    prompter.expectMessage(QStringLiteral("Keine Kinder für den Export ausgewählt!"));
    // No cursor of this name was created. No window handler is queued either, because the form has
    // to refuse before it shows.
    EXPECT_FALSE(open(QStringLiteral("curfehlt")).toBool());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// A portal object that counts the children handed to it for the initial export.
class CountingPortal : public boportalbase
{
public:
    CountingPortal() { verfahren = QStringLiteral("DivaPlaner"); }
    bool initialregisterkind(qint64 nkindnr, const Record &, bool lexportall) override
    {
        // Child 2 is refused on purpose of the count: the question must still speak of two
        // children.
        handed << nkindnr;
        all = lexportall;
        return nkindnr == 1;
    }
    void sync(const std::optional<QString> &) override { ++syncs; }
    // Static because the factory makes the portal object and the test never holds it; the values
    // are read after the form has closed.
    static inline QList<qint64> handed;
    static inline bool all = false;
    static inline int syncs = 0;
};

TEST_F(ChildDataExport, ForDivaPlanerEveryReadableChildIsPreparedAndSentOnRequest)
{
    registerPortalClass(QStringLiteral("TESTDIVA"), [] { return std::make_unique<CountingPortal>(); });
    setportal(QStringLiteral("TESTDIVA"));
    // Static values survive from one test to the next, so the records are emptied before the form
    // runs.
    CountingPortal::handed.clear();
    CountingPortal::syncs = 0;
    bool divaShown = false;
    whenModalTitled(kCaption, [&](QWidget *d) {
        divaShown = button(d, QStringLiteral("cmdDivaPlaner"))->isVisible();
        // Answering yes is what leads to the single sync() checked below.
        prompter.expectQuestion(
            QStringLiteral("2 Kinder für den Initialexport zum DivaPlaner vorbereitet.\n\n"
                           "Sollen die Daten jetzt übertragen werden?"),
            true);
        clickButton(d, QStringLiteral("-> DivaPlaner"));
    });
    open();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(divaShown);
    EXPECT_EQ(CountingPortal::handed, (QList<qint64>{1, 2})) << "counted whatever the portal made of it";
    EXPECT_TRUE(CountingPortal::all);
    EXPECT_EQ(CountingPortal::syncs, 1);
}

TEST_F(ChildDataExport, DivaPlanersObjectPreparesChildrenWithoutLinkForTheInitialExport)
{
    // The portal class has to be registered before setportal selects it by name.
    installPortalRecords();
    installDivaPlanerPortal();
    setportal(QStringLiteral("KITAPLANER"));
    whenModalTitled(kCaption, [&](QWidget *d) {
        // Answered with no, so the children are prepared but the transfer does not start.
        prompter.expectQuestion(QStringLiteral("2 Kinder für den Initialexport zum DivaPlaner vorbereitet."),
                                false);
        clickButton(d, QStringLiteral("-> DivaPlaner"));
    });
    open();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // Neither child had a link: each has its initial-export record and message, nothing was sent.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT p.kindnr || '|' || p.typ || '|' || p.poid || '|' || m.betreff "
                                       "FROM main.portal p JOIN main.portalm m ON m.ponr = p.ponr ORDER BY "
                                       "p.kindnr")),
        QStringList({QStringLiteral("1|N|KP|Initialexport"), QStringLiteral("2|N|KP|Initialexport")}));
}

} // namespace
} // namespace kita::test
