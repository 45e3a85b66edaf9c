/*
 * Three input forms that change the engine's model data in place: one appends a planned staff
 * line, one rewrites qualification and hours of an existing line, one sets target values by month.
 * Each constructor fills its boxes and connects its buttons; OK checks the input, writes the
 * chosen month range straight into the engine and closes. A refused input shows a message and
 * leaves the form open with the engine untouched. The caller learns from ureturnvalue whether
 * something was written and has to refresh its own view. Months are positions 1 to 12 of the
 * model's year, held by the combo boxes as index 0 to 11.
 */
#include "analysis/forms/modellpersonaldialoge.h"

#include "analysis/analyseabrechnung.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/messages.h"
#include "util/money.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kRangeMessage = QStringLiteral("Die Angaben zur Gültigkeit sind nicht korrekt!");

// The caption is what the user sees, the letter what the staff line stores. The letter travels as
// item data, so it is read back with currentData() and an existing one is located with findData().
struct Qualification
{
    const char16_t *caption;
    char16_t letter;
};
constexpr Qualification kQualifications[] = {
    {u"Fachkraft", u'F'}, {u"Ergänzungskraft", u'E'}, {u"Zusatzkraft", u'Z'}, {u"Schwerpunktkraft", u'S'}};

// The list is kept from September on. Mode "K" rotates it: mid(4) gives Januar to August and
// mid(0, 4) appends September to Dezember, so position 1 is Januar instead of September. The
// chosen index plus one is used directly as the engine's month, so this order has to agree with
// the engine's arrays for that mode.
QStringList monthNames(const QString &mode)
{
    QStringList didi{QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"),
                     QStringLiteral("Dezember"),  QStringLiteral("Januar"),  QStringLiteral("Februar"),
                     QStringLiteral("März"),      QStringLiteral("April"),   QStringLiteral("Mai"),
                     QStringLiteral("Juni"),      QStringLiteral("Juli"),    QStringLiteral("August")};
    if (mode != u"K")
        return didi;
    return didi.mid(4) + didi.mid(0, 4);
}

QComboBox *qualiBox(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cboQuali"));
    for (const Qualification &q : kQualifications)
        c->addItem(QString::fromUtf16(q.caption), QString(QChar(q.letter)));
    return c;
}

xmoneytextbox *hoursBox(QWidget *parent, const QString &name)
{
    auto *b = new xmoneytextbox(name, parent);
    b->lmustfield = true;
    return b;
}

// The months of the model's year, the first and last one chosen.
void monthBoxes(QFormLayout *form, QWidget *parent, const QString &mode, int from, int to, QComboBox **von,
                QComboBox **bis)
{
    *von = new QComboBox(parent);
    (*von)->setObjectName(QStringLiteral("cboVon"));
    *bis = new QComboBox(parent);
    (*bis)->setObjectName(QStringLiteral("cboBis"));
    (*von)->addItems(monthNames(mode));
    (*bis)->addItems(monthNames(mode));
    (*von)->setCurrentIndex(from - 1);
    (*bis)->setCurrentIndex(to - 1);
    form->addRow(QStringLiteral("Monat von"), *von);
    form->addRow(QStringLiteral("Monat bis"), *bis);
}

// The weekly hours of the box: empty, unreadable and, as the stored field holds two
// places before the comma, 100 hours or more are refused with a message.
bool weeklyHours(const xmoneytextbox *box, double *hours)
{
    // Unreadable text is reported first, then an empty box, so value() is converted only for an
    // entry that can be read.
    const QString error = box->entryerror();
    if (!error.isEmpty())
        return MsgInfo(error) && false;
    if (box->text().trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie die Wochenstunden ein.")) && false;
    // Compared as Money, with 0 allowed and 100 not: 99,99 passes, 100,00 is refused. The caller's
    // variable is written only after the last test, so a false result leaves it as it was.
    const Money v = box->value().toMoney();
    if (v < Money() || v >= Money::fromDouble(100.0))
        return MsgInfo(QStringLiteral("Bitte geben Sie eine Wochenstundenzahl von 0 bis 99,99 ein.")) &&
               false;
    *hours = v.toDouble();
    return true;
}

} // namespace

