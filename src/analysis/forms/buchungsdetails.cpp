/*
 * Edits one month's booking of a child line and packs it back into the line's position-coded
 * texts. The dialog's constructor reads the line through BookingDetails::of and presets the
 * controls; on OK, store() gathers the controls into a fresh BookingDetails, and apply() writes it
 * into the same line of the engine. Weighting, category, area, funding and the two subsidy flags
 * belong to a month, while pre-course, holiday category and holiday days belong to the whole line.
 * of() and apply() must agree on each position and code.
 */
#include "analysis/forms/buchungsdetails.h"

#include "analysis/analyseabrechnung.h"
#include "kitayear/buchungsfaktoren.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kita {

namespace {

// Caption and weighting code for each entry of the weighting list. The constructor turns the code
// into the stored letter with gewstr2gewid; the blank pair stands for no booking and has to stay
// first, because index 0 is the fallback when the stored letter is not found.
const char16_t *const kWeightings[][2] = {{u"", u""},
                                          {u"Regelkind", u"R"},
                                          {u"Schulkind", u"S"},
                                          {u"Unter drei", u"U"},
                                          {u"Migration", u"M"},
                                          {u"Migration - Schulkind", u"MS"},
                                          {u"Migration - Unter drei", u"MU"},
                                          {u"Integrativ", u"B"},
                                          {u"Integrativ - Schulkind", u"BS"},
                                          {u"Integrativ - Unter drei", u"BU"},
                                          {u"Integrativ - Migration", u"BM"}};

QChar at(const QString &s, int i, QChar def)
{
    return i >= 0 && i < s.size() ? s.at(i) : def;
}

// Sets character i of s, padding it with pad as far as needed.
void put(QString &s, int i, QChar c, QChar pad)
{
    // leftJustified pads on the right: for s "12", i 4 and pad '0' the text becomes "12000" before
    // its last character is set.
    if (s.size() <= i)
        s = s.leftJustified(i + 1, pad);
    s[i] = c;
}

QString didiText(int y)
{
    return QString::number(y) + u'/' + QString::number(y + 1);
}

} // namespace

BookingDetails BookingDetails::of(const AnalysisChildLine &line, int month)
{
    BookingDetails d;
    // Two digits per month: month 3 reads characters 6 and 7, so "07" there gives category 7.
    // Blank, missing or non-numeric text gives 0, no booking.
    d.category = line.zeit.mid(2 * month, 2).toInt();
    const QChar g = at(line.gew, month, u' ');
    d.gewid = g == u' ' ? QString() : QString(g);
    // digitValue() is -1 for anything but a digit; that and the '0' written for an unbooked month
    // both end as area 1, which keeps the area in 1 to 3 for the constructor's list index.
    const int area = at(line.ber, month, u'1').digitValue();
    d.area = area >= 1 && area <= 3 ? area : 1;
    // Only a booked month can be unfunded; there any character but J counts as not funded, while a
    // text too short to reach the month counts as J.
    d.notFunded = d.category > 0 && at(line.foerd, month, u'J') != u'J';
    // The digit adds 1 for the subsidy and 2 for the district funding, so 3 means both and 0
    // neither.
    const int digit = at(line.monpar, month, u'0').digitValue();
    d.subsidy = digit == 1 || digit == 3;
    d.district = digit == 2 || digit == 3;
    const int pre = at(line.monpar, kAnalysisMonths, u'0').digitValue();
    d.precourse = pre > 0 ? pre : 0;
    d.holidayCategory = line.holidayCategory();
    d.holidayDays = line.ferientage;
    return d;
}

