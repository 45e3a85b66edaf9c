// The specialist services: their list and their edit form around the full address
// module; and the staff functions of every client the user may open.

#include "staff/forms/specialistforms.h"

#include "children/addressmerge.h"
#include "children/forms/addressforms.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/forms/clientaccess.h"
#include "fees/forms/longaddress.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/listremoval.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QTableView>

namespace kita {

namespace {

// ---------------------------------------------------------------- specialist services

class dsfFachdienste : public xselectform
{
public:
    dsfFachdienste() : xselectform(QStringLiteral("dsfFachdienste"), QStringLiteral("dsffachdienste"))
    {
        setWindowTitle(QStringLiteral("Fachdienst suchen"));
        setMinimumWidth(670);
        cmoduleid = QStringLiteral("az");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("az");
        slm->ceditform = QStringLiteral("demFachdienst");
        slm->creportopt = QStringLiteral("SEM");
        slm->lblHeader->setText(QStringLiteral("Gefundene Adressen"));
        lrefreshonactive = true;
        addresscriteria(*this);
        addItems(QStringLiteral("txtKategorie"), QStringLiteral("Kategorie"), QStringLiteral("a.kategorien"));
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_EB"));
    }

    // The removal is replaced only after the base class has been initialised successfully; a
    // failure there is passed on and leaves the list as it is.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // A service goes with its address: archived, or deleted when nothing points to it.
        replaceremoval(*this, [this] { removemarked(); });
        return true;
    }

private:
    // Deleting has its own right, 'd', apart from the 'l' that the list is set up with, so it is
    // tested here again. The message for an empty selection is handed to the shared address
    // removal, and the list is queried anew afterwards so that removed services disappear.
    void removemarked()
    {
        if (!userAllowed(QStringLiteral("az"), u'd')) {
            MsgOk(noRightText());
            return;
        }
        removemarkedaddresses(
            *this, dataIdMessage(QStringLiteral("az"), QStringLiteral("_ad_noentryselected")), addressname);
        sm.select(QString(), true);
    }
};

// The full address of kind "F" with the service's own fields at its right.
class demFachdienst : public xemform
{
public:
    // The base class takes ownership of the address module created here; module() relies on it
    // being an emadrlang. The order below matters: the module first builds its own controls, then
    // labels and lengths are adjusted, then the service's fields are added, and bindControls()
    // comes last so that it finds them all.
    demFachdienst() : xemform(std::make_unique<emadrlang>(QStringLiteral("F")))
    {
        ccaption = QStringLiteral("Fachdienst");
        cname = QStringLiteral("demFachdienst");
        cmoduleid = QStringLiteral("az");
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("ad");
        creportopt = QStringLiteral("SE");
        lmodal = true;
        auto *m = module();
        m->build(emframe());
        // The labels are found by their exact text. If the address module words this one
        // differently, the loop changes nothing and reports nothing.
        for (auto *l : emframe()->findChildren<QLabel *>())
            if (l->text() == u"Anr./Titel")
                l->setText(QStringLiteral("Anrede/Titel"));
        // Looked up by object name and skipped when absent, so the form still opens if the address
        // module has no such field.
        if (auto *e = emframe()->findChild<xtextbox *>(QStringLiteral("txtEinrichtng")))
            e->setMaxLength(100);

        FormBuilder b(emframe(), QStringLiteral("adressen"));
        b.column();
        b.header(QStringLiteral("Fachdienst"));
        b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
        b.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"));
        cntKategorien = &b.field(QStringLiteral("Kategorien"), categoriesbox(emframe()));
        // Room for two lines of text and 10 pixels more: a line height of 16 gives 42.
        cntKategorien->setFixedHeight(cntKategorien->fontMetrics().height() * 2 + 10);
        b.memo(QStringLiteral("edtBemerkung"), QStringLiteral("Notizen"), QStringLiteral("bemerkung"), 6);
        b.stretch();
        emframe()->bindControls();

        // When the module moves to another address, its number is passed to the navigation's key
        // list before the navigation's state is set.
        m->afterdatasetchanged = [this](qint64 adrnr) {
            nav.updatekeylist(Value(adrnr));
            nav.setnavstatus();
        };
        // Built from the current record at the time of the call: "Fachdienst anlegen" for a new
        // one, otherwise for example "Fachdienst ändern - Praxis Nord, Kiel".
        captionfor = [this](xemform &) {
            if (em()->lnew)
                return ccaption + QStringLiteral(" anlegen");
            const Record &r = em()->ds();
            return ccaption + QStringLiteral(" ändern - ") +
                   r.value(QStringLiteral("fname")).toString().trimmed() + QStringLiteral(", ") +
                   r.value(QStringLiteral("wohnort")).toString().trimmed();
        };
        // Covers a new record started while the form is already open; showEvent() covers the first
        // showing. Existing records keep their focus.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &mod) {
            if (mod.lnew)
                focusanrede();
            return true;
        });
        // Announces the save through the registry, so that other forms can react without this one
        // knowing them.
        em()->sethook(xeditmodul::Hook::AfterSaveDataset, [](xeditmodul &) {
            formsRegistry().message(QStringLiteral("FACHDIENST"), QStringLiteral("SAVED"), Value(QString()));
            return true;
        });
        // "OK" hands the saved service back to the child's record that opened the form.
        connect(cmdOK, &QPushButton::pressed, this, [this] { m_ok = true; });
        // The number is handed over only if OK was pressed, the record is no longer new and its
        // name is not blank; otherwise gnFachdienstNr keeps its former value. OK sets the mark on
        // pressed, which Qt emits before clicked, so it is in place before anything a click
        // starts. The mark is cleared each time, so an earlier OK cannot count for a later
        // release.
        onbeforerelease = [this](xemform &) {
            if (m_ok && !em()->lnew &&
                !em()->ds().value(QStringLiteral("name")).toString().trimmed().isEmpty())
                gnFachdienstNr = em()->ds().value(QStringLiteral("adrnr")).toInt();
            m_ok = false;
            return true;
        };
    }

