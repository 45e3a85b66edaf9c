/*
 * Builds the window with a year's settlement analysis: the month grid, the summary of the funding
 * claim, the closing-days text and the legends. The constructor only lays out widgets; Init
 * creates the settlement data, computes it and lends it to the grid, so showanalyse, which
 * dereferences that data, must not run before. Changes of year, mode, area restriction or
 * weighting factor then go through showanalyse: it writes the settings into the shared data, lets
 * the grid work on them and afterwards reads the results for summary and notes. The destructor
 * takes the lent pointers back before the data goes.
 */
#include "analysis/forms/frmasanalyse.h"

#include "analysis/analysissettings.h"
#include "analysis/forms/frmasanalyse_filter.h"
#include "analysis/forms/smextanalyse.h"
#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/kitajahr.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// Returns the key label, not the text label: a caller that needs the text has to fetch it from
// column 1 of the same grid row, as the constructor does for "AS".
QLabel *legend(QGridLayout *g, int row, const char *key, const char *text, QWidget *parent)
{
    auto *k = new QLabel(QString::fromUtf8(key), parent);
    auto *t = new QLabel(QString::fromUtf8(text), parent);
    t->setWordWrap(true);
    g->addWidget(k, row, 0);
    g->addWidget(t, row, 1);
    return k;
}

// The short name of a client area.
QString bereichkurzname(qint64 area)
{
    QueryResult r;
    // A caption: a name that cannot be read shows none after the reader's one box.
    if (readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"), QStringLiteral("s.kname"),
                     QStringLiteral("s.mannr = ?"), {Value(area)}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return QString();
    return r.value(0, QStringLiteral("kname")).toString().trimmed();
}

// Asked again at each showanalyse for the grid and at each showergebnis for the summary, so both
// follow the same right of the current user.
bool showsAmounts()
{
    return currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));
}

} // namespace

