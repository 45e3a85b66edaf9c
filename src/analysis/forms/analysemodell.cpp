#include "analysis/forms/analysemodell.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/analysisstore.h"
#include "analysis/forms/addkinder.h"
#include "analysis/forms/modellergebnis.h"
#include "analysis/modellzellen.h"
#include "data/bofactory.h"
#include "funding/abrechnungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/runmodal.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kNoRight = QStringLiteral("Sie haben keine Berechtigung für diese Funktion!");

QStringList monthTitles(const QString &mode)
{
    static const QStringList didi{QStringLiteral("Sept."), QStringLiteral("Okt."), QStringLiteral("Nov."),
                                  QStringLiteral("Dez."),  QStringLiteral("Jan."), QStringLiteral("Feb."),
                                  QStringLiteral("März"),  QStringLiteral("Apr."), QStringLiteral("Mai"),
                                  QStringLiteral("Juni"),  QStringLiteral("Juli"), QStringLiteral("Aug.")};
    static const QStringList calendar{QStringLiteral("Jan."), QStringLiteral("Feb."), QStringLiteral("März"),
                                      QStringLiteral("Apr."), QStringLiteral("Mai"),  QStringLiteral("Juni"),
                                      QStringLiteral("Juli"), QStringLiteral("Aug."), QStringLiteral("Sept."),
                                      QStringLiteral("Okt."), QStringLiteral("Nov."), QStringLiteral("Dez.")};
    return mode == u"K" ? calendar : didi;
}

// The line of the engine a grid row shows.
constexpr int kLineRole = Qt::UserRole + 60;
// The qualification letter of a staff month, kept with the cell.
constexpr int kQualiRole = Qt::UserRole + 61;

// Calls back when a key is released in the watched view.
class KeyUpFilter : public QObject
{
public:
    KeyUpFilter(QObject *parent, std::function<bool(QKeyEvent *)> fn) : QObject(parent), m_fn(std::move(fn))
    {
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        return e->type() == QEvent::KeyRelease && m_fn(static_cast<QKeyEvent *>(e));
    }

private:
    std::function<bool(QKeyEvent *)> m_fn;
};

QString hoursText(double h)
{
    return h == 0.0 ? QString() : ntostr(Value(h));
}

} // namespace

// ---------------------------------------------------------------- creation text

ModellVorgabe ModellVorgabe::parse(const QString &text)
{
    const QStringList f = text.split(u'#');
    ModellVorgabe v;
    v.jahr = f.value(0).trimmed().toInt();
    v.ohneIstdaten = f.value(1).trimmed() == u"T";
    v.bereich = f.value(2).trimmed().toLongLong();
    v.mode = f.value(3).trimmed() == u"K" ? QStringLiteral("K") : QStringLiteral("B");
    return v;
}

QString ModellVorgabe::text() const
{
    return QString::number(jahr) + u'#' + (ohneIstdaten ? QStringLiteral("T") : QString()) + u'#' +
           (bereich > 0 ? QString::number(bereich) : QString()) + u'#' + mode;
}

// ---------------------------------------------------------------- editor

emanalyse::emanalyse()
    : xeditmodul([] {
          std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("na"));
          if (bo)
              bo->cautokeymode = QStringLiteral("Md");
          return bo;
      }()),
      boANA(std::make_unique<boanalyseabrechnung>())
{
    cmoduleid = QStringLiteral("an");
    lshowbetraege = currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));
    lreadonly = currentUser().isreader();
}

emanalyse::~emanalyse()
{
    // A new model left without saving takes its actual-figures analysis with it.
    if (m_newist > 0) {
        AnalysisStore store;
        store.removeAnalysis(m_newist);
    }
}

