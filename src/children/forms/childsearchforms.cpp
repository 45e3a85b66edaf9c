// The child search list with its batch menu, and the two child pick lists.

#include "children/forms/childsearchforms.h"

#include "app/xapplication.h"
#include "children/childsearch.h"
#include "data/boenv.h"
#include "data/cursors.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace kita {

QString childRecordForm()
{
    return formsRegistry().factory() && formsRegistry().factory()->contains(QStringLiteral("frmkind"))
               ? QStringLiteral("frmkind")
               : QStringLiteral("frmKindModule");
}

namespace {

QWidget *row(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *w = new QWidget(parent);
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    for (QWidget *c : widgets) {
        c->setParent(w);
        lay->addWidget(c);
    }
    w->setFocusProxy(widgets.first());
    return w;
}

// The entries of a choice box of the program definitions (group "sbc"): caption and
// condition per line.
QList<QPair<QString, QString>> choiceEntries(const QString &key)
{
    QList<QPair<QString, QString>> out;
    for (const QString &line : programDefinition(key, QStringLiteral("sbc")).split(u'|')) {
        const QStringList parts = line.split(u'#');
        if (!parts.value(0).trimmed().isEmpty())
            out << qMakePair(parts.value(0).trimmed(), parts.value(1).trimmed());
    }
    return out;
}

// True when the user's rights deny the module altogether.
bool moduleDenied(const QString &module)
{
    return uiHooks().rightsResolver && userAllowed(module, u'-');
}

QString newCursorName()
{
    static int counter = 0;
    return QStringLiteral("C_KI%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

class dsfKinder : public xselectform
{
public:
    dsfKinder() : xselectform(QStringLiteral("dsfKinder"), QStringLiteral("dsfkinder"))
    {
        setWindowTitle(QStringLiteral("Kinder suchen"));
        setMinimumWidth(900);
        cmoduleid = QStringLiteral("ki");
        slm->cmoduleid = QStringLiteral("ki");
        slm->creportopt = QStringLiteral("SEM");
        slm->lmultipleviews = true;
        slm->lvarlists = true;
        lrefreshonactive = true;
        globals().gdstichtag = appContext().today();
        build();

        const auto pulls = sm.beforesetwhere;
        sm.beforesetwhere = [this, pulls] {
            setkeydates();
            if (pulls)
                pulls();
        };
        sm.beforeselect = [this] {
            ChildSearchScope scope;
            scope.stichtag = globals().gdstichtag;
            scope.stichtagbis = globals().gdstichtagbis;
            scope.area = cboSuchbereich ? cboSuchbereich->currentIndex() + 1 : 1;
            QStringList sources;
            for (xchildconditioncriterion *c : conditions)
                if (!c->isEmpty())
                    sources << c->cwhere;
            prepareChildSearch(sm.SQL, slm->def.from, sm.SQL.cwhere, sources, scope);
        };
        slm->getstichtagaktuell = [this] {
            const QDate d = txtStichtag->value().toDate();
            return d.isValid() ? d : appContext().today();
        };
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (isNew) {
                formsRegistry().doform(QStringLiteral("asskinderfassen"));
                return;
            }
            if (key.isNull())
                return;
            // The record form steps through the found children, from the current one.
            const QString form = childRecordForm();
            if (form == u"frmkind") {
                const QString name = newCursorName();
                if (slm->createkeycursor(name) > 0) {
                    formsRegistry().doform(form, {Value(name)});
                    dropcursor(name);
                    return;
                }
                dropcursor(name);
            }
            formsRegistry().doform(form, {key});
        };
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        sm.SQL.lignorecase = true;
        cboSuchbereich->setEnabled(false);
        return true;
    }

    // The marked children as a cursor for a batch form; "" after the message when none
    // is marked.
    QString markedcursor()
    {
        const QString name = newCursorName();
        if (slm->createkeycursor(name, true) <= 0) {
            dropcursor(name);
            MsgInfo(QStringLiteral("Sie haben keine Kinder markiert!"));
            return QString();
        }
        return name;
    }
    static void dropcursor(const QString &name)
    {
        if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
            cursor::drop(s->connection(), name);
    }
    // Runs a modal batch form over the marked children and closes the cursor after it.
    void batch(const QString &form, const QList<Value> &more = {})
    {
        const QString name = markedcursor();
        if (name.isEmpty())
            return;
        formsRegistry().doform(form, QList<Value>{Value(name)} + more);
        dropcursor(name);
        searchagain();
    }

    void siblings()
    {
        const QString name = newCursorName();
        slm->createkeycursor(name, true);
        const QList<qint64> marked = childkeysofcursor(name);
        dropcursor(name);
        const SiblingMarking plan = plansiblings(marked);
        if (!plan.message.isEmpty()) {
            MsgInfo(plan.message);
            return;
        }
        if (!MsgYesNo(plan.question))
            return;
        applysiblings(plan);
        searchagain();
    }

    // The batch menu; the entries shown follow the marks, the area and the rights.
    void actions()
    {
        QList<MenuEntry> entries;
        QList<std::function<void()>> run;
        const int area = cboSuchbereich ? cboSuchbereich->currentIndex() + 1 : 1;
        const int marked = int(slm->markedKeys().size());
        const auto add = [&](const QString &caption, std::function<void()> fn) {
            entries << MenuEntry{caption};
            run << std::move(fn);
        };
        const auto separator = [&] {
            entries << MenuEntry{QString(), true, true};
            run << std::function<void()>();
        };
        add(QStringLiteral("Markierte Kinder in Ablage &kopieren"),
            [this] { batch(QStringLiteral("exportxmlkinder")); });
        if (QFile::exists(appContext().folder(u't') + QStringLiteral("dk.txt")))
            add(QStringLiteral("Kind(er) aus Abla&ge einfügen"), [this] {
                if (!allowed(u'v', true))
                    return;
                const qint64 k = formsRegistry().doform(QStringLiteral("frmImportKinder")).toInt();
                if (k > 0)
                    formsRegistry().doform(childRecordForm(), {Value(k)});
            });
        if (marked > 0 && area == 2) {
            separator();
            add(QStringLiteral("Markierte Kinder nach DORAZEDE übertragen"), [this] {
                const int n = int(slm->markedKeys().size());
                const QString q =
                    n == 1 ? QStringLiteral("Möchten Sie das markierte Kind jetzt nach DORAZEDE übertragen?")
                           : QStringLiteral(
                                 "Möchten Sie die %1 markierten Kinder jetzt nach DORAZEDE übertragen?")
                                 .arg(n);
                if (MsgYesNo(q))
                    batch(QStringLiteral("dorazedeaddkinder"));
            });
        }
        separator();
        add(QStringLiteral("&Austrittsdatum für markierte Kinder festlegen"),
            [this] { batch(QStringLiteral("frmaustrittkinder")); });
        separator();
        add(QStringLiteral("Markierte Kinder einer Gruppe zuordnen"),
            [this] { batch(QStringLiteral("frmbatchgruppenzuordnung")); });
        add(QStringLiteral("Bei markierten Kindern ein Merkmal setzen oder entfernen"),
            [this] { batch(QStringLiteral("frmbatcheditkinder"), {Value(QStringLiteral("MM"))}); });
        add(QStringLiteral("Markierte Kinder als Geschwister zusammenführen"), [this] { siblings(); });
        if (area == 3 || area == 4)
            add(QStringLiteral("Bei markierten Kindern den Status ändern"),
                [this] { batch(QStringLiteral("frmbatcheditkinder"), {Value(QStringLiteral("STATUS"))}); });
        if (goApp && goApp->ladminmode)
            add(QStringLiteral("Bei markierten Kindern ein neues ID setzen"),
                [this] { batch(QStringLiteral("frmbatcheditkinder"), {Value(QStringLiteral("ID"))}); });
        const bool open = !moduleDenied(QStringLiteral("ki"));
        const bool holiday = open && userAllowed(QStringLiteral("be"), u'n');
        const bool agreement = open && userAllowed(QStringLiteral("bp"), u'n');
        if (holiday || agreement)
            separator();
        if (holiday)
            add(QStringLiteral("Bei markierten Kindern eine neue Ferienbuchung anlegen"),
                [this] { batch(QStringLiteral("frmbatchcreatebuchung")); });
        if (agreement)
            add(QStringLiteral("Bei markierten Kindern eine neue Beitragsvereinbarung anlegen"),
                [this] { batch(QStringLiteral("frmbatchcreatebv")); });
        const int year = appContext().today().year();
        if (year >= 2020 && year <= 2022 && userAllowed(QStringLiteral("ki"), u'3')) {
            separator();
            add(QStringLiteral("Bei markierten Kindern für 2020 die staatliche Beitragserstattung "
                               "(Corona-Pandemie) festlegen"),
                [this] { batch(QStringLiteral("frmbatcheberstattung"), {Value(QStringLiteral("B"))}); });
            add(QStringLiteral("Bei markierten Kindern für 2021 die staatliche Beitragserstattung "
                               "(Corona-Pandemie) festlegen"),
                [this] { batch(QStringLiteral("frmbatcheberstattung2021"), {Value(QStringLiteral("B"))}); });
        }
        const int chosen = prompter().chooseMenu(entries);
        if (chosen >= 0 && chosen < run.size() && run.at(chosen))
            run.at(chosen)();
    }

private:
    // The list as it is now after a batch, without asking about missing criteria.
    void searchagain() { sm.select(QString(), true); }

    void setkeydates()
    {
        const QDate from =
            txtStichtag->value().toDate().isValid() ? txtStichtag->value().toDate() : appContext().today();
        const QDate to = txtStichtagBis->value().toDate().isValid() ? txtStichtagBis->value().toDate() : from;
        globals().gdstichtag = from;
        globals().gdstichtagbis = to;
        setBoReferenceDates(from, to);
        slm->dstichtag = from;
        for (xchildconditioncriterion *c : conditions)
            c->stichtagbis = to;
        years->stichtag = from;
    }

    xtextbox *text(const QString &name)
    {
        auto *t = new xtextbox(name, this);
        return t;
    }

    // A text box with its criterion; pulled before each search, emptied on a reset.
    template <class C>
    C *textCriterion(xtextbox *box, const QString &caption, std::unique_ptr<C> c, QWidget *shown = nullptr)
    {
        C *crit = c.get();
        addCriterion(
            shown ? shown : box, caption, std::move(c), [crit, box] { crit->text = box->text(); },
            [box] { box->clear(); });
        return crit;
    }

    void build()
    {
        // Name and first name: begins with.
        auto *name = text(QStringLiteral("txtCaName"));
        auto *vorname = text(QStringLiteral("txtCaVorname"));
        auto nameC = std::make_unique<xstextcriterion>(QStringLiteral("txtCaName"));
        nameC->lcompareendlike = true;
        auto vornC = std::make_unique<xstextcriterion>(QStringLiteral("txtCaVorname"));
        vornC->lcompareendlike = true;
        QWidget *nameRow = row(this, {name, vorname});
        textCriterion(name, QStringLiteral("Name/Vorn."), std::move(nameC), nameRow);
        xstextcriterion *vc = vornC.get();
        addCriterion(
            new QWidget(this), QString(), std::move(vornC), [vc, vorname] { vc->text = vorname->text(); },
            [vorname] { vorname->clear(); });
        hideLastRow();

        auto *guardian = text(QStringLiteral("txtBezugsperson"));
        guardian->setToolTip(QStringLiteral("Suche nach dem Namen einer Bezugsperson des Kindes"));
        textCriterion(guardian, QStringLiteral("Bezugsperson"),
                      std::make_unique<xguardiancriterion>(QStringLiteral("txtBezugsperson")));

        auto *plz = text(QStringLiteral("txtCaPlz"));
        auto *ort = text(QStringLiteral("txtCaWohnort"));
        textCriterion(plz, QStringLiteral("Wohnort"),
                      std::make_unique<xstextcriterion>(QStringLiteral("txtCaPlz")), row(this, {plz, ort}));
        auto ortC = std::make_unique<xstextcriterion>(QStringLiteral("txtCaWohnort"));
        ortC->lcomparelike = true;
        textCriterion(ort, QString(), std::move(ortC), new QWidget(this));
        hideLastRow();
        addText(QStringLiteral("txtCaOrtsteil"), QStringLiteral("Ortsteil"), false, true);

        addPeriod(QStringLiteral("perGebdatum"), QStringLiteral("Geburtsdatum"));
        findChild<QWidget *>(QStringLiteral("perGebdatum"))
            ->findChild<QWidget *>(QStringLiteral("cboZeitraum"))
            ->hide();
        static_cast<xperiodcriterion *>(sm.criteria.last())->cwherefield = QStringLiteral("a.gebdatum");

        auto *von = text(QStringLiteral("txtAlterVon"));
        auto *bis = text(QStringLiteral("txtAlterBis"));
        for (xtextbox *b : {von, bis})
            b->setMaxLength(2);
        auto *ageRow = row(this, {von, new QLabel(QStringLiteral("bis"), this), bis,
                                  new QLabel(QStringLiteral("Jahre"), this)});
        auto yearsC =
            std::make_unique<xyearscriterion>(QStringLiteral("txtAlter"), QStringLiteral("a.gebdatum"));
        years = yearsC.get();
        addCriterion(
            ageRow, QStringLiteral("Alter"), std::move(yearsC),
            [this, von, bis] {
                years->von = von->text();
                years->bis = bis->text();
            },
            [von, bis] {
                von->clear();
                bis->clear();
            });

        const struct
        {
            const char *name, *caption, *field;
        } periods[] = {{"perAufnahme", "Aufnahme", "a.aufndat"},
                       {"perAustritt", "Austritt", "a.austrdat"},
                       {"perAnmeldung", "Anmeldung", "a.anmdat"}};
        for (const auto &p : periods) {
            addPeriod(QString::fromLatin1(p.name), QString::fromUtf8(p.caption), true);
            static_cast<xperiodcriterion *>(sm.criteria.last())->cwherefield = QString::fromLatin1(p.field);
        }

        addCombo(QStringLiteral("cboNiGrunr_gr"), QStringLiteral("Gruppe"));
        addCombo(QStringLiteral("cboNrGrunr_gr"), QStringLiteral("Aktionsgr."));

        auto *merkmale = text(QStringLiteral("txtMerkmale"));
        merkmale->setToolTip(QStringLiteral("Merkmale, durch \";\" getrennt"));
        auto mmC =
            std::make_unique<xitemscriterion>(QStringLiteral("txtMerkmale"), QStringLiteral("a.merkmale"));
        xitemscriterion *mm = mmC.get();
        addCriterion(
            merkmale, QStringLiteral("Merkmal(e)"), std::move(mmC),
            [mm, merkmale] {
                QStringList items;
                for (const QString &i : merkmale->text().split(u';'))
                    if (!i.trimmed().isEmpty())
                        items << i.trimmed();
                mm->items = items.isEmpty() ? QString() : u';' + items.join(u';') + u';';
            },
            [merkmale] { merkmale->clear(); });

        addCombo(QStringLiteral("cboCaKonfess_ko"), QStringLiteral("Konfession"));
        auto *staat = text(QStringLiteral("txtStaatsang"));
        staat->setMaxLength(3);
        textCriterion(staat, QStringLiteral("Staatsang."),
                      std::make_unique<xstextcriterion>(QStringLiteral("txtStaatsang"),
                                                        QStringLiteral("a.staatsang;a.doppstaat")));
        auto *geschw = text(QStringLiteral("txtNaAnzgeschw"));
        geschw->setMaxLength(2);
        textCriterion(geschw, QStringLiteral("Geschwister"),
                      std::make_unique<xstextcriterion>(QStringLiteral("txtNaAnzgeschw")));
        auto *kindid = text(QStringLiteral("txtNaKindid"));
        kindid->setToolTip(QStringLiteral("Suche nach der eindeutigen ID eines Kindes"));
        textCriterion(kindid, QStringLiteral("Kind-ID"),
                      std::make_unique<xstextcriterion>(QStringLiteral("txtNaKindid")));

        auto *sex = new xcombobox(QStringLiteral("cboGeschlecht"), this);
        sex->setRows({{Value(QStringLiteral("m")), QStringLiteral("männl.")},
                      {Value(QStringLiteral("w")), QStringLiteral("weibl.")},
                      {Value(QStringLiteral("d")), QStringLiteral("divers")},
                      {Value(QStringLiteral("o")), QStringLiteral("ohne Ang.")}});
        sex->setCurrentIndex(-1);
        sex->setToolTip(QStringLiteral("Auswahl nach dem Geschlecht der Kinder"));
        auto sexC = std::make_unique<xscombocriterion>(QStringLiteral("cboGeschlecht"),
                                                       QStringLiteral("a.geschlecht"));
        sexC->cwherefieldtype = QStringLiteral("C");
        xscombocriterion *sc = sexC.get();
        addCriterion(
            sex, QStringLiteral("m/w/d"), std::move(sexC),
            [sc, sex] { sc->value = sex->currentIndex() < 0 ? Value() : sex->value(); },
            [sex] { sex->setCurrentIndex(-1); });

        // The stored search pattern goes through the child query's compiler.
        auto *pattern = new xselectvar(QStringLiteral("cboSuchmuster"), this);
        pattern->cctrlid = QStringLiteral("AWM_KI");
        // The box shows the pattern's name only.
        pattern->setMaximumHeight(30);
        condition(
            pattern, QStringLiteral("Suchmuster"),
            [pattern] {
                return pattern->Text->toPlainText().trimmed().isEmpty() ? QString() : pattern->cwhere;
            },
            [pattern] {
                pattern->cwhere.clear();
                pattern->Text->clear();
            });

        addCombo(QStringLiteral("cboNbGemnr_ge"), QStringLiteral("Zuschussgemeinde"));
        auto *kat = text(QStringLiteral("txtNbBuzeitkat"));
        kat->setMaxLength(2);
        textCriterion(kat, QStringLiteral("Stundenkategorie"),
                      std::make_unique<xstextcriterion>(QStringLiteral("txtNbBuzeitkat")));

        auto *which = new xcombobox(QStringLiteral("cboSuchfeldKiBu"), this);
        which->setRows({{Value(QStringLiteral("bemerk")), QStringLiteral("Buchungsanmerk.")},
                        {Value(QStringLiteral("bez")), QStringLiteral("Zeitbeschreibung")}});
        // The choice is kept for the user.
        const QString stored =
            formSettings().get(QStringLiteral("ListViews"), QStringLiteral("SuchfeldKiBu"));
        which->setValue(Value(stored.trimmed() == u"bez" ? QStringLiteral("bez") : QStringLiteral("bemerk")));
        connect(which, qOverload<int>(&QComboBox::activated), this, [which] {
            formSettings().set(QStringLiteral("ListViews"), QStringLiteral("SuchfeldKiBu"),
                               which->value().toString());
        });
        auto *butext = text(QStringLiteral("txtBuchungstext"));
        butext->setStatusTip(QStringLiteral("Suche nach Ausdruck im Anmerkungsfeld zur Buchung"));
        auto buC =
            std::make_unique<xstextcriterion>(QStringLiteral("txtBuchungstext"), QStringLiteral("b.bemerk"));
        buC->lcomparelike = true;
        buC->cwherefieldtype = QStringLiteral("C");
        xstextcriterion *bc = buC.get();
        QWidget *buRow = row(this, {which, butext});
        buRow->setFocusProxy(butext);
        addCriterion(
            buRow, QString(), std::move(buC),
            [bc, which, butext] {
                bc->cwherefield = which->value().toString() == u"bez" ? QStringLiteral("b.bez")
                                                                      : QStringLiteral("b.bemerk");
                bc->text = butext->text();
            },
            [butext] { butext->clear(); });

        addCombo(QStringLiteral("cboNbSchule_su"), QStringLiteral("Schule"));
        auto *klasse = text(QStringLiteral("txtKlasse"));
        textCriterion(klasse, QStringLiteral("Klasse"),
                      std::make_unique<xklassecriterion>(QStringLiteral("txtKlasse")));

        if (appContext().option(QStringLiteral("beitragsexport")).toBool()) {
            auto *debtor = text(QStringLiteral("txtDebitor"));
            debtor->setMaxLength(15);
            textCriterion(debtor, QStringLiteral("Debitorennr."),
                          std::make_unique<xdebtorcriterion>(QStringLiteral("txtDebitor")));
        }

        const struct
        {
            const char *name, *caption, *key;
        } choices[] = {{"cboBuchungskriterien", "Buchungskriterien", "dsfbugew"},
                       {"cboOptionen", "Optionen", "dsfkindopt"},
                       {"cboEBErst", "EB-Erst.", "dsfkindebeopt"}};
        for (const auto &ch : choices) {
            auto *box = new xcombobox(QString::fromLatin1(ch.name), this);
            QList<QPair<Value, QString>> rows;
            for (const auto &e : choiceEntries(QString::fromLatin1(ch.key)))
                rows << qMakePair(Value(e.second), e.first);
            box->setRows(rows);
            box->setCurrentIndex(-1);
            condition(
                box, QString::fromUtf8(ch.caption),
                [box] { return box->currentIndex() < 0 ? QString() : box->value().toString(); },
                [box] { box->setCurrentIndex(-1); });
        }

        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
        txtStichtagBis = new xdatetextbox(QStringLiteral("txtStichtagBis"), this);
        auto *keyRow = row(this, {txtStichtag, new QLabel(QStringLiteral("bis"), this), txtStichtagBis});
        // The key dates are no criterion; "Neue Suche" sets them back to today and empty.
        auto keyC = std::make_unique<xstextcriterion>(QStringLiteral("txtStichtag"));
        addCriterion(
            keyRow, QStringLiteral("Stichtag"), std::move(keyC), [] {},
            [this] {
                txtStichtag->setValue(Value(appContext().today()));
                txtStichtagBis->clear();
            });

        // Two or three criteria to a row.
        const auto named = [this](const char *n) { return findChild<QWidget *>(QString::fromLatin1(n)); };
        joinRows(named("txtBezugsperson"), {named("txtNaKindid")});
        joinRows(named("txtCaPlz")->parentWidget(), {named("txtCaOrtsteil")});
        joinRows(named("perGebdatum"), {ageRow});
        joinRows(named("cboNiGrunr_gr"), {named("cboNrGrunr_gr")});
        joinRows(named("txtMerkmale"), {named("cboCaKonfess_ko")});
        joinRows(named("txtStaatsang"), {named("txtNaAnzgeschw"), named("cboGeschlecht")});
        joinRows(named("cboNbGemnr_ge"), {named("txtNbBuzeitkat")});
        joinRows(buRow, {named("cboNbSchule_su"), named("txtKlasse")});
        joinRows(named("cboBuchungskriterien"), {named("cboOptionen"), named("cboEBErst")});

        addArea(QString(), true);

        // The batch menu, and the arrow beside it.
        auto *cmdAktionen = cmp->addbutton(QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen"));
        connect(cmdAktionen, &QPushButton::clicked, this, [this] { actions(); });
        auto *cmdArrow = cmp->addbutton(QStringLiteral("cmdAktionenMenu"), QStringLiteral("▼"));
        connect(cmdArrow, &QPushButton::clicked, this, [this] { actions(); });
        const bool edit = userAllowed(QStringLiteral("ki"), u'e');
        cmdAktionen->setEnabled(edit);
        cmdArrow->setEnabled(edit);
        if (appContext().option(QStringLiteral("archiv")).toBool() &&
            userAllowed(QStringLiteral("ki"), u'4')) {
            auto *archiv = cmp->addbutton(QStringLiteral("cmdArchiv"), QStringLiteral("Dok.-Archi&v"),
                                          QStringLiteral("Dokumentenarchiv der Kinder"));
            connect(archiv, &QPushButton::clicked, this,
                    [] { formsRegistry().doform(QStringLiteral("dsfArchiv")); });
        }
    }

    // A condition text from a widget, compiled for the child query at each search.
    void condition(QWidget *w, const QString &caption, std::function<QString()> read,
                   std::function<void()> clear)
    {
        auto c = std::make_unique<xchildconditioncriterion>(w->objectName());
        xchildconditioncriterion *crit = c.get();
        conditions << crit;
        addCriterion(
            w, caption, std::move(c), [crit, read] { crit->cwhere = read(); }, std::move(clear));
    }

    // Puts the criteria of further rows beside the first one's, each after its caption,
    // so that the list keeps room for its rows. The criteria stay as they were.
    void joinRows(QWidget *first, const QList<QWidget *> &others)
    {
        auto *f = findChild<QFormLayout *>();
        if (!f || !first)
            return;
        auto *joined = new QWidget(f->parentWidget());
        auto *lay = new QHBoxLayout(joined);
        lay->setContentsMargins(0, 0, 0, 0);
        const auto take = [f](QWidget *w, QString *caption) {
            int at = -1;
            QFormLayout::ItemRole role;
            f->getWidgetPosition(w, &at, &role);
            if (at < 0)
                return -1;
            QFormLayout::TakeRowResult r = f->takeRow(at);
            if (r.labelItem) {
                if (auto *l = qobject_cast<QLabel *>(r.labelItem->widget()))
                    *caption = l->text();
                delete r.labelItem->widget();
                delete r.labelItem;
            }
            delete r.fieldItem;
            return at;
        };
        QList<QPair<QString, QWidget *>> parts;
        for (QWidget *w : others) {
            QString caption;
            if (take(w, &caption) >= 0)
                parts << qMakePair(caption, w);
        }
        QString caption;
        const int at = take(first, &caption);
        if (at < 0)
            return;
        lay->addWidget(first, 3);
        for (const auto &p : parts) {
            lay->addWidget(new QLabel(p.first, joined));
            lay->addWidget(p.second, 2);
        }
        joined->setFocusProxy(first);
        if (caption.isEmpty())
            f->insertRow(at, joined);
        else
            f->insertRow(at, caption, joined);
    }

    // The second box of a row has its criterion on a hidden placeholder row.
    void hideLastRow()
    {
        if (auto *f = findChild<QFormLayout *>())
            f->setRowVisible(f->rowCount() - 1, false);
    }

    xdatetextbox *txtStichtag = nullptr;
    xdatetextbox *txtStichtagBis = nullptr;
    xyearscriterion *years = nullptr;
    QList<xchildconditioncriterion *> conditions;
};

// The key dates of the pick lists are today.
void keydatestoday()
{
    const QDate today = appContext().today();
    globals().gdstichtag = today;
    globals().gdstichtagbis = today;
    setBoReferenceDates(today, today);
}

// Picks a child by surname and first name (both contained in the child's).
class dpfkinder : public xselectform
{
public:
    explicit dpfkinder(const Value &names)
        : xselectform(QStringLiteral("dpfkinder"), QStringLiteral("dpfkinder"), true)
    {
        setWindowTitle(QStringLiteral("Kind auswählen"));
        setMinimumWidth(560);
        cmoduleid = QStringLiteral("ki");
        slm->cmoduleid = QStringLiteral("ki");
        slm->creportopt = QStringLiteral("SE");
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        txtName = addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), false, true);
        txtVorname = addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), false, true);
        const QStringList parts = names.isString() ? names.toString().split(u'#') : QStringList();
        m_name = parts.value(0).trimmed();
        m_vorname = parts.value(1).trimmed();
        // What a duplicate check would do is not decided; the button stays without action.
        cmp->addbutton(QStringLiteral("cmdDsDuplikate"), QStringLiteral("Dupli&kate"));
        const auto pulls = sm.beforesetwhere;
        sm.beforesetwhere = [pulls] {
            keydatestoday();
            if (pulls)
                pulls();
        };
    }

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
        if (given[0].contains(u'#') && given[1].isEmpty())
            given = given[0].split(u'#');
        while (given.size() < 4)
            given << QString();
        for (QString &g : given)
            g = g.trimmed();
        m_name = given[0];
        const struct
        {
            const char *box, *caption, *label;
            bool contains;
        } rows[] = {{"txtCaName", "Kind: Name", "lblName", false},
                    {"txtCaVorname", "Kind: Vorname", "lblVorname", false},
                    {"txtCdName", "Bezugsperson: Name", "lblEbName", false},
                    {"txtCdVorname", "Bezugsperson: Vorname", "lblEbVorname", true}};
        for (int i = 0; i < 4; ++i) {
            auto *box = new xtextbox(QString::fromLatin1(rows[i].box), this);
            auto *shown = new QLabel(given[i], this);
            shown->setObjectName(QString::fromLatin1(rows[i].label));
            shown->setMinimumWidth(110);
            auto c = std::make_unique<xstextcriterion>(box->objectName());
            c->lcompareendlike = !rows[i].contains;
            c->lcomparelike = rows[i].contains;
            xstextcriterion *crit = c.get();
            addCriterion(
                row(this, {box, shown}), QString::fromUtf8(rows[i].caption), std::move(c),
                [crit, box] { crit->text = box->text(); }, [box] { box->clear(); });
            boxes[i] = box;
        }
        const auto pulls = sm.beforesetwhere;
        sm.beforesetwhere = [pulls] {
            keydatestoday();
            if (pulls)
                pulls();
        };
    }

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

    void pick() override
    {
        const Value k = slm->currentKey();
        const QModelIndex at = slm->lstList->currentIndex();
        if (k.isNull() || !at.isValid())
            return;
        QStringList parts{displayText(k)};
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

void registerChildSearchForms(FormFactory &factory)
{
    registerForm<dsfKinder>(factory, QStringLiteral("dsfKinder"));
    registerForm<dpfkinder, Value>(factory, QStringLiteral("dpfkinder"));
    registerForm<dpfkinderzber, Value, Value, Value, Value>(factory, QStringLiteral("dpfkinderzber"));
}

} // namespace kita