frmasanalyse::frmasanalyse(bool autostart) : m_autostart(autostart)
{
    cname = QStringLiteral("frmasanalyse");
    setObjectName(cname);
    cmoduleid = QStringLiteral("analyse");
    setWindowTitle(ccaption);
    lsizable = true;

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    selAJ = new xanalysejahrselector(true, this, appContext().today());
    selAJ->setObjectName(QStringLiteral("selAJ"));
    top->addWidget(selAJ);
    chkBereich = new QCheckBox(QStringLiteral("Analyse auf Einrichtungsbereich beschränken"), this);
    chkBereich->setObjectName(QStringLiteral("chkBereich"));
    chkBereich->setVisible(false);
    top->addWidget(chkBereich);
    top->addStretch(1);
    addfiltercommands(*this, top);
    addcommands(top);

    smanalyse = new smextanalyse(this, true);
    smanalyse->setObjectName(QStringLiteral("smanalyse"));
    smanalyse->ctgAbr->cfields = QStringLiteral(
        "monat;kinder;integrativ;anteilgr3;bustd;bustggew;arbstd;arbstdfk;midstdfk;fkplusminus;fkq;"
        "as;foerderung;foerderbetrag;vorkurse;zusatzfoerdu3;qbonus;foerderungges;ebzuschuss;basiswert");
    lay->addWidget(smanalyse, 1);

    auto *footer = new QHBoxLayout;
    lay->addLayout(footer);
    auto *sum = new QVBoxLayout;
    footer->addLayout(sum, 2);
    lblTitleErgebnis = new QLabel(QStringLiteral("Zusammenfassung"), this);
    QFont bold = lblTitleErgebnis->font();
    bold.setBold(true);
    lblTitleErgebnis->setFont(bold);
    sum->addWidget(lblTitleErgebnis);
    ctgErg = new xctgrid(QStringLiteral("ctgErg"), this);
    ctgErg->setFixedHeight(150);
    // The summary's two columns (260 and 120 pixels, showergebnis) are read without
    // scrolling: the legends and notes beside it give way instead.
    ctgErg->setMinimumWidth(260 + 120 + 2 * ctgErg->ctGrid->frameWidth() +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    sum->addWidget(ctgErg);
    // The row is recognised by its caption, not its position, because the lines above it come and
    // go with their amounts. The literal must stay equal to the one showergebnis writes, or the
    // double click does nothing.
    connect(ctgErg->ctGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (ctgErg->cell(i.row(), 0) == u"Elternbeitragserstattung (Corona)")
            showebfoerderungcorona();
    });
    lblOhnePersonal = new QLabel(this);
    lblOhnePersonal->setObjectName(QStringLiteral("lblOhnePersonal"));
    lblOhnePersonal->setWordWrap(true);
    lblOhnePersonal->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
    lblOhnePersonal->setVisible(false);
    sum->addWidget(lblOhnePersonal);
    lblSchliesstage = new QLabel(this);
    lblSchliesstage->setObjectName(QStringLiteral("lblSchliesstage"));
    lblSchliesstage->setWordWrap(true);
    lblSchliesstage->setAutoFillBackground(true);
    sum->addWidget(lblSchliesstage);

    auto *legends = new QGridLayout;
    footer->addLayout(legends, 3);
    legend(legends, 0, "BuStd(Gew)", "Summe der täglichen Buchungsstunden (gewichtet)", this);
    legend(legends, 1, "ArbStd(FK)", "Summe der wöchentlichen Arbeitstunden insgesamt (der Fachkräfte)",
           this);
    legend(legends, 2, "MindStdFK", "Mindestwochenstunden, die von Fachkräften erbracht werden müssen", this);
    legend(legends, 3, "FKQ", "Fachkraftquote (muss >= 50% sein)", this);
    // The text stays empty here because it depends on the year; showanalyse fills it. The key
    // label gets an event filter since QLabel has no signal for a double click.
    lblASLegende = legend(legends, 4, "AS", "", this);
    lblASLegende->setObjectName(QStringLiteral("lblASLegende"));
    lblASLegende->installEventFilter(this);
    // Row 4 must match the row given to legend for "AS" above; with another row lblAS would point
    // at a different legend, and showanalyse would overwrite that one.
    lblAS = qobject_cast<QLabel *>(legends->itemAtPosition(4, 1)->widget());

    auto *notes = new QVBoxLayout;
    footer->addLayout(notes, 3);
    auto *hint = new QLabel(QStringLiteral("Wichtiger Hinweis"), this);
    hint->setFont(bold);
    notes->addWidget(hint);
    for (const char *text : {"Das verbindliche Ergebnis der Zuschussabrechnung und Förderfähigkeit Ihrer "
                             "Einrichtung erhalten Sie nur "
                             "über die Online-Plattform KiBiG.web des StMAS. ",
                             "Entsprechend Art. 19 Nr. 8 BayKiBiG sind Sie verpflichtet, die aktuellen Daten "
                             "für die kindbezogene "
                             "Förderung jeweils zum 15. Januar, 15. April, 15. Juli und 15. Oktober jeden "
                             "Jahres nach KiBiG.web zu "
                             "übertragen. Nutzen Sie dazu den Export für KiBiG.web."}) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setWordWrap(true);
        notes->addWidget(l);
    }
    cntKitajahrHinweis = new QFrame(this);
    cntKitajahrHinweis->setObjectName(QStringLiteral("cntKitajahrHinweis"));
    cntKitajahrHinweis->setFrameShape(QFrame::Box);
    auto *box = new QVBoxLayout(cntKitajahrHinweis);
    for (const char *text :
         {"In der Ansicht nach Kitajahr kann eine eventuelle Förder- kürzung entsprechend der "
          "geänderten AVBayKiBiG nicht mehr berechnet und dargestellt werden.",
          "Wechseln Sie für die korrekte Darstellung der Analyse in die Ansicht nach "
          "Kalenderjahr."}) {
        auto *l = new QLabel(QString::fromUtf8(text), cntKitajahrHinweis);
        l->setWordWrap(true);
        box->addWidget(l);
    }
    notes->addWidget(cntKitajahrHinweis);

    // Takes over year and mode without computing anything. The test of boADA is needed because
    // Init sets the selector before it creates the data object.
    selAJ->onset = [this](int year, const QString &mode) {
        njahr = year;
        smanalyse->cmode = mode;
        if (boADA)
            boADA->cabrmode = mode;
    };
    // Goes through onset first so that form, grid and settlement data agree on year and mode
    // before the analysis is computed anew.
    selAJ->onyearormodechange = [this](int year, const QString &mode) {
        selAJ->onset(year, mode);
        showanalyse(year, true);
    };
    resize(1280, 700);
}

