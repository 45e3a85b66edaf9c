// The export step of the fee-collection assistant as one unit with the run it bills, on the
// client's SQLite files and on the MariaDB server: the file number of page 8 is written
// back only when the user changed it and never below the stored one; every write of the
// file number, the one given back by a failed export too, happens inside the export's
// lock; and a month with nothing to book bills its positions but leaves no file.

#include "assistantstore.h"
#include "assistantwindow.h"
#include "fees/forms/collectionassistant.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// An exporter that draws its file number, writes its file and then fails, as one whose
// accounting data are refused halfway does.
class FailingExport : public bobeitragsexport
{
protected:
    bool runexport(const QString &) override
    {
        cbuchungsfilename = QStringLiteral("BUC-LFDNR.txt");
        getnextfilenr();
        if (!openexport())
            return false;
        write(QStringLiteral("Kopf"));
        closeexport();
        return false;
    }
};

// An exporter whose scan is cut off after its first voucher, as one is whose look-up inside
// the scan undoes a change of the session's tables: it carries on as every exporter does,
// writing the vouchers it was given and its file's end, and counts what it wrote.
class CutOffExport : public bobeitragsexport
{
protected:
    bool runexport(const QString &) override
    {
        cbuchungsfilename = QStringLiteral("BUC-LFDNR.txt");
        getnextfilenr();
        if (!openexport())
            return false;
        writebuchungen();
        write(QStringLiteral("Ende"));
        return closeexport() && nexportcount > 0;
    }
    bool writebeleg() override
    {
        write(QStringLiteral("Beleg"));
        ++nexportcount;
        ++nbuchungencount;
        if (nexportcount == 1) {
            Connection &c = currentSession()->connection();
            EXPECT_TRUE(c.exec(QStringLiteral("SAVEPOINT cutoff")) &&
                        c.exec(QStringLiteral("CREATE TEMP TABLE cutoffprobe (a INTEGER)")) &&
                        c.exec(QStringLiteral("ROLLBACK TO cutoff")) &&
                        c.exec(QStringLiteral("RELEASE cutoff")))
                << c.lastError().toStdString();
        }
        return true;
    }
};

// The group ini, noting at each write of the file number whether the export's lock is held: a
// store over the ini file that hands every read and write on to it.
class WatchedIni : public IniProfile
{
public:
    std::function<bool()> lockHeld;
    mutable QStringList writes;    // "<number>:<held>"
    mutable QStringList keyWrites; // "<key>:<held>", every key
    xprofile file;

    QString getinifilename() const override { return file.getinifilename(); }

private:
    QString get(const QString &section, const QString &key, const QString &def) const override
    {
        return IniTestAccess::get(file, section, key, def);
    }
    double getnum(const QString &section, const QString &key, double def) const override
    {
        return IniTestAccess::getnum(file, section, key, def);
    }
    bool getbool(const QString &section, const QString &key, bool def) const override
    {
        return IniTestAccess::getbool(file, section, key, def);
    }
    bool set(const QString &section, const QString &key, const Value &value) const override
    {
        if (lockHeld) {
            const QString held = lockHeld() ? QStringLiteral(":gesperrt") : QStringLiteral(":frei");
            if (key.compare(QStringLiteral("Dateinummer"), Qt::CaseInsensitive) == 0)
                writes << value.toString() + held;
            keyWrites << key + held;
        }
        return IniTestAccess::set(file, section, key, value);
    }
};

class AssistantExportUnit : public AssistantOnStore
{
protected:
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        ctx.setOption(QStringLiteral("beitragsexport"), true);
        registerBeitragsExport(QStringLiteral("boBEFailing"),
                               [] { return std::make_unique<FailingExport>(); });
        registerBeitragsExport(QStringLiteral("boBECutOff"), [] { return std::make_unique<CutOffExport>(); });
        watched.file.cinifilename = inis.filePath(QStringLiteral("group.ini"));
        ctx.setIni(IniScope::Group, &watched);
    }
    void TearDown() override
    {
        delete form;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        ctx.setOption(QStringLiteral("exportbartfilter"), Value());
        AssistantOnStore::TearDown();
    }

    // Whether another workstation would have to wait for the export's lock.
    bool lockHeld() { return exportLockHeld(); }

    // The assistant on page 8 of the month, the procedure chosen in the options.
    void toExportPage(const char *key)
    {
        ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(key));
        m_runs = storedCount(QStringLiteral("blauf"));
        ASSERT_TRUE(openAssistant(form));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 4; ++page)
            QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 8) << prompter.messages().join(u';').toStdString();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    QString fileNumber() const
    {
        return iniGet(watched, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer"));
    }
    // The runs made since the assistant was opened.
    qint64 runs() { return storedCount(QStringLiteral("blauf")) - m_runs; }

    assbeitragserhebung *form = nullptr;
    WatchedIni watched;
    qint64 m_runs = 0;
};

