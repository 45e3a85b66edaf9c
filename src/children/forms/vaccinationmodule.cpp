/*
 * Builds the panel for measles protection and keeps it in step with oNachweis, which holds the
 * rules while the widgets mirror it. setimpfdaten() loads a record into oNachweis and paints it. A
 * click on a criterion copies the widgets back with fromwidgets(), lets oNachweis apply the tick
 * and repaints; getimpfdaten() writes the result into the record. Loading has to come first,
 * because it sets m_child, which decides whether the child fields are written back. The area "M"
 * given to the constructor hides what concerns children.
 */
#include "children/forms/vaccinationmodule.h"

#include "data/record.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kita {

namespace {

using K = masernnachweis::Kriterium;

const char kTeil1[] =
    "Ein Nachweis über die Erlangung des altersentsprechenden Impfschutzes (mindestens eine "
    "Masernschutzimpfung) wurde spätestens ein Monat nach Vollendung des ersten Lebensjahres "
    "vorgelegt;";
// Shared by three rows: the second sub-item of J0, the one of J1 and the second vaccination under
// J4. A change of the wording shows in all three.
const char kTeil2[] = "Ein Nachweis über die Erlangung/Vervollständigung des vollständigen Impfschutzes "
                      "(mindestens zwei Masernimpfungen) wurde spätestens ein Monat nach Vollendung des "
                      "zweiten Lebensjahres vorgelegt;";
// The limit counts UTF-16 units, as QString::size() does, and not bytes.
const int kZweifelMax = 280;

// The new row belongs to the layout it is added to, so callers fill it and do not delete it.
QHBoxLayout *row(QBoxLayout *into, int indent = 0)
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(indent, 0, 0, 0);
    into->addLayout(h);
    return h;
}

} // namespace

