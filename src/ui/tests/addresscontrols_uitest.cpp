// The address controls over a client: the finder and the name boxes with the address
// pick form, the address block, the linked-address module and the items box, driven by
// keys and clicks and checked against the database.

#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/addressblock.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/memovalue.h"

#include <QApplication>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Called for the argument of the base class constructor, so the schema is registered before
// ClientFixture receives the setup.
ClientSetup withTables()
{
    registerClientSchema();
    return ClientSetup().client(QStringLiteral("K1"), 1).clientTables();
}

// Gives a test a client with five addresses and an empty form to put a control on. The tests rely
// on the keys that follow from the order of insertion: 1 Meier Anna, 2 Meier Bernd, 3 Müller Jörg,
// 4 Huber Eva, 5 Schmid Ute. A new address belongs at the end of the list, and the counts of 5 and
// the searches by name beginnings have to be checked against it.
class AddressFixture : public ClientFixture
{
protected:
    AddressFixture() : ClientFixture(withTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db()));
        // The pick form is created by name through the factory, so it must be registered before a
        // control looks up an address.
        registerAddressPickForms(formFactory());
        // Through the business object, so that the key counter knows them: keys 1 to 5.
        const struct
        {
            // telbez and telnum are parallel lists separated by "|". For Schmid the first number
            // "0821 1" has an empty kind and the second, "0171 2", has "Tel-Arbeit"; the address
            // block test builds on this.
            const char *name, *vorname, *plz, *ort, *telbez, *telnum;
        } addresses[] = {{"Meier", "Anna", "86150", "Augsburg", "", ""},
                         {"Meier", "Bernd", "", "", "", ""},
                         {"Müller", "Jörg", "", "", "", ""},
                         {"Huber", "Eva", "", "", "", ""},
                         {"Schmid", "Ute", "86150", "Augsburg", "|Tel-Arbeit|", "0821 1|0171 2|"}};
        auto bo = BoFactory::catalogueBo(QStringLiteral("ad"));
        bo->cautokeymode = QStringLiteral("Md");
        for (const auto &a : addresses) {
            ASSERT_TRUE(bo->new_());
            const char *fields[] = {"name", "vorname", "plz", "wohnort", "telbez", "telnum"};
            const char *values[] = {a.name, a.vorname, a.plz, a.ort, a.telbez, a.telnum};
            for (int i = 0; i < 6; ++i)
                bo->ds.set(QString::fromLatin1(fields[i]), Value(QString::fromUtf8(values[i])));
            ASSERT_TRUE(bo->write());
        }
        // Set after the seeding, so it covers the test itself. TearDown() then demands that no
        // message came unannounced and that no announced one is left over.
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // To be called once per test, since a widget takes just one layout. The layout hands the
    // control to the form, which deletes it. The second text box gives the focus somewhere to go
    // when Tab leaves the control; without it the leaving could not be tested. A failed ASSERT in
    // here ends this helper, not the calling test.
    void show(QWidget *w)
    {
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(w);
        other = new xtextbox(QStringLiteral("txtOther"), &form);
        lay->addWidget(other);
        form.resize(460, 90);
        form.afterforminit();
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // After a modal form the offscreen platform leaves no active window.
    void activate()
    {
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
    // Counts the rows of every client, with no filter on mnr. The table name goes into the
    // statement as text, so it is for literals in the tests.
    qint64 count(const char *table)
    {
        return db()
            .selectValue(QStringLiteral("SELECT count(*) FROM main.") + QString::fromLatin1(table))
            .toInt();
    }
    // Answers the pick form: the rows it shows, then picks row (or closes for -1).
    void answerPick(int row, QStringList *shown = nullptr, int *selected = nullptr, const char *png = nullptr)
    {
        // The answer has to be set up before the action that opens the form, because that action
        // does not return until the form is closed. The pointers are copied into the handler, so
        // the variables behind them must live until then.
        whenModal([=](QWidget *w) {
            if (png)
                renderPng(w, QString::fromLatin1(png));
            auto *list = w->findChild<QTableView *>();
            ASSERT_NE(list, nullptr);
            if (shown)
                for (int r = 0; r < list->model()->rowCount(); ++r)
                    *shown << list->model()->index(r, 0).data().toString().trimmed();
            // Read before the row is changed below, so it reports the form's own preselection.
            if (selected)
                *selected = list->currentIndex().row();
            if (row < 0) {
                QTest::keyClick(list, Qt::Key_Escape);
                return;
            }
            list->setCurrentIndex(list->model()->index(row, 0));
            clickButton(w, QStringLiteral("cmdDsPick"));
        });
    }
    xform form;
    xtextbox *other = nullptr;
};

// A lookup belongs to leaving the whole control, not to moving between its two boxes. "hub"
// matches Huber alone, whatever the case, so address 4 is bound without a list and both boxes are
// filled from the record.
TEST_F(AddressFixture, FinderBindsASingleMatchAtOnceAndLooksUpOnlyWhenLeft)
{
    auto *finder = new xadressfinder(QStringLiteral("adrFaAdrnr"));
    QList<qint64> changes;
    finder->onadresschanged = [&](qint64 k) { changes << k; };
    show(finder);
    EXPECT_EQ(finder->cwherefield, QStringLiteral("a.Adrnr"));
    typeInto(finder->txtName, QStringLiteral("hub")); // to the first-name box: no lookup
    EXPECT_EQ(finder->nadrnr, 0);
    EXPECT_EQ(QApplication::focusWidget(), finder->txtVorname);
    press(finder->txtVorname, Qt::Key_Tab); // leaving the finder: one match, bound without the list
    EXPECT_EQ(finder->nadrnr, 4);
    EXPECT_EQ(finder->txtName->text(), QStringLiteral("Huber"));
    EXPECT_EQ(finder->txtVorname->text(), QStringLiteral("Eva"));
    EXPECT_EQ(changes, QList<qint64>{4});
    renderPng(&form, QStringLiteral("address_finder"));

    // The same name again with a trailing blank looks nothing up; clearing both unbinds.
    typeInto(finder->txtName, QStringLiteral("Huber "));
    press(finder->txtVorname, Qt::Key_Tab);
    EXPECT_EQ(finder->nadrnr, 4);
    typeInto(finder->txtName, QString());
    typeInto(finder->txtVorname, QString());
    EXPECT_EQ(finder->nadrnr, 0);
    // Two entries prove two things: the repeated name reported no change, and emptying the boxes
    // reported the 0 once, not once per box.
    EXPECT_EQ(changes, (QList<qint64>{4, 0}));
}

// "Mei" matches addresses 1 and 2, so the list opens, and its row 1 is Bernd with key 2. The
// second half starts with that address bound, to show that closing the list gives up the old
// binding but not the typed name.
TEST_F(AddressFixture, FinderListsSeveralMatchesAndKeepsANewPersonWhenCancelled)
{
    auto *finder = new xadressfinder(QStringLiteral("adrFaAdrnr"));
    show(finder);
    QStringList shown;
    int selected = -1;
    answerPick(1, &shown, &selected, "address_pickform");
    typeInto(finder->txtName, QStringLiteral("Mei"));
    press(finder->txtVorname, Qt::Key_Tab);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Meier"), QStringLiteral("Meier")}));
    EXPECT_EQ(selected, 0); // the first row is selected
    EXPECT_EQ(finder->nadrnr, 2);
    EXPECT_EQ(finder->txtVorname->text(), QStringLiteral("Bernd"));
    activate();

    // Closing the list without a choice keeps the typed name as a new person.
    answerPick(-1);
    // Clearing the first name next makes the search ambiguous again: "Meier" alone fits both Anna
    // and Bernd.
    typeInto(finder->txtName, QStringLiteral("Meier"));
    typeInto(finder->txtVorname, QString());
    EXPECT_EQ(finder->nadrnr, 0);
    EXPECT_EQ(finder->txtName->text(), QStringLiteral("Meier"));
}

TEST_F(AddressFixture, LookupRefusesAnUnknownNameAndTheFocusStays)
{
    auto *lookup = new xadresslookup(QStringLiteral("adrFaAdrnr"));
    show(lookup);
    // A quote and a statement in the name are only searched for.
    prompter.expectMessage(QStringLiteral("Keine Adresse mit dem angegebenen Namen gefunden!"));
    // Matches none of the five names. The count of 5 below shows that the text did not run as a
    // statement.
    typeInto(lookup->txtName, QStringLiteral("O'Neil%_'; DELETE FROM adressen; --"));
    press(lookup->txtVorname, Qt::Key_Tab);
    // Lets pending focus events run first, so that the check sees where the focus finally rests.
    QApplication::processEvents();
    EXPECT_TRUE(lookup->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(count("adressen"), 5);

    // The magnifier always lists, even for one match.
    answerPick(0);
    // Stays in the name box, so that the click on the magnifier starts the lookup and not the move
    // to the next box. "Müll" fits address 3 alone, and it is still picked from the list.
    typeInto(lookup->txtName, QStringLiteral("Müll"), After::Stay);
    clickButton(lookup, QStringLiteral("cmdFindAdress"));
    EXPECT_EQ(lookup->nadrnr, 3);
}

// A first name without a name is refused when the finder is left. The first finder test empties
// both boxes without setting leditmode, and there this simply unbinds the address.
TEST_F(AddressFixture, FinderInEditModeRefusesAnEmptyName)
{
    auto *finder = new xadressfinder(QStringLiteral("adrFaAdrnr"));
    finder->leditmode = true;
    show(finder);
    typeInto(finder->txtVorname, QStringLiteral("Eva"), After::Stay);
    prompter.expectMessage(QStringLiteral("Bitte geben Sie einen Namen an!"));
    press(finder->txtVorname, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(finder->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(AddressFixture, NameBoxSearchesAsTypedShowsASingleMatchInModeTwoAndReadsByKey)
{
    auto *box = new xadrnametextbox(QStringLiteral("adrNaAdrnr"));
    // Makes the box open the list even for a single match. "Hub" and "E" fit address 4 alone, yet
    // the form below shows one row and waits for a choice.
    box->lalwaysselect = true;
    show(box);
    int selected = -1;
    QStringList shown;
    answerPick(0, &shown, &selected);
    typeInto(box->txtName, QStringLiteral("Hub"));
    typeInto(box->txtVorname, QStringLiteral("E"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Huber")});
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(box->nadrnr, 4);
    activate();

    // getvalue on a changed box runs the lookup before it answers.
    box->txtName->setFocus();
    box->txtName->setText(QStringLiteral("Müller"));
    box->txtVorname->clear();
    // Prepared before getvalue(), which opens the list itself and returns when a row has been
    // picked: here 3 for Müller.
    answerPick(0);
    EXPECT_EQ(box->getvalue(), 3);

    box->setvalue(1);
    EXPECT_EQ(box->txtVorname->text(), QStringLiteral("Anna"));
    // Changed after address 1 has been read, so that the failing setadress(2) has an earlier
    // binding to keep. The message names the table that cannot be opened.
    box->cadresstable = QStringLiteral("Fehlt");
    prompter.expectMessage(QStringLiteral("Tabelle 'Fehlt' kann nicht geöffnet werden!"));
    box->setadress(2);
    EXPECT_EQ(box->nadrnr, 1); // kept
}

// The address edit form of the addresses: here it hands back a fixed key (-1: cancelled).
class FakeAddressEdit : public ManagedForm
{
public:
    FakeAddressEdit(QStringList *calls, const QList<Value> &params, qint64 result) : m_result(result)
    {
        // Recorded on construction, so calls shows what a control asked for: "~NEW~" for a new
        // address or a key as text. The list must outlive the form.
        calls->append(params.value(0).toString());
    }
    QString name() const override { return QStringLiteral("demEineAdresse"); }
    QString caption() const override { return QString(); }
    bool isModal() const override { return true; }
    Value run() override { return Value(m_result); }
    void activate() override {}
    // Deletes itself, so it has to be created with new, as the factory entry in the test below
    // does, and must not be touched after release().
    void release() override { delete this; }
    QObject *object() override { return nullptr; }

private:
    qint64 m_result;
};

TEST_F(AddressFixture, FieldVariantsCreateTheMissingAddressInTheEditForm)
{
    QStringList calls;
    qint64 result = -1;
    // The entry refers to calls and result instead of copying them. Setting result before an
    // action therefore decides what the next edit form hands back.
    formFactory().add(QStringLiteral("demEineAdresse"), [&](const QList<Value> &p) -> ManagedForm * {
        return new FakeAddressEdit(&calls, p, result);
    });
    auto *field = new xadrfield(QStringLiteral("adrFaAdrnr"));
    show(field);

    // No match: the edit form opens for a new address; cancelled, the focus stays.
    typeInto(field->txtName, QStringLiteral("Neuling"));
    press(field->txtVorname, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(calls, QStringList{QStringLiteral("~NEW~")});
    EXPECT_TRUE(field->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(field->nadrnr, 0);

    // Saved there, the new address is bound.
    result = 4;
    // The box still holds "Neuling", so leaving it again finds no match and opens the form a
    // second time. This time it hands back 4, and the boxes take the name of that address.
    field->txtVorname->setFocus();
    press(field->txtVorname, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(field->nadrnr, 4);
    EXPECT_EQ(field->txtName->text(), QStringLiteral("Huber"));

    // The edit button edits the bound address.
    calls.clear();
    result = 3;
    // Cleared because the typing above may have set it; the check after the click then shows the
    // effect of the edit button alone.
    form.leditaction = false;
    clickButton(field, QStringLiteral("cmdEditAdress"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("4")});
    EXPECT_EQ(field->nadrnr, 3);
    EXPECT_FALSE(form.leditaction); // a changed address does not mark the form

    auto *finderField = new xadressfield(QStringLiteral("adrFbAdrnr"), &form);
    // Added to the layout that show() made, since a second show() would need a second layout. A
    // child added to a form already visible has to be shown itself.
    form.layout()->addWidget(finderField);
    finderField->show();
    calls.clear();
    result = 2;
    clickButton(finderField, QStringLiteral("cmdEditAdress"));
    // This control has no address yet, so its button asks for a new one, whereas the bound field
    // above passed on its key 4.
    EXPECT_EQ(calls, QStringList{QStringLiteral("~NEW~")});
    EXPECT_EQ(finderField->nadrnr, 2);
    EXPECT_TRUE(form.leditaction); // the finder's field variant marks it
}

// Drives the pick form directly through the factory. The choice comes back in two ways, as the
// result of run() and in the shared slot, and the slot is the only way when no form is created. It
// is therefore set to 0 before each part, so that an old key cannot pass for a new one.
TEST_F(AddressFixture, PickFormByNameHandsBackTheChosenAddress)
{
    pickadressslot() = 0;
    answerPick(1);
    ManagedForm *f =
        formFactory().create(QStringLiteral("xpickadressform"),
                             {Value(QStringLiteral("mei#")), Value(qint64(0)), Value(QString())});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), QStringLiteral("Adresse auswählen"));
    // The value is taken before release(), after which the form must not be used. "mei" lists Anna
    // and Bernd, and row 1 gives key 2.
    const Value r = f->run();
    f->release();
    EXPECT_EQ(r.toString(), QStringLiteral("2"));
    EXPECT_EQ(pickadressslot().value_or(0), 2);

    // Mode 1 with one match takes it without the form; no match opens nothing.
    pickadressslot() = 0;
    // "hu" fits Huber alone: the factory returns nullptr and the slot holds 4. A caller must
    // therefore read the slot before taking nullptr for a cancelled choice.
    EXPECT_EQ(formFactory().create(QStringLiteral("xpickadressform"),
                                   {Value(QStringLiteral("hu##0")), Value(qint64(1))}),
              nullptr);
    EXPECT_EQ(pickadressslot().value_or(0), 4);
    pickadressslot() = 0;
    EXPECT_EQ(formFactory().create(QStringLiteral("xpickadressform"),
                                   {Value(QStringLiteral("Zz##0")), Value(qint64(2))}),
              nullptr);
    EXPECT_EQ(pickadressslot().value_or(0), 0);
    // Empties the slot, which outlives the test, so that a later test does not find a value in it.
    pickadressslot().reset();
}

TEST_F(AddressFixture, AddressBlockSplitsAndJoinsThePhonesAndHandsDoubleClicksOn)
{
    // Children, links and account are written before beginnedit() reads the address, or the block
    // would not show them. The two links give address 5 two children.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, gebdatum, mnr) VALUES "
                       "(11, 'Schmid', 'Lea', '2021-03-04', 1), (12, 'Schmid', 'Tom', '2019-07-01', 1)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.erzber (idnr, adrnr, kindnr, erzber, mnr) VALUES "
                                         "(1, 5, 11, 1, 1), (2, 5, 12, 1, 1)")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET iban = 'DE89370400440532013000', bic = "
                                         "'COBADEFFXXX', blz = '37040044', kontonr = '532013000', bankname = "
                                         "'Commerzbank', kontoinh = 'Ute Schmid' WHERE adrnr = 5")));
    auto *block = new adrblock(QStringLiteral("Adresse1"));
    QStringList moved;
    block->movevalue = [&](const QString &field, const Value &v, const QString &panel) {
        // Joins field, value and panel into one text, so that a single comparison checks all three
        // and also the order of the calls.
        moved << field + u'=' + v.toString() + u'@' + panel;
    };
    show(block);
    form.resize(900, 620);
    ASSERT_TRUE(block->em()->beginnedit(Value(qint64(5))));
    EXPECT_EQ(block->lblCaption->text(), QStringLiteral("Adresse 2"));
    // The stored kinds are "|Tel-Arbeit|": the empty first item shows as the default "Tel-Privat",
    // and the second shows as stored, beside the second number.
    EXPECT_EQ(block->txtTelTyp1->text(), QStringLiteral("Tel-Privat"));
    EXPECT_EQ(block->txtTelTyp2->text(), QStringLiteral("Tel-Arbeit"));
    EXPECT_EQ(block->txtVarTel2->text(), QStringLiteral("0171 2"));
    // Lea was inserted first and has the lower key, so the expected text, with the elder Tom
    // first, shows that the block does not simply follow the order of insertion.
    EXPECT_EQ(block->txtKinder->toPlainText(),
              QStringLiteral("Tom Schmid, geb. 01.07.2019\nLea Schmid, geb. 04.03.2021"));

    // A box inside a nested control is reported with the name of that control in front,
    // "Anschrift.txtPLZ", and a box of the block itself by its own name.
    QTest::mouseDClick(block->Anschrift->txtPLZ, Qt::LeftButton);
    QTest::mouseDClick(control<QWidget>(block, QStringLiteral("txtName")), Qt::LeftButton);
    EXPECT_EQ(moved, (QStringList{QStringLiteral("Anschrift.txtPLZ=86150@Adresse1"),
                                  QStringLiteral("txtName=Schmid@Adresse1")}));
    renderPng(&form, QStringLiteral("address_block"));

    // The IBAN carries the whole account along on request, else itself alone.
    moved.clear();
    prompter.expectQuestion(
        QStringLiteral("Möchten Sie die komplette Bankverbindung auf die Zieladresse übertragen?"), true);
    QTest::mouseDClick(block->Bank->txtIBAN, Qt::LeftButton);
    // The six values must come in this order. The account holder has no "Bank." in front because
    // it is a field of the block, not of the bank control.
    EXPECT_EQ(moved, (QStringList{QStringLiteral("Bank.txtName=Commerzbank@Adresse1"),
                                  QStringLiteral("Bank.txtBIC=COBADEFFXXX@Adresse1"),
                                  QStringLiteral("Bank.txtIBAN=DE89370400440532013000@Adresse1"),
                                  QStringLiteral("Bank.txtBLZ=37040044@Adresse1"),
                                  QStringLiteral("Bank.txtKontoNr=532013000@Adresse1"),
                                  QStringLiteral("txtKontoinh=Ute Schmid@Adresse1")}));
    moved.clear();
    prompter.expectQuestion(QStringLiteral("Möchten Sie die komplette Bankverbindung"), false);
    QTest::mouseDClick(block->Bank->txtIBAN, Qt::LeftButton);
    EXPECT_EQ(moved, QStringList{QStringLiteral("Bank.txtIBAN=DE89370400440532013000@Adresse1")});

    // Both kinds at their defaults store two empty items.
    typeInto(block->txtTelTyp2, QStringLiteral("Handy"));
    typeInto(block->txtVarTel1, QStringLiteral(" 0821 9 "));
    ASSERT_TRUE(block->em()->endedit());
    // telbez ends as "||", three empty items, because the first kind was at its default already
    // and "Handy" is the default of the second. The first number loses its outer blanks, and the
    // untouched second one stays: "0821 9|0171 2|".
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT telbez || '/' || telnum FROM main.adressen WHERE adrnr = 5"))
            .toString(),
        QStringLiteral("||/0821 9|0171 2|"));
}

// The sample guardian form: the link record ERZBER owns its address.
xemform *demerzber()
{
    auto owner = BoFactory::catalogueBo(QStringLiteral("eb"));
    owner->cname = QStringLiteral("Erziehungsberechtigter");
    owner->cautokeymode = QStringLiteral("Md");
    auto module = std::make_unique<emverbundadr>(std::move(owner));
    // The plain pointer is taken before the module is moved into the form, which owns it from then
    // on. It is needed for the address frame below and is valid as long as the form lives.
    emverbundadr *em = module.get();
    auto *f = new xemform(std::move(module));
    f->ccaption = QStringLiteral("Erziehungsberechtigter");
    f->cname = QStringLiteral("demTestErzber");
    FormBuilder b(f->emframe(), QStringLiteral("erzber"));
    b.required(
        b.field(QStringLiteral("txtBezzukind"), QStringLiteral("Beziehung"), QStringLiteral("bezzukind")),
        QStringLiteral("Bitte geben Sie die Beziehung zum Kind an!"));
    // Can only be made once the form exists, because the owner's frame is its parent.
    xeditmodulframe *adr = em->addressframe(f->emframe());
    b.add(adr);
    // A builder of its own ties these fields to the address table; through b they would be looked
    // for in the guardian's table.
    FormBuilder a(adr, QStringLiteral("adressen"));
    a.field(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    a.field(QStringLiteral("Anschrift"), new xplzorttextbox(QStringLiteral("Anschrift"), adr));
    // Comes after the fields have been added, so that the binding finds them.
    adr->bindControls();
    return f;
}

// Runs the sample guardian form in a window of its own beside the inherited form. openOn() creates
// it and TearDown() deletes it, so a test opens one form.
class LinkedAddress : public AddressFixture
{
protected:
    void TearDown() override
    {
        // Deleted before the base class checks the prompter, so messages raised while closing
        // would count too. If the form is gone already, the QPointer is null and the delete does
        // nothing.
        delete edit;
        AddressFixture::TearDown();
    }
    void openOn(const Value &key)
    {
        edit = demerzber();
        ASSERT_TRUE(edit->open(key));
        edit->resize(460, 220);
        edit->show();
        QApplication::setActiveWindow(edit);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    }
    QPointer<xemform> edit;
};

// The join proves the link: without the new address key in erzber.adrnr it would return no row.
// The two columns come back joined by "|".
TEST_F(LinkedAddress, TheAddressIsSavedFirstAndItsKeyGoesIntoTheOwner)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(edit, QStringLiteral("txtName"), QStringLiteral("Neumann"));
    // The focus stays in the box while F6 saves, so the test also covers a value that was typed
    // but not yet left.
    typeInto(edit, QStringLiteral("txtBezzukind"), QStringLiteral("Mutter"), After::Stay);
    press(control<QWidget>(edit, QStringLiteral("txtBezzukind")), Qt::Key_F6);
    const QStringList rows = TestClient::queryRows(
        db(), QStringLiteral(
                  "SELECT e.bezzukind, a.name FROM main.erzber e JOIN main.adressen a ON a.adrnr = e.adrnr"));
    EXPECT_EQ(rows, QStringList{QStringLiteral("Mutter|Neumann")});
}

// As the address is saved ahead of its owner, a refusal that came too late would leave a sixth
// address. The required relationship is left empty to provoke the refusal, and then the form is
// cancelled without saving. The counts of 5 and 0 show that neither record was stored.
TEST_F(LinkedAddress, ARefusedOrCancelledNewOwnerLeavesNoAddressBehind)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(edit, QStringLiteral("txtName"), QStringLiteral("Waise"), After::Stay);
    prompter.expectMessage(QStringLiteral("Bitte geben Sie die Beziehung zum Kind an!"));
    press(control<QWidget>(edit, QStringLiteral("txtName")), Qt::Key_F6);
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    QTest::mouseClick(edit->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(count("adressen"), 5);
    EXPECT_EQ(count("erzber"), 0);
}

TEST_F(LinkedAddress, DeletingAStoredOwnerKeepsItsAddress)
{
    // Written directly with address 4, so the form opens on a stored guardian and shows Huber.
    // Being the only one, its deletion is followed by the message that no entries are left, which
    // must be announced as well.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.erzber (idnr, adrnr, kindnr, bezzukind, mnr) VALUES "
                                 "(5, 4, 11, 'Vater', 1)")));
    openOn(Value(qint64(5)));
    EXPECT_EQ(control<QLineEdit>(edit, QStringLiteral("txtName"))->text(), QStringLiteral("Huber"));
    prompter.expectQuestion(QStringLiteral("Möchten Sie den Eintrag wirklich entfernen?"), true);
    prompter.expectMessage(QStringLiteral("Es sind keine Einträge mehr vorhanden!"));
    edit->navigate(QStringLiteral("DELETE"));
    EXPECT_EQ(count("erzber"), 0);
    EXPECT_EQ(count("adressen"), 5);
}

