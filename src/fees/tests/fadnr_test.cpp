// Debtor numbers over a client's real tables: where the counter starts, how a number
// someone holds is refused, the pool of free numbers, numbers drawn by two processes at
// once, and the report of numbers given twice.

#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/session.h"
#include "fees/fadnr.h"
#include "support/clientfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The fixture gives each test client T1, number 5, with its client and system tables. The helpers
// arrange the state: exec, address, voucher, child and pool write rows by SQL, while range and
// stored set the two definitions that steer the counter. A test then works on a bofadnr object,
// often setting its fields directly, and reads the effect back through storedNext and poolRows.
class FadNr : public ClientFixture
{
protected:
    FadNr() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ctx.setFolder(u't', dir.path());
    }
    // A fatal assertion leaves only this helper: the calling test is marked as failed but runs on,
    // so later expectations there may fail as a mere consequence.
    void exec(const QString &sql)
    {
        ASSERT_TRUE(db().exec(sql)) << sql.toStdString() << " " << db().lastError().toStdString();
    }
    // extadrnr 0 stands for an address without a number. The name goes into the SQL text as it is,
    // so it must not contain an apostrophe.
    void address(qint64 adrnr, const char *name, qint64 extadrnr = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO main.adressen (adrnr, name, vorname, extadrnr, mnr) VALUES (%1, '%2', 'A', "
                 "%3, 5)")
                 .arg(adrnr)
                 .arg(QString::fromUtf8(name))
                 .arg(extadrnr));
    }
    // An agreement (or with btyp "B" a monthly voucher) of a child with its first and
    // second payer.
    void voucher(qint64 bgnr, qint64 kindnr, qint64 bznr, qint64 bzfadnr, qint64 abznr = 0,
                 qint64 abzfadnr = 0, const char *btyp = "V", const char *from = "2025-09-01")
    {
        exec(QStringLiteral("INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bznr, bzfadnr, abznr, abzfadnr, "
                            "gueltigvon, mnr) VALUES (%1, '%2', %3, %4, %5, %6, %7, '%8', 5)")
                 .arg(bgnr)
                 .arg(QString::fromLatin1(btyp))
                 .arg(kindnr)
                 .arg(bznr)
                 .arg(bzfadnr)
                 .arg(abznr)
                 .arg(abzfadnr)
                 .arg(QString::fromLatin1(from)));
    }
    // The birth date is passed in ISO form. The first name is fixed, which is why the report test
    // looks for "Baum, Kim".
    void child(qint64 kindnr, const char *name, const char *born)
    {
        exec(QStringLiteral(
                 "INSERT INTO main.kind (kindnr, name, vorname, gebdatum, mnr) VALUES (%1, '%2', 'Kim', "
                 "'%3', 5)")
                 .arg(kindnr)
                 .arg(QString::fromUtf8(name))
                 .arg(QString::fromLatin1(born)));
    }
    // The text is "lower;upper", both bounds belonging to the range; an upper bound of 0 sets no
    // limit.
    static void range(const char *text)
    {
        setManDef(QStringLiteral("FIBU-DEBNR-VONBIS"), QStringLiteral("DEF"), QString::fromLatin1(text),
                  true);
    }
    static void stored(qint64 next)
    {
        setManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), QString::number(next), true);
    }
    // A definition that is missing or not a number reads as 0 here.
    static qint64 storedNext()
    {
        return GetManDef(QStringLiteral("FIBU-DEBNR-LFD"), QStringLiteral("DEF"), true).toLongLong();
    }
    // A bis of 0 makes the row a single number, von itself. The table is ensured first because the
    // insert needs it.
    void pool(qint64 idnr, qint64 von, qint64 bis, const char *mandant = "")
    {
        ASSERT_TRUE(ensureFadNrPool());
        exec(
            QStringLiteral("INSERT INTO sys.nxtdebnr (idnr, nrvon, nrbis, mandant) VALUES (%1, %2, %3, '%4')")
                .arg(idnr)
                .arg(von)
                .arg(bis)
                .arg(QString::fromLatin1(mandant)));
    }
    // Each row comes back as "von|bis", sorted by its lower bound, so the expectations don't
    // depend on the order of insertion.
    QStringList poolRows()
    {
        return queryRows(db(), QStringLiteral("SELECT nrvon, nrbis FROM sys.nxtdebnr ORDER BY nrvon"));
    }
};