emimpfung::emimpfung(QWidget *parent, const QString &bereich) : xinputcontainer(parent)
{
    setObjectName(QStringLiteral("emImpfung"));
    // A blank area becomes "K" and " m " becomes "M". Only "M" selects the staff layout; other
    // values get the layout for children.
    oNachweis.cbereich = bereich.trimmed().isEmpty() ? QStringLiteral("K") : bereich.trimmed().toUpper();
    const bool staff = oNachweis.cbereich == u"M";
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    // General vaccination protection and early detection (children only).
    ctAllgemein = new QWidget(this);
    ctAllgemein->setObjectName(QStringLiteral("ctAllgemein"));
    {
        auto *g = new QGridLayout(ctAllgemein);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new xinputheader(QStringLiteral("Allgemeiner Impfschutz / Früherkennung"), ctAllgemein),
                     0, 0, 1, 3);
        g->addWidget(
            label(QStringLiteral("lblTetanus"), QStringLiteral("Datum der letzten Tetanusimpfung"), false), 1,
            0);
        txtTetanus = datebox(QStringLiteral("txtTetanus"), false);
        txtTetanus->check([](InputControl &c) {
            const QDate d = c.value().toDate();
            // The date is optional and may be today; tomorrow is refused.
            if (d.isValid() && d > appContext().today())
                return MsgInfo(QStringLiteral("Das Impfdatum kann nicht in der Zukunft liegen!"));
            return true;
        });
        g->addWidget(txtTetanus, 1, 1);
        chbNachweisU =
            new xcheckbox(QStringLiteral("chbNachweisU"),
                          QStringLiteral("Nachweis Früherkennungsuntersuchungen erbracht"), ctAllgemein);
        chbNachwImpf =
            new xcheckbox(QStringLiteral("chbNachwImpf"),
                          QStringLiteral("Nachweis über Impfschutz oder Impfberatung erbracht"), ctAllgemein);
        chbNachwImpf->setToolTip(QStringLiteral("Nachweis gem. § 34 Abs. 10a Infektionsschutzgesetz"));
        chbNachweisU->lsetdefaultvalue = chbNachwImpf->lsetdefaultvalue = false;
        g->addWidget(chbNachweisU, 2, 0, 1, 3);
        g->addWidget(chbNachwImpf, 3, 0, 1, 3);
        g->setColumnStretch(2, 1);
    }
    lay->addWidget(ctAllgemein);

    // The switch between the two pages.
    {
        auto *h = row(lay);
        h->addWidget(label(QStringLiteral("lblAnforderungen"),
                           QStringLiteral("Die Anforderungen zum Masernschutz sind:"), false));
        chbJa = new xcheckbox(QStringLiteral("chbJa"), QStringLiteral("erfüllt"), this);
        chbNein = new xcheckbox(QStringLiteral("chbNein"), QStringLiteral("nicht erfüllt"), this);
        for (xcheckbox *b : {chbJa, chbNein}) {
            b->lsetdefaultvalue = false;
            h->addWidget(b);
        }
        h->addStretch(1);
        // clicked comes from the user and not from setChecked(), so mirroring the opposite box
        // here cannot call its handler in turn. oNachweis decides the state of both switches.
        // Unticking leaves the visible page as it is; only ticking turns to the matching page.
        connect(chbJa, &QCheckBox::clicked, this, [this](bool on) {
            oNachweis.setswitch(true, on);
            chbNein->setChecked(oNachweis.lnichterfuellt);
            if (on)
                togglejanein(true);
        });
        connect(chbNein, &QCheckBox::clicked, this, [this](bool on) {
            oNachweis.setswitch(false, on);
            chbJa->setChecked(oNachweis.lerfuellt);
            if (on)
                togglejanein(false);
        });
    }

    pgfStatus = new QStackedWidget(this);
    pgfStatus->setObjectName(QStringLiteral("pgfStatus"));
    lay->addWidget(pgfStatus);

    // The fulfilled criteria.
    pageJa = new QWidget(pgfStatus);
    pageJa->setObjectName(QStringLiteral("pageJa"));
    {
        auto *v = new QVBoxLayout(pageJa);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new xinputheader(
            QStringLiteral(
                "Die Anforderungen gemäß § 20 Absatz 9 IfSG zum Masernschutz sind formal erfüllt durch:"),
            pageJa));
        // Builds one indented sub-item: box, caption, "am:" and date. The names follow from the
        // box name, so chbJ0Teil1 gives lblJ0Teil1 and lblAmJ0Teil1. The four widgets are returned
        // in group, because applyenabled() switches them together and the staff layout hides them
        // together.
        const auto subitem = [&](const QString &box, const QString &date, xcheckbox *&chb, xdatetextbox *&txt,
                                 const char *caption, QList<QWidget *> &group) {
            auto *h = row(v, 24);
            chb = new xcheckbox(box, QString(), pageJa);
            chb->lsetdefaultvalue = false;
            QLabel *l = label(QStringLiteral("lbl") + box.mid(3), QString::fromUtf8(caption), true);
            l->setProperty("box", QVariant::fromValue<QObject *>(chb));
            l->installEventFilter(this);
            QLabel *am = label(QStringLiteral("lblAm") + box.mid(3), QStringLiteral("am:"), false);
            txt = datebox(date, false);
            h->addWidget(chb, 0, Qt::AlignTop);
            h->addWidget(l, 1);
            h->addWidget(am, 0, Qt::AlignTop);
            h->addWidget(txt, 0, Qt::AlignTop);
            group = {chb, l, am, txt};
        };
        // chk is indexed by the criterion. The loops from 0 to Anzahl - 1 here, in fromwidgets()
        // and in towidgets() use each entry without a null test, so a new criterion needs its box
        // before the clicks are connected.
        chk[K::J0] = criterion(pageJa, v, QStringLiteral("chbJ0"),
                               QStringLiteral("Kein Nachweis, da Kind jünger als 12 Monate"));
        subitem(QStringLiteral("chbJ0Teil1"), QStringLiteral("txtJ0Impf1"), chbJ0Teil1, txtJ0Impf1, kTeil1,
                m_j0sub1);
        subitem(QStringLiteral("chbJ0Teil2"), QStringLiteral("txtJ0Impf2"), chbJ0Teil2, txtJ0Impf2, kTeil2,
                m_j0sub2);
        chk[K::J1] =
            criterion(pageJa, v, QStringLiteral("chbJ1"),
                      QStringLiteral("Nachweis über 1 Masernimpfung bei Kindern jünger als 24 Monate"));
        subitem(QStringLiteral("chbJ1Teil2"), QStringLiteral("txtJ1Impf2"), chbJ1Teil2, txtJ1Impf2, kTeil2,
                m_j1sub);
        chk[K::J2] = criterion(
            pageJa, v, QStringLiteral("chbJ2"),
            staff
                ? QStringLiteral("Nachweis über zwei Masernimpfungen")
                : QStringLiteral(
                      "Nachweis über 2 Masernimpfungen für Erwachsene und Kinder (in der Regel ab 2 Jahre)"));
        chk[K::J3] =
            criterion(pageJa, v, QStringLiteral("chbJ3"),
                      QStringLiteral("Ärztliche Bescheinigung, dass eine Immunität gegen Masern besteht, "
                                     "weshalb kein Impfnachweis erforderlich ist."));
        chk[K::J4] =
            criterion(pageJa, v, QStringLiteral("chbJ4"),
                      QStringLiteral("Ärztliche Bescheinigung über eine dauerhafte oder vorübergehende "
                                     "medizinische Kontraindikation, aufgrund derer eine "
                                     "Masernschutzimpfung (derzeit) nicht gegeben werden darf."));
        {
            auto *h = row(v, 24);
            chbJ4Weggefallen =
                new xcheckbox(QStringLiteral("chbJ4Weggefallen"),
                              QStringLiteral("Der Grund der Kontraindikation ist zum"), pageJa);
            chbJ4Weggefallen->lsetdefaultvalue = false;
            // A planned date: true permits one in the future, unlike the vaccination dates around
            // it.
            txtJ4MoeglAb = datebox(QStringLiteral("txtJ4MoeglAb"), true);
            h->addWidget(chbJ4Weggefallen);
            h->addWidget(txtJ4MoeglAb);
            h->addWidget(label(QStringLiteral("lblJ4Weggefallen"), QStringLiteral("weggefallen."), false));
            h->addStretch(1);
        }
        {
            auto *h = row(v, 24);
            h->addWidget(label(QStringLiteral("lblJ4Impf2"), QString::fromUtf8(kTeil2), true), 1);
            h->addWidget(label(QStringLiteral("lblAmJ4Impf2"), QStringLiteral("am:"), false), 0,
                         Qt::AlignTop);
            txtJ4Impf2 = datebox(QStringLiteral("txtJ4Impf2"), false);
            h->addWidget(txtJ4Impf2, 0, Qt::AlignTop);
        }
        chk[K::J5] =
            criterion(pageJa, v, QStringLiteral("chbJ5"),
                      QStringLiteral("Bescheinigung einer Behörde oder einer anderen Einrichtung, dass "
                                     "eine ärztliche Bescheinigung über altersentsprechenden "
                                     "ausreichenden Impfschutz, Immunität oder dauerhafte "
                                     "Kontraindikation bereits vorgelegt wurde."));
        v->addWidget(
            label(QStringLiteral("lblKeineMeldung"),
                  QStringLiteral("Eine Meldung an das zuständige Gesundheitsamt ist in den genannten "
                                 "Fällen nicht erforderlich."),
                  true));
        v->addStretch(1);
    }
    pgfStatus->addWidget(pageJa);

    // The criteria of a missing or doubtful proof.
    pageNein = new QWidget(pgfStatus);
    pageNein->setObjectName(QStringLiteral("pageNein"));
    {
        auto *v = new QVBoxLayout(pageNein);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new xinputheader(
            QStringLiteral("Die Anforderungen gemäß § 20 Absatz 9 IfSG zum Masernschutz sind nicht erfüllt"),
            pageNein));
        chk[K::N1] =
            criterion(pageNein, v, QStringLiteral("chbN1"),
                      QStringLiteral("Es wurde bis einschließlich 31.07.2022 kein Nachweis erbracht. Die "
                                     "o.g. Person ist allerdings bereits vor dem 01.03.2020 in der "
                                     "Einrichtung tätig oder wird dort betreut."));
        chk[K::N2] =
            criterion(pageNein, v, QStringLiteral("chbN2"),
                      QStringLiteral("Es wurde ein Nachweis vorgelegt. Diesbezüglich bestehen jedoch "
                                     "folgende Zweifel an der Echtheit oder inhaltlichen Richtigkeit"));
        edtZweifel = new xeditbox(QStringLiteral("edtZweifel"), pageNein);
        edtZweifel->lsetdefaultvalue = false;
        edtZweifel->setFixedHeight(48);
        // setPlainText() emits textChanged again from inside this handler. The shortened text is
        // within the limit, so the nested call returns at once and the recursion ends after one
        // step.
        connect(edtZweifel, &QPlainTextEdit::textChanged, this, [this] {
            const QString t = edtZweifel->toPlainText();
            if (t.size() <= kZweifelMax)
                return;
            // Of a pasted text of 300 characters the first 280 stay. Replacing the text puts the
            // cursor at the start, so it is moved to the end for the user to go on.
            edtZweifel->setPlainText(t.left(kZweifelMax));
            edtZweifel->moveCursor(QTextCursor::End);
        });
        {
            auto *h = row(v, 24);
            h->addWidget(edtZweifel);
        }
        chk[K::N4] =
            criterion(pageNein, v, QStringLiteral("chbN4"),
                      QStringLiteral("Die Nachkontrolle aufgrund altersbedingt unvollständigem "
                                     "Impfschutz oder einem vorübergehenden Hinderungsgrund war zum"));
        {
            auto *h = row(v, 24);
            txtN4Faellig = datebox(QStringLiteral("txtN4Faellig"), true);
            h->addWidget(txtN4Faellig);
            h->addWidget(label(QStringLiteral("lblN4Faellig"), QStringLiteral("fällig."), false));
            h->addStretch(1);
        }
        {
            auto *h = row(v);
            h->addWidget(label(QStringLiteral("lblMeldDat"),
                               QStringLiteral("Eine Meldung an das zuständige Gesundheitsamt erfolgte am"),
                               false));
            txtMeldDat = datebox(QStringLiteral("txtMeldDat"), false);
            h->addWidget(txtMeldDat);
            h->addStretch(1);
        }
        v->addWidget(
            new xinputheader(QStringLiteral("Die Anforderungen gemäß § 20 Absatz 9 IfSG zum Masernschutz "
                                            "sind nicht erfüllt (gilt nur für Neuaufnahmen)"),
                             pageNein));
        chk[K::N6] = criterion(pageNein, v, QStringLiteral("chbN6"),
                               QStringLiteral("Es konnte kein Nachweis erbracht werden."));
        for (const char *note :
             {"Trotz Aufforderung der Einrichtung wurde ein Nachweis über ausreichenden "
              "Masernschutz nicht innerhalb eines Monats vorgelegt.",
              "Die Person kann deswegen nicht in die Einrichtung aufgenommen (Tätigkeit bzw. "
              "Betreuung) werden.",
              "Es bedarf daneben keiner Meldung an das Gesundheitsamt."}) {
            // These notes pass an empty name, so label() sets no object name and they cannot be
            // looked up by one.
            auto *h = row(v, 24);
            h->addWidget(label(QString(), QString::fromUtf8(note), true));
        }
        chk[K::N7] = criterion(
            pageNein, v, QStringLiteral("chbN7"),
            QStringLiteral("Kein Nachweis erbracht. Aufnahme erfolgte aber, da Kind schulpflichtig"));
        chk[K::N7]->setToolTip(QStringLiteral(
            "Eine Person, die der gesetzlichen Schulpflicht unterliegt, darf auch ohne Nachweis im "
            "Sinne von § 20 Abs. 9 IfSG in Gemeinschaftseinrichtungen betreut werden. Diese "
            "Ausnahme gilt nur für Einrichtungen nach § 33 Nr. 3 IfSG (Schulen und sonstige "
            "Ausbildungseinric"));
        chk[K::N8] =
            criterion(pageNein, v, QStringLiteral("chbN8"),
                      QStringLiteral("Es wurde kein Nachweis erbracht. Die Neuaufnahme erfolgte aber, da "
                                     "zum Aufnahmezeitpunkt eine Ausnahme der obersten Landesbehörde wegen "
                                     "eines Lieferengpasses von Impfstoff galt."));
        v->addStretch(1);
    }
    pgfStatus->addWidget(pageNein);

    lblStatusInfo = label(QStringLiteral("lblStatusInfo"), QString(), true);
    // showimpfstatus() colours the label through its palette; without the automatic fill the
    // background colour would not be painted.
    lblStatusInfo->setAutoFillBackground(true);
    lblStatusInfo->setContentsMargins(6, 4, 6, 4);
    lblStatusInfo->hide();
    lay->addWidget(lblStatusInfo);
    {
        auto *h = row(lay);
        h->addWidget(label(QStringLiteral("lblStatDat"),
                           QStringLiteral("Letzte Änderung des Masern-Impfstatus"), false));
        // Display only: the date is filled from the loaded record in setimpfdaten() and is not
        // read back from this box.
        txtStatDat = datebox(QStringLiteral("txtStatDat"), false);
        txtStatDat->setReadOnly(true);
        txtStatDat->setFocusPolicy(Qt::NoFocus);
        h->addWidget(txtStatDat);
        h->addStretch(1);
    }
    lay->addStretch(1);

    // Criteria clicks.
    for (int i = 0; i < masernnachweis::Anzahl; ++i) {
        const auto k = K(i);
        connect(chk[k], &QCheckBox::clicked, this, [this, k](bool on) {
            // The order matters. fromwidgets() first saves the dates, texts and switches the user
            // has entered, which towidgets() would otherwise overwrite with older values. toggle()
            // then applies the click to the complete state, and enabling and status line follow
            // from the result.
            fromwidgets();
            oNachweis.toggle(k, on);
            towidgets();
            applyenabled();
            showimpfstatus();
        });
    }

    // The widgets are hidden and not removed, because fromwidgets() and towidgets() go on using
    // them for staff too.
    if (staff) {
        for (QWidget *w : m_j0sub1 + m_j0sub2 + m_j1sub)
            w->hide();
        for (K k : {K::J0, K::J1, K::N7}) {
            chk[k]->hide();
            // The caption is a separate label and has to be hidden with its box. It is found by
            // the name criterion() gave it: chbN7 leads to lblN7.
            if (auto *l = findChild<QLabel *>(QStringLiteral("lbl") + chk[k]->objectName().mid(3)))
                l->hide();
        }
        ctAllgemein->hide();
    }
    // The panel starts on the page of fulfilled criteria. oNachweis is told as well, so page and
    // state agree before a record is loaded.
    togglejanein(true);
    applyenabled();
}

