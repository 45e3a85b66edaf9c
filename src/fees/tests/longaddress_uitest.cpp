// The full address module in the fee payers' edit form: phones stored as items with
// their defaults left empty, a new payer marked as such, and the postal address copied
// without empty lines.

#include "children/forms/addressforms.h"
#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/longaddress.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace kita::test {
namespace {

class LongAddress : public ClientFixture
{
protected:
    LongAddress() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerFeeForms(factory);
        registerAddressForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(LongAddress, ANewFeePayerStoresItsPhonesAsItemsAndIsMarkedAsPayer)
{
    whenModal([](QWidget *w) {
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("Berg"));
        typeInto(w, QStringLiteral("txtVorname"), QStringLiteral("Tom"));
        typeInto(w, QStringLiteral("txtStrasse"), QStringLiteral("Hofweg 2"));
        typeInto(w, QStringLiteral("txtVarTel2"), QStringLiteral("  0170 123  "));
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtTelTyp1"))->text(), QStringLiteral("Tel-Arbeit"));
        renderPng(w, QStringLiteral("demBZahler"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("demBZahler"), {Value(QStringLiteral("~NEW~"))});
    EXPECT_EQ(rows("SELECT name, vorname, bzahler, telbez, telnum FROM main.adressen"),
              QStringList{"Berg|Tom|1|||||0170 123|"});
}

TEST_F(LongAddress, TheClipboardTakesTheLinesThatAreThere)
{
    emadrlang m;
    Record &r = m.ds();
    ASSERT_TRUE(m.bo()->new_());
    r.set(QStringLiteral("name"), Value(QStringLiteral("Berg")));
    EXPECT_EQ(emadrlang::clipboardtext(r), QStringLiteral("Berg"));
    r.set(QStringLiteral("vorname"), Value(QStringLiteral("Tom")));
    r.set(QStringLiteral("einrichtng"), Value(QStringLiteral("Praxis am Dom")));
    r.set(QStringLiteral("strasse"), Value(QStringLiteral("Hofweg 2")));
    r.set(QStringLiteral("lkz"), Value(QStringLiteral("A")));
    r.set(QStringLiteral("plz"), Value(QStringLiteral("5020")));
    r.set(QStringLiteral("wohnort"), Value(QStringLiteral("Salzburg")));
    EXPECT_EQ(emadrlang::clipboardtext(r),
              QStringLiteral("Praxis am Dom\rTom Berg\rHofweg 2\rA-5020 Salzburg"));
}

} // namespace
} // namespace kita::test
