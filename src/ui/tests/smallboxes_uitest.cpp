// The small boxes of address screens on a sample address form over a client: e-mail,
// web address, phone labels, postcode and town, driven by keys and clicks and checked
// against the database; the document-number and cost-centre boxes.

#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/scopedprocedure.h"
#include "support/widgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/smallboxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QToolTip>
#include <QUrl>

namespace kita::test {
namespace {

// Takes the links the boxes open instead of the desktop.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // The handlers are set for the whole process, and QDesktopServices calls the slot by its name,
    // so "take" must remain a slot with one QUrl argument or the links are no longer caught.
    LinkCatcher()
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
    }
    // Gives the three schemes back to the desktop, so that the catcher works only as long as the
    // test that declares it.
    ~LinkCatcher() override
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Addresses in the order they were opened. toString() returns the readable form, which is why
    // the tests can compare an unescaped "ü".
    QStringList opened;
public Q_SLOTS:
    void take(const QUrl &url) { opened << url.toString(); }
};

// The sample address form: name, the e-mail and web boxes, two phone numbers with
// their labels, and the postcode-town box.
xemform *demadresse()
{
    auto bo = BoFactory::catalogueBo(QStringLiteral("ad"));
    // The object is moved into the form below, so its properties have to be set before that.
    bo->cname = QStringLiteral("Adresse");
    bo->cautokeymode = QStringLiteral("Md");
    auto *f = new xemform(std::move(bo));
    f->ccaption = QStringLiteral("Adresse");
    f->cname = QStringLiteral("demTestAdresse");
    xeditmodulframe *em = f->emframe();
    FormBuilder b(em, QStringLiteral("adressen"));
    b.field(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    b.field(QStringLiteral("Anschrift"), new xplzorttextbox(QStringLiteral("Anschrift"), em));
    // The third phone item of the record has no box here. The second argument is the default
    // label, shown in place of an empty stored item.
    auto *tel1 = new xtxtteltyp(QStringLiteral("txtTelTyp1"), QStringLiteral("Tel-Privat"), em);
    b.field(QStringLiteral("Telefon 1"), tel1);
    auto *tel2 = new xtxtteltyp(QStringLiteral("txtTelTyp2"), QStringLiteral("Handy"), em);
    // Both labels share the column telbez, whose items are parted by "|". Index 2 takes the second
    // item; the first box keeps its preset index and takes the first.
    tel2->nfieldidx = 2;
    b.field(QStringLiteral("Telefon 2"), tel2);
    b.field(QStringLiteral("E-Mail"), new xemailtextbox(QStringLiteral("txtEMail"), em));
    auto *url = new xurltextbox(QStringLiteral("txtWebsite"), em);
    // The web box is told its column by name, whereas the e-mail box gets none here and still
    // saves to "email".
    url->setField(QStringLiteral("website"));
    b.field(QStringLiteral("Webseite"), url);
    b.stretch();
    return f;
}

class AddressBoxes : public ClientFixture
{
protected:
    AddressBoxes() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        // The base sets up the database first, since db() is used from here on. A failed ASSERT in
        // SetUp skips the test body, but TearDown still runs.
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        // The two towns that the completions and notices of the postcode tests draw on.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysplz2 (idnr, plz, ort) VALUES "
                                             "(1, '86150', 'Augsburg'), (2, '97070', 'Würzburg')")));
        // telbez '|Tel-Arbeit|' holds three items: an empty one, "Tel-Arbeit" and another empty
        // one.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, telbez, telnum, email, "
                                             "plz, wohnort) VALUES (7, 'Huber', '|Tel-Arbeit|', '1|2|', "
                                             "'huber@example.de', '86150', 'Augsburg')")));
        // From here a message must be announced with expectMessage before the step that raises it;
        // one that was not is reported in TearDown.
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        // The form goes first, so that a message raised while it closes is still counted below. If
        // no form was opened the pointer is null and delete does nothing.
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Takes the number of a stored address, or "~NEW~" for a new record.
    void openOn(const Value &key)
    {
        form = demadresse();
        ASSERT_TRUE(form->open(key));
        form->resize(520, 360);
        form->show();
        // Focus changes drive the checks of the boxes, so the window must be active and on screen
        // before keys are sent.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    template <class W> W *ctl(const char *name) const
    {
        return control<W>(form.data(), QString::fromLatin1(name));
    }
    // Reads the column from the database and not from the form, so it shows what was really saved.
    // A column name cannot be bound as a parameter, hence the arg(); the key is bound.
    QString field(qint64 adrnr, const char *name)
    {
        return db()
            .selectValue(
                QStringLiteral("SELECT %1 FROM main.adressen WHERE adrnr = ?").arg(QString::fromLatin1(name)),
                {Value(adrnr)})
            .toString();
    }
    // Becomes null by itself when the form is destroyed elsewhere, so the delete in TearDown
    // cannot hit it twice.
    QPointer<xemform> form;
};