void emanalyse::build(xeditmodulframe *frame, xform *form)
{
    m_form = form;
    auto *outer = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    lblIstdaten = new QLabel(frame);
    lblIstdaten->setObjectName(QStringLiteral("lblIstdaten"));
    chkProtected = new QCheckBox(QStringLiteral("Geschützt "), frame);
    chkProtected->setObjectName(QStringLiteral("chkGeschuetzt"));
    cmdCopy = new xbutton(QStringLiteral("cmdCopy"), QStringLiteral("Analyse kopieren"), frame);
    head->addWidget(lblIstdaten);
    head->addStretch();
    chkBezirk = new QCheckBox(QStringLiteral("Analyse für Bezirksförderung (Faktor 4,5 + 1)"), frame);
    chkBezirk->setObjectName(QStringLiteral("chkBezirk"));
    head->addWidget(chkBezirk);
    cmdExport = new xbutton(QStringLiteral("cmdExport"), QStringLiteral(" Analyse exportieren"), frame);
    cmdExport->setToolTip(QStringLiteral("Analysetabelle nach Excel exportieren"));
    head->addWidget(cmdExport);
    QObject::connect(cmdExport, &QPushButton::clicked, frame, [this] { exporttocalc(); });
    cmdSend = new xbutton(QStringLiteral("cmdSend"), QStringLiteral(" Analyse versenden"), frame);
    cmdSend->setToolTip(QStringLiteral("Analysetabelle nach Excel exportieren und per E-Mail versenden."));
    cmdSend->setVisible(mailactive());
    head->addWidget(cmdSend);
    QObject::connect(cmdSend, &QPushButton::clicked, frame, [this] { send(); });
    head->addWidget(cmdCopy);
    head->addWidget(chkProtected);
    QObject::connect(chkBezirk, &QCheckBox::toggled, frame, [this](bool on) {
        // The district's funding counts integrative children with the factor 5.5.
        boANA->lbezirkabrechnung = on;
        boANA->nfaktor45 = on ? 5.5 : 4.5;
        fillkinderergebnisgrid();
        if (m_form)
            m_form->setWindowTitle(caption());
    });
    QObject::connect(cmdCopy, &QPushButton::clicked, frame, [this] {
        if (MsgYesNo(QStringLiteral("Wollen Sie eine Kopie der angezeigten Analyse erstellen?")))
            copyanalyse();
    });
    outer->addLayout(head);
    QObject::connect(chkProtected, &QCheckBox::clicked, frame, [this](bool on) { setprotected(on); });

    pages = new QTabWidget(frame);
    pages->setObjectName(QStringLiteral("pgfAnalyse"));
    outer->addWidget(pages, 1);

    // Children and bookings.
    auto *kiPage = new QWidget(pages);
    auto *kiLayout = new QVBoxLayout(kiPage);
    ctgKi = new xctgrid(QStringLiteral("ctgKi"), kiPage);
    ctgKS = new xctgrid(QStringLiteral("ctgKS"), kiPage);
    kiLayout->addWidget(ctgKi, 3);
    auto *kiButtons = new QHBoxLayout;
    cmdAddKind = new xbutton(QStringLiteral("cmdAddKind"), QStringLiteral("Kind(er) hinzufügen"), kiPage);
    cmdAugDez = new xbutton(QStringLiteral("cmdAugDez"), QStringLiteral("August -> Dezember"), kiPage);
    cmdAugDez->setToolTip(QStringLiteral("Augustwerte bis Dezember fortschreiben"));
    kiButtons->addWidget(cmdAddKind);
    kiButtons->addWidget(cmdAugDez);
    kiButtons->addStretch();
    kiLayout->addLayout(kiButtons);
    kiLayout->addWidget(ctgKS, 2);
    pages->addTab(kiPage, QStringLiteral("Kinder und Buchungen"));
    QObject::connect(cmdAddKind, &QPushButton::clicked, frame, [this] { addkind(true); });
    // A right click on either button adds one empty child.
    for (xbutton *b : {cmdAddKind, cmdAugDez}) {
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, frame, [this] { addkind(false); });
    }
    QObject::connect(cmdAugDez, &QPushButton::clicked, frame, [this] { replicatemonth(7, 4); });
    QObject::connect(ctgKi->model(), &QStandardItemModel::itemChanged, frame, [this](QStandardItem *it) {
        if (!m_filling)
            kindchanged(it->row(), it->column());
    });
    ctgKi->ctGrid->installEventFilter(new KeyUpFilter(ctgKi, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Right || !(e->modifiers() & Qt::ShiftModifier))
            return false;
        const QModelIndex i = ctgKi->ctGrid->currentIndex();
        if (i.isValid() && i.column() >= 2 && i.column() <= kAnalysisMonths)
            shiftright(i.row(), i.column());
        return true;
    }));

    // Staff.
    auto *pePage = new QWidget(pages);
    auto *peLayout = new QVBoxLayout(pePage);
    ctgPE = new xctgrid(QStringLiteral("ctgPE"), pePage);
    peLayout->addWidget(ctgPE, 1);
    cmdAddPerson =
        new xbutton(QStringLiteral("cmdAddPerson"), QStringLiteral("Neues Personal anfügen"), pePage);
    peLayout->addWidget(cmdAddPerson, 0, Qt::AlignLeft);
    pages->addTab(pePage, QStringLiteral("Personal"));
    QObject::connect(cmdAddPerson, &QPushButton::clicked, frame, [this] { addperson(); });
    QObject::connect(ctgPE->model(), &QStandardItemModel::itemChanged, frame, [this](QStandardItem *it) {
        if (!m_filling)
            personalchanged(it->row(), it->column());
    });

    // Parent fees.
    auto *ebPage = new QWidget(pages);
    auto *grid = new QGridLayout(ebPage);
    grid->addWidget(new QLabel(QStringLiteral("Beitragsstaffelungen"), ebPage), 0, 0);
    const QStringList cols{QStringLiteral("Regelkinder"), QStringLiteral("Krippenkinder"),
                           QStringLiteral("Schulkinder")};
    for (int c = 1; c <= 3; ++c)
        grid->addWidget(new QLabel(cols.at(c - 1), ebPage), 0, c);
    for (int r = 1; r <= 12; ++r) {
        grid->addWidget(new QLabel(r < 12 ? QStringLiteral("über %1 bis incl. %2 Stunden").arg(r).arg(r + 1)
                                          : QStringLiteral("über 12 Stunden"),
                                   ebPage),
                        r, 0);
        for (int c = 1; c <= 3; ++c) {
            auto *box = new xmoneytextbox(QStringLiteral("txtBeitrag%1_%2").arg(r).arg(c), ebPage);
            txtBeitrag[r][c] = box;
            grid->addWidget(box, r, c);
            QObject::connect(box, &QLineEdit::editingFinished, frame, [this, box, r, c] {
                if (m_filling || !maychange(false))
                    return;
                const Money v = box->value().toMoney();
                if (v != boANA->oangb.akibei[size_t(r)][size_t(c)]) {
                    boANA->oangb.akibei[size_t(r)][size_t(c)] = v;
                    markedited();
                }
            });
        }
    }
    // The aids for filling the table: copying a column, filling one up in equal steps.
    auto *copy12 = new xbutton(QStringLiteral("cmdCopy12"), QStringLiteral("→"), ebPage);
    copy12->setToolTip(QStringLiteral("Beträge der Regelkinder auf die Krippenkinder übertragen."));
    copy12->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *copy23 = new xbutton(QStringLiteral("cmdCopy23"), QStringLiteral("→"), ebPage);
    copy23->setToolTip(QStringLiteral("Beträge der Krippenkinder auf die Schulkinder übertragen."));
    m_feeButtons << copy12 << copy23;
    grid->addWidget(copy12, 13, 1);
    grid->addWidget(copy23, 13, 2);
    QObject::connect(copy12, &QPushButton::clicked, frame, [this] { copybetraege(1); });
    QObject::connect(copy12, &QWidget::customContextMenuRequested, frame, [this] { copybetraege(3); });
    QObject::connect(copy23, &QPushButton::clicked, frame, [this] { copybetraege(2); });
    for (int c = 1; c <= 3; ++c) {
        auto *inc = new xbutton(QStringLiteral("cmdInc%1").arg(c), QStringLiteral("+ €"), ebPage);
        inc->setToolTip(QStringLiteral("Betrag für jede Zeitkategorie um einen bestimmten Betrag erhöhen"));
        m_feeButtons << inc;
        grid->addWidget(inc, 14, c);
        QObject::connect(inc, &QPushButton::clicked, frame, [this, c] { incbetraege(c); });
    }
    for (xbutton *b : std::as_const(m_feeButtons))
        b->setFocusPolicy(Qt::NoFocus);
    grid->setRowStretch(15, 1);
    pages->addTab(ebPage, QStringLiteral("Elternbeiträge"));

    QObject::connect(pages, &QTabWidget::currentChanged, frame, [this, kiPage](int page) {
        if (pages->widget(page) == kiPage)
            fillkinderergebnisgrid();
    });
    ergebnis = new modellergebnis(*this, pages);
    initkindergrid();
    initpersonalgrid();
}