protected:
    // The window takes its first focus only once it is shown.
    void showEvent(QShowEvent *event) override
    {
        xemform::showEvent(event);
        if (em()->lnew)
            focusanrede();
    }

private:
    void focusanrede()
    {
        if (auto *anrede = emframe()->findChild<QWidget *>(QStringLiteral("cboAnrede")))
            detail::focusnew(anrede);
    }
    // The unchecked cast holds because the constructor gives the base class an emadrlang. Another
    // module type there would need a change here too.
    emadrlang *module() const { return static_cast<emadrlang *>(em()); }
    xitemseditbox *cntKategorien = nullptr;
    bool m_ok = false;
};

// ---------------------------------------------------------------- functions of all clients

// The staff functions of every client the user may open; a row opens in its own client,
// which stays active afterwards.
class dsfallemabfun : public AllClientsList
{
public:
    dsfallemabfun() : AllClientsList(QStringLiteral("dsfallemabfun"), QStringLiteral("dsfallemabfun"))
    {
        // Its rows are removed as every list removes them.
        lownremoval = false;
        setWindowTitle(QStringLiteral("Zusatzfunktionen/Qualifikationen suchen"));
        setMinimumWidth(760);
        cmoduleid = QStringLiteral("mf");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("mf");
        addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), QStringLiteral("a.name")).beginsWith();
        addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), QStringLiteral("a.vorname"))
            .beginsWith();
        addText(QStringLiteral("txtCaBetreff"), QStringLiteral("Betreff"), QStringLiteral("t.betreff"))
            .like();
        addText(QStringLiteral("txtCaBemerk"), QStringLiteral("Text"), QStringLiteral("t.bemerk")).like();
        // Each pair is the stored type letter and the text shown for it; the letter is what the
        // condition on t.typ works with.
        addValues(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("t.typ"),
                  {{Value(QStringLiteral("B")), QStringLiteral("Belehrungen/Pflichtschulungen")},
                   {Value(QStringLiteral("F")), QStringLiteral("Funktionen/Anforderungen")},
                   {Value(QStringLiteral("W")), QStringLiteral("Weitere interne Funktionen")},
                   {Value(QStringLiteral("Z")), QStringLiteral("Zusatzqualifikation")}})
            .tip(QStringLiteral("Auswahl nach Typ"));
        addPeriod(QStringLiteral("perWiedervorlage"), QStringLiteral("Wiedervorlage"))
            .field(QStringLiteral("t.vorlagedat"));
        // Limits the rows to clients the user may open, using the alias t that the criteria above
        // also use for the functions' table.
        restrictToOpenableClients(*this, QStringLiteral("t"));
        // Replaces the list's way of opening a row. New entries and rows without a key are
        // ignored, since each row has to be opened in the client it belongs to; a client that
        // cannot be activated ends the attempt.
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (isNew || key.isNull() || !activateOpenableClient(rowClient(), true))
                return;
            // Tested after the switch, so the right is asked for while the row's client is the
            // active one, not the one the list was opened in.
            if (!userAllowed(QStringLiteral("mf"), u'v')) {
                MsgOk(noRightText());
                return;
            }
            formsRegistry().doform(QStringLiteral("demMabFun"), {Value(qint64(key.toInt()))});
        };
    }
};

