/*
 * Creates, continues, resets and deletes mandates against a real client database and checks both
 * the returned values and the rows left in smandat. xsepamandat makes a new mandate for a payer
 * and builds its reference; bosmandat works on stored ones, where a follow-up keeps the key and
 * moves the former state to a new row. MandateRunState holds the highest number and the taken
 * references for a whole run, and has to agree with the table even after a rollback. The data
 * comes from the fixture's helpers, and a case in a loop may depend on the rows of the cases
 * before it.
 */
#include "sepa/smandat.h"
#include "support/sepafixture.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

class MandateTest : public test::SepaFixture
{
protected:
    // Changes the client row inserted by the fixture. The ASSERT leaves only this helper, not the
    // calling test.
    void setPattern(const QString &p)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET smandfrmt = ? WHERE mannr = 1"), {p}));
    }
    // Returns the running kindnr, which is what createmandat takes; kindid is a separate value
    // chosen by the caller. child(57, ...) as the first call returns 1, while [KINDID5] prints
    // 00057. EXPECT is used because ASSERT needs a void function.
    qint64 child(qint64 kindid, const QString &name, const QString &vorname)
    {
        const qint64 nr = ++m_kind;
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, mnr) VALUES (?, ?, ?, "
                                     "?, 1)"),
                      {nr, kindid, name, vorname}));
        return nr;
    }
    qint64 m_kind = 0;
};

