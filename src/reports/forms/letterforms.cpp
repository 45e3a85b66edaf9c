/*
 * Provides the dialogs for letter texts, mail templates, recipient choice and sending a mail, and
 * makes them reachable in two ways. registerLetterForms() lets the form factory open them by name,
 * while installLetterHooks() gives the reports code direct calls for the template editor and the
 * mail preview. The dialogs return their outcome through ureturnvalue: a success flag for the two
 * editors, an address for the recipient picker. The send dialog opens the picker itself to extend
 * its address fields.
 */
#include "reports/forms/letterforms.h"

#include "data/mandef.h"
#include "data/session.h"
#include "io/smtpmailer.h"
#include "reports/auswert.h"
#include "reports/hooks.h"
#include "reports/letterformat.h"
#include "reports/mailtemplate.h"
#include "reports/systemrows.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Reads one column of the active client's record, trimmed. Each call runs its own query, so the
// value is current, but a caller needing several columns pays for several queries.
QString clientValue(const char *field)
{
    return systemRows(QStringLiteral("sysman"), QStringLiteral(" WHERE mannr = ? LIMIT 1"),
                      {Value(appContext().clientNumber())})
        .value(0, QString::fromLatin1(field))
        .toString()
        .trimmed();
}

// The height is a minimum only; the layout may still stretch the box.
xeditbox *memoBox(const QString &name, QWidget *parent, int height = 60)
{
    auto *e = new xeditbox(name, parent);
    e->setMinimumHeight(height);
    return e;
}

// The letter texts and print flags of a report definition, or the active client's own
// version of them (client definition "AID" + id of group "BFT"). Letters are written in
// the one-text mode: subject and "Brieftext" (the main part) are shown, introduction and
// closing are kept as read.
class sysfrmBriefformat : public xform
{
public:
    // The order at the end matters: readdata() fills the controls before the change signals are
    // connected, and m_edited is cleared last. Otherwise merely opening the form would count as an
    // edit, and closing it would write the record.
    explicit sysfrmBriefformat(const QString &id) : m_id(id.trimmed())
    {
        presetDialog(*this, QStringLiteral("sysfrmBriefformat"), QStringLiteral("Briefformat"), Value(false),
                     true);
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        txtBetreff = new xtextbox(QStringLiteral("txtBetreff"), this);
        txtBetreff->setMaxLength(120);
        edtHauptteil = memoBox(QStringLiteral("edtHauptteil"), this, 220);
        const QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("Betreff"), txtBetreff},
                                                       {QStringLiteral("Brieftext"), edtHauptteil}};
        for (int i = 0; i < rows.size(); ++i) {
            auto *l = new QLabel(rows.at(i).first, this);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(l, i, 0);
            grid->addWidget(rows.at(i).second, i, 1);
        }
        chkDruckekopf =
            new xcheckbox(QStringLiteral("chkDruckekopf"), QStringLiteral("Briefkopf drucken"), this);
        chkDruckebank =
            new xcheckbox(QStringLiteral("chkDruckebank"), QStringLiteral("Bankverbindung drucken"), this);
        chkMandant = new xcheckbox(QStringLiteral("chkMandant"),
                                   QStringLiteral("Format nur für den aktiven Mandanten"), this);
        grid->addWidget(chkDruckekopf, int(rows.size()), 1);
        grid->addWidget(chkDruckebank, int(rows.size()) + 1, 1);
        grid->addWidget(chkMandant, int(rows.size()) + 2, 1);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdStandard"), QStringLiteral("Standard"), QChar(), false, true},
                          {QStringLiteral("cmdClose"), QStringLiteral("S&chließen"), QChar(), true}});
        cmdStandard = b[0];
        connect(b[0], &QPushButton::clicked, this, [this] { standard(); });
        // The button closes the form only when storing succeeded or nothing had to be stored, so
        // after a failed write the texts are still on screen.
        connect(b[1], &QPushButton::clicked, this, [this] {
            if (storedata())
                closeForm();
        });
        setMinimumSize(600, 420);
        readdata();
        // textEdited reports typing only, not text set by the program. That is why standard() has
        // to set m_edited itself.
        connect(txtBetreff, &QLineEdit::textEdited, this, [this] { m_edited = true; });
        connect(edtHauptteil, &QPlainTextEdit::textChanged, this, [this] { m_edited = true; });
        for (QCheckBox *c : {static_cast<QCheckBox *>(chkDruckekopf), static_cast<QCheckBox *>(chkDruckebank),
                             static_cast<QCheckBox *>(chkMandant)})
            connect(c, &QCheckBox::toggled, this, [this] { m_edited = true; });
        m_edited = false;
    }

    // The constructor has already looked the definition up. If there was none, the user gets the
    // message and the base call that opens the form is skipped.
    bool openWith(const QList<Value> &params) override
    {
        if (!m_found)
            return MsgInfo(QStringLiteral("Die Auswertung ") + m_id +
                           QStringLiteral(" ist nicht vorhanden!"));
        return xform::openWith(params);
    }
    // Closing stores as well, whichever way it is started, and is never held up by the outcome.
    // After the close button has stored, m_stored turns this second call into a no-op.
    bool queryUnload() override
    {
        storedata();
        return true;
    }

