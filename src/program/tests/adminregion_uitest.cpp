// The system administrator on a fresh installation whose region was not chosen at the
// first start: the administrator's first login asks for it, the later ones do not.

#include "app/xapplication.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/tests/firststartdialogs.h"
#include "support/atmainwindow.h"
#include "support/widgets.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

const QString kAdminPassword = QStringLiteral("Sonne#2026x");
const QString kPassword = QStringLiteral("Kita!Mond25");

// Counts the region choices that come up while it lives and answers each: OK on the
// second region, or cancel.
class RegionChoices
{
public:
    explicit RegionChoices(bool cancel)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, cancel] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w == m_last || w->windowTitle() != QStringLiteral("Gebietsversion auswählen"))
                return;
            m_last = w;
            ++asked;
            if (!cancel)
                control<QListWidget>(w, QStringLiteral("lstDioezesen"))->setCurrentRow(1);
            clickButton(w, cancel ? QStringLiteral("cmdCancel") : QStringLiteral("cmdOK"));
        });
        m_poll.start(20);
    }
    int asked = 0;

private:
    QTimer m_poll;
    QPointer<QWidget> m_last;
};

class AdministratorRegion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
    }
    void TearDown() override { currentUser() = xuser(); }

    // Runs the program windowed on the installation, with the prompts scripted.
    int start(QString *region = nullptr)
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([region] {
            if (region)
                *region = currentUser().cdioezese;
        });
        return root.run(home, QString(), QString());
    }

    QString systemValue(const QString &sql) { return systemValueAt(home, sql); }

    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
};

} // namespace

// A fresh installation whose region choice was cancelled at the first start: the system
// administrator's first login asks for it, and the region chosen is the installation's, so
// that the next start as the administrator asks nothing.
TEST_F(AdministratorRegion, TheAdministratorChoosesTheRegionOfAFreshInstallationOnce)
{
    answerFirstStartDialogs(kAdminPassword, kPassword);
    whenModalTitled(
        QStringLiteral("Mandant hinzufügen"),
        [](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Sonnenschein"));
            typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kindergarten Sonnenschein"));
            typeInto(w, QStringLiteral("txtId"), QStringLiteral("SONNE"));
            clickButton(w, QStringLiteral("cmdOK"));
        },
        1500);
    const QString bankOffer = QStringLiteral("Das Bankleitzahlenverzeichnis ist leer");
    {
        RegionChoices cancelled(true);
        prompter.expectChoice(bankOffer, QStringLiteral("S"));
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(cancelled.asked, 1);
    }
    EXPECT_EQ(systemValue(QStringLiteral("SELECT trim(coalesce(dioezese, '')) FROM sys.sysuse")), QString());
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        whenModal([](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
            typeInto(w, QStringLiteral("txtName"), QStringLiteral("SYSADMIN"));
            typeInto(w, QStringLiteral("txtPasswort"), kAdminPassword, After::Stay);
            clickButton(w, QStringLiteral("cmdOK"));
        });
        RegionChoices chosen(false);
        QString region;
        prompter.expectChoice(bankOffer, QStringLiteral("S"));
        ASSERT_EQ(start(&region), 0);
        EXPECT_EQ(chosen.asked, login == 1 ? 1 : 0);
        EXPECT_EQ(region, QStringLiteral("K"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        currentUser() = xuser();
    }
    EXPECT_EQ(systemValue(QStringLiteral("SELECT dioezese FROM sys.sysuse")), QStringLiteral("K"));
}
