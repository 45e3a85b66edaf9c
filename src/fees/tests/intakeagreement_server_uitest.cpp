// The intake assistant's fee step on the MariaDB server: a row added to the template's
// positions is stored with them, and the agreement's sum is theirs.

#include "fees/tests/agreementserverfixture.h"
#include "fees/tests/intakeagreementsteps.h"

namespace kita::test {
namespace {

class IntakeAgreementOnServer : public IntakeSteps<AgreementOnServer>
{
protected:
    void SetUp() override
    {
        AgreementOnServer::SetUp();
        if (HasFatalFailure())
            return;
        installChildren();
        // Only the child the intake takes in, and its guardians; what an earlier test took in
        // is gone.
        exec("DELETE FROM main.erzber");
        exec("DELETE FROM main.adressen");
        exec("DELETE FROM main.kind");
        exec("INSERT INTO main.gemeinde (gemnr, name, bez, mnr) VALUES (1, 'Augsburg', 'Augsburg', 5)");
        exec("INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
             "(3, 'Geschwisterermäßigung', '', 0, 1, 'D', 5)");
        for (const char *t :
             {"erzber", "adressen", "kind", "gemeinde", "beitrart", "belegung", "gruki", "bbeleg", "bpos"})
            ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)))
                << t << ": " << server().lastError().toStdString();
        toServer("gemeinde");
        toServer("beitrart");
        registerIntakeForms(factory);
    }
    QStringList serverRows(const char *sql)
    {
        QueryResult r;
        EXPECT_TRUE(server().query(QString::fromUtf8(sql), {}, r)) << server().lastError().toStdString();
        QStringList out;
        for (const QList<Value> &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(IntakeAgreementOnServer, ARowAddedInTheFeeStepIsStoredWithTheTemplatesRows)
{
    openIntake();
    child();
    guardian(QStringLiteral("Małgorzata"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    click("cmdWeiter");
    click("cmdWeiter");
    toTheAgreement();
    ASSERT_FALSE(HasFatalFailure());
    addRow(2, QStringLiteral("Geschwisterermäßigung"), QStringLiteral("-20"));
    ASSERT_FALSE(HasFatalFailure());
    const QString sum = em->txtSumBZ->text();
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 6")) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(
        serverRows("SELECT a.vorname FROM kind k JOIN bbeleg b ON b.kindnr = k.kindnr JOIN adressen a ON "
                   "a.adrnr = b.bznr WHERE k.name = 'Wiśniewska'"),
        QStringList{"Małgorzata"});
    const qint64 key = serverRows("SELECT bgnr FROM bbeleg").value(0).toLongLong();
    QStringList positions;
    for (const QString &p : storedPositions(key))
        positions << p.section(u'|', 0, 2);
    EXPECT_EQ(positions, (QStringList{"1|1.00|150.00", "2|0.00|3.50", "3|1.00|-20.00"}));
    EXPECT_EQ(sum, QStringLiteral("130,00"));
    EXPECT_EQ(stored(key, "bzbetrag"), QStringLiteral("130.00"));
}

// Only an account that passes the check makes a guardian the one who pays, also where the other
// guardian's stored account comes from the server: a mistyped IBAN ticks nothing, and a stored
// one that fails the check leaves the choice to this guardian's valid account.
TEST_F(IntakeAgreementOnServer, OnlyAnIbanThatPassesTheCheckMarksThePayer)
{
    onlyACheckedIbanMarksThePayer(
        [this] {
            ASSERT_TRUE(server().exec(QStringLiteral(
                "UPDATE adressen SET iban = 'DE89370400440532013001' WHERE vorname = 'Małgorzata'")))
                << server().lastError().toStdString();
        },
        [this] {
            return serverRows("SELECT a.vorname, e.beitrzahl FROM erzber e JOIN adressen a ON a.adrnr = "
                              "e.adrnr ORDER BY e.idnr");
        });
}

} // namespace
} // namespace kita::test
