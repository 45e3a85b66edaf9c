// The letter texts of a report definition in the letter properties form and in the
// letter format form of the print dialog: the active client's own version ("AID" + id,
// group "BFT") or the group's texts, and the shipped texts by a button.

#include "correspondence/forms/lettersinstall.h"
#include "data/mandef.h"
#include "data/services_tables.h"
#include "reports/auswert.h"
#include "reports/forms/auswertforms.h"
#include "reports/forms/letterforms.h"
#include "reports/tests/support/reportfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace kita::test {
namespace {

struct Opened
{
    QPointer<QWidget> window;
    QPointer<xform> form;
    template <class W> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    ~Opened() { delete window.data(); }
};

class LetterFormatsTest : public ReportFixture
{
protected:
    LetterFormatsTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        const char *insert =
            "INSERT INTO sys.%1 (id, aswid, name, type, betreff, einleitung, hauptteil, abschluss, "
            "druckekopf, druckebank, druckerenr) VALUES (?, ?, 'Mahnung', ?, ?, 'Sehr geehrte Eltern,', "
            "'Der Beitrag ist offen.', 'Mit freundlichen Grüßen', 1, 0, 1)";
        for (const auto &[id, aswid, type] :
             {std::tuple{"1300", "MAHN", "R"}, std::tuple{"1301", "RETYP1", "B"}}) {
            ASSERT_TRUE(db().exec(QString::fromUtf8(insert).arg(QStringLiteral("auswert")),
                                  {QString::fromLatin1(id), QString::fromLatin1(aswid),
                                   QString::fromLatin1(type), QStringLiteral("Offener Beitrag")}));
        }
        ASSERT_TRUE(db().exec(QString::fromUtf8(insert).arg(QStringLiteral("sysausw")),
                              {QStringLiteral("1300"), QStringLiteral("MAHN"), QStringLiteral("R"),
                               QStringLiteral("Zahlungserinnerung")}));
        registerLetterForms(factory);
        installCorrespondenceLetters(factory);
    }

    std::unique_ptr<Opened> open(const char *name, const QString &id)
    {
        auto o = std::make_unique<Opened>();
        ManagedForm *m = factory.create(QString::fromLatin1(name), {Value(id)});
        if (!m)
            return o;
        o->window = dynamic_cast<QWidget *>(m->object());
        o->form = o->window->findChild<xform *>();
        o->window->show();
        return o;
    }
    QString stored(const char *field, const char *id = "1300")
    {
        return db()
            .selectValue(
                QStringLiteral("SELECT %1 FROM sys.auswert WHERE id = ?").arg(QString::fromLatin1(field)),
                {QString::fromLatin1(id)})
            .toString();
    }
    QString own(const char *id = "1300")
    {
        return GetManDef(QStringLiteral("AID") + QString::fromLatin1(id), QStringLiteral("BFT"), true);
    }

    FormFactory factory;
    TestProgram app;
};

TEST_F(LetterFormatsTest, ThePropertiesFormStoresForTheClientOrForTheGroup)
{
    // Ticked: the client's own version with three flags, the group's texts stay; the
    // texts are stored without surrounding blanks.
    {
        auto f = open("sysdemBriefOpt", QStringLiteral("1300"));
        ASSERT_TRUE(f->form);
        EXPECT_EQ(f->window->windowTitle(), QStringLiteral("Format - Eigenschaften bearbeiten"));
        EXPECT_EQ(f->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Offener Beitrag"));
        EXPECT_FALSE(f->ctl<QCheckBox>("chkMandant")->isChecked());
        EXPECT_TRUE(f->ctl<QCheckBox>("chkDruckerenr")->isVisible());
        EXPECT_FALSE(f->ctl<QLineEdit>("txtName")->isReadOnly());
        renderPng(f->window, QStringLiteral("sysdemBriefOpt"));
        typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral("  Nur bei uns  "));
        f->ctl<QCheckBox>("chkDruckebank")->click();
        f->ctl<QCheckBox>("chkMandant")->click();
        clickButton(f->window, QStringLiteral("OK"));
    }
    EXPECT_EQ(own(), QStringLiteral("Nur bei uns#|#Sehr geehrte Eltern,#|#Der Beitrag ist offen.#|#"
                                    "Mit freundlichen Grüßen#|#111"));
    EXPECT_EQ(stored("betreff"), QStringLiteral("Offener Beitrag"));
    EXPECT_EQ(stored("druckebank"), QStringLiteral("0"));

    // Opened again: the client's version; unticked, it goes into the group's record and
    // the client's own version is given up.
    {
        auto f = open("sysdemBriefOpt", QStringLiteral("1300"));
        EXPECT_EQ(f->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Nur bei uns"));
        EXPECT_TRUE(f->ctl<QCheckBox>("chkMandant")->isChecked());
        EXPECT_TRUE(f->ctl<QCheckBox>("chkDruckebank")->isChecked());
        f->ctl<QCheckBox>("chkMandant")->click();
        clickButton(f->window, QStringLiteral("OK"));
    }
    EXPECT_EQ(own(), QString());
    EXPECT_EQ(stored("betreff"), QStringLiteral("Nur bei uns"));
    EXPECT_EQ(stored("druckebank"), QStringLiteral("1"));
}

TEST_F(LetterFormatsTest, TheFlagsOfTheKindAndAShortOverride)
{
    // The letter format form writes two flag characters: the legal remedy reads as not
    // ticked.
    ASSERT_TRUE(setManDef(QStringLiteral("AID1300"), QStringLiteral("BFT"),
                          QStringLiteral("B#|#E#|#H#|#A#|#11"), true));
    {
        auto f = open("sysdemBriefOpt", QStringLiteral("1300"));
        EXPECT_TRUE(f->ctl<QCheckBox>("chkDruckekopf")->isChecked());
        EXPECT_FALSE(f->ctl<QCheckBox>("chkDruckerenr")->isChecked());
    }
    // A letter (not an invoice) hides the legal remedy and keeps its stored value; a
    // definition of the RETYP family keeps its name.
    {
        auto f = open("sysdemBriefOpt", QStringLiteral("1301"));
        EXPECT_FALSE(f->ctl<QCheckBox>("chkDruckerenr")->isVisible());
        EXPECT_TRUE(f->ctl<QLineEdit>("txtName")->isReadOnly());
        typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral("Neu"));
        clickButton(f->window, QStringLiteral("OK"));
    }
    EXPECT_EQ(stored("betreff", "1301"), QStringLiteral("Neu"));
    EXPECT_EQ(stored("druckerenr", "1301"), QStringLiteral("1"));
}

