/*
 * Lets an administrator work directly on the tables of the open client: filter one, replace the
 * values of a field, edit, pack or rebuild. The code here collects the table, field and texts and
 * shows the outcome, while tabletools does the work on the data and returns its error texts.
 * Filtering and replacing are registered forms on a common base whose inputs stay disabled until a
 * table is chosen. The other tools are plain functions that check the right, settle the table and
 * then act. Search results and the editing window share one grid, which expects the rowid as the
 * first column of its rows.
 */
#include "admin/forms/tabletoolforms.h"

#include "admin/forms/querytool.h"
#include "admin/tabletools.h"
#include "data/catalogue.h"
#include "ui/displaytext.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kChoose = QStringLiteral("Bitte wählen Sie eine Datei aus!");
const QString kMissing = QStringLiteral("Es sind nicht alle erforderlichen Parameter angegeben!");

// Both the mode and the right must hold. A missing right is reported here, so callers just return
// false without a message of their own.
bool adminToolAllowed()
{
    if (!inAdminModeOrSay())
        return false;
    if (!userAllowed(QString::fromLatin1(kAdminToolsModule), QChar::fromLatin1(kAdminToolsRight))) {
        MsgInfo(noRightText());
        return false;
    }
    return true;
}

// Asks for a table of the open client in a dialog of its own; "" when cancelled or unknown.
QString chooseTable(const QString &caption)
{
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("sysfrmchoosetable"));
    dlg.setWindowTitle(caption);
    auto *lay = new QVBoxLayout(&dlg);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    auto *box = new QComboBox(&dlg);
    box->setObjectName(QStringLiteral("cboTabelle"));
    box->setEditable(true);
    // Only tables for which tabletools reports fields are offered. That lookup is the test of
    // existence used throughout this code.
    for (const QString &t : Catalogue::instance().tableNames())
        if (!tabletools::fields(t).isEmpty())
            box->addItem(t);
    // Nothing is preselected, so OK without a choice gives an empty name and counts as a cancel
    // instead of taking the first table.
    box->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Name der Tabelle"), box);
    const OkCancel buttons = addOkCancel(lay, &dlg);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    const QString name = box->currentText().trimmed();
    if (name.isEmpty())
        return QString();
    // The box is editable, so a typed name need not come from the list and has to be tested again.
    if (tabletools::fields(name).isEmpty()) {
        MsgErr(QStringLiteral("Die Tabelle '%1' ist nicht vorhanden!").arg(name));
        return QString();
    }
    return name;
}

// The rows of a table in an editable grid; an edited cell is stored at once, read
// as its field's type (a text that does not fit is refused and the cell restored).
void showTableWindow(const QString &table, const QueryResult &rows)
{
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("sysfrmtablewindow"));
    dlg.setWindowTitle(table);
    dlg.resize(800, 500);
    auto *lay = new QVBoxLayout(&dlg);
    auto *grid = new QTableWidget(&dlg);
    grid->setObjectName(QStringLiteral("grdTabelle"));
    lay->addWidget(grid);
    // Column 0 of the result is the rowid and gets no grid column. With rowid, name and ort, cols
    // is 2 and name (j = 1) lands in grid column 0.
    const int cols = int(rows.columns.size()) - 1; // without the rowid
    grid->setColumnCount(cols);
    grid->setRowCount(rows.size());
    QStringList heads;
    for (int j = 1; j < rows.columns.size(); ++j)
        heads << rows.columns.at(j).name;
    grid->setHorizontalHeaderLabels(heads);
    for (int i = 0; i < rows.size(); ++i) {
        for (int j = 1; j <= cols; ++j) {
            auto *it = new QTableWidgetItem(displayText(rows.rows.at(i).value(j), TextStyle::Raw));
            // Each cell carries the rowid of its record in UserRole and its last accepted text in
            // UserRole + 1. The change handler needs the first to address the record and the
            // second to undo a refused entry.
            it->setData(Qt::UserRole, rows.rows.at(i).value(0).toInt());
            it->setData(Qt::UserRole + 1, it->text());
            grid->setItem(i, j - 1, it);
        }
    }
    // Connected only after the grid is filled, because setItem also emits itemChanged and would
    // send each loaded cell to setCell. The headings leave out the rowid just as the grid does, so
    // an item's column number finds its field name.
    QObject::connect(grid, &QTableWidget::itemChanged, &dlg, [grid, table, heads](QTableWidgetItem *it) {
        QString error;
        if (tabletools::setCell(table, it->data(Qt::UserRole).toLongLong(), heads.at(it->column()),
                                it->text(), &error)) {
            it->setData(Qt::UserRole + 1, it->text());
            return;
        }
        MsgErr(error);
        // Putting the old text back is a change too. Without the blocker it would call this
        // handler again and store the restored text.
        const QSignalBlocker block(grid);
        it->setText(it->data(Qt::UserRole + 1).toString());
    });
    auto *close = new xbutton(QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), &dlg);
    lay->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
    dlg.exec();
}

