// The edit module of the staff member with the address; the employment modules are in
// employmentmodules.cpp.

#include "staff/forms/staffmodules.h"

#include "children/childbos.h"
#include "children/forms/weektimespanel.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "staff/forms/staffmodules_p.h"
#include "staff/staffrecord.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/stafflinelogic.h"
#include "ui/statuscontrol.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/params.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

namespace kita {

using namespace staffforms;

// ---------------------------------------------------------------- staff member

QString xmabidbox::action(const QString &what, QMenu *menu)
{
    // The entry is added before the base class adds its own, so it stands at the top with a
    // separator under it. The string set as its data is the name that the NextMabId branch further
    // down answers to, so both must stay the same.
    if (what == u"Menu" && menu) {
        // Only a staff member without an id is offered the next one.
        if (value().toInt() == 0) {
            menu->addAction(QStringLiteral("Nächstes fortlaufendes Mitarb.-ID setzen"))
                ->setData(QStringLiteral("NextMabId"));
            menu->addSeparator();
        }
        return xtextbox::action(what, menu);
    }
    // The std::function may be unset, as nothing but the creator of the box fills it; calling an
    // empty one would throw. Both an unset function and an unread id leave the value as it was.
    if (what == u"NextMabId") {
        // Ids that cannot be read (the reader told it) give none.
        if (const std::optional<qint64> id = next ? next() : std::nullopt) {
            setValue(Value(*id));
            userChanged();
        }
        return QString();
    }
    return xtextbox::action(what, menu);
}

QString xmabidbox::display(const Value &v) const
{
    // The value is shown as a plain number without grouping, so an id of 0, which stands for
    // "none", appears as "0".
    return QString::number(v.toInt());
}

// Turns the typed text into an id. Empty text becomes 0, which means no id, and is no error. The
// length limit counts the characters of the trimmed text, not the size of the number: "00000012"
// has 8 and gives 12, while "000000012" has 9 and is refused. A refused text gives an empty Value
// and a message; an accepted one clears the message, so a caller can reuse the same string.
Value xmabidbox::parse(const QString &text, QString *error) const
{
    const QString t = text.trimmed();
    bool ok = true;
    const qint64 id = t.isEmpty() ? 0 : t.toLongLong(&ok);
    if (!ok || id < 0 || t.size() > 8) {
        if (error)
            *error = QStringLiteral("Die Mitarb.-ID ist eine Zahl mit höchstens 8 Ziffern.");
        return Value();
    }
    if (error)
        error->clear();
    return Value(id);
}

// mitarb() casts the business object to bomitarb without a check, so the object handed to the base
// class here must stay of that type.
emmitarbeiter::emmitarbeiter() : emverbundadr(std::make_unique<bomitarb>())
{
    lallcontrolsinmodul = true;
    cmoduleid = QStringLiteral("mi");
    cdefaultinputvaluekey = QStringLiteral("emMitarb");
}

// The cast is unchecked and relies on build() having set up emAdr over a boadresse. Before build()
// has run there is no address module to ask.
boadresse &emmitarbeiter::adresse()
{
    return static_cast<boadresse &>(*emAdr->bo());
}

// Builds a module within a module: the address gets its own edit module and frame on the left, the
// staff record's fields go to the right. The other methods use the control pointers set here
// without testing them, so this has to run before a record is opened.
void emmitarbeiter::build(xeditmodulframe *frame)
{
    auto adrbo = std::make_unique<boadresse>();
    adrbo->cadrtype = QStringLiteral("M");
    // A key mode that the address object already brings along is kept; the default fills only an
    // empty one.
    if (adrbo->cautokeymode.isEmpty())
        adrbo->cautokeymode = QStringLiteral("Md");
    auto adrmodule = std::make_unique<xeditmodul>(std::move(adrbo));
    adrmodule->lallcontrolsinmodul = true;
    // The plain pointer is taken before the module is moved into its frame below. After the move
    // adrmodule is empty, the frame side owns the module, and emAdr only refers to it.
    emAdr = adrmodule.get();

    QWidget *body = bodyOf(frame);
    auto *outer = new QHBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    adrFrame = new xeditmodulframe(std::move(adrmodule), body);
    adrFrame->setObjectName(QStringLiteral("emAdr"));
    auto *right = new QWidget(body);
    right->setObjectName(QStringLiteral("ctMitarb"));
    outer->addWidget(adrFrame, 1);
    outer->addWidget(right, 1);

    // The address of the person.
    FormBuilder a(adrFrame, QStringLiteral("adressen"));
    a.header(QStringLiteral("Name und Adresse"));
    const SalutationRow salutation = salutationboxes(adrFrame, true);
    a.row(QStringLiteral("Anrede/Titel"), {{salutation.anrede, 3}, {salutation.titel, 2}},
          QStringLiteral("ctAnredeTitel"));
    NameRowsSetup names;
    names.firstNameFirst = true;
    // The search runs only while both the staff record and its address are new. Once an existing
    // address is open, a changed name is an edit of that person and must not bring up the pick
    // list.
    names.changed = [this](bool, const QString &) {
        if (lnew && emAdr->lnew)
            findadresse();
    };
    const NameBoxes boxes = namerows(a, adrFrame, names);
    txtName = boxes.name;
    txtVorname = boxes.vorname;
    {
        auto *row = new QWidget(adrFrame);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        const QList<xbutton *> buttons =
            addButtonRow(h, row,
                         {{QStringLiteral("cmdCopyAdr"), QStringLiteral("Kopieren"), QChar(), false, true,
                           false, QStringLiteral("Adresse in Zwischenablage einfügen")},
                          {QStringLiteral("cmdInfoAdr"), QStringLiteral("i"), u'e', false, true, false,
                           QStringLiteral("Informationen zu den zur Person gespeicherten Daten aufrufen")}});
        cmdCopy = buttons.value(0);
        cmdInfo = buttons.value(1);
        // Without a focus policy the buttons are left out of the tab order, and a click on them
        // does not take the focus from the field being edited.
        for (xbutton *x : buttons)
            x->setFocusPolicy(Qt::NoFocus);
        h->addWidget(new xlogindicator(row));
        a.add(row);
        QObject::connect(cmdCopy, &QPushButton::clicked, adrFrame, [this] { copyadresse(); });
        // The key is read at the click, not when the form is built, so the button follows
        // whichever address is open at that time.
        QObject::connect(cmdInfo, &QPushButton::clicked, adrFrame,
                         [this] { adresse().showreferenzen(emAdr->getkey().toInt(), QStringLiteral("M")); });
    }
    a.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"));
    a.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
    a.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
    a.field(QStringLiteral("L-PLZ, Ort"), placebox(adrFrame, QStringLiteral("txtOrt"), false));
    a.header(QStringLiteral("Kontakt"));
    a.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
    // Type label and number of the two further phones, split from telbez and telnum.
    QList<xtxtteltyp *> types;
    QList<xtextbox *> numbers;
    phonerows(a, adrFrame, types, numbers, {.typeLength = 12, .fullWidth = true, .typeTabStop = true});
    // Relies on phonerows() having appended at least two entries to both lists, in the order of
    // the parts in telbez and telnum. The hook that splits the fields and the one that joins them
    // again count on this order.
    txtTelTyp1 = types.at(0);
    txtTelTyp2 = types.at(1);
    txtVarTel1 = numbers.at(0);
    txtVarTel2 = numbers.at(1);
    mailfields(a, adrFrame);
    // The person's own data of the address beside the staff record's.
    a.header(QStringLiteral("Angaben zur Person"));
    const DateWithAge geb = a.dateWithAge(QStringLiteral("txtGebDatum"), QStringLiteral("Geburtstag"),
                                          QStringLiteral("gebdatum"), QStringLiteral("lblAlter"));
    txtGebDatum = geb.date;
    lblAlter = geb.age;
    a.text(QStringLiteral("txtGebname"), QStringLiteral("Geburtsname"), QStringLiteral("gebname")).maxLen(30);
    a.field(QStringLiteral("Konfession"),
            new xuniversalcombobox(QStringLiteral("cbo_ad_konfess_ko"), adrFrame, QString(), false));
    a.combo(QStringLiteral("cboGeschlecht"), QStringLiteral("Geschlecht"), QStringLiteral("geschlecht"),
            {{Value(QString()), QString()},
             {Value(QStringLiteral("m")), QStringLiteral("männlich")},
             {Value(QStringLiteral("w")), QStringLiteral("weiblich")},
             {Value(QStringLiteral("d")), QStringLiteral("divers")},
             {Value(QStringLiteral("o")), QStringLiteral("ohne Angabe")}})
        .noDefault();
    // Label and button are made for every address; showstate() decides with each opened record
    // whether they are seen.
    lblInaktiv = &a.label(QStringLiteral("lblInaktiv"), QStringLiteral("Diese Adresse ist nicht mehr aktiv"));
    lblInaktiv->setStyleSheet(QStringLiteral("color: #b00000;"));
    cmdRestore = a.buttons({{QStringLiteral("cmdRestore"), QStringLiteral("Wiederherstellen")}}).value(0);
    QObject::connect(cmdRestore, &QPushButton::clicked, adrFrame, [this] { restoreadresse(); });
    a.stretch();

    // The staff record and the person's data.
    FormBuilder m(right, QStringLiteral("mitarb"));
    m.header(QStringLiteral("MitarbeiterIn"));
    // This heading carries a name of its own, different from the member's, so that the search for
    // the label "lblMabId" further down does not find it instead of the one beside the input
    // field.
    lblMabId = &m.label(QStringLiteral("lblMabIdHead"));
    txtEintritt =
        &m.date(QStringLiteral("txtEintritt"), QStringLiteral("Eintritt"), QStringLiteral("eintrdatum"));
    txtEintritt->must();
    txtAustritt =
        &m.date(QStringLiteral("txtAustritt"), QStringLiteral("Austritt"), QStringLiteral("austrdat"));
    auto *mabid = new xmabidbox(QStringLiteral("txtMabId"), right);
    mabid->controlsource = QStringLiteral("mabid");
    // Asked only when the menu entry is chosen, so the id is worked out from the state at that
    // moment. An empty result passes through to the box, which then changes nothing.
    mabid->next = [this] { return mitarb().getmabid(); };
    txtMabId = &m.field(QStringLiteral("Mitarb.-ID"), mabid);
    // The option decides whether the box starts out open for typing. If it is off, the double
    // click on the label below is the way to open it.
    txtMabId->widget()->setEnabled(opt::mabidmanuell());
    // A user with the edit right may give an id by hand.
    if (QWidget *label = right->findChild<QLabel *>(QStringLiteral("lblMabId")))
        onDoubleClick(label, [this] {
            // The right is looked up at each double click, so the box opens by the rights that
            // hold then.
            if (userAllowed(QStringLiteral("mi"), u'e'))
                txtMabId->widget()->setEnabled(true);
            else
                MsgInfo(noRightText());
        });
    m.text(QStringLiteral("txtInitialen"), QStringLiteral("Initialen"), QStringLiteral("initialen"))
        .maxLen(3);
    m.text(QStringLiteral("txtPersid"), QStringLiteral("Personal-Nr."), QStringLiteral("persid")).maxLen(20);
    auto *funktion = new xvarcombobox(QStringLiteral("cboFunktion"), right, QStringLiteral("mabfunktion"));
    funktion->m_cdsid = QStringLiteral("mi");
    funktion->cdsfield = QStringLiteral("funktion");
    funktion->setEditable(true);
    m.field(QStringLiteral("Funktion"), funktion);
    m.header(QStringLiteral("Statistische Angaben"));
    m.combo(QStringLiteral("cboStellung"), QStringLiteral("Stellung "), QStringLiteral("stellung"),
            rowsOf(stellungen()));
    m.combo(QStringLiteral("cboAusbildung"), QStringLiteral("Berufs.-Ausb."), QStringLiteral("ausbildung"),
            rowsOf(ausbildungen()))
        .setToolTip(QStringLiteral("Berufsausbildungsabschluss"));
    m.memo(QStringLiteral("edtAusbabschl"), QStringLiteral("Ausbildung als"), QStringLiteral("ausbabschl"),
           2);
    txtAbschluss =
        &m.date(QStringLiteral("txtAbschluss"), QStringLiteral("Abschluss am"), QStringLiteral("ausbabsdat"));
    txtFuehrZeugn =
        &m.date(QStringLiteral("txtFuehrZeugn"), QStringLiteral("FührZeugn."), QStringLiteral("fuehrzeugn"));
    txtFuehrZeugn->setToolTip(QStringLiteral("Datum der Ausstellung des letzten Führungszeugnisses"));
    m.check(QStringLiteral("chkKlexport"), QStringLiteral("Mit DORAZEDE abgleichen"),
            QStringLiteral("klexport"));
    m.stretch();

    // The checks below run long after build() has returned, so they capture this date by value; a
    // reference to the local would dangle.
    const QDate today = appContext().today();
    // A helper returns an empty text for a good date and a message for a bad one. In the second
    // case the result of MsgInfo becomes the answer of the check. The other date checks follow the
    // same pattern.
    txtGebDatum->check([this, today](InputControl &c) {
        const QString msg = checkGeburtstag(c.value().toDate(), today);
        if (!msg.isEmpty())
            return MsgInfo(msg);
        // Shows the age in brackets, for example "(34)". An age of 0 or less empties the label,
        // which also removes the age of an earlier date.
        const int age = getAlter(c.value().toDate(), today);
        lblAlter->setText(age > 0 ? QStringLiteral("(") + QString::number(age) + u')' : QString());
        return true;
    });
    // The entry date is held against values from three places: the birthday from the address
    // module, the leaving date from the staff record and the start of the first employment, looked
    // up by the address number. The optional is dereferenced only after the test for a failed
    // read.
    txtEintritt->check([this, today](InputControl &c) {
        const std::optional<QDate> firstEmployment =
            mitarb().getdateoffirstanstellung(ds().value(QStringLiteral("adrnr")).toInt());
        // Employments that cannot be read (told by the reader) may begin before the entry.
        if (!firstEmployment)
            return false;
        const QString msg =
            checkEintritt(c.value().toDate(), emAdr->ds().value(QStringLiteral("gebdatum")).toDate(),
                          ds().value(QStringLiteral("austrdat")).toDate(), *firstEmployment, today);
        return msg.isEmpty() || MsgInfo(msg);
    });
    // Entry and leaving date are each checked against the other one as it stands in the record, so
    // a change to either field is compared with the current counterpart.
    txtAustritt->check([this](InputControl &c) {
        const QString msg =
            checkAustritt(c.value().toDate(), ds().value(QStringLiteral("eintrdatum")).toDate());
        return msg.isEmpty() || MsgInfo(msg);
    });
    txtAbschluss->check([this, today](InputControl &c) {
        const QString msg =
            checkAbschluss(c.value().toDate(), emAdr->ds().value(QStringLiteral("gebdatum")).toDate(), today);
        return msg.isEmpty() || MsgInfo(msg);
    });
    txtFuehrZeugn->check([this, today](InputControl &c) {
        const QString msg = checkFuehrungszeugnis(
            c.value().toDate(), emAdr->ds().value(QStringLiteral("gebdatum")).toDate(), today);
        return msg.isEmpty() || MsgInfo(msg);
    });
    // An id of 0 means none and may occur for several people, so it passes without a lookup, as
    // does an unchanged id.
    txtMabId->check([this](InputControl &c) {
        const qint64 id = c.value().toInt();
        if (id == 0 || c.value().toInt() == c.oldvalue.toInt())
            return true;
        // The answer has three states: true for a free id, false for a taken one and nullopt for a
        // failed read. Comparing with true lets only the first pass. The later test of the bare
        // optional asks whether there is an answer at all, which at that point can only be false,
        // so the message about a duplicate does not appear after a failed read.
        const std::optional<bool> unique =
            mitarb().isuniquemabid(id, ds().value(QStringLiteral("adrnr")).toInt());
        if (unique == true)
            return true;
        // Ids that cannot be read (the reader told it) keep the one before.
        if (unique)
            MsgInfo(QStringLiteral("Die angegebene ID-Nummer '") + QString::number(id) +
                    QStringLiteral(
                        "' ist bereits einer anderen Person zugeordnet!\nBitte vergeben Sie eine andere "
                        "ID-Nummer"));
        // The former id is put back before the check refuses, otherwise the rejected number would
        // stay in the box.
        c.setValue(c.oldvalue);
        c.push();
        return false;
    });

    // Two phones share the fields telbez and telnum, with their parts separated by a bar. A telnum
    // of "111|222" puts 111 into the first number box and 222 into the second. The values are set
    // without userChanged(), since filling the boxes is no edit by the user.
    emAdr->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
        const Record &r = m.ds();
        const QString kinds = r.value(QStringLiteral("telbez")).toString();
        const QString numbers = r.value(QStringLiteral("telnum")).toString();
        txtTelTyp1->setValue(Value(phoneLabel(GetParam(kinds, 1, QStringLiteral("|")), 1)));
        txtTelTyp2->setValue(Value(phoneLabel(GetParam(kinds, 2, QStringLiteral("|")), 2)));
        txtVarTel1->setValue(Value(GetParam(numbers, 1, QStringLiteral("|"))));
        txtVarTel2->setValue(Value(GetParam(numbers, 2, QStringLiteral("|"))));
        const int age = getAlter(r.value(QStringLiteral("gebdatum")).toDate(), appContext().today());
        lblAlter->setText(age > 0 ? QStringLiteral("(") + QString::number(age) + u')' : QString());
        return true;
    });
    // A new address starts out as active, so once it is stored showstate() does not have to look
    // at its drop fields to tell that it is in use.
    emAdr->sethook(xeditmodul::Hook::AfterNewDataset, [](xeditmodul &m) {
        m.ds().set(QStringLiteral("aktiv"), Value(true));
        return true;
    });
    // The counterpart of the splitting above: the four boxes are joined into the two fields right
    // before the address is stored. A change to the format on one side needs the same change on
    // the other.
    emAdr->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
        const StaffPhones p = composePhones(txtTelTyp1->gettext(), txtVarTel1->gettext(),
                                            txtTelTyp2->gettext(), txtVarTel2->gettext());
        m.ds().set(QStringLiteral("telbez"), Value(p.telbez));
        m.ds().set(QStringLiteral("telnum"), Value(p.telnum));
        return true;
    });
    // Comes last, when the address controls exist and the hooks are in place.
    adrFrame->bindControls();
}