// "Standard" shows the shipped texts and "Eigene Vorl." brings back exactly those shown
// before, in both forms; without shipped texts only the caption changes.
TEST_F(LetterFormatsTest, StandardTextsAndBackInBothForms)
{
    const struct
    {
        const char *form, *main;
    } cases[] = {{"sysdemBriefOpt", "edtHauptteil"}, {"sysfrmBriefformat", "edtHauptteil"}};
    for (const auto &c : cases) {
        auto f = open(c.form, QStringLiteral("1300"));
        ASSERT_TRUE(f->form) << c.form;
        typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral("Mein Betreff"));
        clickButton(f->window, QStringLiteral("Standard"));
        EXPECT_EQ(f->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Zahlungserinnerung")) << c.form;
        clickButton(f->window, QStringLiteral("Eigene Vorl."));
        EXPECT_EQ(f->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Mein Betreff")) << c.form;
        EXPECT_EQ(f->ctl<QPlainTextEdit>(c.main)->toPlainText(), QStringLiteral("Der Beitrag ist offen."));
        EXPECT_TRUE(f->window->findChild<QPushButton *>(QStringLiteral("cmdStandard"))->text() ==
                    QStringLiteral("Standard"));
    }
    auto g = open("sysfrmBriefformat", QStringLiteral("1301"));
    clickButton(g->window, QStringLiteral("Standard"));
    EXPECT_EQ(g->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Offener Beitrag"));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The print dialog's letter format shows subject and "Brieftext"; introduction and
// closing keep what was read when the client's version is written.
TEST_F(LetterFormatsTest, TheLetterFormatFormKeepsTheHiddenTexts)
{
    {
        auto f = open("sysfrmBriefformat", QStringLiteral("1300"));
        EXPECT_EQ(f->window->findChild<QPlainTextEdit *>(QStringLiteral("edtEinleitung")), nullptr);
        typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral(" Erinnerung "));
        f->ctl<QCheckBox>("chkMandant")->click();
        clickButton(f->window, QStringLiteral("Schließen"));
    }
    EXPECT_EQ(own(), QStringLiteral("Erinnerung#|#Sehr geehrte Eltern,#|#Der Beitrag ist offen.#|#"
                                    "Mit freundlichen Grüßen#|#10"));
    EXPECT_EQ(stored("betreff"), QStringLiteral("Offener Beitrag"));
}

// The report definition form opens the letter properties of its definition; what is
// saved there is what the definition form shows afterwards.
TEST_F(LetterFormatsTest, TheDefinitionFormOpensTheLetterProperties)
{
    uiHooks().adminRightResolver = [] { return true; };
    registerAuswertForms(formFactory());
    installCorrespondenceLetters(formFactory());
    formsRegistry().doform(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("1300"))});
    xform *definition = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<xform *>(w); f && f->isVisible() && f->objectName() == u"sysdemAuswert")
            definition = f;
    ASSERT_NE(definition, nullptr);
    QString title;
    whenModal([&title](QWidget *w) {
        title = w->windowTitle();
        typeInto(control<QLineEdit>(w, QStringLiteral("txtBetreff")), QStringLiteral("Aus der Definition"));
        clickButton(w, QStringLiteral("OK"));
    });
    clickButton(definition, QStringLiteral("Briefeigenschaften"));
    EXPECT_EQ(title, QStringLiteral("Format - Eigenschaften bearbeiten"));
    EXPECT_EQ(stored("betreff"), QStringLiteral("Aus der Definition"));
    definition->closeForm();
    uiHooks().adminRightResolver = nullptr;
}