// The label starts as a child of the panel and moves to the page when its layout is installed
// there. It stays a descendant either way, so findChild() on the panel reaches it by name.
QLabel *emimpfung::label(const QString &name, const QString &caption, bool wrap)
{
    auto *l = new xlabel(caption, this);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setWordWrap(wrap);
    return l;
}

xdatetextbox *emimpfung::datebox(const QString &name, bool future)
{
    auto *d = new xdatetextbox(name, this);
    d->lsetdefaultvalue = false;
    d->setFixedWidth(90);
    // Proofs lie in the past; the contraindication and follow-up dates may reach to the
    // end of next year.
    d->lnofuturedate = !future;
    d->nplusyears = future ? 1 : 0;
    d->nminusyears = 20;
    // A changed date goes into oNachweis and renews the status line. Ticks and enabling are not
    // repainted, and a box left without a change does nothing. The check accepts the value in both
    // cases.
    d->check([this](InputControl &c) {
        if (c.valuechanged()) {
            fromwidgets();
            showimpfstatus();
        }
        return true;
    });
    return d;
}

// Puts a box without text beside a wrapping label, because a long caption has to break over
// several lines. into has to be a QBoxLayout, since the cast below does not test it. The label
// gets the box name with "lbl" in front, which applyenabled() relies on.
xcheckbox *emimpfung::criterion(QWidget *page, QLayout *into, const QString &name, const QString &caption)
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    auto *box = new xcheckbox(name, QString(), page);
    box->lsetdefaultvalue = false;
    QLabel *l = label(QStringLiteral("lbl") + name.mid(3), caption, true);
    // Stored as a QObject pointer because eventFilter() asks for exactly that type; with another
    // type the lookup would give null and clicks on the caption would do nothing.
    l->setProperty("box", QVariant::fromValue<QObject *>(box));
    l->installEventFilter(this);
    h->addWidget(box, 0, Qt::AlignTop);
    h->addWidget(l, 1);
    static_cast<QBoxLayout *>(into)->addLayout(h);
    return box;
}

