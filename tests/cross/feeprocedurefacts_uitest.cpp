// The facts the registered fee procedures give their readers: the cost centre's length, the
// name of the debtor numbers and the debtor box of a payer, for the keys the exporters register.

#include "exports/exportsinstall.h"
#include "fees/feelookups.h"
#include "fees/forms/debtorbox.h"
#include "support/clientfixture.h"
#include "ui/extctrllogic.h"
#include "ui/forms/smallboxes.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Checks what the fee lookups and input boxes return for a procedure key once the exports are
// installed. A key reaches the code under test in two ways: kstLength takes it as an argument,
// while the naming functions and the boxes are tested through the option that procedure() writes
// into ctx. Each test walks a table of keys and expected values, so a changed or added procedure
// is covered by a row.
class ProcedureFacts : public ClientFixture
{
protected:
    ProcedureFacts() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The keys in the tables are the ones the exporters register, so this has to run before a
        // test body looks one up.
        installExports();
    }
    void procedure(const char *key)
    {
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(key)));
    }
};

TEST_F(ProcedureFacts, CostCentreLengthFollowsTheProcedure)
{
    // HKR and hkr both expect 3: the case of the key must not change the length.
    const struct
    {
        const char *procedure;
        int length;
    } cases[] = {{"HHHKR", 3}, {"HKR", 3}, {"hkr", 3}, {"KORVA", 5}, {"CIPKOM", 7}, {"", 25}, {"DATEV", 25}};
    for (const auto &c : cases)
        EXPECT_EQ(kstLength(QString::fromLatin1(c.procedure)), c.length) << c.procedure;
    // The box of a fee type takes no more.
    for (const auto &c : {std::pair{"HKR", 3}, std::pair{"CIPKOM", 7}}) {
        // The key is set before the box is built, so each pass gets a fresh box for its own
        // procedure.
        procedure(c.first);
        txtkst box;
        box.show();
        box.setFocus();
        // Ten digits exceed both limits, so the size left shows the cut: 3 for HKR, 7 for CIPKOM.
        QTest::keyClicks(&box, QStringLiteral("1234567890"));
        EXPECT_EQ(box.text().size(), c.second) << c.first;
    }
}

TEST_F(ProcedureFacts, DebtorNumbersAreNamedAfterTheProcedure)
{
    const struct
    {
        const char *procedure;
        const char *label, *shortLabel;
    } labels[] = {
        {"", "Debitoren-Nummer", "Debit.-Nr."},      {"SEPA", "Debitoren-Nummer", "Debit.-Nr."},
        {"HKR", "PK-Nummer", "PK-Nummer"},           {"CITYNT", "PK-Nummer", "PK-Nummer"},
        {"TDS", "PK-Nummer", "PK-Nummer"},           {"ABDATA", "PK-Nummer", "PK-Nummer"},
        {"CIPKOM", "PK-Nummer", "PK-Nummer"},        {"VLKOMM", "ZAD-Nummer", "ZAD-Nummer"},
        {"KORVA", "FAD-Nummer", "FAD-Nummer"},       {"LOGA", "Pers-Nr/AK", "Pers-Nr/AK"},
        {"SIMBA", "Debitoren-Nummer", "Debit.-Nr."},
    };
    for (const auto &c : labels) {
        SCOPED_TRACE(c.procedure);
        // The two naming functions take no key, so the option must be switched before they are
        // called.
        procedure(c.procedure);
        EXPECT_EQ(getFADBez(), QString::fromUtf8(c.label));
        EXPECT_EQ(getFADShortBez(), QString::fromUtf8(c.shortLabel));
    }
}

TEST_F(ProcedureFacts, TheDebtorBoxTakesItsMasksFromTheProcedure)
{
    struct Mask
    {
        const char *procedure, *mask, *label, *objmask;
    };
    const Mask masks[] = {
        {"DATEV", "999999999", "Debitor-Nr.", ""},      {"VLKOMM", "9999999", "ZAD-Nr.", ""},
        {"IHV", "999999999999", "Personenkonto", ""},   {"HKR", "9999999", "PK-Nr.", "9999"},
        {"CIPKOM", "###############", "PK-Nr.", "999"}, {"LOGA", "XXXXXXXXXXXXXXX", "Pers-Nr/AK", ""},
        {"SAPPSCD", "99999999999999", "VG-Nr", ""},
    };
    ctx.setOption(QStringLiteral("beitragsexport"), Value(true));
    for (const Mask &m : masks) {
        procedure(m.procedure);
        // Built anew in each pass, after both options are set; the masks and the label are read
        // without showing the box.
        txtfadobjnr box(QStringLiteral("txtFONr"), QStringLiteral("bg"));
        SCOPED_TRACE(m.procedure);
        EXPECT_EQ(box.cfadmask, QString::fromLatin1(m.mask));
        EXPECT_EQ(box.lblFADNr->text(), QString::fromUtf8(m.label));
        EXPECT_EQ(box.cobjmask, QString::fromLatin1(m.objmask));
    }
}

} // namespace
} // namespace kita::test
