/*
 * Maintains e-mail templates in one dialog, with a grid of all templates above the fields of a
 * single one. Choosing a row loads its record into the fields, and m_idnr remembers which record
 * they stand for; saving and deleting work on that id, not on the marked rows. After each change
 * fill() rebuilds the grid with its signals blocked, so the callers decide themselves what the
 * fields show next. The actions menu copies the marked templates out through a temporary key
 * cursor or imports templates from a file.
 */
#include "admin/forms/mailtemplateform.h"

#include "admin/forms/querytool.h"
#include "admin/mailtemplates.h"
#include "admin/masterdatatransfer.h"
#include "data/cursors.h"
#include "data/session.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

class sysdsfmailtemplate : public xform
{
public:
    sysdsfmailtemplate()
    {
        presetDialog(*this, QStringLiteral("sysdsfmailtemplate"), QStringLiteral("Mail-Templates bearbeiten"),
                     Value(), true);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        lescapecloses = true;
        setMinimumSize(640, 400);
        auto *lay = new QVBoxLayout(this);
        grdVorlagen = new QTableWidget(0, 4, this);
        grdVorlagen->setObjectName(QStringLiteral("grdVorlagen"));
        grdVorlagen->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Bezeichnung"),
                                                QStringLiteral("Betreff"), QStringLiteral("Aktiv")});
        grdVorlagen->setSelectionBehavior(QAbstractItemView::SelectRows);
        grdVorlagen->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grdVorlagen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdVorlagen->horizontalHeader()->setStretchLastSection(true);
        lay->addWidget(grdVorlagen, 1);
        auto *form = new QFormLayout;
        lay->addLayout(form, 1);
        // Makes one labelled text box. The width limits typing and setText() alike, so a longer
        // stored value is cut when shown, and a save takes the text as shown.
        const auto box = [this, form](const char *name, const QString &label, int width) {
            auto *t = new QLineEdit(this);
            t->setObjectName(QString::fromLatin1(name));
            t->setMaxLength(width);
            form->addRow(label, t);
            return t;
        };
        txtTmplid = box("txtTmplid", QStringLiteral("ID"), 10);
        txtTmplname = box("txtTmplname", QStringLiteral("Bezeichnung"), 80);
        txtBetreff = box("txtBetreff", QStringLiteral("Betreff"), 254);
        txtEmpf = box("txtEmpf", QStringLiteral("Empfänger"), 120);
        txtEmpfcc = box("txtEmpfcc", QStringLiteral("Kopie an"), 120);
        txtAnhang = box("txtAnhang", QStringLiteral("Anhang"), 254);
        chkActive = new QCheckBox(QStringLiteral("Aktiv"), this);
        chkActive->setObjectName(QStringLiteral("chkActive"));
        form->addRow(QString(), chkActive);
        edtText = new QPlainTextEdit(this);
        edtText->setObjectName(QStringLiteral("edtText"));
        form->addRow(QStringLiteral("Text"), edtText);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdNeu"), QStringLiteral("Neu"), QChar(), false, true},
                          {QStringLiteral("cmdLoeschen"), QStringLiteral("Löschen"), QChar(), false, true},
                          {QStringLiteral("cmdSpeichern"), QStringLiteral("Speichern")},
                          {QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        // Fires for moves by mouse, keyboard and code alike; this is why fill() has to block the
        // grid's signals.
        connect(grdVorlagen, &QTableWidget::currentCellChanged, this, [this](int r) { choose(r); });
        // A default Template clears the fields and also replaces m_idnr, so the next save no
        // longer carries the id of the template shown before.
        connect(row[0], &QPushButton::clicked, this, [this] { showTemplate(mailtemplates::Template()); });
        connect(row[1], &QPushButton::clicked, this, [this] { remove(); });
        connect(row[2], &QPushButton::clicked, this, [this] { save(); });
        connect(row[3], &QPushButton::clicked, this, [this] { actions(); });
        connect(row[4], &QPushButton::clicked, this, &xform::closeForm);
    }

    // Checks administrator mode before anything is read, then starts with the list filled and the
    // fields blank.
    bool Init(bool skipAfterInit) override
    {
        if (!inAdminModeOrSay())
            return false;
        if (!xform::Init(skipAfterInit))
            return false;
        fill(0);
        showTemplate(mailtemplates::Template());
        return true;
    }

