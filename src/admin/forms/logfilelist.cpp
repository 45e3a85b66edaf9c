/*
 * Lists processing logs from the table "logfiles" in a grid and opens the chosen file in the
 * protocol view. Init() lets only administrator mode through, then fill() loads the rows and keeps
 * their file names in m_files in grid order. The button and a double click both end in show(),
 * which turns the row number back into a path through that list.
 */
#include "admin/forms/logfilelist.h"

#include "admin/forms/querytool.h"
#include "data/odbc.h"
#include "io/logfile.h"
#include "io/logfiles.h"
#include "ui/displaytext.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

class sysdsflogfiles : public xform
{
public:
    sysdsflogfiles()
    {
        presetDialog(*this, QStringLiteral("sysdsflogfiles"), QStringLiteral("Verarbeitungsprotokolle"),
                     Value(), true);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        lescapecloses = true;
        setMinimumSize(720, 400);
        auto *lay = new QVBoxLayout(this);
        grdProtokolle = new QTableWidget(0, 5, this);
        grdProtokolle->setObjectName(QStringLiteral("grdProtokolle"));
        grdProtokolle->setHorizontalHeaderLabels({QStringLiteral("Beginn"), QStringLiteral("Ende"),
                                                  QStringLiteral("Art"), QStringLiteral("Betreff"),
                                                  QStringLiteral("Datei")});
        grdProtokolle->setSelectionBehavior(QAbstractItemView::SelectRows);
        grdProtokolle->setSelectionMode(QAbstractItemView::SingleSelection);
        grdProtokolle->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdProtokolle->horizontalHeader()->setStretchLastSection(true);
        lay->addWidget(grdProtokolle, 1);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdAnzeigen"), QStringLiteral("&Anzeigen")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        // The row[] indexes follow the order of the button list above, so a button inserted there
        // shifts these connections.
        connect(row[0], &QPushButton::clicked, this, [this] { show(grdProtokolle->currentRow()); });
        connect(grdProtokolle, &QTableWidget::cellDoubleClicked, this, [this](int r) { show(r); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

    // The administrator check comes first, so a refused user causes neither the base Init() nor a
    // query.
    bool Init(bool skipAfterInit) override
    {
        if (!inAdminModeOrSay())
            return false;
        if (!xform::Init(skipAfterInit))
            return false;
        fill();
        return true;
    }

private:
    void fill()
    {
        // Registered ahead of the lookups by table name that follow.
        registerLogFilesTable();
        m_files.clear();
        QueryResult r;
        // Without a connection or the table the query is skipped and r stays empty, which gives a
        // grid with no rows.
        Connection *c = tableConnection(QStringLiteral("logfiles"));
        // Rows with mannr 0 appear for every client, next to those of the active one. lognr
        // settles the order of logs that began at the same time.
        if (c && tablePresent(QStringLiteral("logfiles")))
            c->query(QStringLiteral("SELECT begtime, endtime, typ, betreff, datei FROM ") +
                         tableRef(QStringLiteral("logfiles")) +
                         QStringLiteral(" WHERE mannr = ? OR mannr = 0 ORDER BY begtime DESC, lognr DESC"),
                     {Value(appContext().clientNumber())}, r);
        grdProtokolle->setRowCount(r.size());
        for (int i = 0; i < r.size(); ++i) {
            // The 5 has to match the SELECT list and the header labels, which share one order.
            for (int j = 0; j < 5; ++j)
                grdProtokolle->setItem(i, j,
                                       new QTableWidgetItem(displayText(r.rows.at(i).value(j)).trimmed()));
            // Entry i belongs to grid row i. show() relies on this, so sorting the grid by itself
            // would open the wrong file.
            m_files << r.value(i, QStringLiteral("datei")).toString().trimmed();
        }
        grdProtokolle->resizeColumnsToContents();
        // Gives the "Anzeigen" button a row to work on from the start.
        if (r.size() > 0)
            grdProtokolle->setCurrentCell(0, 0);
    }

    void show(int row)
    {
        // currentRow() is -1 while nothing is current, for instance in an empty list.
        if (row < 0 || row >= m_files.size())
            return;
        // The register keeps the file relative to the log folder.
        const QString file = QDir(logFolder()).filePath(QDir::fromNativeSeparators(m_files.at(row)));
        // isFile() also refuses folders: an empty file name resolves to the log folder itself and
        // ends in this message.
        if (!QFileInfo(file).isFile()) {
            MsgInfo(QStringLiteral("Die Protokolldatei ") + QDir::toNativeSeparators(file) +
                    QStringLiteral(" wurde nicht gefunden."));
            return;
        }
        prompter().showProtocolFile(file);
    }

    QTableWidget *grdProtokolle;
    QStringList m_files;
};

} // namespace

void registerLogFileList(FormFactory &factory)
{
    registerForm<sysdsflogfiles>(factory, QStringLiteral("sysdsflogfiles"));
}

} // namespace kita
