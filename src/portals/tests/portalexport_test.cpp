// The export base: which links are due for an export run, the guardians and bookings it
// reads for a child, and the end of the child's last booking.

#include "portalfixture.h"
#include "portals/portalexport.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// link() and booking() store the rows an export run reads, and names() reads back the children it
// selected, so a test can state its expectation as a plain list of names.
class PortalExport : public PortalFixture
{
protected:
    // Stores one portal row through boPortal, with typ as the link's state and at as the moment it
    // changed. The portal id is built from the child number, so child 5 gets P5 and two children
    // do not share one. A failed ASSERT leaves just this helper: the calling test is marked as
    // failed but runs on.
    static void link(qint64 kind, const char *typ, const QDateTime &at)
    {
        boPortal po;
        ASSERT_TRUE(po.new_());
        po.ds.set(QStringLiteral("kindnr"), Value(kind));
        po.ds.set(QStringLiteral("typ"), Value(QString::fromLatin1(typ)));
        po.ds.set(QStringLiteral("portalid"), Value(QStringLiteral("P%1").arg(kind)));
        po.ds.set(QStringLiteral("datumzeit"), Value(at));
        ASSERT_TRUE(po.write());
    }
    // An empty bis stores a booking with an open end. The default art "0" is the kind
    // readbuchungen reads; a test passes "K" for one it has to skip. The number returned is the
    // idnr by which a booking can be asked for later.
    static qint64 booking(qint64 kind, const QDate &von, const QDate &bis, const char *art = "0")
    {
        return addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(kind)},
                                                {QStringLiteral("art"), Value(QString::fromLatin1(art))},
                                                {QStringLiteral("belvon"), Value(von)},
                                                {QStringLiteral("belbis"), Value(bis)},
                                                {QStringLiteral("buzeitkat"), Value(4)}});
    }
    // Reads the row set of the empty name, the one getexportdata fills when the caller gives no
    // name. The order of the rows is kept, so comparing the list also checks the sorting; padding
    // around a name is cut off.
    static QStringList names(boportalexport &e)
    {
        QStringList out;
        const QueryResult &r = e.rowset(QString());
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, QStringLiteral("name")).toString().trimmed();
        return out;
    }
};

TEST_F(PortalExport, TheDueLinksAreSelectedByStateAndChildStatus)
{
    const QDateTime t1(QDate(2025, 12, 1), QTime(8, 0)), t2(QDate(2025, 12, 2), QTime(8, 0));
    const qint64 neu = addKind(QStringLiteral("Neu"), QStringLiteral("A"), QDate(2021, 1, 1));
    // Zwei is made before Eins, so its number is lower while its name sorts later. With both links
    // changed at t2, sorting by number gives Zwei, Eins; sorting by name would give Eins, Zwei.
    const qint64 x2 = addKind(QStringLiteral("Zwei"), QStringLiteral("A"), QDate(2021, 1, 1));
    const qint64 x1 = addKind(QStringLiteral("Eins"), QStringLiteral("A"), QDate(2021, 1, 1));
    const qint64 ab = addKind(QStringLiteral("Abgemeldet"), QStringLiteral("A"), QDate(2021, 1, 1));
    const qint64 ex = addKind(QStringLiteral("Exportiert"), QStringLiteral("A"), QDate(2021, 1, 1));
    // addKind stores the status "+". With "A" the child drops out of the general selection
    // although its link is in state X, and is read just when its number is given.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET status = 'A' WHERE kindnr = ?"), {Value(ab)}));
    link(neu, "N", t1);
    // Two links changed at the same moment go by child number.
    link(x2, "X", t2);
    link(x1, "X", t2);
    link(ab, "X", t1);
    link(ex, "E", t1);
    // The tie is meaningful only if numbers rise in the order of creation, so this is checked
    // before the expected order relies on it.
    ASSERT_LT(x2, x1);

    struct Case
    {
        // With neither flag set the links in state X are due, with initial those in N, with all
        // both of them. Links in state E are left out of the three. A kind of 0 asks for no
        // particular child.
        bool initial, all;
        qint64 kind;
        QStringList expected;
    };
    const Case cases[] = {
        {false, false, 0, {QStringLiteral("Zwei"), QStringLiteral("Eins")}},
        {true, false, 0, {QStringLiteral("Neu")}},
        {false, true, 0, {QStringLiteral("Neu"), QStringLiteral("Zwei"), QStringLiteral("Eins")}},
        // A given child is read whatever its state and status.
        {false, false, ab, {QStringLiteral("Abgemeldet")}},
        {false, false, ex, {QStringLiteral("Exportiert")}},
    };
    for (const Case &c : cases) {
        boportalexport e;
        e.linitialexport = c.initial;
        e.lexportall = c.all;
        // A leftover value from an earlier run: the 0 expected below shows that getexportdata
        // resets the counter itself.
        e.nexportsetdone = 7;
        EXPECT_EQ(e.getexportdata(c.kind) == ReadOutcome::Rows, !c.expected.isEmpty());
        EXPECT_EQ(names(e), c.expected) << c.initial << c.all << c.kind;
        EXPECT_EQ(e.nexportsetcount, c.expected.size());
        EXPECT_EQ(e.nexportsetdone, 0);
    }
    // Nothing due: no rows.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE portal SET typ = 'E'")));
    boportalexport e;
    EXPECT_EQ(e.getexportdata(), ReadOutcome::None);
    EXPECT_EQ(e.nexportsetcount, 0);
    // Into a row set of another name.
    EXPECT_EQ(e.getexportdata(neu, QStringLiteral("curAKI")), ReadOutcome::Rows);
    // The link of this child is in state E by now, yet its one row is read because the call names
    // the child.
    EXPECT_EQ(e.rowset(QStringLiteral("curAKI")).size(), 1);
    EXPECT_TRUE(e.rowset(QStringLiteral("curKB")).isEmpty());
}

