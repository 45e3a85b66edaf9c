#pragma once

// A source installation with its client QUELLE (number 1), opened, and the backup and
// restore helpers the backup tests share: a set of the filled client, and this test
// program run again as a child that a crash point or a page write ends.

#include "admin/backup.h"
#include "admin/restore.h"
#include "data/boenv.h"
#include "data/hooks.h"
#include "data/sysids.h"
#include "imports/clientimport.h"
#include "io/zip.h"
#include "support/backupfixture.h"
#include "support/pagewrites.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <functional>
#include <zip.h>

namespace kita::test {

// The context of the source installation: its folders, the time, every optional
// table on, the user and the client QUELLE (number 1).
inline void prepareContext(SimpleContext &ctx, const Installation &src)
{
    ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
    ctx.setFolder(u'u', src.userDir());
    ctx.setFolder(u's', src.systemDir());
    for (const char *o : {"lrechnungen", "lessen", "ldienstplan", "ltasks"})
        ctx.setOption(QString::fromLatin1(o), Value(true));
    setBoUser(3, QStringLiteral("Maria Musterfrau"));
    ctx.setClient(QStringLiteral("QUELLE"), 1);
}

// A restore that assigns every listed set to the client.
inline void assignAll(xrestore &r, qint64 mannr)
{
    r.selectbackups = [mannr](xrestore &x) {
        for (BackupRow &row : x.abackups) {
            row.chosen = true;
            row.mannr = mannr;
        }
        return int(x.abackups.size());
    };
}

// A restore that stopped leaves the client's data as before and writes one entry into the
// change log that names why: true when both hold (the entry and its key counter aside,
// every row of before is as it was).
inline bool unchangedBesidesItsLogEntry(const QMap<QString, QList<QList<Value>>> &before, Connection &c,
                                        const QString &why)
{
    const bool logged =
        c.selectValue(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE type = 'RESTORE' AND value LIKE ? "
                                     "AND value LIKE ?"),
                      {Value(QStringLiteral("%abgebrochen%")), Value(u'%' + why + u'%')})
            .toInt() == 1;
    EXPECT_TRUE(logged) << why.toStdString();
    const auto withoutLog = [](QMap<QString, QList<QList<Value>>> rows) {
        rows.remove(QStringLiteral("sys.chlog"));
        QList<QList<Value>> &ids = rows[QStringLiteral("sys.sysids")];
        ids.removeIf([](const QList<Value> &r) {
            return !r.isEmpty() && r.first().toString().trimmed().compare(u"CHLOG", Qt::CaseInsensitive) == 0;
        });
        return rows;
    };
    return logged && withoutLog(before) == withoutLog(snapshotOf(c));
}

class BackupTest : public ClientFixture
{
protected:
    BackupTest() : ClientFixture(ClientSetup().unopened()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        prepareContext(ctx, src);
        ASSERT_TRUE(src.addClient(1, QStringLiteral("QUELLE"), QStringLiteral("Kita Sonnenschein Ähren")));
        ASSERT_TRUE(session.open(src.clientDir(QStringLiteral("QUELLE")), src.systemDir()));
    }

    // A backup of the filled source client in dest; the set's full path.
    QString backupSource(int rows = 3)
    {
        EXPECT_TRUE(fillClient(session.connection(), 1, rows));
        const QString dest = dir.path() + QStringLiteral("/ziel");
        QDir().mkpath(dest);
        xbackup b;
        EXPECT_TRUE(b.backupactivemandant(dest, true));
        return dest + u'/' + b.cbackupfilename;
    }

    // This test program run again as a child on the installation: the job of
    // BackupChild, ended at the crash point when one is given. Its exit code.
    // With crashWrite ("<n>:<database file>") it ends right before the nth page write
    // into that file (0: only counts them, into the file "schreibzugriffe").
    int runChild(const QString &job, const char *crashAt = nullptr, const QString &crashWrite = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_JOB"), job);
        if (crashAt)
            env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt));
        else
            env.remove(QStringLiteral("KITA_CRASH_AT"));
        if (!crashWrite.isEmpty())
            env.insert(QStringLiteral("KITA_CRASH_WRITE"), crashWrite);
        else
            env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=BackupChild.DISABLED_Job")});
        if (!p.waitForFinished(120000))
            return -1;
        const int rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p.readAll().toStdString();
        return rc;
    }

    Installation src{dir.path() + QStringLiteral("/a")};
};

} // namespace kita::test