// What the search and the replace tool share: the table box, its choice and the field choice.
class tabletoolform : public xform
{
protected:
    // A derived constructor adds its text boxes with textBox() and calls finishButtons() last. The
    // module and right set here are the same pair that adminToolAllowed() tests.
    tabletoolform(const QString &name, const QString &caption, const QString &fieldLabel)
    {
        presetDialog(*this, name, caption);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        lescapecloses = true;
        setMinimumWidth(460);
        lay = new QVBoxLayout(this);
        form = new QFormLayout;
        lay->addLayout(form);
        auto *row = new QHBoxLayout;
        txtTabelle = new QLineEdit(this);
        txtTabelle->setObjectName(QStringLiteral("txtTabelle"));
        txtTabelle->setReadOnly(true);
        auto *cmdTabelle =
            new xbutton(QStringLiteral("cmdTabelle"), QStringLiteral("Tabelle auswählen"), this);
        row->addWidget(txtTabelle, 1);
        row->addWidget(cmdTabelle);
        form->addRow(QStringLiteral("Tabelle"), row);
        cboFeld = new QComboBox(this);
        cboFeld->setObjectName(QStringLiteral("cboFeld"));
        form->addRow(fieldLabel, cboFeld);
        connect(cmdTabelle, &QPushButton::clicked, this, [this] { chooseTable(); });
    }

    // Without administrator mode the base initialisation is not run at all.
    bool Init(bool skipAfterInit) override
    {
        if (!inAdminModeOrSay())
            return false;
        return xform::Init(skipAfterInit);
    }

    // The box is also entered in m_boxes, through which reset() and chooseTable() clear, lock and
    // unlock it. A box made without this method would stay out of that cycle.
    QLineEdit *textBox(const QString &name, const QString &label)
    {
        auto *t = new QLineEdit(this);
        t->setObjectName(name);
        t->setMaxLength(100);
        form->addRow(label, t);
        m_boxes << t;
        return t;
    }

