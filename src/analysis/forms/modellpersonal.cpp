// The staff page of the model editor: one row per staff line with its weekly hours per
// month; the qualification of a month travels with its cell.
#include "analysis/forms/modellpersonal.h"

#include "analysis/analyseabrechnung.h"
#include "analysis/forms/analysemodell.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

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

QString hoursText(double h)
{
    return h == 0.0 ? QString() : ntostr(Value(h));
}

} // namespace

modellpersonal::modellpersonal(emanalyse &editor, QWidget *page) : m_em(editor)
{
    auto *peLayout = new QVBoxLayout(page);
    ctgPE = new xctgrid(QStringLiteral("ctgPE"), page);
    peLayout->addWidget(ctgPE, 1);
    cmdAddPerson =
        new xbutton(QStringLiteral("cmdAddPerson"), QStringLiteral("Neues Personal anfügen"), page);
    peLayout->addWidget(cmdAddPerson, 0, Qt::AlignLeft);
    QObject::connect(cmdAddPerson, &QPushButton::clicked, page, [this] { addperson(); });
    QObject::connect(ctgPE->model(), &QStandardItemModel::itemChanged, page, [this](QStandardItem *it) {
        if (!m_filling)
            personalchanged(it->row(), it->column());
    });
}

void modellpersonal::seteditable(bool editable)
{
    cmdAddPerson->setEnabled(editable);
    ctgPE->ctGrid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::EditKeyPressed |
                                                  QAbstractItemView::AnyKeyPressed
                                            : QAbstractItemView::NoEditTriggers);
}

void modellpersonal::initpersonalgrid()
{
    m_filling = true;
    ctgPE->reset(false);
    ctgPE->clearstyles();
    ctgPE->setstyle(QStringLiteral("n"), QColor(255, 255, 255));
    ctgPE->addcolumn(QStringLiteral("Person"), QStringLiteral("160"), QString(), QString(), false, 40);
    for (const QString &t : monthTitles(m_em.cabrmode))
        ctgPE->addcolumn(t, QStringLiteral("55"), QString(), QStringLiteral("R"), false, 6);
    ctgPE->showheaders();
    m_filling = false;
}

void modellpersonal::fillpersonalgrid()
{
    m_filling = true;
    ctgPE->model()->setRowCount(0);
    for (int i = 0; i < m_em.boANA->apersonal.size(); ++i) {
        const AnalysisStaffLine &p = m_em.boANA->apersonal.at(i);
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

void modellpersonal::personalchanged(int row, int column)
{
    QStandardItem *nameItem = ctgPE->model()->item(row, 0);
    if (!nameItem || !m_em.maychange(false))
        return;
    const int idx = nameItem->data(kLineRole).toInt();
    if (idx < 0 || idx >= m_em.boANA->apersonal.size())
        return;
    AnalysisStaffLine &p = m_em.boANA->apersonal[idx];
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
    m_em.markedited();
}

void modellpersonal::addperson()
{
    if (!m_em.maychange(true))
        return;
    AnalysisStaffLine p;
    p.name = QStringLiteral("Neues Personal");
    p.quali = QString(kAnalysisMonths, u'F');
    p.mabid = 1;
    p.status = QStringLiteral("N");
    m_em.boANA->apersonal << p;
    fillpersonalgrid();
    m_em.markedited();
    const QModelIndex i = ctgPE->model()->index(ctgPE->model()->rowCount() - 1, 0);
    ctgPE->ctGrid->setCurrentIndex(i);
    ctgPE->ctGrid->edit(i);
}

} // namespace kita