void BookingDetails::apply(AnalysisChildLine &line, int month, bool restOfYear) const
{
    // A booking needs both a category and a weighting. If either is missing, the month is written
    // as unbooked throughout: "00", blank weighting, area 0, blank funding, flags 0. The values of
    // the whole line are stored all the same.
    const bool booked = category > 0 && !gewid.isEmpty();
    const QString cat = QString::number(booked ? category : 0).rightJustified(2, u'0');
    const int last = restOfYear ? kAnalysisMonths - 1 : month;
    // replace() does not pad, so the text must already reach the last month; otherwise a pair
    // would land at the wrong place or nowhere.
    if (line.zeit.size() < 2 * kAnalysisMonths)
        line.zeit = line.zeit.leftJustified(2 * kAnalysisMonths, u'0');
    for (int m = month; m <= last; ++m) {
        line.zeit.replace(2 * m, 2, cat);
        put(line.gew, m, booked ? gewid.at(0) : QChar(u' '), u' ');
        put(line.ber, m, booked ? QChar(u'0' + area) : QChar(u'0'), u'0');
        put(line.foerd, m, booked ? (notFunded ? QChar(u'N') : QChar(u'J')) : QChar(u' '), u' ');
        put(line.monpar, m, QChar(u'0' + (booked ? int(subsidy) + 2 * int(district) : 0)), u'0');
    }
    // The holiday bookings' category stands in characters 25 and 26 of the time text,
    // the pre-course at position 13 of the month parameters.
    line.zeit =
        line.zeit.left(2 * kAnalysisMonths) + QString::number(holidayCategory).rightJustified(2, u'0');
    put(line.monpar, kAnalysisMonths, QChar(u'0' + precourse), u'0');
    line.ferientage = holidayDays;
    // A line marked N keeps that mark; any other status becomes A, even when the details written
    // equal the old ones.
    if (line.status != u"N")
        line.status = QStringLiteral("A");
}