// The cases share one table, so their order counts: the first mandate gets number 1
// (DIDI-00057-1), and "Didi" as the second becomes Didi2. [NAME] gives MUELLER in capitals,
// [KLKNAME] Mueller. The long pattern has 26 letters and 10 digits before the number, so the cut
// at 35 drops the 9 and all behind it. For the next payer the base shrinks to 33 characters to
// leave room for "-2".
TEST_F(MandateTest, ReferencesFollowThePatternAndStayUniquePerCreditor)
{
    const QString iban = QStringLiteral("DE38120300000000001001");
    const QString bic = QStringLiteral("BYLADEM1001");
    const qint64 k57 = child(57, QStringLiteral("Müller"), QStringLiteral("Jörg"));
    struct Case
    {
        const char *pattern;
        const char *payer;
        bool withChild;
        const char *reference;
    };
    const Case cases[] = {
        {"DIDI-[KINDID5]-[MANDATNR]", "Müller", true, "DIDI-00057-1"},
        {"Didi", "Müller", false, "Didi2"},
        {"Didi [NAME]", "Müller", false, "DidiMUELLER"},
        // A second payer of the same name gets a reference of its own.
        {"Didi [NAME]", "Müller", false, "DidiMUELLER-2"},
        {"[KLKNAME]/[KINITIAL]/[EINRNR]", "Müller", true, "Mueller/MJ/4711"},
        // Cut to 35 characters, two references would meet: the second keeps its counter.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-[MANDATNR]", "Schulz", false,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-[MANDATNR]", "Schulz", false,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456-2"},
    };
    for (const Case &c : cases) {
        // A pattern without placeholders is no client pattern: it comes from the caller.
        const QString pattern = QString::fromLatin1(c.pattern);
        if (pattern.contains(u'['))
            setPattern(pattern);
        xsepamandat s;
        // The client row still holds the pattern set before, here the one with [KINDID5], so this
        // case also shows that the caller's pattern wins over it.
        if (!pattern.contains(u'['))
            s.creferenzmuster = pattern;
        // Each round inserts a new address, so an equal name means another payer and not a second
        // mandate of the same one.
        const qint64 adr = payer(QString::fromUtf8(c.payer), iban, bic);
        const qint64 key = s.createmandat(adr, c.withChild ? k57 : 0);
        ASSERT_GT(key, 0) << c.pattern << " " << s.geterror().toStdString();
        EXPECT_EQ(s.creferenz, QString::fromLatin1(c.reference)) << c.pattern;
        EXPECT_EQ(s.cart, QStringLiteral("E"));
        EXPECT_EQ(s.ciban, iban);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT count(DISTINCT referenz) FROM smandat")), "7");
}

// Both refusals return 0, leave their reason in geterror and write no row. The first payer has no
// IBAN or BIC. The second has both, but the client pattern "DIDI" holds no placeholder and the
// caller gives none of its own.
TEST_F(MandateTest, NoMandateWithoutAccountOrParameters)
{
    xsepamandat s;
    EXPECT_EQ(s.createmandat(payer(QStringLiteral("Ohne"), QString(), QString()), 0), 0);
    EXPECT_EQ(s.geterror(), QStringLiteral("Angaben zur Bankverbindung (IBAN/BIC) fehlen!"));
    setPattern(QStringLiteral("DIDI"));
    xsepamandat t;
    EXPECT_EQ(t.createmandat(payer(QStringLiteral("Mit"), QStringLiteral("DE38120300000000001001"),
                                   QStringLiteral("BYLADEM1001")),
                             0),
              0);
    EXPECT_EQ(t.geterror(), QStringLiteral("SEPA-Parameter fehlen!"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM smandat")), "0");
}

// With a width of 2, DIVA12 gets -01 appended, while AB-12 already ends in a hyphen and two digits
// and is counted on to AB-13. A reference of 35 characters is cut to 32 so that -01 still fits. In
// the scheme, R puts the number behind and L in front, and the last part is its count of digits:
// "L,/,2" turns ABC into 01/ABC. Without width and scheme the reference stays as it is.
TEST_F(MandateTest, FollowUpReferences)
{
    struct Case
    {
        int width;
        const char *scheme;
        const char *from;
        const char *to;
    };
    const Case cases[] = {
        {0, "", "DIVA12", "DIVA12"},
        {2, "", "DIVA12", "DIVA12-01"},
        {2, "", "DIVA12-01", "DIVA12-02"},
        {2, "", "AB-12", "AB-13"},
        {2, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345-01"},
        {0, "R,-,2", "DIVA12", "DIVA12-01"},
        {0, "R,-,2", "DIVA12-01", "DIVA12-02"},
        {0, "L,4,3", "AB12", "001AB12"},
        {0, "L,4,3", "001AB12", "002AB12"},
        {0, "L,/,2", "ABC", "01/ABC"},
        {0, "L,/,2", "01/ABC", "02/ABC"},
    };
    for (const Case &c : cases) {
        // Both options are set in every round, even to 0 or empty, so that no case inherits the
        // setting of the one before.
        ctx.setOption(QStringLiteral("sepamandatfolgenummerlg"), c.width);
        ctx.setOption(QStringLiteral("sepamandatautonumparam"), QString::fromLatin1(c.scheme));
        bosmandat m;
        EXPECT_EQ(m.setfolgereferenz(QString::fromLatin1(c.from)), QString::fromLatin1(c.to))
            << c.width << " " << c.scheme << " " << c.from;
    }
}

// An unchanged account makes createfolgemandat return false, but createfolgemandatifbankchanged
// return true with lfolgemandatcreated still false: having nothing to do counts as success there.
// Each real change copies the old state to a new, invalid row and links it by prevsmnr. Key 1
// therefore ends as REF-02 pointing to 3 (REF-01), which points to 2 (REF), where 0 ends the
// chain.
TEST_F(MandateTest, AFollowUpMandateKeepsItsKeyAndArchivesTheFormerState)
{
    ctx.setOption(QStringLiteral("sepamandatfolgenummerlg"), 2);
    const qint64 m =
        mandate(payer(QStringLiteral("A"), QString(), QString()), QStringLiteral("REF"), QStringLiteral("W"),
                QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    bosmandat b;
    EXPECT_FALSE(
        b.createfolgemandat(m, QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001")));
    EXPECT_TRUE(b.createfolgemandatifbankchanged(m, QStringLiteral("DE38120300000000001001"),
                                                 QStringLiteral("BYLADEM1001")));
    EXPECT_FALSE(b.lfolgemandatcreated);
    EXPECT_TRUE(
        b.createfolgemandat(m, QStringLiteral("DE11120300000000001002"), QStringLiteral("BYLADEM1001")));
    EXPECT_TRUE(b.createfolgemandatifbankchanged(m, QStringLiteral("DE81120300000000001003"),
                                                 QStringLiteral("BYLADEM1001")));
    EXPECT_TRUE(b.lfolgemandatcreated);
    // The chain runs back through every former state.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT smnr, referenz, iban, gueltig, prevsmnr FROM smandat ORDER BY smnr")),
        "1|REF-02|DE81120300000000001003|1|3\n"
        "2|REF|DE38120300000000001001|0|0\n"
        "3|REF-01|DE11120300000000001002|0|2");
}

// A reset takes effect only if its date equals letztels. A used one-off or final mandate then
// becomes valid again. A W without vletztels had its first collection in that run, so it falls
// back to E and loses letztels; with an earlier collection it stays W. Another date, or a null
// one, leaves the row untouched, as the last two cases show.
TEST_F(MandateTest, UndoingACollection)
{
    const QDate run(2025, 12, 12), before(2025, 11, 12);
    struct Case
    {
        const char *art;
        bool gueltig;
        QDate letztels, vletztels, reset;
        const char *after;
    };
    const Case cases[] = {
        {"1", false, run, QDate(), run, "1|1|2025-12-12"},
        {"L", false, run, before, run, "L|1|2025-12-12"},
        {"W", true, run, QDate(), run, "E|1|"},
        {"W", true, run, before, run, "W|1|2025-12-12"},
        {"1", false, run, QDate(), before, "1|0|2025-12-12"},
        {"1", false, run, QDate(), QDate(), "1|0|2025-12-12"},
    };
    for (const Case &c : cases) {
        // One row at a time: the query below has no WHERE.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM smandat")));
        const qint64 m =
            mandate(1, QStringLiteral("R"), QString::fromLatin1(c.art),
                    QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"), c.letztels);
        // mandate() always stores a valid mandate and knows no vletztels, so both columns are set
        // directly.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET gueltig = ?, vletztels = ? WHERE smnr = ?"),
                              {c.gueltig, c.vletztels, m}))
            << db().lastError().toStdString();
        bosmandat b;
        b.resetmandat(m, c.reset);
        EXPECT_EQ(rows(QStringLiteral("SELECT art, gueltig, coalesce(letztels, '') FROM smandat")), c.after)
            << c.art << " " << c.reset.toString().toStdString();
    }
}

// A direct debit that names the mandate blocks its deletion, with a message. References from
// bbeleg do not block it: those to the deleted key are set to 0.
TEST_F(MandateTest, AMandateWithPaymentsStays)
{
    const qint64 used = mandate(1, QStringLiteral("A"), QStringLiteral("W"),
                                QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    const qint64 unused = mandate(1, QStringLiteral("B"), QStringLiteral("W"),
                                  QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    xsepalastschrift ls;
    ls.nbanknr = 1;
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE38120300000000001001"),
                                  QString(), QStringLiteral("A"), Money::fromWhole(1), QStringLiteral("x"),
                                  used));
    // Two columns point to the unused mandate and one to the used one, so the check can tell
    // clearing by key from clearing the whole row.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO bbeleg (bgnr, bzsmnr, abzsmnr, wbzsmnr, mnr) VALUES (1, ?, ?, ?, "
                       "1)"),
        {unused, used, unused}));
    bosmandat b;
    prompter.expectMessage(QStringLiteral("Dieses Mandat kann nicht gelöscht werden!"));
    EXPECT_FALSE(b.delete_(used));
    EXPECT_TRUE(b.delete_(unused));
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr FROM smandat")), std::to_string(used));
    EXPECT_EQ(rows(QStringLiteral("SELECT bzsmnr, abzsmnr, wbzsmnr FROM bbeleg")),
              "0|" + std::to_string(used) + "|0");
}

TEST_F(MandateTest, ARunsStateGivesTheNumbersAndRefusalsTheTableGives)
{
    const QString iban = QStringLiteral("DE38120300000000001001");
    const QString bic = QStringLiteral("BYLADEM1001");
    const qint64 first = mandate(payer(QStringLiteral("Alt"), iban, bic), QStringLiteral("REF-A"),
                                 QStringLiteral("E"), iban, bic);
    // With a single row in the table, 7 makes sure that the next number, 8, comes from the highest
    // mandnr and not from a count.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE smandat SET mandnr = 7 WHERE smnr = ?"), {first}));
    MandateRunState state;
    ASSERT_TRUE(state.load(currentDataEnv()));
    EXPECT_EQ(state.maxMandnr(), 7);
    // Blanks around the reference are ignored. The second argument is the key of the mandate that
    // asks, whose own row does not count as taken; 0 stands for no mandate.
    EXPECT_TRUE(state.isTaken(QStringLiteral(" REF-A "), first + 1));
    EXPECT_FALSE(state.isTaken(QStringLiteral("REF-A"), first)) << "its own reference";

    // A taken reference is refused as the table refuses it; a new one gets the next number.
    const auto create = [&](const QString &ref) {
        // The state is attached before createmandat, which checks the reference against it and
        // records the new mandate in it. The reference comes from the caller instead of a pattern.
        // Each call adds a payer, even when the mandate is refused.
        xsepamandat m;
        m.boSMandat.runstate = &state;
        m.cextmandatsreferenz = ref;
        return m.createmandat(payer(ref, iban, bic), 0, false, true);
    };
    EXPECT_EQ(create(QStringLiteral("REF-A")), 0);
    const qint64 b = create(QStringLiteral("REF-B"));
    ASSERT_GT(b, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT mandnr FROM smandat WHERE smnr = ?"), {b}), "8");
    EXPECT_EQ(state.maxMandnr(), 8);
    EXPECT_TRUE(state.isTaken(QStringLiteral("REF-B"), 0));
    // Sets the point that undo() goes back to: REF-B and number 8 outlast the undo below.
    state.keep();

    // A unit undone takes its mandates back: number and reference are free again.
    ASSERT_TRUE(db().begin(Connection::TransactionMode::Immediate));
    const qint64 c = create(QStringLiteral("REF-C"));
    ASSERT_GT(c, 0);
    EXPECT_EQ(state.maxMandnr(), 9);
    db().rollback();
    // The rollback removes the row but does not reach the state in memory, so the two calls belong
    // together. Without undo() REF-C would stay taken and the next mandate would get 10 instead of
    // 9.
    state.undo();
    EXPECT_EQ(state.maxMandnr(), 8);
    EXPECT_FALSE(state.isTaken(QStringLiteral("REF-C"), 0));
    const qint64 again = create(QStringLiteral("REF-C"));
    ASSERT_GT(again, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT mandnr, referenz FROM smandat WHERE smnr = ?"), {again}),
              "9|REF-C");

    // What the state says is what the table says.
    MandateRunState fresh;
    ASSERT_TRUE(fresh.load(currentDataEnv()));
    EXPECT_EQ(fresh.maxMandnr(), state.maxMandnr());
    // REF-D was never created, so the comparison covers a free reference as well as taken ones.
    for (const char *ref : {"REF-A", "REF-B", "REF-C", "REF-D"})
        EXPECT_EQ(fresh.isTaken(QString::fromLatin1(ref), 0), state.isTaken(QString::fromLatin1(ref), 0))
            << ref;
}

// The columns are the kind, its sequence code and its text. A small l counts as L, and an unknown
// kind gives two empty strings rather than a default. Both functions are static, so no fixture is
// needed.
TEST(MandateKinds, SequenceCodesAndTexts)
{
    const char *const cases[][3] = {{"E", "FRST", "erstmalig"},  {"W", "RCUR", "wiederkehrend"},
                                    {"1", "OOFF", "einmalig"},   {"L", "FNAL", "letztmalig"},
                                    {"l", "FNAL", "letztmalig"}, {"X", "", ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(xsepamandat::getmandatkennung(QString::fromLatin1(c[0])), QString::fromLatin1(c[1]))
            << c[0];
        EXPECT_EQ(bosmandat::arttext(QString::fromLatin1(c[0])), QString::fromLatin1(c[2])) << c[0];
    }
}

} // namespace
} // namespace kita
