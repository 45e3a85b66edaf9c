// A portal call that takes long shows the progress window of the portal forms: a server
// that does not answer is cancelled there with "Abbrechen", and the fetch names the cancel
// as its reason instead of holding the program until the time-out.

#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/forms/portalsinstall.h"
#include "portals/kivanconnector.h"
#include "portals/webservice.h"
#include "support/initestaccess.h"
#include "support/widgets.h"

#include <QProgressDialog>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class TransferProgress : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        ASSERT_GT(peerPort("kivan"), 0) << "the portal peers are not running";
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalverf = 'KIVAN-NORD'")));
        ConnectionProfile p(QStringLiteral("KIVAN-NORD"));
        p.truncate(15);
        p.setSecret(1, QStringLiteral("https://127.0.0.1"));
        p.setNumber(2, peerPort("kivan"));
        p.setField(3, QStringLiteral("/failsilent/"));
        p.setSecret(4, QStringLiteral("kita"));
        p.setSecret(5, QStringLiteral("kv-key-1"));
        ASSERT_TRUE(p.store());
        installTransferProgress();
    }
    void TearDown() override
    {
        setTransferWatcher(nullptr);
        TransportFixture::TearDown();
    }
};

TEST_F(TransferProgress, ASilentServerIsCancelledInTheProgressWindow)
{
    QString title, label;
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        if (auto *d = qobject_cast<QProgressDialog *>(w))
            label = d->labelText();
        clickButton(w, QStringLiteral("Abbrechen"));
    });
    xwsconnectorkivan c;
    c.cdestpath = tmp();
    EXPECT_FALSE(c.getfile(QStringLiteral("Betreuungsvertrag")));
    EXPECT_EQ(title, QStringLiteral("Daten werden von KIVAN abgerufen"));
    EXPECT_EQ(label, QStringLiteral("Warten auf die Antwort des Servers..."));
    EXPECT_EQ(c.creason, QStringLiteral("Der Abruf wurde abgebrochen."));
    // The window is gone with the call.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace kita::test
