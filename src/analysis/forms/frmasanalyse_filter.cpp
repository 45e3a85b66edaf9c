/*
 * Narrows the analysis overview by a booking filter and opens three funding variants on the
 * overview's settlement data. addfiltercommands creates the variant buttons hidden, and
 * showfiltercommands later decides from the loaded data which of them appear, finding them by
 * object name. setanalysefilter stores the chosen condition in the overview's booking data, so it
 * ends by having the overview recomputed.
 */
#include "analysis/forms/frmasanalyse_filter.h"

#include "analysis/forms/foerdervarianten.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/frmsetanalysefilter.h"
#include "analysis/forms/smextanalyse.h"
#include "funding/abrechnungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "users/xuser.h"
#include "util/moneytext.h"

#include <QBoxLayout>
#include <QLabel>

namespace kita {

namespace {

const QString kFilterLabel = QStringLiteral("lblFilter");
// These names are also the lookup keys: showfiltercommands finds the buttons through them, so
// creation and search must share the constants.
const QString kCmd45 = QStringLiteral("cmdFaktor45");
const QString kCmdBezirk = QStringLiteral("cmdBezirk");
const QString kCmdLand = QStringLiteral("cmdLandkita");

// Yields null when no child has both this name and this type, which is why the callers test the
// result.
template <class T> T *child(frmasanalyse &f, const QString &name)
{
    return f.findChild<T *>(name);
}

// The districts that fund integrative children with weighting 5.5.
bool isBezirkMitFoerderung(const QString &bezirk)
{
    static const QStringList districts = {QStringLiteral("MF"), QStringLiteral("OF"), QStringLiteral("SW"),
                                          QStringLiteral("NB"), QStringLiteral("OP")};
    // Trimming and upper-casing let " mf " match MF.
    return districts.contains(bezirk.trimmed().toUpper());
}

} // namespace

void addfiltercommands(frmasanalyse &f, QBoxLayout *row)
{
    auto *filter = new QLabel(QStringLiteral("<a href=\"#\">Filter setzen</a>"), &f);
    filter->setObjectName(kFilterLabel);
    // The link markup only provides the look. With text interaction off the label does not
    // activate the link itself, and the click is left to the onClick handler.
    filter->setTextInteractionFlags(Qt::NoTextInteraction);
    filter->setCursor(Qt::PointingHandCursor);
    row->addWidget(filter);
    onClick(filter, [&f] { setanalysefilter(f); });
    // The connections below address the buttons by position, so the order of this list must match
    // b[0] to b[2].
    const QList<xbutton *> b =
        addButtonRow(row, &f,
                     {{kCmdBezirk, QStringLiteral("Be&zirksförderung")},
                      {kCmd45, QStringLiteral("Faktor &4,5 + X")},
                      {kCmdLand, QStringLiteral("Förderung nach Art 24"), QChar(), false, false, false,
                       QStringLiteral("Alternative Förderung nach Art 24 (Landkita) anzeigen")}});
    for (xbutton *cmd : b)
        cmd->hide();
    // Data, year and mode are read at the moment of the click, so a variant opens with what the
    // overview shows then.
    QObject::connect(b[0], &QPushButton::clicked, &f, [&f] {
        openlentform(f, new frmasanalysebezirk(f.boADA.get(), f.njahr, f.smanalyse->cmode));
    });
    QObject::connect(b[1], &QPushButton::clicked, &f, [&f] {
        openlentform(f, new frmasanalyse45plusx(f.boADA.get(), f.njahr, f.smanalyse->cmode));
    });
    QObject::connect(b[2], &QPushButton::clicked, &f, [&f] {
        openlentform(f, new frmasanalyselandkita(f.boADA.get(), f.njahr, f.smanalyse->cmode));
    });
}

void showfiltercommands(frmasanalyse &f)
{
    // Needs loaded settlement data: boADA is dereferenced without a test.
    const boextbelegungsdaten &bd = *f.boADA->bd;
    const int integrative = bd.getmaxbehindertekinder();
    // Offered from three integrative children on; with two it stays hidden.
    if (auto *c = child<xbutton>(f, kCmd45))
        c->setVisible(integrative > 2);
    if (auto *c = child<xbutton>(f, kCmdBezirk))
        c->setVisible(integrative >= 1 && currentUser().cdioezese.trimmed().toUpper() != u"F" &&
                      isBezirkMitFoerderung(engineopt::bezirk()));
    // The first year that qualifies is 2008, and an active manual area filter hides the command.
    if (auto *c = child<xbutton>(f, kCmdLand))
        c->setVisible(bd.llandkita && f.njahr > 2007 && !bd.lmanbereichsfilter);
}

void setanalysefilter(frmasanalyse &f)
{
    Foerderkennzahlen &k = f.boADA->obf->kennzahlen;
    boextbelegungsdaten &bd = *f.boADA->bd;
    // Remembered before the dialog, because a false result from it means two things: with a filter
    // active the filter is removed and the overview recomputed, without one nothing happens.
    const bool before = !f.cfilterbez.isEmpty();
    AnalyseFilter result;
    if (frmsetanalysefilter::select(k, result)) {
        f.cfilterbez = result.name;
        QString shown = QStringLiteral("FILTER: ") + result.name;
        // Only figures other than zero are appended, so a filter without deviating figures shows
        // just its name.
        if (k.anstellungsschluessel != 0.0)
            shown += QStringLiteral("  Min-AS: ") + YToC(Value(Money::fromDouble(k.anstellungsschluessel)));
        if (!k.basiswert.isZero())
            shown += QStringLiteral("  BW: ") + YToC(Value(k.basiswert));
        if (!k.qualitaetsbonus.isZero())
            shown += QStringLiteral("  QB: ") + YToC(Value(k.qualitaetsbonus));
        // The grid gets the long text with the figures, while the form keeps the bare name, which
        // also serves as the sign that a filter is active.
        f.smanalyse->cfilterbez = shown;
        bd.cbuchungsfilter = result.condition;
        bd.cbuchungsfilterparams = result.params;
    } else if (before) {
        f.cfilterbez.clear();
        f.smanalyse->cfilterbez.clear();
        bd.cbuchungsfilter.clear();
        bd.cbuchungsfilterparams.clear();
    } else {
        return;
    }
    f.showanalyse(f.njahr, true);
}

void registerFilterForms(FormFactory &factory)
{
    registerFoerdervariantenForms(factory);
}

} // namespace kita
