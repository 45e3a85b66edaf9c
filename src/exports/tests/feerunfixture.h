#pragma once

// The fee run every exporter is tested on, on either store (the client's SQLite files or
// the MariaDB server): the billing fixture's March 2025 for client 5 "K05" with 15
// children (src/fees/tests/billingfixture.h), billed on 20.03.2025 and due on 01.04.2025,
// (child i: "Kind<ii> Anna" born 01.05.2020, main payer address 100+i "Kind<ii> Eva",
// "Hauptstr. i", 80331 München, IBAN DE02120300000000202051, BIC BYLADEM1001, debtor
// number 5000+i; pay kinds in turn direct debit, transfer, cash, export; base fee 130.00
// and 20 meals at 3.50; child 14 an outing of 15.00 due later), with these additions:
//   child 1    direct debit, mandate 201 "M-2024-00001" from 01.09.2024 whose predecessor
//              is mandate 191 "M-2023-00001" (ended 31.08.2024, IBAN DE89370400440532013000)
//   child 2    payer 102 "Müller|Söhne", first name `Jörg "Jo"`, street
//              "Bahnhofstraße 2; Rgb.", pays by transfer; the child is "Weiß" "Ömer"
//   child 4    pays by export; a stored March voucher whose refund of -200.00 makes the
//              payer's month zero (net-zero payer)
//   child 5, 6 the youth office 1 "Jugendamt Musterstadt" (debtor number 9001, object
//              number 77, Rathausplatz 1, 86150 Augsburg) takes over 50.00 a month
//   child 12   the second payer 99 "Großeltern" pays 40.00 by transfer; the payer is an
//              external one (bzahler) with debtor number 7099, Am Anger 3, 86152 Augsburg
//   child 13   a stored March voucher with a refund of -250.00: a credit of 50.00
// The fee types are billed by export (abrart "E") and carry cost centres ("KST-GB" base
// fee, "KST-ESS" meals, "KST-AUS" outing, "KST-ERS" refund). The client record (sysman) of client 5: id
// "K05", name "Kita Sonnenschein", external client id "12", interface parameters "4711;KST9;X", facility
// number "4711", creditor id "DE98ZZZ09999999999"; its bank account 1 is "Commerzbank", IBAN
// DE89370400440532013000, BIC COBADEFFXXX.
//
// A test sets the export settings of the fee section and fields of the client record,
// then runs an exporter by its procedure key; its files go to the fixture's folder and
// are compared with golden files in src/exports/tests/data/golden/.

#include "app/xprofile.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "fees/tests/billingfixture.h"
#include "fees/tests/feestorefixture.h"
#include "support/initestaccess.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#ifndef KITA_EXPORTS_TEST_DATA
#define KITA_EXPORTS_TEST_DATA KITA_SOURCE_DIR "/src/exports/tests/data"
#endif

namespace kita::test {

class FeeRunFixture : public FeeStoreFixture
{
protected:
    FeeRunFixture() : FeeStoreFixture(billingTables()) {}
    // On the server the client record, its banks and its definitions (the voucher counters)
    // are the server's tables. Their data ids are registered here, before the server's
    // tables are made: a case run on its own has had no earlier case register them.
    QStringList serverTables() const override
    {
        registerSystemTables();
        registerUserTables();
        QStringList t = FeeStoreFixture::serverTables();
        for (const char *name : {"sysman", "sysmba", "sysmpr"})
            if (isServerTable(QString::fromLatin1(name)))
                t << QString::fromLatin1(name);
        return t;
    }
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(inis.isValid());
        m_group.cinifilename = inis.filePath(QStringLiteral("group.ini"));
        m_system.cinifilename = inis.filePath(QStringLiteral("system.ini"));
        ctx.setIni(IniScope::Group, &m_group);
        ctx.setIni(IniScope::System, &m_system);
        ctx.setPath(Folder::User, out.path());
        ctx.setPath(Folder::Tmp, out.path());
        ctx.setNow(QDateTime(QDate(2025, 3, 20), QTime(14, 5, 9)));
        registerUserTables();
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        extend();
        if (HasFatalFailure())
            return;
        installExports();
    }
    void TearDown() override
    {
        ctx.setIni(IniScope::Group, nullptr);
        ctx.setIni(IniScope::System, nullptr);
        FeeStoreFixture::TearDown();
    }

