// The child search list, and the two child pick lists; the list's batch menu is in
// childbatchmenu.cpp.

#include "children/forms/childsearchforms.h"

#include "children/childsearch.h"
#include "children/childsettings.h"
#include "children/forms/childbatchmenu.h"
#include "data/boenv.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/options.h"

#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace kita {

// Chooses the child's record form and builds three windows on xselectform: the full child search,
// a pick list by name and a pick list of a child with a guardian. Each constructor lays out its
// criteria and puts its own steps around the hooks of the select model sm, keeping the earlier
// beforesetwhere hook and calling it too. Init switches the search to ignore case, and both pick
// lists then fill in the names they were given and search at once. The search window leads on to
// the record form and the batch menu, while the pick lists hand a key back through pick().
QString childRecordForm()
{
    // Without a factory, or without "frmkind" in it, the answer is the module host form. edit()
    // compares the result with the same lower-case spelling, so both places must change together.
    return formsRegistry().factory() && formsRegistry().factory()->contains(QStringLiteral("frmkind"))
               ? QStringLiteral("frmkind")
               : QStringLiteral("frmKindModule");
}

namespace {

// The search window keeps a list of its condition criteria, which three steps share:
// conditioncriterion fills it, beforesetwhere gives each entry the end key date, and beforeselect
// collects the sources of the filled ones for the child query.
class dsfKinder : public xselectform
{
public:
    // The order in the body matters: conditioncriterion is set before criteria() creates choices
    // and patterns, and the sm hooks are wrapped only afterwards, so that whatever criteria()
    // hooked in is kept.
    dsfKinder() : xselectform(QStringLiteral("dsfKinder"), QStringLiteral("dsfkinder"))
    {
        setWindowTitle(QStringLiteral("Kinder suchen"));
        // Set before the resize below, which takes its width from minimumWidth().
        setMinimumWidth(900);
        // The list of the children found takes the height the window can have: the main
        // window's area, or the screen's for a window of its own.
        if (MainWindow *m = MainWindow::instance())
            resize(minimumWidth(), m->mdiArea()->viewport()->height());
        else if (QScreen *s = screen())
            resize(minimumWidth(), s->availableGeometry().height());
        // The window and its list each carry a module id of their own; both get the "ki" that the
        // rights checks in buttons() use as well.
        cmoduleid = QStringLiteral("ki");
        slm->cmoduleid = QStringLiteral("ki");
        // The mail list copies the addresses of the children's guardians.
        slm->creportopt = QStringLiteral("SEM;;;0162");
        slm->lmultipleviews = true;
        slm->lvarlists = true;
        lrefreshonactive = true;
        // The conditions of choices and patterns go through the child query's compiler.
        conditioncriterion = [this](const QString &name) {
            // The raw pointer is noted before the move, since c is null afterwards. The caller
            // owns the criterion; conditions merely refers to it.
            auto c = std::make_unique<xchildconditioncriterion>(name);
            conditions << c.get();
            return std::unique_ptr<xselectvarcriterion>(std::move(c));
        };
        criteria();
        buttons();
        // Copied before the hook is replaced; the new hook would otherwise call itself without
        // end. The earlier steps run first, then every condition gets the current end date, so a
        // date changed between two searches takes effect.
        const auto pulls = sm.beforesetwhere;
        sm.beforesetwhere = [this, pulls] {
            pulls();
            for (xchildconditioncriterion *c : conditions)
                c->stichtagbis = keydateto();
        };
        // The scope counts from 1 while the combo box counts from 0, so the first entry, index 0,
        // goes out as 1. Empty conditions are left out, and the where text collected so far is
        // passed on to be worked into the child query.
        sm.beforeselect = [this] {
            ChildSearchScope scope{keydate(), keydateto(), cboSuchbereich->currentIndex() + 1};
            QStringList sources;
            for (xchildconditioncriterion *c : conditions)
                if (!c->isEmpty())
                    sources << c->cwhere;
            prepareChildSearch(sm.SQL, slm->def.from, sm.SQL.cwhere, sources, scope);
        };
        // A new child goes to the entry assistant and needs no key. An existing one opens through
        // edit(); a null key, as with no current row, does nothing.
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (isNew)
                formsRegistry().doform(QStringLiteral("asskinderfassen"));
            else if (!key.isNull())
                edit(key);
        };
    }

