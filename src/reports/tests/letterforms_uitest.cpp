// The letter format of a report definition, the mail-template editor and the e-mail send
// dialog, driven as a user works them; screenshots in the build folder.

#include "data/mandef.h"
#include "data/services_tables.h"
#include "io/smtpmailer.h"
#include "reports/auswert.h"
#include "reports/forms/letterforms.h"
#include "reports/mailtemplate.h"
#include "support/reportfixture.h"
#include "support/smtpsink.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace kita::test {
namespace {

// Opens forms through a factory, works them like a user and checks what ends up in the tables and,
// for the send dialog, in the mail the SMTP sink received. Opened holds the window and keeps the
// outcome of a form, which open records through the form's closed signal. SetUp creates tables and
// sample rows, then registers the forms and hooks that the tests rely on. A modal dialog blocks
// the call that opens it, so its steps are handed to whenModal beforehand.
struct Opened
{
    // A QPointer turns null when Qt deletes the window, so a form that goes away on closing is not
    // deleted a second time.
    QPointer<QWidget> window;
    QPointer<xform> form;
    bool closed = false;
    // A copy of the form's return value taken at closing, so it can be read whether or not the
    // form still exists.
    Value result;
    template <class W> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    // Deleting a null pointer does nothing, which covers both a window already gone and a form
    // that was never created.
    ~Opened() { delete window.data(); }
};

class LetterFormsTest : public ReportFixture
{
protected:
    LetterFormsTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, name TEXT, name2 TEXT, "
                                             "email TEXT, trname TEXT, trname2 TEXT, tremail TEXT)")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman VALUES (5, 'Kita Sonnenschein', '', "
                           "'kita@sonne.example', 'Pfarrei', 'St. Anna', 'traeger@anna.example')")));
        // The 5 in mnr, like the 5 in sysman, is the number of client K1. The municipality with
        // the empty address is there to be missing from the recipient picker.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.gemeinde (gemnr, bez, email, mnr) VALUES "
                           "(1, 'Gemeinde Ohne', '', 5), (2, 'Markt Au', 'rathaus@au.example', 5)")));
        // A table name cannot be bound, so %1 is replaced in the text, while the subject stays a
        // bound value. The two rows differ in the subject alone, which tells the group's
        // definition in auswert from the shipped one in sysausw.
        const char *insert =
            "INSERT INTO sys.%1 (id, aswid, name, type, betreff, einleitung, hauptteil, abschluss, "
            "druckekopf, druckebank) VALUES ('1200', 'ELTERN', 'Elternbrief', 'B', ?, 'Liebe Eltern,', "
            "'Text', 'Grüße', 1, 1)";
        ASSERT_TRUE(db().exec(QString::fromUtf8(insert).arg(QStringLiteral("auswert")),
                              {QStringLiteral("Betreff der Gruppe")}));
        ASSERT_TRUE(db().exec(QString::fromUtf8(insert).arg(QStringLiteral("sysausw")),
                              {QStringLiteral("Betreff ab Werk")}));
        registerLetterForms(factory);
        installLetterHooks();
    }

    // Returns an Opened without window and form when the factory creates nothing, so a test has to
    // check form before it uses the controls.
    std::unique_ptr<Opened> open(const char *name, const QList<Value> &params = {})
    {
        auto o = std::make_unique<Opened>();
        ManagedForm *m = factory.create(QString::fromLatin1(name), params);
        if (!m)
            return o;
        o->window = dynamic_cast<QWidget *>(m->object());
        // The xform is looked up as a child of the window; it is what emits closed and carries the
        // return value.
        o->form = o->window->findChild<xform *>();
        // The lambda may keep this raw pointer: Opened lives on the heap, and returning the
        // unique_ptr does not move the object itself. The pointer is good for as long as the
        // caller holds the result.
        Opened *p = o.get();
        QObject::connect(o->form, &xform::closed, [p] {
            p->closed = true;
            p->result = p->form->ureturnvalue;
        });
        o->window->show();
        return o;
    }
    // Points the program's settings at a file with the sink's mail settings; to be called before
    // the send dialog is opened. The group file is only named here, not written.
    void mailSettings()
    {
        const QString ini = out(QStringLiteral("sys.ini"));
        SmtpSink::writeMailSettings(ini);
        app.sysini.cinifilename = ini;
        app.groupini.cinifilename = out(QStringLiteral("group.ini"));
    }

    FormFactory factory;
    TestProgram app;
};

