/*
 * Copies the rows of the cursor "diff" from the current session into a read-only grid. The
 * constructor builds the empty dialog, and Init() reads the cursor and fills it, so the cursor has
 * to exist on that session's connection before the form opens.
 */
#include "admin/forms/kindmemodiffform.h"

#include "data/cursors.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Shows the rows of the cursor "diff" read-only, one difference per row.
class sysfrmkindmemodiff : public xform
{
public:
    sysfrmkindmemodiff()
    {
        presetDialog(*this, QStringLiteral("sysfrmkindmemodiff"),
                     QStringLiteral("Unterschiede der Kinddaten"), Value(), true);
        setMinimumSize(640, 360);
        auto *lay = new QVBoxLayout(this);
        grdDiff = new QTableWidget(this);
        grdDiff->setObjectName(QStringLiteral("grdDiff"));
        grdDiff->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdDiff->horizontalHeader()->setStretchLastSection(true);
        lay->addWidget(grdDiff, 1);
        const QList<xbutton *> row = addButtonRow(
            lay, this, {{QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, &xform::closeForm);
    }

    // Returns false before the base Init() runs when no session is open or the cursor can't be
    // read; the grid then stays empty.
    bool Init(bool skipAfterInit) override
    {
        Session *s = currentSession();
        QueryResult r;
        if (!s || !s->isOpen() || !cursor::read(s->connection(), QStringLiteral("diff"), r))
            return false;
        // The shape comes from the cursor, not from this form. The column count has to be set
        // before the labels, because QTableWidget only labels columns it already has.
        grdDiff->setColumnCount(int(r.columns.size()));
        grdDiff->setRowCount(r.size());
        QStringList heads;
        for (const ColumnInfo &c : r.columns)
            heads << c.name;
        grdDiff->setHorizontalHeaderLabels(heads);
        // Three rows of two columns make six items; setItem() hands each one to the grid, which
        // deletes it.
        for (int i = 0; i < r.size(); ++i)
            for (int j = 0; j < r.columns.size(); ++j)
                grdDiff->setItem(i, j, new QTableWidgetItem(displayText(r.rows.at(i).value(j))));
        return xform::Init(skipAfterInit);
    }

private:
    QTableWidget *grdDiff;
};

} // namespace

void registerKindMemoDiffForm(FormFactory &factory)
{
    registerForm<sysfrmkindmemodiff>(factory, QStringLiteral("sysfrmkindmemodiff"));
}

} // namespace kita
