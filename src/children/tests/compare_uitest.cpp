// The side-by-side comparison of two versions of a record, worked as a user does: the
// fields that differ marked in blue and nothing else, one value moved by a double
// click and stored, the marks of an earlier comparison gone with its records; the
// compact blocks' own rules.

#include "children/childbos.h"
#include "children/comparison.h"
#include "children/forms/childmodules.h"
#include "children/forms/comparepanel.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/smallboxes.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Holds one window per test, made either by open() from a registered form name or by host() around
// a single panel, and deleted in TearDown. The rows of three children are written before each
// test.
class Comparison : public ClientFixture
{
protected:
    Comparison() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        // The base set-up comes first because the schema and the rows need its database. A failed
        // assertion in here keeps the test body from running.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Child 2 is a changed copy of child 1, child 3 an unchanged one.
        const char *insert =
            "INSERT INTO main.kind (kindnr, name, vorname, gebdatum, geschlecht, strasse, lkz, plz, "
            "wohnort, telefon, anmdat, aufndat, austrdat, sprache, wlnotiz) VALUES ";
        // Against child 1, child 2 differs in the case of the name, a blank after the first name,
        // the postcode (86150 to 86159), the admission date (1 to 15 September) and the languages.
        // Each row has one placeholder, for austrdat, bound to a null date.
        ASSERT_TRUE(db().exec(
            QString::fromLatin1(insert) +
                QStringLiteral("(1, 'Huber', 'Lea', '2021-03-04', 'w', 'Gartenweg 3', 'D', '86150', "
                               "'Augsburg', '0821 1', "
                               "'2022-01-10', '2022-09-01', ?, ';deutsch;', 'Wunsch: Krippe'), "
                               "(2, 'huber', 'Lea ', '2021-03-04', 'w', 'Gartenweg 3', 'D', '86159', "
                               "'Augsburg', '0821 1', "
                               "'2022-01-10', '2022-09-15', ?, ';deutsch;englisch;', 'Wunsch: Krippe'), "
                               "(3, 'Huber', 'Lea', '2021-03-04', 'w', 'Gartenweg 3', 'D', '86150', "
                               "'Augsburg', '0821 1', "
                               "'2022-01-10', '2022-09-01', ?, ';deutsch;', 'Wunsch: Krippe')"),
            {Value(QDate()), Value(QDate()), Value(QDate())}));
        // open() creates forms by name, so the names have to be registered before a test asks for
        // one.
        registerChildForms(factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The pointer is null if the form is already gone, and deleting null does nothing. The
        // window goes first, so a message raised while it closes is still counted below:
        // unexpected() holds messages nobody announced, pending() announced ones that never came.
        delete window;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    xform *open(const QString &name, const QList<Value> &args)
    {
        ManagedForm *made = factory.create(name, args);
        // Callers have to assert the result, since an unmade form comes back as null.
        if (!made)
            return nullptr;
        window = qobject_cast<QWidget *>(made->object());
        // The created object is either the form itself or a window around it. 'window' keeps the
        // outer object for showing, rendering and deleting, while the caller gets the inner form
        // to search for controls.
        auto *f = qobject_cast<xform *>(window.data()) ? qobject_cast<xform *>(window.data())
                                                       : window->findChild<xform *>();
        window->resize(1100, 560);
        window->show();
        // Focus and typed keys need an active window, and rendering needs one that is really on
        // screen, hence the wait.
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return f;
    }
    // A panel or block on a plain form.
    void host(QWidget *w, QSize size)
    {
        // The form becomes the parent and so the owner of the widget: panels made with new in the
        // tests are deleted together with the window.
        window = new xform;
        auto *lay = new QVBoxLayout(window);
        w->setParent(window);
        lay->addWidget(w);
        window->resize(size);
        // Runs once the widget sits in the form and before it is shown. The cast is needed because
        // 'window' is kept as a plain QWidget.
        static_cast<xform *>(window.data())->afterforminit();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Follows the order of cfields, so expected lists are written in that order and not in the
    // order in which marks appeared.
    static QStringList marked(const emabgleichpanel &panel)
    {
        QStringList out;
        for (const QString &p : panel.cfields)
            if (panel.ismarked(p))
                out << p;
        return out;
    }
    // A dotted path such as "txtOrt.txtPLZ" leads to a control inside a compound one. The path has
    // to exist in the block, as the result is used at once.
    static QWidget *at(QWidget *block, const QString &path) { return controlatpath(block, path)->widget(); }
    Record child(qint64 kindnr)
    {
        bokind k;
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns a Record.
        EXPECT_TRUE(k.read(Value(kindnr)));
        return k.ds;
    }
    FormFactory factory;
    // Becomes null by itself when the form is deleted elsewhere, which TearDown relies on.
    QPointer<QWidget> window;
};

TEST_F(Comparison, AChangedCopyMarksExactlyTheChangedFieldsAndAMovedValueIsStored)
{
    // The first key is the child that is edited and saved (emErg), the second the one it is
    // compared with (emExt).
    xform *f = open(QStringLiteral("frmKindAbgleich"), {Value(qint64(1)), Value(qint64(2))});
    ASSERT_NE(f, nullptr);
    auto *panel = f->findChild<xdiffeditmodul *>();
    ASSERT_NE(panel, nullptr);
    // Pins the number of compared fields, so that one added or lost is noticed here and not just
    // missing from the marks.
    ASSERT_EQ(panel->cfields.size(), 21);
    // The child id shows only where the client numbers children by hand.
    EXPECT_FALSE(at(panel->emErg, QStringLiteral("txtKindID"))->isVisible());
    // Case counts, blanks around a text do not.
    EXPECT_EQ(marked(*panel),
              (QStringList{"txtName", "txtOrt.txtPLZ", "txtKindSpricht.Text", "txtAufnDatum"}));
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_emkinddata_vergleich")));

    // The postcode of the compared child moves alone, the town stays; the program's own
    // side moves nothing.
    QTest::mouseDClick(at(panel->emExt, QStringLiteral("txtOrt.txtPLZ")), Qt::LeftButton);
    QTest::mouseDClick(at(panel->emErg, QStringLiteral("txtName")), Qt::LeftButton);
    EXPECT_EQ(qobject_cast<QLineEdit *>(at(panel->emErg, QStringLiteral("txtOrt.txtPLZ")))->text(),
              QStringLiteral("86159"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(at(panel->emErg, QStringLiteral("txtName")))->text(),
              QStringLiteral("Huber"));
    // The postcode has dropped out of the marks without a new comparison being asked for; the name
    // is still marked, as nothing was moved there. The next double click goes to the viewport
    // because a QPlainTextEdit gets its mouse events there.
    EXPECT_EQ(marked(*panel), (QStringList{"txtName", "txtKindSpricht.Text", "txtAufnDatum"}));
    // The languages move as the whole list.
    QTest::mouseDClick(
        qobject_cast<QPlainTextEdit *>(at(panel->emExt, QStringLiteral("txtKindSpricht.Text")))->viewport(),
        Qt::LeftButton);
    // Saving writes the edited child alone: child 1 takes 86159 and both languages and keeps
    // 'Huber', child 2 keeps 'huber', child 3 is as inserted.
    clickButton(f, QStringLiteral("cmdSave"));
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT kindnr, name, plz, wohnort, sprache FROM main.kind ORDER BY "
                                       "kindnr")),
        (QStringList{"1|Huber|86159|Augsburg|;deutsch;englisch;", "2|huber|86159|Augsburg|;deutsch;englisch;",
                     "3|Huber|86150|Augsburg|;deutsch;"}));
}

