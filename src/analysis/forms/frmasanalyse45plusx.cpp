/*
 * Shows a settlement year as it would look if integrative children were funded with the factor in
 * nfaktor45 instead of the plain 4.5. Two buttons convert between that factor and an employer
 * gross through boada. A changed factor reaches the booking data in showanalyse, which then has
 * the embedded grid recompute. Init must have succeeded before anything is calculated, because it
 * obtains boada and lends the grid a raw pointer to it.
 */
#include "analysis/forms/foerdervarianten.h"
#include "analysis/forms/foerdervarianten_p.h"
#include "analysis/forms/smextanalyse.h"
#include "funding/abrechnungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "occupancy/forms/gridprint.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

namespace kita {

using namespace variante;

namespace {

// Changes a copy of the widget's current font, so family and size survive and only the weight
// differs.
void setbold(QWidget *w, bool on)
{
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}

} // namespace

// A year of 0 or less selects the year before the current one: opened in 2024 without a year, the
// form shows 2023. An empty mode becomes "B". Only widgets and connections are set up here; the
// data follows in Init.
frmasanalyse45plusx::frmasanalyse45plusx(boextabrechnungsdaten *oada, int year, const QString &mode)
    : njahr(year > 0 ? year : appContext().today().year() - 1),
      cmode(mode.isEmpty() ? QStringLiteral("B") : mode), m_caller(oada)
{
    const VariantTop v = varianttop(*this, QStringLiteral("frmasanalyse45plusx"), QStringLiteral("Analyse "),
                                    QStringLiteral("Förderung mit Gewichtungsfaktor 4,5 + X"));
    QVBoxLayout *lay = v.lay;
    lblJahr = v.year;
    cmdPrint = v.buttons[0];
    cmdClose = v.buttons[1];
    cmdExcel = v.excel;

    auto *entry = new QGridLayout;
    lay->addLayout(entry);
    txtFaktor45 = new xmoneytextbox(QStringLiteral("txtFaktor45"), this);
    txtArbeitgeberbrutto = new xmoneytextbox(QStringLiteral("txtArbeitgeberbrutto"), this);
    txtBZFaktor = new xmoneytextbox(QStringLiteral("txtBZFaktor"), this);
    txtBZFaktor->setReadOnly(true);
    lblBZFaktor = new QLabel(QStringLiteral("Summe der Buchungszeitfaktoren der Integr.-Kinder "), this);
    lblBZFaktor->setObjectName(QStringLiteral("lblBZFaktor"));
    entry->addWidget(new QLabel(QStringLiteral("Gewichtungsfaktor 4,5 + X"), this), 0, 0);
    entry->addWidget(txtFaktor45, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("Arbeitgeberbrutto für zusätzliche Pädagogische Kraft"), this),
                     1, 0);
    entry->addWidget(txtArbeitgeberbrutto, 1, 1);
    entry->addWidget(lblBZFaktor, 2, 0);
    entry->addWidget(txtBZFaktor, 2, 1);
    cmdFaktorBerechnen = new xbutton(QStringLiteral("cmdFaktorBerechnen"),
                                     QStringLiteral("Gewichtungsfaktor berechnen"), this);
    cmdAGBBerechnen =
        new xbutton(QStringLiteral("cmdAGBBerechnen"), QStringLiteral("Arbeitgeberbrutto berechnen"), this);
    entry->addWidget(cmdFaktorBerechnen, 0, 2);
    entry->addWidget(cmdAGBBerechnen, 1, 2);
    entry->setColumnStretch(3, 1);
    // The row stays hidden until a left click on cmdFaktorBerechnen has produced a sum to put in
    // it.
    showbzfaktor(false);

    smanalyse = new smextanalyse(this, true);
    smanalyse->setObjectName(QStringLiteral("smanalyse"));
    lay->addWidget(smanalyse, 1);
    auto *legends = new QGridLayout;
    lay->addLayout(legends);
    legend(legends, "% > 3 Std.", "Anteil der Kinder mit mind. 20 Stunden pro Woche (BayKiBiG Art 2, Abs 2)",
           this);
    legend(legends, "BuStd(Gew)", "Summe der täglichen Buchungsstunden (gewichtet)", this);
    legend(legends, "ArbStd(FK)", "Summe der wöchentlichen Arbeitstunden insgesamt (der Fachkräfte)", this);
    legend(legends, "MindStdFK", "Mindestwochenstunden, die von Fachkräften erbracht werden müssen", this);
    legend(legends, "AS", "Anstellungsschlüssel ", this);
    legend(legends, "FKQ", "Fachkraftquote (muss >= 50% sein)", this);

    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { reports(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { smanalyse->exporttocalc(); });
    connect(cmdFaktorBerechnen, &QPushButton::clicked, this, [this] { faktorberechnen(false); });
    // The right mouse button runs the same steps with getfaktor45alt in place of getfaktor45.
    onRightClick(cmdFaktorBerechnen, [this](const QPoint &) { faktorberechnen(true); });
    connect(cmdAGBBerechnen, &QPushButton::clicked, this, [this] { agbberechnen(); });
    // Leaving the factor box with another factor recomputes; the box has no range.
    connect(txtFaktor45, &QLineEdit::editingFinished, this, [this] {
        // An entry the box cannot read is ignored, and the last accepted factor stays in force.
        if (!txtFaktor45->readable())
            return;
        const double f = txtFaktor45->value().toDouble();
        // Enter emits editingFinished even when the text is unchanged; comparing with the factor
        // in use avoids a full recomputation for the same value.
        if (std::abs(f - nfaktor45) > 1e-9) {
            nfaktor45 = f;
            showanalyse(njahr, true);
        }
    });
    resize(1280, 720);
}

frmasanalyse45plusx::~frmasanalyse45plusx()
{
    // Members are destroyed before the base class deletes the child widgets, so the grid briefly
    // outlives boada. Clearing its pointer first keeps it from dangling.
    smanalyse->boada = nullptr;
}

bool frmasanalyse45plusx::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    lblJahr->setText(yeartext(njahr, cmode));
    // Starting at zero makes faktorberechnen ask for an amount before it calculates.
    txtArbeitgeberbrutto->setValue(Value(Money()));
    txtFaktor45->setValue(Value(Money::fromDouble(nfaktor45)));
    boada = ownada(cmode, m_caller);
    // The grid needs its mode and data pointer before showanalyse, which dereferences boada and
    // then lets the grid compute.
    smanalyse->cmode = cmode;
    smanalyse->boada = boada.get();
    showanalyse(njahr, true);
    return true;
}