QString emanalyse::caption()
{
    const int year = int(ds().value(QStringLiteral("kitajahr")).toInt());
    // A calendar-year model is named by its calendar year, a Didi-year model by both years.
    return QStringLiteral("Analyse bearbeiten (") + getJahrStr(year > 0 ? year : 2010, cabrmode) +
           (boANA->lbezirkabrechnung ? QStringLiteral(" Bezirksförderung") : QString()) + u')';
}

void emanalyse::markedited()
{
    if (m_form)
        m_form->editaction();
}

bool emanalyse::maychange(bool message) const
{
    if (lreadonly || lprotected) {
        if (message)
            MsgInfo(kNoRight);
        return false;
    }
    return true;
}

void emanalyse::initkindergrid()
{
    m_filling = true;
    ctgKi->reset(false);
    ctgKi->clearstyles();
    ctgKi->setstyle(QStringLiteral("n"), QColor(255, 255, 255));
    ctgKi->setstyle(QStringLiteral("1"), QColor(255, 255, 204));
    ctgKi->setstyle(QStringLiteral("2"), QColor(255, 255, 153));
    ctgKi->setstyle(QStringLiteral("3"), QColor(255, 255, 51));
    ctgKi->setstyle(QStringLiteral("4"), QColor(233, 233, 56));
    ctgKi->setstyle(QStringLiteral("5"), QColor(204, 204, 0));
    ctgKi->setstyle(QStringLiteral("-"), QColor(204, 204, 204));
    ctgKi->addcolumn(QStringLiteral("Kind"), QStringLiteral("160"), QString(), QString(), false, 40);
    for (const QString &t : monthTitles(cabrmode))
        ctgKi->addcolumn(t, QStringLiteral("55"), QString(), QString(), false, 12);
    ctgKi->addcolumn(QStringLiteral("FB"), QStringLiteral("45"));
    ctgKi->addcolumn(QStringLiteral("V"), QStringLiteral("25"));
    ctgKi->addcolumn(QStringLiteral("B"), QStringLiteral("25"));
    ctgKi->showheaders();

    ctgKS->reset(true);
    ctgKS->clearstyles();
    ctgKS->setstyle(QStringLiteral("n"), QColor(255, 255, 255), {}, true);
    ctgKS->setstyle(QStringLiteral("1"), QColor(255, 255, 204), {}, true);
    ctgKS->setstyle(QStringLiteral("2"), QColor(255, 255, 153), {}, true);
    ctgKS->setstyle(QStringLiteral("3"), QColor(255, 255, 51), {}, true);
    ctgKS->setstyle(QStringLiteral("4"), QColor(233, 233, 56), {}, true);
    ctgKS->setstyle(QStringLiteral("5"), QColor(204, 204, 0), {}, true);
    ctgKS->setstyle(QStringLiteral("+"), QColor(153, 255, 153), {}, true);
    ctgKS->setstyle(QStringLiteral("-"), QColor(255, 102, 102), {}, true);
    ctgKS->addcolumn(QStringLiteral("Kind"), QStringLiteral("160"), QString(), QString(), true);
    for (const QString &t : monthTitles(cabrmode))
        ctgKS->addcolumn(t, QStringLiteral("55"), QString(), QStringLiteral("R"), true);
    ctgKS->addcolumn(QString(), QStringLiteral("70"), QString(), QStringLiteral("R"), true);
    ctgKS->showheaders();
    m_filling = false;
}