private:
    void readdata()
    {
        registerReportTables();
        const QueryResult r = systemRows(QStringLiteral("auswert"),
                                         QStringLiteral(" WHERE trim(id) = ? LIMIT 1"), {Value(m_id)});
        m_found = !r.isEmpty();
        const auto text = [&r](const char *f) {
            return r.value(0, QString::fromLatin1(f)).toString().trimmed();
        };
        LetterTexts t{text("betreff"),
                      text("einleitung"),
                      text("hauptteil"),
                      text("abschluss"),
                      istrue(r.value(0, QStringLiteral("druckekopf"))),
                      istrue(r.value(0, QStringLiteral("druckebank")))};
        // The client's own version replaces the shared one as a whole, both print flags included;
        // the two are not mixed field by field. The check box shows which of them was loaded and
        // later decides where storedata() writes.
        const std::optional<LetterTexts> own = clientLetterTexts(m_id);
        chkMandant->setValue(Value(own.has_value()));
        if (own)
            t = *own;
        // Introduction and closing have no control on the form. They are held in members so that
        // storing writes them back instead of emptying them.
        m_einleitung = t.einleitung;
        m_abschluss = t.abschluss;
        txtBetreff->setValue(Value(t.betreff));
        edtHauptteil->setValue(Value(t.hauptteil));
        chkDruckekopf->setValue(Value(t.druckekopf));
        chkDruckebank->setValue(Value(t.druckebank));
    }
    // Switches between the user's texts and the shipped ones; the flags stay.
    void standard()
    {
        if (!m_standard) {
            // The current texts are set aside before the shipped ones overwrite the controls,
            // including the two hidden parts. The print flags are left out because showTexts()
            // does not touch them.
            m_own = {txtBetreff->value().toString(), m_einleitung, edtHauptteil->value().toString(),
                     m_abschluss};
            if (const std::optional<LetterTexts> std = standardLetterTexts(m_id))
                showTexts(*std);
            cmdStandard->setText(QStringLiteral("Eigene Vorl."));
        } else {
            // The second click brings back what was set aside at the first one. Changes typed into
            // the shipped text in between are replaced.
            showTexts(m_own);
            cmdStandard->setText(QStringLiteral("Standard"));
        }
        m_standard = !m_standard;
        // A switch counts as an edit, so closing the form while the shipped texts are shown stores
        // them.
        m_edited = true;
    }
    void showTexts(const LetterTexts &t)
    {
        txtBetreff->setValue(Value(t.betreff));
        edtHauptteil->setValue(Value(t.hauptteil));
        m_einleitung = t.einleitung;
        m_abschluss = t.abschluss;
    }
    // Writes to one of two places: the client's definition when the box is ticked, the shared
    // report record otherwise. An untouched form returns true without writing, and its result
    // stays as preset. The result becomes true only after a successful write.
    bool storedata()
    {
        if (!m_edited || m_stored)
            return true;
        const LetterTexts t{txtBetreff->value().toString().trimmed(),
                            m_einleitung,
                            edtHauptteil->value().toString().trimmed(),
                            m_abschluss,
                            chkDruckekopf->isChecked(),
                            chkDruckebank->isChecked()};
        bool ok;
        if (chkMandant->isChecked()) {
            ok = setClientLetterTexts(m_id, t, 2);
        } else {
            // The record is read before it is written, so the fields not set here keep the values
            // they were read with. If the read fails, nothing is written and ok stays false.
            boauswert bo;
            ok = bo.read(Value(m_id));
            if (ok) {
                bo.ds.set(QStringLiteral("betreff"), Value(t.betreff));
                bo.ds.set(QStringLiteral("einleitung"), Value(t.einleitung));
                bo.ds.set(QStringLiteral("hauptteil"), Value(t.hauptteil));
                bo.ds.set(QStringLiteral("abschluss"), Value(t.abschluss));
                bo.ds.set(QStringLiteral("druckekopf"), Value(t.druckekopf));
                bo.ds.set(QStringLiteral("druckebank"), Value(t.druckebank));
                ok = bo.write();
            }
            // The client's own version is given up.
            if (ok && clientLetterTexts(m_id))
                deleteClientLetterTexts(m_id);
        }
        // After a failure m_stored stays false, so the next call tries again; after a success
        // further calls do nothing.
        m_stored = ok;
        ureturnvalue = Value(ok);
        return ok;
    }

    QString m_id, m_einleitung, m_abschluss;
    // Holds the user's texts while the shipped ones are shown; valid only while m_standard is
    // true.
    LetterTexts m_own;
    bool m_found = false, m_edited = false, m_stored = false, m_standard = false;
    xtextbox *txtBetreff;
    xeditbox *edtHauptteil;
    xcheckbox *chkDruckekopf, *chkDruckebank, *chkMandant;
    xbutton *cmdStandard;
};

