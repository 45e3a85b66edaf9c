// Appointments on either store: a conflict resolved by an interruption, the transfer to
// other staff and the year grid's count of a fortnight's leave over Whit Monday, with the
// absence overview's working days, read the same from the client's files and the server.

#include "data/clientschema.h"
#include "kitayear/kitayearinstall.h"
#include "server/backendfixture.h"
#include "staff/absencecalendar.h"
#include "staff/appointments.h"
#include "staff/staffoverviews.h"

namespace kita::test {
namespace {

const QStringList kTables = {QStringLiteral("adressen"), QStringLiteral("mitarb"), QStringLiteral("termin")};

class AppointmentsOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        installKitayear();
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("adressen"),
                                 QStringLiteral("adrnr, mnr, name, fname, mitarb"),
                                 {QStringLiteral("5, 5, 'Huber', 'Huber, Eva', 1"),
                                  QStringLiteral("6, 5, 'Maier', 'Maier, Lena', 1")}));
            return;
        }
        for (const QString &t : kTables)
            ASSERT_TRUE(
                Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, fname, mitarb) VALUES "
                                     "(5, 5, 'Huber', 'Huber, Eva', 1), (6, 5, 'Maier', 'Maier, Lena', 1)")));
    }
    static qint64 entry(qint64 adrnr, const QDate &b, const QDate &e)
    {
        boTermin bo;
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        bo.ds.set(QStringLiteral("beginndat"), Value(b));
        bo.ds.set(QStringLiteral("enddat"), Value(e));
        bo.ds.set(QStringLiteral("typ"), Value(QStringLiteral("U")));
        bo.ds.set(QStringLiteral("ganztag"), Value(true));
        bo.ds.set(QStringLiteral("fehlzeit"), Value(true));
        bo.ds.set(QStringLiteral("betreff"), Value(QStringLiteral("Urlaub")));
        EXPECT_TRUE(bo.write()) << bo.geterror().toStdString();
        return bo.getkey().toInt();
    }
};

TEST_P(AppointmentsOnEitherStore, ConflictTransferAndYearGrid)
{
    const qint64 t = entry(5, QDate(2024, 3, 5), QDate(2024, 3, 20));
    const QList<TerminKonflikt> found =
        terminkonflikte(5, QDate(2024, 3, 10), QDate(2024, 3, 12), 0).value_or(QList<TerminKonflikt>());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().art, TerminKonflikt::Unterbrechen);
    ASSERT_TRUE(resolveterminkonflikt(found.first(), QDate(2024, 3, 10), QDate(2024, 3, 12)));
    const QString periods = QStringLiteral("SELECT beginndat, enddat FROM ") +
                            table(QStringLiteral("termin")) +
                            QStringLiteral(" WHERE adrnr = 5 ORDER BY beginndat");
    const QStringList after = storedRows(periods);
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("2024-03-05|2024-03-09"))) << after[0].toStdString();
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("2024-03-13|2024-03-20"))) << after[1].toStdString();
    EXPECT_EQ(copyterminto(t, {5, 6}), 1);

    entry(5, QDate(2024, 5, 13), QDate(2024, 5, 24));
    fehlzeitenkalender k;
    k.showjahreskalender(2024, QString(), 5, QStringLiteral("K"));
    // Tuesday to Friday and six days after the sick note in March, nine in May.
    EXPECT_EQ(k.legend[1].count, 4 + 6 + 9);
    fehlzeitenuebersicht o;
    o.nkitayear = 2024;
    o.lkalenderjahr = true;
    o.showanstellungen();
    ASSERT_EQ(o.model.rows.size(), 2);
    EXPECT_EQ(o.model.rows[0].tage, QStringLiteral("19"));
    EXPECT_EQ(o.model.rows[1].tage, QStringLiteral("4")); // the copy of the shortened leave
}

INSTANTIATE_TEST_SUITE_P(Stores, AppointmentsOnEitherStore,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
