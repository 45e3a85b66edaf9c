/*
 * Checks how the measles proof record turns stored data into ticked boxes and back into a stored
 * code. The tests on the record load a MasernDaten into a masernnachweis, change it through
 * toggle, setswitch or its public fields, then read the code from getimpfstatus or the whole
 * record from written. They run under a fixture that fixes today at 15.03.2026, since both the age
 * limits and the date of the last change depend on it. The last test needs no record: it checks
 * the colour and the text taken from a status line.
 */
#include "children/masernnachweis.h"
#include "util/appcontext.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

using K = masernnachweis::Kriterium;

QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

class MeaslesProof : public ::testing::Test
{
protected:
    void SetUp() override { ctx.setToday(D(2026, 3, 15)); }
    // A child born in June 2025, admitted in September 2025.
    masernnachweis loaded(const MasernDaten &d, const QDate &birth = D(2025, 6, 1))
    {
        masernnachweis n;
        // The default child is three months old on admission and so under one, which leaves both
        // J0 and J1 enabled.
        n.load(d, birth, D(2025, 9, 1), QDate());
        return n;
    }
    // Must stay declared before scope, which holds its address: members are destroyed in reverse
    // order, so the scope ends while the context still exists.
    SimpleContext ctx;
    ScopedAppContext scope{&ctx};
};

} // namespace

// Detail flags add a suffix to the code of the ticked criterion. For J0 it is 1 for the first
// flag, 2 for the second and 12 for both, so lj0teil2 alone gives J0-2; J1 with its flag gives
// J1-2 and J4 with its box J4-1.
TEST_F(MeaslesProof, TheCodeFollowsTheTickedCriterionAndItsDetails)
{
    struct Case
    {
        K criterion;
        bool sub1, sub2, j1sub, j4box;
        const char *code;
    } cases[] = {
        {K::J0, false, false, false, false, "J0"},  {K::J0, true, false, false, false, "J0-1"},
        {K::J0, false, true, false, false, "J0-2"}, {K::J0, true, true, false, false, "J0-12"},
        {K::J1, false, false, false, false, "J1"},  {K::J1, false, false, true, false, "J1-2"},
        {K::J2, false, false, false, false, "J2"},  {K::J3, false, false, false, false, "J3"},
        {K::J4, false, false, false, false, "J4"},  {K::J4, false, false, false, true, "J4-1"},
        {K::J5, false, false, false, false, "J5"},  {K::N1, false, false, false, false, "N1"},
        {K::N2, false, false, false, false, "N2"},  {K::N4, false, false, false, false, "N4"},
        {K::N6, false, false, false, false, "N6"},  {K::N7, false, false, false, false, "N7"},
        {K::N8, false, false, false, false, "N8"},
    };
    for (const Case &c : cases) {
        // A new record for each row, so no box ticked for the row before can take part in the
        // code.
        masernnachweis n = loaded({});
        n.toggle(c.criterion, true);
        n.lj0teil1 = c.sub1;
        n.lj0teil2 = c.sub2;
        n.lj1teil2 = c.j1sub;
        n.lj4weggefallen = c.j4box;
        EXPECT_EQ(n.getimpfstatus(), QString::fromLatin1(c.code)) << c.code;
    }
}

TEST_F(MeaslesProof, TheDatesGoWithTheTickedDetailsOnly)
{
    masernnachweis n = loaded({});
    n.toggle(K::J0, true);
    n.dj0impfung1 = D(2026, 1, 5);
    n.dj0impfung2 = D(2026, 2, 5);
    n.lj0teil2 = true;
    // This call also fills daktimpfung1 and daktimpfung2, so it has to come before the two checks
    // below. Both dates were entered, but only lj0teil2 is ticked, so the first date is left out.
    EXPECT_EQ(n.getimpfstatus(), QStringLiteral("J0-2"));
    EXPECT_FALSE(n.daktimpfung1.isValid());
    EXPECT_EQ(n.daktimpfung2, D(2026, 2, 5));

    // J4 keeps its contraindication date whether or not its box is ticked.
    n.toggle(K::J4, true);
    n.dj4moeglichab = D(2026, 6, 1);
    // J0 was ticked before J4, yet the record carries J4 alone. The contraindication date is
    // stored in ismmoeglab, the same field that takes the due date of N4 further down.
    const MasernDaten w = n.written();
    EXPECT_EQ(w.ismstatus, QStringLiteral("J4"));
    EXPECT_EQ(w.ismmoeglab, D(2026, 6, 1));
    EXPECT_TRUE(w.nachwmimpf);

    // Unticking N4 empties its due date.
    n.toggle(K::N4, true);
    n.dn4faellig = D(2026, 2, 1);
    EXPECT_EQ(n.written().ismmoeglab, D(2026, 2, 1));
    n.toggle(K::N4, false);
    EXPECT_FALSE(n.dn4faellig.isValid());
    // An empty code also shows that ticking N4 had already unticked J4; otherwise J4 would come
    // back here.
    EXPECT_EQ(n.getimpfstatus(), QString());
}