bool emimpfung::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a criterion's caption clicks its box.
    if (event->type() == QEvent::MouseButtonRelease) {
        // An object without the property gives null here, and the event goes on to the base class.
        auto *box = qobject_cast<xcheckbox *>(watched->property("box").value<QObject *>());
        // A caption cannot tick a criterion that the age rule has disabled or that the staff
        // layout hides.
        if (box && box->isEnabled() && box->isVisible()) {
            box->setFocus();
            // click() emits clicked just as the mouse would, so the rules of the criterion run;
            // setChecked() would change the tick alone.
            box->click();
            return true;
        }
    }
    return xinputcontainer::eventFilter(watched, event);
}

// Copies the raw state of the widgets without applying a rule. The tetanus date and the two child
// proofs are not part of oNachweis; setimpfdaten() and getimpfdaten() handle them directly. A new
// field of oNachweis that is shown needs a line here and one in towidgets(), or the next repaint
// loses the input.
void emimpfung::fromwidgets()
{
    masernnachweis &n = oNachweis;
    for (int i = 0; i < masernnachweis::Anzahl; ++i)
        n.ticked[i] = chk[i]->isChecked();
    n.lerfuellt = chbJa->isChecked();
    n.lnichterfuellt = chbNein->isChecked();
    n.lj0teil1 = chbJ0Teil1->isChecked();
    n.lj0teil2 = chbJ0Teil2->isChecked();
    n.lj1teil2 = chbJ1Teil2->isChecked();
    n.lj4weggefallen = chbJ4Weggefallen->isChecked();
    n.dj0impfung1 = txtJ0Impf1->value().toDate();
    n.dj0impfung2 = txtJ0Impf2->value().toDate();
    n.dj1impfung2 = txtJ1Impf2->value().toDate();
    n.dj4moeglichab = txtJ4MoeglAb->value().toDate();
    n.dj4impfung2 = txtJ4Impf2->value().toDate();
    n.dn4faellig = txtN4Faellig->value().toDate();
    n.dmeldung = txtMeldDat->value().toDate();
    n.zweifel = edtZweifel->toPlainText();
}

