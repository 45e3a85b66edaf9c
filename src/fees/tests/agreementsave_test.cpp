// The save rules of a child's fee agreement and monthly voucher without a form: the
// checks of the record as entered, the month's lock with a month taken meanwhile, and
// the write that refuses a record another workstation changed meanwhile.

#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "fees/agreementsave.h"
#include "fees/bokindbetr.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"

#include <functional>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Works on the record object and AgreementSave directly: a record is filled or read, validated or
// given its month's lock, then written. What the user would be told is read from the prompter.
class AgreementSaveTest : public ClientFixture
{
protected:
    AgreementSaveTest() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The least an agreement needs: one child, one paying guardian, one fee type at 150.00
        // (stored as 1500000) and template 40, which puts that fee type under scheme 1.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, mnr) VALUES (1, 'Sonne', 'Lea', "
                 "'SONNE LEA', 5)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, erzber, mnr) VALUES (10, 'Sonne', 'Eva', "
                 "1, 5)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, erzber, beitrzahl, mnr) VALUES "
                 "(20, 1, 10, 1, 1, 1, 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
                 "(1, 'Grundbeitrag', '', 0, 0, 'D', 5)",
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES "
                 "(30, 1, '2025-09-01', 1500000, 5)",
                 "INSERT INTO main.beitrsma (bsmanr, bez, mnr) VALUES (1, 'Kindergarten', 5)",
                 "INSERT INTO main.bvorlage (idnr, bsmanr, bez, bartnr1, mnr) VALUES "
                 "(40, 1, 'Standard', 1, 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    // A new agreement from September on the scheme's template, as the editor fills it.
    static void fill(bokindbetr &bv)
    {
        // The voucher type is set before new_ creates the record, while begin, payer and template
        // follow on the new record; the positions come last, once the template is chosen. The 40
        // is the key of the template, not of the scheme.
        bv.cbtyp = QStringLiteral("V");
        ASSERT_TRUE(bv.new_(Value(qint64(1))));
        bv.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1)));
        bv.setbeitragszahler();
        ASSERT_TRUE(bv.setbeitragsschema(40));
        bv.setbelegpositionen();
    }
    // A stored agreement's key.
    qint64 stored()
    {
        // Stored through the same validate and write as the program uses, not by an insert. The
        // function returns a value, so it can't use fatal assertions; callers check that the key
        // is above 0 instead.
        bokindbetr bv;
        fill(bv);
        AgreementSave save(bv);
        EXPECT_TRUE(save.validate(QStringLiteral("O"), 0));
        EXPECT_EQ(save.write(true), AgreementSave::Write::Ok);
        return bv.ds.value(QStringLiteral("bgnr")).toInt();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
};

