/*
 * Shows how a facility's funding comes out under special rules, in one form for district funding
 * with a raised weighting factor and one for small rural facilities. The helpers in variante build
 * the common window frame, the legends and separate settlement data objects. Each form follows the
 * same path: the constructor lays out the widgets, Init obtains the data and links it to the
 * smextanalyse table, and showanalyse sets the options before the table calculates. Init has to
 * succeed before showanalyse, printing or the shortfall calendar are used, because the data
 * pointers are complete only then. The destructors detach the table from that data again.
 */
#include "analysis/forms/foerdervarianten.h"

#include "analysis/forms/fehlzeitenkalender.h"
#include "analysis/forms/foerdervarianten_p.h"
#include "analysis/forms/smextanalyse.h"
#include "funding/abrechnungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kindbelegung.h"
#include "occupancy/forms/gridprint.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kita {

namespace variante {

// An empty QGridLayout already counts one row, so the first entry lands in row 1, the next in row
// 2. The text label is returned for callers that fill it in later.
QLabel *legend(QGridLayout *g, const char *key, const char *text, QWidget *parent)
{
    const int row = g->rowCount();
    auto *k = new QLabel(QString::fromUtf8(key), parent);
    auto *t = new QLabel(QString::fromUtf8(text), parent);
    t->setWordWrap(true);
    g->addWidget(k, row, 0);
    g->addWidget(t, row, 1);
    return t;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // Scales relative to the inherited font: 10 points become 12.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

// Created empty; the forms write the year into it in Init, once the period is settled.
QLabel *yearlabel(QWidget *parent)
{
    auto *l = heading(QString(), parent);
    l->setObjectName(QStringLiteral("lblJahr"));
    return l;
}

QString yeartext(int year, const QString &mode)
{
    return getJahrCaption(year, mode, Value(QString()), true);
}

// Returns a fresh object that belongs to the caller and has not calculated anything yet. Without a
// calling object it keeps its own default figures.
std::unique_ptr<boextabrechnungsdaten> ownada(const QString &mode, const boextabrechnungsdaten *caller)
{
    auto a = std::make_unique<boextabrechnungsdaten>();
    // Holiday and short-term bookings are left out. Both switches are set here, before a
    // calculation can run, so that the forms work on the same basis.
    a->bd->oKB->lexcludeferienbuchungen = true;
    a->bd->oKB->lexcludekurzzeitbuchungen = true;
    a->cabrmode = mode;
    // The deviating figures of the analysis hold in the screens it opens.
    if (caller)
        a->obf->kennzahlen = caller->obf->kennzahlen;
    return a;
}

// Decides whether the tables show amounts of money. It is asked again on each showanalyse, not
// stored.
bool showsAmounts()
{
    return currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));
}

void printvariante(const xctgrid &grid, const QString &heading, const QString &subheading)
{
    // The list layout shows one title line; the sub-heading goes with it.
    printgrid(grid, heading + QStringLiteral(" - ") + subheading, subheading);
}

xbutton *addexportbutton(QBoxLayout *row, QWidget *parent)
{
    return addButtonRow(row, parent,
                        {{QStringLiteral("cmdExcel"), QStringLiteral("Excel"), QChar(), false, false, false,
                          QStringLiteral("Analysetabelle nach Excel exportieren")}})[0];
}