TEST_F(Comparison, TheMarksGoWhenTheComparedRecordChanges)
{
    // The panel gets a function that builds its blocks and the list of paths to compare, so the
    // same class serves children here and guardians further down.
    auto *panel = new xdiffeditmodul(
        [](const QString &name, QWidget *parent) { return new emkinddata(name, parent); }, kinddataPaths());
    host(panel, QSize(1100, 520));
    panel->initdata(child(2), child(1));
    // Without marks from the first pair, the empty list after the second would prove nothing.
    // Child 3 equals child 1, so marks left over from child 2 would be the only ones.
    ASSERT_FALSE(marked(*panel).isEmpty());
    panel->initdata(child(3), child(1));
    EXPECT_EQ(marked(*panel), QStringList());
}

TEST_F(Comparison, TheAddressPanelMovesOneFieldEitherWayAndLeavesThePhoneTypesOut)
{
    boadresse adr;
    const struct
    {
        // The two addresses differ in the case of the name, a blank before the first name, the
        // street and the phone types. Just the name and the street are expected as marks.
        const char *name, *vorname, *strasse, *telbez, *telnum;
    } rows[] = {{"Huber", "Eva", "Gartenweg 3", "", ""}, {"HUBER", " Eva", "Am Bach 1", "|Arbeit|", ""}};
    for (const auto &r : rows) {
        ASSERT_TRUE(adr.new_());
        adr.ds.set(QStringLiteral("name"), Value(QString::fromLatin1(r.name)));
        adr.ds.set(QStringLiteral("vorname"), Value(QString::fromLatin1(r.vorname)));
        adr.ds.set(QStringLiteral("strasse"), Value(QString::fromLatin1(r.strasse)));
        adr.ds.set(QStringLiteral("telbez"), Value(QString::fromLatin1(r.telbez)));
        adr.ds.set(QStringLiteral("telnum"), Value(QString::fromLatin1(r.telnum)));
        ASSERT_TRUE(adr.write());
    }
    // getkey() gives the key of the address written last. The first one was written directly
    // before it and is taken to have the number below.
    const qint64 second = adr.getkey().toInt();
    xform *f = open(QStringLiteral("frmAdressAbgleich"), {Value(second - 1), Value(second)});
    ASSERT_NE(f, nullptr);
    auto *panel = f->findChild<emadressabgleichpanel *>();
    ASSERT_NE(panel, nullptr);
    // An address without phones shows the default types with empty numbers.
    EXPECT_EQ(panel->emInt->txtTelTyp1->text(), QStringLiteral("Tel-Privat"));
    EXPECT_EQ(panel->emInt->txtTelTyp2->text(), QStringLiteral("Handy"));
    // The phone types differ too, default ones on one side and '|Arbeit|' on the other, yet they
    // carry no mark.
    EXPECT_EQ(marked(*panel), (QStringList{"txtName", "txtStrasse"}));
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_emadressabgleichpanel")));

    // The external street goes into the stored block; the stored name into the external one.
    QTest::mouseDClick(at(panel->emext, QStringLiteral("txtStrasse")), Qt::LeftButton);
    // Unlike in the child comparison, a double click works from both sides here, each time copying
    // the value to the opposite block.
    QTest::mouseDClick(at(panel->emInt, QStringLiteral("txtName")), Qt::LeftButton);
    EXPECT_EQ(panel->emInt->findChild<QLineEdit *>(QStringLiteral("txtStrasse"))->text(),
              QStringLiteral("Am Bach 1"));
    EXPECT_EQ(panel->emext->findChild<QLineEdit *>(QStringLiteral("txtName"))->text(),
              QStringLiteral("Huber"));
    // Both differences were levelled, one in each direction, so no mark may remain.
    EXPECT_EQ(marked(*panel), QStringList());
    // Typed with outer blanks to show that the number is stored without them.
    typeInto(panel->emInt->txtVarTel1, QStringLiteral(" 0821 9 "));
    clickButton(f, QStringLiteral("cmdSave"));
    // The second row is still 'HUBER' although its block showed 'Huber': the save writes the
    // stored side, not the external one. The bars within telbez mix with those between the
    // columns, so '|Arbeit|' and an empty telnum read '|Arbeit||'.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT name, strasse, telbez, telnum FROM main.adressen ORDER BY adrnr")),
              (QStringList{"Huber|Am Bach 1||||0821 9||", "HUBER|Am Bach 1||Arbeit||"}));
}

