// The files of a committed export that still wait for their names: the list committed with
// the run keeps them until each one stands under its name; a file that cannot be placed
// keeps its temporary and its list for the next start, and the user is told; a file whose
// temporary is gone is told with its run and what to do; the next export removes only
// the temporaries of exports that never committed, never one a committed list names nor
// another writer's.

#include "app/xprofile.h"
#include "data/mandef.h"
#include "data/sqliteconnection.h"
#include "fees/exportunit.h"
#include "fees/feerunexport.h"
#include "fees/tests/literalrunfixture.h"
#include "fees/tests/probeexport.h"
#include "io/safefile.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

class ExportPlacement : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        QDir().mkpath(out());
        setting("BVExportPfad", Value(out()));
        setting("Dateinummer", Value(qint64(7)));
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;0"), true);
        setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("500;0"), true);
        prompter.allowMessages();
    }
    QString out() const { return dir.path() + QStringLiteral("/out"); }
    QString path(const QString &name) const { return out() + u'/' + name; }
    QStringList files() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void spit(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The lists of files waiting for their placement.
    QStringList lists()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT defkey FROM sys.sysmpr WHERE defgroup = 'EXP' ORDER BY 1"));
    }
    // A run of the export committed by a process that was killed before it placed its
    // files: a list of the older form naming them, and the temporaries.
    void committedList(const QString &key, const QStringList &finals, bool withTemporaries = true)
    {
        QStringList lines;
        for (const QString &f : finals) {
            const QString temp = path(f) + QStringLiteral(".~exp_") + key.toLower() + QStringLiteral(".t1");
            if (withTemporaries)
                spit(QFileInfo(temp).fileName(), f.toUtf8());
            lines << temp + u'\t' + path(f) + QStringLiteral("\t1");
        }
        ASSERT_TRUE(setManDef(QStringLiteral("ABLAGE-") + key, QStringLiteral("EXP"), lines.join(u'\n')));
    }
    // A unit that exports the three files of a run and commits.
    bool exportThree(QString &error)
    {
        ExportUnit unit;
        if (!unit.begin(error))
            return false;
        if (!unit.noteRun(7)) {
            error = QStringLiteral("run 7 refused");
            return false;
        }
        for (const char *name : {"A-7.txt", "B-7.txt", "C-7.txt"}) {
            SafeFile f(path(QString::fromLatin1(name)));
            EXPECT_TRUE(f.open() && f.write(QByteArray(name)) && f.commit());
        }
        return unit.commit(error);
    }
};

