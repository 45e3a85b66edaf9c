// The edit module of a guardian: the link to the child and the person's address.

#include "children/forms/guardianmodule.h"

#include "children/bookingrules.h"
#include "children/childrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules_p.h"
#include "children/forms/intakeforms.h"
#include "children/forms/kindformtree.h"
#include "children/forms/vaccinationmodule.h"
#include "children/hooks.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "data/session.h"
#include "data/xibanvalidator.h"
#include "kitayear/engineoptions.h"
#include "reports/xllreport.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace kita {

using namespace detail;

// The address is a module of its own inside the guardian's module, with its own record and edit
// state. emerzber opens, undoes, reads again and ends its edits explicitly, so the address does
// not follow the guardian's record by itself.
emadr::emadr() : xeditmodul(std::make_unique<boadresse>())
{
    lallcontrolsinmodul = true;
    // The info button beside the first name passes the same letter to showreferenzen().
    adresse().cadrtype = QStringLiteral("E");
}

// Holds only the link between child and person: relation, custody flags, payer mark and the key
// adrnr. Name, address, bank data and notes belong to the nested emadr.
emerzber::emerzber() : xeditmodul(std::make_unique<boerzber>())
{
    lallcontrolsinmodul = true;
    cdefaultinputvaluekey = QStringLiteral("emErzBer");
}