    // The base must succeed first; when it fails, nothing here is touched and the failure is
    // passed on. The search scope starts out disabled, yet beforeselect still reads its current
    // index.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        sm.SQL.lignorecase = true;
        cboSuchbereich->setEnabled(false);
        return true;
    }

private:
    // The criteria stand several to a row, so that the list below keeps the window's height
    // for the children found also on a laptop's screen.
    void criteria()
    {
        // The first name has no caption of its own because it shares the one of the surname. Both
        // match from the beginning: "Mei" finds "Meier" but not "Obermeier".
        row({addText(QStringLiteral("txtCaName"), QStringLiteral("Name/Vorn.")).beginsWith(),
             addText(QStringLiteral("txtCaVorname"), QString()).beginsWith(),
             addText(QStringLiteral("txtBezugsperson"), QStringLiteral("Bezugsperson"),
                     std::make_unique<xguardiancriterion>(QStringLiteral("txtBezugsperson")))
                 .tip(QStringLiteral("Suche nach dem Namen einer Bezugsperson des Kindes")),
             addText(QStringLiteral("txtNaKindid"), QStringLiteral("Kind-ID"))
                 .tip(QStringLiteral("Suche nach der eindeutigen ID eines Kindes"))});
        row({addText(QStringLiteral("txtCaPlz"), QStringLiteral("Wohnort")),
             addText(QStringLiteral("txtCaWohnort"), QString()).like(),
             addText(QStringLiteral("txtCaOrtsteil"), QStringLiteral("Ortsteil")).like(),
             addText(QStringLiteral("txtNaAnzgeschw"), QStringLiteral("Geschwister")).maxLength(2)});
        // Birth date and age both work on a.gebdatum, so filling in both narrows the same column
        // twice.
        row({addPeriod(QStringLiteral("perGebdatum"), QStringLiteral("Geburtsdatum"))
                 .field(QStringLiteral("a.gebdatum"))
                 .withoutPresets(),
             addYears(QStringLiteral("txtAlter"), QStringLiteral("Alter"), QStringLiteral("a.gebdatum"))
                 .maxLength(2)});
        row({addPeriod(QStringLiteral("perAufnahme"), QStringLiteral("Aufnahme"), true)
                 .field(QStringLiteral("a.aufndat")),
             addPeriod(QStringLiteral("perAustritt"), QStringLiteral("Austritt"), true)
                 .field(QStringLiteral("a.austrdat"))});
        row({addPeriod(QStringLiteral("perAnmeldung"), QStringLiteral("Anmeldung"), true)
                 .field(QStringLiteral("a.anmdat")),
             addText(QStringLiteral("txtStaatsang"), QStringLiteral("Staatsang."),
                     QStringLiteral("a.staatsang;a.doppstaat"))
                 .maxLength(3),
             addValues(QStringLiteral("cboGeschlecht"), QStringLiteral("m/w/d"),
                       QStringLiteral("a.geschlecht"),
                       {{Value(QStringLiteral("m")), QStringLiteral("männl.")},
                        {Value(QStringLiteral("w")), QStringLiteral("weibl.")},
                        {Value(QStringLiteral("d")), QStringLiteral("divers")},
                        {Value(QStringLiteral("o")), QStringLiteral("ohne Ang.")}})
                 .tip(QStringLiteral("Auswahl nach dem Geschlecht der Kinder"))});
        row({addCombo(QStringLiteral("cboNiGrunr_gr"), QStringLiteral("Gruppe")),
             addCombo(QStringLiteral("cboNrGrunr_gr"), QStringLiteral("Aktionsgr.")),
             addItems(QStringLiteral("txtMerkmale"), QStringLiteral("Merkmal(e)"),
                      QStringLiteral("a.merkmale"))
                 .tip(QStringLiteral("Merkmale, durch \";\" getrennt")),
             addCombo(QStringLiteral("cboCaKonfess_ko"), QStringLiteral("Konfession"))});
        // The booking text is searched in the remark or the time description, as the
        // user last chose.
        auto *which = new xcombobox(QStringLiteral("cboSuchfeldKiBu"), this);
        // The values are column names, not mere keys: the criterion below puts them behind "b.",
        // so a further row must name a column of that alias.
        which->setRows({{Value(QStringLiteral("bemerk")), QStringLiteral("Buchungsanmerk.")},
                        {Value(QStringLiteral("bez")), QStringLiteral("Zeitbeschreibung")}});
        // The stored choice is restored before the signal is connected, and activated fires for
        // the user's own choice only, so filling the box does not write the setting back.
        which->setValue(formSetting(childSettingDefs().suchfeldkibu));
        connect(which, qOverload<int>(&QComboBox::activated), this,
                [which] { storeFormSetting(childSettingDefs().suchfeldkibu, which->value().toString()); });
        auto *butext = new xtextbox(QStringLiteral("txtBuchungstext"), this);
        butext->setStatusTip(QStringLiteral("Suche nach Ausdruck im Anmerkungsfeld zur Buchung"));
        row({which,
             addCriterion(
                 butext, QString(),
                 [which, butext](xdatareader &sql) {
                     // Built anew for each query, because the column depends on the choice at that
                     // moment: with "bez" chosen the search runs on b.bez, with "bemerk" on
                     // b.bemerk. A text of blanks alone counts as empty in the check that follows.
                     xstextcriterion c(butext->objectName(),
                                       QStringLiteral("b.") + which->value().toString());
                     c.lcomparelike = true;
                     c.text = butext->text();
                     return c.setwhere(sql);
                 },
                 [butext] { return butext->text().trimmed().isEmpty(); }),
             addCombo(QStringLiteral("cboNbSchule_su"), QStringLiteral("Schule")),
             addText(QStringLiteral("txtKlasse"), QStringLiteral("Klasse"),
                     std::make_unique<xklassecriterion>(QStringLiteral("txtKlasse"))),
             addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"),
                        QStringLiteral("AWM_KI"))});
        // The debtor number exists as a criterion only with the contribution export option; code
        // looking for txtDebitor must expect it to be absent.
        if (opt::beitragsexport())
            addText(QStringLiteral("txtDebitor"), QStringLiteral("Debitorennr."),
                    std::make_unique<xdebtorcriterion>(QStringLiteral("txtDebitor")))
                .maxLength(15);
        row({addChoice(QStringLiteral("cboBuchungskriterien"), QStringLiteral("Buchungskriterien"),
                       QStringLiteral("dsfbugew")),
             addChoice(QStringLiteral("cboOptionen"), QStringLiteral("Optionen"),
                       QStringLiteral("dsfkindopt")),
             addChoice(QStringLiteral("cboEBErst"), QStringLiteral("EB-Erst."),
                       QStringLiteral("dsfkindebeopt"))});
        // The booking's municipality and hours stand beside the key dates.
        row({addKeyDates(), addCombo(QStringLiteral("cboNbGemnr_ge"), QStringLiteral("Zuschussgemeinde")),
             addText(QStringLiteral("txtNbBuzeitkat"), QStringLiteral("Stundenkategorie")).maxLength(2)});
        addArea(QString(), true);
    }

    // The batch menu, the arrow beside it and the document archive.
    void buttons()
    {
        // The right is read once, while the window is built, and decides for both menu buttons.
        // Without it they are shown but disabled.
        const bool edit = userAllowed(QStringLiteral("ki"), u'e');
        for (const auto &[name, caption] :
             {std::pair{"cmdAktionen", "A&ktionen"}, {"cmdAktionenMenu", "▼"}}) {
            // The captions need fromUtf8 because the arrow lies outside Latin-1; the object names
            // are plain ASCII.
            QPushButton *b = cmp->addbutton(QString::fromLatin1(name), QString::fromUtf8(caption));
            // Both buttons open the same menu. With this as context, the connection ends together
            // with the window.
            connect(b, &QPushButton::clicked, this, [this] { childBatchMenu(*this); });
            b->setEnabled(edit);
        }
        // The archive button needs the option and the right together; unlike the batch buttons it
        // is left out entirely when either is missing.
        if (opt::archiv() && userAllowed(QStringLiteral("ki"), u'4')) {
            auto *archiv = cmp->addbutton(QStringLiteral("cmdArchiv"), QStringLiteral("Dok.-Archi&v"),
                                          QStringLiteral("Dokumentenarchiv der Kinder"));
            connect(archiv, &QPushButton::clicked, this,
                    [] { formsRegistry().doform(QStringLiteral("dsfArchiv")); });
        }
    }

    // The record form steps through the found children, from the current one.
    void edit(const Value &key)
    {
        // Only "frmkind" takes a cursor name and can step through a list; the module form gets the
        // single key at the end.
        const QString form = childRecordForm();
        if (form == u"frmkind") {
            const QString name = newChildCursorName();
            // The count decides: with at least one key the form gets the cursor's name, with none
            // the code falls through and opens the one child by its key.
            const bool listed = slm->createkeycursor(name) > 0;
            if (listed)
                formsRegistry().doform(form, {Value(name)});
            // Dropped on both paths, also when the cursor stayed empty, and only after doform has
            // returned, since the form is given nothing but its name.
            dropChildCursor(name);
            if (listed)
                return;
        }
        formsRegistry().doform(form, {key});
    }

    // Not owned: the criteria belong to whoever took the unique_ptr from conditioncriterion, so
    // nothing may be deleted through this list, and it is usable only while those criteria live.
    QList<xchildconditioncriterion *> conditions;
};

