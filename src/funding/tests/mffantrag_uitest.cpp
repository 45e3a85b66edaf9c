// The assistant of the city funding formula's application worked as a user does:
// the reference date and the account of step 1, the protocol of step 2, the folder of
// step 3 and the workbook named on step 5.
#include "data/catalogue.h"
#include "funding/forms/kibigwebassistant.h"
#include "funding/forms/mffforms.h"
#include "funding/mffabrechnung.h"
#include "io/listexport.h"
#include "kibigwebclient.h"
#include "mffform.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>

namespace kita::test {
namespace {

// The fixture pairs a client database with a form registry, so that a test opens the assistant by
// name as the program does. The step order lives in the form; a test reads it back through step()
// after each click. Dialogs go through the prompter, so every message or question has to be
// announced before the action that raises it.
class MffAntrag : public KibigWebClient
{
protected:
    void SetUp() override
    {
        KibigWebClient::SetUp();
        // Messages that no test announced are collected as unexpected, and TearDown turns them
        // into failures.
        prompter.allowMessages(false);
        registerFundingForms(factory);
        // The program folder is named here but not created. The first test depends on that: it
        // meets the missing form first and then creates the folder itself, while the temporary
        // folder must exist from the start.
        ctx.setPath(Folder::App, dir.path() + QStringLiteral("/app/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // The opener is replaced by one that reports success, so the finished workbook starts no
        // office program during the test.
        xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
        // The accounts are inserted into sysmba, so the table is created from its catalogue
        // definition where the base setup has not made it.
        if (!db().tableExists(QStringLiteral("sysmba"), QString::fromLatin1(Session::kSystemSchema))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmba")),
                                               QString::fromLatin1(Session::kSystemSchema)));
        }
        // The provider's and the house's address data for client 1. An UPDATE that meets no row
        // also succeeds, so the row with mannr 1 must already be there from the base setup.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE sys.sysman SET trstrasse = 'Am Markt 2', trplz = '85001', trort "
                                     "= 'Mitte', trvertr = 'Roth', "
                                     "transprech = 'Weiß', trtelefon = '089 123', name = 'Haus "
                                     "Sonnenschein', strasse = 'Gartenweg 1', "
                                     "plz = '85002', ort = 'Nord', ansprechp = 'Lind' WHERE mannr = 1")));
    }
    void TearDown() override
    {
        // The registry counts from 1. Going from the last form down keeps the remaining indices
        // valid when a deleted form leaves the registry; counting up would skip forms then.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        xoffice::setOpener({});
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Takes the rows as SQL text in the column order banknr, mannr, name, bic, iban, kontoinh. It
    // must run before open(), because the form fills its account list while opening. A failed
    // ASSERT leaves this helper, not the calling test.
    void accounts(const char *values)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, name, bic, iban, kontoinh) "
                                     "VALUES ") +
                      QString::fromUtf8(values)))
            << db().lastError().toStdString();
    }
    assmffantrag *open()
    {
        registry.doform(QStringLiteral("assmffantrag"));
        if (registry.count() == 0)
            return nullptr;
        // The form opened last has the highest index. It may be the registered object itself or a
        // child of it, hence the cast first and the search by object name second. Null tells the
        // test that no assistant came up.
        QObject *o = registry.getformreference(registry.count())->object();
        auto *f = dynamic_cast<assmffantrag *>(o);
        if (!f && o)
            f = o->findChild<assmffantrag *>(QStringLiteral("assmffantrag"));
        if (f) {
            // Shown and made the active window, because the typed input and the focus changes of
            // the tests need a visible form.
            f->show();
            QApplication::setActiveWindow(f);
        }
        return f;
    }
    // Drops the first eight characters of the label, the length of "Schritt " with its blank, and
    // reads the rest as a number. toInt gives 0 for other text, which no test expects, so a
    // reworded label fails the comparison.
    int step(assmffantrag *f) const { return f->lblSchritt->text().mid(8).toInt(); }

    // Declared before the registry, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(MffAntrag, TheApplicationIsWrittenIntoTheFolderTheUserTypes)
{
    // Only the account with IBAN and BIC is offered, and as the only one it is chosen.
    accounts("(3, 1, 'Stadtsparkasse', 'SSKMDEMMXXX', 'DE02701500000000123456', ''), "
             "(4, 1, 'Ohne BIC', '', 'DE02701500000000654321', '')");
    assmffantrag *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("MFF - Differenzförderungsantrag"));
    EXPECT_EQ(step(f), 1);
    EXPECT_EQ(f->txtDivaJahr->text(), QStringLiteral("2025/2026"));
    // The year turns on 1 September: 01.09.2025 belongs to 2025/2026, while 15.08.2025 below still
    // falls into 2024/2025.
    EXPECT_EQ(f->txtStichtag->text(), QStringLiteral("01.09.2025"));
    EXPECT_EQ(f->cboBank->count(), 1);
    EXPECT_EQ(f->cboBank->currentIndex(), 0);
    EXPECT_FALSE(f->cmdZurueck->isEnabled());

    // The reference date gives the Didi year; one beyond next year is refused.
    typeInto(f->txtStichtag, QStringLiteral("15.08.2025"));
    EXPECT_EQ(f->txtDivaJahr->text(), QStringLiteral("2024/2025"));
    // Announced before the typing, since the field checks its text when it is left. The refused
    // date leaves the year label at 2024/2025.
    prompter.expectMessage(QStringLiteral("Kein gültiger Stichtag angegeben!"));
    typeInto(f->txtStichtag, QStringLiteral("01.10.2027"));
    EXPECT_EQ(f->txtDivaJahr->text(), QStringLiteral("2024/2025"));
    prompter.expectMessage(QStringLiteral("Bitte geben Sie einen Stichtag an!"));
    typeInto(f->txtStichtag, QString());
    // The last day of August two years back passes the field, not the step.
    typeInto(f->txtStichtag, QStringLiteral("31.08.2023"));
    EXPECT_EQ(f->txtDivaJahr->text(), QStringLiteral("2022/2023"));
    prompter.expectMessage(QStringLiteral("Ungültiges DIDI-Jahr"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(step(f), 1);
    typeInto(f->txtStichtag, QStringLiteral("15.10.2024"));
    EXPECT_EQ(f->txtDivaJahr->text(), QStringLiteral("2024/2025"));

    // Step 2: the protocol of the children found.
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(step(f), 2);
    // The number given to the account that has both IBAN and BIC, carried from the step 1
    // selection into the calculation object.
    EXPECT_EQ(f->boZSAbr->nbanknr, 3);
    EXPECT_EQ(f->boZSAbr->nkinder, 60);
    EXPECT_TRUE(f->cmdWeiter->isEnabled());
    EXPECT_FALSE(f->cmdDrucken->isVisible());
    EXPECT_TRUE(f->htmProtokoll->toPlainText().contains(QStringLiteral("Es wurden 60 Kinder")))
        << f->htmProtokoll->toPlainText().toStdString();
    // The choice is what the client group remembers for the client.
    EXPECT_EQ(f->cboBank->cinibank, QStringLiteral("3"));

    // Step 3: a folder that is not there keeps the user; without the city's form the
    // transfer comes back to it.
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(step(f), 3);
    const QString missing = dir.path() + QStringLiteral("/fehlt");
    // The path box is a composite control, so the text goes into the line edit inside it.
    typeInto(f->txtExportPfad->findChild<QLineEdit *>(), missing);
    prompter.expectMessage(QStringLiteral("existiert nicht"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(step(f), 3);
    typeInto(f->txtExportPfad->findChild<QLineEdit *>(), outDir());
    prompter.expectMessage(QStringLiteral("nicht angelegt werden. Überprüfen Sie die Pfadangabe."));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(step(f), 3);

    // With the form in the program folder the workbook is written and named.
    QDir().mkpath(dir.path() + QStringLiteral("/app"));
    writeForm(dir.path() + QStringLiteral("/app/mff_differenzfoerderungsantrag_2021.xlsx"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    // Step 3 leads straight to step 5 in one click once the form is found.
    ASSERT_EQ(step(f), 5);
    EXPECT_EQ(f->lblOrdner->text(), QStringLiteral("Folgende Datei wurde im Verzeichnis\n") +
                                        QDir::toNativeSeparators(outDir()) + QStringLiteral("/ abgelegt:"));
    // The form's base name with two further parts before the extension. The text is fixed, so
    // whatever those parts come from must not vary between runs.
    const QString file = QStringLiteral("mff_differenzfoerderungsantrag_2021_09185678_200720251030.xlsx");
    EXPECT_EQ(f->lblDateien->text(), file);
    EXPECT_TRUE(QFile::exists(outDir() + u'/' + file));
    EXPECT_FALSE(f->cmdZurueck->isEnabled());
    EXPECT_FALSE(f->cmdAbbrechen->isEnabled());
    EXPECT_EQ(f->cmdWeiter->text(), QStringLiteral("&Beenden"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(MffAntrag, WithoutAnAccountTheFirstStepCannotBeLeft)
{
    accounts("(4, 1, 'Ohne BIC', '', 'DE02701500000000654321', '')");
    // Raised while the form opens, hence announced before open(). The form still comes up, and the
    // second message meets the user on leaving the step.
    prompter.expectMessage(QStringLiteral("Es konnte keine Bankverbindung ermittelt werden!"));
    assmffantrag *f = open();
    ASSERT_NE(f, nullptr);
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie eine Bankverbindung aus!"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(step(f), 1);
    // The close box asks; "Abbrechen" does not.
    prompter.expectQuestion(QStringLiteral("Wollen Sie den Assistenten wirklich verlassen?"), false);
    f->close();
    EXPECT_TRUE(f->isVisible());
    clickButton(f, QStringLiteral("cmdAbbrechen"));
    EXPECT_FALSE(f->isVisible());
}

} // namespace
} // namespace kita::test