TEST_F(LetterFormsTest, TheLetterFormatForTheClientOnlyAndForTheGroup)
{
    auto f = open("sysfrmBriefformat", {Value(QStringLiteral("1200"))});
    ASSERT_TRUE(f->form);
    EXPECT_EQ(f->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Betreff der Gruppe"));
    renderPng(f->window, QStringLiteral("sysfrmBriefformat"));
    typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral("Nur bei uns"));
    // Both print flags are 1 in the definition, so this click clears druckebank.
    f->ctl<QCheckBox>("chkDruckebank")->click();
    f->ctl<QCheckBox>("chkMandant")->click();
    clickButton(f->window, QStringLiteral("Schließen"));
    EXPECT_TRUE(f->closed);
    EXPECT_TRUE(f->result.toBool());
    // The client's version is one string with the parts joined by #|#: subject, introduction, main
    // part, closing and finally the two flags. "10" means druckekopf is still set and druckebank
    // is not. The key is AID followed by the id of the definition.
    EXPECT_EQ(GetManDef(QStringLiteral("AID1200"), QStringLiteral("BFT"), true),
              QStringLiteral("Nur bei uns#|#Liebe Eltern,#|#Text#|#Grüße#|#10"));
    // With the client box ticked, the group's definition keeps its subject.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT betreff FROM sys.auswert")).toString(),
              QStringLiteral("Betreff der Gruppe"));

    // Opened again: the client's version; "Standard" brings the shipped texts, and without
    // the client tick they go to the definition and the client's version is given up.
    auto g = open("sysfrmBriefformat", {Value(QStringLiteral("1200"))});
    EXPECT_EQ(g->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Nur bei uns"));
    EXPECT_TRUE(g->ctl<QCheckBox>("chkMandant")->isChecked());
    EXPECT_FALSE(g->ctl<QCheckBox>("chkDruckebank")->isChecked());
    // Only the fields change here; the texts are stored when the form is closed.
    clickButton(g->window, QStringLiteral("Standard"));
    EXPECT_EQ(g->ctl<QLineEdit>("txtBetreff")->text(), QStringLiteral("Betreff ab Werk"));
    g->ctl<QCheckBox>("chkMandant")->click();
    clickButton(g->window, QStringLiteral("Schließen"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT betreff FROM sys.auswert")).toString(),
              QStringLiteral("Betreff ab Werk"));
    // An empty result shows that the client's version is gone, so it no longer hides the
    // definition just saved.
    EXPECT_EQ(GetManDef(QStringLiteral("AID1200"), QStringLiteral("BFT"), true), QString());

    // Closed unchanged: nothing edited.
    auto h = open("sysfrmBriefformat", {Value(QStringLiteral("1200"))});
    clickButton(h->window, QStringLiteral("Schließen"));
    // The return value tells the caller whether something was edited: true after the first round,
    // false here.
    EXPECT_FALSE(h->result.toBool());
}

TEST_F(LetterFormsTest, AMailTemplateIsCheckedAndStoredAsTheSharedOne)
{
    auto f = open("sysfrmeditmailtemplate", {Value(QStringLiteral("ELTERN")), Value(QStringLiteral("VAR"))});
    ASSERT_TRUE(f->form);
    typeInto(f->ctl<QLineEdit>("txtBetreff"), QStringLiteral("Neues aus der Kita"));
    clickButton(f->window, QStringLiteral("Speichern"));
    // A failed check keeps the window open with its entries, so the rest is filled into the same
    // form.
    EXPECT_FALSE(f->closed);
    EXPECT_TRUE(
        prompter.messages().constLast().contains(QStringLiteral("Name des Templates ist nicht angegeben.")));
    typeInto(f->ctl<QLineEdit>("txtName"), QStringLiteral("Rundbrief"));
    typeInto(f->ctl<QLineEdit>("txtEmpf"), QStringLiteral("eltern@example.org"));
    f->ctl<QPlainTextEdit>("edtText")->setFocus();
    typeKeys(f->ctl<QPlainTextEdit>("edtText"), QStringLiteral("Liebe Eltern, <nachricht>"));
    renderPng(f->window, QStringLiteral("sysfrmeditmailtemplate"));
    clickButton(f->window, QStringLiteral("Speichern"));
    EXPECT_TRUE(f->closed);
    // The last column is the client number; 0 marks the template shared by all clients.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT tmplid, tmplname, betreff, empf, text, mannr FROM sys.mailtmpl")),
              QStringList({QStringLiteral("ELTERN|Rundbrief|Neues aus der Kita|eltern@example.org|"
                                          "Liebe Eltern, <nachricht>|0")}));
    // The editor of the mail runs edits the same template through the controller.
    xMailTemplateController c;
    bool changed = false;
    // Registered before editTemplate, because that call returns only after the dialog has closed.
    whenModal([&](QWidget *w) {
        typeInto(w, QStringLiteral("txtBetreff"), QStringLiteral("Geändert"));
        w->findChild<QCheckBox *>(QStringLiteral("chkMandant"))->click();
        clickButton(w, QStringLiteral("Speichern"));
    });
    changed = c.editTemplate(Value(QStringLiteral("ELTERN")), QStringLiteral("FIX"));
    EXPECT_TRUE(changed);
    // Ticking the client box adds a row for client 5 and leaves the shared one with its old
    // subject, so two rows are expected.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT betreff, mannr FROM sys.mailtmpl ORDER BY idnr")),
              QStringList({QStringLiteral("Neues aus der Kita|0"), QStringLiteral("Geändert|5")}));
}