// The start is the greatest of the stored counter, the lower bound and the number after the
// highest one held inside the range. With 100 to 500, stored 50 and 230 held, the first number is
// 231 and 232 is stored. With 300 stored, the counter is already past 230 and stays.
TEST_F(FadNr, TheCounterStartsPastTheHighestNumberInUseInsideItsRange)
{
    struct Case
    {
        const char *range;
        qint64 stored;
        qint64 inUseInRange; // 0: none
        qint64 inUseOutside; // 0: none
        qint64 increment;
        qint64 first;
    } cases[] = {
        {"", 0, 0, 0, 1, 1},
        {"", 0, 0, 0, 10, 10},
        {"100;0", 50, 0, 0, 1, 100},
        {"100;500", 50, 230, 0, 1, 231},
        {"100;500", 50, 0, 9000, 1, 100}, // numbers outside the range do not move the counter
        {"100;500", 300, 230, 0, 1, 300},
    };
    qint64 adrnr = 1;
    for (const Case &c : cases) {
        // Each case may see only its own holders; the 230 of one case would otherwise move the
        // start of the next.
        exec(QStringLiteral("DELETE FROM main.adressen"));
        range(c.range);
        // Written even when it is 0, since the draw of the case before has left its own counter:
        // after the 230 case that is 232, where the next case expects to start at 100.
        stored(c.stored);
        if (c.inUseInRange)
            address(adrnr++, "Innen", c.inUseInRange);
        if (c.inUseOutside)
            address(adrnr++, "Aussen", c.inUseOutside);
        bofadnr f;
        f.nfadnrincrement = c.increment;
        ASSERT_TRUE(f.preparefadnr()) << c.range;
        ASSERT_TRUE(f.setnextfadnr(0));
        EXPECT_EQ(f.nfadnr, c.first) << c.range << " stored " << c.stored;
        EXPECT_EQ(storedNext(), c.first + c.increment) << "the draw stores the advanced counter at once";
    }
}

// The stored 150 still lies inside the range, but the counter starts past the highest number held
// and does not fill gaps. With 200 held the next would be 201, beyond the upper bound, although
// 151 to 199 are unused.
TEST_F(FadNr, AnExhaustedRangeIsReportedWithItsBoundsAndNothingIsStored)
{
    range("100;200");
    stored(150);
    address(1, "Voll", 200);
    bofadnr f;
    EXPECT_FALSE(f.preparefadnr());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first(),
              QStringLiteral(
                  "Es kann keine weitere Debitorennummer erzeugt werden!\rDie nächste fortlaufende Nummer "
                  "ist nicht mehr im festgelegten Nummernbereich (100 - 200)."));
    // 0 is the answer for "no number"; a caller must test for it before using the result.
    EXPECT_EQ(f.getsinglefadnr(0), 0);
    EXPECT_EQ(storedNext(), 150);
}