TEST_F(Comparison, TheChildBlockChecksItsDatesAndHandsItsAddressOn)
{
    // Gives child 1 a first booking on 1 September 2022, the date the admission date is checked
    // against below.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten) "
                                         "VALUES (1, 1, '0', '2022-09-01', '')")));
    auto *block = new emkindblock(QStringLiteral("emInt"));
    QStringList moved;
    // Stands in for the panel: it writes down what the block hands on and moves nothing. The entry
    // reads path=value@block.
    block->movevalue = [&](const QString &path, const Value &v, const QString &name) {
        moved << path + u'=' + v.toString() + u'@' + name;
    };
    host(block, QSize(760, 300));
    ASSERT_TRUE(block->em()->beginnedit(Value(qint64(1))));
    // The town lies in the nested address block, so its path must arrive with the prefix
    // "Anschrift." and with the name given to the outer block.
    QTest::mouseDClick(block->Anschrift->txtOrt, Qt::LeftButton);
    EXPECT_EQ(moved, QStringList{"Anschrift.txtOrt=Augsburg@emInt"});
    prompter.expectMessage(
        QStringLiteral("Der Beginn der ersten Buchung (01.09.2022) liegt vor dem angegebenen "
                       "Aufnahmedatum!\nDie Aufnahme des Kindes kann nicht nach Buchungsbeginn "
                       "erfolgen!"));
    // 2 September is one day after the booking starts, so the message comes and the focus stays in
    // the field.
    typeInto(at(block, QStringLiteral("txtAufnDatum")), QStringLiteral("02.09.2022"));
    EXPECT_TRUE(at(block, QStringLiteral("txtAufnDatum"))->hasFocus());
    // The same day as the booking is allowed. No message is announced for it, so one that came up
    // would fail the test in TearDown.
    typeInto(at(block, QStringLiteral("txtAufnDatum")), QStringLiteral("01.09.2022"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_emkindblock")));
}

TEST_F(Comparison, TheGuardianDataTakeTheExternalEMailAndKeepTwentyFiveTitleCharacters)
{
    boadresse adr;
    // Two guardians alike except for the mail address, so exactly one mark can be expected.
    for (const char *mail : {"eva@example.org", "eva.huber@example.org"}) {
        ASSERT_TRUE(adr.new_());
        adr.ds.set(QStringLiteral("name"), Value(QStringLiteral("Huber")));
        adr.ds.set(QStringLiteral("email"), Value(QString::fromLatin1(mail)));
        ASSERT_TRUE(adr.write());
    }
    const qint64 second = adr.getkey().toInt();
    auto *panel = new xdiffeditmodul(
        [](const QString &name, QWidget *parent) { return new emerzberdata(name, parent); },
        erzberdataPaths());
    host(panel, QSize(1000, 360));
    // The blocks load their records themselves here instead of through initdata(), so the
    // comparison has to be started by hand with showdifference().
    ASSERT_TRUE(panel->emErg->em()->beginnedit(Value(second - 1)));
    ASSERT_TRUE(panel->emExt->em()->beginnedit(Value(second)));
    panel->showdifference();
    EXPECT_EQ(marked(*panel), QStringList{"txtEMail.text"});
    EXPECT_TRUE(renderPng(window, QStringLiteral("children_emerzberdata")));
    // A double click on the edited side moves nothing, so the mark stays; the one on the external
    // side below carries the address over.
    QTest::mouseDClick(at(panel->emErg, QStringLiteral("txtEMail.text")), Qt::LeftButton);
    EXPECT_EQ(marked(*panel), QStringList{"txtEMail.text"});
    QTest::mouseDClick(at(panel->emExt, QStringLiteral("txtEMail.text")), Qt::LeftButton);
    // 30 characters are typed and 25 arrive in the table.
    typeInto(at(panel->emErg, QStringLiteral("txtTitel")), QString(30, u'T'));
    // There is no save button on the plain form, so the block's edit is ended directly, which
    // writes the record.
    ASSERT_TRUE(panel->emErg->em()->endedit());
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT email, titel FROM main.adressen WHERE adrnr = ?"),
                        {Value(second - 1)}),
              QStringList{QStringLiteral("eva.huber@example.org|") + QString(25, u'T')});
}

} // namespace
} // namespace kita::test
