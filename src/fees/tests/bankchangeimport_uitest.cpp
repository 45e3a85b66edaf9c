// The import of changed bank accounts as a user runs it: a workbook of old and new IBANs
// changes the addresses that carry an old IBAN and names the rows that changed nothing.

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace kita::test {
namespace {

// A cell of a workbook written for a test: text, or a number when number is set.
struct Cell
{
    int row, col; // from 0 as libxlsxwriter counts
    const char *text;
    double number = 0;
    bool isNumber = false;
};

bool writeWorkbook(const QString &file, const QList<Cell> &cells)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
    for (const Cell &c : cells)
        if (c.isNumber)
            worksheet_write_number(ws, c.row, c.col, c.number, nullptr);
        else
            worksheet_write_string(ws, c.row, c.col, c.text, nullptr);
    return workbook_close(wb) == LXW_NO_ERROR;
}

class BankChangeImportForm : public ClientFixture
{
protected:
    BankChangeImportForm()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, name, fname, iban, bic, blz, kontonr, bankname, mnr) "
                 "VALUES "
                 "(1, 'Abel', 'Abel', 'DE12345678901234567890', 'OLDBIC', '34567890', '1234567890', 'Alt', "
                 "5), "
                 "(2, 'Bohr', 'Bohr', ' DE12345678901234567890 ', 'OLDBIC', '34567890', '1234567890', 'Alt', "
                 "5), "
                 "(3, 'Curie', 'Curie', 'AT611904300234573201', 'OLDAT', '12345678', '234573201', 'Alt', 5), "
                 "(4, 'Dirac', 'Dirac', 'DE44444444444444444444', 'KEEP', '44444444', '4444', 'Bleibt', 5), "
                 "(5, 'Euler', 'Euler', 'DE55555555555555555555', 'KEEP', '55555555', '5555', 'Bleibt', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The bank directory that names the bank of a bank code.
        if (!db().tableExists(QStringLiteral("sysblz"), QStringLiteral("sys"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                               QStringLiteral("sys")));
        }
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('37040044', 'Commerzbank', 'Commerzbank Köln', '50447', 'Köln', "
                                     "'COBADEFFXXX', '13')")));
        detail::registerBankChangeForms(formFactory());
    }
    // Runs the form on the file with the header and data rows typed, as a user does.
    void import(const QString &file, int header = 1, int data = 2)
    {
        whenModalTitled(QStringLiteral("Geänderte Bankverbindungen aus Exceltabelle importieren"),
                        [&](QWidget *form) {
                            typeInto(form, QStringLiteral("txtFileName"), file);
                            control<QSpinBox>(form, QStringLiteral("spnFeldnamen"))->setValue(header);
                            control<QSpinBox>(form, QStringLiteral("spnDaten"))->setValue(data);
                            clickButton(form, QStringLiteral("Daten importieren"));
                            clickButton(form, QStringLiteral("Schließen"));
                        });
        formsRegistry().doform(QStringLiteral("frmxlsimportchangedbv"));
    }
    QStringList accounts()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT adrnr || '|' || iban || '|' || bic || '|' || blz || '|' || "
                                        "kontonr || '|' || bankname FROM main.adressen ORDER BY adrnr"));
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
};

TEST_F(BankChangeImportForm, ThreePayersGetTheirNewAccountsAndTwoRowsAreNamed)
{
    const QString file = dir.filePath(QStringLiteral("bv.xlsx"));
    QList<Cell> cells = {
        {0, 0, "Name"},
        {0, 1, " IBAN "},
        {0, 2, "IBAN_NEU"},
        {0, 3, "Konto_neu"},
        {0, 4, "Bankname"},
        {0, 49, "BIC_neu"},
        {0, 50, "Bankleitzahl_neu"}, // column 51 is beyond the header
        // Both payers of the old IBAN; the new bank code comes from the IBAN, its name from
        // the directory; the account number written as a number.
        {1, 1, "DE12 3456 7890 1234 5678 90"},
        {1, 2, "de89 3704 0044 0532 0130 00"},
        {1, 3, "", 532013000, true},
        {1, 49, "COBADEFFXXX"},
        {1, 50, "99999999"},
        // Abroad without a bank code: the code stays, the account number goes.
        {2, 1, "AT611904300234573201"},
        {2, 2, "AT022050302101023600"},
        {2, 4, " Erste Bank "},
        {3, 1, "DE00999"},
        {3, 2, "DE00111"},
        {4, 1, "DE55555555555555555555"},
        // An empty row ends the data; the row after it is never read.
        {6, 1, "DE44444444444444444444"},
        {6, 2, "DE99999999999999999999"},
    };
    ASSERT_TRUE(writeWorkbook(file, cells));
    prompter.expectMessage(QStringLiteral("2 geänderte Bankverbindungen importiert\r\rNicht übernommen:\r"
                                          "Zeile 4: keine Adresse mit der IBAN DE00999\r"
                                          "Zeile 5: alte oder neue IBAN fehlt"));
    import(file);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(accounts(), (QStringList{"1|DE89370400440532013000|COBADEFFXXX|37040044|532013000|Commerzbank",
                                       "2|DE89370400440532013000|COBADEFFXXX|37040044|532013000|Commerzbank",
                                       "3|AT022050302101023600||12345678||Erste Bank",
                                       "4|DE44444444444444444444|KEEP|44444444|4444|Bleibt",
                                       "5|DE55555555555555555555|KEEP|55555555|5555|Bleibt"}));
}