// The returned button list starts with the caller's own buttons, followed by print and close. With
// one extra button print is index 1 and close index 2; with none they are 0 and 1. The Excel
// button is returned separately and does not shift these positions.
VariantTop varianttop(xform &form, const QString &name, const QString &title, const QString &text,
                      const QList<ButtonDef> &buttons)
{
    form.cname = name;
    form.setObjectName(form.cname);
    form.cmoduleid = QStringLiteral("analyse");
    form.setWindowTitle(title);
    form.lescapecloses = true;
    auto *lay = new QVBoxLayout(&form);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    top->addWidget(heading(text, &form));
    QLabel *year = yearlabel(&form);
    top->addWidget(year);
    top->addStretch(1);
    const QList<xbutton *> b = addButtonRow(
        top, &form,
        buttons + QList<ButtonDef>{{QStringLiteral("cmdPrint"), QStringLiteral("&Drucken")},
                                   {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    return {lay, year, b, addexportbutton(top, &form)};
}

// Ignores case and surrounding blanks: " mf " gives "Mittelfranken". An unknown code comes back
// trimmed but otherwise as given, so the printed sub-heading still shows something for it.
QString bezirkname(const QString &code)
{
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("MF"), QStringLiteral("Mittelfranken")},
        {QStringLiteral("NB"), QStringLiteral("Niederbayern")},
        {QStringLiteral("OF"), QStringLiteral("Oberfranken")},
        {QStringLiteral("OP"), QStringLiteral("Oberpfalz")},
        {QStringLiteral("SW"), QStringLiteral("Schwaben")},
        {QStringLiteral("OB"), QStringLiteral("Oberbayern")},
        {QStringLiteral("UF"), QStringLiteral("Unterfranken")}};
    for (const auto &[c, n] : names)
        if (c == code.trimmed().toUpper())
            return n;
    return code.trimmed();
}

} // namespace variante

using namespace variante;

// Opens a form that works on data belonging to its owner, and takes over the form passed in: if
// Init fails it is deleted here, and the caller must not use the pointer afterwards.
void openlentform(xform &owner, xform *form)
{
    if (!form->Init()) {
        delete form;
        return;
    }
    // The form can be gone before its owner, so the handler holds a QPointer, which turns null by
    // itself.
    QPointer<xform> f(form);
    const auto close = [f] {
        if (f)
            f->closeForm();
    };
    // The opened form must not outlast the data lent to it, so it closes with its owner. The
    // second connection covers an owner that is deleted without having been closed. With the form
    // as context object, both connections end when the form does.
    QObject::connect(&owner, &xform::closed, form, close);
    QObject::connect(&owner, &QObject::destroyed, form, close);
    form->openWindow(&formsRegistry());
}

// District funding

frmasanalysebezirk::frmasanalysebezirk(boextabrechnungsdaten *oada, int year, const QString &mode)
    : njahr(year > 0 ? year : appContext().today().year() - 1),
      cmode(mode.isEmpty() ? QStringLiteral("B") : mode), bostdada(oada)
{
    // A year of zero or less has already become the calendar year before today's, so during 2025
    // it is 2024, whatever the month. The one button passed here comes first in the returned list,
    // which fixes the indexes below.
    const VariantTop v = varianttop(*this, QStringLiteral("frmasanalysebezirk"), QStringLiteral("Analyse "),
                                    QStringLiteral("Bezirksförderung mit Gewichtungsfaktor 4,5 + 1"),
                                    {{QStringLiteral("cmdFehlzeiten"), QStringLiteral("&Fehlzeiten")}});
    QVBoxLayout *lay = v.lay;
    lblJahr = v.year;
    cmdFehlzeiten = v.buttons[0];
    cmdPrint = v.buttons[1];
    cmdClose = v.buttons[2];
    cmdExcel = v.excel;
    lay->addWidget(
        new QLabel(QStringLiteral("Werte berechnet mit Faktor 5,5 bei integrativen Kindern"), this));
    smanalyse = new smextanalyse(this, true);
    smanalyse->setObjectName(QStringLiteral("smanalyse"));
    lay->addWidget(smanalyse, 1);

    auto *footer = new QHBoxLayout;
    lay->addLayout(footer);
    auto *legends = new QGridLayout;
    footer->addLayout(legends, 3);
    legend(legends, "beh.", "Anzahl der betreuten integrativen Kinder", this);
    legend(legends, "(5,5)", "", this);
    legend(legends, "BuStd(Gew)", "Summe der täglichen Buchungsstunden (gewichtet)", this);
    legend(legends, "ArbStd(FK)", "Summe der wöchentlichen Arbeitstunden insgesamt (der Fachkräfte)", this);
    legend(legends, "MindStdFK", "Mindestwochenstunden, die von Fachkräften erbracht werden müssen", this);
    legend(legends, "AS", "Anstellungsschlüssel ", this);
    legend(legends, "FKQ", "Fachkraftquote (muss >= 50% sein)", this);
    auto *info = new QFrame(this);
    info->setFrameShape(QFrame::Box);
    auto *ib = new QVBoxLayout(info);
    ib->addWidget(heading(
        QStringLiteral("Zusatzförderung bei Einzelintegration und integrativen Einrichtungen"), info));
    for (const char *t :
         {"Für die Betreuung von integrativen Kindern wird der Gewichtungsfaktor 5,5 angesetzt. Dieser "
          "Faktor "
          "wird bei der Berechnung des Anstellungsschlüssels und der Fachkraftquote",
          "berücksichtigt und in der Tabelle angezeigt.",
          "(Gültig für die Bezirke Mittelfranken, Niederbayern, Oberfranken, Oberpfalz und Schwaben)"}) {
        auto *l = new QLabel(QString::fromUtf8(t), info);
        l->setWordWrap(true);
        ib->addWidget(l);
    }
    footer->addWidget(info, 3);

    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { reports(); });
    // A right click on "Drucken" exports as the spreadsheet button does.
    onRightClick(cmdPrint, [this](const QPoint &) { cmdExcel->click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { smanalyse->exporttocalc(); });
    connect(cmdFehlzeiten, &QPushButton::clicked, this, [this] {
        // The calendar gets the district object, not the standard one, so it works with the raised
        // factor. Year and mode are read at the moment of the click. The object stays with this
        // form, which is why the calendar is opened through openlentform.
        openlentform(*this, new frmfehlzeitenkalender(boada.get(), njahr, cmode, QStringLiteral("BEZIRK")));
    });
    resize(1280, 700);
}

