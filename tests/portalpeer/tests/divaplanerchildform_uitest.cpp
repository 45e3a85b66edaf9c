// A child of a DivaPlaner client changed in the child form: the save marks its link and
// the next synchronisation sends the changed child to DivaPlaner's service, field by field.

#include "children/forms/childmodules.h"
#include "children/tests/childfixture.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/portalhooks.h"
#include "portals/tests/divaplanerfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Drives the child form through its widgets and judges each transfer by the file the local peer
// has written. SetUp stores a connection profile and makes it the active portal; a test then adds
// a child with booking and link, opens the module, and saves, synchronises or clicks. The peer
// keeps files from earlier tests, so a test counts the matching files before the action and
// expects an exact increase. Prompts have to be announced before the action that raises them, and
// TearDown fails the test on any that were not.
class DivaPlanerChildForm : public DivaPlanerFixture, public ModuleWindow
{
protected:
    void SetUp() override
    {
        DivaPlanerFixture::SetUp();
        // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body, so a peer
        // that is not running shows up as this message and not as a puzzling send error.
        ASSERT_GT(peerPort("dp"), 0) << "the portal peers are not running";
        // The profile calls the peer by https on the local machine, so the program needs the
        // peer's own CA certificate to accept it.
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')")));
        // The name must be the one given to setportal below, and the profile must be stored before
        // the portal is made active.
        ConnectionProfile p(QStringLiteral("KITAPLANER-NORD"));
        p.setSecret(1, QStringLiteral("https://127.0.0.1"));
        p.setNumber(2, peerPort("dp"));
        p.setField(3, QStringLiteral("/"));
        p.setSecret(4, QStringLiteral("Traeger Nord"));
        p.setSecret(5, QStringLiteral("Geheim & 7"));
        p.setField(6, QStringLiteral("1"));
        p.setField(7, QStringLiteral("2"));
        p.setSecret(8, peerFile(QStringLiteral("client.p12")));
        p.setSecret(9, QStringLiteral("Zert 42!"));
        p.setField(15, QStringLiteral("1")); // this test looks at the sending only
        ASSERT_TRUE(p.store());
        installPortalHooks();
        setportal(QStringLiteral("KITAPLANER-NORD"));
        registerChildForms(factory);
        // Qt joins keys pressed within this interval into one type-ahead search in lists; 0 keeps
        // a typed key from being added to an earlier one.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The window goes first, while portal and database still exist. The prompter is checked
        // last, so a message raised during the clean-up counts too.
        delete window;
        setportal(QString());
        DivaPlanerFixture::TearDown();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }

    // The peer's inbox is shared by the portal tests running beside these (a late answer of the
    // time-out case lands there too): only the files naming this file's child are counted.
    static QStringList receivedFor(const QByteArray &name)
    {
        // Callers pass the name with its CSV quotes: "Kleiber" in quotes matches a whole cell, not
        // a part of a longer name.
        QStringList r;
        for (const QString &f : peerReceived(QStringLiteral("dp-import")))
            if (bytesOf(f).contains(name))
                r << f;
        return r;
    }
};

