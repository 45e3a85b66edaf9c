// The selectors of the child screens over a small client: staff by period, client
// areas, fee types, appointment subtypes and the payer of a fee agreement.

#include "children/feetypes.h"
#include "children/forms/addressforms.h"
#include "children/forms/childselectors.h"
#include "children/tests/childfixture.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kita::test {
namespace {

// Flattens a combo box into "text=data" strings, so that its texts, keys and order are compared in
// one step. The tests insert their rows, build a selector on a plain host widget or inside an edit
// form, and check it by what it lists, what it returns and, in the form, what reaches the table.
// Some selectors look for their tables when they are constructed, so whether rows are inserted
// before or after a box is made is part of what is tested.
QStringList entries(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i) + u'=' + box.itemData(i).toString();
    return out;
}

class Selectors : public ClientFixture
{
protected:
    // Monday, 6 October 2025, at client 1.
    Selectors() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
    }
    void sql(const QString &statement, const Params &params = {})
    {
        // The assertion leaves this helper, not the test that called it; the database's own error
        // text is added to the failure.
        ASSERT_TRUE(db().exec(statement, params)) << db().lastError().toStdString();
    }
    // The fname column gets the surname in upper case. Parts left out are stored as empty texts,
    // not as null.
    void address(int adrnr, const char *name, const char *vorname, const char *einrichtng = "",
                 const char *wohnort = "")
    {
        sql(QStringLiteral(
                "INSERT INTO main.adressen (adrnr, name, vorname, fname, einrichtng, wohnort) VALUES "
                "(?, ?, ?, ?, ?, ?)"),
            {adrnr, QString::fromUtf8(name), QString::fromUtf8(vorname), QString::fromUtf8(name).toUpper(),
             QString::fromUtf8(einrichtng), QString::fromUtf8(wohnort)});
    }
    // Client 1 has the areas 7 and 8, whose parentnr is 1. Client 2 stands beside it without
    // areas. The table is created plainly, so a second call within one test would fail.
    void areas()
    {
        sql(QStringLiteral(
            "CREATE TABLE sys.sysman (mannr INTEGER, id TEXT, parentnr INTEGER, einrichtng TEXT, "
            "kname TEXT)"));
        sql(QStringLiteral("INSERT INTO sys.sysman VALUES (1, 'K01', 0, 'Kita Sonnenschein', 'Kita'), "
                           "(7, 'K07', 1, 'Krippe', 'Kr'), (8, 'K08', 1, 'Hort', 'Ho'), "
                           "(2, 'K02', 0, 'Kita am Bach', 'Bach')"));
    }
};