// Looks for the entered name among the stored addresses, lets the user pick one and swaps it in
// for the address just begun. Without a last name there is no search.
void emmitarbeiter::findadresse()
{
    const QString name = emAdr->ds().value(QStringLiteral("name")).toString().trimmed();
    const QString vorname = emAdr->ds().value(QStringLiteral("vorname")).toString().trimmed();
    if (name.isEmpty())
        return;
    // The pick list comes only when there is an address to take.
    QueryResult found;
    // Both names are matched as a part of the stored one, regardless of case: "Mey" becomes
    // "%MEY%" and finds "Meyer". An empty first name gives "%%", which does not narrow the search.
    // No hits and a failed read both end here, and the new address stays open.
    if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                     QStringLiteral("upper(a.name) LIKE ? AND upper(a.vorname) LIKE ?"),
                     {Value(u'%' + name.toUpper() + u'%'), Value(u'%' + vorname.toUpper() + u'%')}, QString(),
                     found) != ReadOutcome::Rows)
        return;
    const qint64 chosen = formsRegistry()
                              .doform(QStringLiteral("dpfAdressen"),
                                      {Value(name + u'#' + vorname + QStringLiteral("#0")), Value(qint64(0))})
                              .toInt();
    // Anything but a positive number means that no address was picked; the new one then goes on
    // being edited.
    if (chosen <= 0)
        return;
    // The begun new address is dropped before the chosen one is opened in the same module. m_taken
    // is true only if that opening succeeds; beforedeletedataset() needs it to keep the existing
    // address from going with a cancelled entry.
    emAdr->endedit(QStringLiteral("UNDO"));
    m_taken = emAdr->beginnedit(Value(chosen));
    if (afterdatasetchanged)
        afterdatasetchanged(chosen);
}