void emanalyse::fillkindergrid()
{
    m_filling = true;
    ctgKi->model()->setRowCount(0);
    for (int i = 0; i < boANA->akibu.size(); ++i) {
        const AnalysisChildLine &l = boANA->akibu.at(i);
        if (l.status == u"D")
            continue;
        const int row = ctgKi->addrow(l.name.trimmed() + QString(kAnalysisMonths + 3, u'\n'));
        ctgKi->model()->item(row, 0)->setData(i, kLineRole);
        refreshkinderrow(row);
    }
    m_filling = false;
    fillkinderergebnisgrid();
}

void emanalyse::refreshkinderrow(int row)
{
    QStandardItem *nameItem = ctgKi->model()->item(row, 0);
    if (!nameItem)
        return;
    const int idx = nameItem->data(kLineRole).toInt();
    if (idx < 0 || idx >= boANA->akibu.size())
        return;
    const AnalysisChildLine &l = boANA->akibu.at(idx);
    const bool was = m_filling;
    m_filling = true;
    for (int m = 0; m < kAnalysisMonths; ++m) {
        ctgKi->setcell(row, m + 1, modellzellen::monthText(l, m, *boANA->obf));
        ctgKi->setcellstyle(row, m + 1, modellzellen::monthStyle(l, m, *boANA->obf));
    }
    ctgKi->setcell(row, 13, modellzellen::holidayText(l, *boANA->obf));
    ctgKi->setcell(row, 14, modellzellen::preCourseText(l));
    ctgKi->setcell(row, 15, modellzellen::districtText(l));
    m_filling = was;
}

void emanalyse::kindchanged(int row, int column)
{
    QStandardItem *nameItem = ctgKi->model()->item(row, 0);
    if (!nameItem || column > kAnalysisMonths || !maychange(false))
        return;
    const int idx = nameItem->data(kLineRole).toInt();
    if (idx < 0 || idx >= boANA->akibu.size())
        return;
    AnalysisChildLine &l = boANA->akibu[idx];
    const QString typed = ctgKi->cell(row, column);
    if (column == 0) {
        if (typed.trimmed() != l.name.trimmed()) {
            l.name = typed.trimmed();
            if (l.status.isEmpty())
                l.status = QStringLiteral("A");
            markedited();
        }
        return;
    }
    const int style = ctgKi->model()->item(row, column)->data(Qt::UserRole + 40).toInt();
    bool changed = false;
    QString error;
    if (!modellzellen::takeMonth(l, column - 1, typed, style, *boANA->obf, changed, &error)) {
        MsgInfo(error);
        refreshkinderrow(row);
        return;
    }
    if (!changed)
        return;
    refreshkinderrow(row);
    fillkinderergebnisgrid();
    markedited();
}

void emanalyse::shiftright(int row, int column)
{
    if (!maychange(false))
        return;
    m_filling = true;
    ctgKi->setcell(row, column, ctgKi->cell(row, column - 1));
    ctgKi->setcellstyle(row, column, ctgKi->model()->item(row, column - 1)->data(Qt::UserRole + 40).toInt());
    m_filling = false;
    kindchanged(row, column);
}

void emanalyse::addkind(bool lmore)
{
    if (!maychange(true))
        return;
    if (lmore) {
        bool added = false;
        while (runModal(std::make_unique<frmaddkinder>(*boANA)).toBool()) {
            added = true;
            fillkindergrid();
            markedited();
        }
        if (added) {
            const QModelIndex i = ctgKi->model()->index(ctgKi->model()->rowCount() - 1, 0);
            ctgKi->ctGrid->setCurrentIndex(i);
            ctgKi->ctGrid->edit(i);
        }
        return;
    }
    AnalysisChildLine l = AnalysisChildLine::newModelChild();
    l.name = QStringLiteral("Neues Kind");
    l.status = QStringLiteral("N");
    boANA->akibu << l;
    boANA->nkindercount = int(boANA->akibu.size());
    m_filling = true;
    const int row = ctgKi->addrow(l.name + QString(kAnalysisMonths + 3, u'\n'));
    ctgKi->model()->item(row, 0)->setData(int(boANA->akibu.size()) - 1, kLineRole);
    refreshkinderrow(row);
    m_filling = false;
    markedited();
    const QModelIndex i = ctgKi->model()->index(row, 0);
    ctgKi->ctGrid->setCurrentIndex(i);
    ctgKi->ctGrid->edit(i);
}

void emanalyse::replicatemonth(int from, int count)
{
    if (!maychange(true) || boANA->akibu.isEmpty())
        return;
    bool any = false;
    for (AnalysisChildLine &l : boANA->akibu)
        if (l.status != u"D")
            any = modellzellen::carryForward(l, from, count) || any;
    if (any)
        markedited();
    fillkindergrid();
}

