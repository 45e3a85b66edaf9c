/*
 * Shows the journal of sent mails as a searchable list with the text of the selected mail below
 * it. refresh() reads the rows, fills the grid and keeps the mail texts in m_texts; showMail()
 * then picks a text by its row number. Both therefore depend on m_texts having the same order as
 * the grid. The first load takes place in the constructor, later ones through the button or the
 * Enter key in the search field.
 */
#include "reports/forms/mailjournal.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listgrids.h"
#include "ui/resultmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kita {

sysdsfmailsent::sysdsfmailsent()
{
    cname = QStringLiteral("sysdsfmailsent");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("E-Mail-Journal"));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    auto *lblSuche = new QLabel(QStringLiteral("Suche"), this);
    lblSuche->setObjectName(QStringLiteral("lblSuche"));
    txtSuche = new xtextbox(QStringLiteral("txtSuche"), this);
    txtSuche->maxLen(80);
    cmdRefresh = new xbutton(QStringLiteral("cmdRefresh"), QStringLiteral("&Aktualisieren"), this);
    top->addWidget(lblSuche);
    top->addWidget(txtSuche, 1);
    top->addWidget(cmdRefresh);

    auto *split = new QSplitter(Qt::Vertical, this);
    grdMails = new xgrid(QStringLiteral("grdMails"), split);
    grdMails->gridmodel()->setColumns({{QStringLiteral("Gesendet am"), QStringLiteral("anldat")},
                                       {QStringLiteral("Empfänger"), QStringLiteral("empf")},
                                       {QStringLiteral("Betreff"), QStringLiteral("betreff")},
                                       {QStringLiteral("Anhang"), QStringLiteral("anhang")}});
    grdMails->horizontalHeader()->setStretchLastSection(true);
    txtMail = new QTextBrowser(split);
    txtMail->setObjectName(QStringLiteral("txtMail"));
    // Clicking a link in a mail must not make the viewer navigate away from the mail.
    txtMail->setOpenLinks(false);
    split->addWidget(grdMails);
    split->addWidget(txtMail);
    lay->addWidget(split, 1);

    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    cmdClose =
        addButtonRow(row, this, {{QStringLiteral("cmdClose"), QStringLiteral("S&chließen"), QChar(), true}})
            .first();

    connect(cmdRefresh, &QPushButton::clicked, this, &sysdsfmailsent::refresh);
    connect(txtSuche, &QLineEdit::returnPressed, this, &sysdsfmailsent::refresh);
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    // The connection belongs to the selection model that exists now. Giving the grid another model
    // would replace it and silence the preview, so refresh() only exchanges the rows.
    connect(grdMails->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showMail(current.row()); });
    setMinimumSize(760, 480);
    resize(820, 560);
    refresh();
}

// Reads the journal again, newest first, with idnr deciding between equal values of anldat. If the
// read fails, the list and the preview are emptied.
void sysdsfmailsent::refresh()
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ms"), QStringLiteral("%d\\mailsent"),
                     QStringLiteral("idnr, anldat, empf, betreff, anhang, text"));
    const QString search = txtSuche->text().trimmed();
    // The search text is a value, never part of the statement.
    if (!search.isEmpty())
        dr.addwhere(QStringLiteral("empf;betreff"), QStringLiteral("C"),
                    Value(u'*' + QString(search).replace(u'*', u' ').replace(u'?', u' ') + u'*'));
    dr.setorder(QStringLiteral("anldat DESC, idnr DESC"));
    QueryResult rows;
    static const QString kCursor = QStringLiteral("curmailsent");
    if (dr.read(kCursor)) {
        if (Session *s = currentSession(); s && s->isOpen()) {
            // The journal just read on this connection; one that cannot be read back is shown
            // empty, as a journal that cannot be read is.
            if (!cursor::read(s->connection(), kCursor, rows))
                rows = QueryResult();
            // Dropped even after a failed read back, as each refresh uses the same cursor name.
            cursor::drop(s->connection(), kCursor);
        }
    }
    // The texts are replaced before the grid rows, because selecting a row below already calls
    // showMail().
    m_texts.clear();
    for (int i = 0; i < rows.size(); ++i)
        m_texts << rows.value(i, QStringLiteral("text")).toString();
    grdMails->gridmodel()->setRows(rows, QStringLiteral("idnr"));
    grdMails->resizeColumnsToContents();
    if (!m_texts.isEmpty())
        grdMails->setCurrentIndex(grdMails->gridmodel()->index(0, 0));
    // Needed for an empty result, where no row becomes current and the old text would stay; -1
    // clears it.
    showMail(m_texts.isEmpty() ? -1 : 0);
}

// A row outside the list gives an empty view. Text counts as HTML if it begins with "<html>" in
// any case after leading blanks; other text is shown literally, so stray angle brackets are not
// taken for markup.
void sysdsfmailsent::showMail(int row)
{
    const QString text = row >= 0 && row < m_texts.size() ? m_texts.at(row) : QString();
    if (text.trimmed().left(6).compare(u"<html>", Qt::CaseInsensitive) == 0)
        txtMail->setHtml(text);
    else
        txtMail->setPlainText(text);
}

void registerMailJournalForms(FormFactory &factory)
{
    registerForm<sysdsfmailsent>(factory, QStringLiteral("sysdsfmailsent"));
}

} // namespace kita