// The e-mail format editor: "Neues Format" keeps subject and text as a named format of
// the client group and points the definition to it; closing after a change overwrites
// that format; a format that came from a delivered text band becomes a group format
// under the band's title; closing without a change stores nothing.
TEST_F(LetterFormatsTest, TheMailFormatEditorKeepsNamedFormatsOfTheGroup)
{
    const auto formats = [this] {
        return queryRows(db(), QStringLiteral("SELECT reftype, sect, grup, name, value, comment FROM sys.reg "
                                              "WHERE sect = 'sef' ORDER BY idnr"));
    };
    {
        auto f = open("sysfrmMailFormat", QStringLiteral("1300"));
        ASSERT_TRUE(f->form);
        EXPECT_EQ(f->window->windowTitle(), QStringLiteral("Briefformat"));
        EXPECT_EQ(f->ctl<QPlainTextEdit>("edtHauptteil")->toPlainText(),
                  QStringLiteral("Der Beitrag ist offen."));
        f->ctl<QLineEdit>("txtBetreff")->clear();
        prompter.expectMessage(QStringLiteral("Formatangaben sind nicht vollständig!"));
        clickButton(f->window, QStringLiteral("Neues Format"));
        typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral("Einladung"));
        prompter.expectInput(
            QStringLiteral("Unter welcher Bezeichnung soll das neue Format gespeichert werden?"),
            QStringLiteral("Elternabend"));
        clickButton(f->window, QStringLiteral("Neues Format"));
        EXPECT_TRUE(prompter.pending().isEmpty());
        clickButton(f->window, QStringLiteral("Schließen"));
    }
    ASSERT_EQ(formats().size(), 1);
    EXPECT_EQ(formats().first(), QStringLiteral("G|sef|SE1300|Elternabend|Der Beitrag ist offen.|Einladung"));
    const QString key = stored("reportname");
    EXPECT_GT(key.toLongLong(), 0);
    EXPECT_EQ(stored("betreff"), QStringLiteral("Einladung"));
    {
        auto f = open("sysfrmEditReportMailerFormat", QStringLiteral("1300"));
        typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral("Einladung zum Fest"));
        f->window->close();
    }
    EXPECT_EQ(formats(), QStringList{QStringLiteral("G|sef|SE1300|Elternabend|Der Beitrag ist offen.|"
                                                    "Einladung zum Fest")});
    EXPECT_EQ(stored("reportname"), key);

    // A delivered band: its title names the new format.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.bands (id, bandid, foot) VALUES (7, 'MAIL-FEST', ' Fest ')")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.auswert SET reportname = 'MAIL-FEST' WHERE id = '1301'")));
    {
        auto f = open("sysfrmMailFormat", QStringLiteral("1301"));
        f->window->close();
    }
    EXPECT_EQ(formats().size(), 1);
    {
        auto f = open("sysfrmMailFormat", QStringLiteral("1301"));
        f->ctl<QPlainTextEdit>("edtHauptteil")->setPlainText(QStringLiteral("Wir feiern."));
        clickButton(f->window, QStringLiteral("Schließen"));
    }
    ASSERT_EQ(formats().size(), 2);
    EXPECT_EQ(formats().last(), QStringLiteral("G|sef|SE1301|Fest|Wir feiern.|Offener Beitrag"));
    EXPECT_EQ(stored("hauptteil", "1301"), QStringLiteral("Wir feiern."));
    EXPECT_GT(stored("reportname", "1301").toLongLong(), key.toLongLong());
}

// The definition form opens the e-mail format editor of its definition.
TEST_F(LetterFormatsTest, TheDefinitionFormOpensTheMailFormat)
{
    uiHooks().adminRightResolver = [] { return true; };
    registerAuswertForms(formFactory());
    installCorrespondenceLetters(formFactory());
    formsRegistry().doform(QStringLiteral("sysdemAuswert"), {Value(QStringLiteral("1300"))});
    xform *definition = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<xform *>(w); f && f->isVisible() && f->objectName() == u"sysdemAuswert")
            definition = f;
    ASSERT_NE(definition, nullptr);
    QString title;
    whenModal([&title](QWidget *w) {
        title = w->windowTitle();
        typeInto(control<QLineEdit>(w, QStringLiteral("txtBetreff")), QStringLiteral("Per E-Mail"));
        clickButton(w, QStringLiteral("Schließen"));
    });
    clickButton(definition, QStringLiteral("E-Mail-Format"));
    EXPECT_EQ(title, QStringLiteral("Briefformat"));
    EXPECT_EQ(stored("betreff"), QStringLiteral("Per E-Mail"));
    definition->closeForm();
    uiHooks().adminRightResolver = nullptr;
}

} // namespace
} // namespace kita::test
