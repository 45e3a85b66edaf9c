// What a user types into any input control of the form builder is stored as typed, or
// refused with a message when the control is left and when the record is saved; never
// cut, read as its leading digits or replaced by the old value. One table over every
// kind of control, typed into a real edit form over a client database and read back.

#include "data/bofactory.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/controlslogic.h"
#include "ui/forms/combos.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "util/money.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

namespace kita::test {
namespace {

// The stored row the form opens on.
const char *const kOldBez = "Alt";
constexpr qint64 kOldButage = 5;
constexpr qint64 kOldSchule = 16711680; // a colour, far beyond a spinner's 0 to 1000
constexpr qint64 kOldMbnr = -3;

// A form over the bookings with one control of every kind the builder makes.
xemform *entryForm()
{
    auto bo = BoFactory::catalogueBo(QStringLiteral("be"));
    bo->cname = QStringLiteral("Belegung");
    bo->cautokeymode = QStringLiteral("Md");
    auto *f = new xemform(std::move(bo));
    f->ccaption = QStringLiteral("Belegung");
    f->cname = QStringLiteral("demEntry");
    f->cmoduleid = QStringLiteral("be");
    f->cmoduleperm = QStringLiteral("v");
    xeditmodulframe *em = f->emframe();
    FormBuilder b(em, QStringLiteral("belegung"));
    b.field(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez"));     // C 40
    b.field(QStringLiteral("txtButage"), QStringLiteral("Tage"), QStringLiteral("butage"));      // N 3
    b.field(QStringLiteral("spnSchule"), QStringLiteral("Schule"), QStringLiteral("schule"));    // I spinner
    b.text(QStringLiteral("txtMbnr"), QStringLiteral("Nummer"), QStringLiteral("mbnr"));         // I text
    b.field(QStringLiteral("txtBetrstd"), QStringLiteral("Stunden"), QStringLiteral("betrstd")); // Y
    b.field(QStringLiteral("txtBelvon"), QStringLiteral("Von"), QStringLiteral("belvon"));       // D
    b.time(QStringLiteral("txtZeit"), QStringLiteral("Zeit"), QStringLiteral("klassebez"));      // C 10
    b.field(QStringLiteral("edtBemerk"), QStringLiteral("Bemerkung"), QStringLiteral("bemerk")); // M
    b.memo(QStringLiteral("edtFerien"), QStringLiteral("Ferien"),
           QStringLiteral("ferien")); // C 8 in an edit box
    b.combo(QStringLiteral("cboArt"), QStringLiteral("Art"), QStringLiteral("art"),
            {{Value(QStringLiteral("A")), QStringLiteral("Anmeldung")},
             {Value(QStringLiteral("B")), QStringLiteral("Belegung")}});
    auto *ext = new xcomboboxext(QStringLiteral("cboEinschul"), em);
    ext->controlsource = QStringLiteral("einschul");
    ext->setComboRows({{QStringLiteral("regulär"), QStringLiteral("R")},
                       {QStringLiteral("vorzeitig"), QStringLiteral("V")}});
    b.field(QStringLiteral("Einschulung"), ext);
    auto *klasse = new FreeTextCombo(QStringLiteral("cboKlasse"), em); // N 2, free text with suggestions
    klasse->cdsfield = QStringLiteral("klasse");
    b.field(QStringLiteral("Klasse"), klasse);
    b.field(QStringLiteral("chkVorkurs"), QStringLiteral("Vorkurs"), QStringLiteral("vorkurs")); // L
    b.options(QStringLiteral("optBetrtage"), QStringLiteral("Betreuungstage"), QStringLiteral("betrtage"),
              {QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")}); // N 1
    // A plain combo of the toolkit, as some dialogs place them.
    auto *plain = new QComboBox(em);
    plain->setObjectName(QStringLiteral("cboPlain"));
    plain->addItems({QStringLiteral("eins"), QStringLiteral("zwei")});
    b.field(QStringLiteral("Auswahl"), plain);
    return f;
}

class EntryContract : public ClientFixture
{
protected:
    EntryContract() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        auto bo = BoFactory::catalogueBo(QStringLiteral("be"));
        bo->cautokeymode = QStringLiteral("Md");
        ASSERT_TRUE(bo->new_());
        bo->ds.set(QStringLiteral("kindnr"), Value(qint64(1)));
        bo->ds.set(QStringLiteral("bez"), Value(QString::fromLatin1(kOldBez)));
        bo->ds.set(QStringLiteral("butage"), Value(double(kOldButage)));
        bo->ds.set(QStringLiteral("schule"), Value(kOldSchule));
        bo->ds.set(QStringLiteral("mbnr"), Value(kOldMbnr));
        bo->ds.set(QStringLiteral("betrstd"), Value(Money::fromCents(1250)));
        bo->ds.set(QStringLiteral("belvon"), Value(QDate(2025, 9, 1)));
        bo->ds.set(QStringLiteral("art"), Value(QStringLiteral("B")));
        bo->ds.set(QStringLiteral("einschul"), Value(QStringLiteral("R")));
        bo->ds.set(QStringLiteral("betrtage"), Value(1.0));
        bo->ds.set(QStringLiteral("klasse"), Value(3.0));
        ASSERT_TRUE(bo->write());
        m_key = bo->getkey().toInt();
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }

    void open()
    {
        form = entryForm();
        KeyList list;
        list.keys = {Value(m_key)};
        ASSERT_TRUE(form->open(list));
        form->resize(520, 640);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ctl<QWidget>("txtBez")->setFocus();
        QApplication::processEvents();
    }
    template <class W = QWidget> W *ctl(const char *name) const
    {
        return control<W>(form.data(), QString::fromLatin1(name));
    }
    Value stored(const char *field)
    {
        return db().selectValue(
            QStringLiteral("SELECT %1 FROM main.belegung WHERE idnr = ?").arg(QString::fromLatin1(field)),
            {Value(m_key)});
    }
    void key(Qt::Key k)
    {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : form.data(), k);
        QApplication::processEvents();
    }
    bool closed() const { return form.isNull() || form->isHidden(); }

    qint64 m_key = 0;
    QPointer<xemform> form;
};

// ---------------------------------------------------------------- the table

// How a case ends: the value reaches the database, or the message refuses it on leaving
// and again on saving, and the database keeps its old value.
struct EntryCase
{
    const char *what;    // the case, for the test's name
    const char *control; // object name of the control
    const char *field;
    const char *typed;
    const char *refusal; // "" when the entry is stored
    QString expected;    // the stored value as SQLite gives it back as text
};

std::ostream &operator<<(std::ostream &os, const EntryCase &c)
{
    return os << c.what;
}

QString repeatText(const char *unit, int n)
{
    return QString::fromUtf8(unit).repeated(n);
}

const char *const kNumber = "Sie haben keine gültige ganze Zahl eingegeben!";
const char *const kRange = "Der Wert liegt außerhalb des erlaubten Bereichs!";
const char *const kMoney = "Sie haben keinen gültigen Betrag eingegeben!";
const char *const kWhole = "In diesem Feld sind nur ganze Zahlen erlaubt.";
const char *const kDate = "Sie haben einen ungültigen Datumswert angegeben!";
const char *const kTime = "Sie haben keine gültige Uhrzeit eingegeben!";

const std::vector<EntryCase> &entryCases()
{
    static const std::vector<EntryCase> cases = {
        // Text of 40: as typed; a 41st character cannot be typed.
        {"TextValid", "txtBez", "bez", "Sonnenkäfer 2", "", QStringLiteral("Sonnenkäfer 2")},
        {"TextEmpty", "txtBez", "bez", "", "", QString()},
        {"TextTooLong", "txtBez", "bez", "abcdefghij0123456789abcdefghij0123456789XYZ", "",
         QStringLiteral("abcdefghij0123456789abcdefghij0123456789")},
        {"TextNegative", "txtBez", "bez", "-3", "", QStringLiteral("-3")},
        {"TextLargest", "txtBez", "bez", "", "", QString()}, // filled below with 40 characters
        // Number of three places.
        {"NumberValid", "txtButage", "butage", "12", "", QStringLiteral("12")},
        {"NumberLetterInside", "txtButage", "butage", "20a4", kNumber, QString()},
        {"NumberLetterO", "txtButage", "butage", "5O", kNumber, QString()},
        {"NumberX", "txtButage", "butage", "19x5", kNumber, QString()},
        {"NumberLetters", "txtButage", "butage", "abc", kNumber, QString()},
        {"NumberCommas", "txtButage", "butage", "1,2,3", kNumber, QString()},
        {"NumberPoints", "txtButage", "butage", "1.2.3", kNumber, QString()},
        {"NumberFraction", "txtButage", "butage", "12,5", kWhole, QString()},
        {"NumberEmpty", "txtButage", "butage", "", "", QStringLiteral("0")},
        {"NumberTooLong", "txtButage", "butage", "1000", kRange, QString()},
        {"NumberNegative", "txtButage", "butage", "-3", "", QStringLiteral("-3")},
        {"NumberLargest", "txtButage", "butage", "999", "", QStringLiteral("999")},
        // Whole number in the spinner: the range of a 32-bit integer.
        {"SpinnerValid", "spnSchule", "schule", "42", "", QStringLiteral("42")},
        {"SpinnerLetters", "spnSchule", "schule", "abc", kNumber, QString()},
        {"SpinnerEmpty", "spnSchule", "schule", "", kNumber, QString()},
        {"SpinnerTooLong", "spnSchule", "schule", "99999999999", "", QStringLiteral("999999999")},
        {"SpinnerNegative", "spnSchule", "schule", "-3", "", QStringLiteral("-3")},
        {"SpinnerLargest", "spnSchule", "schule", "2147483647", "", QStringLiteral("2147483647")},
        // Whole number in a text box: emptied it is the column's 0.
        {"IntegerValid", "txtMbnr", "mbnr", "17", "", QStringLiteral("17")},
        {"IntegerUnreadable", "txtMbnr", "mbnr", "19x5", kNumber, QString()},
        {"IntegerEmpty", "txtMbnr", "mbnr", "", "", QStringLiteral("0")},
        {"IntegerTooLong", "txtMbnr", "mbnr", "99999999999", kRange, QString()},
        {"IntegerNegative", "txtMbnr", "mbnr", "-3", "", QStringLiteral("-3")},
        {"IntegerLargest", "txtMbnr", "mbnr", "2147483647", "", QStringLiteral("2147483647")},
        // Money: two decimals, kept to the ten-thousandth in the table.
        {"MoneyValid", "txtBetrstd", "betrstd", "12,30", "", QStringLiteral("12.3000")},
        {"MoneyUnreadable", "txtBetrstd", "betrstd", "12,3x", kMoney, QString()},
        {"MoneyCommas", "txtBetrstd", "betrstd", "1,2,3", kMoney, QString()},
        {"MoneyThirdDecimal", "txtBetrstd", "betrstd", "12,345", "höchstens 2 Nachkommastellen", QString()},
        {"MoneyEmpty", "txtBetrstd", "betrstd", "", "", QStringLiteral("0.0000")},
        {"MoneyTooLong", "txtBetrstd", "betrstd", "100.000.000.000.000,00", kRange, QString()},
        {"MoneyNegative", "txtBetrstd", "betrstd", "-5,50", "", QStringLiteral("-5.5000")},
        {"MoneyMillions", "txtBetrstd", "betrstd", "1.250.000,00", "", QStringLiteral("1250000.0000")},
        {"MoneyLargest", "txtBetrstd", "betrstd", "99.999.999.999.999,99", "",
         QStringLiteral("99999999999999.9900")},
        // Date.
        {"DateValid", "txtBelvon", "belvon", "15.10.2025", "", QStringLiteral("2025-10-15")},
        {"DateUnreadable", "txtBelvon", "belvon", "31.02.2025", kDate, QString()},
        {"DateEmpty", "txtBelvon", "belvon", "", "", QString()},
        {"DateTooLong", "txtBelvon", "belvon", "1.9.20255", kDate, QString()},
        {"DateLargest", "txtBelvon", "belvon", "31.12.9999", "", QStringLiteral("9999-12-31")},
        // Time of day in a text field: five characters.
        {"TimeValid", "txtZeit", "klassebez", "7.30", "", QStringLiteral(" 7:30")},
        {"TimeUnreadable", "txtZeit", "klassebez", "7x30", kTime, QString()},
        {"TimeEmpty", "txtZeit", "klassebez", "", "", QString()},
        {"TimeTooLong", "txtZeit", "klassebez", "12:300", "", QStringLiteral("12:30")},
        {"TimeNegative", "txtZeit", "klassebez", "-1", kTime, QString()},
        {"TimeLargest", "txtZeit", "klassebez", "24:59", "", QStringLiteral("24:59")},
        {"TimeTooLate", "txtZeit", "klassebez", "25:00", kTime, QString()},
        // An edit box over a text column of eight.
        {"EditBoxValid", "edtFerien", "ferien", "Juli", "", QStringLiteral("Juli")},
        {"EditBoxLargest", "edtFerien", "ferien", "Juli Aug", "", QStringLiteral("Juli Aug")},
        {"EditBoxTooLong", "edtFerien", "ferien", "Juli August", "höchstens 8 Zeichen", QString()},
        // A free-text combo over a number field.
        {"ComboNumberValid", "cboKlasse", "klasse", "7", "", QStringLiteral("7")},
        {"ComboNumberUnreadable", "cboKlasse", "klasse", "20a4", kNumber, QString()},
        {"ComboNumberEmpty", "cboKlasse", "klasse", "", "", QStringLiteral("0")},
        // Memo: no limit.
        {"MemoValid", "edtBemerk", "bemerk", "Erste Zeile", "", QStringLiteral("Erste Zeile")},
        {"MemoEmpty", "edtBemerk", "bemerk", "", "", QString()},
        {"MemoLong", "edtBemerk", "bemerk", "", "", QString()}, // filled below with 3000 characters
    };
    static bool filled = false;
    if (!filled) {
        filled = true;
        auto &all = const_cast<std::vector<EntryCase> &>(cases);
        for (EntryCase &c : all) {
            if (qstrcmp(c.what, "TextLargest") == 0)
                c.expected = repeatText("äbcdefghij", 4);
            if (qstrcmp(c.what, "MemoLong") == 0)
                c.expected = repeatText("Wort ", 600);
        }
    }
    return cases;
}

class EntryTable : public EntryContract, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(EntryTable, TypedValueIsStoredAsTypedOrRefused)
{
    const EntryCase &c = GetParam();
    open();
    const QString old = stored(c.field).toString();
    QWidget *box = ctl(c.control);
    ASSERT_TRUE(box);
    const QString typed = c.expected.size() > 100 || qstrcmp(c.what, "TextLargest") == 0
                              ? c.expected
                              : QString::fromUtf8(c.typed);
    // A key past a text box's length is refused with a word, each time.
    if (qstrcmp(c.what, "TextTooLong") == 0 || qstrcmp(c.what, "TimeTooLong") == 0)
        for (qsizetype i = c.expected.size(); i < typed.size(); ++i)
            prompter.expectMessage(QStringLiteral("Der Text ist zu lang!"));
    typeInto(box, typed, After::Stay);
    const bool refused = *c.refusal != 0;
    // Leaving the box: the next control's arrival checks it.
    if (refused)
        prompter.expectMessage(QString::fromUtf8(c.refusal));
    key(Qt::Key_Tab);
    QApplication::processEvents();
    if (refused) {
        EXPECT_EQ(QApplication::focusWidget(), box) << "the focus goes back to the refused entry";
        // Saving is refused too, the entry stands as typed.
        prompter.expectMessage(QString::fromUtf8(c.refusal));
        key(Qt::Key_F6);
        EXPECT_FALSE(closed());
        if (auto *line = qobject_cast<QLineEdit *>(box)) {
            EXPECT_EQ(line->text(), typed);
        }
        EXPECT_EQ(stored(c.field).toString(), old);
        return;
    }
    key(Qt::Key_F6);
    EXPECT_TRUE(closed());
    const Value v = stored(c.field);
    if (c.expected.isEmpty())
        EXPECT_TRUE(v.isNull() || v.toString().trimmed().isEmpty()) << v.toString().toStdString();
    else
        EXPECT_EQ(v.toString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, EntryTable, ::testing::ValuesIn(entryCases()),
                         [](const ::testing::TestParamInfo<EntryCase> &i) {
                             return std::string(i.param.what);
                         });

// A save started where no field is left (the toolbar's buttons take no focus) is
// refused as well while an entry stands that cannot be stored.
TEST_F(EntryContract, ASaveFromTheToolbarIsRefusedWhileAnEntryCannotBeStored)
{
    open();
    typeInto(ctl<QWidget>("txtBez"), QStringLiteral("Neu"));
    typeInto(ctl<QWidget>("txtMbnr"), QStringLiteral("5O"), After::Stay);
    prompter.expectMessage(QString::fromUtf8(kNumber));
    EXPECT_FALSE(form->navigate(QStringLiteral("SAVE")));
    EXPECT_EQ(QApplication::focusWidget(), ctl<QWidget>("txtMbnr"));
    EXPECT_EQ(ctl<QLineEdit>("txtMbnr")->text(), QStringLiteral("5O"));
    EXPECT_EQ(stored("bez").toString().trimmed(), QString::fromLatin1(kOldBez));
    EXPECT_EQ(stored("mbnr").toInt(), kOldMbnr);

    typeInto(ctl<QWidget>("txtMbnr"), QStringLiteral("50"), After::Stay);
    EXPECT_TRUE(form->navigate(QStringLiteral("SAVE")));
    EXPECT_EQ(stored("bez").toString().trimmed(), QStringLiteral("Neu"));
    EXPECT_EQ(stored("mbnr").toInt(), 50);
}

// Left for a widget that is no input control of the form (a button of the option group
// here), the box is checked all the same.
TEST_F(EntryContract, LeavingForAPlainWidgetChecksTheEntryToo)
{
    open();
    typeInto(ctl<QWidget>("txtButage"), QStringLiteral("19x5"), After::Stay);
    prompter.expectMessage(QString::fromUtf8(kNumber));
    QRadioButton *radio = ctl<QWidget>("optBetrtage")->findChildren<QRadioButton *>().value(1);
    ASSERT_TRUE(radio);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    QApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), ctl<QWidget>("txtButage"));
    EXPECT_EQ(ctl<QLineEdit>("txtButage")->text(), QStringLiteral("19x5"));
}

// ---------------------------------------------------------------- the choosing controls

TEST_F(EntryContract, ChoicesAreStoredAndAnEmptiedComboIsAChange)
{
    open();
    auto *art = ctl<xcombobox>("cboArt");
    art->setFocus();
    key(Qt::Key_Up);
    auto *einschul = ctl<xcomboboxext>("cboEinschul");
    einschul->setFocus();
    einschul->lineEdit()->selectAll();
    QTest::keyClick(einschul, Qt::Key_Backspace);
    auto *vorkurs = ctl<QCheckBox>("chkVorkurs");
    QTest::mouseClick(vorkurs, Qt::LeftButton, {}, QPoint(8, vorkurs->height() / 2));
    auto *options = ctl<QWidget>("optBetrtage");
    QList<QRadioButton *> radios = options->findChildren<QRadioButton *>();
    ASSERT_EQ(radios.size(), 3);
    QTest::mouseClick(radios.at(2), Qt::LeftButton, {}, QPoint(8, radios.at(2)->height() / 2));
    key(Qt::Key_F6);
    ASSERT_TRUE(closed());
    EXPECT_EQ(stored("art").toString(), QStringLiteral("A"));
    EXPECT_EQ(stored("einschul").toString().trimmed(), QString());
    EXPECT_TRUE(stored("vorkurs").toBool());
    EXPECT_EQ(stored("betrtage").toInt(), 3);
}

// A whole number far beyond 0 to 1000 and a negative one are shown and kept as stored.
TEST_F(EntryContract, StoredWholeNumbersStayWhenOtherFieldsAreSaved)
{
    open();
    EXPECT_EQ(ctl<xspinner>("spnSchule")->text(), QStringLiteral("16711680"));
    EXPECT_EQ(ctl<xtextbox>("txtMbnr")->text(), QStringLiteral("-3"));
    typeInto(ctl<QWidget>("txtBez"), QStringLiteral("Neu"));
    key(Qt::Key_F6);
    ASSERT_TRUE(closed());
    EXPECT_EQ(stored("bez").toString().trimmed(), QStringLiteral("Neu"));
    EXPECT_EQ(stored("schule").toInt(), kOldSchule);
    EXPECT_EQ(stored("mbnr").toInt(), kOldMbnr);
    EXPECT_EQ(stored("butage").toInt(), kOldButage);
}

// The wheel over an unfocused combo or spinner scrolls the form; only under the focus
// does it turn the value.
TEST_F(EntryContract, TheWheelTurnsOnlyAFocusedComboOrSpinner)
{
    open();
    auto *art = ctl<xcombobox>("cboArt");
    auto *spin = ctl<xspinner>("spnSchule");
    auto *plain = ctl<QComboBox>("cboPlain");
    EXPECT_EQ(art->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(spin->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(plain->focusPolicy(), Qt::StrongFocus);
    const auto wheel = [](QWidget *w, int delta) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    };
    ctl<QWidget>("txtBez")->setFocus();
    QApplication::processEvents();
    wheel(art, 120);
    wheel(spin, 120);
    wheel(plain, -120);
    EXPECT_EQ(art->currentText(), QStringLiteral("Belegung"));
    EXPECT_EQ(plain->currentIndex(), 0);
    EXPECT_EQ(spin->value(), int(kOldSchule));
    EXPECT_FALSE(form->leditaction);

    spin->setFocus();
    QApplication::processEvents();
    wheel(spin, 120);
    EXPECT_EQ(spin->value(), int(kOldSchule) + 1);
}

// The municipality key is text of seven: its box takes seven characters, not an eighth.
// A pasted text that the box cannot take whole is refused and the box stays as it was;
// Qt alone would keep its first characters. The keys and the edit menu's way alike.
TEST_F(EntryContract, APasteThatDoesNotFitIsRefusedNotCut)
{
    open();
    auto *bez = ctl<QLineEdit>("txtBez"); // text of 40, holding "Alt"
    ASSERT_NE(bez, nullptr);
    const QString tooLong =
        QStringLiteral("Der Text ist zu lang!\nIm Feld „Bezeichnung“ sind höchstens 40 Zeichen erlaubt.");
    struct PasteCase
    {
        const char *what;
        QString clipboard;
        bool selectAll;
        bool byMenu; // the edit menu calls the box's paste by its name
        QString after;
    };
    const QList<PasteCase> cases = {
        {"one too many", repeatText("x", 38), false, false, QStringLiteral("Alt")},
        {"one too many from the menu", repeatText("x", 38), false, true, QStringLiteral("Alt")},
        {"just fits", repeatText("y", 37), false, false, QStringLiteral("Alt") + repeatText("y", 37)},
        {"over a selection", repeatText("z", 40), true, false, repeatText("z", 40)},
        {"too long over a selection", repeatText("w", 41), true, true, repeatText("z", 40)},
    };
    for (const PasteCase &c : cases) {
        QApplication::clipboard()->setText(c.clipboard);
        bez->setFocus();
        QApplication::processEvents();
        if (c.selectAll)
            bez->selectAll();
        else
            bez->end(false);
        const bool refused = c.after == bez->text();
        if (refused)
            prompter.expectMessage(tooLong);
        if (c.byMenu)
            QMetaObject::invokeMethod(bez, "paste");
        else
            QTest::keyClick(bez, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(bez->text(), c.after) << c.what;
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.what;
    }
    EXPECT_TRUE(form->navigate(QStringLiteral("SAVE")));
    EXPECT_EQ(stored("bez").toString().trimmed(), repeatText("z", 40));
}

TEST_F(EntryContract, TextBoxesTakeTheirLengthFromTheColumn)
{
    auto bo = BoFactory::catalogueBo(QStringLiteral("ge"));
    bo->cautokeymode = QStringLiteral("Md");
    ASSERT_TRUE(bo->new_());
    bo->ds.set(QStringLiteral("bez"), Value(QStringLiteral("Augsburg")));
    ASSERT_TRUE(bo->write());
    const qint64 gemnr = bo->getkey().toInt();
    auto *f = new xemform(BoFactory::catalogueBo(QStringLiteral("ge")));
    f->cname = QStringLiteral("demGemeindeTest");
    f->ccaption = QStringLiteral("Gemeinde");
    f->cmoduleid = QStringLiteral("ge");
    f->cmoduleperm = QStringLiteral("v");
    FormBuilder b(f->emframe(), QStringLiteral("gemeinde"));
    // Declared as a plain text box, without a length of its own.
    auto &key =
        b.text(QStringLiteral("txtGemkz"), QStringLiteral("Gemeindeschlüssel"), QStringLiteral("gemkz"));
    auto &name = b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    // A time stamp is the system's: shown, never typed over.
    auto &stamp = b.field(QStringLiteral("txtAendat"), QStringLiteral("Geändert"), QStringLiteral("aendat"));
    form = f;
    KeyList list;
    list.keys = {Value(gemnr)};
    ASSERT_TRUE(f->open(list));
    f->show();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // What goes past the column's length is refused with a word naming the field by its
    // caption, never cut silently.
    const QString tooLong7 = QStringLiteral("Im Feld „Gemeindeschlüssel“ sind höchstens 7 Zeichen erlaubt.");
    const QString tooLong50 = QStringLiteral("Im Feld „Name“ sind höchstens 50 Zeichen erlaubt.");
    prompter.expectMessage(tooLong7).expectMessage(tooLong7);
    typeInto(&key, QStringLiteral("091610001"));
    for (int i = 0; i < 5; ++i)
        prompter.expectMessage(tooLong50);
    typeInto(&name, repeatText("Stadt", 11));
    EXPECT_EQ(key.text(), QStringLiteral("0916100"));
    EXPECT_EQ(name.text().size(), 50);
    key.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&key, Qt::Key_End);
    prompter.expectMessage(tooLong7);
    QTest::keyClick(&key, Qt::Key_9);
    EXPECT_EQ(key.text(), QStringLiteral("0916100"));
    auto *stampBox = qobject_cast<QLineEdit *>(stamp.widget());
    ASSERT_TRUE(stampBox);
    const QString shownStamp = stampBox->text();
    typeInto(stampBox, QStringLiteral("01.01.2020 10:00:00"), After::Stay);
    EXPECT_EQ(stampBox->text(), shownStamp);
    key.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&key, Qt::Key_F6);
    ASSERT_TRUE(closed());
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT gemkz FROM main.gemeinde WHERE gemnr = ?"), {Value(gemnr)})
            .toString(),
        QStringLiteral("0916100"));
}

// ---------------------------------------------------------------- the rules themselves

TEST(NumberEntry, ReadsOnlyWholeNumbersInGermanNotation)
{
    const struct
    {
        const char *typed;
        bool ok;
        const char *plain;
    } cases[] = {{"12", true, "12"},      {"-3", true, "-3"},
                 {"1.234", true, "1234"}, {"1.234.567,5", true, "1234567.5"},
                 {",5", true, "0.5"},     {"007", true, "7"},
                 {"12,50", true, "12.5"}, {"-0", true, "0"},
                 {"20a4", false, ""},     {"5O", false, ""},
                 {"19x5", false, ""},     {"12,3x", false, ""},
                 {"abc", false, ""},      {"1,2,3", false, ""},
                 {"1.2.3", false, ""},    {"2.5", false, ""},
                 {"1.23", false, ""},     {"", false, ""},
                 {"-", false, ""},        {"1 000", false, ""},
                 {"12,", false, ""}};
    for (const auto &c : cases) {
        NumberEntry e;
        const bool ok = parseNumberEntry(QString::fromUtf8(c.typed), &e);
        EXPECT_EQ(ok, c.ok) << c.typed;
        if (ok) {
            EXPECT_EQ(e.plain(), QString::fromLatin1(c.plain)) << c.typed;
        }
    }
}

TEST(NumberEntry, TheRangeFollowsWidthAndSign)
{
    qint64 min = 0, max = 0;
    numberFieldRange(3, 0, &min, &max);
    EXPECT_EQ(min, -99);
    EXPECT_EQ(max, 999);
    numberFieldRange(15, 0, &min, &max);
    EXPECT_EQ(max, 999999999999999);
    numberFieldRange(6, 2, &min, &max);
    EXPECT_EQ(max, 999);
    NumberEntry e;
    ASSERT_TRUE(parseNumberEntry(QStringLiteral("-100"), &e));
    EXPECT_FALSE(numberFitError(e, -99, 999, 0).isEmpty());
    ASSERT_TRUE(parseNumberEntry(QStringLiteral("-99"), &e));
    EXPECT_TRUE(numberFitError(e, -99, 999, 0).isEmpty());
    ASSERT_TRUE(parseNumberEntry(QStringLiteral("1234567890123456789012"), &e));
    EXPECT_EQ(numberFitError(e, -99, 999, 0),
              QStringLiteral(
                  "Der Wert liegt außerhalb des erlaubten Bereichs!\nErlaubt sind Werte von -99 bis 999."));
}

} // namespace
} // namespace kita::test