// Builds two nested frames, the outer one for the link and adrFrame for the address. lbeitrzahlbox
// has to be set before this runs, because it decides which of two payer boxes is created:
// chkBeitrzahl, which is stored, or chbBeitrzahler, which only displays. Later code tests these
// pointers to learn which variant it has.
void emerzber::build(xeditmodulframe *frame)
{
    auto adr = std::make_unique<emadr>();
    // The plain pointer has to be taken here: adr is moved into adrFrame further down and is empty
    // from then on. The frame then owns the module, and emAdr is valid only as long as it does.
    emAdr = adr.get();
    FormBuilder b(frame, QStringLiteral("erzber"));
    b.header(QStringLiteral("Bezugsperson"));
    // The shipped relations; a relation typed that is not among them is kept.
    auto *bezug = new xvarcombobox(QStringLiteral("cboBezugzukind"), frame, QStringLiteral("bezugzukind"));
    bezug->m_cdsid = QStringLiteral("eb");
    bezug->cdsfield = QStringLiteral("bezzukind");
    bezug->setEditable(true);
    bezug->lineEdit()->setMaxLength(20);
    b.field(QStringLiteral("Bezug zum Kind"), bezug);
    auto &sorge = b.check(QStringLiteral("chkErzber"), QStringLiteral("Personensorgeberechtigt"),
                          QStringLiteral("erzber"));
    chkAlleinsorg = &b.check(QStringLiteral("chkAlleinsorg"), QStringLiteral("Alleinsorgeberechtigt"),
                             QStringLiteral("alleinsorg"));
    chkAlleinerz = &b.check(QStringLiteral("chkAlleinerz"), QStringLiteral("Alleinerziehend"),
                            QStringLiteral("alleinerz"));
    b.check(QStringLiteral("chkPost"), QStringLiteral("Post"), QStringLiteral("post"));
    if (lbeitrzahlbox) {
        chkBeitrzahl = &b.check(QStringLiteral("chkBeitrzahl"), QStringLiteral("Beitragszahler"),
                                QStringLiteral("beitrzahl"));
        chkBeitrzahl->setToolTip(
            QStringLiteral("Die Bezugsperson bezahlt die Beiträge; die "
                           "Beitragsvereinbarung in Schritt 5 nennt sie als Beitragszahler."));
        // clicked comes from the user's click and not from setChecked(). Once the user has touched
        // the mark it counts as their own decision, and presetbeitrzahl() no longer withdraws it
        // when the account disappears.
        QObject::connect(chkBeitrzahl, &QCheckBox::clicked, frame, [this] { m_beitrzahlpreset = false; });
    }
    // How a person relates to this child is never a user's default.
    for (QWidget *w : frame->findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w))
            c->lsetdefaultvalue = false;
    // The payer mark only shows what the fee agreements say; it is never stored.
    if (!lbeitrzahlbox) {
        // A plain QCheckBox without a field name, so no record value fills it. afterinitdataset()
        // works out its state for every record shown.
        chbBeitrzahler = &b.field(QString(), new QCheckBox(QStringLiteral("BZ"), frame));
        chbBeitrzahler->setObjectName(QStringLiteral("chbBeitrzahler"));
        chbBeitrzahler->setAttribute(Qt::WA_TransparentForMouseEvents);
        chbBeitrzahler->setFocusPolicy(Qt::NoFocus);
        // Shown as what it is: a mark to read, not a box to click.
        chbBeitrzahler->setEnabled(false);
        chbBeitrzahler->setToolTip(QStringLiteral("Beitragszahler laut Beitragsvereinbarung"));
    }
    // togglesorgerecht() reads the flag from the record and not from the box, so it relies on the
    // box having handed its new value to the record before this handler runs.
    QObject::connect(&sorge, &QCheckBox::clicked, frame, [this] { togglesorgerecht(); });
    // Created after the loop that switched the defaults off, so the address controls are not
    // covered by it. Those that must not take a user's default, such as the occupation or the
    // account, switch it off one by one below.
    adrFrame = new xeditmodulframe(std::move(adr), frame);
    adrFrame->setObjectName(QStringLiteral("emAdr"));
    FormBuilder a(adrFrame, QStringLiteral("adressen"));
    a.header(QStringLiteral("Name und Adresse"));
    // The salutation and title lists of the address form; a typed value is kept.
    const SalutationRow salutation = salutationboxes(adrFrame, true);
    cboAnrede = salutation.anrede;
    cboTitel = salutation.titel;
    a.row(QStringLiteral("Anrede/Titel"), {{cboAnrede, 3}, {cboTitel, 2}}, QStringLiteral("ctAnredeTitel"));
    // Beside the first name, out of the tab order: copy, references, the address's change
    // history, DORAZEDE.
    NameRowsSetup names;
    // Moves the first name box into a row together with its buttons. cmdCopy, cmdInfo and
    // cmdDorazede are assigned in here, so namerows() must have run before toggledorazedestatus()
    // or anything else uses them.
    names.firstNameRow = [this](xtextbox &vorname) -> QWidget * {
        auto *row = new QWidget(adrFrame);
        row->setObjectName(QStringLiteral("ctVorname"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        vorname.setParent(row);
        h->addWidget(&vorname, 1);
        const QList<xbutton *> buttons =
            addButtonRow(h, row,
                         {{QStringLiteral("cmdCopyAdr"), QString(), QChar(), false, true, false,
                           QStringLiteral("Adresse in Zwischenablage einfügen")},
                          {QStringLiteral("cmdInfoAdr"), QStringLiteral("i"), u'e', false, true, false,
                           QStringLiteral("Informationen zu den zum Kind gespeicherten Daten aufrufen")},
                          {QStringLiteral("cmdDorazedeAdr"), QStringLiteral("DORAZEDE"), u'e', false, true,
                           false, QStringLiteral("Datenabgleich mit DORAZEDE")}});
        // The positions follow the order of the button list above; a button inserted there shifts
        // these indexes.
        cmdCopy = buttons.value(0);
        cmdInfo = buttons.value(1);
        cmdDorazede = buttons.value(2);
        cmdCopy->setIcon(row->style()->standardIcon(QStyle::SP_FileIcon));
        for (xbutton *x : buttons) {
            x->setFocusPolicy(Qt::NoFocus);
            // The width is that of the caption plus four dots and 8 pixels. The copy button has no
            // caption, so the dots alone give it room for its icon.
            x->setFixedWidth(x->fontMetrics().horizontalAdvance(x->text() + QStringLiteral("....")) + 8);
        }
        // Inserting at the index of the DORAZEDE button puts the indicator directly in front of
        // it.
        h->insertWidget(h->indexOf(cmdDorazede), new xlogindicator(row));
        // The link to DORAZEDE is offered only where the controller runs.
        const ChildrenHooks &hooks = childrenHooks();
        // The hook may be unset, so it is tested before it is called. dorazedemenu() repeats the
        // same test before it acts.
        cmdDorazede->setVisible(hooks.dorazedeActive && hooks.dorazedeActive());
        QObject::connect(cmdCopy, &QPushButton::clicked, adrFrame, [this] { copyadresse(); });
        QObject::connect(cmdInfo, &QPushButton::clicked, adrFrame, [this] {
            emAdr->adresse().showreferenzen(emAdr->getkey().toInt(), QStringLiteral("E"));
        });
        QObject::connect(cmdDorazede, &QPushButton::clicked, adrFrame, [this] { dorazedemenu(); });
        return row;
    };
    // Looks for stored addresses that match while a new one is being typed, so that an existing
    // person can be taken over. An address that is already stored is left alone, since a hit would
    // replace the record being edited.
    names.changed = [this](bool isName, const QString &typed) {
        if (!emAdr->lnew)
            return;
        // The half of the name just typed comes from the argument and the other half from the
        // record, so the search does not depend on the typed half having been stored yet.
        const Record &r = emAdr->ds();
        findadresse(isName ? typed : r.value(QStringLiteral("name")).toString(),
                    isName ? r.value(QStringLiteral("vorname")).toString() : typed);
    };
    namerows(a, adrFrame, names);
    a.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
    a.field(QStringLiteral("L-PLZ, Ort"), placebox(adrFrame, QStringLiteral("txtOrt"), true));
    a.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
    a.header(QStringLiteral("Kontakt"));
    a.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon")).maxLen(30);
    // The type stands in front of each further number, where a caption would be.
    QList<xtxtteltyp *> types;
    QList<xtextbox *> numbers;
    phonerows(a, adrFrame, types, numbers, {.fullWidth = true, .boundTypes = true});
    txtTelTyp1 = types.at(0);
    txtTelTyp2 = types.at(1);
    // The two number boxes have no field of their own. The hooks at the end of build() split them
    // out of telnum and join them again, with the first box as the first part.
    txtVarTel1 = numbers.at(0);
    txtVarTel2 = numbers.at(1);
    // The inputs keep the names the boxes had as plain text boxes.
    for (xemailtextbox *mail : mailfields(a, adrFrame))
        mail->text->setObjectName(QStringLiteral("txtEmail") + mail->objectName().mid(8));
    a.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"))
        .setStatusTip(QStringLiteral("Geben Sie eine Briefanrede an, wenn bei dieser Person nicht die "
                                     "Standardbriefanrede verwendet werden soll."));
    const DateWithAge gebRow = a.dateWithAge(QStringLiteral("txtGebDatum"), QStringLiteral("Geburtstag"),
                                             QStringLiteral("gebdatum"), QStringLiteral("lblAlter"));
    xdatetextbox &geb = *gebRow.date;
    geb.noDefault();
    lblGebDatumAlter = gebRow.age;
    // An empty or invalid date is accepted and only clears the age. Ages above 120 or below 12 end
    // the check with the result of MsgInfo(), while 12 to 15 shows a notice and carries on. So 11
    // stops here, 14 is accepted after the message, and 16 to 120 passes silently.
    geb.check([this](InputControl &c) {
        const QDate d = c.value().toDate();
        if (!d.isValid()) {
            showalter(d);
            return true;
        }
        const QDate today = appContext().today();
        if (d > today)
            return MsgInfo(QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!"));
        // The future test has to come first, so that the age is only worked out for a date up to
        // today.
        const int age = getAlter(d, today);
        if (age > 120)
            return MsgInfo(QStringLiteral("Das Geburtsdatum kann nicht soweit zurückliegen!"));
        if (age < 12)
            return MsgInfo(QStringLiteral("Das Alter der Bezugsperson muss mindestens 12 Jahre sein!"));
        if (age < 16)
            MsgInfo(QStringLiteral(
                "Entsprechend dem angegebenen Geburtsdatum ist die Bezugsperson jünger als 16 Jahre."));
        showalter(d);
        return true;
    });
    a.header(QStringLiteral("Familienstand, Religion ..."));
    for (const auto &[name, caption] :
         {std::pair{"cbo_ad_famstand_fs", "Familienstand"}, std::pair{"cbo_ad_konfess_ko", "Konfession"},
          std::pair{"cbo_ad_staatsang_st", "Staatsangeh."}, std::pair{"cbo_ad_doppstaat_st", "2. Staatsang."},
          std::pair{"cbo_ad_herkunft_st", "Herkunftsnat."}})
        a.field(QString::fromUtf8(caption),
                new xuniversalcombobox(QString::fromLatin1(name), adrFrame, QString(), false));
    if (auto *h = adrFrame->findChild<QWidget *>(QStringLiteral("cbo_ad_herkunft_st")))
        h->setStatusTip(QStringLiteral("Wählen Sie die Herkunftsnationalität aus"));
    // The second column stands beside the first as one block, so that the tall bank box
    // does not stretch the rows at the left.
    auto *right = new QWidget(adrFrame);
    right->setObjectName(QStringLiteral("ctAdrRechts"));
    FormBuilder r(right, QStringLiteral("adressen"));
    r.header(QStringLiteral("Sonstiges"));
    // A caption in front of a box as one row, shown or hidden as a whole.
    const auto row = [&](const QString &name, QLabel **caption, QList<QWidget *> boxes) {
        // The caption is created without text, and each caller fills it in: the bank owner's right
        // after the call, the employer's in setarbeitgeberoption().
        auto *rw = new QWidget(adrFrame);
        rw->setObjectName(name);
        auto *h = new QHBoxLayout(rw);
        h->setContentsMargins(0, 0, 0, 0);
        *caption = new QLabel(rw);
        (*caption)->setMinimumWidth(90);
        h->addWidget(*caption);
        for (QWidget *w : boxes) {
            w->setParent(rw);
            // Only the first box stretches. In the employer row the combo box takes the spare
            // width and the "..." button keeps its size.
            h->addWidget(w, w == boxes.first() ? 1 : 0);
        }
        r.add(rw);
        return rw;
    };
    cboarbgeb_ar = new xuniversalcombobox(QStringLiteral("cboarbgeb_ar"), adrFrame);
    cboarbgeb_ar->m_cdsid = QStringLiteral("ad");
    cboarbgeb_ar->cdsfield = QStringLiteral("arbeitgeb");
    cmdArbGeb = new xbutton(QStringLiteral("cmdArbGeb"), QStringLiteral("..."), adrFrame);
    cmdArbGeb->setMaximumWidth(30);
    QLabel *lblArbGeb = nullptr;
    rowArbGeb = row(QStringLiteral("ctArbGeb"), &lblArbGeb, {cboarbgeb_ar, cmdArbGeb});
    // setarbeitgeberoption() finds the label by this object name, as no member points to it.
    lblArbGeb->setObjectName(QStringLiteral("lblArbGeb"));
    QObject::connect(cmdArbGeb, &QPushButton::clicked, adrFrame, [this] { editarbeitgeber(); });
    r.text(QStringLiteral("txtBeruf"), QStringLiteral("Beruf"), QStringLiteral("beruf")).lsetdefaultvalue =
        false;
    {
        // The honorary office: the titles already used by other addresses offered.
        auto *rw = new QWidget(adrFrame);
        rw->setObjectName(QStringLiteral("ctEhrenamt"));
        auto *h = new QHBoxLayout(rw);
        h->setContentsMargins(0, 0, 0, 0);
        chkEhrenamtl = new xcheckbox(QStringLiteral("chkEhrenamtl"), QStringLiteral("Ehrenamt"), rw);
        chkEhrenamtl->controlsource = QStringLiteral("ehrenamtl");
        chkEhrenamtl->setToolTip(QStringLiteral("Bezugsperson ist in der Einrichtung ehrenamtlich tätig"));
        chkEhrenamtl->setMinimumWidth(90);
        cboEhrenamt = new xlookupcombobox(QStringLiteral("cboEhrenamt"), QStringLiteral("ad"),
                                          QStringLiteral("%d\\adressen"), QStringLiteral("ehrenamt"), rw);
        cboEhrenamt->m_cdsid = QStringLiteral("ad");
        cboEhrenamt->cdsfield = QStringLiteral("ehrenamt");
        cboEhrenamt->setEditable(true);
        h->addWidget(chkEhrenamtl);
        h->addWidget(cboEhrenamt, 1);
        r.add(rw);
        // toggled also fires when code changes the tick, so the title box follows a loaded record
        // too. It stays silent when the state does not change, which is why the AfterInitDataset
        // hook sets the enabled state once more.
        QObject::connect(chkEhrenamtl, &QCheckBox::toggled, cboEhrenamt, &QWidget::setEnabled);
    }
    r.header(QStringLiteral("Bankverbindung"));
    cntBank = &r.add(new xbanktextbox(QStringLiteral("cntBank"), adrFrame));
    cntBank->ccdsid = QStringLiteral("ad");
    cntBank->showsepa(true);
    cntBank->showpick(true);
    cntBank->lhidektoblz = true;
    cntBank->txtName->maxLen(27);
    // The module's second column is narrower than the address form's bank row: the
    // name box gives way rather than running past the column's edge.
    cntBank->setMinimumWidth(0);
    cntBank->txtName->setMinimumWidth(60);
    if (auto *l = cntBank->findChild<QLabel *>(QStringLiteral("lblName")))
        l->setText(QStringLiteral("Bankname"));
    // A person's own account data are no defaults either.
    for (xtextbox *t : {cntBank->txtBLZ, cntBank->txtName, cntBank->txtKontoNr})
        t->lsetdefaultvalue = false;
    cntBank->setMinimumWidth(320);
    cntBank->txtBIC->setMinimumWidth(110);
    // A click on "Konto-Nr" or "BLZ" goes to the IBAN, one on "IBAN" back to the old account.
    for (const char *n : {"lblBLZ", "lblKontoNr", "lblIBAN"})
        if (auto *l = cntBank->findChild<QLabel *>(QString::fromLatin1(n)))
            onClick(l, [this, iban = qstrcmp(n, "lblIBAN") == 0] { cntBank->togglektoblz(!iban); });
    if (lbeitrzahlbox) {
        // textEdited reports typing only, not text set by code, so showing a stored address does
        // not preset the payer. An IBAN computed from the old account data arrives through
        // onibancomputed instead.
        QObject::connect(cntBank->txtIBAN, &QLineEdit::textEdited, frame, [this] { presetbeitrzahl(); });
        cntBank->onibancomputed = [this] { presetbeitrzahl(); };
    }
    chkKontoinh = &r.add(new xcheckbox(QStringLiteral("chkKontoinh"),
                                       QStringLiteral("Abweichenden Kontoinhaber angeben"), adrFrame));
    // The box works as a switch and stores nothing. The "x" is merely a text that is not empty,
    // which makes togglekontoinhaber() show the input row in place of the box; it is not written
    // to the field.
    QObject::connect(chkKontoinh, &QCheckBox::clicked, adrFrame, [this](bool on) {
        if (on)
            togglekontoinhaber(QStringLiteral("x"));
    });
    txtKontoinh = new xtextbox(QStringLiteral("txtKontoinh"), adrFrame);
    txtKontoinh->controlsource = QStringLiteral("kontoinh");
    txtKontoinh->maxLen(50);
    txtKontoinh->lsetdefaultvalue = false;
    txtKontoinh->setStatusTip(
        QStringLiteral("Geben Sie einen Kontoinhaber (Name und Vorname) an, wenn dieser "
                       "nicht mit der erfassten Person identisch ist."));
    row(QStringLiteral("ctKontoinh"), &lblKontoinh, {txtKontoinh});
    lblKontoinh->setText(QStringLiteral("Kontoinhaber"));
    r.header(QStringLiteral("Kategorien"));
    txtKategorien = &r.add(new xitemseditbox(QStringLiteral("txtKategorien"), adrFrame));
    txtKategorien->category = QStringLiteral("%d\\kategori");
    txtKategorien->catid = QStringLiteral("kg");
    txtKategorien->tableid = QStringLiteral("ad");
    txtKategorien->field = QStringLiteral("kategorien");
    txtKategorien->m_cdsid = QStringLiteral("ad");
    txtKategorien->cdsfield = QStringLiteral("kategorien");
    txtKategorien->caption = QStringLiteral("Kategorien");
    txtKategorien->captionnew = QStringLiteral("Neue Kategorie");
    txtKategorien->cmdPickItems->setText(QStringLiteral("Auswahl"));
    txtKategorien->setStatusTip(
        QStringLiteral("Klicken Sie auf 'Auswahl' und ordnen Sie die gewünschten Kategorien zu."));
    txtKategorien->setFixedHeight(txtKategorien->fontMetrics().height() * 2 + 10);
    r.header(QStringLiteral("Notizen"));
    r.memo(QStringLiteral("edtBemerkung"), QString(), QStringLiteral("bemerkung"));
    r.stretch();
    a.stretch();
    if (auto *g = qobject_cast<QGridLayout *>(adrFrame->layout())) {
        // The block spans the rows that exist at this moment, so it must be placed after the last
        // row of the left column, including its stretch.
        g->addWidget(right, 0, 2, g->rowCount(), 1);
        g->setColumnMinimumWidth(1, 170);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(2, 1);
    }
    adrFrame->bindControls();
    // Runs whenever an address has been loaded or newly created and sets what the bound fields do
    // not cover: the employer row, the split phone numbers, the age, the DORAZEDE tooltip and the
    // account holder row.
    emAdr->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
        setarbeitgeberoption();
        const QString numbers = m.ds().value(QStringLiteral("telnum")).toString();
        txtVarTel1->setValue(Value(GetParam(numbers, 1, QStringLiteral("|"))));
        txtVarTel2->setValue(Value(GetParam(numbers, 2, QStringLiteral("|"))));
        // The loaded number becomes the old value as well, so that a later comparison starts from
        // what telnum held and not from the address shown before.
        for (xtextbox *t : {txtVarTel1, txtVarTel2})
            t->oldvalue = t->value();
        cboEhrenamt->setEnabled(m.ds().value(QStringLiteral("ehrenamtl")).toBool());
        showalter(m.ds().value(QStringLiteral("gebdatum")).toDate());
        toggledorazedestatus();
        togglekontoinhaber(m.ds().value(QStringLiteral("kontoinh")).toString());
        return true;
    });
    // Joins the two numbers with a bar after each, even when one is empty, so the second keeps its
    // place. "111" and "222" become "111|222|"; a second number alone becomes "|222|" and is read
    // back as part 2.
    emAdr->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
        m.ds().set(QStringLiteral("telnum"),
                   Value::memo(txtVarTel1->text().trimmed() + u'|' + txtVarTel2->text().trimmed() + u'|'));
        return true;
    });
    b.add(adrFrame);
    b.stretch();
}