TEST_F(ExportPlacement, AFailedRenameKeepsTheRunsListAndItsFilesUntilTheNextStartPlacesThem)
{
    // The second name is taken by a folder for now: no rename can put a file there.
    ASSERT_TRUE(QDir(out()).mkdir(QStringLiteral("B-7.txt")));
    QString error;
    EXPECT_FALSE(exportThree(error));
    EXPECT_TRUE(error.contains(QStringLiteral("B-7.txt"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("beim nächsten Export oder Programmstart")))
        << error.toStdString();
    // The first stands, the others wait under their temporaries, the list stays.
    EXPECT_EQ(read(QStringLiteral("A-7.txt")), QByteArray("A-7.txt"));
    const QStringList waiting = files().filter(QStringLiteral(".~exp_"));
    EXPECT_EQ(waiting.size(), 2) << files().join(u' ').toStdString();
    EXPECT_EQ(lists().size(), 1);
    QString which;
    EXPECT_TRUE(exportRunUnplaced(7, &which));
    EXPECT_TRUE(which.contains(QStringLiteral("B-7.txt")) && which.contains(QStringLiteral("C-7.txt")) &&
                !which.contains(QStringLiteral("A-7.txt")))
        << which.toStdString();
    // Another client, whose own database numbers its runs from 1 as well, has a run 7 of
    // its own: the list in the shared system folder is not its run's.
    ictx.setClient(QStringLiteral("T2"), 6);
    EXPECT_FALSE(exportRunUnplaced(7));
    ictx.setClient(QStringLiteral("T1"), 5);
    EXPECT_TRUE(exportRunUnplaced(7));

    // The next start while the name is still taken: told, kept.
    prompter.expectMessage(QStringLiteral("B-7.txt"));
    finishExportPlacements();
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(files().filter(QStringLiteral(".~exp_")).size(), 2);
    EXPECT_EQ(lists().size(), 1);

    // Then it places them and the list goes.
    ASSERT_TRUE(QDir(out()).rmdir(QStringLiteral("B-7.txt")));
    finishExportPlacements();
    EXPECT_EQ(files(),
              (QStringList{QStringLiteral("A-7.txt"), QStringLiteral("B-7.txt"), QStringLiteral("C-7.txt")}));
    EXPECT_EQ(read(QStringLiteral("B-7.txt")), QByteArray("B-7.txt"));
    EXPECT_EQ(read(QStringLiteral("C-7.txt")), QByteArray("C-7.txt"));
    EXPECT_TRUE(lists().isEmpty());
    EXPECT_FALSE(exportRunUnplaced(7));
}

TEST_F(ExportPlacement, TheNextExportPlacesTheCommittedListsAndRemovesOnlyStrayTemporariesOfExports)
{
    seedRun(db(), 10);
    // A run committed and killed before its renames, whose file's name is taken for now;
    // one killed before its commit (no list); another writer's temporary.
    ASSERT_TRUE(QDir(out()).mkdir(QStringLiteral("BUC-6.txt")));
    committedList(QStringLiteral("K1"), {QStringLiteral("BUC-6.txt")});
    spit(QStringLiteral("BUC-5.txt.~exp_dead.t2"), "uncommitted");
    spit(QStringLiteral("kibig_daten_1.xml.~kibig.t3"), "portal");
    const QString listed = QStringLiteral("BUC-6.txt.~exp_k1.t1");
    ASSERT_TRUE(files().contains(listed));

    ProbeExport e;
    ASSERT_TRUE(e.Init());
    ASSERT_TRUE(e.createexportfile()) << prompter.messages().join(u'\n').toStdString();
    // The committed run's file waits for its name, told; the uncommitted one's is gone.
    EXPECT_TRUE(prompter.messages().join(u'\n').contains(QStringLiteral("BUC-6.txt")))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("BUC-6.txt.~exp_k1.t1"), QStringLiteral("BUC-7.txt"),
                                    QStringLiteral("kibig_daten_1.xml.~kibig.t3")}));
    EXPECT_EQ(lists(), QStringList{QStringLiteral("ABLAGE-K1")});

    ASSERT_TRUE(QDir(out()).rmdir(QStringLiteral("BUC-6.txt")));
    finishExportPlacements();
    EXPECT_EQ(read(QStringLiteral("BUC-6.txt")), QByteArray("BUC-6.txt"));
    EXPECT_TRUE(lists().isEmpty());
}

