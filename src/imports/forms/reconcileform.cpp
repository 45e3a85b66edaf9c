/*
 * Asks the user what to do with an entry being imported: equate it with an existing one, create it
 * or leave it out. runReconcileDialog() builds the form from a request, runs it and returns the
 * answer as text; installImportForms() puts that function into the import hooks, through which it
 * can be called. In the form, fill() loads the existing rows, and each of the three buttons leads
 * to answer(). The answer is "0;" for leaving out, "0;" with a key for a match, and "1;" with code
 * and name for a new entry.
 */
#include "imports/forms/reconcileform.h"

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/session.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/resultmodel.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace kita {

namespace {

// Read-only instead of disabled, so the text can still be selected and copied.
QLineEdit *readOnlyBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

class frmimpsdabgleich : public xform
{
public:
    explicit frmimpsdabgleich(const ReconcileRequest &r) : m_request(r)
    {
        presetDialog(*this, QStringLiteral("frmimpsdabgleich"),
                     QStringLiteral("Stammdatenabgleich - ") + r.caption, Value(QStringLiteral("0;")), true);
        setFixedWidth(560);
        setMinimumHeight(380);
        auto *lay = new QVBoxLayout(this);

        auto *entry = new QGroupBox(QStringLiteral("Zu importierender Eintrag"), this);
        entry->setObjectName(QStringLiteral("grpEintrag"));
        lay->addWidget(entry);
        FormBuilder b(entry);
        // value(1) yields an empty column when the request has fewer than two, whereas the third
        // is fetched with at(2) and needs the size check.
        const ReconcileColumn second = r.columns.value(1);
        b.field(second.caption, readOnlyBox(QStringLiteral("txtName"), second.value, entry));
        if (r.columns.size() > 2) {
            const ReconcileColumn third = r.columns.at(2);
            b.field(third.caption, readOnlyBox(QStringLiteral("txtWert"), third.value, entry));
        }
        txtNeu = &b.field(QStringLiteral("Neue Bezeichnung"), new QLineEdit(entry));
        txtNeu->setObjectName(QStringLiteral("txtNeu"));
        txtNeu->setMaxLength(40);

        auto *existing = new QGroupBox(QStringLiteral("Bereits bestehende Einträge"), this);
        existing->setObjectName(QStringLiteral("grpBestehend"));
        lay->addWidget(existing, 1);
        auto *elay = new QVBoxLayout(existing);
        lstEintraege = new QTableView(existing);
        lstEintraege->setObjectName(QStringLiteral("lstEintraege"));
        lstEintraege->setSelectionBehavior(QAbstractItemView::SelectRows);
        lstEintraege->setSelectionMode(QAbstractItemView::SingleSelection);
        lstEintraege->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lstEintraege->verticalHeader()->hide();
        // The key column is one pixel wide, so that it does not show.
        lstEintraege->horizontalHeader()->setMinimumSectionSize(1);
        m_model = new ResultTableModel(TextStyle::List, this);
        lstEintraege->setModel(m_model);
        elay->addWidget(lstEintraege);
        // Must follow setModel(), because it sets column widths and selects a row in the view, and
        // precede the buttons, because the first one is enabled only when rows were found.
        fill();

        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdEntspricht"),
                           QStringLiteral("Eintrag &entspricht markiertem bestehendem Eintrag")},
                          {QStringLiteral("cmdNeu"), QStringLiteral("Eintrag &neu anlegen")},
                          {QStringLiteral("cmdNicht"), QStringLiteral("Eintrag nicht &übernehmen")}},
                         ButtonRowShape::Column);
        row[0]->setEnabled(m_model->rowCount() > 0);
        connect(row[0], &QPushButton::clicked, this, [this] { matched(); });
        connect(row[1], &QPushButton::clicked, this, [this] {
            // The code is padded to eight characters so that the name begins at a fixed place:
            // code "AB" and name "Hort" give "1;AB", six blanks, then "Hort". A longer code is not
            // cut. Without a typed name the entry's own name is used.
            const QString typed = txtNeu->text().trimmed();
            answer(QStringLiteral("1;") + m_request.columns.value(0).value.leftJustified(8, u' ') +
                   (typed.isEmpty() ? m_request.columns.value(1).value : typed));
        });
        connect(row[2], &QPushButton::clicked, this, [this] { answer(QStringLiteral("0;")); });
    }

    // Only the three buttons end the dialog.
    bool queryUnload() override
    {
        // answer() sets the flag before it closes the form, so its own close passes here, while
        // other attempts get the message and are refused.
        if (m_answered)
            return true;
        MsgInfo(
            QStringLiteral("Bitte wählen Sie die gewünschte Aktion über den entsprechenden Schalter aus!"));
        return false;
    }

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        // Escape gets the same message as an attempt to close. Returning true marks the key as
        // handled, so the base class does not see it.
        if (key == Qt::Key_Escape) {
            queryUnload();
            return true;
        }
        return xform::previewKey(key, modifiers);
    }