// Shows either the switch or the input row, never both. A holder made up of blanks counts as none.
// The tick is cleared each time so that the switch is unticked when it appears again for another
// address; setChecked() does not emit clicked, so this does not call back into here.
void emerzber::togglekontoinhaber(const QString &kontoinh)
{
    const bool shown = !kontoinh.trimmed().isEmpty();
    chkKontoinh->setChecked(false);
    chkKontoinh->setVisible(!shown);
    // The parent is the row widget that took the box over in build(), so the caption is hidden
    // along with the input.
    txtKontoinh->parentWidget()->setVisible(shown);
}

// Shows the age as "(34)". An invalid date counts as 0 years, and anything below 1 leaves the
// label empty, which is how the date check clears an old age.
void emerzber::showalter(const QDate &gebdatum)
{
    const int years = gebdatum.isValid() ? getAlter(gebdatum, appContext().today()) : 0;
    lblGebDatumAlter->setText(years >= 1 ? QStringLiteral("(%1)").arg(years) : QString());
}

// Called for each address shown, so a changed option or caption takes effect with the next record
// without building the frame again.
void emerzber::setarbeitgeberoption()
{
    const bool on = opt::arbeitgeber();
    rowArbGeb->setVisible(on);
    // With the employer the row is needed for it; the age beside the birth date goes.
    lblGebDatumAlter->setVisible(!on);
    if (!on)
        return;
    // A caption of nothing but blanks counts as not set and gives "Arbeitgeber".
    QString caption = opt::arbeitgeberlabel.value().toString().trimmed();
    if (caption.isEmpty())
        caption = QStringLiteral("Arbeitgeber");
    rowArbGeb->findChild<QLabel *>(QStringLiteral("lblArbGeb"))->setText(caption);
    // The same right is tested again in editarbeitgeber(), so the button's state is not the only
    // barrier.
    cmdArbGeb->setEnabled(allowed(u'e', false));
}

