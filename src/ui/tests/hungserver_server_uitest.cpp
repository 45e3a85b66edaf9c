// A search against a server whose process hangs (stopped with SIGSTOP, its link still open)
// ends within the program's bound for an answer and tells the outage once; once the server goes
// on, the search works again. In a program of its own: the hung server's links are not left to
// the next test.

#include "outagefixture.h"

#include <QElapsedTimer>

namespace kita::test {
namespace {

class FormsAgainstAHungServer : public FormsThroughAnOutage
{
};

TEST_F(FormsAgainstAHungServer, ASearchAgainstAHungServerEndsWithinItsBoundAndTellsTheOutageOnce)
{
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    auto *name = f->addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<QLineEdit>();
    ASSERT_TRUE(f->Init());
    f->show();
    type(name, QStringLiteral("Öz"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(names(*f), (QStringList{"Öztürk", "Öztürk"}));
    shown();

    hang();
    if (HasFatalFailure())
        return;
    QElapsedTimer took;
    took.start();
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    // The answer's bound (90 s), then the new link's (15 s), with room for a busy machine.
    EXPECT_LT(took.elapsed(), 150 * 1000);
    // It cannot have met an answer: the server is still stopped.
    EXPECT_TRUE(stopped(m_hung));
    EXPECT_EQ(shown(), QStringList{kNotRestored})
        << "after " << took.elapsed() << " ms; the list says " << f->slm->lblHeader->text().toStdString();
    EXPECT_NE(f->slm->lblHeader->text(), QStringLiteral("Keine Kinder gefunden."));
    EXPECT_EQ(names(*f), (QStringList{"Öztürk", "Öztürk"}));
    // The action has ended: the program is back in its event loop, as before a user's next
    // click.
    QCoreApplication::processEvents();

    goOn();
    name->clear();
    type(name, QStringLiteral("Kő"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{kRestored});
    EXPECT_EQ(names(*f), (QStringList{"Kővári"}));
}

} // namespace
} // namespace kita::test