// Some stored codes have no box of their own: N3 ticks N6 and N15 ticks N1, and the record is then
// written with the code of that box. N5 ticks nothing, so its code comes back empty.
TEST_F(MeaslesProof, StoredCodesOfBothFormatsTickTheirBoxes)
{
    struct Case
    {
        const char *stored;
        QList<K> ticked;
        // An empty code gives pageja true although lerfuellt is false, so the two agree for J and
        // N codes but not for a record without a decision. N5 ticks no box either, but its letter
        // still makes pageja false.
        bool sub1, sub2, j1sub, j4box, pageja;
        const char *rewritten;
    } cases[] = {
        {"J0-12", {K::J0}, true, true, false, false, true, "J0-12"},
        {"J0-2", {K::J0}, false, true, false, false, true, "J0-2"},
        {"J1-2", {K::J1}, false, false, true, false, true, "J1-2"},
        {"J4-1", {K::J4}, false, false, false, true, true, "J4-1"},
        {"N3", {K::N6}, false, false, false, false, false, "N6"},
        {"N15", {K::N1}, false, false, false, false, false, "N1"},
        {"N5", {}, false, false, false, false, false, ""},
        {"J3", {K::J3}, false, false, false, false, true, "J3"},
        {"", {}, false, false, false, false, true, ""},
    };
    for (const Case &c : cases) {
        MasernDaten d;
        d.ismstatus = QString::fromLatin1(c.stored);
        const masernnachweis n0 = loaded(d);
        masernnachweis n = n0;
        // Runs over every criterion and not just the expected ones, so a box ticked by mistake is
        // found too. The index is the Kriterium value itself.
        for (int i = 0; i < masernnachweis::Anzahl; ++i)
            EXPECT_EQ(n.ticked[i], c.ticked.contains(K(i)))
                << c.stored << " " << masernnachweis::code(K(i)).toStdString();
        EXPECT_EQ(n.lj0teil1, c.sub1) << c.stored;
        EXPECT_EQ(n.lj0teil2, c.sub2) << c.stored;
        EXPECT_EQ(n.lj1teil2, c.j1sub) << c.stored;
        EXPECT_EQ(n.lj4weggefallen, c.j4box) << c.stored;
        EXPECT_EQ(n.pageja(), c.pageja) << c.stored;
        EXPECT_EQ(n.lerfuellt, QString::fromLatin1(c.stored).startsWith(u'J')) << c.stored;
        EXPECT_EQ(n.getimpfstatus(), QString::fromLatin1(c.rewritten)) << c.stored;
    }
}

TEST_F(MeaslesProof, TheDateOfTheLastChangeMovesOnlyWithAChange)
{
    MasernDaten d;
    d.ismstatus = QStringLiteral("N2");
    d.ismzweifel = QStringLiteral("Stempel fehlt ");
    d.ismmelddat = D(2026, 1, 10);
    d.ismmoeglab = D(2026, 2, 1);
    d.ismstatdat = D(2025, 12, 1);
    masernnachweis n = loaded(d);
    // Writing an unchanged record keeps the stored date, not today's.
    EXPECT_EQ(n.written().ismstatdat, D(2025, 12, 1));

    // Loads the same stored data afresh for every change, so each result shows the effect of one
    // change alone.
    const auto changed = [&](auto change) {
        masernnachweis m = loaded(d);
        change(m);
        return m.written().ismstatdat;
    };
    // More blanks at the end are no change, so the date stays at 01.12.2025; a different text,
    // report date or code moves it to today, 15.03.2026.
    EXPECT_EQ(changed([](masernnachweis &m) { m.zweifel = QStringLiteral("Stempel fehlt   "); }),
              D(2025, 12, 1));
    EXPECT_EQ(changed([](masernnachweis &m) { m.zweifel = QStringLiteral("Unterschrift fehlt"); }),
              D(2026, 3, 15));
    EXPECT_EQ(changed([](masernnachweis &m) { m.dmeldung = D(2026, 1, 11); }), D(2026, 3, 15));
    EXPECT_EQ(changed([](masernnachweis &m) { m.toggle(K::N6, true); }), D(2026, 3, 15));
    // Unticking N2 keeps the doubts, but the code is another.
    masernnachweis m = loaded(d);
    m.toggle(K::N2, false);
    // The text was stored with a blank at its end and is written without it.
    EXPECT_EQ(m.written().ismzweifel, QStringLiteral("Stempel fehlt"));
}