// The key dates of the pick lists are today.
void keydatestoday()
{
    // The day comes from the application context, not from the system clock. Start and end get the
    // same day, in the globals and in the reference dates alike, so that both describe the same
    // one-day period.
    const QDate today = appContext().today();
    globals().gdstichtag = today;
    globals().gdstichtagbis = today;
    setBoReferenceDates(today, today);
}

// Picks a child by surname and first name (both contained in the child's).
class dpfkinder : public xselectform
{
public:
    // The names arrive as one text, "Meier#Anna" giving surname and first name. Without a "#" the
    // first name stays empty, and a value that is no text leaves both empty. They are only kept
    // here; Init writes them into the boxes.
    explicit dpfkinder(const Value &names)
        : xselectform(QStringLiteral("dpfkinder"), QStringLiteral("dpfkinder"), true)
    {
        setWindowTitle(QStringLiteral("Kind auswählen"));
        setMinimumWidth(560);
        cmoduleid = QStringLiteral("ki");
        slm->cmoduleid = QStringLiteral("ki");
        slm->creportopt = QStringLiteral("SE");
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        txtName = addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<xtextbox>();
        txtVorname = addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname")).like().as<xtextbox>();
        const QStringList parts = names.isString() ? names.toString().split(u'#') : QStringList();
        m_name = parts.value(0).trimmed();
        m_vorname = parts.value(1).trimmed();
        // What a duplicate check would do is not decided; the button stays without action.
        cmp->addbutton(QStringLiteral("cmdDsDuplikate"), QStringLiteral("Dupli&kate"));
        const auto pulls = sm.beforesetwhere;
        // Today's dates are set before the earlier hook runs, so that it already works with them.
        // It may be empty, hence the check.
        sm.beforesetwhere = [pulls] {
            keydatestoday();
            if (pulls)
                pulls();
        };
    }