TEST_F(LetterFormsTest, TheSendDialogPicksRecipientsAndSends)
{
    // A missing mail sink fails the test at once instead of letting the send time out or report
    // something misleading.
    ASSERT_GT(SmtpSink::port(), 0) << "the SMTP fixture is not running";
    mailSettings();
    const QString attachment = out(QStringLiteral("Förderung.xlsx"));
    ASSERT_TRUE(writeFile(attachment, "PK\x03\x04 Tabelle"));
    // The third value comes back as the subject and the fifth as the attachment of the received
    // mail.
    auto f = open("frmsendemail", {Value(QString()), Value(QString()), Value(QStringLiteral("Förderdaten")),
                                   Value(QString()), Value(attachment)});
    ASSERT_TRUE(f->form);
    EXPECT_TRUE(f->ctl<QLineEdit>("txtAbsender")->isReadOnly());
    EXPECT_EQ(f->ctl<QLineEdit>("txtAbsender")->text(), QStringLiteral("kita@sonne.example"));
    // The picker: the facility, the operator, the municipality with an address.
    QStringList rows;
    whenModal([&](QWidget *w) {
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("grdEmpfaenger"));
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            rows << grid->item(r, 0)->text() + u'|' + grid->item(r, 2)->text();
        renderPng(w, QStringLiteral("frmselectemailempfaenger"));
        // Rows count from 0, so this takes the municipality, the third entry.
        doubleClickRow(grid, 2);
    });
    clickButton(f->window, QStringLiteral("cmdEmpfaenger"));
    EXPECT_EQ(rows, QStringList({QStringLiteral("Einrichtung|kita@sonne.example"),
                                 QStringLiteral("Träger|traeger@anna.example"),
                                 QStringLiteral("Gemeinde|rathaus@au.example")}));
    // Cancelling the second picker must add nobody, which is why the mail has just two recipients
    // further down.
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("Abbrechen")); });
    clickButton(f->window, QStringLiteral("cmdKopie"));
    auto *to = f->ctl<xmemoeditbox>("edtEmpfaenger");
    ASSERT_TRUE(to);
    // An address of this run only: the server keeps what earlier runs sent.
    const QString mine = QStringLiteral("senden.") + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                         QStringLiteral("@example.org");
    // The field holds one comma-separated text; the sink must see it as two separate recipients,
    // in the same order.
    to->settext(to->gettext() + QStringLiteral(", ") + mine);
    QPlainTextEdit *text = f->ctl<xedittextbs>("edtText")->Text;
    text->setFocus();
    typeKeys(text, QStringLiteral("Anbei die Daten."));
    renderPng(f->window, QStringLiteral("frmsendemail"));
    clickButton(f->window, QStringLiteral("Senden"));
    EXPECT_EQ(prompter.messages().constLast(), QStringLiteral("Die E-Mail wurde versandt!"));
    EXPECT_TRUE(f->closed);
    const QList<ReceivedMail> got = receivedMails(mine);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().rcpt, QStringList({QStringLiteral("rathaus@au.example"), mine}));
    EXPECT_EQ(got.first().subject, QStringLiteral("Förderdaten"));
    ASSERT_EQ(got.first().attachments.size(), 1);
    // The umlaut in the file name has to survive the encoding of the mail headers.
    EXPECT_EQ(got.first().attachments.first().name, QStringLiteral("Förderung.xlsx"));

    // A client without an address: the dialog with parameters does not open.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET email = ''")));
    EXPECT_FALSE(factory.create(QStringLiteral("frmsendemail"), {Value(QStringLiteral("a@b.de"))}));
    EXPECT_EQ(prompter.messages().constLast(),
              QStringLiteral("Sie haben keine E-Mail-Adresse bei den Angaben zu Ihrer Einrichtung in der "
                             "Mandantenverwaltung hinterlegt!"));
}

TEST_F(LetterFormsTest, ARecipientListHoldsAtMost1024Characters)
{
    struct Case
    {
        // Length of the text already in the field. The limit applies to this plus the new address,
        // without the separator: 1006 + 18 is 1024 and still fits, 1007 + 18 is 1025 and is
        // refused.
        int before;
        bool added;
    };
    // The picked address is "kita@sonne.example" (18 characters).
    const Case cases[] = {{1007, false}, {1006, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        // Each round gets a fresh form, and the previous one is deleted at the end of its round.
        auto f = open("frmsendemail");
        auto *to = f->ctl<xmemoeditbox>("edtEmpfaenger");
        to->settext(QString(c.before, u'x'));
        // OK without choosing a row takes the facility's address, the first in the picker.
        whenModal([](QWidget *w) { clickButton(w, QStringLiteral("OK")); });
        clickButton(f->window, QStringLiteral("cmdEmpfaenger"));
        // An added address brings ", " with it, so 1006 grows to 1006 + 2 + 18 = 1026; a refused
        // one leaves the text at 1007.
        EXPECT_EQ(to->gettext().size(), c.added ? c.before + 2 + 18 : c.before);
        if (!c.added) {
            EXPECT_TRUE(prompter.messages().constLast().startsWith(
                QStringLiteral("Diese E-Mail-Adresse kann nicht mehr hinzugefügt werden!")));
        }
    }
}

} // namespace
} // namespace kita::test