// The editor of one mail template: name, subject, recipients, sender, attachment and
// text; stored as the client's own template or as the shared one.
class sysfrmeditmailtemplate : public xform
{
public:
    // Edits the caller's controller through a reference, so the controller must outlive the form.
    // On saving, the caller finds the new texts in that same object.
    sysfrmeditmailtemplate(xMailTemplateController &c, const QString &mode)
        : m_c(c), m_mode(mode.trimmed().toUpper())
    {
        build();
    }
    // Over a controller of its own.
    sysfrmeditmailtemplate(std::unique_ptr<xMailTemplateController> own, const QString &mode)
        : m_owned(std::move(own)), m_c(*m_owned), m_mode(mode.trimmed().toUpper())
    {
        build();
    }

private:
    // Shared by both constructors. It runs after m_c and m_mode are set, since the controls are
    // filled from the controller and the mode decides whether the name can be edited.
    void build()
    {
        presetDialog(*this, QStringLiteral("sysfrmeditmailtemplate"),
                     QStringLiteral("E-Mail-Vorlage bearbeiten"), Value(false), true);
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        auto text = [this](const char *name) { return new xtextbox(QString::fromLatin1(name), this); };
        txtName = text("txtName");
        txtBetreff = text("txtBetreff");
        txtEmpf = text("txtEmpf");
        txtEmpfcc = text("txtEmpfcc");
        txtSender = text("txtSender");
        txtAnhang = text("txtAnhang");
        edtText = memoBox(QStringLiteral("edtText"), this, 180);
        const QList<QPair<QString, QWidget *>> rows = {
            {QStringLiteral("Vorlage"), txtName},    {QStringLiteral("Betreff"), txtBetreff},
            {QStringLiteral("Empfänger"), txtEmpf},  {QStringLiteral("Kopie an"), txtEmpfcc},
            {QStringLiteral("Absender"), txtSender}, {QStringLiteral("Anhang"), txtAnhang},
            {QStringLiteral("Text"), edtText}};
        for (int i = 0; i < rows.size(); ++i) {
            auto *l = new QLabel(rows.at(i).first, this);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(l, i, 0);
            grid->addWidget(rows.at(i).second, i, 1);
        }
        chkMandant = new xcheckbox(QStringLiteral("chkMandant"),
                                   QStringLiteral("Vorlage nur für diesen Mandanten"), this);
        grid->addWidget(chkMandant, int(rows.size()), 1);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdSave"), QStringLiteral("&Speichern")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
        connect(b[0], &QPushButton::clicked, this, [this] { save(); });
        connect(b[1], &QPushButton::clicked, this, &xform::closeForm);
        setMinimumSize(600, 480);
        // The editor works on the controller's buffer; the template keeps its texts until saved.
        m_c.cbufferbetreff = m_c.cbetreff;
        m_c.cbuffermailtext = m_c.cmailtext;
        m_c.cbufferanhang = m_c.canhang;
        m_c.cbufferempfaenger = m_c.cempfaenger;
        m_c.cbufferempfaengercc = m_c.cempfaengercc;
        m_c.cbuffersender = m_c.csender;
        txtName->setValue(Value(m_c.ctemplatename));
        // A fixed template (print dialog, contract printing) keeps its name.
        txtName->setReadOnly(m_mode == u"FIX" && !m_c.ctemplatename.isEmpty());
        txtBetreff->setValue(Value(m_c.cbufferbetreff));
        txtEmpf->setValue(Value(m_c.cbufferempfaenger));
        txtEmpfcc->setValue(Value(m_c.cbufferempfaengercc));
        txtSender->setValue(Value(m_c.cbuffersender));
        txtAnhang->setValue(Value(m_c.cbufferanhang));
        edtText->setValue(Value(m_c.cbuffermailtext));
        // The box starts ticked when the template came from the client's own store, so saving
        // without touching it writes to the same place again.
        chkMandant->setValue(Value(m_c.ctemplatesource == u"MAN"));
    }
    // Copies the controls into the controller first, because validateTemplate() takes no arguments
    // and can only judge what the controller holds. A refused template leaves the form open with
    // the result still false.
    void save()
    {
        const QString before = m_c.ctemplatename;
        m_c.ctemplatename = txtName->value().toString().trimmed();
        m_c.cbetreff = txtBetreff->value().toString().trimmed();
        // The mail text is the one value taken over untrimmed, so leading and trailing blank lines
        // the user typed are kept.
        m_c.cmailtext = edtText->value().toString();
        m_c.cempfaenger = txtEmpf->value().toString().trimmed();
        m_c.cempfaengercc = txtEmpfcc->value().toString().trimmed();
        m_c.csender = txtSender->value().toString().trimmed();
        m_c.canhang = txtAnhang->value().toString().trimmed();
        if (!m_c.validateTemplate()) {
            m_c.ctemplatename = before;
            return;
        }
        m_c.saveTemplate(chkMandant->isChecked());
        ureturnvalue = Value(true);
        closeForm();
    }

