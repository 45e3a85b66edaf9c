// A staff member's function entry, worked on its form "Funktion/Qualifikation": the
// police certificate rule with its date written in the entry's own save (and not at all
// when that save fails), the checks in their order, the presets of one new entry only
// and the function choice.

#include "children/forms/childmodules.h"
#include "children/forms/stafffunction.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace kita::test {
namespace {

// The tests set up staff and functions once and then work through open(), which gives each entry a
// fresh window. TearDown also checks that every expected message came and no other.
class StaffFunction : public ClientFixture
{
protected:
    // Today is 15 March 2026.
    StaffFunction() : ClientFixture(childClient(QDate(2026, 3, 15))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The dates are chosen for the rules below. Against a start of 2024-03-01, Kramer's
        // certificate is older and Lang's is newer; Alt left at the end of 2021 and so drops out
        // of later periods.
        const struct
        {
            int adrnr;
            const char *name, *vorname, *eintritt, *austritt, *zeugnis;
        } staff[] = {{1, "Kramer", "Eva", "2020-01-01", "", "2023-01-01"},
                     {2, "Lang", "Udo", "2019-09-01", "", "2024-06-01"},
                     {3, "Alt", "Ida", "2015-01-01", "2021-12-31", ""}};
        for (const auto &s : staff) {
            // A staff member is two rows with the same number, the address with its staff mark and
            // the staff record that holds the certificate date.
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb) "
                                         "VALUES (?, ?, ?, ?, 1)"),
                          {s.adrnr, QString::fromUtf8(s.name), QString::fromUtf8(s.vorname),
                           QString::fromUtf8(s.name).toUpper()}));
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat, fuehrzeugn) "
                                         "VALUES (?, ?, ?, ?)"),
                          {s.adrnr, QString::fromLatin1(s.eintritt), QString::fromLatin1(s.austritt),
                           QString::fromLatin1(s.zeugnis)}));
        }
        // The first function carries the word "Führungszeugnis" in its name, which the certificate
        // rule looks at; the second serves as one that has nothing to do with it.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.funktion (funr, bez, typ) VALUES (1, 'Erweitertes "
                                     "Führungszeugnis', 'B'), (2, 'Ersthelfer', 'F')")));
        registerChildForms(factory);
        // The registry is shared by the whole program. The former factory is kept, because the one
        // set here belongs to this test and ends with it.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // The window goes before the factory that made it is taken out of the registry.
        delete window;
        formsRegistry().setFactory(saved);
        // Checked here, so that a message nobody expected fails any test of the suite, even one
        // that does not look at messages.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // The key is "~NEW~" for a new entry or the number of a stored one. For a new one, the preset
    // is a text such as "_adrnr=1"; an empty one chooses nobody. An earlier window is deleted
    // first.
    void open(const Value &key, const Value &preset)
    {
        delete window;
        ManagedForm *m = factory.create(QStringLiteral("demMabFun"), {key, preset});
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        ASSERT_NE(window, nullptr);
        // The form may be a child of the window or the window itself, so both are tried.
        form = window->findChild<xform *>();
        if (!form)
            form = qobject_cast<xform *>(window.data());
        ASSERT_NE(form, nullptr);
        module = static_cast<emmabfun *>(control<xeditmodulframe>(form, QString())->em());
        window->show();
        // Focus only moves as it does for a user when the window is active, and the fields act on
        // being left.
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    QWidget *ctl(const char *name) { return control<QWidget>(form, QString::fromLatin1(name)); }
    // Chooses an entry as a user would. A text that is not in the list gives index -1 and stops
    // here, instead of clearing the box without a word.
    void pick(const char *combo, const QString &text)
    {
        auto *box = qobject_cast<QComboBox *>(ctl(combo));
        ASSERT_NE(box, nullptr);
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setFocus();
        box->setCurrentIndex(i);
        // Qt sends activated() for a user's choice only and not for setCurrentIndex(), so it is
        // sent by hand. The Tab after it leaves the box.
        Q_EMIT box->activated(i);
        press(box, Qt::Key_Tab);
    }
    // Gives an empty text both for a staff member without a date and for one that does not exist.
    QString zeugnis(int adrnr)
    {
        return queryRows(db(), QStringLiteral("SELECT fuehrzeugn FROM main.mitarb WHERE adrnr = ?"), {adrnr})
            .value(0);
    }
    // One text per entry in the order of their keys: "1|0|Führungszeugnis||2024-03-01|" is staff
    // member 1, no function, the subject, no type, the start and no end. Blanks around the subject
    // do not count.
    QStringList entries()
    {
        return queryRows(
            db(), QStringLiteral("SELECT adrnr, funr, trim(betreff), typ, fuvon, fubis FROM main.mabfun "
                                 "ORDER BY mfnr"));
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
    QPointer<QWidget> window;
    QPointer<xform> form;
    // A plain pointer that open() sets anew for each window. Unlike the two above it does not turn
    // null when the window is deleted.
    emmabfun *module = nullptr;
};

} // namespace