TEST_F(ExportPlacement, AFileTheAccountingSystemTookIsToldAsDeliveredAndOnlyOneThatNeverStoodAsMissing)
{
    // The run committed, its files waiting (the first name taken for now); then a run
    // killed between its renames put the first in place, and the accounting system took
    // it before the next start. The second's temporary is gone while another file stands
    // under its name: that one never stood there.
    ASSERT_TRUE(QDir(out()).mkdir(QStringLiteral("DEB-12.txt")));
    QList<FilePlacementScope::Entry> waiting;
    {
        QString error;
        ExportUnit unit;
        ASSERT_TRUE(unit.begin(error)) << error.toStdString();
        ASSERT_TRUE(unit.noteRun(12));
        for (const char *name : {"DEB-12.txt", "BUC-12.txt"}) {
            SafeFile f(path(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open() && f.write(QByteArray(name)) && f.commit());
        }
        waiting = unit.files().entries();
        EXPECT_FALSE(unit.commit(error));
    }
    ASSERT_EQ(waiting.size(), 2);
    ASSERT_TRUE(QDir(out()).rmdir(QStringLiteral("DEB-12.txt")));
    ASSERT_TRUE(SafeFile::placeNow(waiting.at(0).temp, waiting.at(0).path));
    ASSERT_TRUE(QFile::remove(waiting.at(0).path));
    ASSERT_TRUE(QFile::remove(waiting.at(1).temp));
    spit(QStringLiteral("BUC-12.txt"), "another writer's");
    const qsizetype seen = prompter.messages().size();
    ASSERT_EQ(lists().size(), 1);
    prompter.expectMessage(QStringLiteral("BUC-12.txt"));
    prompter.expectMessage(QStringLiteral("DEB-12.txt"));
    finishExportPlacements();
    const QStringList told = prompter.messages().mid(seen);
    EXPECT_TRUE(prompter.pending().isEmpty()) << told.join(u'\n').toStdString();
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    for (const QString &t : told) {
        if (t.contains(QStringLiteral("DEB-12.txt"))) {
            EXPECT_EQ(t, QStringLiteral("Die Datei '") +
                             QDir::toNativeSeparators(path(QStringLiteral("DEB-12.txt"))) +
                             QStringLiteral("' wurde abgelegt und liegt nicht mehr im Exportordner (von der "
                                            "Buchhaltung übernommen)."));
        } else {
            EXPECT_TRUE(t.contains(QStringLiteral("BUC-12.txt")) && t.contains(QStringLiteral("fehlt")) &&
                        t.contains(QStringLiteral("Lauf 12")) &&
                        t.contains(QStringLiteral("Export wiederholen")))
                << t.toStdString();
        }
    }
    EXPECT_TRUE(lists().isEmpty());
    EXPECT_EQ(files(), QStringList{QStringLiteral("BUC-12.txt")});
}

TEST_F(ExportPlacement, ARepeatOfARunWhoseFilesStillWaitIsRefusedSayingWhy)
{
    // Run 7's export committed, its second file waits for a name that is taken.
    ASSERT_TRUE(QDir(out()).mkdir(QStringLiteral("B-7.txt")));
    QString error;
    ASSERT_FALSE(exportThree(error));
    ASSERT_TRUE(exportRunUnplaced(7));
    const qsizetype seen = prompter.messages().size();
    repeatLaufAbrechnung(QStringLiteral("7"), false, out());
    const QString told = prompter.messages().mid(seen).join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Der Export des Laufs 7 wird nicht wiederholt")) &&
                told.contains(QStringLiteral("B-7.txt")))
        << told.toStdString();
    // Nothing of a repeat was begun: no protocol, no sums, no second set.
    EXPECT_EQ(files().filter(QStringLiteral("batchbexp")), QStringList());
    EXPECT_EQ(files().filter(QStringLiteral(".~exp_")).size(), 2);
}

// A repeat while another workstation exports: no placement can run, so the waiting files
// are told as waiting with the reason, never refused for a cause nobody told.
TEST_F(ExportPlacement, ARepeatWhileAnotherWorkstationExportsSaysTheFilesWaitAndWhy)
{
    ASSERT_TRUE(QDir(out()).mkdir(QStringLiteral("B-7.txt")));
    QString error;
    ASSERT_FALSE(exportThree(error));
    ASSERT_TRUE(QDir(out()).rmdir(QStringLiteral("B-7.txt")));
    ASSERT_TRUE(exportRunUnplaced(7));
    // The other workstation's export holds the client's database.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((clientDir() + QStringLiteral("/DIDI.db")).toUtf8().constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto *file = dynamic_cast<SqliteConnection *>(&db());
    ASSERT_TRUE(file);
    const int busy = file->busyTimeout();
    file->setBusyTimeout(0);
    const qsizetype seen = prompter.messages().size();
    repeatLaufAbrechnung(QStringLiteral("7"), false, out());
    file->setBusyTimeout(busy);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const QString told = prompter.messages().mid(seen).join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Die Dateien des Laufs 7 liegen noch nicht im Exportordner; sie "
                                             "werden beim nächsten Export oder Öffnen abgelegt.")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Bitte beheben"))) << told.toStdString();
    EXPECT_EQ(files().filter(QStringLiteral(".~exp_")).size(), 2);
    EXPECT_EQ(files().filter(QStringLiteral("batchbexp")), QStringList());
    // Once the other export is done, the next placement puts them there.
    finishExportPlacements();
    EXPECT_FALSE(exportRunUnplaced(7));
    EXPECT_EQ(read(QStringLiteral("C-7.txt")), QByteArray("C-7.txt"));
}

