/*
 * Builds a dialog that adds a group of identical planned children to an analysis model. The chosen
 * weighting decides which of the other fields are shown and presets some of them; on OK the fields
 * are gathered into one request, plannedLines turns it into child lines, and these are appended to
 * the engine's list. The engine is held by reference and must outlive the dialog. Its year and
 * mode are read only while the dialog is built, so they must be set before.
 */
#include "analysis/forms/addkinder.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/modellzellen.h"
#include "kitayear/buchungsfaktoren.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kita {

namespace {

// The caption is what the user sees; the code is kept as the item's data, goes to gewstr2gewid and
// is searched for the letters U, S and B by weightingchanged.
struct Weighting
{
    const char16_t *caption;
    const char16_t *code;
};
// The first entry is the one selected when the dialog opens. A new code containing U, S or B takes
// on the field rules tied to that letter.
constexpr Weighting kWeightings[] = {{u"Regelkind", u"R"},
                                     {u"Schulkind", u"S"},
                                     {u"Unter drei", u"U"},
                                     {u"Migration", u"M"},
                                     {u"Migration - Schulkind", u"MS"},
                                     {u"Migration - Unter drei", u"MU"},
                                     {u"Integrativ", u"B"},
                                     {u"Integrativ - Schulkind", u"BS"},
                                     {u"Integrativ - Unter drei", u"BU"},
                                     {u"Integrativ - Migration", u"BM"}};

// The year a Didi year begins in, written with its successor: 2014 gives "2014/2015".
QString didiText(int y)
{
    return QString::number(y) + u'/' + QString::number(y + 1);
}

} // namespace