TEST_P(AssistantExportUnit, Page8LeavesTheFileNumberAnotherWorkstationDrewMeanwhile)
{
    setting("Sammelkonto", Value(QStringLiteral("1400")));
    setting("Kostentraeger", Value(QStringLiteral("KT1")));
    setting("ExtBZFadJeAdress", Value(QStringLiteral("1")));
    ctx.setOption(QStringLiteral("lsepazv"), Value(QStringLiteral("1")));
    toExportPage("SAGE");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(control<QLineEdit>(form, QStringLiteral("txtDateinummer"))->text(), QStringLiteral("1"));
    // While the page stands open, the other workstation exports files 1 to 4.
    setting("Dateinummer", Value(qint64(5)));
    next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("DIDI-BUCHUNGEN-12-5.txt"),
                                           QStringLiteral("DIDI-DEBITOREN-12-5.txt")}));
    EXPECT_EQ(fileNumber(), QStringLiteral("6"));
}

// Each write rewrites the whole ini file: one made outside the lock while the other
// workstation draws its file number from that file would put the old number back.
TEST_P(AssistantExportUnit, Page8KeepsTheTypedExportPathOnlyInsideTheLock)
{
    setting("Sammelkonto", Value(QStringLiteral("1400")));
    setting("Kostentraeger", Value(QStringLiteral("KT1")));
    setting("ExtBZFadJeAdress", Value(QStringLiteral("1")));
    ctx.setOption(QStringLiteral("lsepazv"), Value(QStringLiteral("1")));
    toExportPage("SAGE");
    if (HasFatalFailure())
        return;
    watched.lockHeld = [this] { return lockHeld(); };
    next();
    watched.lockHeld = nullptr;
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(watched.keyWrites.contains(QStringLiteral("BVExportPfad:gesperrt")))
        << watched.keyWrites.join(u' ').toStdString();
    EXPECT_EQ(watched.keyWrites.filter(QStringLiteral(":frei")), QStringList());
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("DIDI-BUCHUNGEN-12-1.txt"),
                                           QStringLiteral("DIDI-DEBITOREN-12-1.txt")}));
}

TEST_P(AssistantExportUnit, Page8RefusesAFileNumberBelowTheStoredOneAndTakesAHigherOneInsideTheLock)
{
    setting("Sammelkonto", Value(QStringLiteral("1400")));
    setting("Kostentraeger", Value(QStringLiteral("KT1")));
    setting("ExtBZFadJeAdress", Value(QStringLiteral("1")));
    ctx.setOption(QStringLiteral("lsepazv"), Value(QStringLiteral("1")));
    setting("Dateinummer", Value(qint64(3)));
    toExportPage("SAGE");
    if (HasFatalFailure())
        return;
    setting("Dateinummer", Value(qint64(5)));
    // Typed below what was drawn meanwhile: refused, the page shows the next free number.
    QLineEdit *box = control<QLineEdit>(form, QStringLiteral("txtDateinummer"));
    typeInto(form, QStringLiteral("txtDateinummer"), QStringLiteral("4"));
    prompter.expectMessage(QStringLiteral("Die Dateinummer 4 ist bereits vergeben. Die nächste freie "
                                          "Dateinummer ist 5."));
    next();
    EXPECT_EQ(form->page(), 8);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    EXPECT_EQ(fileNumber(), QStringLiteral("5"));
    EXPECT_TRUE(writtenFiles().isEmpty());
    EXPECT_EQ(runs(), 0);
    // Typed above it: taken as typed, inside the lock.
    watched.lockHeld = [this] { return lockHeld(); };
    typeInto(form, QStringLiteral("txtDateinummer"), QStringLiteral("20"));
    next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("DIDI-BUCHUNGEN-12-20.txt"),
                                           QStringLiteral("DIDI-DEBITOREN-12-20.txt")}));
    EXPECT_EQ(watched.writes, (QStringList{QStringLiteral("20:gesperrt"), QStringLiteral("21:gesperrt")}));
}

