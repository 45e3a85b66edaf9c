/*
 * Builds the search form for archive records. The constructor names the module and the edit form
 * and adds the search criteria, each tied to columns of the table with the alias a. Init then lets
 * the base class set up the form and takes away the button for new entries. A chosen entry opens
 * in sysdemArchiv.
 */
#include "correspondence/forms/archivelist.h"

#include "ui/forms/commandpanel.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"

namespace kita {

namespace {

class dsfArchiv : public xselectform
{
public:
    dsfArchiv() : xselectform(QStringLiteral("dsfArchiv"), QStringLiteral("dsfArchiv"))
    {
        setWindowTitle(QStringLiteral("Archiv"));
        cmoduleid = QStringLiteral("av");
        slm->cmoduleid = QStringLiteral("av");
        slm->ceditform = QStringLiteral("sysdemArchiv");
        lrefreshonactive = true;
        addText(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QStringLiteral("a.betreff")).like();
        // Searches subject, text and note alike; the columns are separated by semicolons.
        addText(QStringLiteral("txtStichwort"), QStringLiteral("Stichwort"),
                QStringLiteral("a.betreff;a.text;a.notiz"))
            .like();
        addPeriod(QStringLiteral("txtDatum"), QStringLiteral("Datum"))
            .field(QStringLiteral("a.anldat"), QStringLiteral("T"));
        addValues(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("a.typ"),
                  {{Value(QStringLiteral("R")), QStringLiteral("Rechnung")},
                   {Value(QStringLiteral("V")), QStringLiteral("Vertrag")},
                   {Value(QStringLiteral("M")), QStringLiteral("Mitteilungen")}});
        auto *users = new xcbousers(QStringLiteral("cboAnluser"), this);
        users->cwherefield = QStringLiteral("a.anluser");
        users->fill();
        addCriterion(users, QStringLiteral("Erstellt von"), users->criterion());
    }

    bool Init(bool skipAfterInit = false) override
    {
        // The command panel is touched only after the base class has succeeded; a cmp of another
        // type, or one without the button, is left as it is.
        if (!xselectform::Init(skipAfterInit))
            return false;
        // Entries come from the mail runs and the child record, not from here.
        if (auto *panel = qobject_cast<xcommandpanel *>(cmp); panel && panel->cmdNew)
            panel->cmdNew->hide();
        return true;
    }
};

} // namespace

void registerArchiveListForm(FormFactory &factory)
{
    registerForm<dsfArchiv>(factory, QStringLiteral("dsfArchiv"));
}

} // namespace kita