// The counterpart of fromwidgets(). setChecked() does not emit clicked, so painting the ticks does
// not start the click handlers again.
void emimpfung::towidgets()
{
    const masernnachweis &n = oNachweis;
    for (int i = 0; i < masernnachweis::Anzahl; ++i)
        chk[i]->setChecked(n.ticked[i]);
    chbJa->setChecked(n.lerfuellt);
    chbNein->setChecked(n.lnichterfuellt);
    chbJ0Teil1->setChecked(n.lj0teil1);
    chbJ0Teil2->setChecked(n.lj0teil2);
    chbJ1Teil2->setChecked(n.lj1teil2);
    chbJ4Weggefallen->setChecked(n.lj4weggefallen);
    txtJ0Impf1->setValue(Value(n.dj0impfung1));
    txtJ0Impf2->setValue(Value(n.dj0impfung2));
    txtJ1Impf2->setValue(Value(n.dj1impfung2));
    txtJ4MoeglAb->setValue(Value(n.dj4moeglichab));
    txtJ4Impf2->setValue(Value(n.dj4impfung2));
    txtN4Faellig->setValue(Value(n.dn4faellig));
    txtMeldDat->setValue(Value(n.dmeldung));
    // An equal text is left alone, so a tick elsewhere does not rewrite the field the user has
    // been typing in.
    if (edtZweifel->toPlainText() != n.zweifel)
        edtZweifel->setValue(Value(n.zweifel));
    // The visible page follows oNachweis, so a change of state made there can also turn the page.
    pgfStatus->setCurrentWidget(n.pageja() ? pageJa : pageNein);
}