TEST_F(MeaslesProof, ErfuelltWithoutAFulfilledCriterionIsIncomplete)
{
    MasernDaten d;
    d.ismstatus = QStringLiteral("N6");
    masernnachweis n = loaded(d);
    // Switching to "erfüllt" ticks no J criterion. The record therefore counts as incomplete, and
    // written still returns the stored N6 with nachwmimpf false.
    n.setswitch(true, true);
    EXPECT_FALSE(n.lnichterfuellt);
    EXPECT_TRUE(n.pageja());
    bool incomplete = false;
    const MasernDaten w = n.written(&incomplete);
    EXPECT_TRUE(incomplete);
    EXPECT_EQ(w.ismstatus, QStringLiteral("N6"));
    EXPECT_FALSE(w.nachwmimpf);

    // "nicht erfüllt" alone keeps a stored J code.
    d.ismstatus = QStringLiteral("J2");
    n = loaded(d);
    n.setswitch(false, true);
    // The variable is still true from the first half, so the check after this one also proves that
    // written sets it back to false.
    EXPECT_EQ(n.written(&incomplete).ismstatus, QStringLiteral("J2"));
    EXPECT_FALSE(incomplete);
}

// The age in full years decides: under one enables J0 and J1, one enables J1 only, two or more
// neither. A child born on 16.03.2025 is still under one on 15.03.2026, one born on 15.03.2025 is
// not. Without a birth date both stay enabled, and a stored J0 or J1 keeps its own box enabled at
// any age.
TEST_F(MeaslesProof, J0AndJ1FollowTheAgeOnAdmissionOrToday)
{
    struct Case
    {
        const char *what;
        QDate birth, admission;
        const char *stored;
        bool j0, j1;
    } cases[] = {
        {"under one on admission", D(2025, 1, 1), D(2025, 9, 1), "", true, true},
        {"one on admission", D(2024, 8, 1), D(2025, 9, 1), "", false, true},
        {"two on admission", D(2023, 8, 1), D(2025, 9, 1), "", false, false},
        {"admission in the future counts today", D(2025, 3, 15), D(2026, 9, 1), "", false, true},
        {"no admission counts today", D(2025, 3, 16), QDate(), "", true, true},
        {"a stored J0 stays", D(2023, 8, 1), D(2025, 9, 1), "J0-1", true, false},
        {"a stored J1 stays", D(2023, 8, 1), D(2025, 9, 1), "J1", false, true},
        {"no birth date", QDate(), D(2025, 9, 1), "", true, true},
    };
    for (const Case &c : cases) {
        MasernDaten d;
        d.ismstatus = QString::fromLatin1(c.stored);
        masernnachweis n;
        n.load(d, c.birth, c.admission, QDate());
        EXPECT_EQ(n.lj0enabled, c.j0) << c.what;
        EXPECT_EQ(n.lj1enabled, c.j1) << c.what;
        // Enabling a box does not tick it; J0 is ticked only where the stored code says so.
        EXPECT_EQ(n.ticked[K::J0], QString::fromLatin1(c.stored).contains(QStringLiteral("J0"))) << c.what;
    }
}

// The third part of the status line decides before the code: N6 with the letter R is 0xFF0000,
// while N6 without a letter is 0x800000. With neither letter nor code, text and background are
// both white, whereas the letter W gives grey text.
TEST_F(MeaslesProof, TheLineIsColouredByItsLetterElseByTheCode)
{
    struct Case
    {
        const char *info, *code, *id;
        quint32 background, text;
    } cases[] = {
        {"a#b#R", "N6", "R", 0xFF0000, 0xFFFFFF}, {"a#b#O", "N1", "O", 0xFF8000, 0xFFFFFF},
        {"a##G", "J2", "G", 0x008000, 0xFFFFFF},  {"a##W", "", "W", 0xFFFFFF, 0x404040},
        {"a", "J2", "", 0x008000, 0xFFFFFF},      {"a", "N6", "", 0x800000, 0xFFFFFF},
        {"a", "", "", 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        const MasernFarbe f = masernFarbe(QString::fromLatin1(c.info), QString::fromLatin1(c.code));
        EXPECT_EQ(f.colorid, QString::fromLatin1(c.id)) << c.info << c.code;
        EXPECT_EQ(f.background, c.background) << c.info << c.code;
        EXPECT_EQ(f.text, c.text) << c.info << c.code;
    }
    // The first two parts are joined by a dash and the letter is dropped; an empty second part
    // leaves no dash behind.
    EXPECT_EQ(masernStatusText(QStringLiteral("Kein Nachweis#Meldung#O")),
              QStringLiteral("Kein Nachweis - Meldung"));
    EXPECT_EQ(masernStatusText(QStringLiteral("Erbracht##G")), QStringLiteral("Erbracht"));
}
