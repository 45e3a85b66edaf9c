// The staff record's rules: the limits of its date checks, the phones, the year span of
// its tree, the node keys and the tree's labels over the client's rows.

#include "children/stafffunctions.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "staff/employment.h"
#include "staff/staffrecord.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Takes day, month, year, the order of the German dates in the expected texts; QDate wants them
// the other way round.
QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

// Each row calls one check and pairs its answer with the expected text; an empty text means
// accepted. Most limits appear twice, with the last value allowed and the first one refused, so a
// limit moved by a single day shows up.
TEST(StaffChecks, DateLimits)
{
    // The day is handed to the checks as a parameter, so the limits do not move with the real
    // clock.
    const QDate today = d(6, 10, 2025);
    const QString entryBad = QStringLiteral("Sie haben ein ungültiges Eintrittsdatum angegeben.");
    const QString leaveBad = QStringLiteral("Sie haben ein ungültiges Austrittsdatum angegeben.");
    // The text contains the start of the first employment, so this also checks that the date is
    // filled in and how it is written.
    const QString first =
        QStringLiteral("Der Beginn der ersten Anstellung (01.08.2023) liegt vor dem angegebenen "
                       "Eintrittsdatum!\nDer Eintritt kann nicht nach dem Beginn einer Anstellung "
                       "erfolgen!");
    // checkEintritt takes the entry, birth, leaving and first employment dates, then today. An
    // empty date leaves out the comparison with it. Entry may lie 2000 days ahead, here up to
    // 29.03.2031, and may fall on the day of the first employment but not after it. A
    // qualification may be dated 366 days ahead, up to 07.10.2026. An empty Führungszeugnis date
    // is accepted.
    const struct
    {
        QString got, want;
    } cases[] = {
        {checkEintritt(today.addDays(2000), QDate(), QDate(), QDate(), today), QString()},
        {checkEintritt(today.addDays(2001), QDate(), QDate(), QDate(), today), entryBad},
        {checkEintritt(d(31, 12, 1899), QDate(), QDate(), QDate(), today), entryBad},
        {checkEintritt(d(1, 1, 1990), d(2, 1, 1990), QDate(), QDate(), today),
         QStringLiteral("Das Eintrittsdatum kann nicht vor dem Geburtsdatum liegen.")},
        {checkEintritt(d(2, 1, 2020), QDate(), d(1, 1, 2020), QDate(), today),
         QStringLiteral("Das Eintrittsdatum kann nicht nach dem Austrittsdatum sein.")},
        {checkEintritt(d(1, 8, 2023), QDate(), QDate(), d(1, 8, 2023), today), QString()},
        {checkEintritt(d(2, 8, 2023), QDate(), QDate(), d(1, 8, 2023), today), first},
        {checkAustritt(d(31, 12, 2099), QDate()), QString()},
        {checkAustritt(d(1, 1, 2100), QDate()), leaveBad},
        {checkAustritt(d(1, 1, 2000), QDate()), QString()},
        {checkAustritt(d(1, 1, 2000), d(2, 1, 2000)),
         QStringLiteral("Der Austritt kann nicht vor dem Eintritt liegen!")},
        {checkGeburtstag(today, today), QString()},
        {checkGeburtstag(today.addDays(1), today),
         QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!")},
        {checkGeburtstag(d(31, 12, 1899), today),
         QStringLiteral("Sie haben ein ungültiges Geburtsdatum angegeben!")},
        {checkAbschluss(today.addDays(366), QDate(), today), QString()},
        {checkAbschluss(today.addDays(367), QDate(), today),
         QStringLiteral("Sie haben ein ungültiges Datum angegeben.")},
        {checkAbschluss(d(1, 1, 1980), d(1, 1, 1981), today),
         QStringLiteral("Das Ausbildungsabschlussdatum kann nicht vor dem Geburtsdatum liegen.")},
        {checkFuehrungszeugnis(d(31, 12, 1939), QDate(), today),
         QStringLiteral("Sie haben ein ungültiges Datum angegeben.")},
        {checkFuehrungszeugnis(QDate(), QDate(), today), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want);
}

// Labels and numbers are each joined into one text of three fields separated by "|". A label equal
// to the default of its place is stored empty, and phoneLabel() puts the default back when
// reading.
TEST(StaffChecks, PhonesStoreDefaultLabelsEmpty)
{
    // Only the outer blanks of the number are removed; the one in the middle stays.
    const StaffPhones p = composePhones(QStringLiteral("Tel-Arbeit"), QStringLiteral(" 0821 1234 "),
                                        QStringLiteral("Handy"), QString());
    // Both labels are defaults, so only the two separators remain.
    EXPECT_EQ(p.telbez, QStringLiteral("||"));
    EXPECT_EQ(p.telnum, QStringLiteral("0821 1234||"));
    // "Privat" differs from the default and is kept. The second label is cut to twelve characters:
    // "Notfall-Nummer-lang" becomes "Notfall-Numm".
    EXPECT_EQ(
        composePhones(QStringLiteral("Privat"), QString(), QStringLiteral("Notfall-Nummer-lang"), QString())
            .telbez,
        QStringLiteral("Privat|Notfall-Numm|"));
    // The place counts from 1 and decides the default only if nothing is stored; a stored label
    // wins at any place, as the last check shows.
    EXPECT_EQ(phoneLabel(QString(), 1), QStringLiteral("Tel-Arbeit"));
    EXPECT_EQ(phoneLabel(QString(), 2), QStringLiteral("Handy"));
    EXPECT_EQ(phoneLabel(QStringLiteral("Privat"), 2), QStringLiteral("Privat"));
}

TEST(StaffTree, YearSpanAndModeSwitch)
{
    // 15.03.2024 lies in care year 2023, the one chosen. For the current care year the range also
    // takes in the following one and so ends on 31.08.2025, not 2024.
    StaffYearRange r = StaffYearRange::of(2023, QStringLiteral("B"), d(15, 3, 2024));
    EXPECT_EQ(r.from, d(1, 9, 2023));
    EXPECT_EQ(r.to, d(31, 8, 2025));
    // An earlier care year covers just its own twelve months.
    r = StaffYearRange::of(2022, QStringLiteral("B"), d(15, 3, 2024));
    EXPECT_EQ(r.to, d(31, 8, 2023));
    // With "K" the range is the calendar year, even though it is the current one. The checks below
    // work on this range.
    r = StaffYearRange::of(2024, QStringLiteral("K"), d(15, 3, 2024));
    EXPECT_EQ(r.from, d(1, 1, 2024));
    EXPECT_EQ(r.to, d(31, 12, 2024));
    // holds() asks for an overlap and treats a missing end as open, so a start in 2020 still
    // reaches 2024. An end on the first day of the range is enough, an end one day earlier is not.
    EXPECT_TRUE(r.holds(d(1, 6, 2020), QDate()));
    EXPECT_TRUE(r.holds(d(1, 6, 2020), d(1, 1, 2024)));
    EXPECT_FALSE(r.holds(d(1, 6, 2020), d(31, 12, 2023)));
    // Without a start date nothing is held, whatever the range.
    EXPECT_FALSE(r.holds(QDate(), QDate()));
    // For appointments a missing end means a single day. 30.12.2023 to 01.01.2024 touches the
    // year, 30.12.2023 alone does not, whereas holds() would take it as open-ended.
    EXPECT_TRUE(r.holdsAppointment(d(30, 12, 2023), d(1, 1, 2024)));
    EXPECT_FALSE(r.holdsAppointment(d(30, 12, 2023), QDate()));
    EXPECT_TRUE(r.holdsAppointment(d(31, 12, 2024), QDate()));
    // Year and mode are changed in place and must fit together after each switch. 10.05.2024 lies
    // in the care year begun in 2023, so "K" 2024 becomes "B" 2023, and switching again leads back
    // to the start.
    int year = 2024;
    QString mode = QStringLiteral("K");
    toggleStaffYearMode(year, mode, d(10, 5, 2024));
    EXPECT_EQ(year, 2023);
    EXPECT_EQ(mode, QStringLiteral("B"));
    toggleStaffYearMode(year, mode, d(10, 5, 2024));
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(mode, QStringLiteral("K"));
}

// A key consists of a letter for the area, an optional second letter and a number. "tU345" gives
// 't', 'U' and 345; in "t7" a digit follows at once, so there is no second letter. A missing
// number reads as 0, and blanks around the key are ignored.
TEST(StaffTree, NodeKeys)
{
    const struct
    {
        const char *text;
        char modul, sub;
        qint64 key;
    } cases[] = {{"M", 'M', 0, 0},    {"a12", 'a', 0, 12}, {"tU345", 't', 'U', 345},
                 {"fK", 'f', 'K', 0}, {"t7", 't', 0, 7},   {" g3 ", 'g', 0, 3}};
    for (const auto &c : cases) {
        const StaffNodeKey k = StaffNodeKey::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(k.modul, QChar(QLatin1Char(c.modul))) << c.text;
        // A 0 in the table stands for no second letter, which parse() reports as a null QChar.
        EXPECT_EQ(k.submodul, c.sub ? QChar(QLatin1Char(c.sub)) : QChar()) << c.text;
        EXPECT_EQ(k.key, c.key) << c.text;
    }
    // The number is filled up with zeros to ten digits after the prefix.
    EXPECT_EQ(staffTaskRef(42), QStringLiteral("mi0000000042"));
}

// Runs the tree and the staff object against real rows of a client whose day is fixed at
// 15.03.2024. Rows are written through the catalogue's business objects instead of SQL, so they
// take the same path as in the program.
class StaffTreeRows : public ClientFixture
{
protected:
    StaffTreeRows()
        : ClientFixture(ClientSetup().today(d(15, 3, 2024)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
    }
    // Writes one record of the given kind and returns its key, from which the tests build the
    // expected node keys. The key mode is set before new_(), and the key is read only after
    // write(). The EXPECTs do not stop the helper, so a failed write still returns a key.
    static qint64 add(const QString &dataId, const QList<QPair<QString, Value>> &fields)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(dataId);
        bo->cautokeymode = QStringLiteral("Md");
        EXPECT_TRUE(bo->new_());
        for (const auto &f : fields)
            bo->ds.set(f.first, f.second);
        EXPECT_TRUE(bo->write());
        return bo->getkey().toInt();
    }
};

// A person without any rows must still get the fixed areas, in a fixed order, while the
// substitutes' node "B" is left out because there are none.
TEST_F(StaffTreeRows, AnEmptyPersonShowsTheAreasWithoutSubstitutes)
{
    Record adr;
    StaffTreeSettings s;
    s.today = ctx.today();
    const QList<StaffTreeNode> nodes = staffTreeNodes(5, adr, s);
    QStringList keys;
    for (const StaffTreeNode &n : nodes)
        keys << n.key;
    EXPECT_EQ(keys, QStringList({"M", "I", "G", "A", "Q", "F", "C", "fU", "fK", "fW", "fs"}));
    // Switching this setting off takes away exactly one node.
    s.lmasern = false;
    EXPECT_EQ(staffTreeNodes(5, adr, s).size(), nodes.size() - 1);
    // The area letter is not simply the node key: 'A' leads to "A", but 'F' leads to "fU",
    // although a node "F" is in the list as well.
    EXPECT_EQ(staffKeyOfNavBereich(nodes, u'A'), QStringLiteral("A"));
    EXPECT_EQ(staffKeyOfNavBereich(nodes, u'F'), QStringLiteral("fU"));
}

// Builds the tree twice over the same rows, first filtered to the calendar year 2024, then
// unfiltered with 2023 chosen, and compares what is shown and how it is labelled.
TEST_F(StaffTreeRows, LabelsOfEmploymentsInterruptionsFunctionsAndAbsences)
{
    const qint64 adrnr = 5;
    // Hours are handed over in hundredths: 3900 is 39,00 hours. The qualification decides the
    // wording of the label, and for "3" also that the row becomes an interruption.
    const auto anstell = [&](const QDate &b, const QDate &e, const char *q, int hours, int credit,
                             bool ersatz) {
        return add(QStringLiteral("an"), {{QStringLiteral("adrnr"), Value(adrnr)},
                                          {QStringLiteral("beginndat"), Value(b)},
                                          {QStringLiteral("enddat"), Value(e)},
                                          {QStringLiteral("qualifik"), Value(QString::fromLatin1(q))},
                                          {QStringLiteral("arbzeit"), Value(Money::fromCents(hours))},
                                          {QStringLiteral("arbzeitb"), Value(Money::fromCents(credit))},
                                          {QStringLiteral("ersatzkr"), Value(ersatz)}});
    };
    const qint64 a = anstell(d(1, 8, 2023), QDate(), "A", 3900, 1950, false);
    const qint64 u = anstell(d(1, 1, 2024), d(31, 3, 2024), "3", 0, 0, false);
    // Ended in 2012, so it can only appear in the unfiltered pass.
    const qint64 old = anstell(d(1, 1, 2010), d(31, 12, 2012), "G", 2000, 0, false);
    // The only substitute. Its label must show the 10,00 of arbzeit, while the first employment,
    // with 39,00 there, shows 19,50.
    const qint64 b = anstell(d(1, 2, 2024), d(29, 2, 2024), "K", 1000, 500, true);
    // Starts long before 2024, so finding its node in the filtered pass shows that the filter
    // leaves functions alone.
    add(QStringLiteral("mf"), {{QStringLiteral("adrnr"), Value(adrnr)},
                               {QStringLiteral("fuvon"), Value(d(1, 1, 2005))},
                               {QStringLiteral("betreff"), Value(QStringLiteral("Erste Hilfe"))}});
    const qint64 t =
        add(QStringLiteral("te"), {{QStringLiteral("adrnr"), Value(adrnr)},
                                   {QStringLiteral("beginndat"), Value(d(4, 3, 2024))},
                                   {QStringLiteral("typ"), Value(QStringLiteral("U"))},
                                   {QStringLiteral("fehlzeit"), Value(true)},
                                   {QStringLiteral("betreff"), Value(QStringLiteral("Urlaub"))}});
    add(QStringLiteral("te"), {{QStringLiteral("adrnr"), Value(adrnr)},
                               {QStringLiteral("beginndat"), Value(d(5, 3, 2024))},
                               {QStringLiteral("typ"), Value(QStringLiteral("U"))},
                               {QStringLiteral("fehlzeit"), Value(true)},
                               {QStringLiteral("storno"), Value(true)},
                               {QStringLiteral("betreff"), Value(QStringLiteral("Urlaub"))}});
    Record adr = BoFactory::catalogueBo(QStringLiteral("ad"))->ds;
    StaffTreeSettings s;
    s.today = ctx.today();
    s.lfilterkj = true;
    s.range = StaffYearRange::of(2024, QStringLiteral("K"), s.today);
    // Counts Monday to Friday, both ends included, as dayOfWeek() gives 6 and 7 for the weekend.
    // For Monday, 04.03.2024, the result is 1, the "(1)" in the label below.
    s.betriebstage = [](const QDate &from, const QDate &to) {
        int n = 0;
        for (QDate x = from; x <= to; x = x.addDays(1))
            n += x.dayOfWeek() < 6;
        return n;
    };
    // The hash serves to look up labels by key; the list keeps the order, which a hash would lose.
    QHash<QString, QString> byKey;
    QStringList order;
    for (const StaffTreeNode &n : staffTreeNodes(adrnr, adr, s)) {
        byKey.insert(n.key, n.text);
        order << n.key;
    }
    // The first letter depends on the kind of row: "a" for employments, "u" for interruptions, "t"
    // plus the appointment type for absences.
    const QString ka = QStringLiteral("a") + QString::number(a),
                  ku = QStringLiteral("u") + QString::number(u),
                  kb = QStringLiteral("a") + QString::number(b),
                  kt = QStringLiteral("tU") + QString::number(t);
    EXPECT_EQ(byKey.value(ka), QStringLiteral("ab 01.08.2023 (19,50 Std.) Erzieher/in"));
    EXPECT_EQ(byKey.value(ku), QStringLiteral("01.01.2024 bis 31.03.2024 Langzeiterkrankung"));
    // Substitutes show their agreed hours under a node of their own.
    EXPECT_EQ(byKey.value(kb),
              QStringLiteral("01.02.2024 bis 29.02.2024 (10,00 Std.) Sonstige Ergänzungskraft"));
    // The counterpart of the empty person: one substitute is enough for the node "B" to appear.
    EXPECT_TRUE(byKey.contains(QStringLiteral("B")));
    EXPECT_FALSE(byKey.contains(QStringLiteral("a") + QString::number(old))); // filtered out
    EXPECT_EQ(byKey.value(kt), QStringLiteral("am 04.03.2024 Urlaub (1)"));
    // The interruption stands directly before the employment, although it begins five months
    // later, so the order between the two kinds does not follow the date.
    EXPECT_EQ(order.indexOf(ku) + 1, order.indexOf(ka)); // interruptions before employments
    // Functions are never filtered; without the filter and with 2023 chosen the absence
    // has no days in the year.
    EXPECT_TRUE(std::any_of(order.begin(), order.end(), [](const QString &k) { return k.startsWith(u'q'); }));
    s.lfilterkj = false;
    s.range = StaffYearRange::of(2023, QStringLiteral("K"), s.today);
    // Without clearing, keys from the first pass would remain and could satisfy the checks below.
    byKey.clear();
    for (const StaffTreeNode &n : staffTreeNodes(adrnr, adr, s))
        byKey.insert(n.key, n.text);
    // The absence is still listed but loses its "(1)", since none of its days falls into 2023.
    EXPECT_EQ(byKey.value(kt), QStringLiteral("am 04.03.2024 Urlaub"));
    EXPECT_TRUE(byKey.contains(QStringLiteral("a") + QString::number(old)));
}

// Covers the staff ids, the next free one and whether one is taken, and the start of the earliest
// employment.
TEST_F(StaffTreeRows, StaffIdsAndFirstEmployment)
{
    bomitarb bo;
    // Without any staff member the numbering starts at 1.
    EXPECT_EQ(bo.getmabid(), std::optional<qint64>(1));
    for (const auto &[adrnr, id] : {std::pair{qint64(5), qint64(7)}, std::pair{qint64(6), qint64(12)}}) {
        // One object writes both records; new_() starts a fresh one each time.
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        bo.ds.set(QStringLiteral("mabid"), Value(id));
        ASSERT_TRUE(bo.write());
    }
    // The next id is the highest plus one, 12 + 1 = 13. The gap between 7 and 12 is not filled.
    EXPECT_EQ(bo.getmabid(), std::optional<qint64>(13));
    // The first argument is the id, the second the address asking. A person's own id does not
    // count as taken: 7 is fine for address 5, refused for address 6, and 8 is free.
    EXPECT_EQ(bo.isuniquemabid(7, 5), std::optional<bool>(true));
    EXPECT_EQ(bo.isuniquemabid(7, 6), std::optional<bool>(false));
    EXPECT_EQ(bo.isuniquemabid(8, 6), std::optional<bool>(true));
    {
        // Ids that cannot be read give no next one and are neither unique nor taken.
        UnreadableColumn refused(session.sqlite().handle(), "mitarb", "mabid");
        // No value is different from false here: a caller must be able to tell a failed read from
        // an id that is taken. The column stays unreadable until the block ends.
        EXPECT_EQ(bo.getmabid(), std::nullopt);
        EXPECT_EQ(bo.isuniquemabid(8, 6), std::nullopt);
    }
    // Without employments the result is a null date, not an error.
    EXPECT_EQ(bo.getdateoffirstanstellung(5), QDate());
    add(QStringLiteral("an"),
        {{QStringLiteral("adrnr"), Value(qint64(5))}, {QStringLiteral("beginndat"), Value(d(1, 1, 2024))}});
    add(QStringLiteral("an"),
        {{QStringLiteral("adrnr"), Value(qint64(5))}, {QStringLiteral("beginndat"), Value(d(1, 8, 2023))}});
    // The later employment was written first, so the result has to come from comparing dates and
    // not from the order of entry.
    EXPECT_EQ(bo.getdateoffirstanstellung(5), d(1, 8, 2023));
}

// The leaving date may fall on the last day of an employment, but no employment may still be valid
// after it.
TEST_F(StaffTreeRows, ALeavingDateBeforeTheEndOfAnEmploymentIsPointedOut)
{
    add(QStringLiteral("an"), {{QStringLiteral("adrnr"), Value(qint64(5))},
                               {QStringLiteral("beginndat"), Value(d(1, 1, 2020))},
                               {QStringLiteral("enddat"), Value(d(31, 12, 2023))}});
    bomitarb bo;
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("adrnr"), Value(qint64(5)));
    bo.ds.set(QStringLiteral("austrdat"), Value(d(31, 12, 2023)));
    // The employment ends on the leaving day itself, 31.12.2023, and so raises no message.
    EXPECT_TRUE(bo.validateaustritt());
    const qint64 open = add(QStringLiteral("an"), {{QStringLiteral("adrnr"), Value(qint64(5))},
                                                   {QStringLiteral("beginndat"), Value(d(1, 1, 2024))}});
    // Makes sure the second employment was written, so that the refusal below has a cause.
    ASSERT_GT(open, 0);
    // Announced before the call, because the message is shown while validateaustritt() runs.
    prompter.expectMessage(
        QStringLiteral("Es bestehen noch Anstellungen, die über das Austrittsdatum hinaus gültig sind."));
    // The new employment has no end and therefore runs past the leaving date.
    EXPECT_FALSE(bo.validateaustritt());
    // Nothing left waiting means that the message was really shown, not just that false was
    // returned.
    EXPECT_TRUE(prompter.pending().isEmpty());
}

} // namespace
} // namespace kita::test
