// The pages of the child's edit module: the child, the status, the intake and the details.

#include "children/childrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/intakeforms.h"
#include "children/forms/kindmodule.h"
#include "children/forms/masterdata.h"
#include "children/forms/pickuppersonform.h"
#include "children/forms/vaccinationmodule.h"
#include "children/hooks.h"
#include "children/pickupperson.h"
#include "data/mandef.h"
#include "data/pdef.h"
#include "kitayear/engineoptions.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/portalkind.h"
#include "util/prompter.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace kita {

namespace {

// Features and languages: names of a small lookup table, stored as ";A;B;".
xitemseditbox *itemsbox(QWidget *parent, const QString &name, const QString &table, const QString &catid,
                        const QString &field, const QString &caption, const QString &captionnew)
{
    auto *box = new xitemseditbox(name, parent);
    box->category = QStringLiteral("%d\\") + table;
    box->catid = catid;
    box->tableid = QStringLiteral("ki");
    box->field = field;
    box->m_cdsid = QStringLiteral("ki");
    box->cdsfield = field;
    box->caption = caption;
    box->captionnew = captionnew;
    return box;
}

// A date with the age in whole years beside it, nothing below one year.
QWidget *datewithage(QWidget *parent, const QString &name, const QString &field, xdatetextbox **date,
                     QLabel **age)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name + QStringLiteral("Zeile"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    *date = new xdatetextbox(name, row);
    (*date)->controlsource = field;
    *age = new QLabel(row);
    (*age)->setObjectName(QStringLiteral("lbl") + name.mid(3) + QStringLiteral("Alter"));
    (*age)->setMinimumWidth((*age)->fontMetrics().horizontalAdvance(QStringLiteral("(99)")));
    h->addWidget(*date, 1);
    h->addWidget(*age);
    return row;
}
// A date check that refuses; shows the message.
bool refuse(const QString &message)
{
    return MsgInfo(message);
}

// Two columns side by side, each with rows of its own height.
std::pair<QWidget *, QWidget *> columns(FormBuilder &b, QWidget *parent, const QString &name)
{
    auto *cols = new QWidget(parent);
    cols->setObjectName(name);
    auto *h = new QHBoxLayout(cols);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    auto *left = new QWidget(cols);
    auto *right = new QWidget(cols);
    h->addWidget(left, 1, Qt::AlignTop);
    h->addWidget(right, 1, Qt::AlignTop);
    b.add(cols);
    return {left, right};
}

} // namespace

