/*
 * Lets the user view and change one child's funding data for one month, and registers the MFF
 * forms with the factory. Choosing a month runs showmonat(), which reads the record into m_km and
 * lets showfields() fill the controls; saving goes from uebernehmen() through savemonat() to
 * writeuseredit(). m_stored says whether the month shown has a record, and m_shown keeps the
 * presets of a new month, so that savemonat() can tell the user's entries from them. m_loading
 * silences the month box while code moves its selection, which is why Init() calls showmonat()
 * itself afterwards.
 */
#include "funding/forms/mffforms.h"
#include "kitayear/weektimes.h"
#include "ui/editmodul.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QVBoxLayout>

namespace kita {

namespace {

// Captions and stored values alternate, separated by commas: "Krippe,2" shows Krippe and stands
// for "2", the value showfields() presets for a new month.
const QString kBereiche = QStringLiteral("Kindergarten,1,Krippe,2,Hort,3");
const QString kEinkommen =
    QStringLiteral("bis einschließlich 50.000,1,bis einschließlich 60.000,2,"
                   "bis einschließlich 70.000,3,bis einschließlich 80.000,4,über 80.000,5");
const QString kGeschwister = QStringLiteral("keine,1,Zweitkindermäßigung,2,Ermäßigung ab dem dritten Kind,3");
const QString kErmGruende = QStringLiteral(
    "Kind in GU Zif. 2.3.3,1,Kind in Mutter/Vater-Kind U Zif. 2.3.3,2,Kind in Frauenhaus Zif. 2.3.3,3,"
    "Pflege-/ Heimkind Zif. 2.3.5,4,Kind mit BSA-Nachweis Zif.2.3.6,5");

// Text that is no number, the empty one included, gives 0, because QString::toInt() returns 0 when
// it fails.
int intOf(const xcombobox *c)
{
    return int(c->value().toString().toInt());
}

} // namespace

// The month text is trimmed before it is tested, so one of blanks counts as none: key then goes to
// m_bgnr, and Init() takes nkindnr from the voucher. Only the controls are built here; the list of
// months and the record come with Init().
frmEditMFFMonatsdaten::frmEditMFFMonatsdaten(qint64 key, const QString &cZeitraum)
    : m_zeitraum(cZeitraum.trimmed())
{
    // A month overview hands over its child with the month, a fee voucher only itself.
    (m_zeitraum.isEmpty() ? m_bgnr : nkindnr) = key;
    presetDialog(*this, QStringLiteral("frmEditMFFMonatsdaten"), QStringLiteral("MFF-Monatsdaten"),
                 Value(false));
    cmoduleid = QStringLiteral("bp");
    cmoduleperm = QStringLiteral("v");
    auto *lay = new QVBoxLayout(this);

    auto *crit = new QGroupBox(QStringLiteral("Förderkriterien"), this);
    auto *f = new QFormLayout(crit);
    cboMonat = new xselectyearmonth(QStringLiteral("cboMonat"), crit);
    cboMonat->setMaxVisibleItems(12);
    f->addRow(QStringLiteral("Fördermonat"), cboMonat);
    cboBereich = new xvaluecombobox(QStringLiteral("cboBereich"), kBereiche, crit);
    f->addRow(QStringLiteral("Bereich"), cboBereich);
    cboBuZeitKat_zk = new xcombobox(QStringLiteral("cboBuZeitKat_zk"), crit);
    // The categories as the booking form offers them.
    boWeekTimes wt;
    QList<QPair<Value, QString>> kats;
    for (int k = 1; k <= 12; ++k)
        kats << qMakePair(Value(QString::number(k)), wt.getbelzeitstr(k, QStringLiteral("L"), 12));
    // The row values are the texts "1" to "12". showfields() therefore selects with text too, and
    // intOf() turns the choice back into the number put into the record.
    cboBuZeitKat_zk->setRows(kats);
    cboBuZeitKat_zk->setMaxVisibleItems(12);
    f->addRow(QStringLiteral("Zeitkategorie"), cboBuZeitKat_zk);
    cboEinkKat = new xvaluecombobox(QStringLiteral("cboEinkKat"), kEinkommen, crit);
    f->addRow(QStringLiteral("Einkunftsstufe"), cboEinkKat);
    cboGeschwErm = new xvaluecombobox(QStringLiteral("cboGeschwErm"), kGeschwister, crit);
    cboGeschwErm->setMaxVisibleItems(10);
    f->addRow(QStringLiteral("Geschwister"), cboGeschwErm);
    cboErmGrund = new xvaluecombobox(QStringLiteral("cboErmGrund"), kErmGruende, crit);
    cboErmGrund->setMaxVisibleItems(10);
    f->addRow(QStringLiteral("Ermäßigungsgrund"), cboErmGrund);
    lay->addWidget(crit);

    auto *fees = new QGroupBox(QStringLiteral("Monatsbeiträge"), this);
    auto *g = new QFormLayout(fees);
    g->addRow(new QLabel(QStringLiteral("Elternentgelt"), fees));
    txtBesGeb = new xmoneytextbox(QStringLiteral("txtBesGeb"), fees);
    g->addRow(QStringLiteral("Höchstentgelt"), txtBesGeb);
    txtBesGebErm = new xmoneytextbox(QStringLiteral("txtBesGebErm"), fees);
    g->addRow(QStringLiteral("Einkommensbez."), txtBesGebErm);
    txtDifferenz = new xmoneytextbox(QStringLiteral("txtDifferenz"), fees);
    // The difference is derived by showdifferenz() and is not part of fieldValues(), so it does
    // not enter the record; the user can neither edit it nor reach it with the Tab key.
    txtDifferenz->setReadOnly(true);
    txtDifferenz->setFocusPolicy(Qt::NoFocus);
    g->addRow(QStringLiteral("Differenz"), txtDifferenz);
    txtVerpflGeb = new xmoneytextbox(QStringLiteral("txtVerpflGeb"), fees);
    g->addRow(QStringLiteral("Verpflegungsgeld"), txtVerpflGeb);
    lay->addWidget(fees);

    const QList<xbutton *> b =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen"), u'e'},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
    // The indexes follow the order of the button list above; a button inserted there shifts them.
    cmdOK = b.at(0);
    cmdCancel = b.at(1);
    connect(cmdOK, &QPushButton::clicked, this, [this] { uebernehmen(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(false);
        closeForm();
    });
    // Init() changes the selection more than once; without the check on m_loading each of these
    // changes would read a month.
    connect(cboMonat, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_loading)
            showmonat();
    });
    // textChanged is also sent when code sets the text, so the difference follows both the user's
    // typing and the filling by showfields().
    for (xmoneytextbox *t : {txtBesGeb, txtBesGebErm})
        connect(t, &QLineEdit::textChanged, this, [this] { showdifferenz(); });
}