frmasanalyse::~frmasanalyse()
{
    // The screens still open work on this form's settlement data: they go first.
    for (const QPointer<xform> &screen : std::as_const(m_screens))
        if (screen) {
            // Disconnected before closing, so that a closing screen cannot call back into this
            // form while it is being destroyed. If closeForm already deletes the screen, the
            // QPointer is null and the delete below has no effect.
            disconnect(screen, nullptr, this, nullptr);
            screen->closeForm();
            delete screen.data();
        }
    // The model dialog proposes the year mode last looked at.
    storeFormSetting(analysisSettingDefs().prefmode, smanalyse->cmode);
    // The grid is a child widget and is deleted by the base class destructor, after the member
    // boADA has already been freed. Without these two resets the grid and its bofd would hold
    // dangling pointers in the meantime.
    smanalyse->boada = nullptr;
    smanalyse->bofd->boada = nullptr;
}

// False means that the window does not open. The year number is one below the calendar year shown:
// with today in 2024 the selector gets 2023 and mode "K", which stands for calendar year 2024.
bool frmasanalyse::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // The calendar year shown is the current one.
    selAJ->set(appContext().today().year() - 1, QStringLiteral("K"));
    boADA = std::make_unique<boextabrechnungsdaten>();
    // Both exclusions have to be set before the calculation below, which works on these bookings.
    boADA->bd->oKB->lexcludeferienbuchungen = true;
    boADA->bd->oKB->lexcludekurzzeitbuchungen = true;
    // Set by hand because the selector was set while boADA was still null, so onset could not pass
    // the mode on.
    boADA->cabrmode = QStringLiteral("K");
    boADA->getkitajahrabrechnungsdaten(njahr, false, false, QStringLiteral("K"));
    if (m_autostart && boADA->bd->nkindercount <= 0)
        return false;
    // Lent only after the start-up check; ownership stays with the form.
    smanalyse->boada = boADA.get();
    // Only while the user works in one area of the facility can the analysis be
    // restricted to it.
    const qint64 area = engineopt::manbernr();
    chkBereich->setVisible(area > 0 && area != appContext().clientNumber());
    connect(chkBereich, &QCheckBox::toggled, this, [this] { showanalyse(njahr, true); });
    // No refresh is asked for, since the same year and mode were computed a few lines above.
    showanalyse(njahr, false);
    return true;
}

