/*
 * Lets the user narrow an analysis to the bookings of one criterion and change the three funding
 * figures of the caller. select() runs the dialog modally; uebernehmen() and abbruch() are its two
 * ways to finish, and both pass through takekennzahlen(), which writes the figures straight into
 * the caller's object. The filter is first assembled in m_built by setfilter() and copied to the
 * caller's result only on acceptance. The chosen flag tells select() which way was taken.
 */
#include "analysis/forms/frmsetanalysefilter.h"

#include "children/childsettings.h"
#include "data/likepattern.h"
#include "data/odbc.h"
#include "kitayear/buchungsfaktoren.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// The booking fields the search text is looked for in: field and label.
const QList<QPair<QString, QString>> kSuchfelder = {
    {QStringLiteral("bemerk"), QStringLiteral("Buchungsanmerk.")},
    {QStringLiteral("bez"), QStringLiteral("Zeitbeschreibung")},
};

// Pattern escaping needs a dialect even without a server connection, so "sqlite" stands in when
// there is none.
QString dialect()
{
    Connection *c = serverConnection();
    return c ? c->dialect() : QStringLiteral("sqlite");
}

} // namespace

// Keeps the reference and both pointers for as long as the dialog lives, so what they refer to
// must outlive it. Nothing is written to result or chosen here, only when the dialog is finished.
frmsetanalysefilter::frmsetanalysefilter(Foerderkennzahlen &kennzahlen, AnalyseFilter *result, bool *chosen)
    : m_kennzahlen(kennzahlen), m_result(result), m_chosen(chosen)
{
    presetDialog(*this, QStringLiteral("frmsetanalysefilter"), QStringLiteral("Filter setzen"));
    cmoduleid = QStringLiteral("analyse");
    auto *lay = new QVBoxLayout(this);

    auto *filter = new QGroupBox(QStringLiteral("Filter für die Analyse setzen"), this);
    auto *fg = new QGridLayout(filter);
    lay->addWidget(filter);
    cboBuchungskriterien =
        new xselectareacombobox(QStringLiteral("cboBuchungskriterien"), QStringLiteral("dsfbugew"), filter);
    // No criterion is chosen until the user picks one (also the single "Alle").
    cboBuchungskriterien->setCurrentIndex(-1);
    // The booking-time categories in their order, as the booking offers them.
    cboZeitkat = new xcombobox(QStringLiteral("cboBuZeitKat"), filter);
    QList<QPair<Value, QString>> kats;
    const bobuchungsfaktoren bf;
    // Each row carries its category number as value, which setfilter() later binds against
    // b.buzeitkat.
    for (int k = 1; k <= 12; ++k)
        kats.append({Value(qint64(k)), bf.getzeitkatbez(k, QStringLiteral("L"), 12)});
    cboZeitkat->setRows(kats);
    // The index must be -1 after the rows are set: setfilter() takes any index from 0 up as a
    // chosen category, which would also hide the municipality and the search text below it.
    cboZeitkat->setCurrentIndex(-1);
    cboGemeinde = new xuniversalcombobox(QStringLiteral("cboGemnr_ge"), filter);
    cboGemeinde->setCurrentIndex(-1);
    cboSuchfeld = new xcombobox(QStringLiteral("cboSuchfeld"), filter);
    QList<QPair<Value, QString>> rows;
    for (const auto &[field, label] : kSuchfelder)
        rows.append({Value(field), label});
    cboSuchfeld->setRows(rows);
    // Preselects the search field used last. A stored name that matches no entry of kSuchfelder
    // leaves the index at 0, so "bemerk" is offered.
    const QString stored = formSetting(childSettingDefs().suchfeldkibu).toString();
    int at = 0;
    for (int i = 0; i < kSuchfelder.size(); ++i)
        if (kSuchfelder.at(i).first == stored)
            at = i;
    cboSuchfeld->setCurrentIndex(at);
    // Connected after the preselection, so that opening the dialog does not write the setting
    // back; only a later change does. The range check keeps an index of -1 from reaching the list.
    connect(cboSuchfeld, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < kSuchfelder.size())
            storeFormSetting(childSettingDefs().suchfeldkibu, kSuchfelder.at(i).first);
    });
    txtSuche = new xtextbox(QStringLiteral("txtSuche"), filter);
    txtSuche->setStatusTip(QStringLiteral("Suche nach Ausdruck im Anmerkungsfeld zur Buchung"));
    fg->addWidget(new QLabel(QStringLiteral("Buchungskriterien"), filter), 0, 0);
    fg->addWidget(cboBuchungskriterien, 0, 1, 1, 2);
    fg->addWidget(new QLabel(QStringLiteral("Stundenkategorie"), filter), 1, 0);
    fg->addWidget(cboZeitkat, 1, 1, 1, 2);
    fg->addWidget(new QLabel(QStringLiteral("Zuschussgemeinde"), filter), 2, 0);
    fg->addWidget(cboGemeinde, 2, 1, 1, 2);
    fg->addWidget(cboSuchfeld, 3, 0);
    fg->addWidget(txtSuche, 3, 1, 1, 2);

    auto *figures = new QGroupBox(QStringLiteral("Analyse mit abweichenden Kennzahlen berechnen"), this);
    auto *kg = new QGridLayout(figures);
    lay->addWidget(figures);
    txtBasiswert = new xmoneytextbox(QStringLiteral("txtBasiswert"), figures);
    txtQualitaetsbonus = new xmoneytextbox(QStringLiteral("txtQualitaetsbonus"), figures);
    txtAnstellungsschluessel = new xmoneytextbox(QStringLiteral("txtAnstellungsschluessel"), figures);
    // The boxes start with the figures in force, so a box left alone hands back the figure it was
    // given.
    txtBasiswert->setValue(Value(m_kennzahlen.basiswert));
    txtQualitaetsbonus->setValue(Value(m_kennzahlen.qualitaetsbonus));
    // The staffing key is a double but is edited in a money box, hence the conversion here and the
    // reverse one in takekennzahlen().
    txtAnstellungsschluessel->setValue(Value(Money::fromDouble(m_kennzahlen.anstellungsschluessel)));
    kg->addWidget(new QLabel(QStringLiteral("Abweichenden Basiswert verwenden"), figures), 0, 0);
    kg->addWidget(txtBasiswert, 0, 1);
    kg->addWidget(new QLabel(QStringLiteral("Abweichenden Qualitätsbonus verwenden"), figures), 1, 0);
    kg->addWidget(txtQualitaetsbonus, 1, 1);
    kg->addWidget(new QLabel(QStringLiteral("Abweichender Mindestanstellungsschlüssel"), figures), 2, 0);
    kg->addWidget(txtAnstellungsschluessel, 2, 1);

    OkCancelRow row;
    row.ok = {QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")};
    row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
    const OkCancel b = addOkCancel(lay, this, row);
    connect(b.ok, &QPushButton::clicked, this, [this] { uebernehmen(); });
    connect(b.cancel, &QPushButton::clicked, this, [this] { abbruch(); });
}