TEST_F(Selectors, TheStaffListHoldsWhoIsEmployedInThePeriodAndKeepsTheStoredChoice)
{
    // Berg is employed throughout, Christ starts on 1 June 2026, Alt left at the end of 2021 and
    // Dorn has no entry date. Ernst's last day is 5 October 2025, the day before the client's
    // today.
    const struct
    {
        int adrnr;
        const char *name, *vorname, *eintritt, *austritt;
    } staff[] = {{1, "Berg", "Anna", "2020-01-01", ""},
                 {2, "Christ", "Ben", "2026-06-01", ""},
                 {3, "Alt", "Ida", "2015-01-01", "2021-12-31"},
                 {4, "Dorn", "Eva", "", ""},
                 {5, "Ernst", "Udo", "2024-01-01", "2025-10-05"}};
    for (const auto &s : staff) {
        address(s.adrnr, s.name, s.vorname);
        sql(QStringLiteral("INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat) VALUES (?, ?, ?)"),
            {s.adrnr, QString::fromLatin1(s.eintritt), QString::fromLatin1(s.austritt)});
    }
    const QDate none;
    // The last day still counts: Ernst is listed on 5 October 2025 and gone on the 6th. Without an
    // end the period reaches Christ's start in June 2026, while an end on 31 May 2026 stops a day
    // short of it. An end before the begin gives the same list as the single day 5 October. Dorn,
    // with no entry date, appears only as the stored choice.
    const struct
    {
        const char *what;
        bool stichtag;
        QDate von, bis;
        qint64 stored;
        QStringList listed;
    } cases[] = {
        {"a single day", true, QDate(2025, 10, 6), none, 0, {"Berg Anna=00000001"}},
        {"the day before", true, QDate(2025, 10, 5), none, 0, {"Berg Anna=00000001", "Ernst Udo=00000005"}},
        {"no end: three years ahead",
         false,
         QDate(2025, 10, 6),
         none,
         0,
         {"Berg Anna=00000001", "Christ Ben=00000002"}},
        {"no begin: from today", false, none, QDate(2026, 5, 31), 0, {"Berg Anna=00000001"}},
        {"an end before the begin",
         false,
         QDate(2025, 10, 5),
         QDate(2025, 1, 1),
         0,
         {"Berg Anna=00000001", "Ernst Udo=00000005"}},
        {"left before, stored",
         true,
         QDate(2025, 10, 6),
         none,
         3,
         {"Berg Anna=00000001", "Alt Ida=00000003"}},
        {"no entry date, stored",
         true,
         QDate(2025, 10, 6),
         none,
         4,
         {"Berg Anna=00000001", "Dorn Eva=00000004"}},
        {"2021", false, QDate(2021, 6, 1), QDate(2021, 6, 30), 0, {"Alt Ida=00000003", "Berg Anna=00000001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cbomitarbeiter box(QStringLiteral("cboMA"));
        // Has to be set before setvalue(), which fills the list: it decides whether the first date
        // is a single day or the start of a period.
        box.lstichtag = c.stichtag;
        box.setvalue(c.stored, c.von, c.bis);
        // Order is checked too. Those employed in the period are sorted by name, as Alt before
        // Berg in 2021, while a stored person from outside it comes at the end, as Alt after Berg
        // in 2025.
        EXPECT_EQ(entries(box), c.listed);
        // The entries carry the key as text of eight digits, "00000003", but the box takes and
        // returns the plain number 3. A stored key of 0 leaves nothing chosen.
        EXPECT_EQ(box.getvalue(), c.stored);
        EXPECT_EQ(box.currentIndex() >= 0, c.stored > 0);
        EXPECT_EQ(box.nitems, c.listed.size());
    }

    // The "all" entry first; it is the choice for none, and a new period keeps a choice.
    cbomitarbeiter all(QStringLiteral("cboMA"));
    all.lshowallentry = true;
    all.setzeitraum(QDate(2025, 10, 6), QDate(2025, 10, 6));
    EXPECT_EQ(entries(all), (QStringList{"- Alle MitarbeiterInnen - =0", "=", "Berg Anna=00000001"}));
    EXPECT_EQ(all.currentIndex(), 0);
    EXPECT_EQ(all.getvalue(), 0);
    all.setvalue(1);
    // In June 2021 Alt moves in ahead of Berg, so the row Berg had now belongs to somebody else.
    // The choice has to be kept by key and not by position.
    all.setzeitraum(QDate(2021, 6, 1), QDate(2021, 6, 30));
    EXPECT_EQ(all.getvalue(), 1);
    EXPECT_EQ(all.currentText(), QStringLiteral("Berg Anna"));
}

TEST_F(Selectors, TheAreaBoxListsTheClientsAreasAndStandsForTheClientWithoutOne)
{
    // No client table, or no areas: hidden, and the client's own number.
    QWidget host;
    auto *plain = new cboselectmanbereich(QStringLiteral("cboBereich"), &host);
    // The host is never shown, so isVisible() would be false for every box here. isHidden() tells
    // whether the box itself was hidden.
    EXPECT_TRUE(plain->isHidden());
    // The two getters differ without an area: getvalue() falls back to the client's number 1,
    // getmanbernr() says 0.
    EXPECT_EQ(plain->getvalue(), 1);
    EXPECT_EQ(plain->getmanbernr(), 0);
    areas();
    // Client 2 is in the table by now but has no areas, so filling reports false and the box stays
    // hidden.
    EXPECT_FALSE(plain->setbereiche(2));
    EXPECT_TRUE(plain->isHidden());
    EXPECT_FALSE(plain->manbereichselected());

    auto *box = new cboselectmanbereich(QStringLiteral("cboBereich"), &host);
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(entries(*box), (QStringList{"Gesamte Einrichtung=1", "=", "Hort=8", "Krippe=7"}));
    EXPECT_EQ(box->currentIndex(), 0);
    // The client's own number 1 and 0 both choose the whole facility. The unknown area 99 chooses
    // no entry at all, yet the value still falls back to 1, so the value alone does not tell the
    // two states apart.
    const struct
    {
        qint64 set;
        QString shown;
        qint64 value, area;
    } cases[] = {{7, "Krippe", 7, 7},
                 {8, "Hort", 8, 8},
                 {1, "Gesamte Einrichtung", 1, 0},
                 {0, "Gesamte Einrichtung", 1, 0},
                 {99, "", 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        box->setvalue(c.set);
        EXPECT_EQ(box->currentText(), c.shown);
        EXPECT_EQ(box->getvalue(), c.value);
        EXPECT_EQ(box->getmanbernr(), c.area);
        EXPECT_EQ(box->manbereichselected(), c.area > 0);
    }
    // A key may also come as text with a leading blank, and still finds its entry.
    box->setvalue(QStringLiteral(" 8"));
    EXPECT_EQ(box->getvalue(), 8);
    box->reset();
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->getvalue(), 1);

    // Areas only: an empty entry for the client itself.
    auto *only = new cboselectmanbereich(QStringLiteral("cboBereich1"), &host, true);
    only->setbereiche();
    // In this mode the client is the empty entry with key 0. Setting the client's number 1 chooses
    // that entry, and getvalue() turns it back into 1.
    EXPECT_EQ(entries(*only), (QStringList{"=0", "Hort=8", "Krippe=7"}));
    only->setvalue(1);
    EXPECT_EQ(only->currentIndex(), 0);
    EXPECT_EQ(only->getvalue(), 1);
    EXPECT_EQ(only->getmanbernr(), 0);

    // It starts at the area the user works in.
    uiHooks().activeClientArea = [] { return qint64(7); };
    EXPECT_TRUE(box->setbereiche());
    EXPECT_EQ(box->currentText(), QStringLiteral("Krippe"));
}

TEST_F(Selectors, TheAreaBoxTellsTheUsersChoiceAndFiltersASelection)
{
    areas();
    // One booking for each kind of mbnr: area 7, area 8, the client's own number 1, and 0. The ids
    // that come back show exactly which value was filtered by.
    for (const auto &[idnr, mbnr] : QList<QPair<int, int>>{{1, 7}, {2, 8}, {3, 1}, {4, 0}})
        sql(QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, mbnr) VALUES (?, 1, '0', ?)"),
            {idnr, mbnr});
    // Returns '+' or '-' for whether the box added a condition, followed by the ids selected. For
    // instance "+3" means a condition was added and booking 3 met it.
    const auto filtered = [this](const cboselectmanbereich &box) {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.idnr"));
        const bool added = box.setwhere(dr);
        dr.setorder(QStringLiteral("b.idnr"));
        QStringList ids;
        QueryResult r;
        if (dr.read(QStringLiteral("c_area")) && cursor::read(db(), QStringLiteral("c_area"), r))
            for (const auto &row : r.rows)
                ids << row.value(0).toString();
        // The cursor name is used again by the next call, so it is dropped each time, also after a
        // failed read.
        cursor::drop(db(), QStringLiteral("c_area"));
        return (added ? QStringLiteral("+") : QStringLiteral("-")) + ids.join(u',');
    };
    QWidget host;
    auto *lay = new QVBoxLayout(&host);
    auto *box = new cboselectmanbereich(QStringLiteral("cboBereich"), &host);
    auto *only = new cboselectmanbereich(QStringLiteral("cboNur"), &host, true);
    lay->addWidget(box);
    lay->addWidget(only);
    box->cwherefield = only->cwherefield = QStringLiteral("b.mbnr");
    QList<qint64> changes;
    box->onchange = [&changes](qint64 nr) { changes << nr; };
    host.show();
    QApplication::setActiveWindow(&host);
    box->setFocus();
    // End goes to Krippe, the last entry, and Home back to the whole facility. Each key press has
    // to report its change once, with the value 7 and then 1.
    press(box, Qt::Key_End);
    press(box, Qt::Key_Home);
    EXPECT_EQ(changes, (QList<qint64>{7, 1}));
    // The whole facility filters by the client's number 1 and is not a search without a filter:
    // booking 4 with mbnr 0 stays out.
    EXPECT_EQ(filtered(*box), QStringLiteral("+3"));
    box->setvalue(7);
    EXPECT_EQ(filtered(*box), QStringLiteral("+1"));
    box->reset();
    // After a reset no entry is chosen and no condition is added, although getvalue() would still
    // say 1.
    EXPECT_EQ(filtered(*box), QStringLiteral("-1,2,3,4"));
    // The empty entry "0" filters too.
    only->setvalue(1);
    // The filter takes the entry's own key 0, not the client's number that getvalue() reports for
    // it.
    EXPECT_EQ(filtered(*only), QStringLiteral("+4"));
    box->setvalue(8);
    EXPECT_TRUE(renderPng(&host, QStringLiteral("children_cboselectmanbereich")));
}

TEST_F(Selectors, TheFeeTypeBoxLeavesHiddenTypesOutUnlessStored)
{
    // Covers each pairing of hidden ('H') and variable, so that the two filters can be seen
    // working separately.
    const struct
    {
        int bartnr;
        const char *bez, *status;
        bool variabel;
    } types[] = {{1, "Grundbeitrag", "", false},
                 {2, "Alter Beitrag", "H", false},
                 {3, "Spielgeld", "", true},
                 {4, "Ausflug", "H", true}};
    for (const auto &t : types)
        sql(QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, status, variabel) VALUES (?, ?, ?, ?)"),
            {t.bartnr, QString::fromUtf8(t.bez), QString::fromLatin1(t.status), t.variabel});
    // Created after the inserts, as its list is checked right away. It holds hidden types too,
    // sorted by name, which puts Alter Beitrag at index 0. A number it does not know counts as not
    // hidden.
    const FeeTypeLookup oba;
    ASSERT_EQ(oba.nbartcount, 4);
    EXPECT_EQ(oba.abart.at(0).bez, QStringLiteral("Alter Beitrag"));
    EXPECT_TRUE(oba.ishidden(2));
    EXPECT_FALSE(oba.ishidden(1));
    EXPECT_FALSE(oba.ishidden(99));
    EXPECT_TRUE(oba.isvariabel(3));
    EXPECT_FALSE(oba.isvariabel(1));
    // Being stored brings back a hidden type, as 2 or 4, but does not get past the filter for
    // variable types: Grundbeitrag, number 1, stays out of the variable list even when stored.
    const struct
    {
        bool variable;
        qint64 stored;
        QStringList listed;
    } cases[] = {{false, 0, {"Grundbeitrag=1", "Spielgeld=3"}},
                 {false, 2, {"Alter Beitrag=2", "Grundbeitrag=1", "Spielgeld=3"}},
                 {true, 0, {"Spielgeld=3"}},
                 {true, 1, {"Spielgeld=3"}},
                 {true, 4, {"Ausflug=4", "Spielgeld=3"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.variable) + " " + std::to_string(c.stored));
        cbobeitragsart box(QStringLiteral("cboBArt1"));
        box.lfiltervariabel = c.variable;
        box.filllist(oba, c.stored);
        EXPECT_EQ(entries(box), c.listed);
        // The stored one is chosen where it is listed.
        box.setvalue(c.stored);
        // The equals sign is part of the ending looked for, so number 2 could not be mistaken for
        // 12. Where the stored type is not listed, nothing is chosen and the value has to be 0.
        const bool listed = std::any_of(c.listed.begin(), c.listed.end(), [&c](const QString &e) {
            return e.endsWith(u'=' + QString::number(c.stored));
        });
        EXPECT_EQ(box.getvalue(), listed ? c.stored : 0);
    }
    cbobeitragsart box(QStringLiteral("cboBArt1"));
    box.filllist(oba);
    box.setvalue(3);
    EXPECT_EQ(box.currentText(), QStringLiteral("Spielgeld"));
    box.setvalue(0);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.getvalue(), 0);
}