// Derives what can be used from oNachweis and not from the boxes, so it has to run after the state
// was updated. The text for doubts opens only with N2 ticked, the due date only with N4.
void emimpfung::applyenabled()
{
    const masernnachweis &n = oNachweis;
    edtZweifel->setEnabled(n.ticked[K::N2]);
    txtN4Faellig->setEnabled(n.ticked[K::N4]);
    // J0 and J1 depend on flags held in oNachweis. Box and caption are switched together, so a
    // criterion that is not available looks greyed as a whole.
    for (K k : {K::J0, K::J1}) {
        const bool on = k == K::J0 ? n.lj0enabled : n.lj1enabled;
        chk[k]->setEnabled(on);
        if (auto *l = findChild<QLabel *>(QStringLiteral("lbl") + chk[k]->objectName().mid(3)))
            l->setEnabled(on);
    }
    // Both conditions are needed: a ticked J0 whose flag is off keeps its sub-items disabled, and
    // so does an available J0 that is not ticked.
    for (QWidget *w : m_j0sub1 + m_j0sub2)
        w->setEnabled(n.lj0enabled && n.ticked[K::J0]);
    for (QWidget *w : m_j1sub)
        w->setEnabled(n.lj1enabled && n.ticked[K::J1]);
}

// Loads the state from ods and repaints the panel. dGebDatum is used only for a record without the
// field tetanus; a child's birth date is taken from the record itself.
void emimpfung::setimpfdaten(const Record &ods, const QDate &dGebDatum)
{
    // The fields of the record decide this, not the area given to the constructor. getimpfdaten()
    // uses the same answer, so the child fields are written only when the loaded record had the
    // field tetanus.
    m_child = ods.has(QStringLiteral("tetanus"));
    const auto date = [&](const char *f) { return ods.value(QString::fromLatin1(f)).toDate(); };
    MasernDaten d;
    d.ismstatus = ods.value(QStringLiteral("ismstatus")).toString();
    d.nachwmimpf = ods.value(QStringLiteral("nachwmimpf")).toBool();
    d.ism1dat = date("ism1dat");
    d.ism2dat = date("ism2dat");
    d.ismmoeglab = date("ismmoeglab");
    d.ismmelddat = date("ismmelddat");
    d.ismstatdat = date("ismstatdat");
    d.ismzweifel = ods.value(QStringLiteral("ismzweifel")).toString();
    d.ismfrist = ods.value(QStringLiteral("ismfrist")).toInt();
    // The entry date has a different field in each kind of record: aufndat for a child, eintrdatum
    // for staff. The leaving date is austrdat in both.
    if (m_child)
        oNachweis.load(d, date("gebdatum"), date("aufndat"), date("austrdat"));
    else
        oNachweis.load(d, dGebDatum, date("eintrdatum"), date("austrdat"));
    // Shows the date of the last change as it was stored, before an edit can affect it.
    txtStatDat->setValue(Value(d.ismstatdat));
    if (m_child) {
        const QDate tetanus = date("tetanus");
        // The region version T records no tetanus date, but shows one that is there.
        const bool hide = opt::cgebietsversion.value().toString().trimmed() == u"T" && !tetanus.isValid();
        // With region T and no date, box and caption disappear; with region T and a stored date,
        // or with another region, both are shown. Setting the visibility on each load matters,
        // because the panel can receive another record later.
        txtTetanus->setVisible(!hide);
        if (auto *l = findChild<QLabel *>(QStringLiteral("lblTetanus")))
            l->setVisible(!hide);
        txtTetanus->setValue(Value(tetanus));
        chbNachweisU->setChecked(ods.value(QStringLiteral("nachweisu")).toBool());
        chbNachwImpf->setChecked(ods.value(QStringLiteral("nachwimpf")).toBool());
    }
    // From here on the widgets show what load() made of the data, so a later fromwidgets() starts
    // from a matching state.
    towidgets();
    applyenabled();
    showimpfstatus();
}