TEST_F(PortalExport, TheLastBookingEndFollowsTheLatestStart)
{
    struct Booking
    {
        // A default-made bis is an invalid date and means that the booking has no end.
        QDate von, bis;
    };
    struct Case
    {
        const char *what;
        QList<Booking> bookings;
        QString mode;
        bool found;
        int rows;
        // An invalid date is expected both for an open last booking and for a child without
        // bookings; found and rows tell the two apart.
        QDate lastEnd;
    };
    const QDate jan(2026, 1, 1), mar(2026, 3, 31), apr(2026, 4, 1), jul(2026, 7, 31);
    // The end comes from the booking that starts last, even if another ends later: of 2023-01-01
    // to 2024-12-31 and 2024-02-01 to 2024-06-30 the second counts, giving 2024-06-30. These two
    // also show the fallback: neither lies in the window, so the one with the latest start is read
    // alone and the row count is 1, not 2. COMPLETE reaches further back and still holds a booking
    // that ended on 2024-12-31.
    const Case cases[] = {
        {"open after a closed one", {{jan, mar}, {apr, {}}}, QString(), true, 2, {}},
        {"two closed ones", {{jan, mar}, {apr, jul}}, QString(), true, 2, jul},
        {"only one, ended a year ago",
         {{QDate(2024, 1, 1), QDate(2024, 12, 31)}},
         QString(),
         true,
         1,
         QDate(2024, 12, 31)},
        {"ended ones, the latest start stands",
         {{QDate(2023, 1, 1), QDate(2024, 12, 31)}, {QDate(2024, 2, 1), QDate(2024, 6, 30)}},
         QString(),
         true,
         1,
         QDate(2024, 6, 30)},
        {"all in mode COMPLETE",
         {{QDate(2024, 1, 1), QDate(2024, 12, 31)}, {jan, {}}},
         QStringLiteral("COMPLETE"),
         true,
         2,
         {}},
        {"an ended one is not in COMPLETE's window either",
         {{QDate(2024, 1, 1), QDate(2024, 3, 1)}},
         QStringLiteral("COMPLETE"),
         true,
         1,
         QDate(2024, 3, 1)},
        {"beyond the window, the latest start stands", {{QDate(2030, 1, 1), {}}}, QString(), true, 1, {}},
        {"none at all", {}, QString(), false, 0, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A new child per case keeps the bookings of the earlier cases out of the counts.
        const qint64 kind = addKind(QStringLiteral("B%1").arg(++n), QStringLiteral("A"), QDate(2021, 1, 1));
        for (const Booking &b : c.bookings)
            booking(kind, b.von, b.bis);
        // Other kinds of booking are never read.
        booking(kind, QDate(2025, 1, 1), QDate(2027, 1, 1), "K");
        boportalexport e;
        // A stale date, so that an expected invalid date proves that the read clears the field,
        // also when it finds no booking.
        e.dlastbuchungend = QDate(1999, 1, 1);
        EXPECT_EQ(e.readbuchungen(c.mode, kind, QString()) == ReadOutcome::Rows, c.found) << c.what;
        // The "K" booking above runs from 2025 to 2027 across the window, so reading it would
        // raise this count, most plainly in the case without bookings.
        EXPECT_EQ(e.rowset(QStringLiteral("curBU")).size(), c.rows) << c.what;
        EXPECT_EQ(e.dlastbuchungend, c.lastEnd) << c.what;
    }
}

TEST_F(PortalExport, RegisteredBookingIdsNameTheBookingsRead)
{
    const qint64 kind = addKind(QStringLiteral("Ids"), QStringLiteral("A"), QDate(2021, 1, 1));
    const qint64 a = booking(kind, QDate(2026, 1, 1), QDate(2026, 3, 31));
    // This booking ended early in 2024. It is read all the same, because given ids take the place
    // of the date window.
    const qint64 b = booking(kind, QDate(2024, 1, 1), QDate(2024, 3, 31));
    // Open and starting last, but not among the ids. If it were read, there would be three rows
    // and the last end would be empty.
    booking(kind, QDate(2026, 4, 1), QDate());
    boportalexport e;
    // The ids go in with the later start first; the rows come back by belvon, so b stands in row
    // 0.
    ASSERT_EQ(e.readbuchungen(QString(), kind, QStringLiteral("%1,%2").arg(a).arg(b)), ReadOutcome::Rows);
    const QueryResult &r = e.rowset(QStringLiteral("curBU"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("idnr")).toInt(), b); // by start date
    EXPECT_EQ(e.dlastbuchungend, QDate(2026, 3, 31));
    // Ids that no longer exist: nothing, not the child's other bookings.
    EXPECT_EQ(e.readbuchungen(QString(), kind, QStringLiteral("99999")), ReadOutcome::None);
    // The two rows of the first read must be gone too: a read that finds nothing empties the set.
    EXPECT_TRUE(e.rowset(QStringLiteral("curBU")).isEmpty());
}

TEST_F(PortalExport, GuardiansAreTheLinksMarkedAsGuardianInStoredOrder)
{
    const qint64 kind = addKind(QStringLiteral("Eltern"), QStringLiteral("A"), QDate(2021, 1, 1));
    auto guardian = [kind](const char *name, bool erzber) {
        // The address comes first, since the link in "eb" carries its number.
        const qint64 adr =
            addRecord(QStringLiteral("ad"), {{QStringLiteral("name"), Value(QString::fromLatin1(name))},
                                             {QStringLiteral("vorname"), Value(QStringLiteral("X"))}});
        addRecord(QStringLiteral("eb"), {{QStringLiteral("kindnr"), Value(kind)},
                                         {QStringLiteral("adrnr"), Value(adr)},
                                         {QStringLiteral("erzber"), Value(erzber)},
                                         {QStringLiteral("bezzukind"), Value(QStringLiteral("Mutter"))}});
    };
    guardian("Mutter", true);
    // Stored between the two guardians, so the result shows both that an unmarked link is skipped
    // and that the order of the others holds.
    guardian("Oma", false);
    guardian("Vater", true);
    boportalexport e;
    ASSERT_EQ(e.readguardians(kind), ReadOutcome::Rows);
    const QueryResult &r = e.rowset(QStringLiteral("curEB"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("name")).toString().trimmed(), QStringLiteral("Mutter"));
    EXPECT_EQ(r.value(1, QStringLiteral("name")).toString().trimmed(), QStringLiteral("Vater"));
    EXPECT_EQ(e.readguardians(addKind(QStringLiteral("Ohne"), QStringLiteral("A"), QDate(2021, 1, 1))),
              ReadOutcome::None);
}

TEST_F(PortalExport, TheClosingCountSaysWhetherAChildWentOut)
{
    boportalexport e;
    // On a new object nexportcount is 0 and the answer is false; one exported child is enough to
    // turn it to true.
    EXPECT_FALSE(e.setstatusexported());
    e.nexportcount = 1;
    EXPECT_TRUE(e.setstatusexported());
    // The base run without a child due writes nothing and fails.
    EXPECT_FALSE(e.export_());
}

} // namespace
} // namespace kita::test