    // Must follow the last textBox() call, because the closing reset() locks only the boxes known
    // by then.
    void finishButtons(const QString &runName, const QString &runCaption)
    {
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{runName, runCaption},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        // run() is reached only by a click, when the derived object is complete. Calling it from
        // this base's constructor would hit the pure virtual method.
        connect(row[0], &QPushButton::clicked, this, [this] { run(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
        // The default lies on closing, not on the run button, which in the replace form changes
        // data.
        row[1]->setDefault(true);
        reset();
    }

    virtual void run() = 0;

    // Returns to the state without a table. The table line then shows a hint, so code must test
    // m_table and never the displayed text to learn whether a table is chosen.
    void reset()
    {
        m_table.clear();
        txtTabelle->setText(kChoose);
        cboFeld->clear();
        cboFeld->setEnabled(false);
        for (QLineEdit *b : m_boxes) {
            b->clear();
            b->setEnabled(false);
        }
    }

    // Cancelling the dialog also drops a table chosen earlier, together with its field and the
    // entered texts.
    void chooseTable()
    {
        // The qualified name reaches the free function; a plain chooseTable would find this
        // method, which hides it.
        const QString t = kita::chooseTable(windowTitle());
        if (t.isEmpty()) {
            reset();
            return;
        }
        m_table = t;
        txtTabelle->setText(t);
        cboFeld->clear();
        for (const ColumnInfo &c : tabletools::fields(t))
            cboFeld->addItem(c.name);
        // Index 0 exists, since the dialog returns only names of tables that have fields.
        cboFeld->setCurrentIndex(0);
        cboFeld->setEnabled(true);
        // Texts entered for the previous table are discarded, so that a value or condition is not
        // carried over to another one.
        for (QLineEdit *b : m_boxes) {
            b->clear();
            b->setEnabled(true);
        }
        cboFeld->setFocus();
    }

    // Empty while no field is selected, which run() treats as a missing parameter.
    QString field() const { return cboFeld->currentIndex() >= 0 ? cboFeld->currentText() : QString(); }

    QVBoxLayout *lay;
    QFormLayout *form;
    QLineEdit *txtTabelle;
    QComboBox *cboFeld;
    QString m_table;
    QList<QLineEdit *> m_boxes;
};

class sysfrmsearch : public tabletoolform
{
public:
    sysfrmsearch()
        : tabletoolform(QStringLiteral("sysfrmsearch"), QStringLiteral("Tabelle filtern"),
                        QStringLiteral("Suche nach Feld"))
    {
        txtWert = textBox(QStringLiteral("txtWert"), QStringLiteral("Mit Feldwert"));
        finishButtons(QStringLiteral("cmdSuchen"), QStringLiteral("Suche starten"));
    }

private:
    void run() override
    {
        // Only table and field are required. An empty search value is allowed and handed on as it
        // is.
        if (m_table.isEmpty() || field().isEmpty()) {
            MsgInfo(kMissing);
            return;
        }
        QueryResult rows;
        QString error;
        if (!tabletools::search(m_table, field(), txtWert->text(), rows, &error)) {
            MsgErr(error);
            return;
        }
        // The window opens for a search without hits as well. Its cells are editable, so found
        // records can be corrected there.
        showTableWindow(m_table, rows);
    }
    QLineEdit *txtWert;
};

class sysfrmreplace : public tabletoolform
{
public:
    sysfrmreplace()
        : tabletoolform(QStringLiteral("sysfrmreplace"), QStringLiteral("Tabellenfeld ersetzen"),
                        QStringLiteral("Ersetze Feld"))
    {
        txtDurch = textBox(QStringLiteral("txtDurch"), QStringLiteral("Durch"));
        txtBedingung = textBox(QStringLiteral("txtBedingung"), QStringLiteral("Bedingung"));
        finishButtons(QStringLiteral("cmdErsetzen"), QStringLiteral("Ersetzung starten"));
    }

private:
    void run() override
    {
        // Both texts must hold more than blanks. A replacement of all records therefore still
        // needs a typed condition, and a field cannot be emptied by leaving the new value blank.
        // The trimming serves this test only; the texts are passed on as entered.
        if (m_table.isEmpty() || field().isEmpty() || txtDurch->text().trimmed().isEmpty() ||
            txtBedingung->text().trimmed().isEmpty()) {
            MsgInfo(kMissing);
            return;
        }
        QString error;
        // Counting first tries the condition without changing data. A negative count means failure
        // with the reason in error, 0 ends with a notice, and a count such as 12 goes into the
        // question that must be confirmed before anything is replaced.
        const qint64 n = tabletools::countMatching(m_table, txtBedingung->text(), &error);
        if (n < 0) {
            MsgErr(error);
            return;
        }
        if (n == 0) {
            MsgInfo(QStringLiteral("Keine Datensätze mit der angegebenen Bedingung gefunden!"));
            return;
        }
        if (!MsgYesNo(QStringLiteral("Es wurden ") + QString::number(n) +
                      QStringLiteral(" Datensätze gefunden, die der Bedingung entsprechen.\n\nSoll die "
                                     "Ersetzung ausgeführt werden?")))
            return;
        qint64 changed = 0;
        // Success shows no message, and the entries stay in the form for a further run.
        if (!tabletools::replace(m_table, field(), txtDurch->text(), txtBedingung->text(), &changed, &error))
            MsgErr(error);
    }
    QLineEdit *txtDurch;
    QLineEdit *txtBedingung;
};

} // namespace

void registerTableToolForms(FormFactory &factory)
{
    // The registered names match the object names that the constructors pass to the base.
    registerForm<sysfrmsearch>(factory, QStringLiteral("sysfrmsearch"));
    registerForm<sysfrmreplace>(factory, QStringLiteral("sysfrmreplace"));
}

bool editTableInteractive()
{
    // Tested before the dialog, so that no table list appears without the right. editNamedTable()
    // tests again because it can also be called directly.
    if (!adminToolAllowed())
        return false;
    const QString t = chooseTable(QStringLiteral("Tabelle bearbeiten"));
    if (t.isEmpty())
        return false;
    return editNamedTable(t);
}

// Backslashes become slashes first, since QFileInfo does not split at them on every platform. Only
// the last extension is cut and the rest is put in lower case: "d:\daten\Kind.dbf" gives "kind",
// and "a.b.dbf" gives "a.b".
bool editNamedTable(const QString &name)
{
    if (!adminToolAllowed())
        return false;
    // A table file names its table by its name without folder and extension.
    const QString t = QFileInfo(QString(name).replace(u'\\', u'/').trimmed()).completeBaseName().toLower();
    // The message quotes the name as it was entered, not the shortened one, so the user recognises
    // the input.
    if (t.isEmpty() || tabletools::fields(t).isEmpty())
        return MsgErr(QStringLiteral("Die Tabelle '") + name.trimmed() +
                      QStringLiteral("' ist nicht vorhanden!"));
    QueryResult rows;
    QString error;
    // All rows are read before the window opens, so a failed read shows the error and no empty
    // grid.
    if (!tabletools::allRows(t, rows, &error)) {
        MsgErr(error);
        return false;
    }
    showTableWindow(t, rows);
    return true;
}

bool packTableInteractive()
{
    if (!adminToolAllowed())
        return false;
    const QString t = chooseTable(QStringLiteral("Tabelle packen"));
    if (t.isEmpty())
        return false;
    QString error;
    // Success is silent here, whereas rebuilding reports how many records it handled.
    if (!tabletools::pack(t, &error))
        return MsgErr(error);
    return true;
}

bool rebuildTableInteractive()
{
    if (!adminToolAllowed())
        return false;
    const QString t = chooseTable(QStringLiteral("Tabelle neu aufbauen"));
    if (t.isEmpty())
        return false;
    qint64 count = 0;
    QString error;
    // The count is used only after success, for the closing message; on failure the error text is
    // shown instead.
    if (!tabletools::rebuild(t, &count, &error))
        return MsgErr(error);
    MsgInfo(QStringLiteral("Die Datei '") + t + QStringLiteral("' wurde neu aufgebaut.\nEs wurden ") +
            QString::number(count) + QStringLiteral(" Datensätze verarbeitet."));
    return true;
}

} // namespace kita
