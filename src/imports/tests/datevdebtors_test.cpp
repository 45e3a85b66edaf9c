// The DATEV debtor list as an operator hands it over: the rows of one debtor share the
// parent, the mandate and the sibling group; a mandate that cannot be made is named.

#include "imports/datevdebtors.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/unreadablecolumn.h"

#include <QMap>
#include <gtest/gtest.h>
#include <optional>

namespace kita::test {
namespace {

QStringList debtorRow(const QMap<int, QString> &cells)
{
    QStringList row(222);
    for (auto it = cells.begin(); it != cells.end(); ++it)
        row[it.key() - 1] = it.value();
    return row;
}

class DatevDebtorsTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        prompter.allowMessages();
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO beitrart (bartnr, bez, mnr) VALUES (7, 'Grundbeitrag', 1)")));
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)")));
        const QString bank40 = QStringLiteral("Deutsche Kreditbank Aktiengesellschaft!!");
        QList<QStringList> rows = {{"DATEV Debitoren"}, {"Mandant 4711"}, {"Kopf"}};
        const auto parent = [&](const char *deb, const char *sal, const char *fam, const char *first,
                                const char *child, const char *sibling, const char *iban, const char *holder,
                                const char *pay, const char *ref) {
            rows << debtorRow({{1, deb},
                               {4, fam},
                               {5, first},
                               {11, sal},
                               {16, "Hauptstraße 5"},
                               {18, "93047"},
                               {19, "Regensburg"},
                               {29, child},
                               {30, sibling},
                               {41, "12030000"},
                               {42, bank40},
                               {45, iban},
                               {47, "BYLADEM1001"},
                               {48, holder},
                               {133, pay},
                               {222, ref}});
        };
        parent("100", "Frau", "Becker", "Anna", "Lena", "Geschwisterkind", "DE38120300000000001001",
               "Becker, Anna", "9", "DAT-100");
        parent("100", "Frau", "Becker", "Anna", "Paul", "", "DE38120300000000001001", "Becker, Anna", "95",
               "DAT-100");
        parent("100", "Frau", "Becker", "Anna", "Mia", "Geschwisterkind", "DE38120300000000001001",
               "Becker, Anna", "9", "DAT-100");
        parent("200", "Herr", "Acker", "Bernd", "Tom", "", "DE11120300000000001002", "Anna Acker", "1", "");
        // An account the bank kit refuses: the child comes without a mandate, and it is said.
        parent("300", "Herr", "Ohne", "Otto", "Ida", "", "DE00120300000000001009", "Ohne, Otto", "9",
               "DAT-300");
        file = dir.file(QStringLiteral("Debitoren.xlsx"));
        writeSheet(file, rows);
    }
    diDatevDEB run()
    {
        diDatevDEB imp;
        imp.settings.folder = dir.path();
        imp.settings.start = QDate(2025, 9, 1);
        imp.settings.feeType = 7;
        imp.settings.feeSchema = 3;
        EXPECT_TRUE(imp.import()) << imp.protocol.text().toStdString();
        return imp;
    }
    QString file;
};

