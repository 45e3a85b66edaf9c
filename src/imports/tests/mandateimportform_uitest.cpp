// The mandate import as a user starts it: the dialog refuses a missing file, and its check
// box decides whether a generic list is matched by IBAN or by finance address number.

#include "imports/forms/mandateimportform.h"
#include "imports/tests/childtemplate.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class MandateImportForm : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        ctx.setPath(Folder::Tmp, dir.path());
        prompter.allowMessages();
        bernd = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
                      QStringLiteral("BYLADEM1001"));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET extadrnr = 600")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, mnr) "
                                     "VALUES (1, 11, 'Acker', 'Tom', '+', ?, 1)"),
                      {QDate(2024, 9, 1)}));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, bzzahlart, "
                                     "bzsmnr, bzfadnr, abznr, wbznr, mnr) VALUES (1, 1, 'V', ?, ?, 'L', 0, "
                                     "600, 0, 0, 1)"),
                      {QDate(2025, 9, 1), bernd}));
        registerMandateImportForm(formFactory());
        file = dir.file(QStringLiteral("mandate.xlsx"));
        // The list knows Bernd by his number but with an account he does not have.
        writeSheet(file,
                   {{"Liste"},
                    {"Konto", "", "Bank", "IBAN", "Inhaber", "Referenz", "Datum"},
                    {"600", "", "DKB", "DE54120300000000001004", "Bernd Acker", "EXT-600", "01.11.2025"}});
    }
    void import(const QString &name, bool byIban)
    {
        whenModalTitled(QStringLiteral("Mandatsreferenzen importieren"), [&](QWidget *form) {
            typeInto(form, QStringLiteral("txtFileName"), name);
            control<QCheckBox>(form, QStringLiteral("chkIBAN"))->setChecked(byIban);
            clickButton(form, QStringLiteral("Einlesen"));
            if (form->isVisible())
                clickButton(form, QStringLiteral("Abbruch"));
        });
        formsRegistry().doform(QStringLiteral("frmimportmandate"));
    }
    QString file;
    qint64 bernd = 0;
};

TEST_F(MandateImportForm, TheCheckBoxDecidesHowPayersAreFound)
{
    import(dir.file(QStringLiteral("fehlt.xlsx")), false);
    EXPECT_TRUE(
        prompter.messages().contains(QStringLiteral("Die angegebene Importdatei ist nicht vorhanden!")));

    // By IBAN nobody has the list's account.
    prompter.expectProtocol(QStringLiteral("impsmand.htm"));
    import(file, true);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM smandat")), "0");
    // By number Bernd is found and gets the mandate on his own account.
    prompter.expectProtocol(QStringLiteral("impsmand.htm"));
    import(file, false);
    EXPECT_EQ(rows(QStringLiteral("SELECT adrnr, referenz, iban, gueltigab FROM smandat")),
              "1|EXT-600|DE11120300000000001002|2025-11-01");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
