// The picker of a stored roster template: the template to take and, when inserting, the
// number of weeks to fill.

#include "data/datareader.h"
#include "staff/forms/rosterdialogs.h"
#include "staff/roster/rostertables.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// The result is a string in ureturnvalue: empty after the cancel button, the template's number
// after a pick, and in insert mode that number, a '#' and the chosen period. Each list entry
// carries its template number under Qt::UserRole, which both picking and deleting read back, so
// the shown names need not be unique.
class frmselectdienstplanvorlage : public xform
{
public:
    // The mode is trimmed and upper-cased before it is compared, so " insert " also counts as
    // INSERT. Any other text gives the plain picker.
    explicit frmselectdienstplanvorlage(const QString &mode) : cmode(mode.trimmed().toUpper())
    {
        presetDialog(*this, QStringLiteral("frmselectdienstplanvorlage"),
                     QStringLiteral("Dienstplanvorlage auswählen"), Value(QString()));
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(QStringLiteral("Vorlagen"), this));
        lstVorlagen = new QListWidget(this);
        lstVorlagen->setObjectName(QStringLiteral("lstVorlagen"));
        lstVorlagen->setMinimumSize(300, 200);
        lay->addWidget(lstVorlagen, 1);
        lblZeitraum = new QLabel(QStringLiteral("Einfügezeitraum"), this);
        lay->addWidget(lblZeitraum);
        cboZeitraum = new QComboBox(this);
        cboZeitraum->setObjectName(QStringLiteral("cboZeitraum"));
        lay->addWidget(cboZeitraum);
        // The period box exists and is filled in both modes, since filllist() uses it without a
        // check; outside insert mode it is merely hidden and take() leaves its text out.
        const bool insert = cmode == u"INSERT";
        lblZeitraum->setVisible(insert);
        cboZeitraum->setVisible(insert);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Vorlage Übernehmen")},
                          {QStringLiteral("cmdEntfernen"), QStringLiteral("Vorlage Entfernen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
        // The indexes into b follow the order of the button descriptions above: a button added or
        // moved there shifts them.
        connect(b[0], &QPushButton::clicked, this, [this] { take(); });
        connect(lstVorlagen, &QListWidget::itemDoubleClicked, this, [this] { take(); });
        // Without a current entry the number passed is 0, which deletevorlage() answers with the
        // request to choose a template.
        connect(b[1], &QPushButton::clicked, this, [this] {
            deletevorlage(
                lstVorlagen->currentItem() ? lstVorlagen->currentItem()->data(Qt::UserRole).toLongLong() : 0);
        });
        connect(b[2], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(QString());
            closeForm();
        });
        filllist();
        lstVorlagen->setFocus();
    }

    // Runs at construction and again after a deletion. Both lists are rebuilt from empty, so a
    // refill does not double the entries, but it also sets the period back to "1 Woche".
    void filllist()
    {
        lstVorlagen->clear();
        QueryResult r;
        // A pick list: templates that cannot be read (the reader told it) offer none to pick.
        std::ignore = readDataRows(QStringLiteral("dp"), QStringLiteral("%d\\dienstp p"),
                                   QStringLiteral("p.bez, p.dpnr"), QStringLiteral("p.typ = ?"),
                                   {Value(QStringLiteral("V"))}, QStringLiteral("p.bez"), r);
        for (const auto &row : r.rows) {
            // The constructor with the list as parent appends the entry and gives the list
            // ownership, so clear() frees it.
            auto *item = new QListWidgetItem(row.value(0).toString().trimmed(), lstVorlagen);
            item->setData(Qt::UserRole, row.value(1).toInt());
        }
        cboZeitraum->clear();
        cboZeitraum->addItem(QStringLiteral("1 Woche"));
        for (int w = 2; w <= 10; ++w)
            cboZeitraum->addItem(QString::number(w) + QStringLiteral(" Wochen"));
        // The separator takes an index of its own: weeks 1 to 10 are at 0 to 9, the separator at
        // 10 and "unbegrenzt" at 11. take() passes on the text, so these positions do not reach
        // the result.
        cboZeitraum->insertSeparator(cboZeitraum->count());
        cboZeitraum->addItem(QStringLiteral("unbegrenzt"));
        cboZeitraum->setCurrentIndex(0);
    }

    void deletevorlage(qint64 dpnr)
    {
        if (dpnr <= 0) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Vorlage aus!"));
            return;
        }
        if (!MsgYesNo(QStringLiteral("Wollen Sie die markierte Vorlage wirklich entfernen?")))
            return;
        boDienstP bo;
        bo.delete_(Value(dpnr));
        filllist();
    }

private:
    // Shared by the button and the double click. Without a current entry the form stays open and
    // the result is left as it was.
    void take()
    {
        QListWidgetItem *item = lstVorlagen->currentItem();
        if (!item) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Vorlage aus!"));
            return;
        }
        // Template 17 gives "17"; in insert mode with three weeks chosen it gives "17#3 Wochen".
        // Whoever takes the result has to split it at the '#'.
        QString result = QString::number(item->data(Qt::UserRole).toLongLong());
        if (cmode == u"INSERT")
            result += u'#' + cboZeitraum->currentText();
        ureturnvalue = Value(result);
        closeForm();
    }

    QString cmode;
    QListWidget *lstVorlagen = nullptr;
    QLabel *lblZeitraum = nullptr;
    QComboBox *cboZeitraum = nullptr;
};

} // namespace

void registerRosterTemplateDialog(FormFactory &factory)
{
    registerForm<frmselectdienstplanvorlage, QString>(factory, QStringLiteral("frmselectdienstplanvorlage"));
}

} // namespace kita
