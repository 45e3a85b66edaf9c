// A workstation's forms through an outage of the SQL server (a server of the test's own,
// stopped and started again): the search of a list and a record form that saves a child.
// A search that cannot run says so and never reads "Keine Kinder gefunden."; a save that
// cannot run keeps the value typed, which the next save stores once the server is back;
// a form whose save fails on the lost link still closes; a save the server's stop cuts is
// told once, and the server's return once.

#include "outagefixture.h"

namespace kita::test {
namespace {

TEST_F(FormsThroughAnOutage, ASearchDuringTheOutageSaysSoAndNeverFindsNoChildren)
{
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    auto *name = f->addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<QLineEdit>();
    ASSERT_TRUE(f->Init());
    f->show();
    type(name, QStringLiteral("Öz"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(names(*f), (QStringList{"Öztürk", "Öztürk"}));
    shown();

    ASSERT_TRUE(server.stop());
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{kNotRestored});
    EXPECT_NE(statusBarText(), QStringLiteral("Keine Kinder gefunden."));
    EXPECT_NE(f->slm->lblHeader->text(), QStringLiteral("Keine Kinder gefunden."));
    // The list keeps what it showed rather than an empty result.
    EXPECT_EQ(names(*f), (QStringList{"Öztürk", "Öztürk"}));

    QString error;
    ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();
    name->clear();
    type(name, QStringLiteral("Kő"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{kRestored});
    EXPECT_EQ(names(*f), (QStringList{"Kővári"}));
}

// The server stops while the save writes the record: the save is told once as taken back,
// the clean-up after it says nothing more, the value typed stays, and the next save stores it
// once the server is back, which is told once.
TEST_F(FormsThroughAnOutage, ASaveCutByTheStopIsToldOnceAndTheServersReturnOnce)
{
    auto link = std::make_unique<StoppingConnection>();
    StoppingConnection *stopping = link.get();
    stopping->stop = [this] { EXPECT_TRUE(server.stop()); };
    auto cut = std::make_unique<StoppableOdbc>(std::move(link));
    cut->cconnstring = odbc->cconnstring;
    ASSERT_TRUE(cut->connect()) << cut->connection().lastError().toStdString();
    dataHooks().serverOdbc = cut.get();
    odbc = std::move(cut);

    FirstNameForm form;
    form.resize(500, 260);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.open(2);
    ASSERT_EQ(form.edit->text(), QStringLiteral("Łukasz"));
    shown();

    stopping->stopAt = QRegularExpression(QStringLiteral("^\\s*UPDATE\\s+\\W?kind\\W?\\s+SET"),
                                          QRegularExpression::CaseInsensitiveOption);
    form.edit->selectAll();
    type(form.edit, QStringLiteral("Łucja"));
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    ASSERT_TRUE(stopping->stopped);
    EXPECT_EQ(shown(), QStringList{kRunBroken});
    EXPECT_EQ(form.edit->text(), QStringLiteral("Łucja"));
    // The action has ended: the program is back in its event loop, as before a user's next
    // click.
    QCoreApplication::processEvents();

    QString error;
    ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{kRestored});
    EXPECT_EQ(stored(QStringLiteral("SELECT vorname FROM kind WHERE kindnr = 2")),
              QStringList{QStringLiteral("Łucja")});
}

TEST_F(FormsThroughAnOutage, TheValueTypedDuringTheOutageIsSavedOnceTheServerIsBackAndTheFormCloses)
{
    FirstNameForm form;
    form.resize(500, 260);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.open(1);
    ASSERT_EQ(form.edit->text(), QStringLiteral("Ayşe"));
    shown();

    ASSERT_TRUE(server.stop());
    form.edit->selectAll();
    type(form.edit, QStringLiteral("Şükriye"));
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{kNotRestored});
    EXPECT_EQ(form.edit->text(), QStringLiteral("Şükriye"));
    EXPECT_TRUE(form.cmdSave->isEnabled());

    QString error;
    ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{kRestored});
    EXPECT_EQ(stored(QStringLiteral("SELECT vorname FROM kind WHERE kindnr = 1")),
              QStringList{QStringLiteral("Şükriye")});

    // Down again: the form's close saves, fails with the one text, and the form closes.
    ASSERT_TRUE(server.stop());
    type(form.edit, QStringLiteral(" Ł"));
    QSignalSpy closed(&form, &xform::closed);
    QTest::mouseClick(form.cmdClose, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{kNotRestored});
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
} // namespace kita::test
