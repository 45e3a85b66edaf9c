// The intake assistant: a new child in seven steps, each step saved through the edit
// module of the child record it embeds; and the waiting-list criteria of a child.

#include "children/forms/intakeforms.h"

#include "children/childsearch.h"
#include "children/forms/childmodules.h"
#include "children/forms/childsearchforms.h"
#include "children/hooks.h"
#include "ui/forms/assistant.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Given to beginnedit in place of a record number, this key opens a new record; a number opens the
// stored one.
const QString kNew = QStringLiteral("~NEW~");

// The window keeps its position in npage (step 1 to 7) and nsubpage (the record or tab within the
// step, from 1). openpage sets both the step and the "new" mark and shows the page; enterstep then
// opens the record, and closepage ends its edit before another step is shown. Step 1 has to be
// saved first, because the records of the later steps are opened with its nkindnr. Keys of saved
// records are kept in apagekey, so going back opens them again instead of creating second ones.
class asskinderfassen : public xassistant
{
public:
    asskinderfassen() : xassistant(QStringLiteral("asskinderfassen"), QStringLiteral("Neues Kind erfassen"))
    {
        cmoduleid = QStringLiteral("ki");
        cmoduleperm = QStringLiteral("n");
        setMinimumSize(900, 480);
        // The step line stands out; the instruction below it reads as text.
        QFont f = lblSchritt->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        lblSchritt->setFont(f);
        lblSchritt->setWordWrap(true);
        // The base class's title label is reused for the instruction, so the heading font is set
        // on lblSchritt and this label goes back to the form's plain font.
        lblAnweisung = lblTitel;
        lblAnweisung->setObjectName(QStringLiteral("lblAnweisung"));
        lblAnweisung->setFont(font());
        lblAnweisung->setWordWrap(true);
        pages->setObjectName(QStringLiteral("pgfSchritte"));

        // All seven steps share the same two hooks, which find out from npage what to open or
        // save. Called without an argument, closepage saves in the mode "NOPROMPT".
        const auto leave = [this] { return closepage(); };
        const auto enter = [this] { enterstep(); };
        const auto step = [](int n) { return QStringLiteral("Schritt %1").arg(n); };
        setpages(
            {{1, step(1), QString(), [this](QWidget *w, QVBoxLayout *l) { buildkind(w, l); }, enter, leave},
             {2, step(2), QString(), [this](QWidget *w, QVBoxLayout *l) { builderz(w, l); }, enter, leave},
             {3, step(3), QString(), [this](QWidget *w, QVBoxLayout *l) { buildgru(w, l); }, enter, leave},
             {4, step(4), QString(), [this](QWidget *w, QVBoxLayout *l) { buildbu(w, l); }, enter, leave},
             {5, step(5), QString(), [this](QWidget *w, QVBoxLayout *l) { buildbeitrag(w, l); }, enter,
              leave},
             {6, step(6), QString(), [this](QWidget *w, QVBoxLayout *l) { buildvertrag(w, l); }, enter,
              leave},
             {7, step(7), QString(), [this](QWidget *w, QVBoxLayout *l) { buildende(w, l); }, enter, leave}});

        // The fee step's note line: the fee subsidy the child receives.
        lblBeitragsInfo = label(this, QStringLiteral("lblBeitragsInfo"));
        // It stays hidden until the fee module delivers a note while step 5 is in front.
        lblBeitragsInfo->hide();
        lay->addWidget(lblBeitragsInfo);
        lblHinweis = label(this, QStringLiteral("lblHinweis"));
        lblHinweis2 = label(this, QStringLiteral("lblHinweis2"));
        lay->addWidget(lblHinweis);
        lay->addWidget(lblHinweis2);

        const QList<xbutton *> row =
            addbuttons({{QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
                        {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
                        {QStringLiteral("cmdWeitere"), QStringLiteral("Weitere Bezugsperson")},
                        {QStringLiteral("cmdFertig"), QStringLiteral("&Fertigstellen")},
                        {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
        // Index 2 is the third button of the list above; a change in the order of that list has to
        // be followed here.
        cmdWeitere = row[2];
        connect(cmdWeitere, &QPushButton::clicked, this, [this] { further(); });
        connect(cmdFertig, &QPushButton::clicked, this, [this] { finish(); });
        connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { cancel(); });
    }

    bool openWith(const QList<Value> &params) override
    {
        // When the base class refuses the parameters, no child record is opened.
        if (!xform::openWith(params))
            return false;
        newkind();
        return true;
    }

    // Every key and sub-step count back to the start, then step 1a with a new child.
    void newkind()
    {
        // The loop variable is a reference, so the array itself is cleared and not a copy of a
        // row. A key left from the previous child would make enterstep open that child's guardian
        // or group again.
        for (auto &step : apagekey)
            for (qint64 &k : step)
                k = 0;
        // The counts say how many sub-steps "Weiter" walks through: the child's tabs, then two
        // guardians, mother and father, then one record each. closepage raises a count when an
        // additional record is saved.
        apagecount[1] = kindSubSteps();
        apagecount[2] = 2;
        apagecount[3] = apagecount[4] = apagecount[5] = 1;
        nkindnr = nerzbernr = ngrukinr = nbuchungnr = nkindbetrnr = 0;
        nsubpage = 1;
        openpage(1, true);
    }

    void openpage(int page, bool isNew)
    {
        // A page number outside 1 to 7 falls back to the first sub-step of step 1.
        if (page < 1 || page > 7) {
            page = 1;
            nsubpage = 1;
        }
        // Step and "new" mark are set before the page is shown, because enterstep reads both of
        // them.
        npage = page;
        m_isnew = isNew;
        showpage(page);
    }

    // The step comes in front: its record opens, new or as stored, and its texts.
    void enterstep()
    {
        const bool isNew = m_isnew;
        const Record &k = em_kind->ds();
        switch (npage) {
        case 1:
            // Only the first sub-step opens a new child. The further tabs and a return to step 1
            // go on with the record that em_kind already holds.
            if (nsubpage == 1 && isNew) {
                nkindnr = nerzbernr = ngrukinr = nbuchungnr = nkindbetrnr = 0;
                // The boxes emptied for the new child must not preset its status from the
                // child before: whether the status is preset is decided on the new record.
                m_statuspreset = false;
                em_kind->beginnedit(Value(kNew));
                // A new record that already brings a status keeps it; the admission date decides
                // only when the field is blank.
                m_statuspreset = em_kind->ds().value(QStringLiteral("status")).toString().trimmed().isEmpty();
                presetstatus();
            }
            // Sub-steps count from 1 and tabs from 0. With two tabs, sub-step 3 is held at index
            // 1, the last tab.
            if (kindPages)
                kindPages->setCurrentIndex(qMin(nsubpage, kindPages->count()) - 1);
            focus(kindFrame, nsubpage == 1 ? "txtName" : nsubpage == 2 ? "txtabholberechtigt" : "chbJa");
            break;
        case 2:
            // Key 0 means that nothing has been saved for this sub-step. If the mother was saved
            // as link 57, a return to step 2a opens 57; if she was skipped, the step offers a new
            // record again.
            if (apagekey[2][nsubpage] == 0 || isNew) {
                // The child's address is handed over before beginnedit, so that the new guardian's
                // address can start from it.
                em_erz->cclipboard = handoff();
                em_erz->beginnedit(Value(kNew), Value(nkindnr));
                if (nsubpage <= 2) {
                    // The first two sub-steps preset the relation and the guardian flag; from the
                    // third person on, the user chooses both. The values are set in the record
                    // first, and setallds then brings them into the controls.
                    em_erz->ds().set(
                        QStringLiteral("bezzukind"),
                        Value(nsubpage == 1 ? QStringLiteral("Mutter") : QStringLiteral("Vater")));
                    em_erz->ds().set(QStringLiteral("erzber"), Value(true));
                    erzFrame->setallds(em_erz->bo()->cdsid, em_erz->ds(), true);
                }
                em_erz->togglesorgerecht();
            } else {
                em_erz->beginnedit(Value(apagekey[2][nsubpage]), Value(nkindnr));
            }
            focus(erzFrame, "cboBezugzukind");
            break;
        case 3:
            // The child's admission and leaving dates are passed on at each entry, since the user
            // may have gone back to step 1 and changed them. The admission date is also the preset
            // start of a new group assignment.
            em_gru->dkindaufnahme = k.value(QStringLiteral("aufndat")).toDate();
            em_gru->dkindaustritt = k.value(QStringLiteral("austrdat")).toDate();
            if (apagekey[3][nsubpage] == 0 || isNew) {
                em_gru->beginnedit(Value(kNew), Value(nkindnr));
                em_gru->ds().set(QStringLiteral("gkvon"), Value(em_gru->dkindaufnahme));
                gruFrame->setallds(em_gru->bo()->cdsid, em_gru->ds(), true);
            } else {
                em_gru->beginnedit(Value(apagekey[3][nsubpage]), Value(nkindnr));
            }
            focus(gruFrame, "cboGruppe");
            break;
        case 4:
            em_bu->dkindaufnahme = k.value(QStringLiteral("aufndat")).toDate();
            em_bu->dkindaustritt = k.value(QStringLiteral("austrdat")).toDate();
            em_bu->dkindgebdatum = k.value(QStringLiteral("gebdatum")).toDate();
            em_bu->nkindgemnr = k.value(QStringLiteral("gemnr")).toInt();
            // The booking is found by nbuchungnr, the number that step 6 passes to the contract
            // page as well, and not through apagekey.
            if (nbuchungnr == 0 || isNew) {
                em_bu->beginnedit(Value(kNew), Value(nkindnr));
                em_bu->ds().set(QStringLiteral("belvon"), Value(em_bu->dkindaufnahme));
                buFrame->setallds(em_bu->bo()->cdsid, em_bu->ds(), true);
            } else {
                em_bu->beginnedit(Value(nbuchungnr), Value(nkindnr));
            }
            focus(buFrame, "txtBelVon");
            break;
        case 5:
            // Without a fee module there is no record to open, and the step shows only its
            // placeholder page.
            if (m_beitrag.module) {
                m_beitrag.prepare(k, false, false, [](const QString &, const QString &) {});
                if (m_beitrag.shownotes)
                    m_beitrag.shownotes([this](const QString &note) {
                        // The text is kept in any case, but the line appears only while step 5 is
                        // in front. A note that arrives after the user has moved on therefore does
                        // not show up under another step.
                        lblBeitragsInfo->setText(note);
                        lblBeitragsInfo->setVisible(npage == 5 && !note.isEmpty());
                    });
                const qint64 key = apagekey[5][nsubpage];
                m_beitrag.module->beginnedit(key > 0 && !isNew ? Value(key) : Value(kNew), Value(nkindnr));
            }
            break;
        case 6:
            // The new booking of step 4, when one was entered.
            if (m_vertrag.load)
                m_vertrag.load(nkindnr, nbuchungnr > 0 ? QStringLiteral("NEW-BE") : QString(), nbuchungnr);
            break;
        default:
            break;
        }
        // The booking and the fee agreement are saved whenever their step is left, touched
        // or not.
        leditaction = npage == 4 || (npage == 5 && m_beitrag.module);
        showtexts();
    }

    // Ends the edit of the current step; false keeps the step open as edited.
    bool closepage(const QString &prompt = QString())
    {
        // An ordinary change of step passes no prompt and gets "NOPROMPT"; closing the window and
        // cancelling pass "PROMPT".
        const QString mode = prompt.isEmpty() ? QStringLiteral("NOPROMPT") : prompt;
        // Input still pending in a control is checked first; if it is refused, nothing is saved
        // and the step stays open.
        if (!validatePending())
            return false;
        if (npage == 1) {
            // The status is worked out once more just before saving, so that the record agrees
            // with the date as it stands in the box.
            presetstatus();
            if (!em_kind->endedit(mode))
                return false;
            // The child's number is taken over only after a real save, with end action "S". Until
            // then it stays 0, which tellkept reads as no child stored.
            if (em_kind->cendaction == u"S")
                nkindnr = em_kind->getkey().toInt();
            leditaction = false;
            return true;
        }
        // The casts give the branches one common type. Steps 6 and 7 have no edit module, nor has
        // step 5 without the fee module; they can be left with nothing to save.
        xeditmodul *m = npage == 2   ? static_cast<xeditmodul *>(em_erz)
                        : npage == 3 ? static_cast<xeditmodul *>(em_gru)
                        : npage == 4 ? static_cast<xeditmodul *>(em_bu)
                        : npage == 5 ? m_beitrag.module
                                     : nullptr;
        if (!m)
            return true;
        // Untouched steps create nothing; a module the user may not save creates nothing
        // either, and the step keeps no key of the discarded record.
        const bool saveable = m->allowed(u'e', false) || (m->lnew && m->allowed(u'n', false));
        if (!leditaction || !saveable) {
            // The open edit is discarded rather than left hanging, and leaving the step counts as
            // a success. The right to create is enough for a new record; a stored one that was
            // opened again needs the right to edit.
            m->endedit(QStringLiteral("UNDO"));
            leditaction = false;
            return true;
        }
        if (!m->endedit(mode))
            return false;
        if (m->cendaction == u"S") {
            const qint64 key = m->getkey().toInt();
            // A third guardian raises the count of step 2 from 2 to 3, so that "Weiter" and
            // "Zurück" pass through that record from then on. Saving an earlier sub-step again
            // does not lower the count.
            apagecount[npage] = qMax(apagecount[npage], nsubpage);
            apagekey[npage][nsubpage] = key;
            // The conditional picks the variable that receives the key. Step 1 has returned above,
            // so npage is 2, 3 or 4 here; the key of step 5 is held in apagekey alone.
            if (npage <= 4)
                (npage == 2 ? nerzbernr : npage == 3 ? ngrukinr : nbuchungnr) = key;
        }
        leditaction = false;
        return true;
    }

    // As wide and as tall as the largest step asks for: the program bounds the window by its
    // area, where a larger page scrolls on its own while the step's heading, hints and
    // buttons stay in sight.
    QSize sizeHint() const override
    {
        int wide = 0, tall = 0;
        for (int i = 0; i < pages->count(); ++i) {
            QWidget *page = pages->widget(i);
            // Only a scroll area placed directly on the page counts; one deeper inside belongs to
            // a control and says nothing about the size of the page.
            const auto scrolls = page->findChildren<QScrollArea *>(Qt::FindDirectChildrenOnly);
            for (const QScrollArea *scroll : scrolls)
                if (scroll->widget()) {
                    // The content is measured, not the scroll area, whose own hint does not tell
                    // how much the page needs. Room for both scroll bars is added: content of 800
                    // by 600 with bars of 15 asks for 815 by 615.
                    const QSize content = scroll->widget()->sizeHint();
                    wide = qMax(wide, content.width() + scroll->verticalScrollBar()->sizeHint().width());
                    tall = qMax(tall, content.height() + scroll->horizontalScrollBar()->sizeHint().height());
                }
            // A page without a scroll area, such as the closing page or a placeholder, is measured
            // by its own hint.
            if (scrolls.isEmpty()) {
                wide = qMax(wide, page->sizeHint().width());
                tall = qMax(tall, page->sizeHint().height());
            }
        }
        const QSize own = xassistant::sizeHint();
        const QMargins m = lay->contentsMargins();
        // This is the height of everything outside the pages: heading, hints and buttons. With an
        // own hint of 500 and pages of 380 it is 120, so a tallest page of 615 gives a window of
        // 735. The result does not go below the minimum size set in the constructor.
        const int around = own.height() - pages->sizeHint().height();
        return QSize(qMax(own.width(), wide + m.left() + m.right()), qMax(own.height(), around + tall))
            .expandedTo(minimumSize());
    }

    bool queryUnload() override
    {
        // If the edit cannot be ended, for instance because a value is refused, the window stays
        // open and the message about kept data is not shown.
        if (!closepage(QStringLiteral("PROMPT")))
            return false;
        tellkept();
        return true;
    }

    void popup(InputControl *control) override
    {
        // The names stand in the order of steps 1 to 5, so step 1 takes index 0. Steps 6 and 7
        // edit no record and use the base class's menu.
        static const char *keys[] = {"emKind", "emErzBer", "emGruKi", "emBelegung", "emKindBetr"};
        if (npage >= 1 && npage <= 5)
            controlpopup(control, QString::fromLatin1(keys[npage - 1]));
        else
            xform::popup(control);
    }

private:
    // A step's own page fills the frame's page without a margin of its own. A page taller
    // or wider than the window scrolls by itself: the steps keep to the window, and no
    // page makes the others as large as itself.
    template <class M, class... A>
    xeditmodulframe *frame(QWidget *page, QVBoxLayout *l, const QString &name, A... args)
    {
        auto *scroll = new QScrollArea(page);
        scroll->setObjectName(name + QStringLiteral("Scroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The frame takes ownership of the edit module. Callers get the module back through em()
        // and cast it to a fixed type, so that cast has to name the same class as the template
        // argument.
        auto *f = new xeditmodulframe(std::make_unique<M>(args...), scroll);
        f->setObjectName(name);
        scroll->setWidget(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(scroll);
        return f;
    }
    // A page made by another module, or the note that there is none.
    QWidget *place(QWidget *page, QVBoxLayout *l, QWidget *made, const QString &name)
    {
        l->setContentsMargins(0, 0, 0, 0);
        // A page that already is a scroll area is put in directly; wrapping it again would nest
        // one scroll area in another.
        if (made && qobject_cast<QScrollArea *>(made)) {
            made->setParent(page);
            l->addWidget(made);
            return made;
        }
        if (made) {
            // Scrolled like the steps' own pages.
            auto *scroll = new QScrollArea(page);
            scroll->setObjectName(name + QStringLiteral("Scroll"));
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(made);
            l->addWidget(scroll);
            return made;
        }
        // With no page made, the step still gets a widget that carries the note, so the numbering
        // and the order of the steps stay the same.
        auto *w = new xinputcontainer(page);
        w->setObjectName(name);
        auto *nl = new QVBoxLayout(w);
        auto *lbl = new QLabel(notAvailableText(), w);
        lbl->setObjectName(QStringLiteral("lblNichtVerfuegbar"));
        nl->addWidget(lbl);
        nl->addStretch(1);
        l->addWidget(w);
        return w;
    }

    // A child the intake saves always has a status: without one it would be neither
    // current nor waiting, and no list, run or statistic would find it. Until the user
    // picks one, the admission date decides: "+" with a date, "-" without; the status
    // box shows it and the admission's required fields are marked.
    void presetstatus()
    {
        // Once the user has picked a status, this returns at once, and later changes of the date
        // leave that choice alone.
        if (!m_statuspreset || !em_kind)
            return;
        auto *date = kindFrame->findChild<xdatetextbox *>(QStringLiteral("txtAufnDat"));
        // The text in the box goes first, because the record may not have it yet while the user
        // types. Input that cannot be read as a date, such as a half-typed one, falls back to the
        // date in the record. A date gives "+", an emptied box "-".
        const QDate d = date && date->readable() ? date->value().toDate()
                                                 : em_kind->ds().value(QStringLiteral("aufndat")).toDate();
        const QString status = d.isValid() ? QStringLiteral("+") : QStringLiteral("-");
        // The method runs on each change of the date text; with the status unchanged there is
        // nothing to refresh.
        if (em_kind->ds().value(QStringLiteral("status")).toString().trimmed() == status)
            return;
        // The record is set first, since the box then pulls its value from it. Qt sends activated
        // only for a choice made by the user, so this refresh does not end the preset.
        em_kind->ds().set(QStringLiteral("status"), Value(status));
        em_kind->cboStatus->pull();
        em_kind->toggleaufnahmestatus(status);
    }

    void buildkind(QWidget *page, QVBoxLayout *l)
    {
        // The order matters: the frame creates the module, build adds the controls, and
        // bindControls can then connect what exists. The tab widget, too, can be found only after
        // build.
        kindFrame = frame<emkind>(page, l, QStringLiteral("pgKind"));
        em_kind = static_cast<emkind *>(kindFrame->em());
        // The new child gets its id as it is saved.
        em_kind->kind().lgivekindid = true;
        em_kind->build(kindFrame);
        kindFrame->bindControls();
        // The assistant moves between the child's pages with its own buttons.
        kindPages = kindFrame->findChild<QTabWidget *>();
        if (kindPages)
            kindPages->tabBar()->hide();
        // A status the user picks is kept; until then the admission date sets it.
        connect(em_kind->cboStatus, qOverload<int>(&QComboBox::activated), this,
                [this] { m_statuspreset = false; });
        // The handler stays connected for the life of the form; m_statuspreset decides whether a
        // change of the date still has an effect.
        if (auto *date = kindFrame->findChild<xdatetextbox *>(QStringLiteral("txtAufnDat")))
            connect(date, &QLineEdit::textChanged, this, [this] { presetstatus(); });
    }

    void builderz(QWidget *page, QVBoxLayout *l)
    {
        erzFrame = frame<emerzber>(page, l, QStringLiteral("pgErzBer"));
        em_erz = static_cast<emerzber *>(erzFrame->em());
        // The fee agreement of step 5 takes its payer from the guardian marked here.
        em_erz->lbeitrzahlbox = true;
        // build already depends on lbeitrzahlbox, so the mark has to be set before this call.
        em_erz->build(erzFrame);
        erzFrame->bindControls();
    }

    void buildgru(QWidget *page, QVBoxLayout *l)
    {
        gruFrame = frame<emzuordnung>(page, l, QStringLiteral("pgGruki"), true);
        em_gru = static_cast<emzuordnung *>(gruFrame->em());
        em_gru->cmoduleid = QStringLiteral("gk");
        em_gru->cgrutyp = QStringLiteral("1");
        em_gru->build(gruFrame);
        gruFrame->bindControls();
    }

    void buildbu(QWidget *page, QVBoxLayout *l)
    {
        buFrame = frame<embuchung>(page, l, QStringLiteral("pgBuchung"));
        em_bu = static_cast<embuchung *>(buFrame->em());
        em_bu->build(buFrame);
        buFrame->bindControls();
        // The fee step computes from the booking of this assistant.
        em_bu->bokb = &boKB;
    }

    // The fee agreement comes from the fee module's page, the contract print from the
    // contract module's panel.
    void buildbeitrag(QWidget *page, QVBoxLayout *l)
    {
        // When no fee module has registered its page, the lookup gives an empty maker. m_beitrag
        // then keeps no module and no widget: place shows the note, and enterstep and closepage
        // pass over the step.
        if (const auto maker = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))) {
            m_beitrag = maker();
            m_beitrag.widget->setObjectName(QStringLiteral("pgBeitrag"));
            if (m_beitrag.forintake)
                m_beitrag.forintake();
        }
        pgBeitrag = place(page, l, m_beitrag.widget, QStringLiteral("pgBeitrag"));
    }

    void buildvertrag(QWidget *page, QVBoxLayout *l)
    {
        // The contract page is optional in the same way; without it enterstep finds no load
        // function and step 6 shows the note.
        if (const auto maker = childrenHooks().recordPages.value(QStringLiteral("emvertragsdruck")))
            m_vertrag = maker();
        pgVertrag = place(page, l, m_vertrag.widget, QStringLiteral("pgVertrag"));
    }

    void buildende(QWidget *page, QVBoxLayout *outer)
    {
        outer->setContentsMargins(0, 0, 0, 0);
        pgEnde = new xinputcontainer(page);
        pgEnde->setObjectName(QStringLiteral("pgEnde"));
        outer->addWidget(pgEnde);
        auto *l = new QVBoxLayout(pgEnde);
        auto *done = label(pgEnde, QStringLiteral("lblFertig"));
        done->setText(QStringLiteral("Neues Kind wurde angelegt"));
        QFont bold = done->font();
        bold.setBold(true);
        done->setFont(bold);
        l->addWidget(done);
        for (const QString &t :
             {QStringLiteral("Die Daten für das neue Kind wurden erfasst. "),
              QStringLiteral("Wählen Sie aus den folgenden Möglichkeiten aus, wie Sie fortfahren wollen und "
                             "drücken Sie den Schalter 'Weiter'."),
              QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten.")}) {
            auto *lbl = new QLabel(t, pgEnde);
            lbl->setWordWrap(true);
            l->addWidget(lbl);
        }
        // Both buttons have the same parent, which makes Qt treat them as one exclusive group. One
        // is checked from the start, so next() finds a choice in any case.
        optWeiteresKind = new QRadioButton(QStringLiteral("Ein weiteres Kind aufnehmen"), pgEnde);
        optWeiteresKind->setObjectName(QStringLiteral("optWeiteresKind"));
        optVerwaltung = new QRadioButton(QStringLiteral("Neues Kind in Verwaltungsfenster öffnen"), pgEnde);
        optVerwaltung->setObjectName(QStringLiteral("optVerwaltung"));
        optWeiteresKind->setChecked(true);
        l->addWidget(optWeiteresKind);
        l->addWidget(optVerwaltung);
        l->addStretch(1);
    }

    static QLabel *label(QWidget *parent, const QString &name)
    {
        auto *l = new QLabel(parent);
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    }
    static void focus(QWidget *scope, const char *name)
    {
        // A control that is not found is passed over, so a page built without that field still
        // opens.
        if (auto *w = scope->findChild<QWidget *>(QString::fromLatin1(name)))
            w->setFocus();
    }
    // The tab count is held between 1 and 3: five tabs give three sub-steps, and no tab widget
    // gives one.
    int kindSubSteps() const { return kindPages ? qBound(1, int(kindPages->count()), 3) : 1; }
    // Without a rights system nothing is denied.
    bool feedenied() const { return uiHooks().rightsResolver && userAllowed(QStringLiteral("bp"), u'-'); }

    // The new guardian's address starts as the child's: the preset of caller values.
    QString handoff() const
    {
        // The result is one line of name=value pairs, joined by "|" with a leading "_", such as
        // "_name=Muster|strasse=...|Anrede=Frau" for the first guardian. The second gets "Herrn";
        // from the third on no form of address is preset.
        const Record &k = em_kind->ds();
        QStringList items;
        for (const char *f :
             {"name", "strasse", "lkz", "plz", "wohnort", "ortsteil", "telefon", "staatsang", "konfess"})
            items << QString::fromLatin1(f) + u'=' + k.value(QString::fromLatin1(f)).toString().trimmed();
        if (nsubpage == 1)
            items << QStringLiteral("Anrede=Frau");
        else if (nsubpage == 2)
            items << QStringLiteral("Anrede=Herrn");
        return u'_' + items.join(u'|');
    }

    void showtexts()
    {
        const Record &k = em_kind->ds();
        const QString who = cwc(k.value(QStringLiteral("vorname")).toString().trimmed(),
                                k.value(QStringLiteral("name")).toString().trimmed())
                                .trimmed();
        setWindowTitle(QStringLiteral("Neues Kind erfassen") +
                       (who.isEmpty() ? QString() : QStringLiteral(" - ") + who));
        QString heading, instruction, hint, hint2;
        // Sub-step 1 gives "a", 2 gives "b" and 3 gives "c". Higher numbers stay at "c", so a
        // fourth guardian is also headed "Schritt 2c".
        const QString sub = QString(QChar(u'a' + qMin(nsubpage, 3) - 1));
        switch (npage) {
        case 1:
            heading = QStringLiteral("Schritt 1") + sub;
            instruction = nsubpage == 1 ? QStringLiteral("Geben Sie die Daten des Kindes an")
                                        : QStringLiteral("Geben Sie die weiteren Daten des Kindes an");
            hint = nsubpage == 1
                       ? QStringLiteral(
                             "Drücken Sie den Schalter 'Weiter' um weitere Daten zum Kind zu erfassen.")
                       : QStringLiteral(
                             "Drücken Sie den Schalter 'Weiter' um die Eltern des Kindes zu erfassen.");
            break;
        case 2:
            heading = QStringLiteral("Schritt 2") + sub;
            instruction = nsubpage == 1   ? QStringLiteral("Geben Sie die Daten der Mutter an")
                          : nsubpage == 2 ? QStringLiteral("Geben Sie die Daten des Vaters an")
                                          : QStringLiteral("Geben Sie die Daten der Bezugspersonen an");
            hint = nsubpage == 1
                       ? QStringLiteral("Drücken Sie den Schalter 'Weiter', um den Vater anzugeben.")
                       : QStringLiteral(
                             "Drücken Sie den Schalter 'Weiter', um eine Gruppenzuordnung anzugeben.");
            if (nsubpage > 1)
                hint2 = QStringLiteral(
                    "Drücken Sie den Schalter 'Weitere Bezugsperson', wenn Sie eine zusätzliche "
                    "Bezugsperson angeben wollen.");
            break;
        case 3:
            heading = QStringLiteral("Schritt 3");
            instruction = QStringLiteral("Ordnen Sie hier ggf. das Kind einer Gruppe zu");
            hint = QStringLiteral("Drücken Sie den Schalter 'Weiter', um die Betreuungsbuchung anzugeben.");
            break;
        case 4:
            heading = QStringLiteral("Schritt 4");
            instruction = QStringLiteral("Geben Sie die Daten zur Betreuungsbuchung an");
            hint = QStringLiteral("Drücken Sie den Schalter 'Weiter' um die Elternbeiträge zu erfassen.");
            break;
        case 5:
            heading = QStringLiteral("Schritt 5");
            instruction = QStringLiteral("Geben Sie die Daten zur Berechnung des Elternbeitrags an");
            hint = QStringLiteral("Drücken Sie den Schalter 'Weiter' um den Aufnahmevertrag zu erstellen.");
            break;
        case 6:
            heading = QStringLiteral("Schritt 6");
            instruction = QStringLiteral("Drucken Sie den Bildungs- und Betreuungsvertrag ");
            hint =
                QStringLiteral("Drücken Sie den Schalter 'Weiter' um die Aufnahme des Kindes abzuschließen.");
            break;
        default:
            heading = QStringLiteral("Schritt 7");
            break;
        }
        lblSchritt->setText(heading);
        lblAnweisung->setText(instruction);
        lblHinweis->setText(hint);
        lblHinweis2->setText(hint2);
        lblHinweis2->setVisible(!hint2.isEmpty());
        // The label keeps its last text, so the step has to be tested as well as the text.
        lblBeitragsInfo->setVisible(npage == 5 && !lblBeitragsInfo->text().isEmpty());
        // Back is blocked only at the very start, step 1a; within step 1 it moves between the
        // child's tabs.
        cmdZurueck->setEnabled(!(npage == 1 && nsubpage == 1));
        cmdWeitere->setVisible(npage == 2 || npage == 3);
        cmdWeitere->setText(npage == 2 ? QStringLiteral("Weitere Bezugsperson")
                                       : QStringLiteral("Weitere Gruppenzuordnung"));
        cmdFertig->setText(npage == 7 ? QStringLiteral("&Beenden") : QStringLiteral("&Fertigstellen"));
    }

    void next() override
    {
        if (npage == 1 && nsubpage < kindSubSteps()) {
            // The child is complete enough to go on; it is saved when step 1 is left.
            if (!validatePending())
                return;
            // The control in focus is refreshed first and then all controls are read into the
            // record, so that validatekinddaten checks what is on the screen. Nothing is stored at
            // this point; only the tab changes.
            refreshactivecontrol();
            kindFrame->getallds(em_kind->bo()->cdsid, em_kind->ds(), true);
            if (!em_kind->validatekinddaten())
                return;
            ++nsubpage;
            openpage(1, false);
            return;
        }
        // This ends the edit of the current step; when saving is refused, the user stays where he
        // is.
        if (!leavepage())
            return;
        if (npage <= 5) {
            // After the mother (sub-step 1 of 2) the father follows, even if the mother was left
            // blank. With "new" passed as false, enterstep opens the stored record if there is a
            // key and a new one if not.
            if (apagecount[npage] > nsubpage) {
                ++nsubpage;
                openpage(npage, false);
                return;
            }
            nsubpage = 1;
            // A user who is denied the fee module goes from step 4 straight to step 6; back()
            // takes the same shortcut the other way.
            openpage(npage == 4 && feedenied() ? 6 : npage + 1, false);
        } else if (npage == 6) {
            openpage(7, false);
        } else if (optWeiteresKind->isChecked()) {
            newkind();
        } else {
            // The number is copied before the window closes, so that no member of the form is read
            // afterwards.
            const qint64 k = nkindnr;
            closeForm();
            formsRegistry().doform(childRecordForm(), {Value(k)});
        }
    }

    void back() override
    {
        // These two steps have no edit to end, so going back needs no save. From step 6 the way
        // leads to step 5, or to step 4 when the fee module is denied.
        if (npage == 7 || npage == 6) {
            nsubpage = 1;
            openpage(npage == 6 && feedenied() ? 4 : npage - 1, false);
            return;
        }
        if (npage == 1) {
            if (nsubpage > 1) {
                --nsubpage;
                openpage(1, false);
            }
            return;
        }
        // Going back saves just as going on does; a refused save keeps the step open.
        if (!closepage())
            return;
        if (nsubpage > 1) {
            --nsubpage;
            openpage(npage, false);
            return;
        }
        // The previous step opens at its last sub-step. With three guardians saved, going back
        // from step 3 leads to the third one and from there to the second.
        const int previous = npage - 1;
        nsubpage = apagecount[previous];
        openpage(previous, false);
    }

    void further()
    {
        // The limit of 10 matches apagekey, whose rows have places for sub-steps 1 to 10.
        // closepage stands last in the condition, so nothing is saved when one of the other tests
        // already refuses.
        if (npage < 2 || npage > 5 || nsubpage >= 10 || !closepage())
            return;
        ++nsubpage;
        openpage(npage, true);
    }

    void finish() override
    {
        // From step 6 on no record is open for editing, so the button just closes the window.
        // Earlier it saves the current step and jumps to step 7, leaving out the steps between.
        if (npage >= 6) {
            closeForm();
            return;
        }
        if (!closepage())
            return;
        nsubpage = 1;
        openpage(7, false);
    }

    void cancel()
    {
        // When the edit cannot be ended, the assistant stays open and the cancelling has no
        // effect.
        if (!closepage(QStringLiteral("PROMPT")))
            return;
        tellkept();
        closeForm();
    }

    // Leaving before the end undoes nothing that was stored: the user is told that the
    // child stays, and as what.
    void tellkept()
    {
        // There is nothing to tell when no child was stored, or when the closing page has been
        // reached and the intake is complete.
        if (nkindnr <= 0 || npage >= 7)
            return;
        // The child is read again from the store, because em_kind may hold input that was
        // discarded a moment ago. The message has to describe what really remains.
        bokind stored;
        if (!stored.read(Value(nkindnr)))
            return;
        const Record &k = stored.ds;
        const QString who = cwc(k.value(QStringLiteral("vorname")).toString().trimmed(),
                                k.value(QStringLiteral("name")).toString().trimmed())
                                .trimmed();
        const QDate from = k.value(QStringLiteral("aufndat")).toDate();
        const QString status = k.value(QStringLiteral("status")).toString().trimmed();
        QString text = QStringLiteral("Die Aufnahme wurde abgebrochen. Die bis hierher gespeicherten Angaben "
                                      "bleiben erhalten.\n\n");
        // The admission is mentioned only with status "+" and a valid date together; otherwise the
        // text says just that the child stays stored.
        if (status == u"+" && from.isValid())
            text += QStringLiteral("Das Kind ") + who + QStringLiteral(" bleibt ab dem ") +
                    from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" aufgenommen.");
        else
            text += QStringLiteral("Das Kind ") + who + QStringLiteral(" bleibt gespeichert.");
        text += QStringLiteral("\n\nÄndern Sie die Angaben des Kindes in der Kinderverwaltung, wenn es nicht "
                               "aufgenommen werden soll.");
        MsgInfo(text);
    }

    int npage = 1;
    int nsubpage = 1;
    bool m_isnew = false;
    bool m_statuspreset = false; // the status is the intake's preset, not the user's choice
    // Numbers of the saved records, 0 while there is none. newkind resets them all, and a new
    // child in step 1 does so again.
    qint64 nkindnr = 0, nerzbernr = 0, ngrukinr = 0, nbuchungnr = 0, nkindbetrnr = 0;
    // Indexed by step, with place 0 unused. newkind sets these counts again for each child, that
    // of step 1 from the tabs really present.
    int apagecount[6] = {0, 3, 2, 1, 1, 1};
    // First index the step, second the sub-step, both counted from 1; 0 stands for not saved.
    // apagekey[2][3], for example, is the link number of the third guardian.
    qint64 apagekey[6][11] = {};
    // The booking module keeps a pointer to this object, so it has to remain a member and must not
    // become a local of buildbu.
    boextkindbelegung boKB;

    QLabel *lblAnweisung = nullptr, *lblHinweis = nullptr, *lblHinweis2 = nullptr, *lblBeitragsInfo = nullptr;
    xeditmodulframe *kindFrame = nullptr, *erzFrame = nullptr, *gruFrame = nullptr, *buFrame = nullptr;
    QTabWidget *kindPages = nullptr;
    emkind *em_kind = nullptr;
    emerzber *em_erz = nullptr;
    emzuordnung *em_gru = nullptr;
    embuchung *em_bu = nullptr;
    QWidget *pgBeitrag = nullptr, *pgVertrag = nullptr, *pgEnde = nullptr;
    // The fee module's agreement page, when the program has one.
    KindRecordPage m_beitrag;
    // The contract print panel, when the program has one.
    KindRecordPage m_vertrag;
    QRadioButton *optWeiteresKind = nullptr, *optVerwaltung = nullptr;
    xbutton *cmdWeitere = nullptr;
};

// The waiting-list criteria that apply to one child.
class sdemWLStatus : public xsubemform
{
public:
    // The dialog works directly on the caller's record, which therefore has to outlive it.
    explicit sdemWLStatus(Record *record) : xsubemform(record)
    {
        presetDialog(*this, QStringLiteral("sdemWLStatus"),
                     QStringLiteral("Kriterien für die Wartelistenpriorität"), Value(false));
        cname = QStringLiteral("sdemWLStatus");
        FormBuilder b(c1);
        auto *text = new QLabel(
            QStringLiteral("Geben Sie hier an, welche Wartelistenkriterien für das Kind zutreffen."), c1);
        text->setWordWrap(true);
        b.add(text);
        // Names and ticks are read by position, so both lists need at least nine entries; Qt's
        // at() does not allow an index beyond the end.
        const QStringList names = waitinglistcriteria();
        const QList<bool> ticks = waitinglistticks(ds->value(QStringLiteral("wlstatus")).toString(),
                                                   ds->value(QStringLiteral("status")).toString());
        for (int i = 0; i < 9; ++i) {
            auto *box = new QCheckBox(names.at(i), c1);
            box->setObjectName(QStringLiteral("chkKriterium%1").arg(i + 1));
            box->setChecked(ticks.at(i));
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // An unnamed criterion keeps its tick without being shown.
            box->setVisible(!names.at(i).isEmpty());
            // Qt sends clicked for the user's action but not for setChecked, so filling in the
            // stored ticks does not mark the dialog as edited.
            connect(box, &QCheckBox::clicked, this, [this] { leditaction = true; });
            // Hidden boxes go into the list as well: storedata reads the ticks by position, and
            // leaving one out would shift the criteria after it.
            boxes << box;
            if (!names.at(i).isEmpty())
                b.add(box);
        }
        const QList<xbutton *> row =
            b.buttons({{QStringLiteral("cmdSetStatus"), QStringLiteral("Wartelistenstatus setzen")}});
        connect(row.first(), &QPushButton::clicked, this, [this] {
            // The wish is noted before the close button is triggered, so that storedata finds it
            // when the dialog closes.
            m_setstatus = true;
            cmdClose->click();
        });
        cmdClose->setText(QStringLiteral("S&chließen"));
    }

    bool storedata() override
    {
        QList<bool> ticks;
        for (QCheckBox *b : boxes)
            ticks << b->isChecked();
        // The ticks of all nine boxes become one string of digits for wlstatus. This changes the
        // record in memory; nothing is written to the database here.
        const QString digits = waitinglistdigits(ticks);
        ds->set(QStringLiteral("wlstatus"), Value(digits));
        // The status takes the first digit: from "25" it becomes "2". With no digits it stays as
        // it was, even if the user asked to set it.
        if (m_setstatus && !digits.isEmpty())
            ds->set(QStringLiteral("status"), Value(digits.left(1)));
        // The wish holds for one store only; a later one without the button leaves the status
        // alone.
        m_setstatus = false;
        return true;
    }

private:
    QList<QCheckBox *> boxes;
    bool m_setstatus = false;
};

} // namespace

bool editwaitinglist(Record &kind)
{
    // The result of edit() is passed on, while the changed values come back in the caller's own
    // record.
    return (new sdemWLStatus(&kind))->edit();
}

void registerIntakeForms(FormFactory &factory)
{
    registerForm<asskinderfassen>(factory, QStringLiteral("asskinderfassen"));
}

} // namespace kita