void emanalyse::fillkinderergebnisgrid()
{
    boanalyseabrechnung &e = *boANA;
    e.calcaenderungen();
    ctgKS->model()->setRowCount(0);
    const boabrechnungsdatenprovider &dp = *e.DP;
    auto row = [this](const QString &label, const QStringList &values, const QString &last, int style) {
        const int r = ctgKS->addrow(label + u'\n' + values.join(u'\n') + u'\n' + last);
        for (int m = 1; m <= kAnalysisMonths; ++m)
            ctgKS->setcellstyle(r, m, style);
        return r;
    };
    const QStringList labels{QStringLiteral("- Regelkinder"), QStringLiteral("- Schulkinder"),
                             QStringLiteral("- Migration"), QStringLiteral("- Krippenk. od. unter drei"),
                             QStringLiteral("- Behindert")};
    for (int g = 1; g <= 5; ++g) {
        QStringList v;
        for (int m = 1; m <= kAnalysisMonths; ++m)
            v << ntostr(Value(e.bd->akinder.at(size_t(m))[kiGewichtung(g)]));
        row(labels.at(g - 1), v, QString(), g + 1);
    }
    auto values = [&](auto fn, bool count) {
        QStringList v;
        for (int m = 1; m <= kAnalysisMonths; ++m) {
            const double x = fn(m);
            v << (count ? ntostr(Value(x)) : YToC(Value(Money::fromDouble(x))));
        }
        return v;
    };
    row(QStringLiteral("Kinder gesamt"),
        values([&](int m) { return dp.getkinder(m, QStringLiteral("N")).toDouble(); }, true),
        ntostr(dp.getkinder(13, QStringLiteral("N"))), 1);
    row(QString(), QStringList(kAnalysisMonths, QString()), QString(), 1);
    row(QStringLiteral("Buchungsstunden"),
        values([&](int m) { return dp.getbuchungsstunden(m, QStringLiteral("N")).toDouble(); }, false),
        YToC(Value(Money::fromDouble(dp.getbuchungsstunden(13, QStringLiteral("N")).toDouble()))), 1);
    row(QStringLiteral("Buchungsstunden gew."),
        values([&](int m) { return dp.getbuchungsstundengewichtet(m, QStringLiteral("N")).toDouble(); },
               false),
        YToC(Value(Money::fromDouble(dp.getbuchungsstundengewichtet(13, QStringLiteral("N")).toDouble()))),
        1);
    const int year = e.nabrjahr > 0 ? e.nabrjahr : 2010;
    const QStringList as = values([&](int m) { return dp.getas(m, QStringLiteral("N")).toDouble(); }, false);
    const double asYear = dp.getas(13, QStringLiteral("N")).toDouble();
    const int asRow =
        row(QStringLiteral("Anstellungsschlüssel"), as, YToC(Value(Money::fromDouble(asYear))), 1);
    for (int m = 1; m <= kAnalysisMonths; ++m) {
        const double v = dp.getas(m, QStringLiteral("N")).toDouble();
        ctgKS->setcellstyle(asRow, m, v <= e.obf->getminas(year, m) ? 7 : 8);
    }
    ctgKS->setcellstyle(asRow, 13, asYear <= e.obf->getminasofkitajahr(year) ? 7 : 8);
    row(QStringLiteral("min. Anstellungsschlüssel"),
        values([&](int m) { return e.obf->getminas(year, m); }, false), QString(), 1);
    // Funding is an amount: shown only with the right to see the analyses' amounts.
    if (lshowbetraege)
        row(QStringLiteral("Förderung (BayKiBiG)"),
            values([&](int m) { return e.afbetrag[size_t(m)][1].toDouble(); }, false),
            YToC(Value(e.afbetrag[13][1])), 1);
}

void emanalyse::initpersonalgrid()
{
    m_filling = true;
    ctgPE->reset(false);
    ctgPE->clearstyles();
    ctgPE->setstyle(QStringLiteral("n"), QColor(255, 255, 255));
    ctgPE->addcolumn(QStringLiteral("Person"), QStringLiteral("160"), QString(), QString(), false, 40);
    for (const QString &t : monthTitles(cabrmode))
        ctgPE->addcolumn(t, QStringLiteral("55"), QString(), QStringLiteral("R"), false, 6);
    ctgPE->showheaders();
    m_filling = false;
}

void emanalyse::fillpersonalgrid()
{
    m_filling = true;
    ctgPE->model()->setRowCount(0);
    for (int i = 0; i < boANA->apersonal.size(); ++i) {
        const AnalysisStaffLine &p = boANA->apersonal.at(i);
        if (p.status == u"D")
            continue;
        QStringList cells{p.name.trimmed()};
        for (int m = 0; m < kAnalysisMonths; ++m)
            cells << hoursText(p.hours[size_t(m)]);
        const int row = ctgPE->addrow(cells.join(u'\n'));
        ctgPE->model()->item(row, 0)->setData(i, kLineRole);
        for (int m = 0; m < kAnalysisMonths; ++m)
            ctgPE->model()
                ->item(row, m + 1)
                ->setData(QString(m < p.quali.size() ? p.quali.at(m) : QChar(u' ')), kQualiRole);
    }
    m_filling = false;
}