// Takes back the dropping of an address after a confirmation. Only the record in memory changes
// here.
void emmitarbeiter::restoreadresse()
{
    Record &r = emAdr->ds();
    if (!MsgYesNo(
            QStringLiteral("Diese Adresse wurde am ") +
            r.value(QStringLiteral("wegfallam")).toDate().toString(QStringLiteral("dd.MM.yyyy")) +
            QStringLiteral(" als Wegfall gekennzeichnet.\nMöchten Sie diese Adresse wieder in den aktiven "
                           "Bestand aufnehmen?")))
        return;
    // The flag, the drop mark, its date and its reason are reset together. showstate() looks at
    // the first three, and a leftover date would make the address count as dropped again as soon
    // as the flag is missing.
    r.set(QStringLiteral("aktiv"), Value(true));
    r.set(QStringLiteral("wegfall"), Value(false));
    r.set(QStringLiteral("wegfallam"), Value(QDate()));
    r.set(QStringLiteral("wegfgrund"), Value(QString()));
    // Only the address's own controls show it again.
    if (EditModuleHost *h = emAdr->host())
        h->setallds(QStringLiteral("ad"), r, true);
    // Must follow the resetting of the fields, since it reads them to hide the label and the
    // button.
    showstate();
    // The restore is stored with the next save.
    txtName->userChanged();
}