private:
    // Rebuilds the grid from the database and makes the row whose idnr equals select the current
    // one. The callers pass 0 when no template is to be picked.
    void fill(qint64 select)
    {
        // Without the blocker, setRowCount() and setCurrentCell() could trigger choose() halfway
        // through and overwrite the fields, for example with what save() has just stored.
        const QSignalBlocker block(grdVorlagen);
        m_rows = mailtemplates::list();
        grdVorlagen->setRowCount(int(m_rows.size()));
        for (int r = 0; r < m_rows.size(); ++r) {
            const mailtemplates::Template &t = m_rows.at(r);
            // The order matches the four header labels; an inactive template has an empty last
            // cell.
            const QStringList cells{t.tmplid, t.tmplname, t.betreff,
                                    t.active ? QStringLiteral("Ja") : QString()};
            for (int c = 0; c < cells.size(); ++c)
                grdVorlagen->setItem(r, c, new QTableWidgetItem(cells.at(c)));
            if (t.idnr == select)
                grdVorlagen->setCurrentCell(r, 0);
        }
    }

    // Reads the template afresh by its id instead of using the list entry. If the row is out of
    // range, as -1 is when no cell is current, or loading fails, the fields stay as they are.
    void choose(int r)
    {
        mailtemplates::Template t;
        if (r < 0 || r >= m_rows.size() || !mailtemplates::load(m_rows.at(r).idnr, &t))
            return;
        showTemplate(t);
    }

    void showTemplate(const mailtemplates::Template &t)
    {
        // Has to change together with the fields: save() and remove() take the target record from
        // here.
        m_idnr = t.idnr;
        txtTmplid->setText(t.tmplid);
        txtTmplname->setText(t.tmplname);
        txtBetreff->setText(t.betreff);
        txtEmpf->setText(t.empf);
        txtEmpfcc->setText(t.empfcc);
        txtAnhang->setText(t.anhang);
        chkActive->setChecked(t.active);
        edtText->setPlainText(t.text);
        txtTmplid->setFocus();
    }

    // Collects the fields into a Template under the current m_idnr. On an error the message
    // appears and both the input and m_idnr stay, so the user can correct it and save again.
    void save()
    {
        mailtemplates::Template t;
        t.idnr = m_idnr;
        t.tmplid = txtTmplid->text();
        t.tmplname = txtTmplname->text();
        t.betreff = txtBetreff->text();
        t.empf = txtEmpf->text();
        t.empfcc = txtEmpfcc->text();
        t.anhang = txtAnhang->text();
        t.active = chkActive->isChecked();
        t.text = edtText->toPlainText();
        QString error;
        if (!mailtemplates::save(&t, &error)) {
            MsgErr(error);
            return;
        }
        // save() gets t by pointer and can change its idnr. Taking it over keeps a newly stored
        // template and the fields together: a second click on "Speichern" then carries the stored
        // id.
        m_idnr = t.idnr;
        fill(m_idnr);
    }

    void remove()
    {
        // The id is tested first, so a template that was never stored brings no question. The
        // question names the text now in the ID box, while the deletion goes by m_idnr.
        if (m_idnr <= 0 || !MsgNoYes(QStringLiteral("Soll das Mail-Template ") + txtTmplid->text().trimmed() +
                                     QStringLiteral(" gelöscht werden?")))
            return;
        QString error;
        if (!mailtemplates::remove(m_idnr, &error)) {
            MsgErr(error);
            return;
        }
        // The deleted id must not stay in m_idnr, so the fields are reset along with the list.
        fill(0);
        showTemplate(mailtemplates::Template());
    }

    // The clipboard takes the marked templates to another installation ("vo.txt").
    void actions()
    {
        // The result is the position in this list: 0 copies, 1 pastes, and anything else, such as
        // a cancelled menu, does nothing.
        const int chosen =
            prompter().chooseMenu({MenuEntry{QStringLiteral("Markierte Vorlage(n) in Ablage &kopieren")},
                                   MenuEntry{QStringLiteral("Vorlage(n) aus Datei &einfügen")}});
        if (chosen == 0) {
            // Builds the key table by hand, one column n_id with a row for each marked template:
            // marked ids 5 and 9 give the rows (5) and (9).
            QueryResult keys;
            keys.columns = {ColumnInfo{QStringLiteral("n_id"), u'I'}};
            for (const QModelIndex &i : grdVorlagen->selectionModel()->selectedRows())
                if (i.row() >= 0 && i.row() < m_rows.size())
                    keys.rows << QList<Value>{Value(m_rows.at(i.row()).idnr)};
            Session *s = currentSession();
            const QString name = QStringLiteral("C_MAILTEMPLATESABLAGE");
            // An empty selection and a missing session both end here, so s can be used below
            // without another check.
            if (keys.rows.isEmpty() || !s || !s->isOpen()) {
                MsgInfo(QStringLiteral("Sie haben keine Vorlagen markiert!"));
                return;
            }
            // The export gets only the cursor's name, so the cursor has to live until it returns.
            // The drop stands outside the condition and runs after a failed creation as well.
            if (cursor::createFrom(s->connection(), name, keys))
                exportXMLMailTemplates(name);
            cursor::drop(s->connection(), name);
        } else if (chosen == 1) {
            // The list is rebuilt whatever the import returns. An id above 0 names one template to
            // show, which has to be loaded explicitly because fill() keeps choose() from running.
            const qint64 idnr = importXmlMailTemplates();
            fill(idnr);
            mailtemplates::Template t;
            if (idnr > 0 && mailtemplates::load(idnr, &t))
                showTemplate(t);
        }
    }

    QTableWidget *grdVorlagen;
    QLineEdit *txtTmplid, *txtTmplname, *txtBetreff, *txtEmpf, *txtEmpfcc, *txtAnhang;
    QCheckBox *chkActive;
    QPlainTextEdit *edtText;
    // Entry r belongs to grid row r; choose() and actions() translate rows into ids through it.
    QList<mailtemplates::Template> m_rows;
    // Id of the template in the fields; 0 or less means not stored yet, and remove() then does
    // nothing.
    qint64 m_idnr = 0;
};

} // namespace

void registerMailTemplateForms(FormFactory &factory)
{
    registerForm<sysdsfmailtemplate>(factory, QStringLiteral("sysdsfmailtemplate"));
}

} // namespace kita