TEST_F(FadNr, ANumberSomeoneHoldsIsRefusedWhenDrawnAndTheNextFreeOneTaken)
{
    // The counter stands at 7 while an agreement and an address already hold 7 and 8
    // (typed in by hand after the counter was last stored).
    stored(7);
    address(1, "Hand", 8);
    voucher(1, 1, 2, 7);
    bofadnr f;
    // The counter is set by hand in place of a preparefadnr call, which would start past 8 at once
    // and leave nothing to skip. So the draw itself has to pass 7, held through the agreement, and
    // 8, held by the address, before it takes 9.
    f.nnextfadnr = 7;
    ASSERT_TRUE(f.setnextfadnr(0));
    EXPECT_EQ(f.nfadnr, 9);
    EXPECT_EQ(storedNext(), 10);
    // The holder of a number is named for the payer's number field.
    EXPECT_TRUE(f.isfadnr(8, 3, 0));
    // isfadnr leaves the address of the holder it found in nfadadrnr, so the field belongs to the
    // call just before it.
    EXPECT_EQ(f.nfadadrnr, 1);
    EXPECT_FALSE(f.isfadnr(8, 1, 0)) << "a payer's own number is not held by someone else";
}

// The arguments of isfadnr are number, payer and child. Payer 12 may use 500 for child 1 although
// payer 10 holds it there, but not for child 2. getfadnrofbz also finds 501 in the second payer's
// slot, and only for the child asked for.
TEST_F(FadNr, PerChildANumberOfTheSameChildCountsAsFree)
{
    voucher(1, 1, 10, 500, 11, 501);
    bofadnr f;
    f.lfadnrjekind = true;
    EXPECT_FALSE(f.isfadnr(500, 12, 1));
    EXPECT_TRUE(f.isfadnr(500, 12, 2));
    EXPECT_EQ(f.nfadadrnr, 10);
    EXPECT_EQ(f.getfadnrofbz(11, 1), 501);
    EXPECT_EQ(f.getfadnrofbz(11, 2), 0);
}

// With false as the last argument the 77 already in agreement 2 stays; with true it is replaced by
// 301. The empty second slot of agreement 2 belongs to nobody and keeps its 0.
TEST_F(FadNr, NumbersAreWrittenIntoTheSlotsOfThePayerOnly)
{
    address(10, "Doppel");
    voucher(1, 1, 10, 0, 10, 0); // first and second payer of one agreement
    voucher(2, 1, 10, 77, 0, 0, "V", "2025-01-01");
    bofadnr f;
    EXPECT_TRUE(f.setfadnrofbz(10, 1, 300, false));
    // Both slots of agreement 1 received 300, yet the count is 1: it does not count slots.
    EXPECT_EQ(f.nfadsetcount, 1);
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT bgnr, bzfadnr, abzfadnr FROM main.bbeleg ORDER BY bgnr")),
        (QStringList{QStringLiteral("1|300|300"), QStringLiteral("2|77|0")}));
    EXPECT_TRUE(f.setfadnrofbz(10, 1, 301, true));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bzfadnr FROM main.bbeleg ORDER BY bgnr")),
              (QStringList{QStringLiteral("301"), QStringLiteral("301")}));
    // With automatic numbering off, setfadnr reports false and the address stays without a number.
    f.lautofadnr = false;
    EXPECT_FALSE(f.setfadnr(10, 1, 400));
    EXPECT_EQ(f.getfadnrofadress(10), 0);
}