TEST_F(AgreementSaveTest, AnAgreementIsRefusedWithTheMessageOfTheFirstRuleItBreaks)
{
    // Each change starts from a valid agreement. It gets the save as well as the record because
    // the child's admission and leaving dates are held by the save.
    const struct
    {
        const char *name;
        std::function<void(Record &, AgreementSave &)> change;
        // Only a part of the expected text, compared after conversion from UTF-8, so the rest of
        // the wording may change.
        const char *message; // nullptr: saved
    } cases[] = {
        {"as entered", [](Record &, AgreementSave &) {}, nullptr},
        {"no begin", [](Record &r, AgreementSave &) { r.set(QStringLiteral("gueltigvon"), Value(QDate())); },
         "Kein Beginn für die Gültigkeit"},
        {"end before begin",
         [](Record &r, AgreementSave &) { r.set(QStringLiteral("gueltigbis"), Value(QDate(2025, 8, 31))); },
         "Das Enddatum für die Gültigkeit kann nicht vor dem Beginndatum sein!"},
        {"no scheme", [](Record &r, AgreementSave &) { r.set(QStringLiteral("bsmanr"), Value(qint64(0))); },
         "kein Beitragsschema zugeordnet"},
        {"begin before admission", [](Record &, AgreementSave &s) { s.dkindaufnahme = QDate(2025, 10, 1); },
         "kann nicht vor dem Aufnahmedatum des Kindes liegen"},
        {"youth office without amount",
         [](Record &r, AgreementSave &) { r.set(QStringLiteral("jazahlt"), Value(true)); },
         "keinen Beitrag angegeben"},
        {"youth office without period",
         [](Record &r, AgreementSave &) {
             // The amount is given so that the rule of the case before is met and the missing
             // period is the first one broken.
             r.set(QStringLiteral("jazahlt"), Value(true));
             r.set(QStringLiteral("jabetrag"), Value(Money::fromWhole(100)));
         },
         "Genehmigungszeitraum (von - bis)"},
        {"youth office period reversed",
         [](Record &r, AgreementSave &) {
             // Amount and both dates are present; the end, 30 November, is just one day before the
             // begin, 1 December.
             r.set(QStringLiteral("jazahlt"), Value(true));
             r.set(QStringLiteral("jabetrag"), Value(Money::fromWhole(100)));
             r.set(QStringLiteral("jazahltvon"), Value(QDate(2025, 12, 1)));
             r.set(QStringLiteral("jazahltbis"), Value(QDate(2025, 11, 30)));
         },
         "nicht vor dem Beginn liegen"},
        {"youth office past leaving",
         [](Record &r, AgreementSave &s) {
             // The agreement itself ends on the day of leaving, 31 July 2026, so only the youth
             // office's period, which runs to 31 August, goes past it.
             s.dkindaustritt = QDate(2026, 7, 31);
             r.set(QStringLiteral("gueltigbis"), Value(QDate(2026, 7, 31)));
             r.set(QStringLiteral("jazahlt"), Value(true));
             r.set(QStringLiteral("jabetrag"), Value(Money::fromWhole(100)));
             r.set(QStringLiteral("jazahltvon"), Value(QDate(2025, 9, 1)));
             r.set(QStringLiteral("jazahltbis"), Value(QDate(2026, 8, 31)));
         },
         "nicht hinter dem Austrittsdatum des Kindes liegen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bokindbetr bv;
        fill(bv);
        AgreementSave save(bv);
        c.change(bv.ds, save);
        // The prompter keeps the texts of all cases, so only those added after this count belong
        // to the current one.
        const qsizetype before = prompter.texts().size();
        // The 15 is the due day. It is stored as a date of which only the day counts, 15 January
        // 2010, as checked below for the case that passes.
        const bool ok = save.validate(QStringLiteral("O"), 15);
        const QStringList said = prompter.texts().mid(before);
        EXPECT_EQ(ok, c.message == nullptr) << said.join(u'\n').toStdString();
        if (c.message) {
            // Exactly one message shows that the checks stop at the first broken rule; it also
            // guards the access to said[0].
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.message))) << said[0].toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
            // The status shown as "offen" is stored empty, the due day on its day.
            EXPECT_EQ(bv.ds.value(QStringLiteral("bstatus")).toString(), QString());
            EXPECT_EQ(bv.ds.value(QStringLiteral("faellig")).toDate(), QDate(2010, 1, 15));
        }
    }
}

TEST_F(AgreementSaveTest, ASecondAgreementOfTheSchemeValidOnItsFirstDayIsRefused)
{
    // The stored agreement runs from 1 September 2025 without an end, so it is still valid on 1
    // November, when the second one begins.
    ASSERT_GT(stored(), 0);
    bokindbetr second;
    fill(second);
    second.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2025, 11, 1)));
    AgreementSave save(second);
    EXPECT_FALSE(save.validate(QStringLiteral("O"), 0));
    ASSERT_FALSE(prompter.texts().isEmpty());
    EXPECT_TRUE(prompter.texts().last().contains(QStringLiteral("bereits eine Beitragsvereinbarung")));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM main.bbeleg"), QStringList{"1"});
}

TEST_F(AgreementSaveTest, AnAgreementChangedMeanwhileIsNotOverwritten)
{
    const qint64 key = stored();
    ASSERT_GT(key, 0);
    bokindbetr mine, theirs;
    // Both objects are read before either is saved, so they start from the same stored state, as
    // on two workstations.
    ASSERT_TRUE(mine.read(Value(key)));
    ASSERT_TRUE(theirs.read(Value(key)));
    theirs.ds.set(QStringLiteral("gueltigbis"), Value(QDate(2026, 8, 31)));
    {
        AgreementSave save(theirs);
        // Passes although the stored agreement is valid on this very day: the search for a second
        // agreement must not count the record being saved.
        ASSERT_TRUE(save.validate(QStringLiteral("O"), 0));
        ASSERT_EQ(save.write(false), AgreementSave::Write::Ok);
    }
    // Both change the same field, to 31 August and 31 March 2026. Validation still passes; the
    // conflict only shows when writing, which names the field and leaves the first value stored.
    mine.ds.set(QStringLiteral("gueltigbis"), Value(QDate(2026, 3, 31)));
    AgreementSave save(mine);
    ASSERT_TRUE(save.validate(QStringLiteral("O"), 0));
    EXPECT_EQ(save.write(false), AgreementSave::Write::ChangedMeanwhile);
    EXPECT_EQ(save.conflicts(), QStringList{QStringLiteral("gueltigbis")});
    EXPECT_TRUE(save.conflictmessage({}, false).contains(QStringLiteral("an einem anderen Arbeitsplatz")));
    EXPECT_EQ(rows("SELECT gueltigbis FROM main.bbeleg"), QStringList{"2026-08-31"});
}