TEST_F(DatevDebtorsTest, DebtorsBecomeParentsWithOneMandateAndAgreementsNamingIt)
{
    const diDatevDEB imp = run();
    EXPECT_EQ(imp.protocol.read, 5);
    EXPECT_EQ(imp.protocol.created, 5);
    EXPECT_EQ(imp.protocol.refused, 0);
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("5 Kinder gelesen, 5 übernommen, 0 abgewiesen")))
        << prompter.messages().join(u'|').toStdString();
    ASSERT_EQ(imp.protocol.lines.size(), 1) << imp.protocol.text().toStdString();
    EXPECT_TRUE(imp.protocol.lines[0].startsWith(
        QStringLiteral("Zeile 8: Mandat 'DAT-300' für Ohne, Otto nicht angelegt: ")))
        << imp.protocol.lines[0].toStdString();
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT anrede, name, vorname, extadrnr, bankname, kontoinh, erzber FROM adressen "
                  "ORDER BY adrnr")),
              "Frau|Becker|Anna|100|Deutsche Kreditbank Aktieng||1\n"
              "Herr|Acker|Bernd|200|Deutsche Kreditbank Aktieng|Anna Acker|1\n"
              "Herr|Ohne|Otto|300|Deutsche Kreditbank Aktieng||1");
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr, adrnr, referenz FROM smandat ORDER BY smnr")), "1|1|DAT-100");
    // Lena and Mia are siblings; Paul's row is not marked.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.vorname, k.gekinr > 0, e.adrnr, e.bezzukind, e.beitrzahl FROM kind k "
                            "JOIN erzber e ON e.kindnr = k.kindnr ORDER BY k.kindnr")),
        "Lena|1|1|Mutter|1\nPaul|0|1|Mutter|1\nMia|1|1|Mutter|1\nTom|0|2|Vater|1\nIda|0|3|Vater|1");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT gekinr) FROM kind WHERE gekinr > 0")), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT bznr, bzsmnr, bzzahlart, bzfadnr, bsmanr, gueltigvon FROM bbeleg "
                                  "WHERE btyp = 'V' ORDER BY kindnr")),
              "1|1|L|100|3|2025-09-01\n1|1|L|100|3|2025-09-01\n1|1|L|100|3|2025-09-01\n"
              "2|0||200|3|2025-09-01\n3|0|L|300|3|2025-09-01");

    // A second run finds the parents by their debtor numbers and their children by name:
    // it updates them and doubles nothing.
    const std::string before =
        rows(QStringLiteral("SELECT kindnr, vorname, gekinr FROM kind ORDER BY kindnr"));
    const diDatevDEB again = run();
    EXPECT_EQ(again.protocol.created, 0);
    EXPECT_EQ(again.protocol.updated, 5);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM adressen")), "3");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM smandat")), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, vorname, gekinr FROM kind ORDER BY kindnr")), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM erzber")), "5");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bbeleg WHERE btyp = 'V'")), "5");
}

// A known child whose agreements cannot be read is not taken for one without: its row is
// refused with the reason once, and no second agreement is written.
TEST_F(DatevDebtorsTest, AKnownChildWhoseAgreementsCannotBeReadIsRefusedAndNotDoubled)
{
    run();
    const QString agreements = QStringLiteral("SELECT COUNT(*) FROM bbeleg WHERE btyp = 'V'");
    ASSERT_EQ(rows(agreements), "5");
    const qsizetype told = prompter.messages().size();
    // The first read of the agreements' start is refused.
    std::optional<UnreadableColumn> refused;
    refused.emplace(session.sqlite().handle(), "bbeleg", "gueltigvon", ColumnReads{.refused = 1});
    const diDatevDEB again = run();
    EXPECT_EQ(refused->refusals(), 1);
    refused.reset();
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    EXPECT_EQ(again.protocol.refused, 1);
    EXPECT_EQ(again.protocol.updated, 4);
    EXPECT_EQ(rows(agreements), "5");
    EXPECT_EQ(again.protocol.text().count(
                  QStringLiteral("Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden")),
              1)
        << again.protocol.text().toStdString();
}

// A row whose agreement cannot be written leaves nothing of itself: no child without its
// agreement that the next run would make again. The next run makes it once, with the
// parent's mandate.
TEST_F(DatevDebtorsTest, ARowThatFailsLeavesNothingAndTheNextRunMakesItOnce)
{
    ASSERT_TRUE(db().exec(QStringLiteral(
        "CREATE TRIGGER main.agreementfails BEFORE INSERT ON bbeleg WHEN (SELECT vorname FROM kind WHERE "
        "kindnr = NEW.kindnr) = 'Paul' BEGIN SELECT RAISE(ABORT, 'Vereinbarung abgelehnt'); END")));
    const diDatevDEB imp = run();
    EXPECT_EQ(imp.protocol.read, 5);
    EXPECT_EQ(imp.protocol.created, 4);
    EXPECT_EQ(imp.protocol.refused, 1);
    EXPECT_TRUE(
        imp.protocol.lines.join(u'\n').contains(QStringLiteral("Zeile 5 (Becker, Paul) abgewiesen: ")))
        << imp.protocol.text().toStdString();
    // The refused row is not counted as imported.
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("5 Kinder gelesen, 4 übernommen, 1 abgewiesen")))
        << prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind WHERE vorname = 'Paul'")), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), "4");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM erzber")), "4");
    // Mia, the row after Paul's, still has Lena's parent and mandate.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.vorname, b.bznr, b.bzsmnr FROM kind k JOIN bbeleg b ON b.kindnr = "
                            "k.kindnr WHERE k.vorname IN ('Lena', 'Mia') ORDER BY k.kindnr")),
        "Lena|1|1\nMia|1|1");

    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.agreementfails")));
    const diDatevDEB again = run();
    EXPECT_EQ(again.protocol.created, 1) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 4) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.refused, 0) << again.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), "5");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM adressen")), "3");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM smandat")), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM erzber")), "5");
    EXPECT_EQ(rows(QStringLiteral("SELECT b.bznr, b.bzsmnr FROM kind k JOIN bbeleg b ON b.kindnr = k.kindnr "
                                  "WHERE k.vorname = 'Paul'")),
              "1|1");
}