void emanalyse::personalchanged(int row, int column)
{
    QStandardItem *nameItem = ctgPE->model()->item(row, 0);
    if (!nameItem || !maychange(false))
        return;
    const int idx = nameItem->data(kLineRole).toInt();
    if (idx < 0 || idx >= boANA->apersonal.size())
        return;
    AnalysisStaffLine &p = boANA->apersonal[idx];
    const QString typed = ctgPE->cell(row, column).trimmed();
    auto restore = [&] {
        m_filling = true;
        ctgPE->setcell(row, column, column == 0 ? p.name.trimmed() : hoursText(p.hours[size_t(column - 1)]));
        m_filling = false;
    };
    if (column == 0) {
        if (typed == p.name.trimmed())
            return;
        p.name = typed;
    } else {
        bool ok = true;
        const double h = typed.isEmpty() ? 0.0 : QLocale(QLocale::German).toDouble(typed, &ok);
        // The stored field holds two digits before the comma.
        if (!ok || h < 0 || h >= 100) {
            MsgInfo(QStringLiteral("Bitte geben Sie eine Wochenstundenzahl von 0 bis 99,99 ein."));
            restore();
            return;
        }
        if (h == p.hours[size_t(column - 1)])
            return;
        p.hours[size_t(column - 1)] = h;
        const QString q = ctgPE->model()->item(row, column)->data(kQualiRole).toString();
        p.quali = p.quali.leftJustified(kAnalysisMonths, u' ');
        p.quali[column - 1] = q.trimmed().isEmpty() ? QChar(u'F') : q.at(0);
        ctgPE->model()->item(row, column)->setData(QString(p.quali.at(column - 1)), kQualiRole);
    }
    if (p.status.isEmpty())
        p.status = QStringLiteral("A");
    markedited();
}

void emanalyse::addperson()
{
    if (!maychange(true))
        return;
    AnalysisStaffLine p;
    p.name = QStringLiteral("Neues Personal");
    p.quali = QString(kAnalysisMonths, u'F');
    p.mabid = 1;
    p.status = QStringLiteral("N");
    boANA->apersonal << p;
    fillpersonalgrid();
    markedited();
    const QModelIndex i = ctgPE->model()->index(ctgPE->model()->rowCount() - 1, 0);
    ctgPE->ctGrid->setCurrentIndex(i);
    ctgPE->ctGrid->edit(i);
}

void emanalyse::fillbeitraege()
{
    m_filling = true;
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 3; ++c) {
            txtBeitrag[r][c]->setValue(Value(boANA->oangb.akibei[size_t(r)][size_t(c)]));
            // Fees are amounts: without the right they are neither shown nor changed.
            txtBeitrag[r][c]->setVisible(lshowbetraege);
        }
    for (xbutton *b : std::as_const(m_feeButtons))
        b->setVisible(lshowbetraege);
    m_filling = false;
}

void emanalyse::copybetraege(int nfrom)
{
    if (!maychange(true))
        return;
    const int from = nfrom == 2 ? 2 : 1;
    const int to = nfrom == 1 ? 2 : 3;
    const QString question = nfrom == 1   ? QStringLiteral("Wollen Sie die Beträge der Regelkinder auf die "
                                                             "Krippenkinder kopieren?")
                             : nfrom == 2 ? QStringLiteral("Wollen Sie die Beträge der Krippenkinder auf die "
                                                           "Schulkinder kopieren?")
                                          : QStringLiteral("Wollen Sie die Beträge der Regelkinder auf die "
                                                           "Schulkinder kopieren?");
    if (MsgYesNo(question)) {
        modellzellen::copyColumn(boANA->oangb.akibei, from, to);
        markedited();
    }
    fillbeitraege();
}

void emanalyse::incbetraege(int column)
{
    if (!maychange(true))
        return;
    const QString answer =
        showInputBox(QStringLiteral("Um welchen Wert sollen die nachfolgenden Beträge erhöht werden?"),
                     QStringLiteral("Beiträge auffüllen"), QStringLiteral("5"), 2)
            .trimmed();
    bool ok = false;
    const double step = QLocale(QLocale::German).toDouble(answer, &ok);
    if (!ok || step == 0.0)
        return;
    modellzellen::FeeTable table = boANA->oangb.akibei;
    if (!modellzellen::fillUp(table, column, Money::fromDouble(step))) {
        MsgInfo(QStringLiteral("Bitte geben Sie in einem Betragsfeld einen Startbetrag ein!"));
    } else if (table != boANA->oangb.akibei) {
        boANA->oangb.akibei = table;
        markedited();
    }
    fillbeitraege();
}

void emanalyse::toggleprotected()
{
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    const bool on = by > 0;
    chkProtected->setChecked(on);
    chkProtected->setText(QStringLiteral("Geschützt ") +
                          (on ? QStringLiteral("durch ") + currentUser().getusername(by) : QString()));
    const bool editable = !lreadonly && !on;
    chkProtected->setEnabled(!lreadonly);
    cmdCopy->setEnabled(!lreadonly);
    for (QWidget *w : {static_cast<QWidget *>(cmdAddKind), static_cast<QWidget *>(cmdAugDez),
                       static_cast<QWidget *>(cmdAddPerson)})
        w->setEnabled(editable);
    const auto triggers = editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers;
    ctgKi->ctGrid->setEditTriggers(triggers);
    ctgPE->ctGrid->setEditTriggers(triggers);
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 3; ++c)
            txtBeitrag[r][c]->setEnabled(editable);
    for (xbutton *b : std::as_const(m_feeButtons))
        b->setEnabled(editable);
    // Not only the controls: the editor's functions refuse changes too (maychange), and a
    // model protected by another user is not saved (beforesavedataset).
    lprotected = on;
}

void emanalyse::setprotected(bool on)
{
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    if (lreadonly) {
        toggleprotected();
        return;
    }
    if (on && by == 0) {
        ds().set(QStringLiteral("protecuser"), Value(currentUser().getusernr()));
        markedited();
    } else if (!on && by > 0) {
        if (by != currentUser().getusernr()) {
            MsgInfo(
                QStringLiteral("Der Schutz vor Überarbeitung des Analysemodells kann nur von dem Benutzer "
                               "aufgehoben werden, der den Schutz gesetzt hat."));
        } else if (MsgConfirmCheck(
                       QStringLiteral("Sind Sie sicher, dass Sie den Schutz vor Überarbeitung des "
                                      "Analysemodells aufheben wollen?"),
                       QStringLiteral("Schutz aufheben"))) {
            ds().set(QStringLiteral("protecuser"), Value(qint64(0)));
            markedited();
        }
    }
    toggleprotected();
}

