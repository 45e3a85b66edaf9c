// The bank-data check of the payments menu and the filling of missing bank names: what
// is corrected, what is only listed, and what is left alone.

#include "admin/bankdatacheck.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/systables.h"
#include "support/clientfixture.h"

#include <QFile>

namespace kita::test {
namespace {

// Addresses are checked against a small bank directory in sys.sysblz. A test inserts rows with
// address(), runs the check or the filling, then compares the table and, for the check, the HTML
// protocol.
class BankDataCheck : public ClientFixture
{
protected:
    // The client's number is 1, the same as the default mnr in address(), so inserted rows belong
    // to the active client.
    BankDataCheck()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The system tables are registered before the catalogue is asked for sysblz, because the
        // result of table() is dereferenced without a test for null.
        registerSystemTables();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
        // A German IBAN holds the bank code in its places 5 to 12: DE89 3704 0044 0532 0130 00
        // leads to 37040044, the first row. The BIC and name of that row are what the tests expect
        // to be filled in.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'),"
            "('12030000', 'DKB', 'DKB', '10117', 'Berlin', 'BYLADEM1001', '09')")));
        // Bound once the directory has its rows; TearDown releases it again.
        ASSERT_TRUE(bindBankKit());
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/"));
    }
    void TearDown() override
    {
        // Released before the base class tears down the fixture, so the binding does not outlast
        // the database it was made with.
        unbindBankKit();
        ClientFixture::TearDown();
    }
    void address(qint64 adrnr, const QString &name, const QString &iban, const QString &bic,
                 const QString &bank, const QString &blz = QString(), qint64 mnr = 1)
    {
        // The name is bound twice, as name and as fname, and the first name stays empty. The
        // protocol can therefore be searched for the plain name, as in "Bernd: ". A failed insert
        // ends this helper but not the calling test.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, fname, iban, bic, "
                                             "bankname, blz, mnr) VALUES (?, ?, '', ?, ?, ?, ?, ?, ?)"),
                              {adrnr, name, name, iban, bic, bank, blz, mnr}));
    }
    QString protocol(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(BankDataCheck, CorrectsBicAndBankNameFromTheIbanAndListsInvalidOnes)
{
    // Only blanks and case differ: nothing to do.
    address(1, QStringLiteral("Anna"), QStringLiteral("DE89 3704 0044 0532 0130 00"),
            QStringLiteral("cobadeff xxx"), QStringLiteral("Commerzbank Köln"));
    // The right BIC, another bank name: one line, one update.
    address(2, QStringLiteral("Bernd"), QStringLiteral("DE89370400440532013000"),
            QStringLiteral("COBADEFFXXX"), QStringLiteral("Alte Bank"));
    // Check digits 00 never occur in a valid IBAN. The bank code 12030000 is in the directory, so
    // the empty fields expected below show that an invalid IBAN is not used for filling. The "&"
    // in the name tests the escaping in the protocol.
    address(3, QStringLiteral("Carla & Co"), QStringLiteral("DE00120300000000001004"), QStringLiteral(""),
            QStringLiteral(""));
    // A foreign account is neither changed nor listed.
    address(4, QStringLiteral("Dora"), QStringLiteral("AT611904300234573201"), QStringLiteral(""),
            QStringLiteral("Bank Austria"));
    // No BIC, no bank name: both filled, counted once.
    address(5, QStringLiteral("Emil"), QStringLiteral("DE38120300000000001001"), QStringLiteral(""),
            QStringLiteral(""));
    // A bank code without IBAN is not part of the check.
    address(6, QStringLiteral("Fritz"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
            QStringLiteral("12030000"));
    prompter.expectProtocol();
    const BankCheckResult r = validateBankverbindungen();
    // The five rows with an IBAN count as tested, the foreign and the invalid one included; Fritz
    // has none. Updated are Bernd and Emil, invalid is Carla.
    EXPECT_EQ(r.tested, 5);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.invalid, 1);
    // Anna's IBAN and BIC keep their blanks and small letters: the comparison ignores them, but
    // the stored text is not tidied up.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT adrnr, iban, bic, bankname FROM adressen ORDER BY adrnr")),
        (QStringList{QStringLiteral("1|DE89 3704 0044 0532 0130 00|cobadeff xxx|Commerzbank Köln"),
                     QStringLiteral("2|DE89370400440532013000|COBADEFFXXX|Commerzbank Köln"),
                     QStringLiteral("3|DE00120300000000001004||"),
                     QStringLiteral("4|AT611904300234573201||Bank Austria"),
                     QStringLiteral("5|DE38120300000000001001|BYLADEM1001|DKB"), QStringLiteral("6|||")}));
    // The check writes no change-log entry and leaves the audit fields alone.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE aenddat IS NOT NULL AND "
                                              "aenddat <> ''"))
                  .toInt(),
              0);
    const QString p = protocol(r.protocol);
    EXPECT_TRUE(p.contains(QString::fromUtf8("Protokoll zur Validierung der Bankverbindungen:")));
    // Either way of writing the quotation mark in HTML is accepted, as &#39; or as the plain
    // character.
    EXPECT_TRUE(
        p.contains(QString::fromUtf8("Bernd: <span class=\"green\"> Bankname geändert von &#39;Alte "
                                     "Bank&#39; zu &#39;Commerzbank Köln&#39;</span><br />")) ||
        p.contains(QString::fromUtf8("Bernd: <span class=\"green\"> Bankname geändert von 'Alte Bank' zu "
                                     "'Commerzbank Köln'</span><br />")))
        << p.toStdString();
    // The IBAN is stored without blanks and printed in groups of four. The reason after the red
    // tag is left open here.
    EXPECT_TRUE(
        p.contains(QStringLiteral("Carla &amp; Co: (IBAN DE00 1203 0000 0000 0010 04) <span class=\"red\">")))
        << p.toStdString();
    // Rows that needed no change and foreign accounts leave no line in the protocol.
    EXPECT_FALSE(p.contains(QStringLiteral("Anna")));
    EXPECT_FALSE(p.contains(QStringLiteral("Dora")));
    // One line for the BIC and one for the bank name, although Emil counts as a single update.
    EXPECT_EQ(p.count(QStringLiteral("Emil: ")), 2);
    EXPECT_TRUE(p.contains(QString::fromUtf8("<b>5 Bankverbindungen überprüft</b><br />")));
    EXPECT_TRUE(p.contains(QStringLiteral("<b>- 2 Bankverbindungen aktualisiert</b><br />")));
    EXPECT_TRUE(p.contains(QString::fromUtf8("<b>- 1 Bankverbindungen ungültig</b><br />")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(BankDataCheck, AClientWithoutIbansGetsTheCountOfNone)
{
    // A bank code alone does not bring the address into the check. The protocol is still written
    // and shown.
    address(1, QStringLiteral("Anna"), QString(), QString(), QString(), QStringLiteral("37040044"));
    prompter.expectProtocol();
    const BankCheckResult r = validateBankverbindungen();
    EXPECT_EQ(r.tested, 0);
    const QString p = protocol(r.protocol);
    EXPECT_TRUE(p.contains(QString::fromUtf8("<b>0 Bankverbindungen überprüft</b><br />")));
    // The lines for updated and invalid accounts are left out when their count is zero, while the
    // total is printed even then.
    EXPECT_FALSE(p.contains(QStringLiteral("aktualisiert")));
    EXPECT_FALSE(p.contains(QString::fromUtf8("ungültig")));
}

TEST_F(BankDataCheck, MissingBankNamesComeFromTheDirectory)
{
    // The blank in "3704 0044" must not matter: the directory holds the code as 37040044.
    address(1, QStringLiteral("Anna"), QString(), QString(), QString(), QStringLiteral("3704 0044"));
    // A code the directory does not know; the name stays empty.
    address(2, QStringLiteral("Bernd"), QString(), QString(), QString(), QStringLiteral("99999999"));
    // The code belongs to DKB, but a bank name entered by hand is not overwritten.
    address(3, QStringLiteral("Carla"), QString(), QString(), QStringLiteral("Eigene Bank"),
            QStringLiteral("12030000"));
    address(4, QStringLiteral("Dora"), QString(), QString(), QString(), QString());
    // The result is 2 although row 1 alone ends up with a new name, so it is not the number of
    // codes found in the directory.
    EXPECT_EQ(setAllBankNamen(), 2);
    // The client number is read as well, to show that filling in the names leaves it unchanged.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT adrnr, bankname, mnr FROM adressen ORDER BY adrnr")),
              (QStringList{QStringLiteral("1|Commerzbank Köln|1"), QStringLiteral("2||1"),
                           QStringLiteral("3|Eigene Bank|1"), QStringLiteral("4||1")}));
    // The status text carries the same number as the return value.
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("2 Banknamen gesetzt")));
}

} // namespace
} // namespace kita::test