void emkind::buildkind(FormBuilder &b, xeditmodulframe *frame)
{
    const auto [left, right] = columns(b, frame, QStringLiteral("ctKindSpalten"));
    FormBuilder l(left, QStringLiteral("kind"));
    FormBuilder r(right, QStringLiteral("kind"));
    l.dataId(QStringLiteral("ki"));
    r.dataId(QStringLiteral("ki"));
    l.header(QStringLiteral("Name"));
    l.required(l.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name")),
               QStringLiteral("Bitte geben Sie einen Namen an!"))
        .lsetdefaultvalue = false;
    // With a portal a double click on the name's label sends the child at once.
    if (auto *label = frame->findChild<QWidget *>(QStringLiteral("lblName")))
        onDoubleClick(label, [this] {
            if (portalKindOf(portalVerfahren()) != PortalKind::None && childrenHooks().portalExchange)
                childrenHooks().portalExchange(QStringLiteral("exportkind"),
                                               ds().value(QStringLiteral("kindnr")).toInt());
        });
    auto *vorname = new xtextbox(QStringLiteral("txtVorname"), frame);
    vorname->controlsource = QStringLiteral("vorname");
    vorname->lsetdefaultvalue = false;
    const QList<xbutton *> nameButtons =
        l.withButtons(QStringLiteral("Vorname"), vorname,
                      {{QStringLiteral("cmdCopy"), QString(), QChar(), false, true, false,
                        QStringLiteral("Daten des Kindes in Ablage einfügen")},
                       {QStringLiteral("cmdInfo"), QStringLiteral("i"), u'e', false, true, false,
                        QStringLiteral("Informationen zu den zum Kind gespeicherten Daten aufrufen")}},
                      QStringLiteral("ctVorname"));
    nameButtons.value(0)->setIcon(frame->style()->standardIcon(QStyle::SP_FileIcon));
    QObject::connect(nameButtons.value(0), &QPushButton::clicked, frame, [this] { copyadresse(); });
    // A right click puts the child with its guardians into the clipboard of another client.
    nameButtons.value(0)->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(nameButtons.value(0), &QWidget::customContextMenuRequested, frame, [this] {
        formsRegistry().doform(QStringLiteral("kind2xml"), {ds().value(QStringLiteral("kindnr"))});
    });
    QObject::connect(nameButtons.value(1), &QPushButton::clicked, frame,
                     [this] { kind().showreferenzen(ds().value(QStringLiteral("kindnr")).toInt()); });
    // The change history of the record beside the buttons.
    nameButtons.value(1)->parentWidget()->layout()->addWidget(new xlogindicator(frame));
    vorname->check([this, frame](InputControl &c) {
        // A first name found in the name lists suggests the gender.
        if (!ds().value(QStringLiteral("geschlecht")).toString().trimmed().isEmpty())
            return true;
        const QString g =
            suggestGender(c.value().toString(), GetPDef(QStringLiteral("cbo_herren"), QStringLiteral("cbo")),
                          GetPDef(QStringLiteral("cbo_frauen"), QStringLiteral("cbo")));
        if (!g.isEmpty()) {
            ds().set(QStringLiteral("geschlecht"), Value(g));
            if (auto *box = frame->findChild<xcombobox *>(QStringLiteral("cboGeschlecht")))
                box->pull();
        }
        return true;
    });
    const QList<xbutton *> links =
        l.buttons({{QStringLiteral("cmdPortal"), QStringLiteral("Portal"), u'e'},
                   {QStringLiteral("cmdDorazede"), QStringLiteral("DORAZEDE"), u'e'}});
    cmdPortal = links.value(0);
    cmdDorazede = links.value(1);
    cmdDorazede->setToolTip(QStringLiteral("Datenabgleich mit DORAZEDE"));
    QObject::connect(cmdPortal, &QPushButton::clicked, frame, [this] { portalclick(); });
    // With KIVAN the button's menu signs the child's contract as it stands in KIVAN.
    cmdPortal->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(cmdPortal, &QWidget::customContextMenuRequested, frame, [this] {
        if (portalKindOf(portalVerfahren()) != PortalKind::Kivan || !childrenHooks().portalExchange)
            return;
        if (prompter().chooseMenu({MenuEntry{QStringLiteral("Letzte Änderung bestätigen")}}) == 0)
            childrenHooks().portalExchange(QStringLiteral("sendconfirm"),
                                           ds().value(QStringLiteral("kindnr")).toInt());
    });
    QObject::connect(cmdDorazede, &QPushButton::clicked, frame, [this] { dorazedemenu(); });

    l.header(QStringLiteral("Kontakt / Geburtsdaten"));
    l.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"))
        .lsetdefaultvalue = false;
    auto *ort = new xplzorttextbox(QStringLiteral("txtOrt"), frame);
    ort->bindFields(QStringLiteral("lkz"), QStringLiteral("plz"), QStringLiteral("wohnort"));
    l.field(QStringLiteral("L-PLZ, Ort"), ort);
    l.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
    l.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
    const auto [geb, gebAlter] = l.dateWithAge(QStringLiteral("txtGebDatum"), QStringLiteral("Geburtstag"),
                                               QStringLiteral("gebdatum"));
    geb->noDefault();
    ages << qMakePair(geb, gebAlter);
    geb->check([this](InputControl &c) {
        showages();
        const QDate d = c.value().toDate();
        const QDate today = appContext().today();
        if (!d.isValid() || d <= today)
            return true;
        if (d > today.addDays(365))
            return refuse(QStringLiteral("Das Geburtsdatum kann nicht so weit in der Zukunft liegen!"));
        MsgInfo(QStringLiteral("Das angegebene Geburtsdatum liegt in der Zukunft!"));
        return true;
    });
    l.textBlocks(QStringLiteral("txtGebOrt"), QStringLiteral("G-.Ort/Land"), QStringLiteral("gebort"),
                 QStringLiteral("GEBORT"), 1);
    auto &nt = l.text(QStringLiteral("txtNamenstag"), QStringLiteral("Namenstag"), QString());
    nt.lsetdefaultvalue = false;
    txtNamenstag = &nt;
    nt.check([this](InputControl &c) {
        const QString t = static_cast<xtextbox &>(c).text();
        const QString m = namenstagMessage(t);
        if (!m.isEmpty())
            return MsgInfo(m);
        ds().set(QStringLiteral("namenstag"), Value(namenstagDigits(t)));
        return true;
    });
    auto &gender =
        l.combo(QStringLiteral("cboGeschlecht"), QStringLiteral("Geschl."), QStringLiteral("geschlecht"),
                {{Value(QStringLiteral("m")), QStringLiteral("männlich")},
                 {Value(QStringLiteral("w")), QStringLiteral("weiblich")},
                 {Value(QStringLiteral("d")), QStringLiteral("divers")},
                 {Value(QStringLiteral("o")), QStringLiteral("ohne Angabe")}});
    gender.lsetdefaultvalue = false;
    cboGemeinde = l.newCombo(QStringLiteral("cboGemeinde_ge"), QStringLiteral("gemnr"), QStringLiteral("ge"));
    cboGemeinde->lsetdefaultvalue = false;
    const QList<xbutton *> gem =
        l.withButtons(QStringLiteral("Gemeinde"), cboGemeinde,
                      {{QStringLiteral("cmdEditGemeinde"), QStringLiteral("..."), u'e', false, true, false,
                        QStringLiteral("Gemeinde bearbeiten oder neue anlegen.")}},
                      QStringLiteral("ctGemeinde"));
    QObject::connect(gem.value(0), &QPushButton::clicked, frame,
                     [this] { editlookup(cboGemeinde, QStringLiteral("demGemeinde"), gngemnr, true); });
    lookups << cboGemeinde;
    txtSprache =
        itemsbox(frame, QStringLiteral("txtKindSpricht"), QStringLiteral("sprache"), QStringLiteral("sp"),
                 QStringLiteral("sprache"), QStringLiteral("Sprache"), QStringLiteral("Neue Sprache"));
    txtSprache->setFixedHeight(txtSprache->fontMetrics().height() * 2 + 10);
    l.field(QStringLiteral("Kind spricht"), txtSprache);

    l.header(QStringLiteral("Religion und Staatsangehörigkeit"));
    lookups << &l.combo(QStringLiteral("cboKonfess_ko"), QStringLiteral("Konfession"),
                        QStringLiteral("konfess"), QStringLiteral("ko"))
            << &l.combo(QStringLiteral("cboStaatsang_st"), QStringLiteral("Staatsang."),
                        QStringLiteral("staatsang"), QStringLiteral("st"))
            << &l.combo(QStringLiteral("cboDoppstaat_st"), QStringLiteral("2. Staatsan."),
                        QStringLiteral("doppstaat"), QStringLiteral("st"));
    l.check(QStringLiteral("chkFamSprNd"), QStringLiteral("Familiensprache ist nicht deutsch"),
            QStringLiteral("famsprnd"))
        .setToolTip(QStringLiteral("Machen Sie hier ein Häkchen, wenn in der Familie des Kindes nicht "
                                   "überwiegend deutsch gesprochen wird."));
    l.text(QStringLiteral("txtSymbol"), QStringLiteral("Symbol"), QStringLiteral("symbol")).lsetdefaultvalue =
        false;
    l.header(QStringLiteral("Bereits besuchte Einrichtung(en)"));
    l.memo(QStringLiteral("edtBesuEinr"), QString(), QStringLiteral("besueinr"))
        .setFixedHeight(frame->fontMetrics().height() * 3 + 10);

    r.header(QStringLiteral("Anmeldung"));
    buildstatus(r, frame);
    auto &anm = r.date(QStringLiteral("txtAnmDat"), QStringLiteral("Anmeldung"), QStringLiteral("anmdat"));
    anm.check([](InputControl &c) {
        const QDate d = c.value().toDate();
        if (!d.isValid())
            return true;
        if (d > appContext().today())
            MsgInfo(QStringLiteral("Das Anmeldedatum kann nicht in der Zukunft liegen!"));
        else if (d < QDate(1990, 1, 1))
            MsgInfo(QStringLiteral("Das Anmeldedatum kann nicht so weit in der Vergangenheit liegen!"));
        return true;
    });
    // The wished and alternative facilities of an extended registration.
    for (const auto &[name, caption, field] : {std::tuple{"cboWlWunEinr", "Wunscheinr.", "wlwuneinr"},
                                               std::tuple{"cboWlAltEinr", "Alternative", "wlalteinr"},
                                               std::tuple{"cboWlAlt2Einr", "2. Alternative", "wlalt2einr"},
                                               std::tuple{"cboWlVorlEinr", "Vorl. Zusage", "wlvorleinr"}}) {
        auto *box = new xcbomandanten(QString::fromLatin1(name), frame, true, true);
        box->cmanfield = QString::fromLatin1(field);
        box->m_cdsid = QStringLiteral("ki");
        box->lsetdefaultvalue = false;
        r.field(QString::fromUtf8(caption), box);
        wishRows << box;
    }
    edtWlNotiz = &r.memo(QStringLiteral("edtWlNotiz"), QStringLiteral("Hinweis zur Anmeldung"),
                         QStringLiteral("wlnotiz"));
    buildaufnahme(r, frame);
    b.stretch();
}