frmaddpersonal::frmaddpersonal(boanalyseabrechnung &engine) : m_engine(engine)
{
    presetDialog(*this, QStringLiteral("frmaddpersonal"), QStringLiteral("Personal hinzufügen"),
                 Value(false));
    lescapecloses = true;
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    form->addRow(new QLabel(QStringLiteral("Anstellungsvorgaben"), this));
    cboQuali = qualiBox(this);
    form->addRow(QStringLiteral("Qualifikation"), cboQuali);
    txtStunden = hoursBox(this, QStringLiteral("txtStunden"));
    txtStunden->setValue(Value(Money::fromDouble(39.0)));
    form->addRow(QStringLiteral("Wochenstunden"), txtStunden);
    form->addRow(new QLabel(QStringLiteral("Gültig für"), this));
    // The range is preset to the whole year, so accepting the form as it opens adds a line with
    // "F" and 39 hours in all 12 months.
    monthBoxes(form, this, engine.cabrmode, 1, kAnalysisMonths, &cboVon, &cboBis);
    const QList<xbutton *> row =
        addButtonRow(outer, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Personal hinzufügen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
    connect(row[0], &QPushButton::clicked, this, [this] {
        if (store()) {
            ureturnvalue = Value(true);
            closeForm();
        }
    });
    connect(row[1], &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(false);
        closeForm();
    });
}

bool frmaddpersonal::store()
{
    const int from = cboVon->currentIndex() + 1, to = cboBis->currentIndex() + 1;
    if (from > to)
        return MsgInfo(kRangeMessage) && false;
    double hours = 0;
    if (!weeklyHours(txtStunden, &hours))
        return false;
    const QString q = cboQuali->currentData().toString();
    AnalysisStaffLine l;
    l.name = QStringLiteral("Neue/r Mitarbeiter/in");
    // One blank per month, so quali[m - 1] is a valid index and months outside the range stay
    // without a qualification. Months 3 to 5 with "E" give two blanks, "EEE" and seven blanks,
    // with hours at indexes 2 to 4.
    l.quali = QString(kAnalysisMonths, u' ');
    l.kquali = l.quali;
    l.mabid = 1;
    for (int m = from; m <= to; ++m) {
        l.quali[m - 1] = q.at(0);
        l.hours[size_t(m - 1)] = hours;
    }
    l.status = QStringLiteral("A");
    m_engine.apersonal << l;
    return true;
}

// The line must be a valid index into the engine's staff lines; only the month is clamped. The
// index is kept instead of a reference, which could dangle if the list were reallocated.
frmeditpersonal::frmeditpersonal(int line, int month, boanalyseabrechnung &engine)
    : m_engine(engine), m_line(line), m_month(std::clamp(month, 1, kAnalysisMonths))
{
    presetDialog(*this, QStringLiteral("frmeditpersonal"), QStringLiteral("Personal bearbeiten"),
                 Value(false));
    lescapecloses = true;
    const AnalysisStaffLine &p = engine.apersonal.at(line);
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    form->addRow(new QLabel(QStringLiteral("Anstellungsvorgaben"), this));
    cboQuali = qualiBox(this);
    const QString q = p.quali.mid(m_month - 1, 1).trimmed();
    // A month without a qualification shows none.
    m_startQuali = q.isEmpty() ? -1 : cboQuali->findData(q);
    cboQuali->setCurrentIndex(m_startQuali);
    form->addRow(QStringLiteral("Qualifikation"), cboQuali);
    txtStunden = hoursBox(this, QStringLiteral("txtStunden"));
    txtStunden->setValue(Value(Money::fromDouble(p.hours[size_t(m_month - 1)])));
    // Taken from the box after setValue(), so that takeover() compares two texts in the box's own
    // format and not a text with the stored number.
    m_startHours = txtStunden->text();
    form->addRow(QStringLiteral("Wochenstunden"), txtStunden);
    form->addRow(new QLabel(QStringLiteral("Übernehmen für"), this));
    monthBoxes(form, this, engine.cabrmode, m_month, m_month, &cboVon, &cboBis);
    const QList<xbutton *> row =
        addButtonRow(outer, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
    connect(row[0], &QPushButton::clicked, this, [this] { takeover(); });
    connect(row[1], &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(false);
        closeForm();
    });
}