qint64 emanalyse::copyanalyse()
{
    if (lreadonly)
        return MsgInfo(kNoRight) ? 1 : 0;
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    // A model protected by another user is copied as it was read: it is not saved first.
    if (!(by > 0 && by != currentUser().getusernr()) && !savedataset())
        return 0;
    std::unique_ptr<xbo> copy = BoFactory::catalogueBo(QStringLiteral("na"));
    if (!copy)
        return 0;
    copy->cautokeymode = QStringLiteral("Md");
    if (!copy->new_())
        return 0;
    copy->ds.set(QStringLiteral("datum"), Value(appContext().today()));
    copy->ds.set(QStringLiteral("anart"), Value(QStringLiteral("A")));
    for (const char *field : {"istnr", "kitajahr", "mode"})
        copy->ds.set(QString::fromLatin1(field), ds().value(QString::fromLatin1(field)));
    copy->ds.set(QStringLiteral("name"),
                 Value(QStringLiteral("Kopie - ") + ds().value(QStringLiteral("name")).toString().trimmed()));
    if (!copy->write())
        return MsgErr(copy->geterror()) ? 1 : 0;
    const qint64 key = copy->vkey.toInt();
    if (key <= 0)
        return 0;
    // The lines held in memory, the fee table as a record of its own and the targets.
    boANA->oangb.liststand = true;
    if (!boANA->writeanalyse(key))
        return 0;
    beginnedit(Value(key));
    return key;
}

bool emanalyse::afternewdataset()
{
    if (!xeditmodul::afternewdataset())
        return false;
    if (lreadonly)
        return MsgInfo(kNoRight);
    const ModellVorgabe v = ModellVorgabe::parse(vforeignkey.toString());
    cabrmode = v.mode;
    boANA->cabrmode = v.mode;
    boANA->nabrjahr = v.jahr;
    ds().set(QStringLiteral("kitajahr"), Value(qint64(v.jahr)));
    ds().set(QStringLiteral("mode"), Value(v.mode));
    const qint64 ist =
        v.ohneIstdaten ? boANA->createleeranalyse(v.jahr, v.mode) : boANA->createistanalyse(v.jahr);
    if (ist <= 0) {
        if (!boANA->cerror.isEmpty())
            MsgErr(boANA->cerror);
        return false;
    }
    m_newist = ist;
    ds().set(QStringLiteral("istnr"), Value(ist));
    ds().set(QStringLiteral("name"),
             Value(QStringLiteral("Analysemodell ") + getJahrCaption(v.jahr, v.mode)));
    ds().set(QStringLiteral("datum"), Value(appContext().today()));
    ds().set(QStringLiteral("anart"), Value(QStringLiteral("A")));
    boANA->nabrjahr = v.jahr;
    return boANA->loadanalyse(0, ist) || MsgErr(boANA->cerror);
}

bool emanalyse::afterdeletedataset()
{
    // A new model given up takes its actual-figures analysis with it.
    if (m_newist > 0) {
        AnalysisStore store;
        if (store.removeAnalysis(m_newist))
            m_newist = 0;
    }
    return xeditmodul::afterdeletedataset();
}

bool emanalyse::afterreaddataset()
{
    if (!xeditmodul::afterreaddataset())
        return false;
    cabrmode = ds().value(QStringLiteral("mode")).toString().trimmed();
    if (cabrmode.isEmpty())
        cabrmode = QStringLiteral("B");
    boANA->cabrmode = cabrmode;
    const int year = int(ds().value(QStringLiteral("kitajahr")).toInt());
    boANA->nabrjahr = year > 0 ? year : 2010;
    if (!boANA->loadanalyse(getkey().toInt(), ds().value(QStringLiteral("istnr")).toInt()))
        return MsgErr(boANA->cerror);
    boANA->nabrjahr = year > 0 ? year : 2010;
    return true;
}

bool emanalyse::afterinitdataset()
{
    if (!xeditmodul::afterinitdataset())
        return false;
    cmdAugDez->setVisible(cabrmode == u"K");
    initkindergrid();
    initpersonalgrid();
    fillkindergrid();
    fillpersonalgrid();
    fillbeitraege();
    ergebnis->refresh();
    lblIstdaten->setText(QStringLiteral("Istdaten vom ") +
                         appContext().today().toString(QStringLiteral("dd.MM.yyyy")));
    toggleprotected();
    return true;
}

bool emanalyse::beforesavedataset()
{
    if (!xeditmodul::beforesavedataset())
        return false;
    const qint64 by = ds().value(QStringLiteral("protecuser")).toInt();
    if (lreadonly || (by > 0 && by != currentUser().getusernr())) {
        MsgInfo(lreadonly
                    ? kNoRight
                    : QStringLiteral("Das Analysemodell ist durch %1 geschützt und wird nicht gespeichert.")
                          .arg(currentUser().getusername(by)));
        return false;
    }
    boanalyseabrechnung &e = *boANA;
    e.calcanalyse();
    ds().set(QStringLiteral("mode"), Value(cabrmode));
    ds().set(QStringLiteral("dskinder"), Value(e.DP->getkinder(13, QStringLiteral("N")).toDouble()));
    ds().set(QStringLiteral("dsas"), Value(e.DP->getas(13, QStringLiteral("N")).toDouble()));
    ds().set(QStringLiteral("dsfkq"), Value(e.DP->getfkq(13, QStringLiteral("N")).toDouble()));
    ds().set(QStringLiteral("sumfoerd"), Value(e.afbetrag[13][1]));
    ds().set(QStringLiteral("sumfoerdl"), Value(e.afbetrag[13][2]));
    return true;
}