TEST_F(AddressBoxes, DoubtfulEmailWarnsYetIsSavedAndTheLinksOpen)
{
    LinkCatcher links;
    openOn(Value(qint64(7)));
    auto *mail = ctl<xemailtextbox>("txtEMail");
    EXPECT_EQ(mail->text->text(), QStringLiteral("huber@example.de"));

    // Leaving unchanged warns nothing; an address with an umlaut warns and stays.
    mail->text->setFocus();
    // No message is announced yet, so a warning on this unchanged address would make TearDown
    // fail.
    press(mail->text, Qt::Key_Tab);
    // Announced before typing because typeInto, without After::Stay, also leaves the box, and
    // leaving is what starts the check.
    prompter.expectMessage(QStringLiteral("Die angegebene E-Mail-Adresse ist möglicherweise nicht korrekt!"));
    typeInto(mail->text, QStringLiteral("jürgen@kita.de"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    // The doubtful address is still used as typed; the warning does not block the link.
    clickButton(mail, QStringLiteral("cmdEMail"));
    EXPECT_EQ(links.opened, QStringList{QStringLiteral("mailto:jürgen@kita.de")});

    auto *url = ctl<xurltextbox>("txtWebsite");
    prompter.expectMessage(QStringLiteral("Sie haben keine Adresse für eine Webseite angegeben!"));
    url->Text->setFocus();
    // F3 on the empty box tries to open the page as the button does, but ends in the message and
    // adds no link.
    press(url->Text, Qt::Key_F3);
    typeInto(url->Text, QStringLiteral("www.kita-sonne.de"), After::Stay);
    clickButton(url, QStringLiteral("cmdGotoURL"));
    EXPECT_EQ(links.opened.value(1), QStringLiteral("http://www.kita-sonne.de"));
    renderPng(form, QStringLiteral("smallboxes_adresse"));

    press(url->Text, Qt::Key_F6);
    EXPECT_EQ(field(7, "email"), QStringLiteral("jürgen@kita.de"));
    EXPECT_EQ(field(7, "website"), QStringLiteral("www.kita-sonne.de"));
}

TEST_F(AddressBoxes, EmptyEmailAddressIsNotSent)
{
    LinkCatcher links;
    openOn(Value(QStringLiteral("~NEW~")));
    auto *mail = ctl<xemailtextbox>("txtEMail");
    prompter.expectMessage(QStringLiteral("Sie haben keine E-Mail-Adresse angegeben!"));
    mail->text->setFocus();
    // A double click in the box acts like its button. With no address there is only the message,
    // and the catcher stays empty.
    QTest::mouseDClick(mail->text, Qt::LeftButton);
    EXPECT_TRUE(links.opened.isEmpty());
}

TEST_F(AddressBoxes, PhoneLabelsShowTheDefaultAndStoreItEmpty)
{
    openOn(Value(qint64(7)));
    auto *tel1 = ctl<xtxtteltyp>("txtTelTyp1");
    auto *tel2 = ctl<xtxtteltyp>("txtTelTyp2");
    EXPECT_EQ(tel1->text(), QStringLiteral("Tel-Privat")); // stored empty
    EXPECT_EQ(tel2->text(), QStringLiteral("Tel-Arbeit"));
    // The labels are reached by mouse only, so Tab passes over them on the way through the form.
    EXPECT_EQ(tel1->focusPolicy(), Qt::ClickFocus);

    typeInto(tel1, QStringLiteral("Tel-Arbeit"), After::Stay);
    // "Handy" is the default of the second box, so it is stored as an empty item, while
    // "Tel-Arbeit" differs from the first box's default "Tel-Privat" and is written out. Together:
    // "Tel-Arbeit", "|", empty, "|", empty.
    typeInto(tel2, QStringLiteral("Handy"), After::Stay);
    press(tel2, Qt::Key_F6);
    EXPECT_EQ(field(7, "telbez"), QStringLiteral("Tel-Arbeit||")); // the third, empty item stays
    // Saving the labels must leave the numbers in their own column as they were.
    EXPECT_EQ(field(7, "telnum"), QStringLiteral("1|2|"));

    // The second label into an empty field: an empty first item, "|" and the label;
    // a label that only begins with the default is kept.
    openOn(Value(QStringLiteral("~NEW~")));
    // The key of the new record is not known to the test, so the name serves to find the row
    // afterwards.
    typeInto(ctl<QLineEdit>("txtName"), QStringLiteral("Neu"), After::Stay);
    typeInto(ctl<xtxtteltyp>("txtTelTyp2"), QStringLiteral("Handy 2"), After::Stay);
    press(ctl<QWidget>("txtName"), Qt::Key_F6);
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT telbez FROM main.adressen WHERE name = 'Neu'")).toString(),
        QStringLiteral("|Handy 2"));
}

TEST_F(AddressBoxes, PostcodeFillsOnlyAnEmptyTownAndWarnsWithoutHolding)
{
    openOn(Value(QStringLiteral("~NEW~")));
    auto *box = ctl<xplzorttextbox>("Anschrift");
    typeInto(ctl<QLineEdit>("txtName"), QStringLiteral("Meier"));
    // Leaving the postcode with the town still empty looks up 86150 and fills in Augsburg; a
    // matching pair gives no notice.
    typeInto(box->txtPLZ, QStringLiteral("86150"));
    EXPECT_EQ(box->txtOrt->text(), QStringLiteral("Augsburg"));
    EXPECT_TRUE(box->lastnotice.isEmpty());

    // A changed postcode leaves the filled town alone and warns once the box is left.
    typeInto(box->txtPLZ, QStringLiteral("97070"), After::Stay);
    ctl<QWidget>("txtName")->setFocus();
    // Lets events still waiting after the change of focus run before the notice is read.
    QApplication::processEvents();
    EXPECT_EQ(box->txtOrt->text(), QStringLiteral("Augsburg"));
    EXPECT_EQ(box->lastnotice,
              QStringLiteral(
                  "Zur Postleitzahl 97070 wurde 'Würzburg' statt 'Augsburg' als gültiger Ort gefunden."));
    EXPECT_EQ(QApplication::focusWidget(), ctl<QWidget>("txtName")); // the notice holds no focus

    // A town completes an empty postcode; a lower-case town and country code are mended.
    typeInto(box->txtPLZ, QString());
    // The lookup ignores case: "würzburg" finds the row 'Würzburg', takes over its spelling and
    // brings 97070 into the emptied postcode.
    typeInto(box->txtOrt, QStringLiteral("würzburg"));
    EXPECT_EQ(box->txtOrt->text(), QStringLiteral("Würzburg"));
    EXPECT_EQ(box->txtPLZ->text(), QStringLiteral("97070"));
    typeInto(box->txtLKZ, QStringLiteral("d"));
    EXPECT_EQ(box->txtLKZ->text(), QStringLiteral("D"));
    renderPng(form, QStringLiteral("smallboxes_anschrift"));

    press(ctl<QWidget>("txtName"), Qt::Key_F6);
    // Joins the three columns so that one comparison covers them. A NULL in one of them makes the
    // whole result NULL and the test fails.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT lkz || '/' || plz || '/' || wohnort FROM main.adressen "
                                              "WHERE name = 'Meier'"))
                  .toString(),
              QStringLiteral("D/97070/Würzburg"));
}

