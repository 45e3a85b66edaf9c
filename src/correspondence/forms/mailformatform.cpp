/*
 * Provides a dialog for editing the subject and text of a mail format, registered under two form
 * names. The constructor reads the report definition and fills the boxes; opening is refused if
 * that read failed. Changes are detected by comparing the boxes with remembered values and are
 * written when the dialog closes, whereas the button for a new format writes at once. The dialog's
 * return value tells the caller whether something was edited.
 */
#include "correspondence/forms/mailformatform.h"

#include "correspondence/mailformats.h"
#include "reports/auswert.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kita {

namespace {

// Keeps the definition record and the format in use side by side, since an edit has to reach both.
class sysfrmMailFormat : public xform
{
public:
    sysfrmMailFormat(const QString &name, const QString &id)
    {
        presetDialog(*this, name, QStringLiteral("Briefformat"), Value(false), true);
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        txtBetreff = new xtextbox(QStringLiteral("txtBetreff"), this);
        // The column's width: a longer subject would not be stored as typed.
        txtBetreff->setMaxLength(120);
        edtHauptteil = new xeditbox(QStringLiteral("edtHauptteil"), this);
        edtHauptteil->setMinimumHeight(220);
        const QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("Betreff"), txtBetreff},
                                                       {QStringLiteral("Mailtext"), edtHauptteil}};
        for (int i = 0; i < rows.size(); ++i) {
            auto *l = new QLabel(rows.at(i).first, this);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(l, i, 0);
            grid->addWidget(rows.at(i).second, i, 1);
        }
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdNeu"), QStringLiteral("&Neues Format"), QChar(), false, true},
                          {QStringLiteral("cmdClose"), QStringLiteral("S&chließen"), QChar(), true}});
        connect(b[0], &QPushButton::clicked, this, [this] { newFormat(); });
        // Stores before closing; should queryUnload() follow, its call of store() finds the work
        // done.
        connect(b[1], &QPushButton::clicked, this, [this] {
            store();
            closeForm();
        });
        setMinimumSize(600, 400);
        registerReportTables();
        m_found = m_bo.read(Value(id.trimmed()));
        // A failed read cannot stop the constructor, so the result is kept in `m_found` for
        // openWith() and store() to act on.
        if (m_found) {
            m_format.id = m_bo.ds.value(QStringLiteral("id")).toString().trimmed();
            txtBetreff->setValue(Value(m_bo.ds.value(QStringLiteral("betreff")).toString()));
            edtHauptteil->setValue(Value(m_bo.ds.value(QStringLiteral("hauptteil")).toString()));
            m_format.reportname = m_bo.ds.value(QStringLiteral("reportname")).toString().trimmed();
        }
        // The baseline is read back from the filled boxes rather than from the record, so that any
        // conversion by the controls does not look like an edit.
        remember();
        m_id = id.trimmed();
    }

    bool openWith(const QList<Value> &params) override
    {
        if (!m_found)
            return MsgInfo(QStringLiteral("Die Auswertung ") + m_id +
                           QStringLiteral(" ist nicht vorhanden!"));
        return xform::openWith(params);
    }
    // Catches the ways of closing that bypass the button, and does not hold up the unload.
    bool queryUnload() override
    {
        store();
        return true;
    }

private:
    // The subject is trimmed, so added outer blanks are no change; in the text below they do count
    // as one.
    QString subject() const { return txtBetreff->value().toString().trimmed(); }
    QString text() const { return edtHauptteil->value().toString(); }
    void remember()
    {
        m_subject = subject();
        m_text = text();
    }
    bool changed() const { return subject() != m_subject || text() != m_text; }

    // Creates a further format from the current texts. Both texts must be filled, and an empty or
    // cancelled name ends it without a write.
    void newFormat()
    {
        if (subject().isEmpty() || text().trimmed().isEmpty()) {
            MsgInfo(QStringLiteral("Formatangaben sind nicht vollständig!"));
            return;
        }
        const QString name =
            inputbox(QStringLiteral("Unter welcher Bezeichnung soll das neue Format gespeichert werden?"),
                     QStringLiteral("Neues Format anlegen"), QString(), 40)
                .trimmed();
        if (name.isEmpty())
            return;
        m_format.betreff = subject();
        m_format.hauptteil = text();
        // The definition is written only once the format has been added; on failure it keeps its
        // former texts.
        if (!addMailFormat(m_format, name))
            return;
        writeDefinition();
        // Makes the new texts the baseline, so closing right afterwards writes nothing more, while
        // `m_edited` still reports the edit.
        remember();
        m_edited = true;
    }

    // Changed texts go to the format in use and to the definition.
    void store()
    {
        if (m_stored || !m_found)
            return;
        // Set before any writing, so the dialog stores at most once in its lifetime, even if a
        // message box or a second close request comes between.
        m_stored = true;
        if (changed()) {
            m_format.betreff = subject();
            m_format.hauptteil = text();
            // Without a report name there is no format to update, and the texts go to the
            // definition alone.
            if (!m_format.reportname.isEmpty())
                storeMailFormat(m_format);
            writeDefinition();
            m_edited = true;
        }
        // Also covers a format created earlier in the dialog: with no later change, the result is
        // still true.
        ureturnvalue = Value(m_edited);
    }

    // Copies the texts from the boxes but the report name from `m_format`, so that member must be
    // up to date before the call.
    void writeDefinition()
    {
        m_bo.ds.set(QStringLiteral("betreff"), Value(subject()));
        m_bo.ds.set(QStringLiteral("hauptteil"), Value(text()));
        m_bo.ds.set(QStringLiteral("reportname"), Value(m_format.reportname));
        if (!m_bo.write())
            MsgErr(QStringLiteral("Das Format konnte nicht gespeichert werden!"));
    }

    boauswert m_bo;
    MailFormat m_format;
    QString m_id, m_subject, m_text;
    bool m_found = false, m_stored = false, m_edited = false;
    xtextbox *txtBetreff;
    xeditbox *edtHauptteil;
};

} // namespace

void registerMailFormatForms(FormFactory &factory)
{
    // `name` is captured by value because the list ends with the loop while the factory keeps the
    // lambda. With no parameters, value(0) gives a default Value instead of reading past the end.
    for (const QString &name :
         {QStringLiteral("sysfrmMailFormat"), QStringLiteral("sysfrmEditReportMailerFormat")})
        registerForm(factory, name, [name](const QList<Value> &params) -> xform * {
            return new sysfrmMailFormat(name, params.value(0).toString());
        });
}

} // namespace kita
