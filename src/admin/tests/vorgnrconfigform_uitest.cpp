// The composition of document numbers as a user sets it: the form shows the stored
// setting (or the default) and the counter's next number, follows the short code and
// the year part to their counters, writes a running number as soon as it is entered,
// refuses one that is no number above 0, and stores the setting on OK only.

#include "admin/forms/vorgnrconfigform.h"
#include "data/mandef.h"
#include "data/sysids.h"
#include "data/vorgnr.h"
#include "support/clientfixture.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace kita::test {
namespace {

class VorgNrConfig : public ClientFixture
{
protected:
    VorgNrConfig()
        : ClientFixture(ClientSetup()
                            .client(QStringLiteral("K1"), 1)
                            .clientTables()
                            .systemTables()
                            .today(QDate(2025, 6, 2)))
    {
        registerVorgNrForms(factory);
    }
    void TearDown() override
    {
        delete window;
        ClientFixture::TearDown();
    }
    void open(bool separator = true, const QString &caption = QString())
    {
        delete window;
        ManagedForm *m = factory.create(QStringLiteral("sysfrmConfigVorgNr"),
                                        {Value(QStringLiteral("RENR")), Value(caption), Value(separator)});
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        form = window->findChild<xform *>(QStringLiteral("sysfrmConfigVorgNr"));
        ASSERT_NE(form, nullptr);
        closed = false;
        QObject::connect(form, &xform::closed, [this] { closed = true; });
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    template <class W> W *ctl(const char *name) { return form->findChild<W *>(QString::fromLatin1(name)); }
    QString number() { return ctl<QLabel>("lblNummer")->text(); }
    // Types over a box and leaves it with Tab.
    void type(const char *box, const QString &text)
    {
        auto *e = ctl<QLineEdit>(box);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void click(const char *button) { QTest::mouseClick(ctl<QWidget>(button), Qt::LeftButton); }
    void chooseYear(int index)
    {
        auto *c = ctl<QComboBox>("cboJahr");
        c->setFocus();
        c->setCurrentIndex(index);
        QTest::keyClick(c, Qt::Key_Tab);
    }

    FormFactory factory;
    QWidget *window = nullptr;
    xform *form = nullptr;
    bool closed = false;
};

TEST_F(VorgNrConfig, WithoutASettingTheDefaultShowsTheYearAndFiveDigits)
{
    open(true, QStringLiteral("Gutschriftsnummer"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gutschriftsnummer konfigurieren"));
    EXPECT_EQ(ctl<QGroupBox>("fraZusammensetzung")->title(),
              QStringLiteral("Zusammensetzung der Gutschriftsnummer"));
    EXPECT_EQ(ctl<QLabel>("lblAktuell")->text(), QStringLiteral("Aktuelle Gutschriftsnummer"));
    EXPECT_EQ(ctl<QSpinBox>("spnStellen")->value(), 5);
    EXPECT_EQ(ctl<QComboBox>("cboJahr")->currentText(), QStringLiteral("2-stellig"));
    EXPECT_EQ(ctl<QLineEdit>("txtKurz")->text(), QString());
    EXPECT_EQ(ctl<QLineEdit>("txtLfdNr")->text(), QStringLiteral("00001"));
    // No separator before the year without a short code.
    EXPECT_EQ(number(), QStringLiteral("25-00001"));
    open(false);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Rechnungsnummer konfigurieren"));
}

TEST_F(VorgNrConfig, ShortCodeAndYearFollowTheirCountersAndOkStoresTheSetting)
{
    SetID(QStringLiteral("RENRRE25"), Value(qint64(17)));
    setManDef(QStringLiteral("Vorgangsnummern.RENR"), QStringLiteral("INI"), QStringLiteral("52RE"), true);
    open();
    EXPECT_EQ(number(), QStringLiteral("RE-25-00017"));
    // A four-digit year in the number, the counter still of the two-digit year.
    chooseYear(2);
    EXPECT_EQ(number(), QStringLiteral("RE-2025-00017"));
    chooseYear(0);
    EXPECT_EQ(number(), QStringLiteral("RE-00001")) << "the counter RENRRE is new";
    chooseYear(1);
    // A short code never used starts at 1.
    type("txtKurz", QStringLiteral("GS"));
    EXPECT_EQ(number(), QStringLiteral("GS-25-00001"));
    // A running number wider than the fixed digits keeps all of them.
    type("txtLfdNr", QStringLiteral("123456"));
    EXPECT_EQ(number(), QStringLiteral("GS-25-123456"));
    EXPECT_EQ(GetID(QStringLiteral("RENRGS25")), 123456) << "written on leaving the field";
    EXPECT_EQ(vorgNrConfig(QStringLiteral("RENR")), QStringLiteral("52RE")) << "stored by OK only";
    click("cmdOK");
    EXPECT_TRUE(closed);
    EXPECT_EQ(vorgNrConfig(QStringLiteral("RENR")), QStringLiteral("52GS"));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), 0, false, QString(), true), QStringLiteral("GS-25-123456"));
    EXPECT_EQ(GetID(QStringLiteral("RENRGS25")), 123457);
}

TEST_F(VorgNrConfig, ARunningNumberThatIsNoNumberAboveZeroIsRefused)
{
    SetID(QStringLiteral("RENR  25"), Value(qint64(3)));
    prompter.allowMessages();
    open();
    for (const QString &typed : {QStringLiteral("0"), QString()}) {
        type("txtLfdNr", typed);
        EXPECT_EQ(ctl<QLineEdit>("txtLfdNr")->text(), QStringLiteral("00003")) << typed.toStdString();
        EXPECT_EQ(GetID(QStringLiteral("RENR  25")), 3);
    }
    EXPECT_EQ(prompter.messages().count(
                  QStringLiteral("Bitte geben Sie als laufende Nummer eine Zahl größer als 0 ein.")),
              2);
    // Letters do not get in at all.
    type("txtLfdNr", QStringLiteral("4x2"));
    EXPECT_EQ(ctl<QLineEdit>("txtLfdNr")->text(), QStringLiteral("00042"));
    EXPECT_EQ(GetID(QStringLiteral("RENR  25")), 42);
    // Abbrechen keeps the setting as it was; the number written stays.
    click("cmdCancel");
    EXPECT_TRUE(closed);
    EXPECT_EQ(vorgNrConfig(QStringLiteral("RENR")), QStringLiteral("52  "));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), 0, true, QString(), true), QStringLiteral("25-00042"));
}

} // namespace
} // namespace kita::test