// The distinct regions of the clients, or the clients of one region.
QStringList clientRegions()
{
    // Regions are trimmed in the query, so "Nord" and "Nord " make one entry, and blank ones are
    // left out. Without a connection, or if the query fails, the list is empty.
    QStringList out;
    Connection *c = systemConnection();
    QueryResult r;
    if (c &&
        c->query(QStringLiteral("SELECT DISTINCT trim(region) AS v FROM %1 WHERE trim(coalesce(region, '')) "
                                "<> '' ORDER BY 1")
                     .arg(systemTable(QStringLiteral("sysman"))),
                 {}, r))
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, QStringLiteral("v")).toString();
    return out;
}

// Trims the stored region in the same way as clientRegions(), so each region offered there finds
// its clients here. A failed query gives an empty list, just like a region without clients.
QList<qint64> clientsOfRegion(const QString &region)
{
    QList<qint64> out;
    Connection *c = systemConnection();
    QueryResult r;
    if (c && c->query(QStringLiteral("SELECT mannr FROM %1 WHERE trim(region) = ?")
                          .arg(systemTable(QStringLiteral("sysman"))),
                      {Value(region)}, r))
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, QStringLiteral("mannr")).toInt();
    return out;
}

} // namespace

// Adds a region box to a search form whose table, under the given alias, has the client number in
// mnr. Without any region the form gets no such criterion. The three functions passed along build
// the condition, tell whether the box is empty and reset it.
void addRegionCriterion(xselectform &f, const QString &alias)
{
    const QStringList regions = clientRegions();
    if (regions.isEmpty())
        return;
    auto *box = new QComboBox(&f);
    box->setObjectName(QStringLiteral("cboCaRegion"));
    // The empty first entry means no restriction; resetting the criterion goes back to this index
    // 0.
    box->addItem(QString());
    box->addItems(regions);
    f.addCriterion(
        box, QStringLiteral("Region"),
        [box, alias](xdatareader &dr) {
            const QString region = box->currentText().trimmed();
            // False reports that no condition was added; the search then runs over all regions.
            if (region.isEmpty())
                return false;
            QStringList marks;
            Params p;
            // The clients are read each time the condition is built, not when the form opens. One
            // placeholder is made per client: with alias t and clients 3 and 7 the condition is
            // "t.mnr IN (?, ?)" with the parameters 3 and 7 in that order.
            for (qint64 c : clientsOfRegion(region)) {
                marks << QStringLiteral("?");
                p << Value(c);
            }
            // An empty IN list is not valid in standard SQL, and dropping the condition would show
            // every region. The false condition makes a region without clients find nothing.
            if (marks.isEmpty())
                dr.addwherestr(QStringLiteral("1 = 0"), {});
            else
                dr.addwherestr(alias + QStringLiteral(".mnr IN (") + marks.join(QStringLiteral(", ")) + u')',
                               p);
            return true;
        },
        [box] { return box->currentText().trimmed().isEmpty(); }, [box] { box->setCurrentIndex(0); });
}

void registerSpecialistForms(FormFactory &factory)
{
    registerForm<dsfFachdienste>(factory, QStringLiteral("dsfFachdienste"));
    registerForm<dsfallemabfun>(factory, QStringLiteral("dsfallemabfun"));
    // The name has to stay the same as the ceditform of dsfFachdienste, which refers to this form
    // by it.
    xemform::registerForm(
        factory, QStringLiteral("demFachdienst"), [] { return new demFachdienst(); }, true);
}

} // namespace kita