TEST_F(DivaPlanerChildForm, ASaveInTheChildFormMarksTheChildAndTheNextSyncSendsIt)
{
    const qint64 kind = addKind(QStringLiteral("Kleiber"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    ASSERT_TRUE(db().exec(
        QStringLiteral(
            "UPDATE kind SET substatus = 'V', geschlecht = 'w', anmdat = '2024-05-02' WHERE kindnr = ?"),
        {Value(kind)}));
    // The null end date leaves the booking open. Its start, 01.09.2025, is also the link's date
    // and is expected in cell 35.
    addBooking(kind, QDate(2025, 9, 1), QDate(), 5);
    addLink(kind, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-7"),
            QDateTime(QDate(2025, 9, 1), QTime(8, 0)), QStringLiteral("VER"));
    openModule(QStringLiteral("frmKindModule"), {Value(kind)});
    // The surname stays as it is, so the same search text finds the child's files before and after
    // the change.
    typeInto(in("pgKind", "txtVorname"), QStringLiteral("Ida-Marie"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(typOf(kind), QStringLiteral("X"));
    // With the form gone, the sync can only send what the save has stored.
    delete window;

    // Counted after the save and before the sync, so the one new file expected below must come
    // from the sync.
    const int before = int(receivedFor("\"Kleiber\"").size());
    prompter.expectProtocol();
    activePortal().sync();
    const QStringList received = receivedFor("\"Kleiber\"");
    ASSERT_EQ(received.size(), before + 1);
    const QList<QByteArray> lines = bytesOf(received.last()).split('\n');
    // A heading line, the child's record and the empty piece that split leaves after the last
    // newline make 3; a second child would make it 4.
    ASSERT_EQ(lines.size(), 3);
    // trimmed() drops a carriage return that would otherwise stick to the last cell.
    const QList<QByteArray> cells = lines.at(1).trimmed().split(';');
    ASSERT_EQ(cells.size(), 40);
    // Zero-based cell index and raw bytes, quotes included; the empty value in cell 36 is expected
    // without quotes. Together with the loop over 5 to 30 below, all 40 cells are checked.
    const QList<QPair<int, QByteArray>> expected = {{0, "\"Ida-Marie\""},
                                                    {1, "\"Kleiber\""},
                                                    {2, "\"04.02.2021\""},
                                                    {3, "\"w\""},
                                                    {4, "\"KP-7\""},
                                                    {31, "\"DP-77\""},
                                                    {32, "\"Kita Sonnenschein\""},
                                                    {33, "\"VERTRAGSÄNDERUNG\""},
                                                    {34, "\"01.09.2024\""},
                                                    {35, "\"01.09.2025\""},
                                                    {36, ""},
                                                    {37, "\"6,00\""},
                                                    {38, "\"n\""},
                                                    {39, "\"06.10.2025\""}};
    for (const auto &[at, value] : expected)
        EXPECT_EQ(cells.at(at), value) << "column " << at + 1;
    for (int i = 5; i < 31; ++i) // no guardian: no guardian columns
        EXPECT_TRUE(cells.at(i).isEmpty()) << "column " << i + 1;
    // The sync has taken the X of the save back to E, so the child no longer counts as changed.
    EXPECT_EQ(typOf(kind), QStringLiteral("E"));
}

// The child page of a DivaPlaner client offers the portal: its button asks and sends the
// linked child at once, and a double click on the name's label sends it without asking.
TEST_F(DivaPlanerChildForm, ThePortalButtonAndTheNameLabelSendTheLinkedChild)
{
    const qint64 kind = addKind(QStringLiteral("Kleiber"), QStringLiteral("Ida"), QDate(2021, 2, 4));
    ASSERT_TRUE(db().exec(
        QStringLiteral(
            "UPDATE kind SET substatus = 'V', geschlecht = 'w', anmdat = '2024-05-02' WHERE kindnr = ?"),
        {Value(kind)}));
    addBooking(kind, QDate(2025, 9, 1), QDate(), 5);
    addLink(kind, QStringLiteral("E"), QStringLiteral("VER"), QStringLiteral("KP-7"),
            QDateTime(QDate(2025, 9, 1), QTime(8, 0)), QStringLiteral("VER"));
    openModule(QStringLiteral("frmKindModule"), {Value(kind)});
    auto *button = qobject_cast<QPushButton *>(in("pgKind", "cmdPortal"));
    ASSERT_NE(button, nullptr);
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false if
    // merely a parent page were not showing.
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Datenabgleich mit DivaPlaner"));

    // Both name cells are searched for, because the other test's file holds "Ida-Marie";"Kleiber"
    // and must not be counted here.
    const int before = int(receivedFor("\"Ida\";\"Kleiber\"").size());
    prompter.expectQuestion(
        QStringLiteral("Möchten Sie das Kind 'Ida Kleiber' jetzt zum DivaPlaner übertragen?"), true);
    prompter.expectProtocol();
    clickButton(form, QStringLiteral("cmdPortal"));
    QStringList received = receivedFor("\"Ida\";\"Kleiber\"");
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_TRUE(bytesOf(received.last()).contains("\"Ida\";\"Kleiber\""));

    // No question is announced this time, so one that appears would be reported in TearDown.
    prompter.expectProtocol();
    QWidget *label = in("pgKind", "lblName");
    ASSERT_NE(label, nullptr);
    QTest::mouseDClick(label, Qt::LeftButton);
    received = receivedFor("\"Ida\";\"Kleiber\"");
    // Still measured from the first count: one file from the button, one from the double click.
    ASSERT_EQ(received.size(), before + 2);
    EXPECT_TRUE(bytesOf(received.last()).contains("\"Ida\";\"Kleiber\""));
}

} // namespace
} // namespace kita::test