// The flag starts as false, so only uebernehmen() can make this return true. After abbruch() the
// caller's result is an empty filter, not the one passed in.
bool frmsetanalysefilter::select(Foerderkennzahlen &kennzahlen, AnalyseFilter &result)
{
    bool chosen = false;
    runModal(std::make_unique<frmsetanalysefilter>(kennzahlen, &result, &chosen));
    return chosen;
}

// Each box is taken on its own: a readable one is stored even if another is not, and an unreadable
// one leaves its figure unchanged. With the base value unreadable and the other two readable, both
// of those are stored and the return value is false.
bool frmsetanalysefilter::takekennzahlen(bool report)
{
    bool all = true;
    const auto take = [&](xmoneytextbox *box, auto &&store) {
        if (box->readable()) {
            store(box->value().toMoney());
            return;
        }
        // `all` is still true only at the first unreadable box, so several bad entries give one
        // message and the focus goes to the first of them.
        if (report && all) {
            MsgInfo(box->entryerror());
            box->setFocus();
        }
        all = false;
    };
    take(txtBasiswert, [this](Money m) { m_kennzahlen.basiswert = m; });
    take(txtQualitaetsbonus, [this](Money m) { m_kennzahlen.qualitaetsbonus = m; });
    take(txtAnstellungsschluessel, [this](Money m) { m_kennzahlen.anstellungsschluessel = m.toDouble(); });
    return all;
}

