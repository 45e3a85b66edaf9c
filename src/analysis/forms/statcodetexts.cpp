/*
 * Lets the user enter the texts that belong to the statistics codes, in a modal table with one row
 * per code. Init fills the table from the stored rows and keeps the loaded texts in m_loaded,
 * indexed by table row. Saving compares each row with that list and writes only what differs,
 * while m_saved counts the writes so that the button handler can report them. The form is
 * registered under its name and takes a code list as its argument, which decides the row selected
 * at the start.
 */
#include "analysis/forms/statcodetexts.h"

#include "analysis/statcodetext.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

// Only builds the widgets; the rows are read in Init. The list key is trimmed and put in upper
// case because fill compares it exactly with the key of each row.
sysfrmStatCodes::sysfrmStatCodes(const QString &typ) : m_typ(typ.trimmed().toUpper())
{
    cname = QStringLiteral("sysfrmStatCodes");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Texte der Statistik-Codes"));
    lmodal = true;
    lescapecloses = true;
    auto *lay = new QVBoxLayout(this);
    lblHinweis = new QLabel(
        QStringLiteral(
            "Die Codes sind die Schlüsselnummern der Statistik der Kinder- und Jugendhilfe. Tragen "
            "Sie zu jedem Code ohne Text den Text des Erhebungsbogens ein; er erscheint in den "
            "Auswahllisten und im Kontrollprotokoll. In die Statistikdatei geht nur der Code."),
        this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblHinweis->setWordWrap(true);
    lay->addWidget(lblHinweis);
    lstCodes = new QTableWidget(0, 3, this);
    lstCodes->setObjectName(QStringLiteral("lstCodes"));
    lstCodes->setHorizontalHeaderLabels(
        {QStringLiteral("Liste"), QStringLiteral("Code"), QStringLiteral("Text des Erhebungsbogens")});
    lstCodes->verticalHeader()->hide();
    lstCodes->horizontalHeader()->setStretchLastSection(true);
    lstCodes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(lstCodes, 1);
    auto *buttons = new QHBoxLayout;
    // What the last "Speichern" stored: the form stays open for further texts.
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    buttons->addWidget(lblStatus, 1);
    cmdSave = new QPushButton(QStringLiteral("&Speichern"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    lay->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        lblStatus->clear();
        // m_saved keeps growing while the form is open, so the message uses the difference: 3
        // before and 5 after reads "2 Texte gespeichert." The status was cleared first, so a
        // failed save does not leave an older success message standing.
        const int before = m_saved;
        if (!save())
            return;
        const int stored = m_saved - before;
        lblStatus->setText(stored == 0   ? QStringLiteral("Kein Text wurde geändert.")
                           : stored == 1 ? QStringLiteral("1 Text gespeichert.")
                                         : QString::number(stored) + QStringLiteral(" Texte gespeichert."));
    });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    resize(760, 560);
}

bool sysfrmStatCodes::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    fill();
    return true;
}

void sysfrmStatCodes::fill()
{
    QList<StatCodeRow> rows;
    QString error;
    // A failed read is reported but does not end the method; the table is rebuilt from whatever
    // rows holds.
    if (!readStatCodeRows(rows, &error))
        MsgErr(QStringLiteral("Die Statistik-Codes konnten nicht gelesen werden: ") + error);
    lstCodes->setRowCount(0);
    m_loaded.clear();
    int first = -1;
    for (const StatCodeRow &r : rows) {
        const int i = lstCodes->rowCount();
        lstCodes->insertRow(i);
        auto *list = new QTableWidgetItem(statCodeListName(r.typ));
        // The cell shows the readable list name, while save needs the key itself, so the key
        // travels with the item.
        list->setData(Qt::UserRole, r.typ);
        list->setFlags(list->flags() & ~Qt::ItemIsEditable);
        auto *code = new QTableWidgetItem(r.id);
        code->setFlags(code->flags() & ~Qt::ItemIsEditable);
        lstCodes->setItem(i, 0, list);
        lstCodes->setItem(i, 1, code);
        lstCodes->setItem(i, 2, new QTableWidgetItem(r.bez));
        // The position in m_loaded must stay equal to the table row, because save looks up the old
        // text by row number.
        m_loaded << r.bez;
        // Remembers the first code of the requested list that has no text yet, so that the user
        // can start typing there. If there is none, no cell is selected.
        if (first < 0 && r.typ == m_typ && r.bez.isEmpty())
            first = i;
    }
    lstCodes->resizeColumnToContents(0);
    lstCodes->resizeColumnToContents(1);
    if (first >= 0)
        lstCodes->setCurrentCell(first, 2);
}

// Stops at the first row that cannot be written. Rows before it stay stored and are already
// updated in m_loaded, so the next attempt does not write them again.
bool sysfrmStatCodes::save()
{
    for (int i = 0; i < lstCodes->rowCount(); ++i) {
        const QString text = lstCodes->item(i, 2) ? lstCodes->item(i, 2)->text().trimmed() : QString();
        // A text the user has emptied differs from the loaded one and is therefore written too, as
        // an empty text.
        if (text == m_loaded.value(i))
            continue;
        QString error;
        if (!writeStatCodeText(lstCodes->item(i, 0)->data(Qt::UserRole).toString(),
                               lstCodes->item(i, 1)->text(), text, &error)) {
            // Moves to the failing row before the message appears, so the user sees which text it
            // concerns.
            lstCodes->setCurrentCell(i, 2);
            return MsgErr(error);
        }
        // Updated only after the write succeeded; a failed row still counts as changed at the next
        // save.
        m_loaded[i] = text;
        ++m_saved;
    }
    return true;
}

void registerStatCodeForms(FormFactory &factory)
{
    // The QString argument is the list key passed to the constructor.
    registerForm<sysfrmStatCodes, QString>(factory, QStringLiteral("sysfrmStatCodes"));
}

} // namespace kita
