// The list of the e-mail templates as the administrator keeps it: a template typed and
// saved, a second one with the same id refused, one deleted after the question.

#include "admin/forms/mailtemplateform.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace kita::test {
namespace {

// The tests work the form through its controls and then read sys.mailtmpl directly, so they check
// what was stored and not only what the form shows.
class MailTemplateForm : public ClientFixture
{
protected:
    MailTemplateForm() : ClientFixture(ClientSetup().systemTables().strictMessages())
    {
        registerMailTemplateForms(factory);
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        currentUser().ladminmode = true;
        // The service tables must be there before a test opens the form or inserts into
        // sys.mailtmpl itself.
        ASSERT_TRUE(createServiceTables(db()));
    }
    void TearDown() override
    {
        delete window;
        currentUser().ladminmode = false;
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns null when the factory refuses the form, a result the administrator mode test
    // expects.
    xform *open()
    {
        ManagedForm *m = factory.create(QStringLiteral("sysdsfmailtemplate"), {});
        window = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        form = window ? window->findChild<xform *>(QStringLiteral("sysdsfmailtemplate")) : nullptr;
        if (window)
            window->show();
        return form;
    }
    template <class W> W *ctl(const char *name) { return form->findChild<W *>(QString::fromLatin1(name)); }
    void click(const char *name) { QTest::mouseClick(ctl<QPushButton>(name), Qt::LeftButton); }
    // The box is emptied first, as the typed keys would otherwise be added to the text already in
    // it.
    void type(const char *box, const QString &text)
    {
        ctl<QLineEdit>(box)->clear();
        QTest::keyClicks(ctl<QLineEdit>(box), text);
    }
    // Gives one string for each row with the fields joined by a bar. An empty field leaves two
    // bars side by side, and the order by id puts MAHNUNG before RECHNUNG.
    QStringList stored()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT tmplid, tmplname, betreff, text, active FROM sys.mailtmpl "
                                        "ORDER BY tmplid"));
    }

    TestProgram app;
    FormFactory factory;
    QWidget *window = nullptr;
    xform *form = nullptr;
};

TEST_F(MailTemplateForm, TemplatesAreSavedAsTypedRefusedWhenTheIdIsTakenAndDeletedAfterAsking)
{
    ASSERT_NE(open(), nullptr);
    type("txtTmplid", QStringLiteral("RECHNUNG"));
    type("txtTmplname", QStringLiteral("Rechnung an Eltern"));
    type("txtBetreff", QStringLiteral("Ihre Rechnung & mehr"));
    // The line break, the leading blanks and the angle brackets must be stored as typed, without
    // trimming or escaping.
    ctl<QPlainTextEdit>("edtText")->setPlainText(QStringLiteral("Liebe Eltern,\n  anbei <die> Rechnung."));
    click("cmdSpeichern");
    // The final 1 is the active flag: a new template is active although the test never touched the
    // check box.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("RECHNUNG|Rechnung an Eltern|Ihre Rechnung & mehr|Liebe "
                                                   "Eltern,\n  anbei <die> Rechnung.|1")});
    EXPECT_EQ(ctl<QTableWidget>("grdVorlagen")->rowCount(), 1);

    click("cmdNeu");
    type("txtTmplid", QStringLiteral("RECHNUNG"));
    type("txtTmplname", QStringLiteral("Andere"));
    prompter.expectMessage(QStringLiteral("Ein Mail-Template mit der ID RECHNUNG ist bereits vorhanden!"));
    // The refusal leaves the entries in the form. The test then retypes only the id, and the name
    // Andere is saved with it.
    click("cmdSpeichern");
    type("txtTmplid", QStringLiteral("MAHNUNG"));
    ctl<QCheckBox>("chkActive")->setChecked(false);
    click("cmdSpeichern");
    ASSERT_EQ(stored().size(), 2);
    // Subject and text are empty, so cmdNeu had cleared what was left of the first template.
    EXPECT_EQ(stored().at(0), QStringLiteral("MAHNUNG|Andere|||0"));
    // The id box takes no more than the field's 10 characters.
    type("txtTmplid", QStringLiteral("ZUVIELEZEICHEN"));
    EXPECT_EQ(ctl<QLineEdit>("txtTmplid")->text(), QStringLiteral("ZUVIELEZEI"));

    // Row 1 is RECHNUNG, the second by id. Choosing it replaces the unsaved id in the box, and the
    // check after the deletion shows that this id was never stored.
    ctl<QTableWidget>("grdVorlagen")->setCurrentCell(1, 0);
    EXPECT_EQ(ctl<QLineEdit>("txtTmplid")->text(), QStringLiteral("RECHNUNG"));
    // The answer must be queued before the click, since the question is asked while the click is
    // handled; true stands for yes.
    prompter.expectQuestion(QStringLiteral("Soll das Mail-Template RECHNUNG gelöscht werden?"), true);
    click("cmdLoeschen");
    EXPECT_EQ(stored(), QStringList{QStringLiteral("MAHNUNG|Andere|||0")});
    EXPECT_EQ(ctl<QTableWidget>("grdVorlagen")->rowCount(), 1);
}

TEST_F(MailTemplateForm, MarkedTemplatesGoIntoTheClipboardFileAndComeBackFromIt)
{
    // The copy writes vo.txt into this folder, so it is set before the form is used.
    ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO sys.mailtmpl (idnr, tmplid, tmplname, betreff, text, active) "
                                 "VALUES (1, 'EINL', 'Einladung', 'Elternabend', 'Liebe Eltern', 1)")));
    ASSERT_NE(open(), nullptr);
    ctl<QTableWidget>("grdVorlagen")->selectRow(0);
    // Both the copy and the paste start from cmdAktionen; the menu entry queued here decides which
    // of them runs.
    prompter.expectMenu(QString(), QStringLiteral("Markierte Vorlage(n) in Ablage kopieren"));
    prompter.expectMessage(QStringLiteral("Die Daten von 1 Vorlagen wurden in die Ablage übernommen!"));
    click("cmdAktionen");
    const QString vo = dir.path() + QStringLiteral("/temp/vo.txt");
    // This stops the test if the copy failed, because the paste below needs the file.
    ASSERT_TRUE(QFile::exists(vo));

    // Another installation lacks it; the paste reads the file the user picks.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.mailtmpl")));
    prompter.expectMenu(QString(), QStringLiteral("Vorlage(n) aus Datei einfügen"));
    prompter.expectOpenFile(vo);
    // The question lists the template by its name, Einladung, not by its id EINL.
    prompter.expectQuestion(QStringLiteral("Vorlagen aus der Ablage einfügen?\nEinladung"), true);
    click("cmdAktionen");
    EXPECT_EQ(stored(), QStringList{QStringLiteral("EINL|Einladung|Elternabend|Liebe Eltern|1")});
    EXPECT_EQ(ctl<QTableWidget>("grdVorlagen")->rowCount(), 1);
    // After the paste the form stands on the template that came in.
    EXPECT_EQ(ctl<QLineEdit>("txtTmplid")->text(), QStringLiteral("EINL"));
}

TEST_F(MailTemplateForm, OpensOnlyInAdministratorMode)
{
    // SetUp has switched the mode on, so it is taken back before the form is created. With no
    // window made, TearDown deletes a null pointer.
    currentUser().ladminmode = false;
    prompter.expectMessage(QStringLiteral("nur im Administratormodus"));
    EXPECT_EQ(open(), nullptr);
}

} // namespace
} // namespace kita::test