// The date moves forward only: Kramer's goes from 2023-01-01 to 2024-03-01, while Lang's
// 2024-06-01 is later than the start and stays. The word counts with its capital letter alone, as
// the third case shows.
TEST_F(StaffFunction, ANewCertificateEntryBringsTheCertificateDateUpToItsStart)
{
    const struct
    {
        int adrnr;
        // An empty text means the field is left untouched, not that it is cleared.
        const char *function, *subject;
        const char *stored;  // the entry
        const char *zeugnis; // the staff member's certificate date afterwards
    } cases[] = {
        {1, "", "Führungszeugnis", "1|0|Führungszeugnis||2024-03-01|", "2024-03-01"},
        {2, "", "Führungszeugnis", "2|0|Führungszeugnis||2024-03-01|", "2024-06-01"},
        {1, "", "führungszeugnis", "1|0|führungszeugnis||2024-03-01|", "2023-01-01"},
        // The function's name fills the empty subject and counts.
        {1, "Erweitertes Führungszeugnis", "", "1|1|Erweitertes Führungszeugnis|B|2024-03-01|", "2024-03-01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.function) + c.subject + " " + std::to_string(c.adrnr));
        // Both the entries and Kramer's date are put back, since the first case changes them.
        // Lang's date needs no reset, as no case may change it.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.mabfun")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE main.mitarb SET fuehrzeugn = '2023-01-01' WHERE adrnr = 1")));
        open(Value(QStringLiteral("~NEW~")), Value(QStringLiteral("_adrnr=") + QString::number(c.adrnr)));
        // Started for the staff member, he is chosen in the staff list.
        EXPECT_EQ(module->cboMA->getvalue(), c.adrnr);
        if (*c.function)
            pick("cbo_fu", QString::fromUtf8(c.function));
        if (*c.subject)
            typeInto(module->txtBetreff->Text, QString::fromUtf8(c.subject));
        typeInto(ctl("txtDatum"), QStringLiteral("01.03.2024"));
        // Taken in the case with a function, where the form is filled most completely, and before
        // the button closes the entry.
        if (*c.function) {
            EXPECT_TRUE(renderPng(window, QStringLiteral("children_emmabfun")));
        }
        clickButton(form, QStringLiteral("cmdOK"));
        EXPECT_EQ(entries(), QStringList{QString::fromUtf8(c.stored)});
        EXPECT_EQ(zeugnis(c.adrnr), QString::fromLatin1(c.zeugnis));
    }
}

TEST_F(StaffFunction, ARefusedStoreOfTheEntryLeavesTheCertificateDateAlone)
{
    // The trigger makes the database refuse the entry itself. The same input would otherwise move
    // the date to 2024-03-01, so an unchanged date shows that it is not written apart from the
    // entry.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "CREATE TRIGGER main.mabfun_gesperrt BEFORE INSERT ON mabfun BEGIN SELECT RAISE(ABORT, "
        "'gesperrt'); END")));
    open(Value(QStringLiteral("~NEW~")), Value(QStringLiteral("_adrnr=1")));
    typeInto(module->txtBetreff->Text, QStringLiteral("Führungszeugnis"));
    typeInto(ctl("txtDatum"), QStringLiteral("01.03.2024"));
    clickButton(form, QStringLiteral("cmdOK"));
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(zeugnis(1), QStringLiteral("2023-01-01"));
}

// The stored start, 2024-03-01, is later than the certificate date, and the subject has the word
// before and after. The date would therefore move if every save applied the rule and not just one
// with a new start.
TEST_F(StaffFunction, ChangingOnlyTheSubjectOrEndOfAnEntryLeavesTheStaffRecordAlone)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.mabfun (mfnr, adrnr, funr, fuvon, betreff) VALUES (7, 1, "
                                 "0, '2024-03-01', 'Führungszeugnis')")));
    // A stored entry is opened by its number, and the staff member shown comes from the entry.
    open(Value(qint64(7)), Value(qint64(1)));
    EXPECT_EQ(module->cboMA->getvalue(), 1);
    typeInto(ctl("txtEndDatum"), QStringLiteral("01.03.2029"));
    typeInto(module->txtBetreff->Text, QStringLiteral("Führungszeugnis erneuert"));
    clickButton(form, QStringLiteral("cmdOK"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("1|0|Führungszeugnis erneuert||2024-03-01|2029-03-01")});
    EXPECT_EQ(zeugnis(1), QStringLiteral("2023-01-01"));
}

