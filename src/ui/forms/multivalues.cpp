#include "ui/forms/multivalues.h"

#include "data/conditionsql.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/forms/formbuilder.h"
#include "ui/hooks.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace kita {

namespace {

std::function<void(frmSelectMultipleValues &)> &answerHook()
{
    return uiHooks().multipleValuesAnswer;
}

} // namespace

frmSelectMultipleValues::frmSelectMultipleValues(const QString &preselected, const QString &dataparams,
                                                 const QString &caption, QWidget *parent)
    : QDialog(parent), m_dataparams(dataparams)
{
    Q_UNUSED(preselected);
    setObjectName(QStringLiteral("frmSelectMultipleValues"));
    setWindowTitle(caption + QStringLiteral(" auswählen"));
    setModal(true);
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(lstItems, 1);
    const QList<xbutton *> buttons =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdOk"), QStringLiteral("Übernehmen"), QChar(), false, true},
                      {QStringLiteral("cmdCancel"), QStringLiteral("&Abbrechen"), QChar(), true, true}},
                     ButtonRowShape::Column);
    cmdOk = buttons[0];
    cmdCancel = buttons[1];
    connect(cmdOk, &QPushButton::clicked, this, &frmSelectMultipleValues::onok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectMultipleValues::oncancel);
    // A click anywhere on a row toggles it; a click on the box itself is toggled by the
    // list already (and the space bar too).
    connect(lstItems, &QListWidget::itemPressed, this,
            [this](QListWidgetItem *item) { m_pressedState = item->checkState(); });
    connect(lstItems, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item->checkState() == m_pressedState)
            item->setCheckState(m_pressedState == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

bool frmSelectMultipleValues::load()
{
    lstItems->clear();
    const QStringList parts = m_dataparams.split(u'#');
    bool ok = true;
    Session *s = currentSession();
    if (parts.size() >= 3 && s && s->isOpen()) {
        xdatareader dr;
        dr.setfromfields(parts.at(0).trimmed(), parts.at(1), parts.at(2));
        const QString condition = parts.value(4).trimmed();
        if (!condition.isEmpty()) {
            const CompiledCondition c = compileCondition(condition, dr);
            if (!c.ok) {
                MsgErr(c.error);
                ok = false;
            } else {
                dr.setwhere(c.sql, c.params);
            }
        }
        dr.setorder(parts.value(3));
        const QString cur = QStringLiteral("c_multiplevalues");
        QueryResult r;
        if (ok && dr.read(cur) && cursor::read(s->connection(), cur, r)) {
            const int bez = r.columnIndex(QStringLiteral("bez"));
            const int id = r.columnIndex(QStringLiteral("id"));
            for (const auto &row : r.rows) {
                if (bez < 0 || id < 0)
                    break;
                auto *item = new QListWidgetItem(displayText(row.value(bez)), lstItems);
                item->setData(Qt::UserRole, displayText(row.value(id)));
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        cursor::drop(s->connection(), cur);
    }
    const bool any = lstItems->count() > 0;
    lstItems->setEnabled(any);
    cmdOk->setEnabled(any);
    if (any)
        lstItems->setCurrentRow(0);
    return ok;
}

void frmSelectMultipleValues::onok()
{
    QStringList ids;
    for (int i = 0; i < lstItems->count(); ++i)
        if (lstItems->item(i)->checkState() == Qt::Checked)
            ids << lstItems->item(i)->data(Qt::UserRole).toString().trimmed();
    if (ids.isEmpty()) {
        MsgOk(QStringLiteral("Sie haben keinen Eintrag ausgewählt!"));
        return;
    }
    m_result = ids.join(u';');
    accept();
}

void frmSelectMultipleValues::oncancel()
{
    m_result.clear();
    reject();
}

QString selectMultipleValues(const QString &preselected, const QString &dataparams, const QString &caption)
{
    frmSelectMultipleValues dlg(preselected, dataparams, caption);
    dlg.load();
    if (answerHook())
        answerHook()(dlg);
    else
        dlg.exec();
    return dlg.result();
}

} // namespace kita