// Opens the employer form for the selected employer, or with "~NEW~" when none is selected. The
// form reports its result through gnArbGebNr: with 5 selected, a result of 9 selects 9, while 0
// keeps 5.
void emerzber::editarbeitgeber()
{
    if (!allowed(u'e', false))
        return;
    const qint64 previous = cboarbgeb_ar->value().toString().trimmed().toLongLong();
    // Cleared before the form opens and again after reading, so that a number left by an earlier
    // call is not taken for this one's choice.
    gnArbGebNr = 0;
    formsRegistry().doform(QStringLiteral("demArbGeber"),
                           {previous > 0 ? Value(previous) : Value(QStringLiteral("~NEW~"))});
    const qint64 chosen = gnArbGebNr > 0 ? gnArbGebNr : previous;
    gnArbGebNr = 0;
    // The list is filled again even if the employer stays the same, because the form may have
    // changed its name. The selection has to follow the filling, as an employer just created is
    // not in the old list.
    cboarbgeb_ar->fill(QStringLiteral("ar"));
    cboarbgeb_ar->setValue(chosen > 0 ? Value(QString::number(chosen)) : Value(QString()));
    if (chosen == previous)
        return;
    // The choice was made by code and not by typing in the box, so the record is set and the frame
    // marked as edited explicitly.
    emAdr->ds().set(QStringLiteral("arbeitgeb"), Value(chosen));
    markEdited(adrFrame);
}