    // The boxes are filled only after the base Init has succeeded, and search() comes after that
    // because it reads them. The focus then goes to the list, so a child can be chosen from the
    // keyboard straight away.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        sm.SQL.lignorecase = true;
        txtName->setText(m_name);
        txtVorname->setText(m_vorname);
        sm.lmsgonnouserselection = false;
        search();
        slm->lstList->setFocus();
        return true;
    }

    void pick() override
    {
        // Several rows can be marked, but the number handed on here is that of the current row.
        // Without a current key the pick is ignored and the window stays open.
        const Value k = slm->currentKey();
        if (k.isNull())
            return;
        // A caller that declared the address pickers' number receives the child too.
        if (globals().exists(QStringLiteral("gnadrnr")))
            globals().setValue(QStringLiteral("gnadrnr"), Value(qint64(k.toInt())));
        xselectform::pick();
    }

private:
    xtextbox *txtName = nullptr;
    xtextbox *txtVorname = nullptr;
    QString m_name, m_vorname;
};

// Picks a child with one of its guardians; the names the caller hands in are shown
// beside the criteria for comparison. The result is the child's key and the row's fifth
// column (the guardian's address) joined by ";".
class dpfkinderzber : public xselectform
{
public:
    // The four names are brought into one fixed order: child's surname, first name, guardian's
    // surname, first name. The table of boxes below relies on that order.
    dpfkinderzber(const Value &name, const Value &vorname, const Value &ebName, const Value &ebVorname)
        : xselectform(QStringLiteral("dpfkinderzber"), QStringLiteral("dpfkinderzber"), true)
    {
        setWindowTitle(QStringLiteral("Kind mit Bezugsperson auswählen"));
        setMinimumWidth(700);
        cmoduleid = QStringLiteral("ki");
        slm->cmoduleid = QStringLiteral("ki");
        slm->creportopt = QStringLiteral("SE");
        linitialselect = true;
        // doform hands over at most two values: the four names may come as one text
        // joined by "#".
        QStringList given{name.toString(), vorname.toString(), ebName.toString(), ebVorname.toString()};
        // "Meier#Anna#Schulz#Eva" with no second value becomes four names. Once a second value is
        // given, the first is taken as it stands, even with a "#" in it.
        if (given[0].contains(u'#') && given[1].isEmpty())
            given = given[0].split(u'#');
        // Splitting may give fewer than four parts, and the loop below reads four without
        // checking; surplus parts are never read.
        while (given.size() < 4)
            given << QString();
        for (QString &g : given)
            g = g.trimmed();
        m_name = given[0];
        // Row i belongs to given[i] and boxes[i], so the rows cannot be reordered on their own.
        // Only the guardian's first name is searched as contained; the other three match from the
        // beginning.
        const struct
        {
            const char *box, *caption, *label;
            bool contains;
        } rows[] = {{"txtCaName", "Kind: Name", "lblName", false},
                    {"txtCaVorname", "Kind: Vorname", "lblVorname", false},
                    {"txtCdName", "Bezugsperson: Name", "lblEbName", false},
                    {"txtCdVorname", "Bezugsperson: Vorname", "lblEbVorname", true}};
        for (int i = 0; i < 4; ++i) {
            auto *shown = new QLabel(given[i], this);
            shown->setObjectName(QString::fromLatin1(rows[i].label));
            shown->setMinimumWidth(110);
            SelectCriterion c = addText(QString::fromLatin1(rows[i].box), QString::fromUtf8(rows[i].caption));
            // Called for its effect on the criterion; the result is not used.
            rows[i].contains ? c.like() : c.beginsWith();
            row({c, shown});
            boxes[i] = c.as<xtextbox>();
        }
        const auto pulls = sm.beforesetwhere;
        sm.beforesetwhere = [pulls] {
            keydatestoday();
            if (pulls)
                pulls();
        };
    }