TEST_F(AgreementSaveTest, ANewMonthlyVoucherOfAMonthTakenMeanwhileNamesTheOtherAndFreesTheLock)
{
    const qint64 agreement = stored();
    ASSERT_GT(agreement, 0);
    // Type, agreement and month have to be on the object before new_ is called, which is given
    // only the child.
    const auto voucher = [agreement](bokindbetr &b) {
        b.cbtyp = QStringLiteral("B");
        b.nbvnr = agreement;
        b.cjahrmonat = QStringLiteral("202510");
        ASSERT_TRUE(b.new_(Value(qint64(1))));
    };
    bokindbetr first, second;
    // Both vouchers are created while October is still free, so neither can know of the other
    // until its month is locked.
    voucher(first);
    voucher(second);
    qint64 firstKey = 0;
    {
        AgreementSave save(first);
        // The lock's name is made from "BA" and the month, here BA202510. It is held from here
        // until the write, which gives it up again, as the empty key afterwards shows.
        ASSERT_EQ(save.lockmonth(true), AgreementSave::Month::Ok);
        EXPECT_EQ(save.lockkey(), QStringLiteral("BA202510"));
        ASSERT_EQ(save.write(true), AgreementSave::Write::Ok);
        EXPECT_TRUE(save.lockkey().isEmpty());
        firstKey = first.ds.value(QStringLiteral("bgnr")).toInt();
    }
    AgreementSave save(second);
    qint64 other = 0;
    // The lock itself is free by now; what stops the second voucher is the stored first one, whose
    // key is handed back. A refusal must leave no lock behind, as the month would otherwise stay
    // blocked.
    EXPECT_EQ(save.lockmonth(true, &other), AgreementSave::Month::TakenMeanwhile);
    EXPECT_EQ(other, firstKey);
    EXPECT_TRUE(save.lockkey().isEmpty());
    // The month is free for the next save.
    EXPECT_TRUE(applicationLock().set(QStringLiteral("BA202510")));
    // The check above has itself taken the lock, so it is returned here.
    applicationLock().free(QStringLiteral("BA202510"));
}

// The reads that look for a twin unread, the store readable again at once: an agreement
// beside one valid on its first day, or a second voucher of the month, is not let through;
// the save stops with the reader's message alone and holds no lock.
TEST_F(AgreementSaveTest, ATwinCheckWhoseReadIsCutOffRefusesAndIsToldOnce)
{
    const qint64 agreement = stored();
    ASSERT_GT(agreement, 0);
    const struct
    {
        // The piece is a fragment of the SQL whose read is to fail, so it has to match the
        // statement used by the save and change along with it.
        const char *check, *piece;
        std::function<bool(bokindbetr &)> passes;
    } cases[] = {
        {"an agreement valid on its first day", "b.btyp = 'V' AND b.bsmanr",
         [](bokindbetr &bv) {
             // The agreement stored above would be refused as a second one by a readable check
             // too, so here it is the message that tells the two refusals apart.
             fill(bv);
             AgreementSave save(bv);
             return save.validate(QStringLiteral("O"), 0);
         }},
        {"a voucher of the month written meanwhile", "b.bvnr = ?",
         [agreement](bokindbetr &b) {
             b.cbtyp = QStringLiteral("B");
             b.nbvnr = agreement;
             b.cjahrmonat = QStringLiteral("202510");
             EXPECT_TRUE(b.new_(Value(qint64(1))));
             AgreementSave save(b);
             // No voucher of October exists, so a failed read taken for an empty result would give
             // Ok. The lock key is checked while the save is still alive, so the release is the
             // work of lockmonth and not of the save's end.
             const bool ok = save.lockmonth(true) == AgreementSave::Month::Ok;
             EXPECT_TRUE(save.lockkey().isEmpty());
             return ok;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.check);
        const qsizetype shown = prompter.messages().size();
        bokindbetr bv;
        bool passed = true;
        {
            // The cut lasts only for this block and has ended before the results are examined.
            ReadCutOff cut(session, c.piece);
            passed = c.passes(bv);
            // Without this check a changed statement would go unnoticed: the read would succeed
            // and the case would no longer test a failure.
            ASSERT_TRUE(cut.done()) << "the read was not met";
        }
        EXPECT_FALSE(passed);
        const QStringList told = prompter.messages().mid(shown);
        // One message only: the failed read is reported by the reader, and the save adds no text
        // of its own about a second agreement or voucher.
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << told.first().toStdString();
    }
    // Taking the lock succeeds only if no case has left it held; it is freed at once for the tests
    // that follow.
    EXPECT_TRUE(applicationLock().set(QStringLiteral("BA202510")));
    applicationLock().free(QStringLiteral("BA202510"));
}

} // namespace
} // namespace kita::test