// The table is a child widget and is destroyed after the members of this form. Both pointers are
// cleared first, since the objects behind them may be released in between.
frmasanalysebezirk::~frmasanalysebezirk()
{
    smanalyse->boada = nullptr;
    smanalyse->bostdada = nullptr;
}

// Prepares two data objects side by side: the standard settlement for comparison, from the caller
// or calculated here, and a separate one for the district rules.
bool frmasanalysebezirk::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    lblJahr->setText(yeartext(njahr, cmode));
    if (!bostdada) {
        // Opened on its own: the standard figures as the overview computes them.
        m_ownstd = ownada(cmode, nullptr);
        m_ownstd->getkitajahrabrechnungsdaten(njahr, false, false, cmode);
        bostdada = m_ownstd.get();
    }
    // Needs bostdada to be set already, because the deviating figures are taken over from it. A
    // separate object is required since showanalyse changes factors that must not reach the
    // standard settlement.
    boada = ownada(cmode, bostdada);
    // This also changes the mode in an object that belongs to the caller, so that both sides of
    // the comparison use the same period.
    bostdada->cabrmode = cmode;
    smanalyse->cmode = cmode;
    smanalyse->boada = boada.get();
    smanalyse->bostdada = bostdada;
    // Refresh is requested because the district object is new and has not been calculated yet.
    showanalyse(njahr, true);
    return true;
}

// For the code "MF" the title ends in "Bezirk: Mittelfranken", joined to the year by a dash in
// printvariante.
void frmasanalysebezirk::reports(const QString &)
{
    printvariante(*smanalyse->ctgAbr,
                  QStringLiteral("Analyse - Bezirksförderung mit Gewichtungsfaktor 4,5 + 1 ") +
                      lblJahr->text(),
                  QStringLiteral("Bezirk: ") + bezirkname(engineopt::bezirk()));
}

// The factors go into the district object before the table is asked to calculate; set afterwards,
// they would miss this run.
void frmasanalysebezirk::showanalyse(int year, bool refresh)
{
    njahr = year;
    boextbelegungsdaten &bd = *boada->bd;
    // The 4,5 + 1 of the heading enters as 5.5, in the weighting and in the funding factor alike.
    bd.nfaktor45 = 5.5;
    bd.nfoerderfaktor45 = 5.5;
    bd.lbezirkabrechnung = true;
    smanalyse->lshowfoerderungbezirk = true;
    smanalyse->lshowbetraege = showsAmounts();
    smanalyse->showbezirkanalyse(year, refresh);
}

