/*
 * Builds a panel that edits one address record and an edit module that keeps an address in step
 * with the record owning it. Both get their address module from the same helper. In the panel, the
 * constructor creates the fields, installs the double-click filter on them and then sets the
 * hooks: phones are unpacked after the dataset is set up and packed again before a save, and the
 * children are read after the address. In the linked module, the owner's dataset events drive the
 * address, which is saved first and whose key then goes into the owner's adrnr.
 */
#include "ui/forms/addressblock.h"

#include "data/bofactory.h"
#include "data/record.h"
#include "data/session.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/smallboxes.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/params.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kita {

namespace {

// The address business object; its keys come from the client's key counter.
std::unique_ptr<xbo> addressBo()
{
    // The registered class comes first, the plain catalogue object for "ad" second. Both can fail,
    // so the result may be null. A key mode the object already brings along is kept; "Md" just
    // fills an empty one.
    std::unique_ptr<xbo> bo = boFactory().create(QStringLiteral("boAdresse"));
    if (!bo)
        bo = BoFactory::catalogueBo(QStringLiteral("ad"));
    if (bo && bo->cautokeymode.isEmpty())
        bo->cautokeymode = QStringLiteral("Md");
    return bo;
}

std::unique_ptr<xeditmodul> addressModule()
{
    auto m = std::make_unique<xeditmodul>(addressBo());
    m->lallcontrolsinmodul = true;
    return m;
}

} // namespace

// ---------------------------------------------------------------- address block

adrblock::adrblock(const QString &name, QWidget *parent, bool compact)
    : xeditmodulframe(addressModule(), parent)
{
    // The object name is more than a label: eventFilter passes it to movevalue as the panel name,
    // so blocks shown side by side need different names.
    setObjectName(name);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lblCaption = new xgrouplabel(QStringLiteral("Adresse 2"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lay->addWidget(lblCaption);
    auto *body = new QWidget(this);
    lay->addWidget(body);
    FormBuilder b(body, QStringLiteral("adressen"));
    b.text(QStringLiteral("txtAnrede"), QStringLiteral("Anrede"), QStringLiteral("anrede"));
    b.text(QStringLiteral("txtTitel"), QStringLiteral("Titel"), QStringLiteral("titel"));
    b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    b.text(QStringLiteral("txtVorname"), QStringLiteral("Vorname"), QStringLiteral("vorname"));
    if (!compact) {
        b.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"));
        b.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtung"), QStringLiteral("einrichtng"));
        b.text(QStringLiteral("txtBeruf"), QStringLiteral("Beruf"), QStringLiteral("beruf"));
    }
    b.text(QStringLiteral("txtStrasse"), QStringLiteral("Straße"), QStringLiteral("strasse")).maxLen(40);
    b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil")).maxLen(40);
    Anschrift = &b.field(QStringLiteral("PLZ/Ort"), new xplzorttextbox(QStringLiteral("Anschrift"), body));
    b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
    // Builds one row of kind and number and stores both controls through the two pointers, because
    // splitphones and joinphones need them later. The suffix "1" gives txtTelTyp1 and txtVarTel1.
    // The number box gets no control source, since both rows share the packed fields telbez and
    // telnum.
    auto phone = [&](const QString &n, const QString &kind, xtxtteltyp **type, xtextbox **number) {
        auto *row = new QWidget(body);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        *type = new xtxtteltyp(QStringLiteral("txtTelTyp") + n, kind, row);
        // The block splits and joins the phone fields itself.
        (*type)->cdsfield.clear();
        (*type)->setFixedWidth((*type)->fontMetrics().horizontalAdvance(QStringLiteral("Tel-Privat__")));
        *number = new xtextbox(QStringLiteral("txtVarTel") + n, row);
        h->addWidget(*type);
        h->addWidget(*number, 1);
        b.field(QStringLiteral("Telefon ") + n, row);
    };
    phone(QStringLiteral("1"), QStringLiteral("Tel-Privat"), &txtTelTyp1, &txtVarTel1);
    phone(QStringLiteral("2"), QStringLiteral("Handy"), &txtTelTyp2, &txtVarTel2);
    if (!compact)
        b.text(QStringLiteral("txtFax"), QStringLiteral("Fax"), QStringLiteral("fax"));
    txtEMail = &b.field(QStringLiteral("E-Mail"), new xemailtextbox(QStringLiteral("txtEMail"), body));
    QList<QWidget *> silent; // fields whose double click hands nothing on
    if (compact) {
        silent << &b.field(
            QStringLiteral("Staatsang."),
            new xuniversalcombobox(QStringLiteral("cbo_ad_staatsang_st"), body, QString(), false));
        silent << &b.field(
            QStringLiteral("2. Staatsang."),
            new xuniversalcombobox(QStringLiteral("cbo_ad_doppstaat_st"), body, QString(), false));
        b.stretch();
    } else {
        buildfull(b, body, lay);
    }
    // Runs after every field exists, including those of buildfull. The search is recursive, so it
    // also reaches the inner boxes of the postcode-town and bank controls. Fields in silent get no
    // filter and keep their normal double click.
    for (QWidget *w : findChildren<QWidget *>())
        if (inputControlOf(w) && !silent.contains(w))
            w->installEventFilter(this);
    // A QPlainTextEdit receives its mouse events on the viewport, not on itself, so a filter on
    // the edit box alone would miss the double click. eventFilter maps the viewport back to its
    // box.
    for (QPlainTextEdit *w : findChildren<QPlainTextEdit *>())
        w->viewport()->installEventFilter(this);

    xeditmodul *m = em();
    // The phone boxes are bound to no field, so they have to be filled from the record here.
    m->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
        splitphones();
        return true;
    });
    // The children come from other tables and depend on the address number, so they are read again
    // with each address.
    m->sethook(xeditmodul::Hook::AfterReadDataset, [this](xeditmodul &) {
        fillchildren();
        return true;
    });
    // Without this, a new address would still show the children of the one displayed before. The
    // compact block has no such box, hence the test.
    m->sethook(xeditmodul::Hook::AfterNewDataset, [this](xeditmodul &) {
        if (txtKinder)
            txtKinder->setValue(Value(QString()));
        return true;
    });
    // The packing must happen before the save, or numbers typed into the boxes would not reach the
    // record.
    m->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &) {
        joinphones();
        return true;
    });
    bindControls();
    expand(false);
}