TEST_F(FadNr, ThePoolGivesItsLowestFreeNumberInsideTheRange)
{
    // Taking a number from the middle of a row splits it: 90 to 120 with a lower bound of 100
    // gives 100 and leaves 90 to 99 and 101 to 120. A single number takes its row with it, and a
    // row wholly outside the bounds gives 0 and stays as it was.
    struct Case
    {
        qint64 von, bis, lower, upper;
        qint64 number;
        QStringList rest;
    } cases[] = {
        {500, 510, 100, 1000, 500, {QStringLiteral("501|510")}},
        {90, 120, 100, 200, 100, {QStringLiteral("90|99"), QStringLiteral("101|120")}},
        {90, 100, 100, 200, 100, {QStringLiteral("90|99")}},
        {100, 0, 100, 200, 100, {}},
        {105, 106, 100, 200, 105, {QStringLiteral("106|106")}},
        {300, 310, 400, 500, 0, {QStringLiteral("300|310")}},
    };
    for (const Case &c : cases) {
        // In the first round the table may not exist yet; pool creates it when needed.
        if (db().tableExists(QStringLiteral("nxtdebnr"), QStringLiteral("sys")))
            exec(QStringLiteral("DELETE FROM sys.nxtdebnr"));
        pool(1, c.von, c.bis);
        bofadnr f;
        f.lfadnrpool = true;
        f.nvonfadnr = c.lower;
        f.nmaxfadnr = c.upper;
        EXPECT_EQ(f.getnextfadnrofpool(), c.number) << c.von << "-" << c.bis;
        EXPECT_EQ(poolRows(), c.rest) << c.von << "-" << c.bis;
    }
    // Single numbers in their order; the second draw of 105..106 empties the row.
    exec(QStringLiteral("DELETE FROM sys.nxtdebnr"));
    // The higher number gets the lower idnr, so the draws show that the order follows the numbers
    // and not the ids.
    pool(1, 300, 0);
    pool(2, 200, 0);
    bofadnr f;
    f.lfadnrpool = true;
    EXPECT_EQ(f.getnextfadnrofpool(), 200);
    EXPECT_EQ(f.getnextfadnrofpool(), 300);
    EXPECT_EQ(f.getnextfadnrofpool(), 0);
}

TEST_F(FadNr, APoolNumberSomeoneHoldsLeavesThePoolAndTheNextIsTaken)
{
    address(1, "Hat", 231);
    pool(1, 231, 232);
    bofadnr f;
    f.lfadnrpool = true;
    // The draw takes 231 out of the pool, finds it held by address 1 and goes on to 232. The held
    // number is not put back, so both are gone afterwards.
    ASSERT_TRUE(f.setnextfadnr(0));
    EXPECT_EQ(f.nfadnr, 232);
    EXPECT_TRUE(poolRows().isEmpty());
    // An empty pool gives no number and still reports success: the caller sees 0.
    ASSERT_TRUE(f.setnextfadnr(0));
    EXPECT_EQ(f.nfadnr, 0);
}

// This class draws from the pool without lfadnrpool being set here. The refused draw takes nothing
// out: once the upper bound is set, 10 is still the first number.
TEST_F(FadNr, ThePoolClassDrawsNothingWithoutAnUpperBound)
{
    pool(1, 10, 20);
    bofadnrvkhm f;
    f.nminfadnr = 1;
    EXPECT_FALSE(f.setnextfadnr(0));
    f.nmaxfadnr = 100;
    ASSERT_TRUE(f.setnextfadnr(0));
    EXPECT_EQ(f.nfadnr, 10);
    EXPECT_NE(dynamic_cast<bofadnrvkhm *>(createFadNr(QStringLiteral("bofadnrvkhm")).get()), nullptr);
}