// Sole custody and single parenthood depend on custody. Without it both flags are cleared in the
// record, shown cleared and locked; with it they are only unlocked and keep their values.
// afterinitdataset() calls this too, so the rule also applies to a record just loaded.
void emerzber::togglesorgerecht()
{
    const bool custody = ds().value(QStringLiteral("erzber")).toBool();
    if (!custody) {
        ds().set(QStringLiteral("alleinsorg"), Value(false));
        ds().set(QStringLiteral("alleinerz"), Value(false));
        chkAlleinsorg->pull();
        chkAlleinerz->pull();
    }
    chkAlleinsorg->setEnabled(custody);
    chkAlleinerz->setEnabled(custody);
}

namespace {
// The pick list of addresses: the first preselected, its key or 0 when none is chosen.
class dpfAdressen : public xform
{
public:
    // Expects the columns in the order findadresse() selects them: key, name, first name, street,
    // town. The access is by position, so the two places must be changed together.
    explicit dpfAdressen(const QueryResult &rows)
    {
        presetDialog(*this, QStringLiteral("dpfAdressen"), QStringLiteral("Adresse auswählen"),
                     Value(qint64(0)));
        setMinimumSize(460, 300);
        auto *lay = new QVBoxLayout(this);
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("lstAdressen"));
        for (const auto &r : rows.rows) {
            auto *item = new QListWidgetItem(
                cwc(r.at(1).toString().trimmed() + u',', r.at(2).toString().trimmed()) +
                    QStringLiteral("  ") + r.at(3).toString().trimmed() + u' ' + r.at(4).toString().trimmed(),
                list);
            // The key travels with the item, so choose() does not depend on the position in the
            // list.
            item->setData(Qt::UserRole, r.at(0).toInt());
        }
        // findadresse() opens the dialog only when rows were found, so there is a first entry, and
        // OK without any further selection takes it.
        list->setCurrentRow(0);
        lay->addWidget(list, 1);
        addOkCancel(lay, *this, [this] { choose(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    }
    QListWidget *list;

private:
    void choose()
    {
        // Without a current item the return value stays at the 0 preset in the constructor, which
        // the caller reads as no choice.
        if (QListWidgetItem *item = list->currentItem())
            ureturnvalue = Value(item->data(Qt::UserRole).toLongLong());
        closeForm();
    }
};
} // namespace

// Searches by the beginning of the name, ignoring case, and offers the hits for selection. "mei"
// with "an" looks for MEI% and AN%, which finds Meier, Anna. An empty name ends the search, since
// it would match every address; an empty first name only drops the second condition.
void emerzber::findadresse(const QString &nameIn, const QString &vornameIn)
{
    const QString name = nameIn.trimmed();
    const QString vorname = vornameIn.trimmed();
    if (name.isEmpty())
        return;
    QueryResult r;
    QString where = QStringLiteral("upper(a.name) LIKE ?");
    Params params{name.toUpper() + u'%'};
    if (!vorname.isEmpty()) {
        where += QStringLiteral(" AND upper(a.vorname) LIKE ?");
        // Conditions and parameters grow together, because the question marks are matched by
        // order.
        params << vorname.toUpper() + u'%';
    }
    // A choice offered: addresses that cannot be read (told) offer none, as none found do.
    if (readChildRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                      QStringLiteral("a.adrnr, a.name, a.vorname, a.strasse, a.wohnort"), where, params,
                      QStringLiteral("a.name, a.vorname"), r) != ReadOutcome::Rows)
        return;
    auto *pick = new dpfAdressen(r);
    ManagedForm *f = pick->shell();
    // The result is fetched before release(); neither the form nor pick may be used afterwards.
    const qint64 chosen = f->run().toInt();
    f->release();
    if (chosen > 0)
        afteradresschanged(chosen);
}

// Swaps the new address being entered for a stored one. UNDO drops what was typed so far, then the
// chosen address is opened; writedataset() later takes its key into the link. The payer preset is
// checked here because an account that comes with the address triggers no textEdited.
void emerzber::afteradresschanged(qint64 adrnr)
{
    if (!emAdr->lnew)
        return;
    emAdr->endedit(QStringLiteral("UNDO"));
    emAdr->beginnedit(Value(adrnr));
    presetbeitrzahl();
}

// Ticks the payer mark when this guardian has a valid account and no other guardian of the child
// pays or has one. m_beitrzahlpreset remembers that the tick was set here, so only such a tick is
// taken back when the IBAN becomes invalid; one set by the user or loaded stays.
void emerzber::presetbeitrzahl()
{
    if (!chkBeitrzahl)
        return;
    // Only an account that passes the check pays by direct debit: a wrong one or one still
    // being typed presets nothing.
    const auto account = [](const QString &iban) {
        const QString cleared = xIBANValidator::clearStr(iban);
        return !cleared.isEmpty() && xIBANValidator().validIBANFormat(cleared);
    };
    const bool marked = ds().value(QStringLiteral("beitrzahl")).toBool();
    // Reads the box and not the record, as this runs with every keystroke in it.
    if (!account(cntBank->txtIBAN->text())) {
        // The account the preset went by is gone again.
        if (marked && m_beitrzahlpreset) {
            ds().set(QStringLiteral("beitrzahl"), Value(false));
            m_beitrzahlpreset = false;
            chkBeitrzahl->pull();
        }
        return;
    }
    // Leaving here when the mark is already set also spares the queries below on further typing.
    if (marked)
        return;
    // Another guardian of the child who pays or has a valid account leaves the choice to the user;
    // so do guardians or accounts that cannot be read (told): they may be such a one.
    QueryResult others;
    // The guardian's own link is left out by idnr, so that it does not count as another payer.
    const ReadOutcome read = readChildRows(
        QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.adrnr, e.beitrzahl"),
        QStringLiteral("e.kindnr = ? AND e.idnr <> ?"),
        {ds().value(QStringLiteral("kindnr")), Value(qint64(ds().value(QStringLiteral("idnr")).toInt()))},
        QString(), others);
    if (read == ReadOutcome::Failed)
        return;
    // With no other guardian found the loop does not run and the preset goes ahead. Otherwise each
    // one is examined: one without mark and without valid IBAN lets the loop go on, and the first
    // with either ends the method.
    for (int i = 0; read == ReadOutcome::Rows && i < others.size(); ++i) {
        if (others.value(i, QStringLiteral("beitrzahl")).toBool())
            return;
        QueryResult a;
        const ReadOutcome iban = readChildRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                               QStringLiteral("a.iban"), QStringLiteral("a.adrnr = ?"),
                                               {others.value(i, QStringLiteral("adrnr"))}, QString(), a);
        if (iban == ReadOutcome::Failed ||
            (iban == ReadOutcome::Rows && account(a.value(0, QStringLiteral("iban")).toString())))
            return;
    }
    // The record is set first, then pull() brings the value into the box.
    ds().set(QStringLiteral("beitrzahl"), Value(true));
    m_beitrzahlpreset = true;
    chkBeitrzahl->pull();
}