// Fills ods from the current input and reports whether a criterion is missing. The fields are set
// before that test, so ods is already changed when the message appears and the caller has to go by
// the return value.
bool emimpfung::getimpfdaten(Record &ods)
{
    fromwidgets();
    bool incomplete = false;
    const MasernDaten d = oNachweis.written(&incomplete);
    ods.set(QStringLiteral("ismstatus"), Value(d.ismstatus));
    ods.set(QStringLiteral("nachwmimpf"), Value(d.nachwmimpf));
    ods.set(QStringLiteral("ismmoeglab"), Value(d.ismmoeglab));
    ods.set(QStringLiteral("ism1dat"), Value(d.ism1dat));
    ods.set(QStringLiteral("ism2dat"), Value(d.ism2dat));
    ods.set(QStringLiteral("ismmelddat"), Value(d.ismmelddat));
    ods.set(QStringLiteral("ismzweifel"), Value(d.ismzweifel));
    ods.set(QStringLiteral("ismstatdat"), Value(d.ismstatdat));
    // For a record loaded without these fields nothing is added to ods.
    if (m_child) {
        ods.set(QStringLiteral("tetanus"), Value(txtTetanus->value().toDate()));
        ods.set(QStringLiteral("nachweisu"), Value(chbNachweisU->isChecked()));
        ods.set(QStringLiteral("nachwimpf"), Value(chbNachwImpf->isChecked()));
    }
    if (incomplete)
        return MsgInfo(QStringLiteral("Sie haben angegeben, dass die Anforderungen zum Masernschutz erfüllt "
                                      "sind.\n\nBitte wählen Sie das zutreffende Kriterium dazu aus."));
    return true;
}