TEST_F(Selectors, TheSubtypeBoxShowsOnlyWhereATypeHasSeveral)
{
    // Without the shipped table nothing is ever listed.
    cbosubtermintyp before(QStringLiteral("cboTerminSubTyp"));
    // Whether subtypes exist is settled when the box is constructed. This one was made before the
    // table, so it stays empty even after the table has been created below.
    EXPECT_FALSE(before.issubtype);
    sql(QStringLiteral("CREATE TABLE sys.trmsubt (id TEXT, bez TEXT, parentid TEXT, vip INTEGER)"));
    // The blanks in 'F1 ' and 'F ' are there on purpose: keys have to be compared and listed
    // without them.
    sql(QStringLiteral(
        "INSERT INTO sys.trmsubt VALUES ('F1 ', 'Erste Hilfe', 'F ', 0), "
        "('F2', 'Brandschutz', 'F', 1), ('F3', 'Arbeitsschutz', 'F', 0), ('K1', 'Kur', 'K', 0)"));
    EXPECT_FALSE(before.setsubtyps(QStringLiteral("F")));
    EXPECT_EQ(before.count(), 0);

    // Type F has three subtypes: the one with vip 1 leads, the others follow by name, and the user
    // must choose. K has a single one, which is chosen at once while the box stays hidden. A type
    // without subtypes, or no type, is valid with an empty value.
    const struct
    {
        const char *type;
        bool shown;
        QStringList listed;
        const char *value;
        bool valid;
    } cases[] = {{"F", true, {"Brandschutz=F2", "Arbeitsschutz=F3", "Erste Hilfe=F1"}, "", false},
                 {" K ", false, {"Kur=K1"}, "K1", true},
                 {"U", false, {}, "", true},
                 {"", false, {}, "", true}};
    QWidget host;
    auto *box = new cbosubtermintyp(QStringLiteral("cboTerminSubTyp"), &host);
    EXPECT_TRUE(box->issubtype);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(box->setsubtyps(QString::fromLatin1(c.type)), c.shown);
        EXPECT_EQ(!box->isHidden(), c.shown);
        EXPECT_EQ(box->lmustfield, c.shown);
        EXPECT_EQ(box->hassubtypes(), c.shown);
        EXPECT_EQ(entries(*box), c.listed);
        EXPECT_EQ(box->hasvalidsubtype(), c.valid);
        EXPECT_EQ(box->getvalue(), QString::fromLatin1(c.value));
    }
    // The type is passed along because the last case left the box filled for no type: the list for
    // F has to be there before F3 can be chosen.
    box->setvalue(QStringLiteral(" F3 "), QStringLiteral("F"));
    EXPECT_EQ(box->getvalue(), QStringLiteral("F3"));
    EXPECT_TRUE(box->validatesubtype(QStringLiteral("Fortbildung")));
    // F is still the type, so emptying the choice makes the check fail. The text passed in is the
    // type's caption, used in the message.
    box->reset();
    prompter.allowMessages(false);
    prompter.expectMessage(
        QStringLiteral("Bitte ordnen Sie dem Typ 'Fortbildung' die konkrete Ausprägung zu!"));
    EXPECT_FALSE(box->validatesubtype(QStringLiteral("Fortbildung")));
    EXPECT_TRUE(prompter.pending().isEmpty());
}