TEST_F(AddressBoxes, PostcodeBoxChecksTheLengthAndLeavesForeignAddressesAlone)
{
    openOn(Value(QStringLiteral("~NEW~")));
    auto *box = ctl<xplzorttextbox>("Anschrift");
    const struct
    {
        // The first three are typed in, the last two are the town and the notice expected
        // afterwards.
        const char *lkz, *plz, *ort, *town, *notice;
    } cases[] = {
        {"", "8615", "Augsburg", "Augsburg", "Ungültige Postleitzahl '8615'"},
        {"", "861500", "", "", ""}, // no completion of a postcode of six
        {"A", "86150", "", "", ""}, // foreign: neither completed nor checked
        {"A", "8615", "Wien", "Wien", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plz);
        // One box serves all rows, so each row overwrites all three parts. Country and town come
        // before the postcode, so that they are in place when the postcode is left and checked.
        typeInto(box->txtLKZ, QString::fromUtf8(c.lkz));
        typeInto(box->txtOrt, QString::fromUtf8(c.ort));
        typeInto(box->txtPLZ, QString::fromUtf8(c.plz));
        ctl<QWidget>("txtName")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(box->txtOrt->text(), QString::fromUtf8(c.town));
        // Also shows that a notice goes away again: the first row sets one, and the second expects
        // it empty.
        EXPECT_EQ(box->lastnotice, QString::fromUtf8(c.notice));
    }
}