void frmasanalyse45plusx::reports(const QString &)
{
    // The subtitle gives the factor with one decimal and a German comma, so 6.27 is printed as
    // 6,3.
    printvariante(*smanalyse->ctgAbr,
                  QStringLiteral("Analyse - Förderung mit Gewichtungsfaktor 4,5 + X ") + lblJahr->text(),
                  QStringLiteral("Berechnung mit Faktor ") +
                      QLocale(QLocale::German).toString(nfaktor45, 'f', 1));
}

void frmasanalyse45plusx::showbzfaktor(bool shown)
{
    lblBZFaktor->setVisible(shown);
    txtBZFaktor->setVisible(shown);
}

void frmasanalyse45plusx::showanalyse(int year, bool refresh)
{
    njahr = year;
    // Without refresh the booking data keeps the factors of the previous computation and only the
    // display flags are set again.
    if (refresh) {
        boextbelegungsdaten &bd = *boada->bd;
        // The staffing figures weigh integrative children with 4.5, the funding with 4.5 + X.
        bd.nfaktor45 = 4.5;
        bd.nfoerderfaktor45 = nfaktor45;
        bd.lbezirkabrechnung = false;
    }
    smanalyse->lshowfoerderung45x = true;
    smanalyse->lshowbetraege = showsAmounts();
    smanalyse->showanalyse(year, refresh);
}

void frmasanalyse45plusx::faktorberechnen(bool older)
{
    // An unreadable amount counts as 0 and so leads to the same message as a zero one. The negated
    // comparison below also rejects NaN.
    const double agb = txtArbeitgeberbrutto->readable() ? txtArbeitgeberbrutto->value().toDouble() : 0.0;
    if (!(agb > 0)) {
        MsgInfo(QStringLiteral("Bitte geben Sie einen Wert für das Arbeitgeberbrutto an!"));
        return;
    }
    const double f = older ? boada->getfaktor45alt(agb) : boada->getfaktor45(agb);
    // Below 4.5 the X would be negative. Such a result, like one equal to the factor in use, is
    // dropped without a message and leaves boxes and grid as they were.
    if (f < 4.5 || std::abs(f - nfaktor45) < 1e-9)
        return;
    nfaktor45 = f;
    txtFaktor45->setValue(Value(Money::fromDouble(f)));
    // Bold marks the calculated value, normal weight the one it was calculated from; agbberechnen
    // sets them the other way round.
    setbold(txtFaktor45, true);
    setbold(txtArbeitgeberbrutto, false);
    showanalyse(njahr, true);
    if (older) {
        showbzfaktor(false);
    } else {
        // Rounds to two places by scaling: 3.456 becomes 345.6, then 346, then 3.46.
        txtBZFaktor->setValue(
            Value(Money::fromDouble(std::round(boada->nbzfaktorintegkinder * 100.0) / 100.0)));
        showbzfaktor(true);
    }
}

void frmasanalyse45plusx::agbberechnen()
{
    // At exactly 4.5 the X is zero, so the factor has to be larger. The check and the calculation
    // use nfaktor45, the last accepted factor, not the text in the box.
    if (!(nfaktor45 > 4.5) || nfaktor45 > 10.0) {
        MsgInfo(QStringLiteral(
            "Bitte geben Sie für den Faktor 4,5 + X einen Wert größer 4,5 und kleiner 10 an."));
        return;
    }
    // The grid is not recomputed, since the factor it was built with does not change here.
    txtArbeitgeberbrutto->setValue(Value(Money::fromDouble(boada->getfaktor45agb(nfaktor45))));
    setbold(txtArbeitgeberbrutto, true);
    setbold(txtFaktor45, false);
    showbzfaktor(false);
}

} // namespace kita