void emmitarbeiter::copyadresse()
{
    copyaddress(emAdr->ds());
}

// Sets the id from outside the box with the same two steps as the menu entry: the value first,
// then the notice that makes it count as a user's change.
void emmitarbeiter::setmabid(qint64 id)
{
    txtMabId->setValue(Value(id));
    txtMabId->userChanged();
}

void emmitarbeiter::showstate()
{
    lblMabId->setText(QStringLiteral("[Mitarb.-ID: ") +
                      QString::number(ds().value(QStringLiteral("mabid")).toInt()) + u']');
    // Addresses made elsewhere may lack the flag: only a dropped one counts as inactive.
    const Record &a = emAdr->ds();
    // Three things must come together: the address is not new, its flag is off, and there is a
    // drop mark or a valid drop date. With the flag off but neither mark nor date, the address
    // still counts as active; with the flag off and a date, the label and the restore button
    // appear.
    const bool inactive = !emAdr->lnew && !a.value(QStringLiteral("aktiv")).toBool() &&
                          (a.value(QStringLiteral("wegfall")).toBool() ||
                           a.value(QStringLiteral("wegfallam")).toDate().isValid());
    lblInaktiv->setVisible(inactive);
    cmdRestore->setVisible(inactive);
}

bool emmitarbeiter::afterreaddataset()
{
    m_taken = false;
    // Keeps the leaving date as it was read, so that beforesavedataset() can tell a changed date
    // from an untouched one.
    m_storedleave = ds().value(QStringLiteral("austrdat")).toDate();
    return emverbundadr::afterreaddataset();
}