// Finds the child and the first month, then shows it. The order matters: the list of months must
// be filled before one can be selected, and the voucher must be read before showmonat(), which
// reads by nkindnr.
bool frmEditMFFMonatsdaten::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    m_loading = true;
    cboMonat->fill(2021, 1, 2021, 12);
    cboMonat->setCurrentIndex(-1);
    MffBeleg beleg;
    // For a form opened with a voucher key this is where the child's number comes from. When the
    // voucher cannot be read, nkindnr keeps its value, and the button for taking over is disabled
    // below if that is not positive.
    const bool voucher = readmffbeleg(m_bgnr, beleg);
    if (voucher)
        nkindnr = beleg.kindnr;
    // The month handed over goes first, then the voucher's, then May 2021. A month outside the
    // list gives index -1 and leaves the box without a choice; showmonat() then reads nothing and
    // shows the presets.
    if (!m_zeitraum.isEmpty())
        cboMonat->setCurrentIndex(cboMonat->findText(m_zeitraum));
    else if (voucher && beleg.bmonat > 0)
        cboMonat->setCurrentIndex(cboMonat->findData(formatJM(beleg.bjahr, beleg.bmonat)));
    else
        cboMonat->setCurrentIndex(cboMonat->findData(QStringLiteral("202105")));
    m_loading = false;
    showmonat();
    // Without a stored child there is nothing to keep the fields for.
    if (nkindnr <= 0)
        cmdOK->setEnabled(false);
    ureturnvalue = Value(false);
    // uebernehmen() saves only when leditaction is set, so it is cleared last, after the fields
    // have been filled.
    leditaction = false;
    return true;
}