// Small facility (Art. 24)

frmasanalyselandkita::frmasanalyselandkita(boextabrechnungsdaten *oada, int year, const QString &mode)
    : njahr(year > 0 ? year : appContext().today().year() - 1),
      cabrmode(mode.isEmpty() ? QStringLiteral("B") : mode), boada(oada)
{
    // No extra buttons are passed, so print is index 0 and close index 1, unlike in the district
    // form. The data object may still be null at this point; Init supplies one.
    const VariantTop v =
        varianttop(*this, QStringLiteral("frmasanalyselandkita"), QStringLiteral("Analyse - Landkita"),
                   QStringLiteral("Alternative Förderung nach Art. 24 (BayKiBiG)"));
    QVBoxLayout *lay = v.lay;
    lblJahr = v.year;
    cmdPrint = v.buttons[0];
    cmdClose = v.buttons[1];
    cmdExcel = v.excel;
    // Left empty until showanalyse knows the limit on the number of children. The same text serves
    // as the sub-heading of the printout.
    lblBereich = new QLabel(this);
    lblBereich->setObjectName(QStringLiteral("lblBereich"));
    auto *groups = new QHBoxLayout;
    groups->addWidget(lblBereich, 3);
    groups->addWidget(new QLabel(QStringLiteral("Förderung nach Art. 24"), this), 1);
    groups->addWidget(new QLabel(QStringLiteral("Regelförderung"), this), 1);
    lay->addLayout(groups);
    smanalyse = new smextanalyse(this, true);
    smanalyse->setObjectName(QStringLiteral("smanalyse"));
    lay->addWidget(smanalyse, 1);

    auto *footer = new QHBoxLayout;
    lay->addLayout(footer);
    auto *boxes = new QVBoxLayout;
    footer->addLayout(boxes, 2);
    auto *regel = new QFrame(this);
    regel->setFrameShape(QFrame::Box);
    (new QVBoxLayout(regel))->addWidget(new QLabel(QStringLiteral("Werte bei Regelförderung"), regel));
    boxes->addWidget(regel);
    auto *land = new QFrame(this);
    land->setFrameShape(QFrame::Box);
    auto *lb = new QVBoxLayout(land);
    lb->addWidget(new QLabel(QStringLiteral("Werte bei Förderung nach Art. 24"), land));
    lb->addWidget(new QLabel(QStringLiteral("Die Förderung berechnet sich hier nach der Formel:"), land));
    lblFormel = new QLabel(land);
    lblFormel->setObjectName(QStringLiteral("lblFormel"));
    lb->addWidget(lblFormel);
    boxes->addWidget(land);

    auto *legends = new QGridLayout;
    footer->addLayout(legends, 3);
    legend(legends, "Ds. BZ", "durchschnittlicher Buchungszeit der Regelkinder in Stunden", this);
    legend(legends, "fikt. Ki.", "Anzahl der fiktiven Kinder, die für die Berechnung herangezogen werden",
           this);
    legend(legends, "BuStdGew", "Summe der täglichen Buchungsstunden (gewichtet)", this);
    legend(legends, "ArbStd(FK)", "Summe der wöchentlichen Arbeitstunden insgesamt (der Fachkräfte)", this);
    legend(legends, "MindStdFK", "Mindestwochenstunden, die von Fachkräften erbracht werden müssen", this);
    // The description of the staffing ratio depends on the year, so the label is kept and filled
    // in showanalyse.
    lblAS = legend(legends, "AS", "", this);
    lblAS->setObjectName(QStringLiteral("lblAS"));
    legend(legends, "FKQ", "Fachkraftquote (muss >= 50% sein)", this);

    auto *notes = new QVBoxLayout;
    footer->addLayout(notes, 2);
    notes->addWidget(heading(QStringLiteral("Wichtiger Hinweis"), this));
    auto *hint = new QLabel(
        QStringLiteral(
            "Das verbindliche Ergebnis der Zuschussabrechnung und Förderfähigkeit Ihrer Einrichtung "
            "erhalten Sie nur über die Online-Plattform KiBiG.web des StMAS. Sie sollten daher in "
            "regelmäßigen Abständen die Monatsdaten aus VelnarDIVA nach KiBiG.web übertragen."),
        this);
    hint->setWordWrap(true);
    notes->addWidget(hint);

    connect(cmdPrint, &QPushButton::clicked, this, [this] { reports(); });
    // A right click on "Drucken" exports as the spreadsheet button does.
    onRightClick(cmdPrint, [this](const QPoint &) { cmdExcel->click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { smanalyse->exporttocalc(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    resize(1280, 700);
}

void frmasanalyselandkita::reports(const QString &)
{
    printvariante(*smanalyse->ctgAbr,
                  QStringLiteral("Analyse - Alternative Förderung nach Art. 24 (BayKiBiG) ") +
                      lblJahr->text(),
                  lblBereich->text());
}

// A data object made in Init is released before the table, which is a child widget, so the table
// lets go of it first. An object from the caller is left alone.
frmasanalyselandkita::~frmasanalyselandkita()
{
    smanalyse->boada = nullptr;
}

bool frmasanalyselandkita::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // Works directly on the caller's object if there is one, without a separate copy as in the
    // district form. Otherwise an object of its own is calculated for the year at once.
    if (!boada) {
        m_own = ownada(cabrmode, nullptr);
        m_own->getkitajahrabrechnungsdaten(njahr, false, false, cabrmode);
        boada = m_own.get();
    }
    // Read only now, because an object created above has its final number of months after the
    // calculation.
    nmonate = boada->nabrmonate;
    lblJahr->setText(yeartext(njahr, cabrmode));
    boada->cabrmode = cabrmode;
    smanalyse->cmode = cabrmode;
    smanalyse->boada = boada;
    // No refresh is requested: the object was calculated just above or came from the caller.
    showanalyse(njahr, false);
    return true;
}

// Sets the options first, then lets the table calculate, and finally fills the labels that depend
// on the year. It uses boada without a check, so Init has to come first.
void frmasanalyselandkita::showanalyse(int year, bool refresh)
{
    njahr = year;
    smanalyse->lshowlandkita = true;
    smanalyse->lincludeferienbuchungen = false;
    smanalyse->lshowbetraege = showsAmounts();
    smanalyse->showlandanalyse(year, refresh);
    // One limit feeds both texts. If it were 25, the formula would begin with "25 (10) Kinder" and
    // the heading would say "weniger als 25 Kinder".
    const QString n = QString::number(boada->obf->getmaxlandkinder(year));
    lblFormel->setText(n +
                       QStringLiteral(" (10) Kinder x Basiswert x durchschnittlicher Buchungszeitfaktor x "
                                      "Gewichtungsfaktor 1,0"));
    lblBereich->setText(QStringLiteral("Didi im ländlichen Raum (nur bei weniger als ") + n +
                        QStringLiteral(" Kinder)"));
    lblAS->setText(boada->obf->getminasbeschreibung(year));
}

// Forms opened by name get no data object, so Init calculates one. The parameters are the year and
// the settlement mode, in that order; an empty mode becomes "B" in the two forms built above.
void registerFoerdervariantenForms(FormFactory &factory)
{
    registerForm(factory, QStringLiteral("frmasanalyse45plusx"), [](const QList<Value> &p) -> xform * {
        return new frmasanalyse45plusx(nullptr, int(p.value(0).toInt()), p.value(1).toString());
    });
    registerForm(factory, QStringLiteral("frmasanalysebezirk"), [](const QList<Value> &p) -> xform * {
        return new frmasanalysebezirk(nullptr, int(p.value(0).toInt()), p.value(1).toString());
    });
    registerForm(factory, QStringLiteral("frmasanalyselandkita"), [](const QList<Value> &p) -> xform * {
        return new frmasanalyselandkita(nullptr, int(p.value(0).toInt()), p.value(1).toString());
    });
}

} // namespace kita