void frmeditpersonal::takeover()
{
    const int from = cboVon->currentIndex() + 1, to = cboBis->currentIndex() + 1;
    ureturnvalue = Value(false);
    // A form left as it opened closes before any check, with false as the result. Changing the
    // range alone is a change: the values of the month that was opened are then written to the
    // other months too.
    if (cboQuali->currentIndex() == m_startQuali && txtStunden->text() == m_startHours && from == m_month &&
        to == m_month) {
        closeForm();
        return;
    }
    if (from > to) {
        MsgInfo(kRangeMessage);
        return;
    }
    double hours = 0;
    if (!weeklyHours(txtStunden, &hours))
        return;
    const QString q = cboQuali->currentData().toString();
    AnalysisStaffLine &p = m_engine.apersonal[m_line];
    // Indexing below needs a character for each month; a shorter text is filled with blanks up to
    // 12.
    p.quali = p.quali.leftJustified(kAnalysisMonths, u' ');
    bool changed = false;
    for (int m = from; m <= to; ++m) {
        // With nothing chosen in the box the letter is a blank, so a month without a qualification
        // can get new hours and still have none.
        const QChar letter = q.isEmpty() ? QChar(u' ') : q.at(0);
        // Only months that differ are written. If the range already holds the same letter and
        // hours, the status stays as it is and the result is false.
        if (p.quali.at(m - 1) != letter || p.hours[size_t(m - 1)] != hours) {
            p.quali[m - 1] = letter;
            p.hours[size_t(m - 1)] = hours;
            changed = true;
        }
    }
    if (changed)
        p.status = QStringLiteral("A");
    ureturnvalue = Value(changed);
    closeForm();
}

// Any kind other than "SAS" is handled as the skilled-staff quota, here and in takeover().
frmeditsollasfkq::frmeditsollasfkq(const QString &kind, int month, boanalyseabrechnung &engine)
    : m_engine(engine), m_kind(kind)
{
    const bool key = kind == u"SAS";
    const int m = std::clamp(month, 1, kAnalysisMonths);
    presetDialog(*this, QStringLiteral("frmeditsollasfkq"),
                 key ? QStringLiteral("Sollanstellungsschlüssel") : QStringLiteral("Sollfachkraftquote"),
                 Value(false));
    lescapecloses = true;
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    txtWert = new xmoneytextbox(QStringLiteral("txtWert"), this);
    // The target arrays have 13 places and are indexed by the month position itself, unlike the
    // hours of a staff line, which start at 0.
    const double v = key ? engine.asollas[size_t(m)] : engine.asollfkq[size_t(m)];
    txtWert->setValue(Value(Money::fromDouble(v)));
    form->addRow(key ? QStringLiteral("Sollanstellungsschlüssel") : QStringLiteral("Sollfachkraftquote in %"),
                 txtWert);
    form->addRow(new QLabel(QStringLiteral("Übernehmen für"), this));
    monthBoxes(form, this, engine.cabrmode, m, m, &cboVon, &cboBis);
    const QList<xbutton *> row =
        addButtonRow(outer, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
    connect(row[0], &QPushButton::clicked, this, [this] { takeover(); });
    connect(row[1], &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(false);
        closeForm();
    });
}

void frmeditsollasfkq::takeover()
{
    const int from = cboVon->currentIndex() + 1, to = cboBis->currentIndex() + 1;
    if (from > to) {
        MsgInfo(kRangeMessage);
        return;
    }
    const QString error = txtWert->entryerror();
    if (!error.isEmpty()) {
        MsgInfo(error);
        return;
    }
    const Money v = txtWert->value().toMoney();
    // 0 is accepted and takes a target away again, since the result grid treats only values above
    // 0 as targets.
    if (v < Money() || v >= Money::fromDouble(1000.0)) {
        MsgInfo(QStringLiteral("Bitte geben Sie einen Wert von 0 bis 999,99 ein."));
        return;
    }
    // Months 2 to 4 write places 2, 3 and 4 of the chosen array; the other months keep their
    // targets.
    std::array<double, 13> &target = m_kind == u"SAS" ? m_engine.asollas : m_engine.asollfkq;
    bool changed = false;
    for (int m = from; m <= to; ++m)
        if (target[size_t(m)] != v.toDouble()) {
            target[size_t(m)] = v.toDouble();
            changed = true;
        }
    ureturnvalue = Value(changed);
    closeForm();
}

} // namespace kita
