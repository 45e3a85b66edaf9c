// The PK to FAD reconciliation as a user starts it: the dialog refuses a missing name or
// file, remembers the files it ran with, and its run gives the vouchers their FAD numbers.

#include "app/xprofile.h"
#include "imports/forms/pkfadform.h"
#include "imports/tests/sheetbook.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Drives the dialog through its own controls against a database with one voucher and a workbook
// with one matching row. SetUp builds both and registers the form; start() opens it by its
// registry name, acts on it and reports whether it closed. The test goes from refused input over
// Escape to a real run, reads the voucher after the last two, and then reopens the dialog to see
// what the user ini kept.
class PKFadForm : public SepaFixture
{
protected:
    // The base SetUp comes first because the steps here use the directory, context and database it
    // provides. The voucher carries number 100 and object 1; the sheet row pairs these, in its
    // last two cells, with 5000 and 11, so a run has to turn 100|1 into 5000|11.
    void SetUp() override
    {
        SepaFixture::SetUp();
        ctx.setPath(Folder::Tmp, dir.path());
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        ctx.setIni(IniScope::User, &userini);
        registerPKFadForm(formFactory());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, mnr) VALUES "
                                             "(1, 'Acker', 'Tom', 1)")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, bznr, bzfadnr, bzobjnr, "
                                     "abznr, wbznr, mnr) VALUES (1, 1, 'V', 0, 100, 1, 0, 0, 1)")));
        file = dir.file(QStringLiteral("pkfad.xlsx"));
        writeBook(file, {{QStringLiteral("FAD"),
                          {{"", "", "", "KORVA-FAD", "", "", "", "", "CIP-PK-Nummer"},
                           {"", "", "", "5000", "11", "", "", "", "100", "1"}}}});
    }
    // Opens the dialog, fills both boxes and clicks the button; whether the dialog closed.
    bool start(const QString &pk, const QString &obj,
               const QString &caption = QStringLiteral("Abgleich starten"))
    {
        bool closed = false;
        // The handler is set before doform() opens the dialog, because it has to act while the
        // dialog is shown; it hands its finding out through closed.
        whenModalTitled(QStringLiteral("PK-Nummern durch FAD-Nummern ersetzen"), [&](QWidget *form) {
            typeInto(control(form, QStringLiteral("txtPKFile")), QStringLiteral("txtFileName"), pk);
            typeInto(control(form, QStringLiteral("txtObjFile")), QStringLiteral("txtFileName"), obj);
            if (caption.isEmpty())
                QTest::keyClick(form, Qt::Key_Escape);
            else
                clickButton(form, caption);
            QApplication::processEvents();
            // Read before Abbruch is clicked: a dialog that refused its input counts as not
            // closed, although the handler then closes it so that doform() can return.
            closed = !form->isVisible();
            if (!closed)
                clickButton(form, QStringLiteral("Abbruch"));
        });
        formsRegistry().doform(QStringLiteral("frmabgleichpkfad"));
        return closed;
    }
    QString file;
    xprofile userini;
};

TEST_F(PKFadForm, TheDialogChecksItsFilesAndRunsTheReconciliation)
{
    EXPECT_FALSE(start(QString(), QString()));
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Bitte geben Sie die Importdatei für die PK und FAD-Nummern an!"));
    EXPECT_FALSE(start(dir.file(QStringLiteral("fehlt.xlsx")), QString()));
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Die angegebene Importdatei ist nicht vorhanden!"));
    EXPECT_FALSE(start(file, dir.file(QStringLiteral("fehlt.xlsx"))));
    // One message for each refused start: no name, a missing PK file, a missing object file.
    EXPECT_EQ(prompter.messages().size(), 3);
    EXPECT_TRUE(start(file, QString(), QString())); // Escape closes
    EXPECT_EQ(rows(QStringLiteral("SELECT bzfadnr, bzobjnr FROM bbeleg")), "100|1");

    // Announced before the run that shows it. The object box stays empty here and the run still
    // goes through, so that file is optional.
    prompter.expectProtocol(QStringLiteral("impfad.htm"));
    EXPECT_TRUE(start(file, QString()));
    EXPECT_EQ(rows(QStringLiteral("SELECT bzfadnr, bzobjnr FROM bbeleg")), "5000|11");
    EXPECT_EQ(iniGet(appContext().ini(IniScope::User), QStringLiteral("Import"), QStringLiteral("PKFile")),
              file);
    // The next opening offers the files of the last run.
    whenModalTitled(QStringLiteral("PK-Nummern durch FAD-Nummern ersetzen"), [&](QWidget *form) {
        EXPECT_EQ(
            control<QLineEdit>(control(form, QStringLiteral("txtPKFile")), QStringLiteral("txtFileName"))
                ->text(),
            file);
        clickButton(form, QStringLiteral("Abbruch"));
    });
    formsRegistry().doform(QStringLiteral("frmabgleichpkfad"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
