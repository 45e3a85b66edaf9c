/*
 * Sets up a client database in which payments can be made, and gives tests short helpers to fill
 * and query it. SetUp builds on ClientFixture: it registers and creates the tables, fills the bank
 * directory, binds the bank kit and adds the client with its house bank; TearDown undoes the
 * binding before the base goes. In a test, payer() supplies the address key that mandate() stores,
 * and rows() turns the result into text to compare. A derived fixture with its own SetUp has to
 * call this one first.
 */
#pragma once

#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/systables.h"
#include "sepa/smandat.h"
#include "sepa/szahlung.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <QDir>

namespace kita::test {

// A client with SEPA on: creditor id, reference pattern, one house bank (key 1) and a
// bank directory of the banks the tests use; payers are addresses with a mandate.
class SepaFixture : public ClientFixture
{
protected:
    // The fixed day keeps results that depend on the date the same on every run.
    SepaFixture()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 12, 10))
                            .client(QStringLiteral("K1"), 1)
                            .clientTables()
                            .systemTables())
    {
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        // The catalogue's entry is dereferenced without a check, so sysblz has to be registered
        // before this point.
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
        // The bank code is characters 5 to 12 of a German IBAN: DE38120300000000001001 holds
        // 12030000 and so belongs to BYLADEM1001.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'),"
            "('12030000', 'DKB', 'DKB', '10117', 'Berlin', 'BYLADEM1001', '09'),"
            "('50010517', 'ING', 'ING', '60628', 'Frankfurt', 'INGDDEFFXXX', '09')")));
        ASSERT_TRUE(bindBankKit());
        // Tests rely on these values: the pattern applies until a test replaces it, and 4711
        // appears in references built with [EINRNR].
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, "
                           "smandfrmt, einrnummer) VALUES (1, 'K1', 'Kita Sonnenschein', "
                           "'Kita Sonnenschein', 'Kita Sonnenschein', 'DE98ZZZ09999999999', "
                           "'DIDI-[KINDID5]-[MANDATNR]', '4711')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        out = dir.path() + QStringLiteral("/out");
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        // Comes before the base's TearDown, in the reverse order of SetUp.
        unbindBankKit();
        ClientFixture::TearDown();
    }

    // An address with its account; its key.
    qint64 payer(const QString &name, const QString &iban, const QString &bic)
    {
        // Keys start at 1 in each test, since gtest makes a new fixture object for each.
        const qint64 adrnr = ++m_adrnr;
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, fname, iban, bic, mnr) "
                                     "VALUES (?, ?, '', ?, ?, ?, 1)"),
                      {adrnr, name, name, iban, bic}));
        return adrnr;
    }

    // A stored mandate; its key.
    qint64 mandate(qint64 adrnr, const QString &ref, const QString &art, const QString &iban,
                   const QString &bic, const QDate &letztels = QDate())
    {
        // Written through bosmandat rather than by SQL, so the key comes from the class itself.
        // The mandate is always valid, from a fixed day; a test that needs another state updates
        // the row afterwards.
        bosmandat m;
        EXPECT_TRUE(m.new_());
        m.ds.set(QStringLiteral("adrnr"), adrnr);
        m.ds.set(QStringLiteral("referenz"), ref);
        m.ds.set(QStringLiteral("art"), art);
        m.ds.set(QStringLiteral("iban"), iban);
        m.ds.set(QStringLiteral("bic"), bic);
        m.ds.set(QStringLiteral("gueltig"), true);
        m.ds.set(QStringLiteral("gueltigab"), QDate(2025, 9, 1));
        m.ds.set(QStringLiteral("letztels"), letztels);
        EXPECT_TRUE(m.write());
        return m.vkey.toInt();
    }

    // The rows of a query, one a line.
    std::string rows(const QString &sql, const Params &p = {})
    {
        // Columns are separated by "|", as in "9|REF-C".
        return queryRows(db(), sql, p).join(u'\n').toStdString();
    }

    QString out;

private:
    qint64 m_adrnr = 0;
};

} // namespace kita::test