void emkind::buildstatus(FormBuilder &b, xeditmodulframe *frame)
{
    cboStatus = new xcombobox(QStringLiteral("cboStatus"), frame);
    cboStatus->controlsource = QStringLiteral("status");
    cboStatus->lsetdefaultvalue = false;
    QList<QPair<Value, QString>> rows;
    for (const auto &r : aufnahmestatusRows(
             opt::varkindstatus(), GetManDef(QStringLiteral("WLPRIORITAETEN"), QStringLiteral("DEF"), true)))
        rows << qMakePair(Value(r.first), r.second);
    cboStatus->setRows(rows);
    // The waiting-list criteria of the child, when the client has named any.
    bool named = false;
    for (const QString &n : waitinglistcriteria())
        named = named || !n.isEmpty();
    const QList<xbutton *> wl =
        b.withButtons(QStringLiteral("Status"), cboStatus,
                      {{QStringLiteral("cmdWLStatus"), QStringLiteral("..."), u'e', false, true, false,
                        QStringLiteral("Wartelistenprioritäten festlegen")}},
                      QStringLiteral("ctStatus"));
    wl.value(0)->setVisible(named);
    QObject::connect(wl.value(0), &QPushButton::clicked, frame, [this] {
        if (!editwaitinglist(ds()))
            return;
        cboStatus->pull();
        markedited();
    });
    QObject::connect(cboStatus, qOverload<int>(&QComboBox::activated), frame, [this] {
        const QString kept = validateAufnahmestatus(
            ds().value(QStringLiteral("status")).toString(), cboStatus->value().toString(),
            ds().value(QStringLiteral("aufndat")).toDate(), ds().value(QStringLiteral("austrdat")).toDate());
        const QString was = ds().value(QStringLiteral("status")).toString().trimmed();
        ds().set(QStringLiteral("status"), Value(kept));
        // Admitting an open or waiting child moves its placement stage on with the portal.
        if (kept == u"+" && (was == u"-" || (was.size() == 1 && was.at(0).isDigit()))) {
            const PortalKind v = portalKindOf(portalVerfahren());
            if (v == PortalKind::DivaPlaner)
                ds().set(QStringLiteral("substatus"), Value(QStringLiteral("P")));
            else if (v == PortalKind::Kivan)
                ds().set(QStringLiteral("substatus"), Value(QStringLiteral("E")));
            cboAufnStatus->pull();
        }
        cboStatus->pull();
        toggleaufnahmestatus(kept);
        markedited();
    });
    // Left with another value than on entry, the page follows it.
    cboStatus->check([this](InputControl &c) {
        if (c.valuechanged())
            toggleaufnahmestatus(c.value().toString());
        return true;
    });
    QList<QPair<Value, QString>> sub;
    for (const auto &r : substatusRows(portalVerfahren()))
        sub << qMakePair(Value(r.first), r.second);
    cboAufnStatus = &b.combo(QStringLiteral("cboAufnStatus"), QStringLiteral("Aufnahmestatus"),
                             QStringLiteral("substatus"), sub);
    cboAufnStatus->lsetdefaultvalue = false;
}