// The selected entry carries year and month as six digits: "202105" is split into 2021 and 5.
// Without such an entry the outcome is None, which shows the same presets as a month that has no
// record.
void frmEditMFFMonatsdaten::showmonat()
{
    const QString jm = cboMonat->currentData().toString();
    boKindMFF &km = m_km;
    const ReadOutcome read =
        jm.size() == 6 ? km.readmonat(nkindnr, jm.left(4).toInt(), jm.mid(4).toInt()) : ReadOutcome::None;
    const bool stored = read == ReadOutcome::Rows;
    m_stored = stored;
    showfields(stored);
    // A month that could not be read is not taken over as a new one (the reader has told it).
    cmdOK->setEnabled(nkindnr > 0 && read != ReadOutcome::Failed);
}

// Fills the controls from m_km as it stands, without reading the database; the caller must have
// read the month before it passes true.
void frmEditMFFMonatsdaten::showfields(bool stored)
{
    const boKindMFF &km = m_km;
    // The former state is put back at the end instead of a plain false, so a caller that is itself
    // loading stays in that state.
    const bool was = m_loading;
    m_loading = true;
    if (stored) {
        cboBereich->setValue(Value(km.ds.value(QStringLiteral("bereich")).toString().trimmed()));
        cboBuZeitKat_zk->setValue(Value(QString::number(km.ds.value(QStringLiteral("buzeitkat")).toInt())));
        cboEinkKat->setValue(Value(QString::number(km.ds.value(QStringLiteral("einkkat")).toInt())));
        cboGeschwErm->setValue(Value(QString::number(km.ds.value(QStringLiteral("geschword")).toInt())));
        cboErmGrund->setValue(Value(km.ds.value(QStringLiteral("ermgrund")).toString().trimmed()));
        txtBesGeb->setValue(Value(km.ds.value(QStringLiteral("besgeb")).toMoney()));
        txtBesGebErm->setValue(Value(km.ds.value(QStringLiteral("besgeberm")).toMoney()));
        txtVerpflGeb->setValue(Value(km.ds.value(QStringLiteral("verpflgeb")).toMoney()));
    } else {
        // The usual case of a crèche child; the amounts are the user's to enter.
        cboBereich->setValue(Value(QStringLiteral("2")));
        cboBuZeitKat_zk->setValue(Value(QStringLiteral("6")));
        cboEinkKat->setValue(Value(QStringLiteral("3")));
        cboGeschwErm->setValue(Value(QStringLiteral("2")));
        cboErmGrund->setCurrentIndex(-1);
        for (xmoneytextbox *t : {txtBesGeb, txtBesGebErm, txtVerpflGeb})
            t->setValue(Value(Money()));
    }
    m_loading = was;
    showdifferenz();
    // Only a month shown as new needs its starting values, for the comparison in savemonat(). They
    // are read back from the controls through fieldValues(), so that both sides of the comparison
    // are formed the same way.
    m_shown = stored ? QList<std::pair<QString, Value>>() : fieldValues();
}

// savemonat() compares this list with m_shown by position, so the order must be the same for both.
// The names are the record's fields and the keys of the captions there.
QList<std::pair<QString, Value>> frmEditMFFMonatsdaten::fieldValues() const
{
    return {{QStringLiteral("bereich"), Value(cboBereich->value().toString())},
            {QStringLiteral("buzeitkat"), Value(qint64(intOf(cboBuZeitKat_zk)))},
            {QStringLiteral("einkkat"), Value(qint64(intOf(cboEinkKat)))},
            {QStringLiteral("geschword"), Value(qint64(intOf(cboGeschwErm)))},
            {QStringLiteral("ermgrund"), Value(cboErmGrund->value().toString())},
            {QStringLiteral("besgeb"), Value(txtBesGeb->value().toMoney())},
            {QStringLiteral("besgeberm"), Value(txtBesGebErm->value().toMoney())},
            {QStringLiteral("verpflgeb"), Value(txtVerpflGeb->value().toMoney())}};
}

void frmEditMFFMonatsdaten::showdifferenz()
{
    // While one of the amounts cannot be read as money, for instance half typed, the last
    // difference stays. Otherwise 400.00 and 350.00 give 50.00; a higher second amount gives a
    // negative one.
    if (!txtBesGeb->readable() || !txtBesGebErm->readable())
        return;
    txtDifferenz->setValue(Value(txtBesGeb->value().toMoney() - txtBesGebErm->value().toMoney()));
}