TEST_F(FadNr, TheDuplicateReportListsEveryHolderOfANumberGivenTwice)
{
    child(1, "Ast", "2021-03-04");
    child(2, "Baum", "2020-05-06");
    child(3, "Zweig", "2022-07-08");
    address(10, "Adler");
    address(11, "Biber");
    address(12, "Dachs");
    address(13, "Elch");
    // 1001: address 10 for two children (an agreement and its monthly vouchers count
    // once) and address 11 for a third; 2002 at two addresses as second payer; 3003 at
    // one address only.
    voucher(1, 1, 10, 1001);
    voucher(2, 1, 10, 1001, 0, 0, "B");
    voucher(3, 1, 10, 1001, 0, 0, "B");
    voucher(4, 2, 10, 1001, 12, 2002);
    voucher(5, 3, 11, 1001, 13, 2002);
    voucher(6, 3, 12, 3003);
    bofadnr f;
    const QList<bofadnr::Holder> rows = f.duplicateholders();
    QStringList got;
    // nr numbers the groups, not the rows: the three holders of 1001 share 1, the two of 2002
    // share 2.
    for (const auto &h : rows)
        got << QStringLiteral("%1 %2 %3 %4").arg(h.nr).arg(h.fadnr).arg(h.adrnr).arg(h.kindnr);
    EXPECT_EQ(got, (QStringList{QStringLiteral("1 1001 10 1"), QStringLiteral("1 1001 10 2"),
                                QStringLiteral("1 1001 11 3"), QStringLiteral("2 2002 12 2"),
                                QStringLiteral("2 2002 13 3")}));
    QString shownFile, shownTitle;
    // Takes the viewer's place, so the file and title handed to it can be compared with the
    // returned path. It writes into locals of this test and is valid only while they live.
    dataHooks().htmlViewer = [&](const QString &file, const QString &title) {
        shownFile = file;
        shownTitle = title;
    };
    const QString file = f.getduplicatefadnr();
    EXPECT_EQ(shownFile, file);
    EXPECT_EQ(shownTitle, QStringLiteral("Prüfprotokoll - Debitornummern-Duplikate"));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(in.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Deb-Nr")));
    EXPECT_EQ(html.count(QStringLiteral("colspan=\"6\"")), 2) << "one empty row after each number";
    EXPECT_TRUE(html.contains(QStringLiteral("Baum, Kim (06.05.2020)")));
    EXPECT_FALSE(html.contains(QStringLiteral("3003")));
}

// Address 10 has 1001 for two children. Counted per payer that is one holder and no duplicate;
// counted per child it is two.
TEST_F(FadNr, TheDuplicateReportCountsPerChildWhenNumbersArePerChild)
{
    address(10, "Adler");
    voucher(1, 1, 10, 1001);
    voucher(2, 2, 10, 1001);
    bofadnr f;
    QString message;
    EXPECT_TRUE(f.duplicateholders(&message).isEmpty());
    EXPECT_EQ(message, QStringLiteral("Es wurden keine doppelt vergebenen Debitorennummern ermittelt."));
    f.lfadnrjekind = true;
    EXPECT_EQ(f.duplicateholders().size(), 2);
    // SQLite evaluates the right-hand sides with the old values, so the numbers move to the second
    // payer before the first is cleared. With no first payer's number left, the report says that
    // none were found, not that none are duplicated.
    exec(QStringLiteral("UPDATE main.bbeleg SET abznr = bznr, abzfadnr = bzfadnr, bznr = 0, bzfadnr = 0"));
    EXPECT_TRUE(f.duplicateholders(&message).isEmpty());
    EXPECT_EQ(message, QStringLiteral("Es konnten keine Debitorennummern ermittelt werden!"));
}

// The settings add up on one object, and the later ones win: the pool hides the increment and the
// wording across facilities, and manual numbering hides the pool.
TEST_F(FadNr, TheDescriptionNamesTheConfiguredNumbering)
{
    bofadnr f;
    EXPECT_EQ(f.getfadnrdescr(), QStringLiteral("Die Debitorennummer wird je Beitragszahler generiert."));
    f.lfadnrjemandant = false;
    f.nfadnrincrement = 5;
    f.lfadnrjekind = true;
    EXPECT_EQ(f.getfadnrdescr(), QStringLiteral("Die Debitorennummer wird einrichtungsübergreifend mit einem "
                                                "Increment von 5 je Kind/Beitragszahler generiert."));
    f.lfadnrpool = f.lfadnrpooljemandant = true;
    EXPECT_EQ(f.getfadnrdescr(),
              QStringLiteral("Die Debitorennummer wird aus einem Pool je Einrichtung und je "
                             "Kind/Beitragszahler generiert."));
    f.lautofadnr = false;
    EXPECT_EQ(f.getfadnrdescr(),
              QStringLiteral("Die Debitorennummer wird manuell je Kind/Beitragszahler vergeben."));
}

// The drawer of the two-process test: runs only when started by it.
TEST_F(FadNr, ConcurrentDrawerChild)
{
    const QString folder = qEnvironmentVariable("KITA_FADNR_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP();
    // Keeps the address numbers of the two processes apart: 100000 to 100499 and 200000 to 200499.
    const qint64 offset = qEnvironmentVariable("KITA_FADNR_OFFSET").toLongLong();
    Session s;
    ASSERT_TRUE(s.open(folder + QStringLiteral("/client"), folder + QStringLiteral("/system")));
    ScopedSession scoped(&s);
    printf("READY\n");
    // Output to a pipe is buffered; without the flush the parent would go on waiting for READY.
    fflush(stdout);
    const QString go = folder + QStringLiteral("/go");
    // Looks every 10 ms for about two minutes, then draws even without the signal.
    for (int waited = 0; !QFileInfo::exists(go) && waited < 120000; waited += 10)
        QThread::msleep(10);
    bofadnr f;
    ASSERT_TRUE(f.preparefadnr());
    QStringList numbers;
    for (int i = 0; i < 500; ++i) {
        // A failed draw is not repeated; it shows up in the parent as a total below 1000.
        if (!f.setnextfadnr(0))
            continue;
        numbers << QString::number(f.nfadnr);
        // Half of the numbers are written into an address at once, as the payer's
        // number field does; the other half stay with the counter alone.
        if (i % 2 == 0)
            s.connection().exec(
                QStringLiteral("INSERT INTO main.adressen (adrnr, name, extadrnr, mnr) VALUES (?, "
                               "'P', ?, 5)"),
                {Value(offset + i), Value(f.nfadnr)});
    }
    // This must not set the shared counter back to where this process stopped if the other one is
    // further on: the parent expects the highest number of both plus one.
    f.storenextfadnr();
    printf("NUMBERS %s\n", numbers.join(u',').toLatin1().constData());
    fflush(stdout);
}

TEST_F(FadNr, ThousandNumbersDrawnByTwoProcessesAtOnceAreAllDifferent)
{
    range("1000;0");
    const QString folder = dir.path();
    auto start = [&](int offset) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_FADNR_CHILD_DIR"), folder);
        env.insert(QStringLiteral("KITA_FADNR_OFFSET"), QString::number(offset));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=FadNr.ConcurrentDrawerChild")});
        return p;
    };
    QProcess *a = start(100000);
    QProcess *b = start(200000);
    for (QProcess *p : {a, b}) {
        QByteArray seen;
        while (!seen.contains("READY") && p->state() != QProcess::NotRunning) {
            p->waitForReadyRead(1000);
            // peek leaves the bytes in the buffer, so READY is still found when it arrives in
            // pieces and the whole output can be read later.
            seen = p->peek(1 << 16);
        }
        ASSERT_TRUE(seen.contains("READY")) << p->readAllStandardOutput().toStdString();
    }
    // Created only once both children are ready, so that they draw at the same time and not one
    // after the other. Its existence is the signal; it stays empty.
    QFile go(folder + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QSet<qint64> all;
    int drawn = 0;
    qint64 highest = 0;
    for (QProcess *p : {a, b}) {
        ASSERT_TRUE(p->waitForFinished(240000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const int at = int(out.indexOf(QStringLiteral("NUMBERS ")));
        ASSERT_GE(at, 0) << out.toStdString();
        // Skips the 8 characters of "NUMBERS " and stops at the line end, since the test framework
        // of the child prints more after it.
        for (const QString &n : out.mid(at + 8).section(u'\n', 0, 0).split(u',', Qt::SkipEmptyParts)) {
            ++drawn;
            all.insert(n.toLongLong());
            highest = std::max(highest, n.toLongLong());
        }
        delete p;
    }
    EXPECT_EQ(drawn, 1000);
    // drawn counts every number reported, the set only different ones, so a number given to both
    // processes would make this smaller than 1000.
    EXPECT_EQ(all.size(), 1000);
    EXPECT_GE(*std::min_element(all.cbegin(), all.cend()), 1000);
    EXPECT_EQ(storedNext(), highest + 1);
}

} // namespace
} // namespace kita::test
