// The register of processing logs as the administrator reads it: the client's logs and the
// installation's, newest first; a chosen log opens in the protocol view, a missing file says so.

#include "admin/forms/logfilelist.h"
#include "io/logfiles.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace kita::test {
namespace {

// The session belongs to client number 1, which decides the rows the list may show. The log folder
// is a temporary one, so the paths in the register lead to files the test itself creates or leaves
// out.
class LogFileList : public ClientFixture
{
protected:
    LogFileList()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables().strictMessages())
    {
        registerLogFileList(factory);
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/logs/"));
        // QFile creates no folders, so the import folder must exist before the test writes its log
        // there.
        QDir().mkpath(dir.path() + QStringLiteral("/logs/import"));
        currentUser().ladminmode = true;
    }
    void TearDown() override
    {
        delete window;
        currentUser().ladminmode = false;
        // An expected message or protocol that never came is still pending here and fails the
        // test, so the test body need not check after its last click.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns null when the factory gives no form; the window is kept separately because TearDown
    // deletes it.
    xform *open()
    {
        ManagedForm *m = factory.create(QStringLiteral("sysdsflogfiles"), {});
        window = m ? dynamic_cast<QWidget *>(m->object()) : nullptr;
        form = window ? window->findChild<xform *>(QStringLiteral("sysdsflogfiles")) : nullptr;
        if (window)
            window->show();
        return form;
    }
    TestProgram app;
    FormFactory factory;
    QWidget *window = nullptr;
    xform *form = nullptr;
};

TEST_F(LogFileList, TheClientsLogsNewestFirstAndAChosenOneOpens)
{
    QFile f(dir.path() + QStringLiteral("/logs/import/import-1.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Import</body></html>");
    // The file object lives until the end of the test, so it is closed by hand to have the content
    // on disk before the form opens it.
    f.close();
    bologfiles reg;
    // The last argument is the client number: 1 is the session's client, 0 the installation and 2
    // another client. The path is relative to the log folder.
    ASSERT_TRUE(reg.addlogfile(QStringLiteral("IMPORT"), QStringLiteral("Kinder importiert"),
                               QStringLiteral("import/import-1.htm"),
                               QDateTime(QDate(2026, 12, 1), QTime(8, 0)), 1));
    // Registering does not need the file: export/fehlt.htm is never created, which the first click
    // below relies on.
    ASSERT_TRUE(reg.addlogfile(QStringLiteral("EXPORT"), QStringLiteral("Export weg"),
                               QStringLiteral("export/fehlt.htm"), QDateTime(QDate(2026, 12, 2), QTime(8, 0)),
                               0));
    ASSERT_TRUE(reg.addlogfile(QStringLiteral("IMPORT"), QStringLiteral("Anderer Mandant"),
                               QStringLiteral("import/x.htm"), QDateTime(QDate(2026, 12, 3), QTime(8, 0)),
                               2));
    ASSERT_NE(open(), nullptr);
    auto *grid = form->findChild<QTableWidget *>(QStringLiteral("grdProtokolle"));
    // Of three entries the newest, of 3 December, belongs to client 2 and is left out. Row 0 is
    // then the export of 2 December and row 1 the import of 1 December.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("Export weg"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("Kinder importiert"));

    // No row is chosen before this click, so it acts on the top row, whose file is missing. The
    // expectation comes before the click because the message appears while the click is handled.
    prompter.expectMessage(QStringLiteral("wurde nicht gefunden"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdAnzeigen")), Qt::LeftButton);
    grid->setCurrentCell(1, 0);
    prompter.expectProtocol(QStringLiteral("import-1.htm"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("cmdAnzeigen")), Qt::LeftButton);
}

} // namespace
} // namespace kita::test