bool emmitarbeiter::beforedeletedataset()
{
    // An address taken for a new staff member stays when the new entry is dropped.
    if (lnew && m_taken) {
        // The mark is used up here, and the call goes straight to xeditmodul, passing over the
        // step of emverbundadr in between. Calling the direct base class instead would bring its
        // handling of the address back in.
        m_taken = false;
        return xeditmodul::beforedeletedataset();
    }
    return emverbundadr::beforedeletedataset();
}

bool emmitarbeiter::afternewdataset()
{
    m_taken = false;
    // A new staff member has no stored leaving date; an invalid date stands for that and clears
    // the one of the record opened before.
    m_storedleave = QDate();
    return emverbundadr::afternewdataset();
}

bool emmitarbeiter::afterinitdataset()
{
    // Runs for new and existing records alike, as the id in the heading and the inactive label
    // must match the record now open.
    showstate();
    // A new entry starts at the first box of the address, found by its name. If there is no such
    // box, the focus stays where it is.
    if (lnew)
        if (QWidget *w = adrFrame->findChild<QWidget *>(QStringLiteral("cboAnrede")))
            w->setFocus();
    return emverbundadr::afterinitdataset();
}

bool emmitarbeiter::beforesavedataset()
{
    // The required fields are checked at the save too: a field the user never entered
    // is never checked on leaving.
    if (emAdr->ds().value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
        // The focus is set before the message, so the user is in the missing field once the
        // message is closed.
        txtName->setFocus();
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Namen an!"));
    }
    if (!ds().value(QStringLiteral("eintrdatum")).toDate().isValid()) {
        txtEintritt->setFocus();
        return MsgInfo(QStringLiteral("Bitte geben Sie ein Eintrittsdatum an!"));
    }
    // validateaustritt() runs only for an existing record whose leaving date is valid and differs
    // from the stored one. With 31 July stored, saving 31 July again skips it, and so does
    // clearing the date, while 31 August runs it. Its outcome does not decide whether the save
    // goes on.
    const QDate leave = ds().value(QStringLiteral("austrdat")).toDate();
    if (!lnew && leave.isValid() && leave != m_storedleave)
        mitarb().validateaustritt();
    // The address is stored with the record, in its transaction.
    return xeditmodul::beforesavedataset();
}