    // Both settings are made before the base Init so that a selection started there already finds
    // them. Only the child's surname is then filled in and searched; the other names stay beside
    // their boxes for the user to compare.
    bool Init(bool skipAfterInit = false) override
    {
        sm.lmsgonnouserselection = false;
        sm.SQL.lignorecase = true;
        if (!xselectform::Init(skipAfterInit))
            return false;
        sm.SQL.lignorecase = true;
        boxes[0]->setText(m_name);
        search();
        return true;
    }

    // Replaces the base's pick: the result is set and the window closed here. With key 12 and 345
    // in the fifth column the caller gets the text "12;345", with that column empty just "12", so
    // it must cope with a missing second part.
    void pick() override
    {
        const Value k = slm->currentKey();
        const QModelIndex at = slm->lstList->currentIndex();
        if (k.isNull() || !at.isValid())
            return;
        QStringList parts{displayText(k)};
        // Column 4 counted from 0 is the fifth. It is read by position from the shown list, so a
        // changed column order in the list's definition would change the result.
        const QString fifth = slm->lstList->model()->index(at.row(), 4).data().toString().trimmed();
        if (!fifth.isEmpty())
            parts << fifth;
        ureturnvalue = Value(parts.join(u';'));
        closeForm();
    }

private:
    xtextbox *boxes[4] = {};
    QString m_name;
};

} // namespace

// The Value types in each registration match the parameters of that form's constructor and must
// change with them. The names are the ones doform is called with.
void registerChildSearchForms(FormFactory &factory)
{
    registerForm<dsfKinder>(factory, QStringLiteral("dsfKinder"));
    registerForm<dpfkinder, Value>(factory, QStringLiteral("dpfkinder"));
    registerForm<dpfkinderzber, Value, Value, Value, Value>(factory, QStringLiteral("dpfkinderzber"));
}

} // namespace kita