// Returns true only when the month has been stored; on false uebernehmen() keeps the form open.
bool frmEditMFFMonatsdaten::savemonat()
{
    const QString jm = cboMonat->currentData().toString();
    if (jm.size() != 6)
        return MsgInfo(QStringLiteral("Bitte wählen Sie den Fördermonat aus!"));
    for (xmoneytextbox *t : {txtBesGeb, txtBesGebErm, txtVerpflGeb})
        if (!t->validate()) {
            // The first amount that fails gets the focus, and the ones after it are not checked in
            // this attempt.
            t->setFocus();
            return false;
        }
    const int year = jm.left(4).toInt();
    const int month = jm.mid(4).toInt();
    // A month shown as stored is stored against the record as it was shown: another
    // workstation's changes in the fields left alone here stay. A month shown as new that
    // another workstation stored meanwhile is stored against an empty record: its fields
    // left alone here keep the other's values, a field both set is refused.
    boKindMFF &km = m_km;
    const QList<std::pair<QString, Value>> values = fieldValues();
    bool meanwhile = false;
    if (!m_stored) {
        const ReadOutcome again = km.readmonat(nkindnr, year, month);
        // Not known whether it is stored: not added a second time (the reader has told it).
        if (again == ReadOutcome::Failed)
            return false;
        meanwhile = again == ReadOutcome::Rows;
        if (meanwhile) {
            km.readAsEmpty();
        } else {
            if (!km.new_())
                return false;
            // Only a record that is really new gets its child, year and month here; one found by
            // the second read already has them.
            km.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
            km.ds.set(QStringLiteral("bjahr"), Value(qint64(year)));
            km.ds.set(QStringLiteral("bmonat"), Value(qint64(month)));
        }
    }
    // For a month stored meanwhile only the fields that differ from the presets are set: a time
    // category left at 6 is skipped, one changed to 8 is set. In the other cases every field is
    // set.
    for (int i = 0; i < values.size(); ++i)
        if (!meanwhile || values.at(i).second != m_shown.value(i).second)
            km.ds.set(values.at(i).first, values.at(i).second);
    // The lookup below uses the field name in lower case, so the keys must be lower case; a field
    // not listed gets an empty caption.
    static const QHash<QString, QString> captions{
        {QStringLiteral("bereich"), QStringLiteral("Bereich")},
        {QStringLiteral("buzeitkat"), QStringLiteral("Zeitkategorie")},
        {QStringLiteral("einkkat"), QStringLiteral("Einkunftsstufe")},
        {QStringLiteral("geschword"), QStringLiteral("Geschwister")},
        {QStringLiteral("ermgrund"), QStringLiteral("Ermäßigungsgrund")},
        {QStringLiteral("besgeb"), QStringLiteral("Höchstentgelt")},
        {QStringLiteral("besgeberm"), QStringLiteral("Einkommensbez.")},
        {QStringLiteral("verpflgeb"), QStringLiteral("Verpflegungsgeld")}};
    // Kept after the refusal: the month is stored now; the fields show the other's values
    // where they were left alone here, the user's where they were set.
    const auto kept = [this, meanwhile] {
        if (!meanwhile)
            return;
        // Without this the next save would read the month again and treat it as one shown as new.
        m_stored = true;
        showfields(true);
    };
    const bool stored = writeuseredit(
        km, [](const QString &f) { return captions.value(f.toLower()); }, [this] { showmonat(); }, {}, kept);
    // A month deleted meanwhile is added again by the next save.
    if (!stored && km.goneMeanwhile())
        m_stored = false;
    return stored;
}

void frmEditMFFMonatsdaten::uebernehmen()
{
    if (!validatePending())
        return;
    // Without an edit nothing is written and the form closes with false, so the caller can tell
    // that there is nothing to reload.
    if (leditaction) {
        if (!savemonat())
            return;
        ureturnvalue = Value(true);
    } else {
        ureturnvalue = Value(false);
    }
    closeForm();
}

// The template arguments after the form are the parameter types of its constructor, here a qint64
// and a QString for the month form; they must change together with it.
void registerMffForms(FormFactory &factory)
{
    registerForm<frmeditmffbeitragsart, qint64, qint64>(factory, QStringLiteral("frmeditmffbeitragsart"));
    registerForm<frmEditMFFMonatsdaten, qint64, QString>(factory, QStringLiteral("frmEditMFFMonatsdaten"));
    registerForm<assmffantrag>(factory, QStringLiteral("assmffantrag"));
}

} // namespace kita