// The schema has to be registered before the setup is put together, and a base class initialiser
// has no room for a statement of its own; hence this function.
ClientSetup withClientTables()
{
    registerClientSchema();
    return ClientSetup().client(QStringLiteral("K1"), 1).clientTables();
}

class OtherBoxes : public ClientFixture
{
protected:
    OtherBoxes() : ClientFixture(withClientTables()) {}
    // The layout makes the box a child of the form, which then deletes it. "txtOther" gives the
    // focus somewhere to go when the box is left, and afterforminit() runs once both controls are
    // in. Call it once per test, as a widget takes only one layout.
    void show(QWidget *w)
    {
        form.resize(360, 120);
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(w);
        lay->addWidget(new xtextbox(QStringLiteral("txtOther"), &form));
        form.afterforminit();
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    xform form;
};

TEST_F(OtherBoxes, DocumentNumberIsProposedWithoutBeingTaken)
{
    auto *box = new xvorgnrtextbox(QStringLiteral("Rechnungsnummer"));
    box->leditnr = true;
    QStringList confirmed;
    // Collects the numbers the box hands on. At the end only "R-78" is in the list, so neither a
    // proposal nor the refused "R-77" gets this far.
    box->setdatafield = [&](const QString &nr) { confirmed << nr; };
    show(box);
    box->createnr();
    const QString first = box->txtNr->text();
    EXPECT_EQ(first, QStringLiteral("25-00001"));
    // A second proposal gives the same number, so asking for one does not advance the counter.
    box->createnr();
    EXPECT_EQ(box->txtNr->text(), first); // not consumed

    // The sub-kind is left out of the counter with the option.
    ctx.setOption(QStringLiteral("ignorevorgnrtype"), Value(true));
    // With the option set the "X" is dropped: ctype stays empty and the number is still the first
    // one, not one from a counter of its own.
    box->createnr(QStringLiteral("X"));
    EXPECT_TRUE(box->ctype.isEmpty());
    EXPECT_EQ(box->txtNr->text(), first);

    // Typing over the proposal asks, No as default; No restores it.
    prompter.allowMessages(false);
    // The last argument is the answer given: false puts the proposal back, true in the second
    // round keeps the typed number and passes it to setdatafield.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die vorgegebene Nummer überschreiben?"), false);
    typeInto(box->txtNr, QStringLiteral("R-77"));
    EXPECT_EQ(box->txtNr->text(), first);
    prompter.expectQuestion(QStringLiteral("Wollen Sie die vorgegebene Nummer überschreiben?"), true);
    typeInto(box->txtNr, QStringLiteral("R-78"));
    EXPECT_EQ(confirmed, QStringList{QStringLiteral("R-78")});
    renderPng(&form, QStringLiteral("smallboxes_vorgnr"));

    // Showing an existing number locks the box and takes its configuration button away.
    box->showvalue(QStringLiteral("25-00009"));
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->cmdConfig->isHidden());
    EXPECT_TRUE(prompter.satisfied());
}

TEST_F(OtherBoxes, CostCentreLengthFollowsTheFeeProcedure)
{
    FeeProcedureTraits t;
    t.key = QStringLiteral("ZZKST");
    t.costCentreLength = 4;
    // The procedure exists as long as this variable, so it needs a name and must outlive the loop.
    const ScopedProcedure row(t);
    const struct
    {
        const char *procedure;
        int length;
    } cases[] = {{"ZZKST", 4}, {"", 10}};
    for (const auto &c : cases) {
        // Set before the box is built; each pass makes a new box, which takes its length from the
        // procedure chosen then. Ten digits are typed: "ZZKST" keeps four of them, no procedure
        // keeps all ten.
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QString::fromLatin1(c.procedure)));
        txtkst box;
        box.show();
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("1234567890"));
        EXPECT_EQ(box.text().size(), c.length) << c.procedure;
        EXPECT_EQ(box.controlsource, QStringLiteral("kst"));
    }
}

} // namespace
} // namespace kita::test

#include "smallboxes_uitest.moc"
