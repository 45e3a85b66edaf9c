// The absence export dialog worked as a user works it: the folder and the period are
// checked before the export starts, the folder is kept for the installation, and the
// export of the procedure runs.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "exports/forms/absenceexportform.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

class AbsenceExportForm : public ClientFixture
{
protected:
    AbsenceExportForm()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 2, 3))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables()
                            .strictMessages())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ctx.setNow(QDateTime(QDate(2025, 2, 3), QTime(9, 30)));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ctx.setIni(IniScope::System, &sysini);
        QDir().mkpath(out());
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, mitarb) VALUES (1, 1, 'B', 1)")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, persid) VALUES (1, 1, 'B-K-007')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.termin (termid, mnr, adrnr, typ, beginndat, enddat, "
                                     "expstatus, ganztag) VALUES (1, 1, 1, 'K', '2025-02-03', '2025-02-03', "
                                     "'n', 1)")));
    }
    QString out() const { return dir.path() + QStringLiteral("/export"); }
    QString folder() const
    {
        return iniGet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("Pfad"));
    }
    xprofile sysini;
};

TEST_F(AbsenceExportForm, FolderAndPeriodAreCheckedBeforeTheExportRuns)
{
    auto *form = new frmexportfehlzeiten(QStringLiteral("KVZ"));
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Fehlzeitenexport für KVZ"));
    EXPECT_EQ(form->txtVon->value().toDate(), QDate(2025, 2, 3));
    EXPECT_EQ(form->txtBis->value().toDate(), QDate(2025, 5, 14));
    EXPECT_TRUE(form->txtPfad->getpathname().isEmpty());

    // No folder: the message, nothing stored, the dialog stays.
    prompter.expectMessage(QStringLiteral("Das angegebene Verzeichnis existiert nicht!"));
    clickButton(form, QStringLiteral("cmdExport"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(folder().isEmpty());

    // A folder and a period that ends before it begins: the folder is kept already.
    form->txtPfad->txtPathName->setValue(Value(out()));
    form->txtBis->setValue(Value(QDate(2025, 2, 2)));
    prompter.expectMessage(QStringLiteral("Sie haben keinen gültigen Zeitraum angegeben!"));
    clickButton(form, QStringLiteral("cmdExport"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(folder(), out());
    EXPECT_TRUE(QDir(out()).entryList(QDir::Files).isEmpty());

    // One day is a period: the KVZ export runs and the dialog closes.
    form->txtBis->setValue(Value(QDate(2025, 2, 3)));
    prompter.expectProtocol();
    clickButton(form, QStringLiteral("cmdExport"));
    EXPECT_FALSE(form->isVisible());
    QFile f(out() + QStringLiteral("/Fehlzeiten-20250203-0930.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("B;K;7;07;03.02.2025;03.02.2025;;;;0;\r\n"));
    delete form;
}

TEST_F(AbsenceExportForm, FidelisRunsTheFidelisExportAndCloseLeavesTheFolderAlone)
{
    iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("Pfad"), Value(out()));
    auto *form = new frmexportfehlzeiten(QStringLiteral("FIDELIS"));
    form->show();
    EXPECT_EQ(form->txtPfad->getpathname(), out());
    // Without subtypes Fidelis has no mapping: its own message, and the dialog closes.
    prompter.expectMessage(QStringLiteral("Es wurden keine Mappingtabelle für die Fehlzeiten gefunden!"));
    clickButton(form, QStringLiteral("cmdExport"));
    EXPECT_FALSE(form->isVisible());
    delete form;

    auto *other = new frmexportfehlzeiten(QStringLiteral("FIDELIS"));
    other->show();
    other->txtPfad->txtPathName->setValue(Value(dir.path()));
    clickButton(other, QStringLiteral("cmdClose"));
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(folder(), out());
    delete other;
}

} // namespace
} // namespace kita::test