TEST_P(AssistantExportUnit, AFailedExportGivesItsFileNumberBackInsideTheLockAndLeavesNothing)
{
    setting("Dateinummer", Value(qint64(7)));
    toExportPage("Failing");
    if (HasFatalFailure())
        return;
    watched.lockHeld = [this] { return lockHeld(); };
    next();
    EXPECT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(
        form->htmExport->toPlainText().contains(QStringLiteral("Der Beitragsexport wurde abgebrochen!")))
        << form->htmExport->toPlainText().toStdString();
    EXPECT_EQ(watched.writes, (QStringList{QStringLiteral("8:gesperrt"), QStringLiteral("7:gesperrt")}));
    EXPECT_EQ(fileNumber(), QStringLiteral("7"));
    EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(u' ').toStdString();
    EXPECT_EQ(runs(), 0);
}

// The file would end with its closing record and look whole, without the bookings of the
// vouchers after the cut. The message names the vouchers the run determined and the scan
// never reached, with their children.
TEST_P(AssistantExportUnit, AnExportWhoseScanIsCutOffTakesTheRunBackAndSaysSoOnce)
{
    toExportPage("CutOff");
    if (HasFatalFailure())
        return;
    next();
    EXPECT_EQ(form->page(), 9);
    EXPECT_EQ(
        prompter.messages(),
        QStringList{QStringLiteral(
            "Es wurde keine Exportdatei angelegt: die Beiträge des Laufs konnten nicht vollständig "
            "gelesen werden.\n\nNicht erreicht wurden: Beleg 59 (Weiß Ömer), Beleg 60 (Kind03 Anna), "
            "Beleg 61 (Kind04 Anna), Beleg 62 (Kind05 Anna), Beleg 63 (Kind06 Anna), Beleg 64 (Kind07 "
            "Anna), Beleg 65 (Kind08 Anna), Beleg 66 (Kind09 Anna), Beleg 67 (Kind12 Anna), Beleg 68 "
            "(Kind13 Anna) und ein weiterer.\n\nDer Lauf wurde vollständig zurückgenommen; bitte führen "
            "Sie ihn erneut aus. Tritt der Fehler wieder auf, wenden Sie sich an Ihre Systembetreuung.")});
    EXPECT_TRUE(
        form->htmExport->toPlainText().contains(QStringLiteral("Der Beitragsexport wurde abgebrochen!")))
        << form->htmExport->toPlainText().toStdString();
    EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(u' ').toStdString();
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(lockHeld());
}

TEST_P(AssistantExportUnit, AnExportOnItsOwnGivesItsFileNumberBackBeforeItFreesTheLock)
{
    // As the repeated export of billed runs calls it, outside the assistant.
    setting("Dateinummer", Value(qint64(7)));
    billed();
    watched.lockHeld = [this] { return lockHeld(); };
    exportRun(QStringLiteral("Failing"));
    EXPECT_FALSE(exported);
    EXPECT_EQ(watched.writes, (QStringList{QStringLiteral("8:gesperrt"), QStringLiteral("7:gesperrt")}));
    EXPECT_EQ(fileNumber(), QStringLiteral("7"));
    EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(u' ').toStdString();
}

TEST_P(AssistantExportUnit, AMonthWithNothingToBookIsBilledButWritesNoEmptyBatch)
{
    // Every fee type is left out of the export.
    ctx.setOption(QStringLiteral("exportbartfilter"), true);
    update("beitrart", QStringLiteral("SET steuerrel = 1"));
    setting("SeperateExternBuchungen", Value(QStringLiteral("1")));
    setting("ExportDateiMandate", Value(QStringLiteral("1")));
    setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    clientField("extmanpar", Value(QStringLiteral("4711;8300;1001;1360/LS9;3;")));
    for (const auto &[nr, account] :
         {std::pair{BillingFixture::kBase, "8400"}, std::pair{BillingFixture::kMeals, "8410"},
          std::pair{BillingFixture::kOuting, "8420"}, std::pair{BillingFixture::kRefund, "8490"}})
        update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
               {Value(QString::fromLatin1(account)), Value(nr)});
    toExportPage("DATEV");
    if (HasFatalFailure())
        return;
    next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(u' ').toStdString();
    const QString protocol = form->htmExport->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es konnte keine Exportdatei angelegt werden.")))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("abgebrochen"))) << protocol.toStdString();
    // The positions are billed under their run all the same.
    EXPECT_EQ(runs(), 1);
    // The number drawn for files that were not written is free again.
    EXPECT_EQ(fileNumber(), QStringLiteral("1"));
}