    // Must stay declared before m_c: members are initialised in the order of declaration, and the
    // second constructor binds m_c to *m_owned. It is null when the caller supplied the
    // controller.
    std::unique_ptr<xMailTemplateController> m_owned;
    xMailTemplateController &m_c;
    QString m_mode;
    xtextbox *txtName, *txtBetreff, *txtEmpf, *txtEmpfcc, *txtSender, *txtAnhang;
    xeditbox *edtText;
    xcheckbox *chkMandant;
};

// The template editor opened by name: the template of an id (a new one when none).
class sysfrmeditmailtemplatebyid : public sysfrmeditmailtemplate
{
public:
    // Without a mode the template is treated as "FIX", so its name is read-only as long as it has
    // one.
    sysfrmeditmailtemplatebyid(const QString &id, const QString &mode)
        : sysfrmeditmailtemplate(load(id), mode.isEmpty() ? QStringLiteral("FIX") : mode)
    {
    }

private:
    // Static because it runs while the base class arguments are evaluated, before any part of the
    // form exists. An id that is not found yields a controller reset for that id, so the editor
    // opens in either case.
    static std::unique_ptr<xMailTemplateController> load(const QString &id)
    {
        auto c = std::make_unique<xMailTemplateController>();
        if (!c->getTemplate(Value(id.trimmed())))
            c->resetTemplate(id);
        return c;
    }
};