// Keeps the engine by reference and the line by index, so the engine must outlive the dialog and
// akibu must keep its order while the dialog is open.
frmeditbuchungsdaten::frmeditbuchungsdaten(boanalyseabrechnung &engine, int line, int month)
    : m_engine(engine), m_line(line), m_month(month)
{
    presetDialog(*this, QStringLiteral("frmeditbuchungsdaten"), QStringLiteral("Buchungsdetails"),
                 Value(false));
    lescapecloses = true;
    const AnalysisChildLine &l = engine.akibu.at(line);
    const BookingDetails d = BookingDetails::of(l, month);
    bobuchungsfaktoren &bf = *engine.obf;
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(l.name.trimmed(), this));
    auto *form = new QFormLayout;
    outer->addLayout(form);
    cboGewichtung = new QComboBox(this);
    cboGewichtung->setObjectName(QStringLiteral("cboGewichtung"));
    for (const auto &w : kWeightings) {
        const QString code = QString::fromUtf16(w[1]);
        cboGewichtung->addItem(QString::fromUtf16(w[0]), code.isEmpty() ? QString() : bf.gewstr2gewid(code));
    }
    cboGewichtung->setCurrentIndex(std::max(0, cboGewichtung->findData(d.gewid)));
    form->addRow(QStringLiteral("Gewichtung"), cboGewichtung);
    cboZeitkat = new QComboBox(this);
    cboZeitkat->setObjectName(QStringLiteral("cboZeitkat"));
    cboFerienZeitkat = new QComboBox(this);
    cboFerienZeitkat->setObjectName(QStringLiteral("cboFerienZeitkat"));
    for (QComboBox *c : {cboZeitkat, cboFerienZeitkat}) {
        c->addItem(QString(), 0);
        for (int k = 1; k <= 12; ++k)
            c->addItem(bf.getzeitkatbez(k), k);
    }
    cboZeitkat->setCurrentIndex(std::max(0, cboZeitkat->findData(d.category)));
    cboFerienZeitkat->setCurrentIndex(std::max(0, cboFerienZeitkat->findData(d.holidayCategory)));
    form->addRow(QStringLiteral("Zeitkategorie"), cboZeitkat);
    cboBereich = new QComboBox(this);
    cboBereich->setObjectName(QStringLiteral("cboBereich"));
    cboBereich->addItem(QStringLiteral("Kindergarten"), 1);
    cboBereich->addItem(QStringLiteral("Krippe"), 2);
    cboBereich->addItem(QStringLiteral("Hort"), 3);
    // The index is the area less one, so the three entries must stay in the order of their codes.
    cboBereich->setCurrentIndex(d.area - 1);
    form->addRow(QStringLiteral("Bereich"), cboBereich);
    chkKeineFoerderung = new QCheckBox(QStringLiteral("keine Förderung"), this);
    chkKeineFoerderung->setObjectName(QStringLiteral("chkKeineFoerderung"));
    chkKeineFoerderung->setChecked(d.notFunded);
    chkZuschuss = new QCheckBox(QStringLiteral("Elternbeitragszuschuss"), this);
    chkZuschuss->setObjectName(QStringLiteral("chkZuschuss"));
    chkZuschuss->setChecked(d.subsidy);
    chkBezirk = new QCheckBox(QStringLiteral("Bezirksförderung"), this);
    chkBezirk->setObjectName(QStringLiteral("chkBezirk"));
    chkBezirk->setChecked(d.district);
    form->addRow(chkKeineFoerderung);
    form->addRow(chkZuschuss);
    form->addRow(chkBezirk);
    cboVorkurs = new QComboBox(this);
    cboVorkurs->setObjectName(QStringLiteral("cboVorkurs"));
    const int y = engine.nabrjahr;
    cboVorkurs->addItem(QString(), 0);
    cboVorkurs->addItem(QStringLiteral("KGJ ") + didiText(y - 1), 1);
    // Mode K covers a calendar year and thus parts of two kita years: for 2024, code 1 is
    // 2023/2024, code 2 is 2024/2025 and code 3 is both. Other modes offer just the first.
    if (engine.cabrmode == u"K") {
        cboVorkurs->addItem(QStringLiteral("KGJ ") + didiText(y), 2);
        cboVorkurs->addItem(QStringLiteral("KGJ ") + didiText(y - 1) + QStringLiteral(" und ") + didiText(y),
                            3);
    }
    cboVorkurs->setCurrentIndex(std::max(0, cboVorkurs->findData(d.precourse)));
    form->addRow(QStringLiteral("Vorkurs"), cboVorkurs);
    form->addRow(new QLabel(QStringLiteral("Ferienbuchung"), this));
    form->addRow(QStringLiteral("Zeitkategorie"), cboFerienZeitkat);
    txtFerientage = new QSpinBox(this);
    txtFerientage->setObjectName(QStringLiteral("txtFerientage"));
    txtFerientage->setRange(0, 99);
    txtFerientage->setValue(d.holidayDays);
    form->addRow(QStringLiteral("Buchungstage"), txtFerientage);
    chkRest = new QCheckBox(engine.cabrmode == u"K" ? QStringLiteral("bis zum Ende des Kalenderjahres")
                                                    : QStringLiteral("bis zum Ende des Kitajahres"),
                            this);
    chkRest->setObjectName(QStringLiteral("chkRest"));
    form->addRow(chkRest);
    const QList<xbutton *> row =
        addButtonRow(outer, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
    connect(row[0], &QPushButton::clicked, this, [this] { store(); });
    connect(row[1], &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(false);
        closeForm();
    });
}

void frmeditbuchungsdaten::store()
{
    // Each field is taken from its control, since apply() overwrites the line with all of them; a
    // field left at its default would replace the stored value.
    BookingDetails d;
    d.gewid = cboGewichtung->currentData().toString();
    d.category = cboZeitkat->currentData().toInt();
    d.area = cboBereich->currentData().toInt();
    d.notFunded = chkKeineFoerderung->isChecked();
    d.subsidy = chkZuschuss->isChecked();
    d.district = chkBezirk->isChecked();
    d.precourse = cboVorkurs->currentData().toInt();
    d.holidayCategory = cboFerienZeitkat->currentData().toInt();
    d.holidayDays = txtFerientage->value();
    d.apply(m_engine.akibu[m_line], m_month, chkRest->isChecked());
    ureturnvalue = Value(true);
    closeForm();
}

} // namespace kita