// The order matters: all settings go into the data first, then the grid runs, and only after that
// are month count, legend and summary read.
void frmasanalyse::showanalyse(int year, bool refresh)
{
    njahr = year;
    // Written on each run, as are the factor and the filters, because screens opened from here
    // work on the same object and may leave other values in it.
    boADA->ad->lignorefehlzeiten = false;
    boADA->bd->nfaktor45 = nfaktor45;
    const qint64 area = bereichsfilter();
    // Staffing and occupancy data each carry a filter flag of their own. Both must be set alike,
    // or hours of one area would be set against children of the whole facility.
    boADA->ad->lmanbereichsfilter = area > 0;
    boADA->bd->lmanbereichsfilter = area > 0;
    smanalyse->cbereich = area > 0 ? bereichkurzname(area) : QString();
    QString caption = ccaption;
    if (area > 0)
        caption += QStringLiteral(" [Bereich: ") + smanalyse->cbereich + u']';
    if (!cfilterbez.isEmpty())
        caption += QStringLiteral(" FILTER: ") + cfilterbez;
    setWindowTitle(caption);

    smanalyse->lshowbetraege = showsAmounts();
    smanalyse->showanalyse(year, refresh);
    nmonate = boADA->nabrmonate;
    lblAS->setText(boADA->obf->getminasbeschreibung(year));
    const QString mode = smanalyse->cmode;
    cntKitajahrHinweis->setVisible(mode == u"B" || mode == u"E");
    updatecommands();
    showfiltercommands(*this);

    // 2013 hides the summary, 2014 is the first year to show it. The label for missing staff is
    // only hidden here; whether it appears is up to showergebnis.
    const bool summary = year > 2013;
    lblTitleErgebnis->setVisible(summary);
    ctgErg->setVisible(summary);
    lblSchliesstage->setVisible(summary);
    if (!summary)
        lblOhnePersonal->setVisible(false);
    if (summary) {
        showergebnis();
        const QString text = schliesstagetext();
        // Starts from the form's own palette each time, so the red background of an earlier
        // warning disappears once the text no longer contains "droht".
        QPalette p = palette();
        if (text.contains(QStringLiteral("droht"))) {
            p.setColor(QPalette::Window, QColor(255, 0, 0));
            p.setColor(QPalette::WindowText, QColor(255, 255, 255));
        } else {
            p.setColor(QPalette::WindowText, QColor(0, 0, 0));
        }
        lblSchliesstage->setPalette(p);
        lblSchliesstage->setText(text);
    }
}

// With client 1 and the box ticked, area 7 gives 7, while area 1 gives 0, being the facility
// itself. The area is read anew at each call, so a ticked box alone restricts nothing.
qint64 frmasanalyse::bereichsfilter() const
{
    const qint64 area = engineopt::manbernr();
    return chkBereich->isChecked() && area > 0 && area != appContext().clientNumber() ? area : 0;
}

// The number of operating days is added only when there is no warning. The word "droht" is kept
// intact as the marker by which showanalyse picks the colours.
QString frmasanalyse::schliesstagetext() const
{
    const QString mode = smanalyse->cmode;
    QString text = boADA->okj->getschliesstageinfo(mode);
    if (!text.contains(QStringLiteral("droht")))
        text +=
            u'\n' + QString::number(boADA->okj->countbetriebstage(mode)) + QStringLiteral(" Betriebstage");
    return text;
}