void adrblock::buildfull(FormBuilder &b, QWidget *body, QVBoxLayout *lay)
{
    txtWebsite = &b.field(QStringLiteral("Webseite"), new xurltextbox(QStringLiteral("txtWebsite"), body));
    txtWebsite->setField(QStringLiteral("website"));
    b.column();
    b.text(QStringLiteral("txtKontoinh"), QStringLiteral("Kontoinhaber"), QStringLiteral("kontoinh"));
    b.date(QStringLiteral("txtGebDatum"), QStringLiteral("Geb.-Datum"), QStringLiteral("gebdatum"));
    b.field(QString(), new xcheckbox(QStringLiteral("chbaktiv"), QStringLiteral("Aktiv"), body))
        .controlsource = QStringLiteral("aktiv");
    b.field(QString(), new xcheckbox(QStringLiteral("chbwegfall"), QStringLiteral("Weggefallen"), body))
        .controlsource = QStringLiteral("wegfall");
    b.date(QStringLiteral("txtWegfallam"), QStringLiteral("Weggefallen am"), QStringLiteral("wegfallam"));
    b.text(QStringLiteral("txtWegfgrund"), QStringLiteral("Grund"), QStringLiteral("wegfgrund"));
    b.field(QStringLiteral("Familienstand"),
            new xuniversalcombobox(QStringLiteral("cbo_ad_famstand_fs"), body));
    b.field(QStringLiteral("Konfession"),
            new xuniversalcombobox(QStringLiteral("cbo_ad_konfess_ko"), body, QString(), false));
    b.field(QStringLiteral("Adress-Nr."), new xtextbox(QStringLiteral("Xtextbox3"), body)).controlsource =
        QStringLiteral("adrnr");
    b.field(QStringLiteral("Portal-ID"), new xtextbox(QStringLiteral("Xtextbox4"), body)).controlsource =
        QStringLiteral("klguid");
    b.field(QStringLiteral("Xdatetextbox1"), QStringLiteral("Angelegt"), QStringLiteral("anldat"));
    b.field(QStringLiteral("Xdatetextbox2"), QStringLiteral("Geändert"), QStringLiteral("aendat"));
    // The bank account and the long texts below, so that their height does not part the rows above.
    auto *lower = new QWidget(this);
    // The stretch factor 1 gives spare height to this lower part.
    lay->addWidget(lower, 1);
    FormBuilder l(lower, QStringLiteral("adressen"));
    Bank = &l.add(new xbanktextbox(QStringLiteral("Bank"), lower));
    Bank->showsepa(true);
    l.column();
    auto memo = [&](const QString &n, const QString &caption, const QString &field) {
        auto *m = new xmemotextbox(n, lower);
        m->controlsource = field;
        // Two text lines plus 10 pixels: a font height of 16 gives 2 * 16 + 10 = 42 pixels.
        m->setFixedHeight(m->fontMetrics().height() * 2 + 10);
        return &l.field(caption, m);
    };
    memo(QStringLiteral("txtBemerkung"), QStringLiteral("Bemerkung"), QStringLiteral("bemerkung"));
    memo(QStringLiteral("txtKategorien"), QStringLiteral("Kategorien"), QStringLiteral("kategorien"));
    // The empty field name leaves this box without a control source: its text is composed by
    // fillchildren and is not part of the address record, which is also why it is read-only.
    txtKinder = memo(QStringLiteral("txtKinder"), QStringLiteral("Kinder"), QString());
    txtKinder->setReadOnly(true);
    l.stretch();
    b.stretch();
    // Address number, portal ID and the two dates are shown but cannot be edited. They are looked
    // up by object name, so a name changed above must be changed here too; a name not found is
    // skipped without a message.
    for (const char *n : {"Xtextbox3", "Xtextbox4", "Xdatetextbox1", "Xdatetextbox2"})
        if (auto *w = body->findChild<QWidget *>(QString::fromLatin1(n)))
            w->setEnabled(false);
}

