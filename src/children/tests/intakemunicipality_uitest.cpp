// The intake assistant on a client that has no municipality yet: the booking step
// refuses the fundable booking, says where a municipality is added, keeps the booking
// through "< Zurück" and "Abbrechen", and takes the municipality added beside its box;
// a municipality added for the child is offered and preset in the booking, and the pick
// lists read what was added while the assistant was open.

#include "children/forms/addressforms.h"
#include "children/forms/intakeforms.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kita::test {
namespace {

const QString kRefused = QStringLiteral("Bitte geben Sie die Zuschussgemeinde an!");

class IntakeWithoutMunicipality : public ClientFixture, public ModuleWindow
{
protected:
    IntakeWithoutMunicipality() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_EQ(count("gemeinde"), QStringLiteral("0"));
        registerIntakeForms(factory);
        // The municipality form that the boxes open.
        registerAddressForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        delete window;
        formsRegistry().setFactory(saved);
        expectPromptsAnswered(prompter);
    }
    QString step() { return control<QLabel>(form, QStringLiteral("lblSchritt"))->text(); }
    void click(const char *name) { clickButton(form, QString::fromLatin1(name)); }
    QComboBox *combo(const char *page, const char *name) { return qobject_cast<QComboBox *>(in(page, name)); }
    // The child of step 1a, without a municipality.
    void child()
    {
        typeInto(in("pgKind", "txtName"), QStringLiteral("Berg"));
        typeInto(in("pgKind", "txtVorname"), QStringLiteral("Ida"));
        typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
        typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
    }
    // From 1a to the booking step, the guardian and group steps passed untouched.
    void toBooking()
    {
        for (const char *expected : {"Schritt 1b", "Schritt 1c", "Schritt 2a", "Schritt 2b", "Schritt 3"}) {
            click("cmdWeiter");
            ASSERT_EQ(step(), QString::fromLatin1(expected));
        }
    }
    // Five hours a day: a fundable booking.
    void times()
    {
        typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
        click("cmdFillTimes");
    }
    // The municipality form opened by a "..." button: key and designation, then OK.
    void addMunicipality(QWidget *button, const QString &key, const QString &bez, const QString &png)
    {
        whenModal([=](QWidget *dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Gemeinde hinzufügen"));
            typeInto(dlg, QStringLiteral("txtGemkz"), key);
            typeInto(dlg, QStringLiteral("txtBez"), bez);
            if (!png.isEmpty()) {
                EXPECT_TRUE(renderPng(dlg, png));
            }
            clickButton(dlg, QStringLiteral("cmdOK"));
        });
        QTest::mouseClick(qobject_cast<QAbstractButton *>(button), Qt::LeftButton);
        QApplication::processEvents();
    }
    QString count(const char *table)
    {
        return rows(QStringLiteral("SELECT count(*) FROM main.") + QString::fromLatin1(table)).value(0);
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }

    FormFactory *saved = nullptr;
};