frmaddkinder::frmaddkinder(boanalyseabrechnung &engine) : m_engine(engine)
{
    presetDialog(*this, QStringLiteral("frmaddkinder"), QStringLiteral("Kinder hinzufügen"), Value(false));
    lescapecloses = true;
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    txtAnzahl = new QSpinBox(this);
    txtAnzahl->setObjectName(QStringLiteral("txtAnzahl"));
    txtAnzahl->setRange(0, 99);
    txtAnzahl->setValue(1);
    form->addRow(QStringLiteral("Anzahl Kinder"), txtAnzahl);
    cboGewichtung = new QComboBox(this);
    cboGewichtung->setObjectName(QStringLiteral("cboGewichtung"));
    for (const Weighting &w : kWeightings)
        cboGewichtung->addItem(QString::fromUtf16(w.caption), QString::fromUtf16(w.code));
    form->addRow(QStringLiteral("Gewichtung"), cboGewichtung);
    form->addRow(new QLabel(QStringLiteral("Buchungvorgaben"), this));
    cboBereich = new QComboBox(this);
    cboBereich->setObjectName(QStringLiteral("cboBereich"));
    cboBereich->addItem(QStringLiteral("Kindergarten"), 1);
    cboBereich->addItem(QStringLiteral("Krippe"), 2);
    cboBereich->addItem(QStringLiteral("Hort"), 3);
    form->addRow(QStringLiteral("Bereich"), cboBereich);
    bobuchungsfaktoren &bf = *engine.obf;
    // Makes a new combo on each call, with the category number 1 to 12 as item data. The optional
    // empty entry carries 0, which store passes on when no holiday category is chosen. It also
    // moves every category by one position, so callers must go by the data and not by the index.
    auto categories = [&](bool empty) {
        auto *c = new QComboBox(this);
        if (empty)
            c->addItem(QString(), 0);
        for (int k = 1; k <= 12; ++k)
            c->addItem(bf.getzeitkatbez(k), k);
        return c;
    };
    cboZeitkat = categories(false);
    cboZeitkat->setObjectName(QStringLiteral("cboZeitkat"));
    // Looked up by its number: without the empty entry, category 5 stands at index 4.
    cboZeitkat->setCurrentIndex(cboZeitkat->findData(5));
    form->addRow(QStringLiteral("Zeitkategorie"), cboZeitkat);
    chkZuschuss = new QCheckBox(QStringLiteral("Elternbeitragszuschuss"), this);
    chkBezirk = new QCheckBox(QStringLiteral("Bezirksförderung"), this);
    chkKeineFoerderung = new QCheckBox(QStringLiteral("keine Förderung"), this);
    form->addRow(chkZuschuss);
    form->addRow(chkBezirk);
    cboVorkurs = new QComboBox(this);
    cboVorkurs->setObjectName(QStringLiteral("cboVorkurs"));
    // In mode K the model's calendar year touches two Didi years, so for 2014 the choices are
    // 2013/2014 (1), 2014/2015 (2) and both (3). In other modes only the first is offered. 0 means
    // no preparatory course.
    const int y = engine.nabrjahr;
    cboVorkurs->addItem(QString(), 0);
    cboVorkurs->addItem(QStringLiteral("KGJ ") + didiText(y - 1), 1);
    if (engine.cabrmode == u"K") {
        cboVorkurs->addItem(QStringLiteral("KGJ ") + didiText(y), 2);
        cboVorkurs->addItem(QStringLiteral("KGJ ") + didiText(y - 1) + QStringLiteral(" und ") + didiText(y),
                            3);
    }
    lblVorkurs = new QLabel(QStringLiteral("Vorkurs"), this);
    form->addRow(lblVorkurs, cboVorkurs);
    form->addRow(chkKeineFoerderung);
    form->addRow(new QLabel(QStringLiteral("Gültig für"), this));
    // The list begins with the first month of the model's year, because store passes on only the
    // position in it: March is month 3 in mode K and month 7 otherwise.
    const QStringList months =
        engine.cabrmode == u"K"
            ? QStringList{QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
                          QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                          QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                          QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")}
            : QStringList{QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"),
                          QStringLiteral("Dezember"),  QStringLiteral("Januar"),  QStringLiteral("Februar"),
                          QStringLiteral("März"),      QStringLiteral("April"),   QStringLiteral("Mai"),
                          QStringLiteral("Juni"),      QStringLiteral("Juli"),    QStringLiteral("August")};
    cboVon = new QComboBox(this);
    cboVon->setObjectName(QStringLiteral("cboVon"));
    cboBis = new QComboBox(this);
    cboBis->setObjectName(QStringLiteral("cboBis"));
    cboVon->addItems(months);
    cboBis->addItems(months);
    // Together with the first month preselected in cboVon, this makes the whole year the default
    // range.
    cboBis->setCurrentIndex(11);
    form->addRow(QStringLiteral("Monat von"), cboVon);
    form->addRow(QStringLiteral("Monat bis"), cboBis);
    form->addRow(new QLabel(QStringLiteral("Ferienbuchung"), this));
    cboFerienZeitkat = categories(true);
    cboFerienZeitkat->setObjectName(QStringLiteral("cboFerienZeitkat"));
    form->addRow(QStringLiteral("Zeitkategorie"), cboFerienZeitkat);
    txtFerientage = new QSpinBox(this);
    txtFerientage->setObjectName(QStringLiteral("txtFerientage"));
    txtFerientage->setRange(0, 99);
    form->addRow(QStringLiteral("Buchungstage"), txtFerientage);
    const QList<xbutton *> row =
        addButtonRow(outer, this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Kinder hinzufügen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
    // The dialog closes only when store succeeds; otherwise it stays open with the entries as they
    // were, and the user can correct them.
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
    connect(cboGewichtung, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { weightingchanged(); });
    // The first selection was made before the signal was connected, so the field rules are applied
    // once by hand. This has to come after all fields they touch have been created.
    weightingchanged();
}

// Runs on each change of weighting and replaces an area or district tick set by hand. For "BU" the
// parents' grant and the preparatory course are hidden, the district funding is shown and ticked,
// and the area becomes Krippe (index 1). S leads to Hort (index 2), and codes with neither letter
// to Kindergarten.
void frmaddkinder::weightingchanged()
{
    const QString code = cboGewichtung->currentData().toString();
    const bool plain = !code.contains(u'U') && !code.contains(u'S');
    chkZuschuss->setVisible(plain);
    cboVorkurs->setVisible(plain);
    lblVorkurs->setVisible(plain);
    chkBezirk->setVisible(code.contains(u'B'));
    cboBereich->setCurrentIndex(code.contains(u'U') ? 1 : code.contains(u'S') ? 2 : 0);
    chkBezirk->setChecked(code.contains(u'B'));
}

// Hidden fields keep their values, so each field that can be hidden is tested before it counts: a
// grant ticked under "R" is ignored once "U" is chosen. isHidden is used because isVisible would
// also depend on the window being shown.
bool frmaddkinder::store()
{
    modellzellen::PlannedChildren p;
    p.count = txtAnzahl->value();
    p.gewid = m_engine.obf->gewstr2gewid(cboGewichtung->currentData().toString());
    p.area = cboBereich->currentData().toInt();
    p.category = cboZeitkat->currentData().toInt();
    // Two flags in one number: 1 for the parents' grant, 2 for the district funding, so both
    // together give 3.
    p.monpar = (!chkZuschuss->isHidden() && chkZuschuss->isChecked() ? 1 : 0) +
               (!chkBezirk->isHidden() && chkBezirk->isChecked() ? 2 : 0);
    p.notFunded = chkKeineFoerderung->isChecked();
    p.precourse = cboVorkurs->isHidden() ? 0 : cboVorkurs->currentData().toInt();
    p.from = cboVon->currentIndex() + 1;
    p.to = cboBis->currentIndex() + 1;
    p.holidayCategory = cboFerienZeitkat->currentData().toInt();
    p.holidayDays = txtFerientage->value();
    QString error;
    // With 20 children in the model, 21 is passed as the number following the present count.
    const QList<AnalysisChildLine> lines = modellzellen::plannedLines(p, m_engine.nkindercount + 1, &error);
    // Without lines the engine is left untouched, and what MsgInfo returns is handed on as the
    // result of store.
    if (lines.isEmpty())
        return MsgInfo(error);
    m_engine.akibu << lines;
    // Taken from the list itself, so the count and the next starting number stay in step with the
    // lines.
    m_engine.nkindercount = int(m_engine.akibu.size());
    return true;
}

} // namespace kita