    // An entry of the fee export section (group ini, section "Beitrag").
    void setting(const char *key, const Value &v)
    {
        iniSet(m_group, QStringLiteral("Beitrag"), QString::fromLatin1(key), v);
    }
    // A column of the client record of client 5.
    void clientField(const char *column, const Value &v)
    {
        Connection *c = tableConnection(QStringLiteral("sysman"));
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("sysman")) +
                                QStringLiteral(" SET ") + QString::fromLatin1(column) +
                                QStringLiteral(" = ? WHERE mannr = 5"),
                            {v}))
            << column << ": " << c->lastError().toStdString();
    }
    // Every fee type booked on account 0, a number: the exporters that refuse an account of
    // letters in a field of digits write the fixture's run as their golden files show it.
    void accountZero() { update("beitrart", QStringLiteral("SET kostenst = '0'")); }
    // A statement on a client table, "%t" standing for the table's name in its store.
    void update(const char *table, const QString &setAndWhere, const Params &params = {})
    {
        const QString name = QString::fromLatin1(table);
        Connection *c = tableConnection(name);
        ASSERT_TRUE(c) << table;
        ASSERT_TRUE(c->exec(QStringLiteral("UPDATE ") + tableRef(name) + u' ' + setAndWhere, params))
            << table << ": " << c->lastError().toStdString();
    }

    // The month determined once: the run object every export of the test works on.
    bocalcbbelege &determined()
    {
        if (!m_run) {
            m_run = std::make_unique<bocalcbbelege>();
            m_run->parameters.labrechnungsmodus = true;
            m_run->parameters.dfaelligdate = QDate(2025, 4, 1);
            EXPECT_TRUE(m_run->getbeitragsdaten(1, BillingFixture::billingDay()));
        }
        return *m_run;
    }
    // The month determined and billed (its positions written under a run of their own).
    bocalcbbelege &billed()
    {
        bocalcbbelege &run = determined();
        if (!m_written) {
            m_written = true;
            EXPECT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
        }
        return run;
    }
    // The exporter of the procedure key ("boBE" + key) on the month, writing into the
    // fixture's folder; exported is what createexportfile answered. As the fee-collection
    // assistant does it, a month not yet billed gets its run first, is exported, and is
    // billed under that run once the export succeeded; a month billed before is exported
    // again from its run.
    std::unique_ptr<bobeitragsexport> exportRun(const QString &key, const QString &mode = QString())
    {
        bocalcbbelege &run = determined();
        std::unique_ptr<bobeitragsexport> e = createBeitragsExport(beitragsExportClass(key));
        EXPECT_TRUE(e) << "no exporter of key " << key.toStdString();
        if (!e)
            return e;
        const bool bill = !m_written;
        const qint64 blauf = bill ? run.createnewblauf() : run.nblaufnr;
        EXPECT_GT(blauf, 0);
        e->ocalcbeitrag = &run;
        e->nblaufnr = blauf;
        e->lexternpath = true;
        e->cpathname = out.path();
        exported = e->createexportfile(mode);
        if (bill && exported) {
            m_written = true;
            EXPECT_TRUE(run.writeabrechnungspositionen(false, blauf))
                << prompter.messages().join(u';').toStdString();
        }
        return e;
    }
    QString outDir() const { return out.path(); }
    QString outFile(const QString &name) const { return QDir(out.path()).filePath(name); }
    QByteArray file(const QString &name) const
    {
        QFile f(QFileInfo(name).isAbsolute() ? name : outFile(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    // The files the export left in its folder, by name.
    QStringList writtenFiles() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
    static QByteArray golden(const QString &name)
    {
        QFile f(QStringLiteral(KITA_EXPORTS_TEST_DATA "/golden/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "golden file " << name.toStdString();
        return f.readAll();
    }
    // The written file byte for byte against the golden one; a difference names its first
    // line (1-based) with both versions.
    void expectGolden(const QString &goldenName, const QString &writtenPath)
    {
        const QByteArray want = golden(goldenName), got = file(writtenPath);
        if (want == got)
            return;
        const QList<QByteArray> a = want.split('\n'), b = got.split('\n');
        for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray x = i < a.size() ? a.at(i) : QByteArray("<none>");
            const QByteArray y = i < b.size() ? b.at(i) : QByteArray("<none>");
            if (x != y) {
                ADD_FAILURE() << goldenName.toStdString() << " line " << i + 1 << "\n  golden:  "
                              << x.toPercentEncoding(" !\"#$&'()*+,-./:;<=>?@[]^_`{|}~").toStdString()
                              << "\n  written: "
                              << y.toPercentEncoding(" !\"#$&'()*+,-./:;<=>?@[]^_`{|}~").toStdString();
                return;
            }
        }
        ADD_FAILURE() << goldenName.toStdString() << " differs";
    }

    BillingFixture fixture{5};
    bool exported = false;
    QTemporaryDir out;  // the export folder: nothing but what the exports write
    QTemporaryDir inis; // the ini stores

private:
    void extend()
    {
        const auto e = [](const char *t) { return Value(QString::fromUtf8(t)); };
        // Child 1's mandate has a predecessor.
        ASSERT_TRUE(fixture.insert("smandat", {{QStringLiteral("smnr"), Value(qint64(191))},
                                               {QStringLiteral("kindnr"), Value(qint64(1))},
                                               {QStringLiteral("adrnr"), Value(qint64(101))},
                                               {QStringLiteral("gueltigab"), Value(QDate(2023, 9, 1))},
                                               {QStringLiteral("gueltigbis"), Value(QDate(2024, 8, 31))},
                                               {QStringLiteral("gueltig"), Value(false)},
                                               {QStringLiteral("letztels"), Value(QDate(2024, 8, 1))},
                                               {QStringLiteral("referenz"), e("M-2023-00001")},
                                               {QStringLiteral("iban"), e("DE89370400440532013000")},
                                               {QStringLiteral("bic"), e("COBADEFFXXX")},
                                               {QStringLiteral("art"), e("W")}}))
            << fixture.error.toStdString();
        update("smandat", QStringLiteral("SET prevsmnr = 191 WHERE smnr = 201"));
        // Child 2 and its payer with the characters that break separated formats.
        update("kind", QStringLiteral("SET name = ?, vorname = ?, fname = ? WHERE kindnr = 2"),
               {e("Weiß"), e("Ömer"), e("Weiß Ömer")});
        update(
            "adressen", QStringLiteral("SET name = ?, vorname = ?, fname = ?, strasse = ? WHERE adrnr = 102"),
            {e("Müller|Söhne"), e("Jörg \"Jo\""), e("Müller|Söhne Jörg \"Jo\""), e("Bahnhofstraße 2; Rgb.")});
        // Child 4's month comes to zero.
        ASSERT_TRUE(fixture.voucher(4, 3004, QString()) &&
                    fixture.position(20007, 3004, 10007, "V", 1, BillingFixture::kBase, Money::fromWhole(1),
                                     BillingFixture::eur("130.00")) &&
                    fixture.position(20008, 3004, 10008, "V", 2, BillingFixture::kMeals, Money::fromWhole(20),
                                     BillingFixture::eur("3.50")) &&
                    fixture.position(20009, 3004, 0, "B", 3, BillingFixture::kRefund, Money::fromWhole(1),
                                     BillingFixture::eur("-200.00")))
            << fixture.error.toStdString();
        // The youth office's address and numbers.
        update(
            "jugamt",
            QStringLiteral(
                "SET strasse = ?, plz = ?, wohnort = ?, fadnr = 9001, objnr = 77, fadid = ? WHERE janr = 1"),
            {e("Rathausplatz 1"), e("86150"), e("Augsburg"), e("JA9001")});
        // The youth office's share runs to the end of the Didi year.
        update("bbeleg", QStringLiteral("SET jazahltbis = ? WHERE kindnr IN (5, 6) AND janr = 1"),
               {Value(QDate(2025, 8, 31))});
        // Child 12's second payer is an external one with its debtor number on the agreement.
        update("bbeleg", QStringLiteral("SET abzfadnr = 7099 WHERE kindnr = 12 AND abznr = 99"));
        update("adressen",
               QStringLiteral(
                   "SET bzahler = ?, extadrnr = 7099, strasse = ?, plz = ?, wohnort = ? WHERE adrnr = 99"),
               {Value(true), e("Am Anger 3"), e("86152"), e("Augsburg")});
        // Cost centres of the fee types.
        const struct
        {
            qint64 nr;
            const char *kst;
        } centres[] = {{BillingFixture::kBase, "KST-GB"},
                       {BillingFixture::kMeals, "KST-ESS"},
                       {BillingFixture::kOuting, "KST-AUS"},
                       {BillingFixture::kRefund, "KST-ERS"}};
        for (const auto &c : centres)
            update("beitrart", QStringLiteral("SET kostenst = ?, abrart = 'E' WHERE bartnr = ?"),
                   {e(c.kst), Value(c.nr)});
        // The client record and its bank account.
        for (const char *t : {"sysman", "sysmba", "sysmpr", "reg", "sysids"})
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        Connection *sys = tableConnection(QStringLiteral("sysman"));
        ASSERT_TRUE(sys);
        const QString man = tableRef(QStringLiteral("sysman")), mba = tableRef(QStringLiteral("sysmba"));
        ASSERT_TRUE(sys->exec(QStringLiteral("DELETE FROM ") + man + QStringLiteral(" WHERE mannr = 5")))
            << sys->lastError().toStdString();
        ASSERT_TRUE(fixture.insert("sysman", {{QStringLiteral("mannr"), Value(qint64(5))},
                                              {QStringLiteral("id"), e("K05")},
                                              {QStringLiteral("name"), e("Kita Sonnenschein")},
                                              {QStringLiteral("einrichtng"), e("Kita Sonnenschein")},
                                              {QStringLiteral("namedta"), e("Kita Sonnenschein")},
                                              {QStringLiteral("extmanid"), e("12")},
                                              {QStringLiteral("extmanpar"), e("4711;KST9;X")},
                                              {QStringLiteral("einrnummer"), e("4711")},
                                              {QStringLiteral("sepaglid"), e("DE98ZZZ09999999999")},
                                              {QStringLiteral("smandfrmt"), e("DIDI-[KINDID5]-[MANDATNR]")}}))
            << fixture.error.toStdString();
        ASSERT_TRUE(sys->exec(QStringLiteral("DELETE FROM ") + mba + QStringLiteral(" WHERE mannr = 5")));
        ASSERT_TRUE(fixture.insert("sysmba", {{QStringLiteral("banknr"), Value(qint64(1))},
                                              {QStringLiteral("mannr"), Value(qint64(5))},
                                              {QStringLiteral("lfdnr"), Value(qint64(1))},
                                              {QStringLiteral("name"), e("Commerzbank")},
                                              {QStringLiteral("blz"), e("37040044")},
                                              {QStringLiteral("bic"), e("COBADEFFXXX")},
                                              {QStringLiteral("iban"), e("DE89370400440532013000")}}))
            << fixture.error.toStdString();
    }

    std::unique_ptr<bocalcbbelege> m_run;
    bool m_written = false;
    xprofile m_group{QStringLiteral("groupini")};
    xprofile m_system{QStringLiteral("sysini")};
};

} // namespace kita::test
