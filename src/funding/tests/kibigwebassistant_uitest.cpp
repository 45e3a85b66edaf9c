// The portal export assistant worked as a user does: opened by its name as the extras
// menu opens it, the year and key of step 1 checked, the log of step 2, the folder the
// user types in step 3, and the file in that folder on step 5.
#include "children/forms/addressforms.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "funding/forms/kibigwebassistant.h"
#include "kibigwebclient.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/platformdefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>

namespace kita::test {
namespace {

class KibigWebAssistant : public KibigWebClient
{
protected:
    void SetUp() override
    {
        // The base class is set up first. Registering the forms here is early enough, because the
        // registry asks the factory for a form only once open() is called.
        KibigWebClient::SetUp();
        registerFundingForms(factory);
    }
    void TearDown() override
    {
        // The registry counts from 1. Going from the last form down keeps the remaining indexes
        // valid when a deleted form drops out of the registry. Deleting a widget sends no close
        // event, so the assistant's question on closing is not raised here.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        // Both directions are checked: a dialog that no test announced, and an announced one that
        // did not appear.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens the assistant through the registry and returns it shown and active, or null if it did
    // not come up. Callers check for null themselves, since a function with a return value cannot
    // use ASSERT.
    asskibigwebexport *open()
    {
        registry.doform(QStringLiteral("asskibigwebexport"));
        if (registry.count() == 0)
            return nullptr;
        // The newest entry has the highest index. Its object may be the assistant itself or a
        // widget around it, hence the search by object name when the first cast fails.
        QObject *o = registry.getformreference(registry.count())->object();
        auto *f = dynamic_cast<asskibigwebexport *>(o);
        if (!f && o)
            f = dynamic_cast<asskibigwebexport *>(
                o->findChild<QWidget *>(QStringLiteral("asskibigwebexport")));
        if (f) {
            f->show();
            // Keyboard focus goes to widgets of the active window, and the tests type and move the
            // focus.
            QApplication::setActiveWindow(f);
        }
        return f;
    }

    // Must stay declared before the registry, which keeps its address: members are destroyed in
    // reverse order, so the factory outlives the registry.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

// Goes through the whole assistant once. Announced messages are queued before the click that
// raises them, because the dialog is answered while the click is still being handled.
TEST_F(KibigWebAssistant, TheExportIsWrittenIntoTheFolderTheUserTypes)
{
    asskibigwebexport *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Datenexport für KiBiG.web"));
    EXPECT_EQ(f->step(), 1);
    EXPECT_EQ(f->txtEinrNummer->text(), QStringLiteral("09185678"));
    // 2020 to this year plus two; this year offers June (the month before July) to December.
    EXPECT_EQ(f->cboDivaJahr->count(), 8);
    // Eight years counted from 2020 end at 2027, so these expectations hold while the test's
    // current year is 2025.
    EXPECT_EQ(f->cboDivaJahr->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(f->cboEndMonat->itemText(0), QStringLiteral("Juni 2025"));
    EXPECT_EQ(f->cboEndMonat->currentText(), QStringLiteral("Dezember 2025"));
    EXPECT_FALSE(button(f, QStringLiteral("cmdZurueck"))->isEnabled());
    // A click lists the client's earlier exports, by the change log's type.
    QStringList logs;
    // The hook is global and captures a local list by reference, so it is cleared straight after
    // the click.
    uiHooks().typeLogViewer = [&](const QString &type, const QString &title) { logs << type + u'|' + title; };
    QTest::mouseClick(f->lgiExporte, Qt::LeftButton);
    uiHooks().typeLogViewer = nullptr;
    EXPECT_EQ(logs, QStringList{QStringLiteral("KIBIGWEB|Datenexporte nach KiBiG.web")});
    ASSERT_TRUE(renderPng(f, QStringLiteral("kibigweb_assistant_1")));

    // No key, then a short one; the user stays on step 1.
    prompter.expectMessage(
        QStringLiteral("Bitte geben Sie den Benutzerschlüssel für den Import in KiBiG.web an!"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->step(), 1);
    // One character short of the 32 that the message asks for.
    typeInto(f->txtUserKey, kKibigKey.left(31));
    prompter.expectMessage(QStringLiteral("Der Schlüssel muss 32 Zeichen lang sein!"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->step(), 1);

    // Transfer up to June: the data of 2025 until June.
    typeInto(f->txtUserKey, kKibigKey);
    // The click moves the end from December back to June, which decides what the file may hold for
    // July further down.
    f->chkBisJahresende->click();
    EXPECT_EQ(f->cboEndMonat->currentText(), QStringLiteral("Juni 2025"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 2);
    // FacilitySeed::build() writes three municipalities with 20 children each, which makes 60.
    EXPECT_TRUE(f->htmProtokoll->toPlainText().contains(QStringLiteral("60 Kinder ermittelt")));
    // A log without errors leaves the way on open. The test with the broken municipality keys
    // shows the opposite.
    EXPECT_TRUE(button(f, QStringLiteral("cmdWeiter"))->isEnabled());
    EXPECT_TRUE(button(f, QStringLiteral("cmdDrucken"))->isVisible());
    ASSERT_TRUE(renderPng(f, QStringLiteral("kibigweb_assistant_2")));

    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 3);
    // The box for the group appears only when the client belongs to one, as the last test sets up.
    EXPECT_FALSE(f->chkMandantengruppe->isVisible());
    EXPECT_TRUE(f->chkSchliesszeiten->isChecked());
    // Nothing stored yet: the user's documents folder is proposed, never a drive.
    EXPECT_EQ(f->txtExportPfad->txtPathName->text(), defaultDocumentsFolder());
    EXPECT_TRUE(QFileInfo(f->txtExportPfad->txtPathName->text()).isDir());
    // A folder that does not exist keeps step 3.
    typeInto(f->txtExportPfad->txtPathName, outDir() + QStringLiteral("/fehlt"));
    prompter.expectMessage(QStringLiteral("existiert nicht."));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->step(), 3);
    typeInto(f->txtExportPfad->txtPathName, outDir());
    f->chkKeineKindNamen->click();
    ASSERT_TRUE(renderPng(f, QStringLiteral("kibigweb_assistant_3")));
    clickButton(f, QStringLiteral("cmdWeiter"));
    // The run goes from step 3 straight to step 5.
    ASSERT_EQ(f->step(), 5);
    ASSERT_TRUE(renderPng(f, QStringLiteral("kibigweb_assistant_5")));

    const QString name = QStringLiteral("kibig_daten_09185678_200720251030.xml");
    EXPECT_EQ(f->lblDateien->text(), name);
    EXPECT_TRUE(f->lblOrdner->text().startsWith(QStringLiteral("Folgende Datei wurde im Verzeichnis\n")));
    // Besides the label, the clipboard receives the full path with the platform's separators.
    EXPECT_EQ(QApplication::clipboard()->text(), QDir::toNativeSeparators(outDir() + u'/') + name);
    EXPECT_EQ(button(f, QStringLiteral("cmdWeiter"))->text(), QStringLiteral("&Beenden"));
    EXPECT_FALSE(button(f, QStringLiteral("cmdZurueck"))->isEnabled());
    QFile file(outDir() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray x = file.readAll();
    EXPECT_EQ(x.count("<MonatsdatenKind>"), 60);
    // The children are numbered in place of their names, since the box for leaving names out was
    // ticked in step 3. The seed's own name for the first child is Kind01, without a space.
    EXPECT_TRUE(x.contains("<Bezeichnung>Kind 1</Bezeichnung>"));
    // The transfer ended with June, so a July value of 0 appears.
    EXPECT_TRUE(x.contains("<Belegung07>0</Belegung07>"));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
    // Also fails when xmllint cannot be started, so the tool must be installed where the tests
    // run. It checks that the file is well-formed, not that it follows a schema.
    ASSERT_TRUE(lint.waitForFinished(10000));
    EXPECT_EQ(lint.exitCode(), 0);
    // The key is kept in its encrypted form.
    EXPECT_FALSE(
        queryRows(db(), QStringLiteral("SELECT kibigwkey FROM sys.sysuse")).value(0).contains(kKibigKey));
    // On the last step the same button reads "Beenden" and closes the assistant.
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_FALSE(f->isVisible());
}

// The key of a municipality typed with its 7 digits (Munich, 9162000) is stored as typed,
// and the file names the funding municipality by that stored key.
TEST_F(KibigWebAssistant, TheFundingMunicipalityIsTheKeyAsTypedAndStored)
{
    // The address form gets a factory of its own and is created directly. It is not in the
    // fixture's registry, so TearDown() does not delete it and the test has to.
    FormFactory forms;
    registerAddressForms(forms);
    ManagedForm *m = forms.create(QStringLiteral("demgemeinde"), {Value(qint64(1))});
    ASSERT_NE(m, nullptr);
    // A QPointer turns null if the form deletes itself after OK. The delete below then does
    // nothing instead of freeing it twice.
    QPointer<QWidget> gemeinde = dynamic_cast<QWidget *>(m->object());
    ASSERT_NE(gemeinde, nullptr);
    gemeinde->show();
    QApplication::setActiveWindow(gemeinde);
    auto *key = control<QLineEdit>(gemeinde.data(), QStringLiteral("txtGemkz"));
    ASSERT_NE(key, nullptr);
    // Emptied first, so that the old key leaves nothing in the box beside the seven digits.
    key->clear();
    typeInto(gemeinde.data(), QStringLiteral("txtGemkz"), QStringLiteral("9162000"));
    clickButton(gemeinde.data(), QStringLiteral("cmdOK"));
    QApplication::processEvents();
    delete gemeinde.data();
    // Confirms the stored key before the export starts, so a failure in the address form is not
    // taken for one in the file.
    ASSERT_EQ(queryRows(db(), QStringLiteral("SELECT gemkz FROM main.gemeinde WHERE gemnr = 1")),
              QStringList{QStringLiteral("9162000")});

    asskibigwebexport *f = open();
    ASSERT_NE(f, nullptr);
    typeInto(f->txtUserKey, kKibigKey);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 2);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 3);
    typeInto(f->txtExportPfad->txtPathName, outDir());
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 5);
    QFile file(outDir() + u'/' + f->lblDateien->text());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray x = file.readAll();
    // The first twenty children are funded by that municipality from January.
    EXPECT_EQ(x.count("<Foerderkommune01>9162000</Foerderkommune01>"), 20);
    // Neither the form nor the export may fill the key up to eight digits with a leading zero.
    EXPECT_FALSE(x.contains("09162000"));
    clickButton(f, QStringLiteral("cmdWeiter"));
}

// The export checks the key of every funding municipality of its children: a missing key and
// one that is not three digits or more are errors of the log, and the user cannot go on to
// the file; with the keys mended the same step goes on.
TEST_F(KibigWebAssistant, AMunicipalityWithoutAValidKeyStopsTheExportAtItsLog)
{
    // Nord gets no key. Au gets one with three characters of which one is a letter, so length
    // alone does not make a key valid. Mitte keeps its key and must not show up in the log.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.gemeinde SET gemkz = '' WHERE gemnr = 2")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.gemeinde SET gemkz = '12a' WHERE gemnr = 3")));
    asskibigwebexport *f = open();
    ASSERT_NE(f, nullptr);
    typeInto(f->txtUserKey, kKibigKey);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 2);
    const QString log = f->htmProtokoll->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Schlüssel der Gemeinde Nord fehlt."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Ungültiger Schlüssel bei der Gemeinde Au.")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Gemeinde Mitte"))) << log.toStdString();
    EXPECT_FALSE(button(f, QStringLiteral("cmdWeiter"))->isEnabled());

    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.gemeinde SET gemkz = '09182' WHERE gemnr = 2")));
    // Three digits are the shortest key that is accepted.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.gemeinde SET gemkz = '123' WHERE gemnr = 3")));
    // Changing the rows does not alter the log on display. Going back and on again makes step 2
    // check the municipalities anew.
    clickButton(f, QStringLiteral("cmdZurueck"));
    ASSERT_EQ(f->step(), 1);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 2);
    const QString mended = f->htmProtokoll->toPlainText();
    EXPECT_FALSE(mended.contains(QStringLiteral("Schlüssel der Gemeinde"))) << mended.toStdString();
    EXPECT_FALSE(mended.contains(QStringLiteral("Ungültiger Schlüssel"))) << mended.toStdString();
    EXPECT_TRUE(button(f, QStringLiteral("cmdWeiter"))->isEnabled());
    // No question is announced for this button, so one appearing would fail the test in
    // TearDown().
    clickButton(f, QStringLiteral("cmdAbbrechen"));
}

// "Abbrechen" closes the assistant's window, not only its content: no empty frame stays.
TEST_F(KibigWebAssistant, CancellingClosesTheWholeWindow)
{
    asskibigwebexport *f = open();
    ASSERT_NE(f, nullptr);
    // The window may be another widget than the assistant, namely the frame around it. The
    // QPointer allows for it being deleted on closing, so either deleted or hidden counts as
    // closed.
    QPointer<QWidget> frame = f->window();
    ASSERT_TRUE(frame->isVisible());
    clickButton(f, QStringLiteral("cmdAbbrechen"));
    QApplication::processEvents();
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    // The form must have left the registry as well, not merely the screen.
    EXPECT_EQ(registry.count(), 0);
}

// The remembered key is selected when the box is entered, by click or by key: the key
// typed replaces it instead of running past the box's length.
TEST_F(KibigWebAssistant, TheRememberedKeyIsReplacedByTheKeyTyped)
{
    asskibigwebexport *f = open();
    ASSERT_NE(f, nullptr);
    // Same length as the remembered key but a different first character. If the old text were not
    // selected, the typed one would not fit beside it.
    const QString other = QString(kKibigKey).replace(0, 1, u'Z');
    for (const bool byClick : {true, false}) {
        // Set again in each pass, because the first pass leaves the other key in the box.
        f->txtUserKey->setValue(Value(kKibigKey));
        // Moves the focus away first. Setting it on a box that already has it would raise no focus
        // event, and the selection on entering would not be tested.
        f->chkBisJahresende->setFocus();
        QApplication::processEvents();
        if (byClick)
            QTest::mouseClick(f->txtUserKey, Qt::LeftButton);
        else
            f->txtUserKey->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        typeKeys(f->txtUserKey, other);
        EXPECT_EQ(f->txtUserKey->text(), other) << (byClick ? "click" : "focus");
    }
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(KibigWebAssistant, AnIndividualPeriodRefusesAnEndBeforeTheBeginAndClosingAsks)
{
    asskibigwebexport *f = open();
    ASSERT_NE(f, nullptr);
    prompter.expectConfirmCheck(QStringLiteral("individuell festlegen?"), true);
    clickButton(f, QStringLiteral("cmdIndividuell"));
    EXPECT_EQ(f->lblEndMonat->text(), QStringLiteral("Übertragungszeitraum"));
    EXPECT_TRUE(f->cboBegMonat->isVisible());
    EXPECT_EQ(f->cboEndMonat->count(), 12);
    typeInto(f->txtUserKey, kKibigKey);
    // Index 5 for the begin against index 2 for the end puts the end before the begin, and the
    // user stays on step 1.
    f->cboBegMonat->setCurrentIndex(5);
    f->cboEndMonat->setCurrentIndex(2);
    prompter.expectMessage(QStringLiteral("Das Übertragungsende kann nicht vor dem Beginn sein!"));
    clickButton(f, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(f->step(), 1);

    // The question is answered with no, so the close is refused and the window stays visible.
    prompter.expectQuestion(QStringLiteral("Wollen Sie den Assistenten wirklich verlassen?"), false);
    f->close();
    EXPECT_TRUE(f->isVisible());
}

TEST_F(KibigWebAssistant, TheFacilitiesOfTheGroupAreWrittenWhenTheUserTicksThem)
{
    // Creates the group tables only where they do not exist yet.
    for (const char *t : {"sysmgr", "sysmgm"}) {
        if (!db().tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QLatin1String(t)),
                                               QString::fromLatin1(Session::kSystemSchema)));
        }
    }
    // Puts client 1 and a new client 2 into group 1. The second facility's number is stored with a
    // space, "0918 7777", and is expected without it in the file.
    for (const char *statement :
         {"INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord')",
          "UPDATE sys.sysman SET einrichtng = 'Amsel', name = 'Kita Amsel' WHERE mannr = 1",
          "INSERT INTO sys.sysman (mannr, id, einrichtng, name, trname, einrnummer) VALUES (2, 'K02', "
          "'Biber', "
          "'Kita Biber', 'Gemeinde', '0918 7777')",
          "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1), (21, 2, 1)"})
        ASSERT_TRUE(db().exec(QString::fromUtf8(statement))) << db().lastError().toStdString();
    setBoClientGroupNumber(1);
    QList<qint64> visits;
    // Stands in for the switch between clients: it notes the number and sets the context, so 2
    // becomes "K02", the id inserted above.
    uiHooks().clientActivator = [&](qint64 n) {
        visits << n;
        ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
    };
    asskibigwebexport *f = open();
    ASSERT_NE(f, nullptr);
    typeInto(f->txtUserKey, kKibigKey);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 2);
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 3);
    ASSERT_TRUE(f->chkMandantengruppe->isVisible());
    EXPECT_EQ(f->chkMandantengruppe->text(),
              QStringLiteral("Ausgabe für alle Einrichtungen der Mandantengruppe"));
    typeInto(f->txtExportPfad->txtPathName, outDir());
    f->chkMandantengruppe->click();
    clickButton(f, QStringLiteral("cmdWeiter"));
    ASSERT_EQ(f->step(), 5);
    // Both sections in file 1, named after the facility that opens it.
    const QString name = QStringLiteral("kibig_daten_09185678_200720251030_1.xml");
    EXPECT_EQ(f->lblDateien->text(), name);
    QFile file(outDir() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray x = file.readAll();
    // The space after the tag name keeps longer tag names with the same beginning out of the
    // count.
    EXPECT_EQ(x.count("<Einrichtung "), 2);
    EXPECT_TRUE(x.contains("<Einrichtung AZ=\"09187777\">"));
    EXPECT_EQ(appContext().clientNumber(), 1);
    // Client 1 is already active when the export starts, so the first switch is to 2. The second
    // returns to 1, and the user ends where they began.
    EXPECT_EQ(visits, (QList<qint64>{2, 1}));
    // The group number and the hook outlive the test. Both are reset so that later tests start
    // without a group, and because the hook refers to the local list of visits.
    setBoClientGroupNumber(0);
    uiHooks().clientActivator = nullptr;
    clickButton(f, QStringLiteral("cmdWeiter"));
}

} // namespace
} // namespace kita::test