private:
    // The client's entries of the kind, ordered by the second column; the row of the
    // entry's own name marked (the last one of several).
    void fill()
    {
        QList<ResultColumn> cols;
        for (const ReconcileColumn &c : m_request.columns)
            cols << ResultColumn{c.caption, c.field};
        m_model->setColumns(cols);
        Session *s = currentSession();
        // Table and column names become part of the SQL text, where placeholders cannot stand, so
        // each must be an identifier. Two columns are needed because the first is the key and the
        // second the sort order. If a condition fails, no query runs and the list stays empty.
        bool known =
            s && s->isOpen() && Catalogue::isIdentifier(m_request.table) && m_request.columns.size() >= 2;
        for (const ReconcileColumn &c : m_request.columns)
            known = known && Catalogue::isIdentifier(c.field);
        if (!m_request.filterfield.isEmpty())
            known = known && Catalogue::isIdentifier(m_request.filterfield);
        if (known) {
            Connection &c = s->connection();
            // The condition 1 = 1 lets each later one be appended with AND. The values must be
            // added to p in the order of their question marks.
            QString sql =
                QStringLiteral("SELECT * FROM main.") + m_request.table + QStringLiteral(" WHERE 1 = 1");
            Params p;
            if (!m_request.filterfield.isEmpty()) {
                sql += QStringLiteral(" AND \"") + m_request.filterfield + QStringLiteral("\" = ?");
                p << m_request.filtervalue;
            }
            // When boMultipleDatabases() is false, the rows are narrowed to the active client,
            // provided the table has a column mnr in any letter case. A table without it is listed
            // for all clients.
            if (!boMultipleDatabases()) {
                for (const ColumnInfo &ci : c.tableColumns(m_request.table, QStringLiteral("main")))
                    if (ci.name.compare(QStringLiteral("mnr"), Qt::CaseInsensitive) == 0) {
                        sql += QStringLiteral(" AND mnr = ?");
                        p << Value(appContext().clientNumber());
                    }
            }
            sql += QStringLiteral(" ORDER BY \"") + m_request.columns.at(1).field + u'"';
            QueryResult rows;
            if (c.query(sql, p, rows)) {
                // Trimming lets a padded "Hort   " match the imported name "Hort" in the search
                // below and keeps blanks out of the key that matched() returns.
                for (auto &r : rows.rows)
                    for (Value &v : r)
                        if (v.isString())
                            v = Value(v.toString().trimmed());
                m_model->setRows(rows, m_request.columns.at(0).field);
            }
        }
        for (int i = 0; i < m_request.columns.size(); ++i)
            lstEintraege->setColumnWidth(i, i == 0 ? 1 : m_request.columns.at(i).width);
        // The comparison is exact, so "hort" does not mark "Hort". Without a match nothing is
        // selected, and the user has to pick a row before matched() accepts.
        const QString own = m_request.columns.value(1).value;
        int mark = -1;
        for (int i = 0; i < m_model->rowCount(); ++i)
            if (m_model->value(i, 1).toString() == own)
                mark = i;
        if (mark >= 0)
            lstEintraege->selectRow(mark);
    }

    // A selected row with key 17 answers "0;17". Without a selection the form stays open, since a
    // bare "0;" would mean that the entry is left out.
    void matched()
    {
        const QModelIndexList rows = lstEintraege->selectionModel()->selectedRows();
        if (rows.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie einen bestehenden Eintrag aus der Liste aus!"));
            return;
        }
        answer(QStringLiteral("0;") + m_model->key(rows.first().row()).toString());
    }

    // The flag must be set before closeForm(), otherwise queryUnload() would refuse the close.
    void answer(const QString &text)
    {
        m_answered = true;
        ureturnvalue = Value(text);
        closeForm();
    }

    // A copy of the request, which fill() and the button handlers read after the constructor's
    // parameter is out of reach.
    ReconcileRequest m_request;
    QLineEdit *txtNeu;
    QTableView *lstEintraege;
    ResultTableModel *m_model;
    bool m_answered = false;
};

} // namespace

// Runs the dialog for one entry and returns its answer. If Init() fails, the result is "0;", the
// same as choosing not to take the entry over.
QString runReconcileDialog(const ReconcileRequest &request)
{
    auto f = std::make_unique<frmimpsdabgleich>(request);
    if (!f->Init())
        return QStringLiteral("0;");
    const Value result = f->openWindow();
    // The window is noted before the form is destroyed. If it goes down with the form, the
    // QPointer becomes null; if it outlives the form, it is deleted later from the event loop.
    QPointer<QWidget> shell = f->window();
    f.reset();
    if (shell)
        shell->deleteLater();
    return result.toString();
}

// Replaces whatever reconciler the hook held, so it has to run before an import that should ask
// through this dialog.
void installImportForms()
{
    importsHooks().masterDataReconciler = runReconcileDialog;
}

} // namespace kita