int frmasanalyse::addergebnisline(const QString &text, const QString &amount, const QString &style)
{
    // The line break separates the two columns, so the caption itself must not contain one.
    const int row = ctgErg->addrow(text + u'\n' + amount);
    if (!style.isEmpty()) {
        const int s = ctgErg->setstyle(style);
        ctgErg->setcellstyle(row, 0, s);
        ctgErg->setcellstyle(row, 1, s);
        for (int c = 0; c < 2; ++c)
            if (QStandardItem *it = ctgErg->model()->item(row, c)) {
                // Changes a copy of the cell's font, so its other properties are kept.
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
    }
    return row;
}

// Reads the results of the grid's last run and must therefore follow smanalyse->showanalyse.
void frmasanalyse::showergebnis()
{
    ctgErg->reset(true);
    ctgErg->addcolumn(QString(), QStringLiteral("260/1"));
    ctgErg->addcolumn(QString(), QStringLiteral("120/0"), QString(), QStringLiteral("R"));
    bofoerderdaten &fd = *smanalyse->bofd;
    const bool amounts = showsAmounts();
    // Without the right to see amounts the figure becomes "--", but the conditions below still
    // test the real amounts, so the same lines appear for every user.
    const auto money = [amounts](const Value &v) { return amounts ? YToC(v) : QStringLiteral("--"); };
    const int s = fd.nsumidx;
    // Holiday bookings are left out of the sums and added once to the total: 100,000 plus 2,000
    // gives 102,000. The flag belongs to the grid's shared object and is set back to true below,
    // so a return in between must not skip that.
    fd.lincludeferien = false;
    const Money ferien = fd.getfoerderungferienbuchungen().toMoney();
    const Money total = fd.getfoerdersumme(s).toMoney() + ferien;
    const Money zuschuss = fd.getzuschussvorschulkinder(s).toMoney();
    addergebnisline(QStringLiteral("Basisförderung (BayKiBiG)"), money(fd.getfoerderungbasis(s)),
                    QStringLiteral("ERG"));
    addergebnisline(QStringLiteral("zzgl. Förderung Vorkurse"), money(fd.getfoerderungvorkurse(s)));
    addergebnisline(QStringLiteral("zzgl. Zusatzförderung U3-Kinder"), money(fd.getzusatzfoerderungu3(s)));
    addergebnisline(QStringLiteral("zzgl. Qualitätsbonus"), money(fd.getqualitaetsbonus(s)));
    if (ferien > Money())
        addergebnisline(QStringLiteral("zzgl. Ferienbuchungen"), money(Value(ferien)));
    addergebnisline(QStringLiteral("Gesamtsumme Förderanspruch"), money(Value(total)), QStringLiteral("ERG"));
    if (zuschuss > Money())
        addergebnisline(njahr > 2017 ? QStringLiteral("Elternbeitragszuschuss")
                                     : QStringLiteral("Zuschuss Vorschüler"),
                        money(Value(zuschuss)));
    // Like the subsidy above and the federal funds below, this amount comes after the total and is
    // not added to it here.
    const Money corona = fd.getfoerderungebcorona(13, false).toMoney();
    if ((njahr == 2019 || njahr == 2020) && corona > Money())
        addergebnisline(QStringLiteral("Elternbeitragserstattung (Corona)"), money(Value(corona)));
    const Money bund = fd.getzuschussbundesmittel().toMoney();
    if (opt::lqarn.value().toBool() && bund > Money())
        addergebnisline(QStringLiteral("optional Zuschuss Bundesmittel"), money(Value(bund)));
    fd.lincludeferien = true;
    QStringList missing;
    if (!smanalyse->amonateohnepersonal.isEmpty())
        missing << QStringLiteral("Keine Personalstunden – Anstellungsschlüssel nicht berechenbar: ") +
                       smanalyse->amonateohnepersonal.join(QStringLiteral(", "));
    if (!smanalyse->amonateohnefachkraft.isEmpty())
        missing << QStringLiteral("Keine Fachkraftstunden: ") +
                       smanalyse->amonateohnefachkraft.join(QStringLiteral(", "));
    lblOhnePersonal->setText(missing.join(u'\n'));
    lblOhnePersonal->setVisible(!missing.isEmpty());
}

void frmasanalyse::togglefaktor45()
{
    // The exact comparison holds because 4.5 is exactly representable in binary and the unraised
    // factor is assigned from this very literal.
    if (nfaktor45 == 4.5) {
        const QString answer =
            inputbox(QStringLiteral("Geben Sie den erhöhten Faktor für integrative Kinder an:"), QString(),
                     QStringLiteral("4,5"));
        bool ok = false;
        const double f = QString(answer).replace(u',', u'.').trimmed().toDouble(&ok);
        // Both limits are excluded: "5,5" becomes 5.5 and is accepted, while the proposed "4,5"
        // and "20" bring the message. The factor then stays at 4.5.
        if (ok && f > 4.5 && f < 20)
            nfaktor45 = f;
        else
            MsgOk(QStringLiteral("Ungültiger Faktor!"));
    } else {
        nfaktor45 = 4.5;
    }
    showanalyse(njahr, true);
}

bool frmasanalyse::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double click; other events go on to the base class.
    if (watched == lblASLegende && event->type() == QEvent::MouseButtonDblClick) {
        togglefaktor45();
        return true;
    }
    return xform::eventFilter(watched, event);
}

} // namespace kita