// Picks a recipient among the addresses of the client's data.
class frmselectemailempfaenger : public xform
{
public:
    frmselectemailempfaenger()
    {
        presetDialog(*this, QStringLiteral("frmselectemailempfänger"),
                     QStringLiteral("E-Mail-Empfänger auswählen"), Value(QString()), true);
        auto *lay = new QVBoxLayout(this);
        grdEmpfaenger = new QTableWidget(0, 3, this);
        grdEmpfaenger->setObjectName(QStringLiteral("grdEmpfaenger"));
        grdEmpfaenger->setHorizontalHeaderLabels(
            {QStringLiteral("Art"), QStringLiteral("Name"), QStringLiteral("E-Mail-Adresse")});
        grdEmpfaenger->setSelectionBehavior(QAbstractItemView::SelectRows);
        grdEmpfaenger->setSelectionMode(QAbstractItemView::SingleSelection);
        grdEmpfaenger->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdEmpfaenger->verticalHeader()->hide();
        grdEmpfaenger->horizontalHeader()->setStretchLastSection(true);
        lay->addWidget(grdEmpfaenger, 1);
        const OkCancel oc = addOkCancel(lay, *this, [this] { ok(); });
        (void)oc;
        // A double click takes the same path as the OK button, including its check for a
        // selection.
        connect(grdEmpfaenger, &QTableWidget::cellDoubleClicked, this, [this] { ok(); });
        setMinimumSize(560, 280);
        // The rows must be in the grid before the column widths are fitted to their contents.
        fill();
        grdEmpfaenger->resizeColumnsToContents();
    }

private:
    // The column order is fixed by the header, and ok() reads the address from column 2. The grid
    // takes ownership of the items.
    void add(const QString &kind, const QString &name, const QString &email)
    {
        const int r = grdEmpfaenger->rowCount();
        grdEmpfaenger->insertRow(r);
        const QString cells[] = {kind, name.trimmed(), email.trimmed()};
        for (int c = 0; c < 3; ++c)
            grdEmpfaenger->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Lists the client's own address first, then that of its "Träger", then both address tables
    // sorted by name. Entries without an address are left out, since there would be nothing to
    // return for them.
    void fill()
    {
        if (!clientValue("email").isEmpty())
            add(QStringLiteral("Einrichtung"), cwc(clientValue("name"), clientValue("name2")),
                clientValue("email"));
        if (!clientValue("tremail").isEmpty())
            add(QStringLiteral("Träger"), cwc(clientValue("trname"), clientValue("trname2")),
                clientValue("tremail"));
        Session *s = currentSession();
        const struct
        {
            const char *table, *kind;
        } lists[] = {{"gemeinde", "Gemeinde"}, {"jugamt", "Jugendamt"}};
        // Without an open session, or where a table does not exist in the main database, that
        // group is passed over and the picker still opens with the rest.
        for (const auto &l : lists) {
            QueryResult r;
            if (!s || !s->isOpen() ||
                !s->connection().tableExists(QString::fromLatin1(l.table), QStringLiteral("main")))
                continue;
            // A table name cannot be bound as a parameter, so it is joined into the statement from
            // the constant list above. coalesce() turns a NULL address into an empty one, which
            // the comparison then excludes.
            s->connection().query(QStringLiteral("SELECT bez, email FROM main.") +
                                      QString::fromLatin1(l.table) +
                                      QStringLiteral(" WHERE trim(coalesce(email, '')) <> '' ORDER BY bez"),
                                  {}, r);
            for (int i = 0; i < r.size(); ++i)
                add(QString::fromLatin1(l.kind), r.value(i, QStringLiteral("bez")).toString(),
                    r.value(i, QStringLiteral("email")).toString());
        }
        // With the first row preselected, OK works at once; an empty grid leads to the message in
        // ok().
        if (grdEmpfaenger->rowCount() > 0)
            grdEmpfaenger->selectRow(0);
    }
    void ok()
    {
        const int r = grdEmpfaenger->currentRow();
        // A row can be current without being selected, so both are checked before column 2 is
        // read.
        if (r < 0 || grdEmpfaenger->selectedItems().isEmpty()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie einen Empfänger aus!"));
            return;
        }
        ureturnvalue = Value(grdEmpfaenger->item(r, 2)->text());
        closeForm();
    }
    QTableWidget *grdEmpfaenger;
};

// One e-mail through the program's mailer: recipients, copies, subject, text, one attachment.
class frmsendemail : public xform
{
public:
    // m_withParams is true as soon as one of the five values contains more than blanks. Such a
    // prefilled mail gets a read-only sender field, and openWith() insists on a client address for
    // it.
    frmsendemail(const QString &to, const QString &cc, const QString &subject, const QString &text,
                 const QString &attachment)
        : m_withParams(!(to + cc + subject + text + attachment).trimmed().isEmpty())
    {
        presetDialog(*this, QStringLiteral("frmsendemail"), QStringLiteral("E-Mail-Nachricht"), Value(),
                     true);
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        txtAbsender = new xtextbox(QStringLiteral("txtAbsender"), this);
        txtAbsender->setMaxLength(100);
        txtAbsender->setText(clientValue("email"));
        txtAbsender->setReadOnly(m_withParams);
        cmdEmpfaenger = new xbutton(QStringLiteral("cmdEmpfaenger"), QStringLiteral("Empfänger"), this);
        cmdKopie = new xbutton(QStringLiteral("cmdKopie"), QStringLiteral("Kopie an"), this);
        // Click focus keeps both buttons out of the tab order, so the keyboard goes from field to
        // field.
        cmdEmpfaenger->setFocusPolicy(Qt::ClickFocus);
        cmdKopie->setFocusPolicy(Qt::ClickFocus);
        edtEmpfaenger =
            new xmemoeditbox(QStringLiteral("edtEmpfaenger"), QStringLiteral("Empfänger bearbeiten"), this);
        edtKopie = new xmemoeditbox(QStringLiteral("edtKopie"), QStringLiteral("Empfänger bearbeiten"), this);
        edtEmpfaenger->setMaximumHeight(48);
        edtKopie->setMaximumHeight(48);
        txtBetreff = new xtextbox(QStringLiteral("txtBetreff"), this);
        txtBetreff->setMaxLength(100);
        edtText = new xedittextbs(QStringLiteral("edtText"), QStringLiteral("TextBS"), this);
        edtText->cmdEdit->hide();
        txtAnhang = new xtextbox(QStringLiteral("txtAnhang"), this);
        auto *cmdAnhang = new xbutton(QStringLiteral("cmdAnhang"), QStringLiteral("..."), this);
        cmdAnhang->setFixedWidth(28);
        auto *anhang = new QHBoxLayout;
        anhang->addWidget(txtAnhang, 1);
        anhang->addWidget(cmdAnhang);
        grid->addWidget(new QLabel(QStringLiteral("Absender"), this), 0, 0);
        grid->addWidget(txtAbsender, 0, 1);
        grid->addWidget(cmdEmpfaenger, 1, 0, Qt::AlignTop);
        grid->addWidget(edtEmpfaenger, 1, 1);
        grid->addWidget(cmdKopie, 2, 0, Qt::AlignTop);
        grid->addWidget(edtKopie, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Betreff"), this), 3, 0);
        grid->addWidget(txtBetreff, 3, 1);
        grid->addWidget(edtText, 4, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Anhang"), this), 5, 0);
        grid->addLayout(anhang, 5, 1);
        grid->setRowStretch(4, 1);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdSenden"), QStringLiteral("&Senden")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(b[0], &QPushButton::clicked, this, [this] { senden(); });
        connect(b[1], &QPushButton::clicked, this, &xform::closeForm);
        connect(cmdEmpfaenger, &QPushButton::clicked, this, [this] { addPicked(edtEmpfaenger); });
        connect(cmdKopie, &QPushButton::clicked, this, [this] { addPicked(edtKopie); });
        connect(cmdAnhang, &QPushButton::clicked, this, [this] {
            // A cancelled file dialog gives an empty name, and the attachment already entered is
            // kept.
            const QString file = prompter().openFile(QString(), {}, QStringLiteral("Anhang"));
            if (!file.isEmpty())
                txtAnhang->setText(file);
        });
        setMinimumSize(600, 460);
        edtEmpfaenger->settext(to);
        edtKopie->settext(cc);
        txtBetreff->setText(subject.trimmed());
        edtText->Text->setValue(Value(text.trimmed()));
        txtAnhang->setText(attachment.trimmed());
    }

    // A prefilled mail is refused when the client record has no address of its own; a blank form
    // opens regardless, with an editable sender.
    bool openWith(const QList<Value> &params) override
    {
        if (m_withParams && clientValue("email").isEmpty())
            return MsgInfo(
                QStringLiteral("Sie haben keine E-Mail-Adresse bei den Angaben zu Ihrer Einrichtung in der "
                               "Mandantenverwaltung hinterlegt!"));
        return xform::openWith(params);
    }

private:
    // Appends to the box rather than replacing it: an empty box becomes the address alone,
    // otherwise ", " is put in between. Cancelling the picker returns an empty string and changes
    // nothing.
    void addPicked(xmemoeditbox *box)
    {
        auto *picker = new frmselectemailempfaenger;
        const QString address = picker->openWindow().toString().trimmed();
        if (address.isEmpty())
            return;
        const QString list = box->gettext();
        // The lengths are checked before anything is changed, so a refused address leaves the list
        // as it was.
        if (list.size() + address.size() > 1024) {
            MsgInfo(QStringLiteral("Diese E-Mail-Adresse kann nicht mehr hinzugefügt werden!\rDie Länge des "
                                   "Empfängerfeldes ist auf 1024 Zeichen beschränkt."));
            return;
        }
        box->settext(list.isEmpty() ? address : list + QStringLiteral(", ") + address);
    }
    // The connection settings have to be loaded into the mailer before sendmail(). If they are
    // incomplete or sending fails, the form stays open with its contents, and the user can try
    // again.
    void senden()
    {
        xemaileralt mailer;
        if (!mailer.setconnectionparams()) {
            MsgInfo(QStringLiteral("Die Einstellungen für den E-Mail-Versand sind unvollständig!"));
            return;
        }
        // The lists are shown with ", " between addresses, as addPicked() writes them, and are
        // handed to the mailer with plain commas: "first, second" becomes "first,second".
        auto bare = [](const QString &list) {
            return QString(list.trimmed()).replace(QStringLiteral(", "), QStringLiteral(","));
        };
        if (mailer.sendmail(bare(edtEmpfaenger->gettext()), bare(edtKopie->gettext()),
                            txtBetreff->text().trimmed(), edtText->Text->value().toString().trimmed(),
                            txtAnhang->text().trimmed())) {
            MsgInfo(QStringLiteral("Die E-Mail wurde versandt!"));
            closeForm();
        } else {
            MsgErr(QStringLiteral("Der Versand der E-Mail lieferte einen Fehler!"));
        }
    }

    bool m_withParams;
    xtextbox *txtAbsender, *txtBetreff, *txtAnhang;
    xbutton *cmdEmpfaenger, *cmdKopie;
    xmemoeditbox *edtEmpfaenger, *edtKopie;
    xedittextbs *edtText;
};

} // namespace

// The template arguments after the form class match its constructor's parameters in type and
// order, so a changed constructor needs a change here too.
void registerLetterForms(FormFactory &factory)
{
    registerForm<sysfrmBriefformat, QString>(factory, QStringLiteral("sysfrmBriefformat"));
    // The by-id class is registered under the plain editor's name, because the editor itself needs
    // a controller, which an opening by name with two strings does not supply.
    registerForm<sysfrmeditmailtemplatebyid, QString, QString>(factory,
                                                               QStringLiteral("sysfrmeditmailtemplate"));
    registerForm<frmselectemailempfaenger>(factory, QStringLiteral("frmselectemailempfaenger"));
    registerForm<frmsendemail, QString, QString, QString, QString, QString>(factory,
                                                                            QStringLiteral("frmsendemail"));
}

// Fills the shared hook object through a reference; the reports code can call these dialogs once
// this has run.
void installLetterHooks()
{
    ReportsHooks &r = reportsHooks();
    // Returns true only after a save; cancelling leaves the preset false.
    r.mailTemplateEditor = [](xMailTemplateController &c, const QString &mode) {
        auto *f = new sysfrmeditmailtemplate(c, mode);
        return f->openWindow().toBool();
    };
    // The mail as it would go out, to confirm, skip or cancel the run.
    r.mailPreview = [](const QString &to, const QString &subject, const QString &text,
                       const QString &attachment) {
        QDialog d(QApplication::activeWindow());
        d.setObjectName(QStringLiteral("frmmailpreview"));
        d.setWindowTitle(QStringLiteral("E-Mail-Vorschau"));
        auto *lay = new QVBoxLayout(&d);
        // The label is rich text for the sake of its line breaks, so the recipient, subject and
        // file name are escaped; otherwise a "<" in a subject would be read as markup. The body
        // needs no escaping because it is set as plain text.
        auto *head = new QLabel(QStringLiteral("An: ") + to.toHtmlEscaped() +
                                    QStringLiteral("<br/>Betreff: ") + subject.toHtmlEscaped() +
                                    QStringLiteral("<br/>Anhang: ") + attachment.toHtmlEscaped(),
                                &d);
        head->setTextFormat(Qt::RichText);
        lay->addWidget(head);
        auto *body = new QPlainTextEdit(&d);
        body->setReadOnly(true);
        body->setPlainText(text);
        lay->addWidget(body, 1);
        // Senden sends this mail, Überspringen goes on with the next, Abbruch ends the run;
        // "Test-E-Mail senden" sends it to a preview address first and shows it again.
        const QList<xbutton *> buttons =
            addButtonRow(lay, &d,
                         {{QStringLiteral("cmdSenden"), QStringLiteral("&Senden")},
                          {QStringLiteral("cmdTestmail"), QStringLiteral("&Test-E-Mail senden")},
                          {QStringLiteral("cmdUeberspringen"), QStringLiteral("&Überspringen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        // Runs parallel to the button list above: the button at index i returns answers[i], so a
        // new or moved button needs the same change here. The second button, for instance, returns
        // 2.
        static constexpr int answers[] = {1, 2, 0, -1};
        // Closing the window by Escape or its frame clicks no button, so the preset -1 stands and
        // counts like Abbruch.
        int answer = -1;
        for (int i = 0; i < buttons.size(); ++i)
            QObject::connect(buttons.at(i), &QPushButton::clicked, &d, [&d, &answer, i] {
                answer = answers[i];
                // done() only ends exec(); the code passed to it is not used, since the answer
                // travels in the captured variable. That local is still alive because exec()
                // blocks until the dialog is closed.
                d.done(0);
            });
        d.resize(560, 420);
        d.exec();
        return answer;
    };
}

} // namespace kita