TEST_F(BankChangeImportForm, AWrongEntryOrAWorkbookWithoutTheColumnsChangesNothing)
{
    const QString none = dir.filePath(QStringLiteral("none.xlsx"));
    ASSERT_TRUE(writeWorkbook(none, {{0, 0, "Name"}, {0, 1, "Konto"}, {1, 0, "x"}}));
    const QString half = dir.filePath(QStringLiteral("half.xlsx"));
    ASSERT_TRUE(writeWorkbook(half, {{0, 0, "IBAN"}, {0, 1, "BIC_neu"}, {1, 0, "DE12345678901234567890"}}));
    const QString full = dir.filePath(QStringLiteral("full.xlsx"));
    ASSERT_TRUE(writeWorkbook(full, {{2, 0, "IBAN"}, {2, 1, "IBAN_NEU"}}));
    struct Case
    {
        QString file;
        int header, data;
        const char *message;
    } cases[] = {
        {QString(), 1, 2, "Bitte geben Sie einen Dateinamen an!"},
        {dir.filePath(QStringLiteral("fehlt.xlsx")), 1, 2, "Die angegebene Datei wurde nicht gefunden!"},
        {full, 0, 2, "Ungültige Zeilenangaben!"},
        {full, 3, 2, "Ungültige Zeilenangaben!"},
        {none, 1, 2, "Keine geeigneten Felder für den Import gefunden"},
        {half, 1, 2, "Es konnten nicht alle notwendigen Spalten ermittelt werden!"},
        {full, 1, 2, "Keine geeigneten Felder für den Import gefunden"}, // the header is in row 3
    };
    const QStringList before = accounts();
    for (const Case &c : cases) {
        prompter.expectMessage(QString::fromUtf8(c.message));
        import(c.file, c.header, c.data);
        EXPECT_TRUE(prompter.satisfied()) << c.message << prompter.unexpected().join(u'\n').toStdString();
    }
    EXPECT_EQ(accounts(), before);
}

// The addresses of a row's old IBAN unread, the rows before it already changed: the import
// stops there, every address stays as it was, and only the reader's message is shown, no
// row named as one without an address.
TEST_F(BankChangeImportForm, AReadOfTheAddressesCutOffChangesNoAddressAndIsToldOnce)
{
    const QString file = dir.filePath(QStringLiteral("bv.xlsx"));
    ASSERT_TRUE(writeWorkbook(file, {
                                        {0, 0, "IBAN"},
                                        {0, 1, "IBAN_NEU"},
                                        {1, 0, "DE12345678901234567890"},
                                        {1, 1, "DE89370400440532013000"},
                                        {2, 0, "AT611904300234573201"},
                                        {2, 1, "AT022050302101023600"},
                                        {3, 0, "DE00999"},
                                        {3, 1, "DE00111"},
                                    }));
    const QStringList before = accounts();
    const qsizetype shown = prompter.messages().size();
    {
        ReadCutOff cut(session, "adressen", "AT611904300234573201");
        import(file);
        ASSERT_TRUE(cut.done()) << "the read was not met";
    }
    const QStringList told = prompter.messages().mid(shown);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << told.first().toStdString();
    EXPECT_EQ(accounts(), before);
}

} // namespace
} // namespace kita::test