// An appointment form whose area and subtype boxes name their fields only for the
// time after the form has started: shown from the record, the user's choice stored.
TEST_F(Selectors, TheAreaAndSubtypeBoxesBindTheirFieldsOnceTheFormHasStarted)
{
    areas();
    sql(QStringLiteral("CREATE TABLE sys.trmsubt (id TEXT, bez TEXT, parentid TEXT, vip INTEGER)"));
    sql(QStringLiteral("INSERT INTO sys.trmsubt VALUES ('F2', 'Brandschutz', 'F', 1), "
                       "('F3', 'Arbeitsschutz', 'F', 0)"));
    sql(QStringLiteral("INSERT INTO main.termin (termid, typ, einrid, subtyp, betreff) VALUES "
                       "(5, 'F', 8, 'F3', 'Schulung'), (6, 'F', 0, '', 'Kurs')"));
    QPointer<xemform> form;
    cboselectmanbereich *area = nullptr;
    cbosubtermintyp *sub = nullptr;
    // Each call builds a new form and lets area and sub point into it, so pointers from an earlier
    // call must not be used once its form is deleted.
    const auto open = [&](qint64 termid) {
        auto bo = BoFactory::catalogueBo(QStringLiteral("te"));
        bo->cname = QStringLiteral("Termin");
        // The form takes over the object, so its name is set beforehand; bo is empty after this
        // line.
        form = new xemform(std::move(bo));
        form->cname = QStringLiteral("demTerminTest");
        xeditmodulframe *em = form->emframe();
        FormBuilder b(em, QStringLiteral("termin"));
        b.text(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QStringLiteral("betreff"));
        area = &b.field(QStringLiteral("Bereich"), new cboselectmanbereich(QStringLiteral("cboBereich"), em));
        sub = &b.field(QStringLiteral("Ausprägung"), new cbosubtermintyp(QStringLiteral("cboSubTyp"), em));
        area->ccontrolsource = QStringLiteral("einrid");
        sub->ccontrolsource = QStringLiteral("subtyp");
        // The subtypes are loaded before the record is opened, so that the stored 'F3' finds its
        // entry when the form shows the record.
        sub->setsubtyps(QStringLiteral("F"));
        // Before the form has started neither box names a field.
        EXPECT_TRUE(area->controlsource.isEmpty() && sub->controlsource.isEmpty());
        ASSERT_TRUE(form->open(Value(termid), Value()));
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    };
    const auto stored = [this](int termid) {
        return queryRows(
            db(), QStringLiteral("SELECT einrid, trim(subtyp) FROM main.termin WHERE termid = ?"), {termid});
    };

    open(5);
    EXPECT_EQ(area->currentText(), QStringLiteral("Hort"));
    EXPECT_EQ(sub->currentText(), QStringLiteral("Arbeitsschutz"));
    area->setFocus();
    press(area, Qt::Key_Down); // Krippe, after Hort
    sub->setFocus();
    press(sub, Qt::Key_Up); // Brandschutz
    // The choice reaches the form's data set with the key press; the table is looked at only after
    // OK.
    EXPECT_EQ(form->em()->ds().value(QStringLiteral("einrid")).toInt(), 7);
    EXPECT_EQ(form->em()->ds().value(QStringLiteral("subtyp")).toString(), QStringLiteral("F2"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_selectors_bound")));
    clickButton(form, QStringLiteral("cmdOK"));
    EXPECT_EQ(stored(5), QStringList{QStringLiteral("7|F2")});
    delete form.data();

    // The whole facility is stored as the client's own number; no subtype as empty.
    open(6);
    EXPECT_EQ(area->currentText(), QStringLiteral("Gesamte Einrichtung"));
    EXPECT_EQ(sub->currentIndex(), -1);
    area->setFocus();
    // The record holds 0 and already shows the whole facility, so there would be nothing to
    // change. Going to Krippe and back makes it the user's choice, and 1 is stored in place of 0.
    press(area, Qt::Key_End);  // Krippe
    press(area, Qt::Key_Home); // the whole facility again
    clickButton(form, QStringLiteral("cmdOK"));
    EXPECT_EQ(stored(6), QStringList{QStringLiteral("1|")});
    delete form.data();
}

// The search button's pick list answered in place of the address pick list.
class PickedPayer : public txtbeitragszahler
{
public:
    using txtbeitragszahler::txtbeitragszahler;
    // 0 stands for a pick list that was cancelled.
    qint64 picked = 0;

protected:
    qint64 pickadress() override { return picked; }
};

TEST_F(Selectors, ThePayerIsAGuardianOrAnAddressAddedToTheList)
{
    address(10, "Sonne", "Maria");
    address(11, "Sonne", "Jonas");
    // The two outside addresses differ in what is filled in. This one gives "Jugendamt, Meier Eva,
    // Augsburg", the next just "Caritas", without separators for the parts that are missing.
    address(20, "Meier", "Eva", "Jugendamt", "Augsburg");
    address(21, "", "", "Caritas", "");
    sql(QStringLiteral(
        "INSERT INTO main.erzber (idnr, kindnr, adrnr, bezzukind) VALUES (1, 1, 10, 'Mutter'), "
        "(2, 1, 11, '')"));
    QWidget host;
    auto *lay = new QVBoxLayout(&host);
    auto *payer = new PickedPayer(QStringLiteral("txtBeitragszahler"), &host);
    lay->addWidget(payer);
    EXPECT_EQ(payer->cmdLookup->toolTip(), QStringLiteral("Beitragszahler auswählen"));
    EXPECT_EQ(payer->cmdLookup->focusPolicy(), Qt::NoFocus);
    payer->filllist(2);
    EXPECT_EQ(entries(*payer->cboAdr), QStringList{"=0"});
    payer->filllist(1);
    // The guardians share a surname, so the first name decides their order. Jonas has no relation
    // stored and gets no empty brackets.
    EXPECT_EQ(entries(*payer->cboAdr), (QStringList{"=0", "Sonne Jonas=11", "Sonne Maria (Mutter)=10"}));
    EXPECT_EQ(payer->getadressnr(), 0);
    payer->setadress(10);
    EXPECT_EQ(payer->getadressnr(), 10);
    // Still three entries: an address that is already listed is chosen, not added a second time.
    EXPECT_EQ(payer->cboAdr->count(), 3);
    // An external payer joins the list.
    payer->setadress(20);
    EXPECT_EQ(payer->cboAdr->currentText(), QStringLiteral("Jugendamt, Meier Eva, Augsburg"));
    EXPECT_EQ(payer->getadressnr(), 20);
    payer->setadress(0);
    EXPECT_EQ(payer->getadressnr(), 0);

    QList<qint64> changes;
    // Attached only now, so the list of changes holds what the button and the keyboard do from
    // here on.
    payer->onadresschange = [&changes](qint64 nr) { changes << nr; };
    host.show();
    QApplication::setActiveWindow(&host);
    payer->picked = 21;
    QTest::mouseClick(payer->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(payer->cboAdr->currentText(), QStringLiteral("Caritas"));
    // A cancelled pick leaves the payer at 21 and reports nothing; the changes below hold 21 from
    // the first click and 0 from the Home key.
    payer->picked = 0;
    QTest::mouseClick(payer->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(payer->getadressnr(), 21);
    payer->cboAdr->setFocus();
    press(payer->cboAdr, Qt::Key_Home);
    EXPECT_EQ(changes, (QList<qint64>{21, 0}));
    EXPECT_TRUE(renderPng(&host, QStringLiteral("children_txtbeitragszahler")));
}

TEST_F(Selectors, TheSearchButtonPicksThePayerFromTheAddressPickList)
{
    address(10, "Sonne", "Maria");
    address(20, "Meier", "Eva", "Jugendamt", "Augsburg");
    sql(QStringLiteral(
        "INSERT INTO main.erzber (idnr, kindnr, adrnr, bezzukind) VALUES (1, 1, 10, 'Mutter')"));
    FormFactory factory;
    registerAddressForms(factory);
    FormFactory *saved = formsRegistry().factory();
    // The address pick list is created through the registry, so a local factory that knows it is
    // put in. It has to be taken out again before this function ends and the factory is destroyed.
    formsRegistry().setFactory(&factory);
    QWidget host;
    auto *lay = new QVBoxLayout(&host);
    auto *payer = new txtbeitragszahler(QStringLiteral("txtBeitragszahler"), &host);
    lay->addWidget(payer);
    payer->filllist(1);
    QList<qint64> changes;
    payer->onadresschange = [&changes](qint64 nr) { changes << nr; };
    host.show();
    QApplication::setActiveWindow(&host);
    bool shown = false;
    // Registered before the click, which does not return while the dialog is open. An assertion
    // failing in here leaves the handler alone, so shown tells afterwards whether the dialog came
    // up with its form.
    whenModal([&shown](QWidget *w) {
        auto *f =
            w->findChild<xselectform *>() ? w->findChild<xselectform *>() : qobject_cast<xselectform *>(w);
        ASSERT_NE(f, nullptr);
        shown = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Adresse auswählen"));
        typeInto(f, QStringLiteral("txtCaName"), QStringLiteral("Meier"));
        clickButton(f, QStringLiteral("cmdSearch"));
        QTableView *v = f->slm->lstList;
        // Exactly one hit is required before row 0 is picked, so the row is sure to be Meier, who
        // is no guardian of child 1.
        ASSERT_EQ(v->model()->rowCount(), 1);
        v->setCurrentIndex(v->model()->index(0, 0));
        clickButton(f, QStringLiteral("cmdDsPick"));
    });
    QTest::mouseClick(payer->cmdLookup, Qt::LeftButton);
    formsRegistry().setFactory(saved);
    EXPECT_TRUE(shown);
    EXPECT_EQ(payer->getadressnr(), 20);
    EXPECT_EQ(payer->cboAdr->currentText(), QStringLiteral("Jugendamt, Meier Eva, Augsburg"));
    // One pick reports one change, even though the address had to be added to the list first.
    EXPECT_EQ(changes, QList<qint64>{20});
}

} // namespace
} // namespace kita::test