TEST_F(StaffFunction, TheChecksRefuseInTheirOrder)
{
    const struct
    {
        // Each case leaves out one thing, the start, the subject or the staff member, and fills
        // the other two, so that the message can only come from the missing one.
        const char *preset, *subject, *start, *message;
    } cases[] = {
        {"_adrnr=1", "Ersthilfe", "", "Bitte geben Sie das Feld 'Zusatzfunktion/Qualifikation seit' an."},
        {"_adrnr=1", "", "01.03.2024", "Bitte geben Sie einen Betreff an!"},
        {"", "Ersthilfe", "01.03.2024",
         "Bitte ordnen Sie die Zusatzfunktion/Qualifikation einer Mitarbeiterin oder einem Mitarbeiter zu!"},
    };
    // From here on a message has to be announced before it comes, otherwise it counts as
    // unexpected.
    prompter.allowMessages(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        open(Value(QStringLiteral("~NEW~")), Value(QString::fromLatin1(c.preset)));
        if (*c.subject)
            typeInto(module->txtBetreff->Text, QString::fromUtf8(c.subject));
        if (*c.start)
            typeInto(ctl("txtDatum"), QString::fromLatin1(c.start));
        prompter.expectMessage(QString::fromUtf8(c.message));
        clickButton(form, QStringLiteral("cmdOK"));
        // A refused check must stop the save before anything is stored.
        EXPECT_TRUE(entries().isEmpty());
    }
    // An end on the start passes, one day earlier is refused where it is typed.
    open(Value(QStringLiteral("~NEW~")), Value(QStringLiteral("_adrnr=1")));
    typeInto(module->txtBetreff->Text, QStringLiteral("Ersthilfe"));
    typeInto(ctl("txtDatum"), QStringLiteral("01.03.2024"));
    // Announced before the date is typed, because the check acts when the field is left and does
    // not wait for the button.
    prompter.expectMessage(QStringLiteral("Das Ende kann nicht vor dem Beginn sein!"));
    // 2024 is a leap year, so 29 February is the day just before the start.
    typeInto(ctl("txtEndDatum"), QStringLiteral("29.02.2024"));
    typeInto(ctl("txtEndDatum"), QStringLiteral("01.03.2024"));
    clickButton(form, QStringLiteral("cmdOK"));
    // An entry may last a single day: start and end are both 2024-03-01.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("1|0|Ersthilfe||2024-03-01|2024-03-01")});
}

TEST_F(StaffFunction, PresetsServeOneNewEntryOnly)
{
    open(Value(QStringLiteral("~NEW~")), Value());
    // Presets are pairs of name and value parted by bars. The first chooses the staff member, the
    // second fills a field of the record.
    module->cclipboard = QStringLiteral("_adrnr=2|betreff=Belehrung");
    ASSERT_TRUE(module->beginnedit(Value(QStringLiteral("~NEW~"))));
    EXPECT_EQ(module->cboMA->getvalue(), 2);
    EXPECT_EQ(module->ds().value(QStringLiteral("betreff")).toString().trimmed(),
              QStringLiteral("Belehrung"));
    // The same call again, with nothing set in between. The first one has used up the presets, so
    // nobody is chosen and the subject is empty; otherwise the next new entry would silently go to
    // staff member 2.
    ASSERT_TRUE(module->beginnedit(Value(QStringLiteral("~NEW~"))));
    EXPECT_EQ(module->cboMA->getvalue(), 0);
    EXPECT_TRUE(module->ds().value(QStringLiteral("betreff")).toString().trimmed().isEmpty());
}

TEST_F(StaffFunction, TheStaffListFollowsThePeriodAndAChoiceFillsOnlyAnEmptySubject)
{
    open(Value(QStringLiteral("~NEW~")), Value(QStringLiteral("_adrnr=1")));
    // Reads the box anew at each call, since its list is filled again when the period changes.
    const auto listed = [this] {
        QStringList names;
        for (int i = 0; i < module->cboMA->count(); ++i)
            names << module->cboMA->itemText(i);
        return names;
    };
    typeInto(ctl("txtDatum"), QStringLiteral("01.03.2024"));
    // On 1 March 2024 Alt has been gone since 31 December 2021 and is not offered; on 1 June 2021,
    // the next date typed, all three were employed.
    EXPECT_EQ(listed(), QStringList({"Kramer Eva", "Lang Udo"}));
    typeInto(ctl("txtDatum"), QStringLiteral("01.06.2021"));
    EXPECT_EQ(listed(), QStringList({"Alt Ida", "Kramer Eva", "Lang Udo"}));

    typeInto(module->txtBetreff->Text, QStringLiteral("Kurs 2024"));
    pick("cbo_fu", QStringLiteral("Ersthelfer"));
    // The subject was typed before the function was chosen, so the function's name must not
    // replace it. The type does follow the function, as the next check shows.
    EXPECT_EQ(module->txtBetreff->Text->toPlainText(), QStringLiteral("Kurs 2024"));
    EXPECT_EQ(qobject_cast<QComboBox *>(ctl("cboTyp"))->currentText(),
              QStringLiteral("Funktionen/Anforderungen"));
}

} // namespace kita::test