// The widgets are read first, so the answer includes input that has not been saved yet.
QString emimpfung::getimpfstatus()
{
    fromwidgets();
    return oNachweis.getimpfstatus();
}

// Works on oNachweis as it stands; a caller with new input in the widgets has to run fromwidgets()
// before. Text and colours come from the same status info, which is also kept in the members.
void emimpfung::showimpfstatus()
{
    cstatusinfo = oNachweis.statusinfo();
    const MasernFarbe f = masernFarbe(cstatusinfo, oNachweis.getimpfstatus());
    cstatusinfocolorid = f.colorid;
    // The top byte makes the colour opaque: 0xFFCC00 becomes 0xFFFFCC00.
    nstatusinfocolor = 0xFF000000u | f.background;
    lblStatusInfo->setText(masernStatusText(cstatusinfo));
    QPalette p = lblStatusInfo->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(nstatusinfocolor));
    p.setColor(QPalette::WindowText, QColor::fromRgb(0xFF000000u | f.text));
    lblStatusInfo->setPalette(p);
    // Without a status info the label is hidden, so no empty coloured bar remains.
    lblStatusInfo->setVisible(!cstatusinfo.isEmpty());
}

// Sets or clears one criterion from code, named by section and number. Both texts are trimmed and
// the case of the section is ignored. A combination that is not known ticks nothing and only has
// the age rule applied.
void emimpfung::togglestatus(const QString &csect, const QString &citem, bool lsetitem)
{
    const QString s = csect.trimmed().toUpper();
    const int item = citem.trimmed().toInt();
    int k = -1;
    // J with 3 gives J0 + 3, which is J3, so J0 to J5 have to stay consecutive in the enumeration.
    // J0 itself is reached with 6, because a text that is not a number converts to 0 and must not
    // select it. O gives N6 whatever the number is.
    if (s == u"J")
        k = item == 6 ? K::J0 : item >= 1 && item <= 5 ? K::J0 + item : -1;
    else if (s == u"O")
        k = K::N6;
    else if (s == u"N")
        k = item == 1   ? K::N1
            : item == 2 ? K::N2
            : item == 4 ? K::N4
            : item == 7 ? K::N7
            : item == 8 ? K::N8
                        : -1;
    // Input not yet copied is taken over first, as in the click handler, or the repaint below
    // would discard it.
    fromwidgets();
    if (k >= 0)
        oNachweis.toggle(K(k), lsetitem);
    else
        oNachweis.applyagerule();
    towidgets();
    applyenabled();
    showimpfstatus();
}

// Turns the page in oNachweis and on the screen together. Switching the stack alone would not
// last, because towidgets() chooses the page from oNachweis.
void emimpfung::togglejanein(bool lErfuellt)
{
    oNachweis.setpage(lErfuellt);
    pgfStatus->setCurrentWidget(lErfuellt ? pageJa : pageNein);
}

} // namespace kita
