// The duplicate notice of a new address's name.

#include "children/forms/addressforms.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/prompter.h"

#include <QLabel>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// The duplicate notice: the addresses of the result set cFindAdress (five columns shown,
// the address number sixth) that already carry the name being entered.
class frmselectadresse : public xform
{
public:
    // The result is the chosen address number. It is preset to 0 and only take() changes it, so
    // Abbrechen or Escape hands back 0, meaning that no existing address was picked.
    explicit frmselectadresse(const QString &address)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmselectadresse"), QStringLiteral("Adresse auswählen"),
                     Value(qint64(0)));
        auto *lay = new QVBoxLayout(this);
        auto *head = new QLabel(QStringLiteral("Adresse(n) mit diesem Namen bereits vorhanden!"), this);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        lay->addWidget(head);
        auto *text = new QLabel(address, this);
        text->setObjectName(QStringLiteral("lblAdresse"));
        lay->addWidget(text);
        lstAdressen = new QTableWidget(0, 5, this);
        // The column count 5 is repeated in the headings, the widths and both loops over the
        // columns; a further column has to be added in all of them. The address number has no
        // column of its own.
        lstAdressen->setObjectName(QStringLiteral("lstAdressen"));
        lstAdressen->setHorizontalHeaderLabels({QStringLiteral("Geburtsdatum"), QStringLiteral("Name"),
                                                QStringLiteral("Wohnort"), QStringLiteral("Strasse"),
                                                QString()});
        lstAdressen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lstAdressen->setSelectionBehavior(QAbstractItemView::SelectRows);
        lstAdressen->setSelectionMode(QAbstractItemView::SingleSelection);
        lstAdressen->verticalHeader()->hide();
        const int widths[] = {60, 130, 100, 90, 85};
        // Each width is worked out from the heading's text as well as the wanted number, so the
        // headings must be set before this loop.
        for (int c = 0; c < 5; ++c)
            lstAdressen->setColumnWidth(c, columnWidthForHead(lstAdressen->horizontalHeader(),
                                                              lstAdressen->horizontalHeaderItem(c)->text(),
                                                              widths[c]));
        // The rows have to be in the table before the first one is selected further down.
        fill();
        lay->addWidget(lstAdressen, 1);
        auto *hint = new QLabel(
            QStringLiteral(
                "Wählen Sie in der Liste die gewünschte Adresse aus und klicken Sie auf 'Auswählen'. "
                "Klicken Sie auf 'Abbrechen', wenn Sie eine neue Adresse mit diesem Namen erfassen "
                "wollen. Ergänzen Sie dann einfach die fehlenden Angaben."),
            this);
        hint->setWordWrap(true);
        lay->addWidget(hint);
        const OkCancel row = addOkCancel(
            lay, this,
            {.ok = {QStringLiteral("cmdAuswaehlen"), QStringLiteral("Auswählen")},
             .cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
        // Enter takes the marked row, which is the first one unless the user moves.
        row.ok->setDefault(true);
        row.ok->setStatusTip(QStringLiteral("Markierte Adresse übernehmen"));
        row.cancel->setStatusTip(QStringLiteral("Auswahl abbrechen"));
        connect(row.ok, &QPushButton::clicked, this, [this] { take(); });
        connect(row.cancel, &QPushButton::clicked, this, [this] { closeForm(); });
        // A double click goes through the same check as the button.
        connect(lstAdressen, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
        // The filter is installed before the list is given the focus, so that eventFilter() also
        // sees the first FocusIn.
        lstAdressen->installEventFilter(this);
        lstAdressen->setFocus();
        // An empty result set leaves nothing selected; take() then warns instead of reading a
        // missing row.
        if (lstAdressen->rowCount() > 0)
            lstAdressen->selectRow(0);
        resize(520, 360);
    }

protected:
    bool event(QEvent *event) override
    {
        // The buttons' status texts stand in the program's status bar while the dialog
        // is open; however it closes, they go with it.
        if (event->type() == QEvent::StatusTip) {
            // A tip that arrives while the dialog is hidden is swallowed without being shown, so
            // it cannot bring back a text that Hide has cleared.
            if (isVisible())
                setStatusBarText(static_cast<QStatusTipEvent *>(event)->tip());
            // Reporting the event as handled keeps the tip from travelling on to the parent
            // widget.
            return true;
        }
        // Unlike the tips, Hide is still passed to the base class after the text is cleared.
        if (event->type() == QEvent::Hide)
            setStatusBarText(QString());
        return xform::event(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The list never takes the focus without a chosen row.
        if (watched == lstAdressen && event->type() == QEvent::FocusIn && lstAdressen->currentRow() < 0 &&
            lstAdressen->rowCount() > 0)
            lstAdressen->selectRow(0);
        // The focus event itself is not consumed; the list still receives it unless the base class
        // filters it out.
        return xform::eventFilter(watched, event);
    }

private:
    // Copies the result set cFindAdress of the current session into the table. It runs in the
    // constructor, so the search has to be done before the form is created. Without a session,
    // with a closed one or after a failed read the table stays empty and nothing is reported from
    // here.
    void fill()
    {
        Session *s = currentSession();
        QueryResult r;
        if (!s || !s->isOpen() || !cursor::read(s->connection(), QStringLiteral("cFindAdress"), r))
            return;
        for (int i = 0; i < r.size(); ++i) {
            // The table starts without rows, so inserting at i appends and keeps the order of the
            // result set.
            lstAdressen->insertRow(i);
            for (int c = 0; c < 5; ++c) {
                auto *item = new QTableWidgetItem(displayText(r.rows[i].value(c)).trimmed());
                // The address number, sixth in the result set and therefore index 5, is attached
                // to every cell of the row. take() reads it back from column 0.
                item->setData(Qt::UserRole, r.rows[i].value(5).toInt());
                lstAdressen->setItem(i, c, item);
            }
        }
    }
    // Turns the marked row into the result and closes the dialog; without a marked row it warns
    // and the dialog stays open.
    void take()
    {
        const int row = lstAdressen->currentRow();
        // Qt keeps the current cell and the selection apart: a row can be current although its
        // selection was taken away. Both are checked so that only a visibly marked address is
        // taken.
        if (row < 0 || lstAdressen->selectionModel()->selectedRows().isEmpty()) {
            prompter().message(Prompter::Icon::Warning, QStringLiteral("Keine Adresse ausgewählt!"),
                               QStringLiteral("Adresse auswählen"));
            return;
        }
        // Set before closeForm(), so that the number is in place when the form ends.
        ureturnvalue = Value(lstAdressen->item(row, 0)->data(Qt::UserRole).toLongLong());
        closeForm();
    }

    QTableWidget *lstAdressen;
};

} // namespace

void detail::registerAddressSelectForm(FormFactory &factory)
{
    // The form is created with a single text, the address line shown under the heading.
    registerForm<frmselectadresse, QString>(factory, QStringLiteral("frmselectadresse"));
}

} // namespace kita
