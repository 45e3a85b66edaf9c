#include "admin/forms/querytool.h"

#include "data/readonlyquery.h"
#include "io/listexport.h"
#include "ui/displaytext.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// The values a query may hold for the grid: far more than a screen shows, far less than
// the memory of a workstation.
constexpr qint64 kHeldBytes = 100LL * 1024 * 1024;

// Runs the administrator's statements one at a time on a connection that cannot
// write (see ReadOnlyQuery) and shows the rows; "Exportieren" puts them into a workbook.
class sysfrmquery : public xform
{
public:
    sysfrmquery()
    {
        presetDialog(*this, QStringLiteral("sysfrmquery"), QStringLiteral("ODBC-Query"), Value(), true);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        setMinimumSize(400, 300);
        auto *lay = new QVBoxLayout(this);
        // The stored queries are text blocks of their own group: F2 or the pick button
        // puts one in place of the query, "..." opens the text in a larger window.
        auto *box = new xedittextbs(QStringLiteral("txtQuery"), QStringLiteral("SQLQUERY"), this);
        box->setMaximumHeight(120);
        edtQuery = box->Text;
        edtQuery->setObjectName(QStringLiteral("edtQuery"));
        lay->addWidget(box);
        grdErgebnis = new QTableWidget(this);
        grdErgebnis->setObjectName(QStringLiteral("grdErgebnis"));
        grdErgebnis->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lay->addWidget(grdErgebnis, 1);
        lblStatus = new QLabel(this);
        lblStatus->setObjectName(QStringLiteral("lblStatus"));
        lay->addWidget(lblStatus);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdAusfuehren"), QStringLiteral("Abfrage ausführen")},
                          {QStringLiteral("cmdExport"), QStringLiteral("Exportieren")},
                          {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abfrage abbrechen")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        cmdAusfuehren = row[0];
        cmdExport = row[1];
        // Shown while a query runs: the query asks now and then whether to go on.
        cmdAbbrechen = row[2];
        cmdAbbrechen->setVisible(false);
        m_layout = lay;
        connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { m_stop = true; });
        cmdExport->setToolTip(QStringLiteral("Ergebnis nach Excel exportieren"));
        cmdExport->setVisible(false);
        connect(row[0], &QPushButton::clicked, this, [this] { ausfuehren(); });
        connect(cmdExport, &QPushButton::clicked, this, [this] { CursorToCalc(m_result); });
        connect(row[3], &QPushButton::clicked, this, &xform::closeForm);
    }

    bool Init(bool skipAfterInit) override
    {
        if (!inAdminModeOrSay())
            return false;
        return xform::Init(skipAfterInit);
    }

private:
    // The grid, its count and its export show only the result of the last query that ran.
    void clearResult()
    {
        m_result = QueryResult();
        lblStatus->clear();
        grdErgebnis->clear();
        grdErgebnis->setRowCount(0);
        grdErgebnis->setColumnCount(0);
        cmdExport->setEnabled(false);
    }

    // A button shown while the form is open widens the row: the form grows with it
    // rather than cutting the captions (a set minimum keeps the layout from doing so).
    void fitButtons()
    {
        m_layout->activate();
        setMinimumWidth(qMax(400, m_layout->minimumSize().width()));
    }

    void ausfuehren()
    {
        clearResult();
        QString sql = edtQuery->toPlainText().trimmed();
        sql.replace(QStringLiteral("=="), QStringLiteral("="));
        if (sql.isEmpty())
            return;
        QString error;
        if (!m_query || !m_query->isOpen())
            m_query = openProgramReadOnlyQuery(&error);
        if (!m_query) {
            MsgErr(error);
            return;
        }
        QueryResult r;
        // An endless query stops at the limit of rows (a setting) and can be stopped.
        m_query->setRowLimit(int(opt::abfragemaxzeilen()));
        // A few rows of huge values end as many rows do: the grid holds at most this much.
        m_query->setByteLimit(kHeldBytes);
        m_stop = false;
        m_query->setKeepGoing([this] {
            QCoreApplication::processEvents();
            return !m_stop;
        });
        cmdAbbrechen->setVisible(true);
        fitButtons();
        cmdAusfuehren->setEnabled(false);
        const bool ran = m_query->run(sql, r);
        cmdAusfuehren->setEnabled(true);
        cmdAbbrechen->setVisible(false);
        if (!ran && m_query->cancelled()) {
            lblStatus->setText(m_query->lastError());
            return;
        }
        if (!ran) {
            MsgErr(m_query->refused() ? m_query->lastError()
                                      : QStringLiteral("ODBC-Fehler: ") + m_query->lastError());
            return;
        }
        if (r.isEmpty())
            return;
        m_result = r;
        lblStatus->setText(m_query->truncated()
                               ? QStringLiteral("Nur die ersten %1 Datensätze werden angezeigt!")
                                     .arg(QLocale(QLocale::German).toString(r.size()))
                               : QString::number(r.size()) + QStringLiteral(" Datensätze gefunden!"));
        grdErgebnis->setColumnCount(int(r.columns.size()));
        grdErgebnis->setRowCount(r.size());
        QStringList heads;
        for (const ColumnInfo &c : r.columns)
            heads << c.name;
        grdErgebnis->setHorizontalHeaderLabels(heads);
        for (int i = 0; i < r.size(); ++i)
            for (int j = 0; j < r.columns.size(); ++j)
                grdErgebnis->setItem(i, j, new QTableWidgetItem(displayText(r.rows.at(i).value(j))));
        cmdExport->setVisible(true);
        cmdExport->setEnabled(true);
        fitButtons();
    }

    QPlainTextEdit *edtQuery;
    QTableWidget *grdErgebnis;
    QLabel *lblStatus;
    xbutton *cmdExport;
    xbutton *cmdAbbrechen;
    xbutton *cmdAusfuehren;
    QVBoxLayout *m_layout = nullptr;
    bool m_stop = false;
    std::unique_ptr<ReadOnlyQuery> m_query;
    QueryResult m_result;
};

} // namespace

bool inAdminModeOrSay()
{
    if (appContext().flag(AppFlag::AdminMode) || currentUser().ladminmode)
        return true;
    MsgErr(QStringLiteral("Dieses Werkzeug steht nur im Administratormodus zur Verfügung."));
    return false;
}

void registerQueryToolForms(FormFactory &factory)
{
    registerForm<sysfrmquery>(factory, QStringLiteral("sysfrmquery"));
}

} // namespace kita
