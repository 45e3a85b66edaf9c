// The dialogs in which a client adapts the texts of its contracts, worked as a user does:
// a text typed and taken over is stored for the client, a text back at the default wording
// is not, "Standard" deletes the stored texts, the check boxes keep their print switches.

#include "contracts/forms/textdialogs.h"
#include "contracts/textbausteine.h"
#include "data/services_tables.h"
#include "reports/hooks.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test hands whenModal the steps to work in the dialog and then opens it with doform, which
// returns once those steps have closed it. The order matters, as a modal dialog holds up the code
// after doform. What was kept is then read from sys.sysmpr and the group's ini file.
class TextDialogs : public ClientFixture
{
protected:
    TextDialogs() : ClientFixture(ClientSetup().client(QStringLiteral("A1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        // Both ini files lie in the fixture's directory, so the switches a dialog writes stay
        // within the test.
        app.sysini.cinifilename = dir.file(QStringLiteral("sys.ini"));
        app.groupini.cinifilename = dir.file(QStringLiteral("group.ini"));
        registerContractForms(factory);
        // The registry is shared by the whole program and keeps a pointer to the factory set. The
        // former one is remembered, because this fixture's factory goes away with the test.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // The tests overwrite the user's region to choose a dialog; TearDown puts this value back.
        region = currentUser().cdioezese;
    }
    void TearDown() override
    {
        formsRegistry().setFactory(saved);
        currentUser().cdioezese = region;
    }
    // Returns one entry per row, so an empty list means that nothing is stored, as distinct from a
    // stored empty text.
    QStringList stored(const QString &key)
    {
        return queryRows(
            db(),
            QStringLiteral("SELECT deftext FROM sys.sysmpr WHERE trim(defkey) = ? AND defgroup = 'VBS'"),
            {key});
    }
    // Reads the group's ini file, where the dialogs keep their check boxes. The switch for the
    // collection period is set in the system's ini file instead.
    QString drucken(const QString &key) { return iniGet(app.groupini, QStringLiteral("Drucken"), key); }
    // A check box is ticked on its mark: a wide box's middle may lie beyond its caption.
    static void tick(QWidget *dlg, const QString &name)
    {
        if (auto *box = control<QCheckBox>(dlg, name)) {
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
            QApplication::processEvents();
        }
    }
    // Takes multi-line and single-line boxes alike, so a test need not know which kind a dialog
    // uses. A missing box fails the test but lets the steps go on, so that the dialog still gets
    // closed.
    static QString text(QWidget *dlg, const QString &box)
    {
        if (auto *e = dlg->findChild<QPlainTextEdit *>(box))
            return e->toPlainText();
        if (auto *l = dlg->findChild<QLineEdit *>(box))
            return l->text();
        ADD_FAILURE() << "no text box " << box.toStdString();
        return QString();
    }

    TestProgram app;
    FormFactory factory;
    FormFactory *saved = nullptr;
    QString region;
};

TEST_F(TextDialogs, ParentFeeTextsAreStoredForTheClientAndStandardRestoresThem)
{
    // Fetched before the dialog opens, so that the very wording of the program can be typed back
    // below.
    const QString lastschrift = getvbsdefault(QStringLiteral("EBLSFAELLIG"));
    whenModal([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Elternbeitragsvereinbarung anpassen"));
        EXPECT_EQ(text(dlg, QStringLiteral("edtEBZAHLWEISE")), getvbsdefault(QStringLiteral("EBZAHLWEISE")));
        EXPECT_FALSE(control<QCheckBox>(dlg, QStringLiteral("chbEBVLastschrift"))->isEnabled());
        EXPECT_TRUE(control<QCheckBox>(dlg, QStringLiteral("chbKtoInhBeitragszahler"))->isChecked());
        // After::Stay leaves the cursor in the box for the two Return keys. They add empty lines
        // at the end, which must be gone from the stored text.
        auto *erg = control<QPlainTextEdit>(dlg, QStringLiteral("edtEBBEITRERG"));
        typeInto(erg, QStringLiteral("Auch im August [voll] zu zahlen."), After::Stay);
        press(erg, Qt::Key_Return);
        press(erg, Qt::Key_Return);
        // Typed back to the default wording: nothing is kept.
        typeInto(dlg, QStringLiteral("edtEBLSFAELLIG"), QStringLiteral("x"));
        // Replaces the "x" typed before, so the box was changed and yet ends at the default
        // wording.
        typeInto(dlg, QStringLiteral("edtEBLSFAELLIG"), lastschrift);
        auto *kosten = control<QPlainTextEdit>(dlg, QStringLiteral("edtEBKOSTENUEBERN"));
        // Together with the next two steps this fills the box with blanks and a line break only,
        // which counts as empty and is not stored.
        typeInto(kosten, QStringLiteral("   "), After::Stay);
        press(kosten, Qt::Key_Return);
        typeKeys(kosten, QStringLiteral("  "));
        tick(dlg, QStringLiteral("chbEBVUeberw"));
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbvoptelternbeitrag"));
    EXPECT_EQ(stored(QStringLiteral("EBBEITRERG")),
              QStringList{QStringLiteral("Auch im August [voll] zu zahlen.")});
    EXPECT_TRUE(stored(QStringLiteral("EBLSFAELLIG")).isEmpty());
    EXPECT_TRUE(stored(QStringLiteral("EBKOSTENUEBERN")).isEmpty());
    // The ticked box is written as "1". The boxes left alone are written too, EBVBarzahlung as "0"
    // and KTOInhBeitragszahler, ticked from the start, as "1".
    EXPECT_EQ(drucken(QStringLiteral("EBVUeberw")), QStringLiteral("1"));
    EXPECT_EQ(drucken(QStringLiteral("EBVBarzahlung")), QStringLiteral("0"));
    EXPECT_EQ(drucken(QStringLiteral("KTOInhBeitragszahler")), QStringLiteral("1"));
    // The brackets are stored as typed and turn into bold only when the text is fetched for
    // printing.
    EXPECT_EQ(gettextbs(QStringLiteral("EBBEITRERG")),
              QStringLiteral("Auch im August \\b voll\\b0  zu zahlen."));

    // "Abbruch" keeps no text but writes the check boxes; "Standard" deletes and shows the defaults.
    ASSERT_TRUE(setvbstext(QStringLiteral("EBZAHLWEISE"), QStringLiteral("Bar")));
    // The answer has to be laid down before "Standard" is clicked, since the question comes up
    // during that click.
    prompter.expectQuestion(QStringLiteral("die Elternbeitragsvereinbarung wiederherstellen?"), true);
    whenModal([&](QWidget *dlg) {
        EXPECT_EQ(text(dlg, QStringLiteral("edtEBBEITRERG")),
                  QStringLiteral("Auch im August [voll] zu zahlen."));
        clickButton(dlg, QStringLiteral("Standard"));
        // The boxes change at once, while the dialog is still open.
        EXPECT_EQ(text(dlg, QStringLiteral("edtEBBEITRERG")), getvbsdefault(QStringLiteral("EBBEITRERG")));
        // "Standard" has already deleted the stored "Bar". The empty result after closing
        // therefore shows both that deletion and that "Abbruch" did not save this text.
        typeInto(dlg, QStringLiteral("edtEBZAHLWEISE"), QStringLiteral("nicht gespeichert"));
        tick(dlg, QStringLiteral("chbEBVBarzahlung"));
        clickButton(dlg, QStringLiteral("Abbruch"));
    });
    formsRegistry().doform(QStringLiteral("frmbvoptelternbeitrag"));
    EXPECT_TRUE(stored(QStringLiteral("EBBEITRERG")).isEmpty());
    EXPECT_TRUE(stored(QStringLiteral("EBZAHLWEISE")).isEmpty());
    EXPECT_EQ(drucken(QStringLiteral("EBVBarzahlung")), QStringLiteral("1"));
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

TEST_F(TextDialogs, CollectionPeriodTakesThePlaceOfTheWayOfPayment)
{
    // Has to be set before the dialog opens, because the switch decides which of the two boxes it
    // gets.
    iniSet(app.sysini, QStringLiteral("Drucken"), QStringLiteral("TBErhebungszeitraum"),
           Value(QStringLiteral("1")));
    ASSERT_TRUE(setvbstext(QStringLiteral("EBZAHLWEISE"), QStringLiteral("Monatlich")));
    whenModal([&](QWidget *dlg) {
        // Uses findChild directly, as a missing box is the expected result here.
        EXPECT_EQ(dlg->findChild<QPlainTextEdit *>(QStringLiteral("edtEBZAHLWEISE")), nullptr);
        auto *box = control<QPlainTextEdit>(dlg, QStringLiteral("edtEBBEITRAGSZEITRAUM"));
        ASSERT_TRUE(box);
        EXPECT_EQ(qobject_cast<QGroupBox *>(box->parentWidget())->title(),
                  QStringLiteral("Erhebungszeitraum"));
        typeInto(box, QStringLiteral("September bis Juli"));
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmbvoptelternbeitrag"));
    EXPECT_EQ(stored(QStringLiteral("EBBEITRAGSZEITRAUM")),
              QStringList{QStringLiteral("September bis Juli")});
    // A block without a box in the dialog is left alone: taking over neither deletes nor empties
    // the stored way of payment.
    EXPECT_EQ(stored(QStringLiteral("EBZAHLWEISE")), QStringList{QStringLiteral("Monatlich")});
}

TEST_F(TextDialogs, ContractTextIsEditedAndRestoredFromTheStandardDialog)
{
    // An empty region leads to the standard dialog, the only one here with a button for the
    // contract text.
    currentUser().cdioezese = QString();
    whenModal([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Betreuungsvertrag anpassen"));
        EXPECT_FALSE(button(dlg, QStringLiteral("cmdRTFEditor"))->isVisible());
        // The editor starts from the empty document; the edited one is stored.
        QString started;
        // Stands in for the editor and must be in place before the button is clicked. It notes the
        // text it was given before replacing it; returning true reports the text as changed, and
        // the dialog stores it.
        reportsHooks().rtfEditor = [&started](QString &text) {
            started = text;
            text = QStringLiteral("{\\rtf1\\ansi Eigener Vertrag}");
            return true;
        };
        clickButton(dlg, QStringLiteral("cmdVertragstext"));
        EXPECT_EQ(started, QString::fromLatin1(kEmptyRTF));
        EXPECT_EQ(stored(QStringLiteral("VERTRAGSTEXT")),
                  QStringList{QStringLiteral("{\\rtf1\\ansi Eigener Vertrag}")});
        // Right-click: the client's text becomes the installation's file, after "no" nothing.
        prompter.expectQuestion(QStringLiteral("Vertragstext\nals Standard festlegen?"), false);
        auto *std = button(dlg, QStringLiteral("cmdVertragstextStd"));
        // Sends the signal of a right-click directly. The answer "no" laid down above is used up
        // here, so the question about restoring can be announced next.
        Q_EMIT std->customContextMenuRequested(QPoint(2, 2));
        prompter.expectQuestion(QStringLiteral("den Vertragstext wiederherstellen?"), true);
        clickButton(dlg, QStringLiteral("cmdVertragstextStd"));
        EXPECT_TRUE(stored(QStringLiteral("VERTRAGSTEXT")).isEmpty());
        // The booking agreement's dialog opens from here.
        whenModal([](QWidget *sub) {
            EXPECT_EQ(sub->windowTitle(), QStringLiteral("Buchungsvereinbarung anpassen"));
            typeInto(sub, QStringLiteral("edtBVSCHLUSSBEMERK"),
                     QStringLiteral("Änderungen nur schriftlich."));
            clickButton(sub, QStringLiteral("Übernehmen"));
        });
        // The steps for the inner dialog are set before this click, which comes back only when
        // that dialog has closed. Only then can the outer one be closed.
        clickButton(dlg, QStringLiteral("cmdBuchungsbeleg"));
        clickButton(dlg, QStringLiteral("Schließen"));
    });
    formsRegistry().doform(QStringLiteral("frmvertraganpassen"));
    EXPECT_EQ(stored(QStringLiteral("BVSCHLUSSBEMERK")),
              QStringList{QStringLiteral("Änderungen nur schriftlich.")});
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

TEST_F(TextDialogs, NoticePeriodOfKessrinIsTheChosenText)
{
    currentUser().cdioezese = QStringLiteral("K");
    whenModal([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Vertragsoptionen"));
        auto *frist = control<QComboBox>(dlg, QStringLiteral("edtBVKUENDFRIST"));
        EXPECT_EQ(frist->currentText(), QStringLiteral("einem Monat zum Monatsende"));
        // A fixed count, so a notice period added to or taken from the list needs a change here.
        EXPECT_EQ(frist->count(), 12);
        // findText gives -1 for an unknown entry, which would clear the selection; the check of
        // the stored text would then fail.
        frist->setCurrentIndex(frist->findText(QStringLiteral("drei Monaten zum Quartalsende")));
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmvertraganpassen"));
    // The visible wording itself is stored, unlike BZAENDMODE of the Dolvenau dialog, which keeps
    // a short code.
    EXPECT_EQ(stored(QStringLiteral("BVKUENDFRIST")),
              QStringList{QStringLiteral("drei Monaten zum Quartalsende")});
}

TEST_F(TextDialogs, DolvenauClausesStartFromTheirPatternAndOutliveStandard)
{
    currentUser().cdioezese = QStringLiteral("D");
    // Meant for the second dialog below; the first one never clicks "Standard" and asks nothing.
    prompter.expectQuestion(QStringLiteral("die Elternbeitragsvereinbarung wiederherstellen?"), true);
    whenModal([&](QWidget *dlg) {
        auto *mode = control<QComboBox>(dlg, QStringLiteral("cboBZAENDMODE"));
        EXPECT_EQ(mode->currentText(), QStringLiteral("zum Monatsende"));
        EXPECT_EQ(text(dlg, QStringLiteral("edtBZAEND")),
                  QStringLiteral("Änderungen der Buchungszeiten vor Ablauf dieses Zeitraums sind jeweils zum "
                                 "Monatsende möglich."));
        typeInto(dlg, QStringLiteral("edtBZFESTL"), QStringLiteral("31. März"));
        typeInto(dlg, QStringLiteral("edtBZAEND"), QStringLiteral("getippt"));
        // Choosing an entry replaces what was typed by its pattern.
        mode->setCurrentIndex(1);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it itself. Without it "getippt" would remain in the box.
        Q_EMIT mode->activated(1);
        EXPECT_EQ(
            text(dlg, QStringLiteral("edtBZAEND")),
            QStringLiteral("Änderungen der Buchungszeiten vor Ablauf dieses Zeitraums sind in dem Monat/den "
                           "Monaten ... möglich."));
        clickButton(dlg, QStringLiteral("Übernehmen"));
    });
    formsRegistry().doform(QStringLiteral("frmvertraganpassen"));
    EXPECT_EQ(stored(QStringLiteral("BZFESTL")), QStringList{QStringLiteral("31. März")});
    // The entry "in bestimmten Monaten" is kept as the code "m"; the second dialog has to turn it
    // back into that entry.
    EXPECT_EQ(stored(QStringLiteral("BZAENDMODE")), QStringList{QStringLiteral("m")});

    // Gives "Standard" something to delete, so that the clauses kept beside it show that they are
    // spared.
    ASSERT_TRUE(setvbstext(QStringLiteral("EBBEITRERG"), QStringLiteral("eigen")));
    whenModal([&](QWidget *dlg) {
        EXPECT_EQ(control<QComboBox>(dlg, QStringLiteral("cboBZAENDMODE"))->currentText(),
                  QStringLiteral("in bestimmten Monaten"));
        clickButton(dlg, QStringLiteral("Standard"));
        clickButton(dlg, QStringLiteral("Abbruch"));
    });
    // Opens the dialog by its own name, the one that region D leads to in the table below.
    formsRegistry().doform(QStringLiteral("frmbvoptdolvenau"));
    EXPECT_TRUE(stored(QStringLiteral("EBBEITRERG")).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("BZFESTL")), QStringList{QStringLiteral("31. März")});
}

// Needs no fixture: the region is passed as an argument, so neither user nor database is involved.
TEST(VertragAnpassen, TheRegionVersionChoosesTheDialog)
{
    struct Case
    {
        // Several regions may share a form: "S" and the empty region take the standard one, "H"
        // and "T" the one for dioceses.
        const char *region, *form;
    } cases[] = {{"K", "frmbvoptkessrin"},     {"F", "frmbvoptfennbrueck"}, {"S", "frmbvoptstandard"},
                 {"", "frmbvoptstandard"},     {"D", "frmbvoptdolvenau"},   {"H", "frmbvoptdioestandard"},
                 {"T", "frmbvoptdioestandard"}};
    for (const auto &c : cases)
        EXPECT_EQ(vertragAnpassenForm(QString::fromLatin1(c.region)), QString::fromLatin1(c.form))
            << c.region;
}

} // namespace
} // namespace kita::test