TEST_F(AddressFixture, ItemsBoxShowsTheListJoinedAndStoresItWithSeparators)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kategori (bez, mnr) VALUES ('Allergie', 1), "
                                         "('Diabetes', 1)")));
    auto *box = new xitemseditbox(QStringLiteral("txtKategorien"));
    box->category = QStringLiteral("%d\\kategori");
    box->catid = QStringLiteral("kg");
    box->tableid = QStringLiteral("ad");
    box->field = QStringLiteral("kategorien");
    box->captionnew = QStringLiteral("Neue Kategorie");
    show(box);
    box->setvalue(QStringLiteral(";a;b;"));
    EXPECT_EQ(box->text->toPlainText(), QStringLiteral("a; b"));
    EXPECT_EQ(box->getvalue(), QStringLiteral(";a;b;"));
    box->setvalue(QStringLiteral(";Allergie;"));
    // Filling the box from the program does not count as an edit; a change confirmed in the dialog
    // does, as checked further down.
    EXPECT_FALSE(form.leditaction);

    // Cancelled after a change: text and edited mark stay.
    QStringList offered;
    whenModal([&](QWidget *w) {
        auto *f = w->findChild<sysfrmpickitems *>();
        ASSERT_NE(f, nullptr);
        // The dialog receives the current text through gcmemovalue(), which has to be empty again
        // once the dialog is closed. "Allergie" is chosen already, so the source list offers
        // "Diabetes" alone.
        EXPECT_EQ(gcmemovalue().value_or(QString()), QStringLiteral("Allergie"));
        for (int i = 0; i < f->oMover->lstSource->count(); ++i)
            offered << f->oMover->lstSource->item(i)->text();
        doubleClickRow(f->oMover->lstSource, 0);
        clickButton(f, QStringLiteral("cmdCancel"));
    });
    clickButton(box, QStringLiteral("cmdPickItems"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("Diabetes")});
    EXPECT_EQ(box->text->toPlainText(), QStringLiteral("Allergie"));
    EXPECT_FALSE(form.leditaction);
    EXPECT_FALSE(gcmemovalue().has_value());

    // Confirmed: the text takes the choice and the form is edited.
    activate();
    whenModal([&](QWidget *w) {
        auto *f = w->findChild<sysfrmpickitems *>();
        ASSERT_NE(f, nullptr);
        // Row 0 is "Diabetes" once more because the cancelled dialog discarded its move. F3 in the
        // text opens the same dialog as the button.
        doubleClickRow(f->oMover->lstSource, 0);
        clickButton(f, QStringLiteral("cmdOK"));
    });
    box->text->setFocus();
    press(box->text, Qt::Key_F3);
    EXPECT_EQ(box->getvalue(), QStringLiteral(";Allergie;Diabetes;"));
    EXPECT_TRUE(form.leditaction);
    activate();
    renderPng(&form, QStringLiteral("address_items"));

    // Without the edit right the button is off and a double click opens nothing,
    // unless the box is a search criterion.
    uiHooks().rightsResolver = [](const QString &, QChar l) { return l != u'e'; };
    form.cmoduleid = QStringLiteral("ad");
    // Hidden and shown again so that the box takes up the changed right and module id; the button
    // is checked after that.
    box->hide();
    box->show();
    EXPECT_FALSE(box->cmdPickItems->isEnabled());
    bool opened = false;
    // A guard for the failing case: a dialog opened by the double click would block the test, so
    // the timer notes and closes it. It fires after 300 ms, within the 400 ms waited below, so
    // opened is final when it is checked.
    QTimer::singleShot(300, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    QTest::mouseDClick(box->text->viewport(), Qt::LeftButton);
    QTest::qWait(400);
    EXPECT_FALSE(opened);
    // The same box without the edit right now opens its dialog. Cancelling leaves the value as it
    // was.
    box->lplacedinsearchform = true;
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("cmdCancel")); });
    box->pickitems();
    EXPECT_EQ(box->getvalue(), QStringLiteral(";Allergie;Diabetes;"));
}

