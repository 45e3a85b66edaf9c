// The batch dialog that gives the marked persons of a list one more category.

#include "children/addresscategory.h"
#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// Works on a cursor of marked addresses that the caller fills beforehand. The constructor builds
// the box of category names, Init refuses to start without a readable session and cursor, and
// apply adds the chosen name to each address and closes the dialog.
class frmbatcheditadressen : public xform
{
public:
    frmbatcheditadressen(const QString &cursorName, const QString &mode) : m_cursor(cursorName), m_mode(mode)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmbatcheditadressen"), QStringLiteral("Kategorie zuordnen"));
        auto *lay = new QVBoxLayout(this);
        auto *head = new QLabel(
            QStringLiteral(
                "Legen Sie hier die Kategorie fest, die bei den ausgewählten Personen gesetzt werden soll."),
            this);
        head->setWordWrap(true);
        lay->addWidget(head);
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        FormBuilder b(c);
        cboKategorie = new QComboBox(c);
        cboKategorie->setObjectName(QStringLiteral("cboKategorie"));
        // The blank entry comes first so that no category is preselected; apply asks for a choice
        // while it is still current.
        cboKategorie->addItem(QString());
        // Inside this block c is the connection and hides the input container of the same name.
        // Without a connection the box keeps just its blank entry.
        if (Connection *c = tableConnection(QStringLiteral("kategori"))) {
            QueryResult r;
            Params p;
            const QString own = serverClientFilter(QStringLiteral("kategori"), p);
            // The constant condition lets the client filter be appended whether it is empty or
            // not; the values it needs are in p.
            c->query(QStringLiteral("SELECT DISTINCT bez FROM ") + tableRef(QStringLiteral("kategori")) +
                         QStringLiteral(" WHERE 1 = 1") + own + QStringLiteral(" ORDER BY bez"),
                     p, r);
            for (const auto &row : r.rows)
                if (!row.value(0).toString().trimmed().isEmpty())
                    cboKategorie->addItem(row.value(0).toString().trimmed());
        }
        b.field(QStringLiteral("Kategorie"), cboKategorie);
        auto *hint = new QLabel(QStringLiteral("Klicken Sie auf 'Übernehmen' um die Kategorie für die zuvor "
                                               "ausgewählten Personen zu übernehmen.") +
                                    QStringLiteral(" Mit 'Abbruch' können Sie den Vorgang abbrechen."),
                                this);
        hint->setWordWrap(true);
        lay->addWidget(hint);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Überneh&men")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { apply(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
    }

    bool Init(bool skipAfterInit = false) override
    {
        // The order of the tests matters: the session is checked for null and for being open
        // before its connection is used to look up the cursor. On failure the base Init does not
        // run.
        Session *s = currentSession();
        if (!s || !s->isOpen() || m_cursor.trimmed().isEmpty() ||
            !cursor::exists(s->connection(), m_cursor)) {
            MsgErr(QStringLiteral("Keine gültigen Daten übergeben!"));
            return false;
        }
        return xform::Init(skipAfterInit);
    }

private:
    void apply()
    {
        const QString name = cboKategorie->currentText().trimmed();
        if (name.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Kategorie aus!"));
            return;
        }
        QueryResult keys;
        // The keys are read completely before the first address is written, so a failed read ends
        // here with nothing changed and the dialog still open.
        if (!cursor::read(currentSession()->connection(), m_cursor, keys)) {
            MsgErr(QStringLiteral(
                "Die ausgewählten Adressen konnten nicht gelesen werden. Es wurde nichts geändert."));
            return;
        }
        // Negative when the cursor has no such column; every row is then skipped and the closing
        // message reports that nothing was set.
        const int col = keys.columnIndex(QStringLiteral("n_id"));
        int count = 0;
        boadresse bo;
        // Both switches are set before the first read, so they hold for each address that passes
        // through this one object.
        bo.lbufferoriginal = true;
        bo.llogdatachange = true;
        for (const auto &row : keys.rows) {
            if (col < 0 || !bo.read(row.value(col)))
                continue;
            const QString before = bo.ds.value(QStringLiteral("kategorien")).toString();
            const QString after = addkategorie(before, name);
            // An unchanged text means there was nothing to add, so the address is neither written
            // nor counted.
            if (after == before)
                continue;
            bo.ds.set(QStringLiteral("kategorien"), Value::memo(after));
            // Only successful saves count. Of ten marked persons, three who have the category
            // already and one whose save fails leave a count of six.
            if (bo.write())
                ++count;
        }
        if (count > 0)
            MsgInfo(QStringLiteral("Bei ") + QString::number(count) +
                    QStringLiteral(" Personen wurden die Daten gesetzt!"));
        else
            MsgInfo(QStringLiteral("Es konnten keine Daten gesetzt werden!"));
        closeForm();
    }

    QString m_cursor;
    QString m_mode;
    QComboBox *cboKategorie;
};

} // namespace

namespace detail {
void registerAddressBatchForms(FormFactory &factory)
{
    // The two strings are the constructor's arguments: first the cursor name, then the mode.
    registerForm<frmbatcheditadressen, QString, QString>(factory, QStringLiteral("frmbatcheditadressen"));
}
} // namespace detail

} // namespace kita
