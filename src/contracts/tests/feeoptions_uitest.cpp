// The contract options of the parent fee for the region versions without a dialog of their
// own, opened as "Vertrag anpassen" opens them and worked as a user does: the standard
// texts shown and not stored when taken over unchanged, a cleared text back at the
// standard, "Standard" answered with no, and the payment switches written however the
// dialog closes.

#include "contracts/forms/textdialogs.h"
#include "contracts/textbausteine.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The tests open the option dialog through the forms registry, work it inside a callback and
// afterwards read what reached the database and group.ini. SetUp swaps in a form factory of the
// test and the region "H"; TearDown puts both back, because the registry and the current user are
// shared beyond the test. open installs the callback before the modal call, so a callback has to
// close the dialog or the call does not return.
class FeeOptions : public ClientFixture
{
protected:
    FeeOptions() : ClientFixture(ClientSetup().client(QStringLiteral("A1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        // The settings go to files in the test's directory. group.ini starts without any switch,
        // which the first test relies on.
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        registerContractForms(factory);
        // Must be read before setFactory; otherwise TearDown would put back the test's own
        // factory, which is destroyed with the fixture.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        region = currentUser().cdioezese;
        currentUser().cdioezese = QStringLiteral("H");
    }
    // Checks for each test of the fixture that no prompt came unannounced and that no announced
    // prompt stayed away.
    void TearDown() override
    {
        formsRegistry().setFactory(saved);
        currentUser().cdioezese = region;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        ClientFixture::TearDown();
    }
    // "Vertrag anpassen" with the dialog worked by act.
    void open(const std::function<void(QWidget *)> &act)
    {
        // Without this flag a dialog that does not open would skip the expectations in act and the
        // test would pass.
        bool shown = false;
        whenModal([&](QWidget *dlg) {
            shown = true;
            act(dlg);
        });
        formsRegistry().doform(QStringLiteral("frmvertraganpassen"));
        EXPECT_TRUE(shown);
    }
    // Gives one string per stored text, key and text joined by a bar, for example "EBLSFAELLIG|Am
    // [5.] des Monats". The order by key makes the list comparable.
    QStringList definitions()
    {
        return queryRows(db(), QStringLiteral("SELECT trim(defkey), deftext FROM sys.sysmpr WHERE defgroup = "
                                              "'VBS' ORDER BY defkey"));
    }
    // Reads the switch from group.ini, not from the dialog, so it shows what was really written.
    QString drucken(const char *key)
    {
        return iniGet(app.groupini, QStringLiteral("Drucken"), QString::fromLatin1(key));
    }
    static QCheckBox *check(QWidget *dlg, const char *key)
    {
        return control<QCheckBox>(dlg, QStringLiteral("chb") + QString::fromLatin1(key));
    }
    static void tick(QWidget *dlg, const char *key)
    {
        QCheckBox *box = check(dlg, key);
        ASSERT_NE(box, nullptr) << key;
        // Six pixels from the left edge hit the check mark. A click without a position would go to
        // the widget's middle, which in a wide box can lie beyond the caption and do nothing.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }
    // A box that is not there gives "<no box>" instead of an empty text, so it cannot pass for a
    // cleared one.
    static QString text(QWidget *dlg, const char *key)
    {
        auto *e = dlg->findChild<QPlainTextEdit *>(QStringLiteral("edt") + QString::fromLatin1(key));
        return e ? e->toPlainText() : QStringLiteral("<no box>");
    }

    TestProgram app;
    FormFactory factory;
    FormFactory *saved = nullptr;
    QString region;
};

// The text boxes expected in this dialog; the test below also checks that edtEBARTUMFANG is not
// among them.
const char *const kKeys[] = {"EBBEITRERG", "EBZAHLWEISE", "EBLSFAELLIG"};

TEST_F(FeeOptions, AClientWithoutOwnTextsSeesTheStandardAndTakingItOverStoresNothing)
{
    open([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Vertragsoptionen"));
        for (const char *key : kKeys) {
            // Checked first, because an empty default would make the comparison on the next line
            // pass with an empty box.
            EXPECT_FALSE(getvbsdefault(QString::fromLatin1(key)).isEmpty()) << key;
            EXPECT_EQ(text(dlg, key), getvbsdefault(QString::fromLatin1(key))) << key;
        }
        EXPECT_EQ(dlg->findChild<QPlainTextEdit *>(QStringLiteral("edtEBARTUMFANG")), nullptr);
        for (const char *key : {"EBVLastschrift", "EBVUeberw", "EBVBarzahlung"}) {
            ASSERT_NE(check(dlg, key), nullptr) << key;
            EXPECT_TRUE(check(dlg, key)->isChecked()) << "on while the switch is missing: " << key;
        }
        // The direct debit switch is shown ticked but locked, so the user cannot turn it off here,
        // and it is still written as "1" at the end.
        EXPECT_FALSE(check(dlg, "EBVLastschrift")->isEnabled());
        EXPECT_EQ(control<QPushButton>(dlg, QStringLiteral("cmdStandard"))->statusTip(),
                  QStringLiteral("Standardtexte wiederherstellen"));
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    // Taking over unchanged texts leaves the table empty, while the three switches, absent from
    // group.ini before, are now written as "1".
    EXPECT_TRUE(definitions().isEmpty()) << definitions().join(u' ').toStdString();
    for (const char *key : {"EBVLastschrift", "EBVUeberw", "EBVBarzahlung"})
        EXPECT_EQ(drucken(key), QStringLiteral("1")) << key;
}

TEST_F(FeeOptions, AClearedTextGoesBackToTheStandardAndATypedOneIsKept)
{
    // Stored before the dialog opens, so that there is an own text to be cleared.
    ASSERT_TRUE(setvbstext(QStringLiteral("EBZAHLWEISE"), QStringLiteral("Bar bei der Leitung")));
    open([&](QWidget *dlg) {
        EXPECT_EQ(text(dlg, "EBZAHLWEISE"), QStringLiteral("Bar bei der Leitung"));
        typeInto(dlg, QStringLiteral("edtEBZAHLWEISE"), QString());
        typeInto(dlg, QStringLiteral("edtEBLSFAELLIG"), QStringLiteral("Am [5.] des Monats"));
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    // One row is left: the cleared EBZAHLWEISE has lost its row rather than keeping an empty one,
    // and the untouched EBBEITRERG was not stored.
    EXPECT_EQ(definitions(), QStringList{QStringLiteral("EBLSFAELLIG|Am [5.] des Monats")});
    // The printing takes the standard again for the cleared one.
    EXPECT_EQ(gettextbs(QStringLiteral("EBZAHLWEISE")),
              textbsToRTF(getvbsdefault(QStringLiteral("EBZAHLWEISE"))));
}

TEST_F(FeeOptions, TheSwitchesAreWrittenHoweverTheDialogCloses)
{
    const struct
    {
        const char *how;
    } cases[] = {{"Abbruch"}, {"close box"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Both passes share one group.ini. Without this line the second pass would start from the
        // "0" left by the first, and the click would turn the switch on.
        iniSet(app.groupini, QStringLiteral("Drucken"), QStringLiteral("EBVBarzahlung"),
               Value(QStringLiteral("1")));
        open([&](QWidget *dlg) {
            typeInto(dlg, QStringLiteral("edtEBBEITRERG"), QStringLiteral("nicht gespeichert"));
            tick(dlg, "EBVBarzahlung");
            EXPECT_FALSE(check(dlg, "EBVBarzahlung")->isChecked());
            // "Abbruch" goes through the button, the other case closes the window as its close box
            // does; both must store the switches and drop the typed text.
            if (QString::fromLatin1(c.how) == u"Abbruch")
                clickButton(dlg, QStringLiteral("Abbruch"));
            else
                dlg->window()->close();
        });
        EXPECT_EQ(drucken("EBVBarzahlung"), QStringLiteral("0"));
        // This switch was not touched and had no entry at first, yet closing writes it with the
        // value shown.
        EXPECT_EQ(drucken("EBVUeberw"), QStringLiteral("1"));
        EXPECT_TRUE(definitions().isEmpty()) << "the texts are dropped";
    }
}

TEST_F(FeeOptions, StandardAnsweredNoChangesNothing)
{
    ASSERT_TRUE(setvbstext(QStringLiteral("EBBEITRERG"), QStringLiteral("Eigener Text")));
    // The order matters: the pass answered with no must leave the stored text in place for the
    // pass answered with yes. A null in shown stands for the standard text.
    const struct
    {
        bool yes;
        const char *shown;
    } cases[] = {{false, "Eigener Text"}, {true, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.yes);
        prompter.expectQuestion(QStringLiteral("Wollen Sie die Standardeinstellungen für\ndie "
                                               "Elternbeitragsvereinbarung wiederherstellen?"),
                                c.yes);
        open([&](QWidget *dlg) {
            // Read afresh, since the first pass writes its flipped switch even on "Abbruch": it
            // goes from on to off there and from off to on in the second pass.
            const bool before = check(dlg, "EBVUeberw")->isChecked();
            tick(dlg, "EBVUeberw");
            clickButton(dlg, QStringLiteral("Standard"));
            EXPECT_EQ(text(dlg, "EBBEITRERG"),
                      c.shown ? QString::fromLatin1(c.shown) : getvbsdefault(QStringLiteral("EBBEITRERG")));
            EXPECT_EQ(check(dlg, "EBVUeberw")->isChecked(), !before) << "Standard leaves the switches";
            clickButton(dlg, QStringLiteral("Abbruch"));
        });
        // After a yes the stored text is gone although the dialog was left with "Abbruch", so
        // cancelling does not bring it back.
        EXPECT_EQ(definitions().isEmpty(), c.yes);
    }
}

} // namespace
} // namespace kita::test