// A link has been read, so the address it points to is opened along with it. Resetting
// m_beitrzahlpreset makes a stored payer mark count as decided: deleting the IBAN later does not
// remove it.
bool emerzber::afterreaddataset()
{
    m_beitrzahlpreset = false;
    emAdr->beginnedit(ds().value(QStringLiteral("adrnr")));
    return xeditmodul::afterreaddataset();
}

// Prepares the address for a new link. The lookups are filled first, then the new address is
// begun, and only then are the child's values laid over it, since beginnedit() starts the record
// they go into.
bool emerzber::afternewdataset()
{
    m_beitrzahlpreset = false;
    // The address's lookups (marital status, nationality, employer ...) as they are now.
    for (xuniversalcombobox *box : adrFrame->findChildren<xuniversalcombobox *>())
        box->fill(QString());
    emAdr->beginnedit(Value(QStringLiteral("~NEW~")));
    // A new guardian's address starts as the child's address.
    if (!cclipboard.isEmpty()) {
        emAdr->bo()->setcallervalues(cclipboard);
        // The controls belong to the record as it was begun; this passes the values taken over
        // from the child on to them.
        adrFrame->setallds(emAdr->bo()->cdsid, emAdr->ds(), true);
    }
    return xeditmodul::afternewdataset();
}

