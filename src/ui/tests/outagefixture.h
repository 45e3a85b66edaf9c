/*
 * Runs a private MariaDB server with the program's own server link on it, so that a test can take
 * the server away while a form is open. FirstNameForm loads a child into its record object and
 * writes the edited name back through that same object. The fixture creates the tables, fills in
 * three children and then keeps both the link and the server process. SetUp has to finish before a
 * form is opened, and hang() needs a link that still answers, because it asks the server for its
 * data folder first. The stop is lifted again before the link and the server are taken down.
 */
#pragma once

// A workstation's forms against a SQL server of the test's own that the test stops, starts again or
// makes hang: the child's record, a form that saves its first name, and the list's search.

#include "data/bo.h"
#include "data/catalogue.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "selectfixture.h"
#include "server/outagetexts.h"
#include "server/privatemariadb.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xrecordform.h"
#include "ui/statuscontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <signal.h>

namespace kita::test {
namespace {

// The child's record on the server.
class bokindrecord : public xbo
{
public:
    bokindrecord()
    {
        cprimarytable = QStringLiteral("kind");
        ckeyfield = QStringLiteral("kindnr");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("ki");
        cname = QStringLiteral("Kind");
        cmode = QStringLiteral("o");
        cautokeymode = QStringLiteral("Md");
        lappendonsave = true;
    }
};

// A record form of one child's first name, saved through the child's record.
class FirstNameForm : public xrecordform
{
public:
    FirstNameForm() : xrecordform(QStringLiteral("frmvorname"), QString(), QStringLiteral("Vorname"), false)
    {
        // The form has a single area, A. The section added below, the node in filltree() and
        // getkeyofnavbereich() must all name this same letter.
        cnavbereich = u'A';
        auto *lay = new QHBoxLayout(this);
        lay->addWidget(buildtree(this, QStringLiteral("oleTree"), 120));
        auto *right = new QVBoxLayout;
        lay->addLayout(right, 1);
        right->addLayout(buildhead(this));
        right->addWidget(buildpages(this), 1);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtVorname"));
        // textEdited comes from the user's typing and not from setText(), so filling the box in
        // loadrecord() does not mark the form as changed.
        connect(edit, &QLineEdit::textEdited, this, [this] { editaction(); });
        addpage(edit);
        right->addLayout(buildbuttons(this));
        addsection({u'A', 1, QStringLiteral("Kind"), true, QString(), [] { return true; }, {}, {}, {}});
        lallowededit = true;
        afterforminit();
    }
    void open(qint64 kindnr)
    {
        KeyList keys;
        // A list with one key, chosen by index 0. If beginnedit() fails, the assertion leaves
        // open() but not the calling test.
        keys.keys = {Value(kindnr)};
        keys.selected = 0;
        nav.initkeys(keys);
        ASSERT_TRUE(beginnedit());
    }
    // Writes only after an edit. When write() fails, it returns before the edit mark is cleared
    // and the tree refilled, so the typed name stays in the box and the save can be tried again.
    bool savechanges(bool refresh = true, bool = false) override
    {
        if (leditaction) {
            kind.ds.set(QStringLiteral("vorname"), Value(edit->text()));
            if (!kind.write())
                return false;
            leditaction = false;
        }
        if (refresh)
            filltree();
        cmdSave->setEnabled(lallowededit && leditaction);
        return true;
    }
    void filltree(const QString &cpagekey = QString()) override
    {
        showtree({{QStringLiteral("A"), QStringLiteral("Kind"), QString(), QStringLiteral("a")}}, cpagekey);
    }
    QString getkeyofnavbereich() const override { return QString(cnavbereich); }
    void newentry(const QString & = QString()) override {}
    void deleteentry() override {}