// The user frees the folder and asks for the repeat: the repeat puts the run's files in
// place and stops there; only a repeat asked for again, with the files in place, begins.
TEST_F(ExportPlacement, ARepeatThatPlacesTheWaitingFilesStopsThereAndOnlyTheNextRepeatBegins)
{
    ASSERT_TRUE(QDir(out()).mkdir(QStringLiteral("B-7.txt")));
    QString error;
    ASSERT_FALSE(exportThree(error));
    ASSERT_TRUE(exportRunUnplaced(7));
    ASSERT_TRUE(QDir(out()).rmdir(QStringLiteral("B-7.txt")));
    qsizetype seen = prompter.messages().size();
    repeatLaufAbrechnung(QStringLiteral("7"), false, out());
    QString told = prompter.messages().mid(seen).join(u'\n');
    EXPECT_TRUE(
        told.contains(QStringLiteral("Die Dateien des Laufs 7 lagen noch nicht im Exportordner und sind "
                                     "jetzt dort: ")) &&
        told.contains(QStringLiteral("B-7.txt")) &&
        told.contains(QStringLiteral("der Export wird nicht wiederholt.")))
        << told.toStdString();
    EXPECT_EQ(read(QStringLiteral("B-7.txt")), QByteArray("B-7.txt"));
    EXPECT_FALSE(exportRunUnplaced(7));
    // Nothing of a repeat was begun.
    EXPECT_EQ(files().filter(QStringLiteral("batchbexp")), QStringList());
    // Asked again, with the files in place, the repeat begins.
    seen = prompter.messages().size();
    repeatLaufAbrechnung(QStringLiteral("7"), false, out());
    told = prompter.messages().mid(seen).join(u'\n');
    EXPECT_FALSE(told.contains(QStringLiteral("lagen noch nicht"))) << told.toStdString();
    EXPECT_FALSE(files().filter(QStringLiteral("batchbexp")).isEmpty()) << files().join(u' ').toStdString();
}

// A record of a drawn file number that the next unit finds inside the export lock: its
// unit is dead (no unit of the installation runs meanwhile), whether its lock was written
// on this machine or on another one, whose locks never go stale here; only a lock a
// program on this machine still holds keeps the record.
TEST_F(ExportPlacement, ARecordOfAFileNumberIsSettledWhateverMachineItsDeadUnitRanOn)
{
    const QString ini = dir.path() + QStringLiteral("/group.ini");
    const QString record = ini + QStringLiteral(".dateinummer-k1a2-1");
    const auto counter = [&ini] {
        return IniTestAccess::readValue(ini, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer"));
    };
    const struct
    {
        const char *what;
        const char *host; // of the record's lock; nullptr: held by a program here
        qint64 counterBefore, counterAfter;
        const char *told; // what the user is told, "" nothing
        bool kept;
    } cases[] = {
        {"another machine, counter right after it", "arbeitsplatz-a", 2, 1, "", false},
        {"another machine, counter moved on", "arbeitsplatz-a", 5, 5,
         "Die Dateinummer 1 wurde nicht geliefert", false},
        {"a program here still holds it", nullptr, 2, 2, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setting("Dateinummer", Value(c.counterBefore));
        {
            QFile f(record);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Beitrag\t1");
        }
        QLockFile here(record + QStringLiteral(".lock"));
        here.setStaleLockTime(0);
        if (c.host) {
            // As another workstation writes it: its process, program and machine.
            QFile f(record + QStringLiteral(".lock"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("4242\nkita\n") + c.host + '\n');
        } else {
            ASSERT_TRUE(here.tryLock(0));
        }
        const qsizetype seen = prompter.messages().size();
        finishExportPlacements();
        const QString told = prompter.messages().mid(seen).join(u'\n');
        EXPECT_EQ(counter(), QString::number(c.counterAfter));
        EXPECT_EQ(QFileInfo::exists(record), c.kept);
        if (*c.told)
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        else
            EXPECT_FALSE(told.contains(QStringLiteral("Dateinummer"))) << told.toStdString();
        here.unlock();
        QFile::remove(record);
        QFile::remove(record + QStringLiteral(".lock"));
    }
}

} // namespace
} // namespace kita::test