// An account the target's field cannot carry stops the export before any number is
// drawn: the determined fees stay on their page, and the user reads why in a message,
// not only in the protocol.
TEST_P(AssistantExportUnit, AnAccountTheTargetCannotReadIsToldAsAMessageAndNothingIsWritten)
{
    setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
    setting("JAKostenstelle", Value(QStringLiteral("300")));
    setting("Dateinummer", Value(qint64(7)));
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("VARIAL"));
    m_runs = storedCount(QStringLiteral("blauf"));
    ASSERT_TRUE(openAssistant(form));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    for (int page = 1; page < 5 && form->page() != 9; ++page)
        next();
    const QString shown = prompter.messages().join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Das Konto 'KST-GB' der Beitragsart 'Grundbeitrag' ist keine "
                                              "Kontonummer mit höchstens 8 Ziffern.")))
        << "page " << form->page() << ": " << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Der Export der Beitragsdaten ist nicht möglich:")))
        << shown.toStdString();
    // The protocol the message names is the one the page shows.
    EXPECT_TRUE(shown.contains(QStringLiteral("Die Einzelheiten stehen im Protokoll auf dieser Seite.")))
        << shown.toStdString();
    EXPECT_TRUE(form->htmProtokoll->isVisible());
    EXPECT_EQ(form->page(), 2);
    EXPECT_FALSE(form->cmdWeiter->isEnabled());
    EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(u' ').toStdString();
    EXPECT_EQ(fileNumber(), QStringLiteral("7"));
    EXPECT_EQ(runs(), 0);
}

// The client areas' own interface parameters gone from under the export (the column that ties
// an area to its client renamed away after the check page): the areas are not given the
// client's parameters in their place. The export refuses before any number is drawn, the
// user reads once what could not be read, and nothing of the run stays.
TEST_P(AssistantExportUnit, AnExportWhoseAreaParametersCannotBeReadWritesNothing)
{
    setting("Sammelkonto", Value(QStringLiteral("1400")));
    setting("Kostentraeger", Value(QStringLiteral("KT1")));
    setting("ExtBZFadJeAdress", Value(QStringLiteral("1")));
    setting("Dateinummer", Value(qint64(7)));
    ctx.setOption(QStringLiteral("lsepazv"), Value(QStringLiteral("1")));
    toExportPage("SAGE");
    if (HasFatalFailure())
        return;
    Connection *c = tableConnection(QStringLiteral("sysman"));
    ASSERT_TRUE(c);
    const auto rename = [&](const char *from, const char *to) {
        const QString sql =
            QStringLiteral("ALTER TABLE ") + tableRef(QStringLiteral("sysman")) +
            QStringLiteral(" RENAME COLUMN %1 TO %2").arg(QLatin1String(from), QLatin1String(to));
        ASSERT_TRUE(c->exec(sql)) << sql.toStdString() << ": " << c->lastError().toStdString();
    };
    rename("parentnr", "parentnr_weg");
    if (HasFatalFailure())
        return;
    const qsizetype before = prompter.messages().size();
    next();
    const QStringList told = prompter.messages().mid(before);
    rename("parentnr_weg", "parentnr");
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral(
        "Die Schnittstellenparameter der Mandantenbereiche (Tabelle SYSMAN) konnten nicht gelesen werden; es "
        "wurde nichts geschrieben.")))
        << told.first().toStdString();
    for (const char *word : {"_weg", "no such", "SQL", "Unknown column"})
        EXPECT_FALSE(told.first().contains(QLatin1String(word)))
            << word << ": " << told.first().toStdString();
    EXPECT_EQ(form->page(), 9);
    EXPECT_TRUE(writtenFiles().isEmpty()) << writtenFiles().join(u' ').toStdString();
    EXPECT_EQ(fileNumber(), QStringLiteral("7"));
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_FALSE(lockHeld());
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantExportUnit, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