// "Allergie" is known and raises no question. "Neu" is agreed to, so it is added to the table and
// kept; "Fremd" is declined and drops out of the value. The text mixes "; " and ";" to show that
// blanks around the names do not matter.
TEST_F(AddressFixture, ItemsBoxAddsAnUnknownNameToTheLookupTableWhenAgreed)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kategori (bez, mnr) VALUES ('Allergie', 1)")))
        << db().lastError().toStdString();
    xitemseditbox box(QStringLiteral("txtKategorien"));
    box.category = QStringLiteral("%d\\kategori");
    box.catid = QStringLiteral("kg");
    box.text->setPlainText(QStringLiteral("Allergie; Neu;Fremd"));
    // The questions are announced in the order of the names in the text, with one answer for each
    // unknown name.
    prompter.expectQuestion(QStringLiteral("Der Eintrag 'Neu' ist noch nicht angelegt!"), true);
    prompter.expectQuestion(QStringLiteral("Der Eintrag 'Fremd' ist noch nicht angelegt!"), false);
    EXPECT_EQ(box.validatevalue(), QStringLiteral(";Allergie;Neu;"));
    EXPECT_EQ(TestClient::queryRows(db(), QStringLiteral("SELECT bez FROM main.kategori ORDER BY bez")),
              (QStringList{QStringLiteral("Allergie"), QStringLiteral("Neu")}));
}

} // namespace
} // namespace kita::test