// Stores the address first, then the staff record, inside one transaction on the connection that
// belongs to the staff record's business object. Each failure returns false before the commit is
// reached.
bool emmitarbeiter::writedataset()
{
    Connection *c = storeConnection(*bo());
    if (!c)
        return false;
    // Address and staff record are stored together or not at all.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return MsgErr(QStringLiteral("Der Datensatz kann zur Zeit nicht gespeichert werden."));
    // Ends the editing of the address, which also runs the hook that joins the phone fields. If it
    // fails, the staff record is not written and the transaction is left without a commit.
    if (!emAdr->endedit())
        return false;
    // The key is taken over only now, because a new or newly picked address must be settled before
    // the staff record can refer to it. Writing the record earlier could store it with an outdated
    // address number.
    ds().set(QStringLiteral("adrnr"), emAdr->getkey());
    // The commit is tried only if the record was written, and its own failure counts as a failed
    // save.
    return bo()->write() && t.commit();
}

bool emmitarbeiter::aftersavedataset()
{
    // The date just saved becomes the one to compare with, so a second save without a further
    // change does not run validateaustritt() again.
    m_storedleave = ds().value(QStringLiteral("austrdat")).toDate();
    formsRegistry().message(QStringLiteral("MITARB"), QStringLiteral("SAVED"), Value(QString()));
    return emverbundadr::aftersavedataset();
}

} // namespace kita