void emkind::buildaufnahme(FormBuilder &b, xeditmodulframe *frame)
{
    ctAufnahme = new QWidget(frame);
    ctAufnahme->setObjectName(QStringLiteral("cntAufnahme"));
    b.add(ctAufnahme);
    FormBuilder a(ctAufnahme, QStringLiteral("kind"));
    a.header(QStringLiteral("Merkmale"));
    txtMerkmale =
        itemsbox(ctAufnahme, QStringLiteral("txtMerkmale"), QStringLiteral("merkmal"), QStringLiteral("mm"),
                 QStringLiteral("merkmale"), QStringLiteral("Merkmal"), QStringLiteral("Neues Merkmal"));
    txtMerkmale->cmdPickItems->setText(QStringLiteral("Auswahl"));
    a.add(txtMerkmale);
    a.header(QStringLiteral("Aufnahme"));
    auto &aufn = a.date(QStringLiteral("txtAufnDat"), QStringLiteral("Aufnahme"), QStringLiteral("aufndat"));
    aufn.check([this](InputControl &c) {
        const QDate d = c.value().toDate();
        if (!d.isValid())
            return true;
        const QDate today = appContext().today();
        if (d < QDate(1990, 1, 1) || d > today.addDays(2000))
            return refuse(QStringLiteral("Sie haben ein ungültiges Aufnahmedatum angegeben."));
        const QDate geb = ds().value(QStringLiteral("gebdatum")).toDate();
        if (geb.isValid() && d < geb)
            return refuse(QStringLiteral("Das Aufnahmedatum kann nicht vor dem Geburtsdatum liegen."));
        const QDate anm = ds().value(QStringLiteral("anmdat")).toDate();
        if (anm.isValid() && d < anm)
            return refuse(QStringLiteral("Das Aufnahmedatum kann nicht vor dem Anmeldedatum liegen."));
        // Bookings that cannot be read (told) are no absence of an earlier one.
        const std::optional<QDate> read =
            kind().getdateoffirstbuchung(ds().value(QStringLiteral("kindnr")).toInt());
        if (!read)
            return false;
        const QDate first = *read;
        if (first.isValid() && d > first)
            return refuse(
                QStringLiteral("Der Beginn der ersten Buchung (") + DateToC(first) +
                QStringLiteral(") liegt vor dem angegebenen Aufnahmedatum!\nDie Aufnahme des Kindes kann "
                               "nicht nach Buchungsbeginn erfolgen!"));
        return true;
    });
    // Leaving and notice: not before the admission, which should be given first.
    const auto afterAdmission = [this](InputControl &c) {
        const QDate d = c.value().toDate();
        if (!d.isValid())
            return true;
        const QDate aufnahme = ds().value(QStringLiteral("aufndat")).toDate();
        if (aufnahme.isValid() && d < aufnahme)
            return refuse(QStringLiteral("Das Austrittsdatum kann nicht vor dem Aufnahmedatum liegen."));
        if (!aufnahme.isValid())
            MsgInfo(QStringLiteral("Sie haben noch kein Aufnahmedatum angegeben!"));
        return true;
    };
    a.date(QStringLiteral("txtAustrDat"), QStringLiteral("Austritt"), QStringLiteral("austrdat"))
        .check(afterAdmission);
    a.textBlocks(QStringLiteral("txtAustrGrund"), QStringLiteral("Grund"), QStringLiteral("austrgrund"),
                 QStringLiteral("AUSTRGRU"), 2);
    auto &vertrag =
        a.date(QStringLiteral("txtAufnVDat"), QStringLiteral("Aufn.-Vertrag"), QStringLiteral("aufnvdat"));
    vertrag.setToolTip(QStringLiteral("Datum der Vertragserstellung"));
    vertrag.check([this](InputControl &c) {
        const QDate d = c.value().toDate();
        const QDate anm = ds().value(QStringLiteral("anmdat")).toDate();
        return !d.isValid() || !anm.isValid() || d >= anm ||
               refuse(QStringLiteral("Das Vertragsdatum kann nicht vor dem Anmeldedatum liegen."));
    });
    auto &rueck =
        a.date(QStringLiteral("txtAufnVRueck"), QStringLiteral("Erh. am"), QStringLiteral("aufnvrueck"));
    rueck.setToolTip(QStringLiteral("Datum, an dem Sie den Vertrag unterschrieben zurück erhalten haben"));
    rueck.check([this](InputControl &c) {
        const QDate d = c.value().toDate();
        const QDate vdat = ds().value(QStringLiteral("aufnvdat")).toDate();
        return !d.isValid() || !vdat.isValid() || d >= vdat ||
               refuse(
                   QStringLiteral("Das Datum der Vertragsrückgabe kann nicht vor dem Vertragsdatum sein."));
    });
    a.date(QStringLiteral("txtKuendigung"), QStringLiteral("Kündigung am"), QStringLiteral("kuendigung"))
        .check(afterAdmission);
    txtKindID =
        new xkindidbox(QStringLiteral("txtKindID"), ctAufnahme, [this] { return kind().nextkindid(); });
    txtKindID->controlsource = QStringLiteral("kindid");
    txtKindID->setMaxLength(9);
    txtKindID->check([this](InputControl &c) {
        const qint64 v = c.value().toInt();
        if (!c.valuechanged() || v == 0)
            return true;
        // Children that cannot be read (told) may hold the id: refused, the typed id kept.
        const std::optional<bool> unique =
            kind().isuniquekindid(Value(v), ds().value(QStringLiteral("kindnr")).toInt());
        if (!unique)
            return false;
        if (*unique)
            return true;
        MsgInfo(
            QStringLiteral("Die angegebene ID-Nummer '") + QString::number(v) +
            QStringLiteral(
                "' ist bereits einem anderen Kind zugeordnet!\nBitte vergeben Sie eine andere ID-Nummer"));
        c.setValue(c.oldvalue);
        return false;
    });
    txtAltID = new xtextbox(QStringLiteral("txtAltID"), ctAufnahme);
    txtAltID->controlsource = QStringLiteral("altid");
    txtAltID->setMaxLength(12);
    txtAltID->check([this](InputControl &c) {
        const QString v = c.value().toString().trimmed();
        if (!c.valuechanged() || v.isEmpty())
            return true;
        // Children that cannot be read (told) may hold the id: refused, the typed id kept.
        const std::optional<bool> unique =
            kind().isuniquekindid(Value(v), ds().value(QStringLiteral("kindnr")).toInt(), true);
        if (!unique)
            return false;
        if (*unique)
            return true;
        MsgInfo(QStringLiteral("Die angegebene alternative Kind-ID '") + v +
                QStringLiteral(
                    "' ist bereits einem anderen Kind zugeordnet!\nBitte vergeben Sie eine andere ID"));
        c.setValue(c.oldvalue);
        return false;
    });
    auto *ids = new QWidget(ctAufnahme);
    ids->setObjectName(QStringLiteral("ctKindID"));
    auto *h = new QHBoxLayout(ids);
    h->setContentsMargins(0, 0, 0, 0);
    txtKindID->setParent(ids);
    txtAltID->setParent(ids);
    h->addWidget(txtKindID, 1);
    h->addWidget(txtAltID, 1);
    a.field(QStringLiteral("Kind-ID"), ids);
    // In the administrator mode a double click on the caption opens the child id.
    for (QLabel *l : ctAufnahme->findChildren<QLabel *>())
        if (l->text() == u"Kind-ID")
            onDoubleClick(l, [this] {
                if (uiHooks().adminRightResolver && uiHooks().adminRightResolver())
                    txtKindID->setReadOnly(false);
            });
    txtAltID->setVisible(opt::altkindid());
    txtAltID->setReadOnly(!opt::editaltkindid());
    txtKindID->setReadOnly(!opt::kindidmanuell());
}