// Only one criterion counts, in the order booking criterion, hour category, municipality, search
// text; the later ones are ignored once an earlier one is chosen. Each call starts from an empty
// m_built, so nothing of a previous attempt remains.
bool frmsetanalysefilter::setfilter()
{
    m_built = AnalyseFilter();
    bool built = false;
    if (cboBuchungskriterien->currentIndex() >= 0) {
        // A chosen view ends the search, also one without a condition; its condition is
        // an expression of the program's definitions, checked when the list was read.
        m_built.condition = cboBuchungskriterien->getwherestr();
        m_built.name = QStringLiteral("Buchungskriterium '") + cboBuchungskriterien->currentText() + u'\'';
        // A view with a blank condition does not count as a filter. The name just set is then
        // discarded below, and the deviating figures alone decide the result.
        built = !m_built.condition.trimmed().isEmpty();
    } else if (cboZeitkat->currentIndex() >= 0) {
        m_built.condition = QStringLiteral("b.buzeitkat = ?");
        m_built.params = {Value(qint64(cboZeitkat->value().toInt()))};
        m_built.name = QStringLiteral("Stundenkategorie '") + cboZeitkat->currentText() + u'\'';
        built = true;
    } else if (cboGemeinde->currentIndex() >= 0) {
        m_built.condition = QStringLiteral("b.gemnr = ?");
        m_built.params = {Value(qint64(cboGemeinde->value().toInt()))};
        m_built.name = QStringLiteral("Zuschussgemeinde '") + cboGemeinde->currentText() + u'\'';
        built = true;
    } else if (const QString text = txtSuche->text().trimmed(); !text.isEmpty()) {
        // An index of -1 falls back to the first search field, since at() must not be given a
        // negative index.
        const int i = std::max(0, cboSuchfeld->currentIndex());
        // The text is a value of the query, matched literally.
        m_built.condition =
            QStringLiteral("b.") + kSuchfelder.at(i).first + QStringLiteral(" LIKE ?") + likeEscapeClause();
        // The pattern is escaped for the connection's dialect and belongs together with
        // likeEscapeClause() in the condition; changing one without the other would alter how %
        // and _ in the text are matched. The column name comes from kSuchfelder, so only the bound
        // value holds what was typed.
        m_built.params = {Value(containsPattern(text, dialect()))};
        m_built.name = kSuchfelder.at(i).second + QStringLiteral(" enthält '") + text + u'\'';
        built = true;
    }
    if (!built) {
        m_built = AnalyseFilter();
        // Deviating figures are enough to accept the dialog: the filter then has a name but
        // neither condition nor parameters.
        if (m_kennzahlen.isSet()) {
            m_built.name = QStringLiteral("Abweichende Förderfaktoren");
            built = true;
        }
    }
    return built;
}

// The figures have to be taken before setfilter(), which asks m_kennzahlen whether they are set.
// On either early return the dialog stays open, while figures already stored remain stored.
void frmsetanalysefilter::uebernehmen()
{
    if (!takekennzahlen(true))
        return;
    if (!setfilter()) {
        MsgInfo(QStringLiteral("Sie haben kein Filterkriterium ausgewählt!"));
        return;
    }
    *m_result = m_built;
    *m_chosen = true;
    closeForm();
}

// Returning true marks the key as handled. Escape with a modifier goes to the base form like every
// other key.
bool frmsetanalysefilter::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Escape leaves as "Abbruch" does, taking the figures typed.
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        abbruch();
        return true;
    }
    return xform::previewKey(key, modifiers);
}

// Passes false so that an unreadable box neither shows a message nor keeps the dialog from
// closing.
void frmsetanalysefilter::abbruch()
{
    // The figures stay in force however the dialog is left; an entry that cannot be
    // taken keeps the figure it had.
    takekennzahlen(false);
    *m_result = AnalyseFilter();
    *m_chosen = false;
    closeForm();
}

} // namespace kita