    bokindrecord kind;
    QLineEdit *edit = nullptr;

protected:
    // A failed read returns before the box is touched, so the name shown before stays there.
    bool loadrecord(const Value &key) override
    {
        if (!kind.read(key, true))
            return false;
        edit->setText(kind.ds.value(QStringLiteral("vorname")).toString());
        return true;
    }
    QString recordname() const override { return kind.ds.value(QStringLiteral("name")).toString(); }
    void savesettings() override {}
};

class FormsThroughAnOutage : public SelectFixture
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here.
        if (HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(server.startWithDatabase(QStringLiteral("kita"), &error)) << error.toStdString();
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = server.connectionString(QStringLiteral("kita"));
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        // The hook holds a plain pointer to the link that odbc owns. TearDown therefore clears the
        // hook before it resets odbc.
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        for (const char *t : {"kind", "gruppe", "ids", "sysids", "reg", "chlog"}) {
            const TableDef *def = Catalogue::instance().table(QString::fromLatin1(t));
            ASSERT_TRUE(def) << t;
            // A table can need several statements; they are run one by one, so that a failure
            // names its table.
            for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
                ASSERT_TRUE(odbc->connection().exec(sql))
                    << t << ": " << odbc->connection().lastError().toStdString();
        }
        // The memo columns have no default on the server: given empty.
        QString memos;
        for (const FieldDef &f : Catalogue::instance().table(QStringLiteral("kind"))->fields)
            if (f.type == u'M')
                memos += QStringLiteral(", ") + f.name;
        // Each memo column adds one comma to memos, so the commas give the number of empty values:
        // for two columns a and b, memos is ", a, b" and values becomes ", '', ''".
        const QString values = QString(QStringLiteral(", ''")).repeated(memos.count(u','));
        // Each child has a letter outside Latin-1 in the first name or the surname. Children 1 and
        // 2 share a surname.
        for (const auto &[nr, vorname] :
             {std::pair{1, "Ayşe"}, std::pair{2, "Łukasz"}, std::pair{3, "Orsolya"}})
            ASSERT_TRUE(odbc->connection().exec(
                QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, aufndat, grunr, mnr") +
                    memos + QStringLiteral(") VALUES (?, ?, ?, '2020-01-01', '2023-09-01', 1, 1") + values +
                    u')',
                {Value(qint64(nr)), Value(nr == 3 ? QStringLiteral("Kővári") : QStringLiteral("Öztürk")),
                 Value(QString::fromUtf8(vorname))}))
                << odbc->connection().lastError().toStdString();
        // Item views join keys typed within this interval into one search text; with 0 each key
        // starts a new one.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // An EXPECT, not an ASSERT: the steps below must run even when a prompt came unexpectedly.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        // Comes first, because a stopped process can neither answer the closing link nor shut
        // down.
        goOn();
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        odbc.reset();
        server.stop();
    }
    // Reads over a link of its own, so the answer does not depend on the state the outage left the
    // program's link in. If the link cannot be opened, the reason is returned as a row, which a
    // comparison then shows.
    QStringList stored(const QString &sql)
    {
        OdbcConnection own;
        if (!own.open(server.connectionString(QStringLiteral("kita"))))
            return {QStringLiteral("not read: ") + own.lastError()};
        return queryRows(own, sql);
    }
    // Gives the messages added since the last call: with two seen and three now there, it returns
    // the third and remembers 3.
    QStringList shown()
    {
        const QStringList all = prompter.messages();
        const QStringList fresh = all.mid(m_seen);
        m_seen = int(all.size());
        return fresh;
    }

    // The server's process, stopped as a hung machine stops answering (its links stay
    // open); it goes on when the test ends, whatever it met.
    // Before the test goes on it is certain that the process stopped is the one the
    // program's link reaches (its data folder, as the server itself names it) and that the
    // stop took hold (the kernel shows it stopped).
    void hang()
    {
        const QStringList datadir = queryRows(odbc->connection(), QStringLiteral("SELECT @@datadir"));
        ASSERT_EQ(datadir.size(), 1) << odbc->connection().lastError().toStdString();
        ASSERT_TRUE(QDir(datadir.first()).canonicalPath() ==
                    QDir(server.folder() + QStringLiteral("/data")).canonicalPath())
            << datadir.first().toStdString();
        QFile f(server.folder() + QStringLiteral("/mariadbd.pid"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const qint64 pid = QString::fromLatin1(f.readAll()).trimmed().toLongLong();
        // An unreadable number gives 0, and kill() with 0 or a negative pid would signal a whole
        // process group.
        ASSERT_GT(pid, 0);
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        // The kernel separates the arguments by zero bytes; QByteArray searches past them.
        ASSERT_TRUE(cmdline.readAll().contains((server.folder() + QStringLiteral("/data")).toLocal8Bit()))
            << "the pid file names another process";
        ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
        // Noted before the wait, so that TearDown lets the process go on even if the wait below
        // fails.
        m_hung = pid;
        QElapsedTimer waited;
        waited.start();
        while (!stopped(pid)) {
            ASSERT_LT(waited.elapsed(), 10000) << "the server's process did not stop";
            QThread::msleep(20);
        }
    }
    // A process that is gone or has no state line counts as not stopped, so hang() then fails at
    // its time limit instead of passing.
    static bool stopped(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("State:"))
                return line.contains("T (stopped)");
        return false;
    }
    void goOn()
    {
        if (m_hung > 0)
            ::kill(pid_t(std::exchange(m_hung, 0)), SIGCONT);
    }

    // Declared before odbc, so that the link is destroyed before the server it reaches.
    kita::testing::PrivateMariaDb server;
    std::unique_ptr<xodbc> odbc;
    int m_seen = 0;
    qint64 m_hung = 0;
};

// Typed key by key, also the letters outside Latin-1 that QTest::keyClicks cannot name.
void type(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QStringList names(xselectform &f)
{
    QStringList out;
    auto *m = f.slm->lstList->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    // Sorted, so that a comparison does not depend on the order of the list.
    out.sort();
    return out;
}

} // namespace
} // namespace kita::test