// The first row makes the town and is refused after: the rows after it make the town again
// and are of it, not of the one that went with the refused row.
TEST_F(DatevDebtorsTest, TheTownOfARefusedRowIsMadeAgainByTheNextRow)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.childfails BEFORE INSERT ON kind WHEN NEW.vorname = "
                                 "'Lena' BEGIN SELECT RAISE(ABORT, 'Kind abgelehnt'); END")));
    const diDatevDEB imp = run();
    EXPECT_EQ(imp.protocol.refused, 1) << imp.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gemeinde WHERE bez = 'Regensburg'")), "1");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind k JOIN gemeinde g ON g.gemnr = k.gemnr")), "4");
}

TEST_F(DatevDebtorsTest, WithoutFeeTypeOrFileNothingIsImported)
{
    diDatevDEB imp;
    imp.settings.folder = dir.path();
    EXPECT_FALSE(imp.import());
    imp.settings.feeType = 7;
    imp.settings.file = QStringLiteral("fehlt.xlsx");
    EXPECT_FALSE(imp.import());
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("0 Kinder gelesen, 0 übernommen, 0 abgewiesen")))
        << prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), "0");
}

// A run whose commit fails took nothing: its closing message counts every row as refused
// and says so, instead of the rows read as imported.
TEST_F(DatevDebtorsTest, ACommitThatFailsSaysNothingWasTaken)
{
    failCommitAfterWriteTo(db(), QStringLiteral("kind"));
    diDatevDEB imp;
    imp.settings.folder = dir.path();
    imp.settings.start = QDate(2025, 9, 1);
    imp.settings.feeType = 7;
    imp.settings.feeSchema = 3;
    imp.import();
    EXPECT_EQ(imp.protocol.created, 0) << imp.protocol.text().toStdString();
    EXPECT_EQ(
        prompter.messages().join(u'|'),
        QStringLiteral("5 Kinder gelesen, 0 übernommen, 5 abgewiesen\nDie Daten konnten nicht gespeichert "
                       "werden: es wurde nichts übernommen."));
    letCommitsSucceed(db());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM kind")), "0");
}

// A sibling whose group number would come from children that cannot be read gets none that
// may be another family's: the row is refused with that reason once, with no box.
TEST_F(DatevDebtorsTest, ASiblingIsGivenNoGroupFromChildrenThatCannotBeRead)
{
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gekinr) VALUES (40, 'Öztürk', 'Ali', 1)")));
    const qsizetype told = prompter.messages().size();
    std::optional<diDatevDEB> imp;
    {
        UnreadableColumn refused(session.sqlite().handle(), "kind", "gekinr");
        imp.emplace(run());
    }
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    const QString text = imp->protocol.text();
    EXPECT_EQ(text.count(QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden")), 1)
        << text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT vorname FROM kind WHERE gekinr = 1")), "Ali");
}

// Guardian links that cannot be read are not taken for none: a second run's rows are refused
// with that reason once each, with no box, and no child, parent or link is made a second time.
TEST_F(DatevDebtorsTest, RowsWhoseStoredLinksCannotBeReadAreRefusedAndMakeNothingTwice)
{
    run();
    const QString totals = QStringLiteral("SELECT (SELECT COUNT(*) FROM kind) || '/' || (SELECT COUNT(*) "
                                          "FROM adressen) || '/' || (SELECT COUNT(*) "
                                          "FROM erzber) || '/' || (SELECT COUNT(*) FROM bbeleg)");
    const std::string before = rows(totals);
    const qsizetype told = prompter.messages().size();
    std::optional<diDatevDEB> again;
    {
        UnreadableColumn refused(session.sqlite().handle(), "erzber", "adrnr");
        again.emplace(run());
    }
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    const QString text = again->protocol.text();
    EXPECT_EQ(again->protocol.created + again->protocol.updated, 0) << text.toStdString();
    EXPECT_EQ(
        text.count(QStringLiteral("Die gespeicherten Kinder und Adressen konnten nicht gelesen werden")),
        again->protocol.refused)
        << text.toStdString();
    EXPECT_GT(again->protocol.refused, 0);
    EXPECT_EQ(rows(totals), before);
}

} // namespace
} // namespace kita::test