// For a new link the fee agreements are not asked, and the display mark stays off. The custody
// boxes are brought into line before the base class continues.
bool emerzber::afterinitdataset()
{
    if (chbBeitrzahler)
        chbBeitrzahler->setChecked(!lnew &&
                                   detail::isEBBeitragszahler(ds().value(QStringLiteral("kindnr")).toInt(),
                                                              ds().value(QStringLiteral("adrnr")).toInt()));
    togglesorgerecht();
    return xeditmodul::afterinitdataset();
}

void emerzber::copyadresse()
{
    copyaddress(emAdr->ds());
}

void emerzber::toggledorazedestatus()
{
    cmdDorazede->setToolTip(emAdr->adresse().getdorazedestatusinfo());
}

// Builds the menu from the state of the address and carries out the chosen action. False means
// that the interface is not active or the address edit could not be ended; true is returned even
// if the user picked nothing or the action failed.
bool emerzber::dorazedemenu()
{
    const ChildrenHooks &h = childrenHooks();
    if (!h.dorazedeActive || !h.dorazedeActive() || !emAdr->endedit())
        return false;
    const Record &a = emAdr->ds();
    const QString guid = a.value(QStringLiteral("klguid")).toString().trimmed();
    const bool excluded = a.value(QStringLiteral("klstatus")).toString().trimmed() == u"P";
    QList<MenuEntry> entries;
    QStringList actions;
    // Keeps captions and actions at the same index, because chooseMenu() returns only a position.
    const auto add = [&](const QString &caption, const QString &action) {
        entries << MenuEntry{caption};
        actions << action;
    };
    // The stored guid decides between the two menus: without one the person can be transferred,
    // with one updated or unlinked.
    if (guid.isEmpty()) {
        add(QStringLiteral("Daten der Bezugsperson nach DORAZEDE übertragen"), QStringLiteral("KLEXPORT"));
        if (excluded)
            add(QStringLiteral("Bezugsperson in Abgleich mit DORAZEDE einschließen"),
                QStringLiteral("KLUNPROTECT"));
        else
            add(QStringLiteral("Bezugsperson von Abgleich mit DORAZEDE ausnehmen"),
                QStringLiteral("KLPROTECT"));
    } else {
        add(QStringLiteral("Daten der Bezugsperson in DORAZEDE aktualisieren"), QStringLiteral("KLUPDATE"));
        if (excluded)
            add(QStringLiteral("Daten der Bezugsperson in DORAZEDE belassen"), QStringLiteral("KLUNPROTECT"));
        else
            add(QStringLiteral("Verbindung der Bezugsperson zu DORAZEDE entfernen"),
                QStringLiteral("KLDELETE"));
    }
    entries << MenuEntry{QString(), true, true};
    // The separator needs an empty action as its counterpart. Without a guid the menu has the
    // transfer at 0, including or excluding at 1, the separator at 2 and the info at 3; without
    // this line, 3 would find no action.
    actions << QString();
    add(QStringLiteral("Info zu Verknüpfung in DORAZEDE anzeigen"), QStringLiteral("KLINFO"));
    const int chosen = prompter().chooseMenu(entries);
    // A position outside the list gives an empty action, which matches none of the branches below.
    const QString action = chosen >= 0 && chosen < actions.size() ? actions.at(chosen) : QString();
    const qint64 adrnr = emAdr->getkey().toInt();
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    const auto call = [&](const QString &name) {
        if (!h.dorazedeErzber)
            return showNotAvailable();
        return h.dorazedeErzber(name, adrnr, kindnr, guid);
    };
    // The controller changes the stored address; it is read again to show its identity.
    const auto reread = [&] {
        // The address to be read is the one already open, so lreread is switched on for this one
        // call and then put back to its former value.
        const bool was = emAdr->lreread;
        emAdr->lreread = true;
        emAdr->beginnedit(Value(adrnr));
        emAdr->lreread = was;
        toggledorazedestatus();
    };
    if (action == u"KLEXPORT" || action == u"KLUPDATE") {
        if (call(action == u"KLEXPORT" ? QStringLiteral("adderzber") : QStringLiteral("updateerzber")))
            reread();
    } else if (action == u"KLPROTECT" || action == u"KLUNPROTECT") {
        // The status changes only in the record in memory and is stored with the next save, hence
        // the edited mark. Reading the address again at this point would discard it.
        emAdr->ds().set(QStringLiteral("klstatus"),
                        Value(action == u"KLPROTECT" ? QStringLiteral("P") : QString()));
        toggledorazedestatus();
        markEdited(adrFrame);
    } else if (action == u"KLDELETE") {
        // The order of the conditions matters: the link is removed only after the confirmation,
        // and the notice and the reading again follow only if the removal succeeded.
        if (MsgConfirmCheck(QStringLiteral("Sind Sie sicher, dass Sie die Verbindung dieser Bezugsperson zu "
                                           "DORAZEDE entfernen wollen?"),
                            QStringLiteral("Verbindung zu Bezugsperson in DORAZEDE entfernen")) &&
            call(QStringLiteral("removeerzber"))) {
            MsgInfo(
                QStringLiteral("Bitte beachten Sie, dass die Bezugsperson über die Schnittstelle nicht aus "
                               "DORAZEDE gelöscht wird.\n\nWenn Sie die Bezugsperson mit allen zugehörigen "
                               "Daten in DORAZEDE entfernen wollen, müssen Sie die Entfernen-Funktion in "
                               "DORAZEDE nutzen."));
            reread();
        }
    } else if (action == u"KLINFO") {
        MsgInfo(emAdr->adresse().getdorazedestatusinfo());
    }
    return true;
}

// Writes the address first and the link second, because the link needs the address's key. Every
// early return after the transaction has begun leaves it without a commit, so an address already
// written is not kept without its link.
bool emerzber::writedataset()
{
    // The address and the link are stored together or not at all.
    Connection *c = currentSession() ? &currentSession()->connection() : nullptr;
    // In this mode the transaction is opened on the server connection in place of the session's.
    // Without any connection nothing is written.
    if (bo()->cmode == u"o")
        c = serverConnection();
    if (!c)
        return false;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive() || !emAdr->endedit())
        return false;
    // The key is fetched only after endedit(), so that a new or swapped address enters the link
    // with its final number.
    ds().set(QStringLiteral("adrnr"), emAdr->getkey());
    // The former state has to be taken before write(). A new link has none, so a freshly created
    // record stands in for comparison.
    const Record before = lnew ? bo()->createdsobject() : bo()->dso;
    if (!bo()->write() || !t.commit())
        return false;
    // Registered only after the commit, so the portal does not learn of a change that was not
    // stored.
    portalRegister(QStringLiteral("erzber"), ds().value(QStringLiteral("kindnr")).toInt(), ds(), before);
    return true;
}

} // namespace kita