void adrblock::setcaption(const QString &caption)
{
    lblCaption->setText(caption);
}

void adrblock::splitphones()
{
    // Entry 1 of each packed field belongs to the first row, entry 2 to the second. With telbez
    // "Tel-Privat|Handy|" and telnum "123|456|", the first row shows Tel-Privat and 123, the
    // second Handy and 456.
    const Record &ds = em()->ds();
    const QString kinds = ds.value(QStringLiteral("telbez")).toString();
    const QString numbers = ds.value(QStringLiteral("telnum")).toString();
    txtTelTyp1->settype(GetParam(kinds, 1, QStringLiteral("|")));
    txtTelTyp2->settype(GetParam(kinds, 2, QStringLiteral("|")));
    txtVarTel1->setValue(Value(GetParam(numbers, 1, QStringLiteral("|"))));
    txtVarTel2->setValue(Value(GetParam(numbers, 2, QStringLiteral("|"))));
}

void adrblock::joinphones()
{
    Record &ds = em()->ds();
    // Each entry ends with its own separator, so an empty box keeps its place: no first number and
    // 456 as the second give "|456|", which splitphones puts back into the second row. Kinds and
    // numbers must be written in the same order.
    ds.set(QStringLiteral("telbez"), Value(txtTelTyp1->gettype() + u'|' + txtTelTyp2->gettype() + u'|'));
    ds.set(QStringLiteral("telnum"), Value(txtVarTel1->gettext() + u'|' + txtVarTel2->gettext() + u'|'));
}

void adrblock::fillchildren()
{
    if (!txtKinder)
        return;
    QStringList lines;
    Session *s = currentSession();
    // Without an open session, an address number above 0 or both tables, no query runs and lines
    // stays empty. The box is still set at the end, so it does not keep old names.
    const qint64 adrnr = em()->ds().value(QStringLiteral("adrnr")).toInt();
    if (s && s->isOpen() && adrnr > 0 && s->connection().tableExists(QStringLiteral("erzber")) &&
        s->connection().tableExists(QStringLiteral("kind"))) {
        QueryResult r;
        // The table names are qualified through the session and the address number is bound as a
        // parameter. Sorting by gebdatum lists the children by age, the eldest first.
        if (s->connection().query(
                QStringLiteral("SELECT k.vorname, k.name, k.gebdatum FROM ") +
                    s->qualified(QStringLiteral("erzber")) + QStringLiteral(" e JOIN ") +
                    s->qualified(QStringLiteral("kind")) +
                    QStringLiteral(
                        " k ON k.kindnr = e.kindnr WHERE e.adrnr = ? AND e.erzber = 1 ORDER BY k.gebdatum"),
                {Value(adrnr)}, r)) {
            for (const auto &row : r.rows) {
                // The outer trim removes the joining blank when one of the two names is empty:
                // "Mia" and "" give "Mia", not "Mia ".
                const QString name =
                    (row.value(0).toString().trimmed() + u' ' + row.value(1).toString().trimmed()).trimmed();
                const QDate born = row.value(2).toDate();
                // A child with a valid date gives, for example, "Mia, geb. 03.05.2019"; without
                // one the line holds the name alone.
                lines << (born.isValid()
                              ? name + QStringLiteral(", geb. ") + born.toString(QStringLiteral("dd.MM.yyyy"))
                              : name);
            }
        }
    }
    txtKinder->setValue(Value(lines.join(u'\n')));
}