TEST_F(IntakeWithoutMunicipality, TheBookingStepAddsTheMunicipalityInPlaceAndKeepsTheBookingMeanwhile)
{
    openModule(QStringLiteral("asskinderfassen"), {});
    child();
    ASSERT_NO_FATAL_FAILURE(toBooking());
    click("cmdWeiter");
    ASSERT_EQ(step(), QStringLiteral("Schritt 4"));
    EXPECT_EQ(count("kind"), QStringLiteral("1"));
    QComboBox *gemeinde = combo("pgBuchung", "cboGemeinde_ge");
    EXPECT_EQ(gemeinde->count(), 1) << "only the empty row";
    times();
    EXPECT_TRUE(in("pgBuchung", "cmdEditGemeinde")->isVisible());
    EXPECT_TRUE(renderPng(window, QStringLiteral("intake_municipality_step")));

    // Forwards, backwards and cancelling with saving: refused with the way out named,
    // the step and what was typed stay.
    const QString hint = QStringLiteral("Eine neue Gemeinde legen Sie mit der Schaltfläche '...' neben der "
                                        "Zuschussgemeinde an.");
    prompter.expectMessage(kRefused + QStringLiteral("\n\n") + hint);
    click("cmdWeiter");
    prompter.expectMessage(kRefused);
    click("cmdZurueck");
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("J"));
    prompter.expectMessage(kRefused);
    click("cmdAbbrechen");
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QString());
    click("cmdAbbrechen");
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(step(), QStringLiteral("Schritt 4"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgBuchung", "cboFr1bis"))->text(), QStringLiteral("12:00"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgBuchung", "txtBelVon"))->text(), QStringLiteral("01.09.2025"));
    EXPECT_EQ(count("belegung"), QStringLiteral("0"));

    // The municipality added beside the box is the booking's, listed by its designation.
    addMunicipality(in("pgBuchung", "cmdEditGemeinde"), QStringLiteral("9761000"), QStringLiteral("Neustadt"),
                    QStringLiteral("intake_municipality_demgemeinde"));
    EXPECT_EQ(gemeinde->currentText(), QStringLiteral("Neustadt"));
    EXPECT_EQ(gemeinde->count(), 2);
    EXPECT_TRUE(renderPng(window, QStringLiteral("intake_municipality_added")));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 5"));
    click("cmdWeiter");
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 7"));
    click("cmdFertig");
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());

    EXPECT_EQ(rows(QStringLiteral("SELECT gemkz, bez, name FROM main.gemeinde")),
              QStringList{"9761000|Neustadt|"});
    EXPECT_EQ(rows(QStringLiteral("SELECT name, vorname, aufndat, gemnr FROM main.kind")),
              QStringList{"Berg|Ida|2025-09-01|0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT b.art, b.belvon, g.bez FROM main.belegung b JOIN main.kind k ON "
                                  "k.kindnr = b.kindnr JOIN main.gemeinde g ON g.gemnr = b.gemnr")),
              QStringList{"0|2025-09-01|Neustadt"});
}

TEST_F(IntakeWithoutMunicipality, AMunicipalityAddedForTheChildIsPresetInTheBookingAndListsFollowNewEntries)
{
    openModule(QStringLiteral("asskinderfassen"), {});
    // A group made while the assistant is open is offered on its step.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')")));
    child();
    addMunicipality(in("pgKind", "cmdEditGemeinde"), QStringLiteral("9761000"), QStringLiteral("Augsburg"),
                    QString());
    EXPECT_EQ(combo("pgKind", "cboGemeinde_ge")->currentText(), QStringLiteral("Augsburg"));
    for (int i = 0; i < 5; ++i)
        click("cmdWeiter");
    ASSERT_EQ(step(), QStringLiteral("Schritt 3"));
    chooseByKeys(in("pgGruki", "cboGruppe"), QStringLiteral("B"));
    click("cmdWeiter");
    ASSERT_EQ(step(), QStringLiteral("Schritt 4"));
    EXPECT_EQ(combo("pgBuchung", "cboGemeinde_ge")->currentText(), QStringLiteral("Augsburg"));
    times();
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 5"));
    EXPECT_EQ(rows(QStringLiteral("SELECT g.bez FROM main.gruki z JOIN main.gruppe g ON g.grunr = z.grunr")),
              QStringList{"Bären"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT g.bez, k.name FROM main.belegung b JOIN main.gemeinde g ON g.gemnr = "
                            "b.gemnr JOIN main.kind k ON k.gemnr = b.gemnr")),
        QStringList{"Augsburg|Berg"});

    // Stored elsewhere meanwhile: the next child is offered it.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.gemeinde (gemnr, gemkz, bez, name) VALUES (50, '9762000', 'Zell', '')")));
    click("cmdWeiter");
    click("cmdWeiter");
    ASSERT_EQ(step(), QStringLiteral("Schritt 7"));
    click("cmdWeiter");
    ASSERT_EQ(step(), QStringLiteral("Schritt 1a"));
    QComboBox *next = combo("pgKind", "cboGemeinde_ge");
    EXPECT_NE(next->findText(QStringLiteral("Zell")), -1);
    EXPECT_EQ(next->currentText(), QString());
}

} // namespace
} // namespace kita::test