void emkind::builddetails(FormBuilder &b, xeditmodulframe *frame)
{
    const auto [left, right] = columns(b, frame, QStringLiteral("ctDetailsSpalten"));
    FormBuilder l(left, QStringLiteral("kind"));
    FormBuilder r(right, QStringLiteral("kind"));
    l.dataId(QStringLiteral("ki"));
    r.dataId(QStringLiteral("ki"));
    l.header(QStringLiteral("Abholberechtigt"));
    // Not bound: a structured value shows formatted and is never written back.
    txtAbholer = l.newTextBlocks(QStringLiteral("txtabholberechtigt"), QString(), QStringLiteral("ABHOLBER"),
                                 4, QStringLiteral("K"));
    txtAbholer->Text->noDefault();
    const QList<xbutton *> details = l.withButtons(
        QString(), txtAbholer, {{QStringLiteral("cmdAbholer"), QStringLiteral("Details"), u'e'}},
        QStringLiteral("ctAbholer"));
    cmdAbholer = details.value(0);
    QObject::connect(cmdAbholer, &QPushButton::clicked, frame, [this] { editabholer(); });
    auto *hint =
        new QLabel(QStringLiteral("Geben Sie zu jeder Person den vollständigen Namen, Telefonnummer(n) "
                                  "und ggf. die Adresse an!"),
                   frame);
    hint->setObjectName(QStringLiteral("lblAbholerHinweis"));
    hint->setWordWrap(true);
    l.add(hint);
    l.header(QStringLiteral("Sorge-/Besuchsrecht"));
    l.textBlocks(QStringLiteral("txtSorgerecht"), QString(), QStringLiteral("sorgerecht"),
                 QStringLiteral("SORGERE"), 3, QStringLiteral("K"))
        .Text->noDefault();

    l.header(QStringLiteral("Geschwister"));
    auto *sib = new QWidget(frame);
    sib->setObjectName(QStringLiteral("ctGeschwister"));
    auto *g = new QGridLayout(sib);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Vorname"), sib), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Geburtsdatum"), sib), 0, 2);
    for (int i = 1; i <= 3; ++i) {
        g->addWidget(new QLabel(QStringLiteral("%1.").arg(i), sib), i, 0);
        auto *vn = new xtextbox(QStringLiteral("txtGeschw%1Vn").arg(i), sib);
        vn->controlsource = QStringLiteral("geschw%1vn").arg(i);
        vn->setMaxLength(20);
        vn->lsetdefaultvalue = false;
        g->addWidget(vn, i, 1);
        xdatetextbox *gd = nullptr;
        QLabel *age = nullptr;
        g->addWidget(datewithage(sib, QStringLiteral("txtGeschw%1Gd").arg(i),
                                 QStringLiteral("geschw%1gd").arg(i), &gd, &age),
                     i, 2);
        gd->lsetdefaultvalue = false;
        ages << qMakePair(gd, age);
        gd->check([this](InputControl &c) {
            showages();
            const QDate d = c.value().toDate();
            return !d.isValid() || d <= appContext().today() ||
                   refuse(QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!"));
        });
    }
    g->setColumnStretch(1, 1);
    l.add(sib);
    l.field(QStringLiteral("txtAnzGeschw"), QStringLiteral("Anzahl"), QStringLiteral("anzgeschw"))
        .lsetdefaultvalue = false;
    auto &weitere = l.memo(QStringLiteral("edtWeitGeschw"), QStringLiteral("Weitere Geschw."),
                           QStringLiteral("weitgeschw"));
    weitere.lsetdefaultvalue = false;
    weitere.setFixedHeight(frame->fontMetrics().height() * 2 + 10);
    l.field(QStringLiteral("txtKindNr"), QStringLiteral("Interne Nr."), QStringLiteral("kindnr"))
        .widget()
        ->setEnabled(false);

    r.header(QStringLiteral("Gesundheit"));
    r.textBlocks(QStringLiteral("txtKrankKasse"), QStringLiteral("Krankenkasse"),
                 QStringLiteral("krankkasse"), QStringLiteral("KRANKENKA"), 1);
    cboArzt = r.newCombo(QStringLiteral("cboarzt_az"), QStringLiteral("hausarzt"), QStringLiteral("az"));
    const QList<xbutton *> arzt =
        r.withButtons(QStringLiteral("Hausarzt"), cboArzt,
                      {{QStringLiteral("cmdArzt"), QStringLiteral("..."), u'e'}}, QStringLiteral("ctArzt"));
    QObject::connect(arzt.value(0), &QPushButton::clicked, frame,
                     [this] { editlookup(cboArzt, QStringLiteral("demArzt"), gnArztNr, false); });
    lookups << cboArzt;
    r.header(QStringLiteral("Gesundheitliche Besonderheit / Allergien"));
    {
        auto &m = r.memo(QStringLiteral("edtGesBesond"), QString(), QStringLiteral("gesbesond"));
        m.lsetdefaultvalue = false;
        m.setFixedHeight(frame->fontMetrics().height() * 3 + 10);
    }
    r.header(QStringLiteral("Was ist zu tun"));
    {
        auto &m = r.memo(QStringLiteral("edtGesWasTun"), QString(), QStringLiteral("geswastun"));
        m.lsetdefaultvalue = false;
        m.setFixedHeight(frame->fontMetrics().height() * 3 + 10);
    }
    auto &beh = r.check(QStringLiteral("chkBehBesch"), QStringLiteral("Bescheinigung über Behinderung"),
                        QStringLiteral("behbesch"));
    beh.lsetdefaultvalue = false;
    r.date(QStringLiteral("txtBehBDat"), QStringLiteral("gültig bis"), QStringLiteral("behbdat"))
        .lsetdefaultvalue = false;
    r.check(QStringLiteral("chkAlleinHeim"), QStringLiteral("Kind darf alleine nach Hause"),
            QStringLiteral("alleinheim"));
    r.header(QStringLiteral("Kind erhält Eingliederungshilfe nach SGB VIII/SGB IX"));
    for (const auto &[name, caption, field] :
         {std::tuple{"chkEihKoerpB", "wegen körperlicher Behinderung", "eihkoerpb"},
          std::tuple{"chkEihSgb8", "wegen drohender oder seelischer Behinderung", "eihsgb8"},
          std::tuple{"chkEihGeistB", "wegen geistiger Behinderung", "eihgeistb"}})
        r.check(QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(field))
            .lsetdefaultvalue = false;
    cboFachdienst =
        r.newCombo(QStringLiteral("cbofachdienst_fd"), QStringLiteral("fdnr"), QStringLiteral("fd"));
    const QList<xbutton *> fd = r.withButtons(
        QStringLiteral("Fachdienst"), cboFachdienst,
        {{QStringLiteral("cmdFachdienst"), QStringLiteral("..."), u'e'}}, QStringLiteral("ctFachdienst"));
    lookups << cboFachdienst;
    QObject::connect(fd.value(0), &QPushButton::clicked, frame, [this] {
        // The specialist services' form belongs to the staff screens.
        if (!formsRegistry().factory() ||
            !formsRegistry().factory()->contains(QStringLiteral("demFachdienst"))) {
            showNotAvailable(QStringLiteral("demFachdienst"));
            return;
        }
        editlookup(cboFachdienst, QStringLiteral("demFachdienst"), gnFachdienstNr, false);
    });
    ctCorona = new QWidget(frame);
    ctCorona->setObjectName(QStringLiteral("ctCorona"));
    {
        auto *c = new QGridLayout(ctCorona);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(
            new xinputheader(QStringLiteral("Anspruch auf Beitragserstattung (Corona-Pandemie)"), ctCorona),
            0, 0, 1, 4);
        auto *text =
            new QLabel(QStringLiteral("Kind wurde in den betreffenden Monaten nicht in der Einrichtung "
                                      "betreut und es wurden keine Elternbeiträge erhoben."),
                       ctCorona);
        text->setWordWrap(true);
        c->addWidget(text, 1, 0, 1, 4);
        int i = 0;
        for (const CoronaMonth &m : coronaMonths()) {
            auto *chk = new xcheckbox(QStringLiteral("chkEbe") + m.code, m.caption, ctCorona);
            chk->lsetdefaultvalue = false;
            chkCorona << chk;
            c->addWidget(chk, 2 + i / 4, i % 4);
            ++i;
        }
    }
    r.add(ctCorona);
    b.stretch();
}

} // namespace kita
