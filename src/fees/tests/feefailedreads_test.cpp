// Reads of the fee records that fail, taken for none, would delete, write or place what
// they did not know: a scheme still in use, a month's voucher with a payment received, a
// clipboard or fee folder file of fee types without their amount sets. Each stops at the
// failure, changes nothing and is told once, by the reader.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/beitragsmappe.h"
#include "fees/feeclipfile.h"
#include "fees/feejournal.h"
#include "fees/feeschemabos.h"
#include "fees/feetemplateclip.h"
#include "fees/feetypebos.h"
#include "fees/feetypeclip.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace kita::test {
namespace {

class FeeFailedReads : public ClientFixture
{
protected:
    FeeFailedReads()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("T1"), 5)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, mnr) VALUES (1, 'Yılmaz', 'Şule', "
                 "'YILMAZ ŞULE', 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
                 "(1, 'Grundbeitrag', '', 0, 0, 'D', 5)",
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES "
                 "(30, 1, '2024-09-01', 1500000, 5)",
                 "INSERT INTO main.beitrsma (bsmanr, bez, bartnr1, mnr) VALUES (1, 'Krippe', 1, 5), "
                 "(2, 'Kindergarten', 1, 5)",
                 "INSERT INTO main.bvorlage (idnr, bsmanr, bez, bartnr1, mnr) VALUES (40, 1, 'Standard', 1, "
                 "5)",
                 // A March voucher of scheme 1, nothing billed on it, a payment received.
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bsmanr, bjahr, bmonat, mnr) VALUES "
                 "(50, 'B', 1, 1, 2025, 3, 5)",
                 "INSERT INTO main.bpos (bpnr, parentnr, bartnr, pstatus, mnr) VALUES (60, 50, 1, 'O', 5)",
                 "INSERT INTO main.zahleing (zenr, datum, kindnr, bgnr, betrag, mnr) VALUES "
                 "(70, '2025-03-05', 1, 50, 1500000, 5)",
                 // Another, billed, without a payment.
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bsmanr, bjahr, bmonat, mnr) VALUES "
                 "(51, 'B', 1, 1, 2025, 3, 5)",
                 "INSERT INTO main.bpos (bpnr, parentnr, bartnr, pstatus, mnr) VALUES (61, 51, 1, 'A', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << sql.toStdString(); }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // The table unreadable while f runs; what was told meanwhile.
    QStringList toldWithout(const char *table, const std::function<void()> &f)
    {
        const QString name = QString::fromLatin1(table);
        exec(QStringLiteral("ALTER TABLE main.%1 RENAME TO %1_weg").arg(name));
        const qsizetype shown = prompter.messages().size();
        f();
        const QStringList told = prompter.messages().mid(shown);
        exec(QStringLiteral("ALTER TABLE main.%1_weg RENAME TO %1").arg(name));
        return told;
    }
    static void expectReadersMessageAlone(const QStringList &told)
    {
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << told.first().toStdString();
    }
    static QString contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("(none)");
    }
};

// A scheme whose vouchers cannot be counted, or whose templates cannot be read when they
// move to another scheme, stays with everything that belongs to it.
TEST_F(FeeFailedReads, ASchemeWhoseUseOrTemplatesCannotBeReadIsNotDeleted)
{
    const QStringList before =
        rows("SELECT 'bs' || bsmanr FROM main.beitrsma UNION ALL SELECT 'bv' || idnr || '/' || bsmanr FROM "
             "main.bvorlage ORDER BY 1");
    {
        SCOPED_TRACE("its vouchers unread");
        boBeitrsma scheme;
        bool deleted = true;
        expectReadersMessageAlone(toldWithout("bbeleg", [&] { deleted = scheme.deleteschema(1); }));
        EXPECT_FALSE(deleted);
    }
    {
        SCOPED_TRACE("its templates unread as they move");
        exec(QStringLiteral("DELETE FROM main.bbeleg"));
        boBeitrsma scheme;
        scheme.lmovetovorlage = true;
        const qsizetype shown = prompter.messages().size();
        bool deleted = true;
        {
            ReadCutOff cut(session, "bvorlage", "bsmanr = 1");
            deleted = scheme.deleteschema(1);
            ASSERT_TRUE(cut.done()) << "the read was not met";
        }
        EXPECT_FALSE(deleted);
        expectReadersMessageAlone(prompter.messages().mid(shown));
    }
    EXPECT_EQ(rows("SELECT 'bs' || bsmanr FROM main.beitrsma UNION ALL SELECT 'bv' || idnr || '/' || bsmanr "
                   "FROM main.bvorlage ORDER BY 1"),
              before);
}