bool emanalyse::aftersavedataset()
{
    if (!xeditmodul::aftersavedataset())
        return false;
    // The model's row now refers to its actual-figures analysis.
    m_newist = 0;
    return boANA->writeanalyse(getkey().toInt());
}

// ---------------------------------------------------------------- host forms

namespace {

// The dialog that asks for year, mode and data source of a new model.
class frmcreateanalysemodell : public xform
{
public:
    frmcreateanalysemodell()
    {
        presetDialog(*this, QStringLiteral("frmcreateanalysemodell"), QStringLiteral("Analysemodell anlegen"),
                     Value(QString()));
        lescapecloses = true;
        auto *l = new QVBoxLayout(this);
        auto *hint = new QLabel(QStringLiteral("Legen Sie hier fest, für welches Didi- oder Kalenderjahr das "
                                               "Analysemodell angelegt werden soll."),
                                this);
        hint->setWordWrap(true);
        l->addWidget(hint);
        selAJ = new xanalysejahrselector(false, this);
        selAJ->setObjectName(QStringLiteral("selAnalyseJahr"));
        l->addWidget(selAJ);
        const QString pref =
            formSettings().get(QStringLiteral("ANALYSE"), QStringLiteral("PrefMode")).trimmed();
        selAJ->set(appContext().today().year() - 1, pref == u"B" ? QStringLiteral("B") : QStringLiteral("K"));
        selAJ->onyearormodechange = [this](int year, const QString &mode) {
            if (mode == u"V")
                selAJ->set(year, QStringLiteral("B"));
        };
        chkOhneIst = new QCheckBox(QStringLiteral("Analysemodell ohne Istdaten anlegen"), this);
        chkOhneIst->setObjectName(QStringLiteral("chkOhneIstdaten"));
        l->addWidget(chkOhneIst);
        const QList<xbutton *> row =
            addButtonRow(l, this,
                         {{QStringLiteral("cmdOK"), QStringLiteral("Analysemodell anlegen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] {
            ModellVorgabe v;
            const QString mode = selAJ->cmode();
            v.mode = mode == u"B" || mode == u"E" ? QStringLiteral("B") : QStringLiteral("K");
            // The selector counts a calendar year by the Didi year that ends in it.
            v.jahr = selAJ->njahr() + (v.mode == u"K" ? 1 : 0);
            v.ohneIstdaten = chkOhneIst->isChecked();
            ureturnvalue = Value(v.text());
            closeForm();
        });
        connect(row[1], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(QString());
            closeForm();
        });
    }
    xanalysejahrselector *selAJ = nullptr;
    QCheckBox *chkOhneIst = nullptr;
};

class demanalyse : public xemform
{
public:
    demanalyse() : xemform(std::make_unique<emanalyse>())
    {
        ccaption = QStringLiteral("Analyse");
        cname = QStringLiteral("Analyse bearbeiten");
        cmoduleid = QStringLiteral("an");
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("an");
        creportopt = QStringLiteral("SE");
        setMinimumSize(1017, 500);
        model()->build(emframe(), this);
        cmdNew->hide();
        captionfor = [this](xemform &) { return model()->caption(); };
    }
    emanalyse *model() const { return static_cast<emanalyse *>(em()); }
};

class dsfanalysen : public xselectform
{
public:
    dsfanalysen() : xselectform(QStringLiteral("dsfanalysen"), QStringLiteral("dsfanalysen"))
    {
        setWindowTitle(QStringLiteral("Analysen suchen"));
        setMinimumWidth(690);
        cmoduleid = QStringLiteral("an");
        slm->cmoduleid = QStringLiteral("an");
        slm->ceditform = QStringLiteral("demanalyse");
        lrefreshonactive = true;
        linitialselect = true;
        addText(QStringLiteral("txtDivaJahr"), QStringLiteral("DivaJahr"), QStringLiteral("a.kitajahr"));
        addKeyDate();
        slm->editor = [](const QString &form, const Value &key, bool isNew) {
            if (!isNew) {
                formsRegistry().doform(form, {key});
                return;
            }
            // Creating a model stores its actual-figures analysis at once: readers may not.
            if (currentUser().isreader()) {
                MsgInfo(kNoRight);
                return;
            }
            const QString text = formsRegistry().doform(QStringLiteral("frmcreateanalysemodell")).toString();
            if (!text.isEmpty())
                formsRegistry().doform(form, {Value(QStringLiteral("~NEW~")), Value(text)});
        };
    }
};

} // namespace

void registerAnalysemodellForms(FormFactory &factory)
{
    registerForm<frmcreateanalysemodell>(factory, QStringLiteral("frmcreateanalysemodell"));
    xemform::registerForm(
        factory, QStringLiteral("demanalyse"), [] { return new demanalyse(); }, true);
    registerForm<dsfanalysen>(factory, QStringLiteral("dsfanalysen"));
}

} // namespace kita
