/*
 * Shows the e-mail templates as a selection list and opens each one in the form
 * "sysfrmeditmailtemplate". The list works with numeric keys while that form expects the
 * template's text id, so templateId() translates between them both for editing and after an
 * import. The actions menu exports the marked rows through a named key cursor or imports templates
 * from a file.
 */
#include "admin/forms/mailtemplatelist.h"

#include "admin/forms/querytool.h"
#include "admin/masterdatatransfer.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

namespace {

class sysdsfmailtemplate : public xselectform
{
public:
    sysdsfmailtemplate()
        : xselectform(QStringLiteral("sysdsfmailtemplate"), QStringLiteral("dsfmailtemplate"))
    {
        setWindowTitle(QStringLiteral("E-Mail-Vorlagen"));
        setMinimumWidth(600);
        cmoduleid = QString::fromLatin1(kAdminToolsModule);
        cmoduleperm = QString(QChar::fromLatin1(kAdminToolsRight));
        slm->ceditform = QStringLiteral("sysfrmeditmailtemplate");
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtName"), QStringLiteral("Vorlage"), QStringLiteral("a.tmplname")).like();
        // The template form opens a template by its id; a new one is made there.
        slm->editor = [](const QString &form, const Value &key, bool isNew) {
            // A new template passes an empty id and needs no lookup; an existing one has its key
            // translated first.
            formsRegistry().doform(form,
                                   {Value(isNew ? QString() : templateId(key.toInt())), Value(QString())});
        };
        const QString tip = QStringLiteral("Aktion auswählen");
        auto *cmdAktionen = cmp->addbutton(QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen"), tip);
        connect(cmdAktionen, &QPushButton::clicked, this, [this] { actions(); });
    }

    bool Init(bool skipAfterInit) override
    {
        // Either the application's administrator flag or the user's own is enough. The check
        // precedes the base Init(), so a refused user never gets that far.
        if (!appContext().flag(AppFlag::AdminMode) && !currentUser().ladminmode) {
            MsgErr(QStringLiteral("Dieses Werkzeug steht nur im Administratormodus zur Verfügung."));
            return false;
        }
        return xselectform::Init(skipAfterInit);
    }

private:
    // Finds the text id for a numeric key. A failed read and an unknown key both give an empty
    // string, the same value the editor passes for a new template.
    static QString templateId(qint64 idnr)
    {
        QueryResult r;
        if (!readDataRows(QStringLiteral("xs"), QStringLiteral("%s\\mailtmpl m"), QStringLiteral("m.tmplid"),
                          QStringLiteral("m.idnr = ?"), {Value(idnr)}, QString(), r) ||
            r.isEmpty())
            return QString();
        return r.first().toString().trimmed();
    }

    void actions()
    {
        const int chosen =
            prompter().chooseMenu({MenuEntry{QStringLiteral("Markierte Vorlage(n) in Ablage &kopieren")},
                                   MenuEntry{QStringLiteral("Vorlage(n) aus Datei &einfügen")}});
        if (chosen == 0) {
            const QString name = QStringLiteral("C_MAILTEMPLATESABLAGE");
            // Exports only if at least one key went into the cursor; a result of 0 or less means
            // nothing was marked.
            if (slm->createkeycursor(name, true) > 0)
                exportXMLMailTemplates(name);
            else
                MsgInfo(QStringLiteral("Sie haben keine Vorlagen markiert!"));
            // Cleans up after both outcomes. The cursor may not have been created at all, so its
            // existence is checked before the drop, and the session is checked before its
            // connection is used.
            if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
                cursor::drop(s->connection(), name);
        } else if (chosen == 1) {
            // A single pasted template opens in its form.
            const qint64 idnr = importXmlMailTemplates();
            if (idnr > 0)
                formsRegistry().doform(QStringLiteral("sysfrmeditmailtemplate"),
                                       {Value(templateId(idnr)), Value(QString())});
            // Stands outside the id test, so it also runs after an import that returned no single
            // id.
            sm.select(QString(), true);
        }
    }
};

} // namespace

void registerMailTemplateList(FormFactory &factory)
{
    registerForm<sysdsfmailtemplate>(factory, QStringLiteral("sysdsfmailtemplate"));
}

} // namespace kita