// The month's vouchers to delete: one with a payment received, one billed; with the
// payments or the billed positions uncounted neither is offered for deletion.
TEST_F(FeeFailedReads, AMonthsVoucherWhosePaymentsOrPositionsCannotBeCountedIsNotDeletable)
{
    for (const char *table : {"zahleing", "bpos"}) {
        SCOPED_TRACE(table);
        feejournal::MonthVouchers v;
        expectReadersMessageAlone(toldWithout(table, [&] { v = feejournal::monthvouchers(2025, 3); }));
        EXPECT_TRUE(v.deletable.isEmpty()) << v.deletable.size();
    }
    // Readable, the voucher with its payment and the billed one stay as they should.
    const feejournal::MonthVouchers v = feejournal::monthvouchers(2025, 3);
    EXPECT_TRUE(v.deletable.isEmpty());
    EXPECT_EQ(v.refused, (QList<qint64>{50, 51}));
}

// The clipboard files and the fee folder's file of a fee type: with the amount sets or the
// templates unread, the file already there stays as it was, and no count is told.
TEST_F(FeeFailedReads, AClipboardOrFeeFolderFileIsNotWrittenWithoutTheRowsItCouldNotRead)
{
    // The client's operator keeps a fee folder.
    exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, traegernr INTEGER, "
                       "beitrmappe CHAR(40))"));
    exec(QStringLiteral("INSERT INTO sys.sysman (mannr, traegernr, beitrmappe) VALUES (5, 3, 'Träger Süd')"));
    const QString folder = xBeitragsMappe::folder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curBartClip"), QStringLiteral("SELECT 1 AS n_id")));
    const struct
    {
        const char *write, *table;
        QString file;
        const char *whole; // a piece of the file written whole
        std::function<void()> run;
    } cases[] = {
        {"the templates' clipboard", "bvorlage", detail::feeclipboardfile(QStringLiteral("bv.txt")),
         "Standard", [] { exportXMLBeitragsVorlagen(1); }},
        {"the fee types' clipboard", "bartbetr", detail::feeclipboardfile(QStringLiteral("ba.txt")),
         "BEITRAGSSATZ", [] { exportXMLBeitragsarten(QStringLiteral("curBartClip")); }},
        {"the fee folder", "bartbetr", xBeitragsMappe::filename(folder, QStringLiteral("Grundbeitrag")),
         "BEITRAGSSATZ", [] { xBeitragsMappe().syncbeitragsart(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.write);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.file).absolutePath()));
        {
            QFile old(c.file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("vorher");
        }
        expectReadersMessageAlone(toldWithout(c.table, c.run));
        EXPECT_EQ(contents(c.file), QStringLiteral("vorher"));
        // Readable, the file is written whole.
        const qsizetype shown = prompter.messages().size();
        c.run();
        EXPECT_TRUE(contents(c.file).contains(QString::fromLatin1(c.whole)))
            << contents(c.file).toStdString() << prompter.messages().mid(shown).join(u'|').toStdString();
    }
}

// The client's names read to make no second of a name, or the fee types a template names:
// unread while the store stays readable, taken for none, a paste or copy would make a second
// fee type or template of a name, or one without its fee types, and a scheme's templates
// would move under a name another has. Each stops, writes nothing and is told once.
TEST_F(FeeFailedReads, NamesThatCannotBeReadMakeNoSecondRecordAndWriteNothing)
{
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curBartClip"), QStringLiteral("SELECT 1 AS n_id")));
    exportXMLBeitragsarten(QStringLiteral("curBartClip"));
    exportXMLBeitragsVorlagen(1);
    // The scheme is in use by no voucher, so that it may go and its templates move.
    exec(QStringLiteral("DELETE FROM main.bbeleg"));
    const auto records = [&] {
        return rows(
            "SELECT 'ba' || bartnr || bez FROM main.beitrart UNION ALL SELECT 'bb' || idnr || '/' || "
            "bartnr FROM main.bartbetr UNION ALL SELECT 'bv' || idnr || '/' || bsmanr || bez || '/' || "
            "bartnr1 FROM main.bvorlage UNION ALL SELECT 'bs' || bsmanr FROM main.beitrsma ORDER BY 1");
    };
    const QStringList before = records();
    const struct
    {
        const char *write, *piece;
        std::function<void()> run;
    } cases[] = {
        {"a fee type pasted", "b.bartnr, b.bez",
         [] { std::ignore = importXmlBeitragsarten(QString(), true); }},
        {"a template pasted", "v.idnr, v.bez",
         [] { std::ignore = importXmlBeitragsVorlagen(1, QString(), true); }},
        {"a template's fee types", "b.bartnr, b.bez",
         [] { std::ignore = importXmlBeitragsVorlagen(2, QString(), true); }},
        {"a fee type copied", "b.bartnr, b.bez", [] { std::ignore = boBeitrart().copybeitragsart(1, 30); }},
        {"a scheme's templates moved", "v.idnr, v.bez",
         [] {
             boBeitrsma scheme;
             scheme.lmovetovorlage = true;
             std::ignore = scheme.deleteschema(1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.write);
        const qsizetype shown = prompter.messages().size();
        {
            ReadCutOff cut(session, c.piece);
            c.run();
            ASSERT_TRUE(cut.done()) << "the read was not met";
        }
        expectReadersMessageAlone(prompter.messages().mid(shown));
        EXPECT_EQ(records(), before);
    }
}

} // namespace
} // namespace kita::test