QString adrblock::fieldname(InputControl *c) const
{
    // The boxes inside the address and bank controls need the container's name in front, as in
    // "Bank.txtIBAN", to be told apart. For a link box the container's name stands alone, because
    // the inner edit is just a part of it. Bank is null in the compact block, and the test keeps a
    // control without a parent from matching it.
    QWidget *box = c->widget()->parentWidget();
    if (box == Anschrift || (Bank && box == Bank))
        return box->objectName() + u'.' + c->name();
    if (qobject_cast<xlinkbox *>(box))
        return box->objectName();
    return c->name();
}

bool adrblock::eventFilter(QObject *watched, QEvent *event)
{
    // As long as no movevalue is set, double clicks go on to the base class unchanged.
    if (event->type() == QEvent::MouseButtonDblClick && movevalue) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && !inputControlOf(w) && w->parentWidget())
            w = w->parentWidget(); // the viewport of an edit box
        if (InputControl *c = inputControlOf(w)) {
            // Yes hands over the whole account; No falls through to the code below, which hands
            // over the IBAN alone.
            if (Bank && w == Bank->txtIBAN &&
                MsgYesNo(QStringLiteral(
                    "Möchten Sie die komplette Bankverbindung auf die Zieladresse übertragen?"))) {
                // The last entry is the account holder field of the address itself, which lies
                // outside the bank box and is therefore looked up by name. Each value goes out in
                // a movevalue call of its own, and null entries are skipped.
                const QList<InputControl *> account = {
                    Bank->txtName,    Bank->txtBIC,
                    Bank->txtIBAN,    Bank->txtBLZ,
                    Bank->txtKontoNr, inputControlOf(findChild<QWidget *>(QStringLiteral("txtKontoinh")))};
                for (InputControl *a : account)
                    if (a)
                        movevalue(fieldname(a), a->value(), objectName());
                return true;
            }
            movevalue(fieldname(c), c->value(), objectName());
            // Returning true consumes the event, so the edit box does not also select the word
            // under the mouse.
            return true;
        }
    }
    return xeditmodulframe::eventFilter(watched, event);
}

// ---------------------------------------------------------------- linked address

emverbundadr::emverbundadr(std::unique_ptr<xbo> owner) : xeditmodul(std::move(owner)) {}

xeditmodulframe *emverbundadr::addressframe(QWidget *parent)
{
    // The frame is created under parent and emAdr just borrows the module inside it. Until this
    // method has run, emAdr is null and the overrides below leave the address out, so call it
    // before the first record is read or started.
    auto *frame = new xeditmodulframe(addressModule(), parent);
    frame->setObjectName(QStringLiteral("emAdr"));
    emAdr = frame->em();
    return frame;
}

bool emverbundadr::afterreaddataset()
{
    // An address loaded with an existing owner was not started here, so the mark must be off
    // before the address module moves to the owner's key.
    m_newaddress = false;
    if (emAdr)
        emAdr->beginnedit(ds().value(QStringLiteral("adrnr")));
    return xeditmodul::afterreaddataset();
}

bool emverbundadr::afternewdataset()
{
    // The mark is set just when there is an address module and it did start a new record.
    // beforedeletedataset uses it to tell an address that belongs to this new owner from one that
    // was there before.
    m_newaddress = emAdr && emAdr->beginnedit(Value(QStringLiteral("~NEW~")));
    return xeditmodul::afternewdataset();
}

bool emverbundadr::beforesavedataset()
{
    // The owner's own rules first: a refusal then saves nothing at all.
    if (!xeditmodul::beforesavedataset())
        return false;
    if (!emAdr)
        return true;
    // A failed address save also stops the owner's save, so the owner is not written with a key
    // that has no record.
    if (!emAdr->endedit())
        return false;
    // Read after the address is saved and before the owner is written, so that the owner's record
    // carries the key of the stored address.
    ds().set(QStringLiteral("adrnr"), emAdr->getkey());
    return true;
}

bool emverbundadr::aftersavedataset()
{
    // The owner is stored and points to the address now, so giving up a record must no longer
    // delete that address.
    m_newaddress = false;
    return xeditmodul::aftersavedataset();
}

bool emverbundadr::beforedeletedataset()
{
    // Applies to an owner that has not been saved yet. If its new address is no longer marked
    // lnew, a save has already stored it, and it must be deleted; otherwise "UNDO" drops the
    // pending input. For a stored owner the base class decides alone and the address is not
    // touched here.
    if (lnew && emAdr) {
        // An address started with this owner goes with it, even when it was saved already
        // by a save of the owner that was then refused.
        const bool ok =
            m_newaddress && !emAdr->lnew ? emAdr->bo()->delete_() : emAdr->endedit(QStringLiteral("UNDO"));
        m_newaddress = false;
        return ok;
    }
    return xeditmodul::beforedeletedataset();
}

} // namespace kita
