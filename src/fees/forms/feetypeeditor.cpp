// The fee type editor: one fee type with its dated amount sets, the set shown edited in
// a module of its own below the fee type and saved with it, the list of the other sets,
// a further set, removing a set, deactivating and copying the fee type, and the two
// dialogs that say how the quantity and a variable amount are found.

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/beitragsmappe.h"
#include "fees/bobarten.h"
#include "fees/feetypebos.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/feemodules_p.h"
#include "ui/editmodul.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kita {

namespace {

// Each row pairs the value held in the bound column with the caption offered in the combo. These
// rows serve cboAbrart, which showFeeType shows or hides with opt::abrarten().
const QList<QPair<Value, QString>> kAbrarten = {
    {Value(QStringLiteral("D")), QStringLiteral("DTA")},
    {Value(QStringLiteral("E")), QStringLiteral("Export")},
    {Value(QStringLiteral("I")), QStringLiteral("Intern")},
};
const QList<QPair<Value, QString>> kBereiche = {
    {Value(QStringLiteral("B")), QStringLiteral("Bildung/Betr.")},
    {Value(QStringLiteral("V")), QStringLiteral("Verpflegung")},
    {Value(QStringLiteral("S")), QStringLiteral("Sonstige")},
};
// Rows of cboTyp, which is bound to barttyp. The two-letter codes are the stored values, so
// changing one here would leave fee types already stored with it without a matching row, while a
// caption can change freely.
const QList<QPair<Value, QString>> kTypen = {
    {Value(QStringLiteral("GB")), QStringLiteral("Grundbeitrag")},
    {Value(QStringLiteral("BZ")), QStringLiteral("Beitragszuschuss")},
    {Value(QStringLiteral("ES")), QStringLiteral("Essen/Verpflegung")},
    {Value(QStringLiteral("SG")), QStringLiteral("Spielgeld")},
    {Value(QStringLiteral("SO")), QStringLiteral("Sonstige")},
};

// The quantity modes, in the order of the dialog's options; the last two only where
// meals are counted with the attendance.
const QList<QPair<QString, QString>> kMengenModi = {
    {QStringLiteral("M"), QStringLiteral("manuell")},
    {QStringLiteral("BS"), QStringLiteral("Buchungswochenstunden")},
    {QStringLiteral("A+"), QStringLiteral("Anwesenheitstage der Kinder im Abrechnungsmonat")},
    {QStringLiteral("V+"), QStringLiteral("Anwesenheitstage der Kinder im Vormonat")},
    {QStringLiteral("Ae"), QStringLiteral("entschuldigte Abwesenheitstage im Abrechnungsmonat")},
    {QStringLiteral("Ve"), QStringLiteral("entschuldigte Abwesenheitstage im Vormonat")},
    {QStringLiteral("AE"), QStringLiteral("Essenstage der Kinder im Abrechnungsmonat")},
    {QStringLiteral("VE"), QStringLiteral("Essenstage der Kinder im Vormonat")},
};

// True for the two multimode codes that sdemBeitrArtVarMode writes for its options 2 and 3. They
// share the multimode column with the quantity codes of kMengenModi but belong to the variable
// amount, which is why the save, the display and both dialogs treat them apart.
bool holidayMode(const QString &code)
{
    return code == u"FB" || code == u"FZ";
}

// Builds 32 rows with the values 0 to 31. Value 0 has an empty caption and stands for no day
// chosen, 1 to 30 read like "15. des Monats", and 31 is captioned as the last of the month, so it
// is not tied to months that have 31 days.
QList<QPair<Value, QString>> dueDays()
{
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    for (int d = 1; d <= 30; ++d)
        rows.append({Value(qint64(d)), QString::number(d) + QStringLiteral(". des Monats")});
    rows.append({Value(qint64(31)), QStringLiteral("Letzten des Monats")});
    return rows;
}

// A dialog that edits the fee type's record in place and writes back whichever way it
// is closed (its button, Esc, the close box); its result says whether it changed it.
class WriteBackDialog : public xform
{
public:
    // Keeps a reference to the caller's record, not a copy, so the record must outlive the dialog
    // and the caller sees the changes as soon as it closes. The result is preset to false, the
    // answer for a dialog that changed nothing.
    WriteBackDialog(Record &r, const QString &name, const QString &caption) : m_record(r)
    {
        presetDialog(*this, name, caption, Value(false));
        m_layout = new QVBoxLayout(this);
    }
    // Covers the ways of closing that bypass the button. It returns true in every case, so writing
    // back does not hold the dialog open.
    bool queryUnload() override
    {
        store();
        return true;
    }

protected:
    // The button row below the fields.
    void addCloseButton()
    {
        const QList<xbutton *> row = addButtonRow(
            m_layout, this, {{QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
        // Stores before closing, so that ureturnvalue is set by the time the form goes away. If
        // closing then leads through queryUnload, the second store() does nothing.
        connect(row[0], &QPushButton::clicked, this, [this] {
            store();
            closeForm();
        });
    }
    // Writes the dialog's state into the record; true when that changed it.
    virtual bool writeBack() = 0;

    // The caller's live record. A derived dialog reads its starting state from it in the
    // constructor and changes it in writeBack().
    Record &m_record;
    QVBoxLayout *m_layout = nullptr;

private:
    // Runs writeBack() once for the dialog's lifetime, whether the button or queryUnload gets here
    // first. A second run would compare the record with the values just written, find no
    // difference and overwrite a result of true with false, and the caller would then not mark the
    // fee type as edited.
    void store()
    {
        if (m_stored)
            return;
        // Set before writeBack() is called, so that a nested call would also return at once.
        m_stored = true;
        ureturnvalue = Value(writeBack());
    }
    bool m_stored = false;
};

// How the quantity of a quantity-dependent fee is found.
class sdemBeitrArtMultiMode : public WriteBackDialog
{
public:
    explicit sdemBeitrArtMultiMode(Record &r)
        : WriteBackDialog(r, QStringLiteral("sdemBeitrArtMultiMode"), QStringLiteral("Ermittlung der Menge"))
    {
        // Derives the option from the position in kMengenModi: the option number is the list index
        // plus 1. With "A+" stored, the loop matches at index 2 and option 3 is selected.
        // Reordering the list therefore moves captions and codes together, but the entries cut off
        // by m_shown have to stay at the end.
        FormBuilder b(this);
        b.header(QStringLiteral("Menge für die Beitragsart wird ermittelt"));
        // Without meals counted in the attendance only the first six modes are offered, which
        // leaves out "AE" and "VE". The captions and the search for the stored code both stop at
        // this count, so no option is selected that the group does not have.
        m_shown = opt::esseninanwesenheit() ? 8 : 6;
        QStringList captions;
        for (int i = 0; i < m_shown; ++i)
            captions << kMengenModi.at(i).second;
        opt = &b.options(QStringLiteral("optMode"), QString(), QString(), captions);
        // Any other code, the holiday modes among them, shows as "manuell".
        const QString code = r.value(QStringLiteral("multimode")).toString().trimmed();
        // Starts at "manuell", which stays selected when the loop finds no match, as with an empty
        // code.
        int option = 1;
        for (int i = 0; i < m_shown; ++i)
            if (kMengenModi.at(i).first == code)
                option = i + 1;
        opt->setValue(Value(qint64(option)));
        addCloseButton();
    }

private:
    // Turns the option back into its code and reports whether the code differs from the stored
    // one. An empty stored code shows as option 1 and is written as "M", which counts as a change
    // even if the user touched nothing.
    bool writeBack() override
    {
        const int option = int(opt->value().toInt());
        // Option numbers start at 1 and list indexes at 0. qMax maps an option of 0, where nothing
        // is selected, to the first entry, and QList::value returns an empty pair for an index
        // past the end instead of failing.
        const QString code = kMengenModi.value(qMax(option, 1) - 1).first;
        // Has to be worked out before the set() below, which overwrites the value it compares
        // with.
        const bool changed = code != m_record.value(QStringLiteral("multimode")).toString().trimmed();
        m_record.set(QStringLiteral("multimode"), Value(code));
        return changed;
    }

    xoptiongroup *opt = nullptr;
    int m_shown = 6;
};

// How a variable fee is fixed, its condition and formula.
class sdemBeitrArtVarMode : public WriteBackDialog
{
public:
    // Fills the fields by hand from the record. They are created with an empty column name, so
    // writeBack() has to carry each of them back as well.
    explicit sdemBeitrArtVarMode(Record &r)
        : WriteBackDialog(r, QStringLiteral("sdemBeitrArtVarMode"),
                          QStringLiteral("Festlegung des variablen Beitrags"))
    {
        FormBuilder b(this);
        b.header(QStringLiteral("Festlegung des Beitrags"));
        opt =
            &b.options(QStringLiteral("optMode"), QString(), QString(),
                       {QStringLiteral("manuell"),
                        QStringLiteral("Differenzbetrag aus Ferienbuchung und Regelbuchung verteilt auf das "
                                       "Betreuungsjahr"),
                        QStringLiteral("Beitrag aus Zeitkategorie der Ferienbuchungen bilden")});
        const QString code = r.value(QStringLiteral("multimode")).toString().trimmed();
        // "FZ" selects option 3 and "FB" option 2. Any other code, including a quantity code such
        // as "BS", selects "manuell"; writeBack() leaves such a quantity code as it is.
        opt->setValue(Value(qint64(code == u"FZ" ? 3 : code == u"FB" ? 2 : 1)));
        txtBedingung = &b.text(QStringLiteral("txtBedingung"), QStringLiteral("Bedingung"), QString());
        txtBedingung->maxLen(80);
        txtBedingung->settext(r.value(QStringLiteral("bedingung")).toString().trimmed());
        txtFormel = &b.text(QStringLiteral("txtFormel"), QStringLiteral("Berechnungsformel"), QString());
        txtFormel->maxLen(80);
        txtFormel->settext(r.value(QStringLiteral("berformel")).toString().trimmed());
        addCloseButton();
    }

private:
    // Writes the holiday code, the flags and both texts, then compares the five columns with a
    // copy taken beforehand. With "FB" stored and option 3 chosen, multimode becomes "FZ",
    // multiple becomes false and the result is true.
    bool writeBack() override
    {
        // A copy by value, since m_record is a reference and changes with each set() below.
        // Binding this to a reference would make the comparison at the end find no difference.
        const Record before = m_record;
        const int option = int(opt->value().toInt());
        QString code = m_record.value(QStringLiteral("multimode")).toString().trimmed();
        // A holiday mode takes over the multimode column, so the fee can no longer be
        // quantity-dependent and multiple is cleared along with it.
        if (option == 3 || option == 2) {
            code = option == 3 ? QStringLiteral("FZ") : QStringLiteral("FB");
            m_record.set(QStringLiteral("multiple"), Value(false));
        } else if (holidayMode(code)) {
            // Going back to "manuell" removes only a holiday code. A quantity code such as "A+"
            // stays, because it belongs to the other dialog and to the multiple flag.
            code.clear();
        }
        m_record.set(QStringLiteral("multimode"), Value(code));
        // Set for each of the three options, since the dialog is about a variable amount. For a
        // holiday mode the fee type's beforeSave turns it off again before the record is stored.
        m_record.set(QStringLiteral("variabel"), Value(true));
        m_record.set(QStringLiteral("berformel"), Value(txtFormel->gettext().trimmed()));
        m_record.set(QStringLiteral("bedingung"), Value(txtBedingung->gettext().trimmed()));
        bool changed = false;
        // Goes through the columns written above. A further column written here has to be added to
        // this list, or a change to it alone would not mark the fee type as edited.
        for (const char *f : {"multimode", "variabel", "multiple", "berformel", "bedingung"})
            changed =
                changed || !(before.value(QString::fromLatin1(f)) == m_record.value(QString::fromLatin1(f)));
        return changed;
    }

    xoptiongroup *opt = nullptr;
    xtextbox *txtBedingung = nullptr;
    xtextbox *txtFormel = nullptr;
};

// One amount set of the fee type shown.
class embartbetr : public detail::DependentModule
{
public:
    embartbetr() : DependentModule(std::make_unique<boBartbetr>()) {}
    // Gives typed access to the business object. The cast holds because the constructor hands a
    // boBartbetr to the base class.
    boBartbetr &set() const { return *static_cast<boBartbetr *>(bo()); }

    // The set valid today, or a new set of the fee type; a fee type not stored yet gets
    // its key at its save.
    bool beginneditactiveset(qint64 bartnr)
    {
        // Looks for a set only if the fee type has a key. For 0 or less it skips the query, and
        // idnr stays 0, which leads to a new set.
        const qint64 idnr = bartnr > 0 ? set().getvaliddataset(bartnr, appContext().today(), true) : 0;
        if (idnr > 0)
            return beginnedit(Value(idnr), Value(bartnr));
        // A new set of a stored fee type carries its key from the start. For a fee type that is
        // still new, -1 stands in as the parent key until the save supplies the real one.
        return beginnedit(Value(QStringLiteral("~NEW~")), Value(bartnr > 0 ? bartnr : qint64(-1)));
    }
};

// The form holds two edit modules: em() for the fee type and emBet for the amount set shown.
// Loading a fee type runs showFeeType, which loads a set into emBet, and emBet's afterinit then
// refills the list of sets. Saving runs beforeSave, which also validates the set. Controls without
// a column name are filled in showFeeType and written in beforeSave.
class dembeitrart : public xemform
{
public:
    dembeitrart()
        : xemform(
              std::make_unique<detail::OwnerModule>(std::make_unique<boBeitrart>(), QStringLiteral("bartnr")))
    {
        ccaption = QStringLiteral("Beitragsart");
        cname = QStringLiteral("dembeitrart");
        cmoduleid = QStringLiteral("ba");
        cmoduleperm = QStringLiteral("v");
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("beitrart"));
        b.header(QStringLiteral("Hinweise zu den Beitragsarten"));
        b.label(QStringLiteral("lblHead"),
                QStringLiteral("Zu jeder Beitragsart können unterschiedliche "
                               "Betragssätze je nach Gültigkeitszeitraum angelegt werden."));
        b.logHeader(QStringLiteral("Beitragsart"));
        txtBez = &b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung der Beitragsart"),
                         QStringLiteral("bez"));
        txtBez->maxLen(40);
        b.text(QStringLiteral("txtKst"), QStringLiteral("Konto/Kostenstelle"), QStringLiteral("kostenst"))
            .maxLen(25);
        b.text(QStringLiteral("txtText"), QStringLiteral("Text "), QStringLiteral("text")).maxLen(40);
        b.text(QStringLiteral("txtKurzbez"), QStringLiteral("Kurzbezeichnung"), QStringLiteral("kurzbez"))
            .maxLen(20);
        b.text(QStringLiteral("txtID"), QStringLiteral("ID"), QStringLiteral("id")).maxLen(15);
        b.combo(QStringLiteral("cboTyp"), QStringLiteral("Beitragstyp"), QStringLiteral("barttyp"), kTypen);
        b.combo(QStringLiteral("cboBereich"), QStringLiteral("Bereich"), QStringLiteral("bbereich"),
                kBereiche);
        cboAbrart = &b.combo(QStringLiteral("cboAbrart"), QStringLiteral("Abrechnungsart"),
                             QStringLiteral("abrart"), kAbrarten);
        // Created without a column name, so the builder does not bind it. showFeeType sets it from
        // faelligtag and beforeSave writes it back.
        cboFaellig = &b.combo(QStringLiteral("cboFaelligTag"), QStringLiteral("Beitrag abrechnen zum"),
                              QString(), dueDays());
        chkSteuerrel = &b.check(QStringLiteral("chkSteuerrel"),
                                QStringLiteral("Beitragsart nicht exportieren"), QStringLiteral("steuerrel"));
        b.header(QStringLiteral("Optionen"));
        // Built by hand instead of through b.check, because withButtons has to put the detail
        // button in the same row as the box. The column is therefore assigned separately.
        chkMultiple =
            new xcheckbox(QStringLiteral("chkMultiple"), QStringLiteral("Beitrag mengenabhängig"), frame);
        chkMultiple->controlsource = QStringLiteral("multiple");
        b.withButtons(QString(), chkMultiple,
                      {{QStringLiteral("cmdMultiMode"), QStringLiteral("..."), u'e', false, true, false,
                        QStringLiteral("Details  zur Mengenermittlung")}});
        chkVariabel = new xcheckbox(QStringLiteral("chkVariabel"),
                                    QStringLiteral("Beitrag variabel festlegbar"), frame);
        chkVariabel->controlsource = QStringLiteral("variabel");
        b.withButtons(QString(), chkVariabel,
                      {{QStringLiteral("cmdVarMode"), QStringLiteral("..."), u'e', false, true, false,
                        QStringLiteral("Details zur Beitragsfestlegung")}});
        // Starts without rows. showFeeType fills it for each fee type, since the choice depends on
        // which fee type is shown.
        cboRef = &b.combo(QStringLiteral("cboRefBart"), QStringLiteral("Beitragsart für Differenzbildung"),
                          QString(), QList<QPair<Value, QString>>{});
        lblInaktiv =
            &b.label(QStringLiteral("lblInaktiv"), QStringLiteral("Diese Beitragsart ist nicht mehr aktiv!"));
        lblInaktiv->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        const QList<xbutton *> cmds =
            b.buttons({{QStringLiteral("cmdActivate"), QStringLiteral("Deaktivieren"), u'e'},
                       {QStringLiteral("cmdCopy"), QStringLiteral("&Kopie anlegen")}});
        cmdActivate = cmds[0];
        cmdCopy = cmds[1];

        // The amount set shown.
        setFrame = new xeditmodulframe(std::make_unique<embartbetr>(), frame);
        setFrame->setObjectName(QStringLiteral("emBet"));
        // A plain pointer to the module that setFrame was given, kept to avoid repeating the cast.
        // The frame must have been built with an embartbetr for the cast to hold.
        emBet = static_cast<embartbetr *>(setFrame->em());
        // Showing a set touches the set's controls only.
        emBet->lallcontrolsinmodul = true;
        // Links the set module to the fee type's module, so that the set is saved with the fee
        // type. This has to be in place before the first fee type is loaded or saved.
        static_cast<detail::OwnerModule *>(em())->dependent = emBet;
        // A client of an operator's fee folder keeps the folder's copy of the fee type up to date.
        static_cast<detail::OwnerModule *>(em())->afterstore = [](const Value &key) {
            if (xBeitragsMappe::active())
                xBeitragsMappe().syncbeitragsart(key.toInt());
        };
        // A second builder, working on the set's frame and the bartbetr columns. Controls made
        // with s belong to the amount set, those made with b to the fee type.
        FormBuilder s(setFrame, QStringLiteral("bartbetr"));
        s.logHeader(QStringLiteral("Betragssatz"));
        auto &von =
            s.date(QStringLiteral("txtVon"), QStringLiteral("Gültig von"), QStringLiteral("gueltigvon"));
        txtVon = &von;
        auto &bis =
            s.date(QStringLiteral("txtBis"), QStringLiteral("Gültig bis"), QStringLiteral("gueltigbis"));
        // Compares the two dates only if both are valid, so an open end or a missing start passes.
        // Equal dates pass too, giving a set valid for a single day. The start is read through
        // txtVon when the check runs, so the value just entered counts.
        bis.check([this](InputControl &c) {
            const QDate d = c.value().toDate();
            const QDate from = txtVon->value().toDate();
            if (d.isValid() && from.isValid() && d < from)
                return MsgInfo(QStringLiteral("Das Ende der Gültigkeit kann nicht vor dem Beginn liegen!"));
            return true;
        });
        s.money(QStringLiteral("txtBetrag"), QStringLiteral("Standardbetrag"), QStringLiteral("betrag"));
        s.header(QStringLiteral("Buchungszeitabhängige Beträge"));
        // Creates one amount box for each hour category, from 1 to kCategories. For k = 1 the
        // caption reads "über 1 bis incl. 2 Stunden", while k = 12 has no upper bound. txtB is
        // filled in this order, so txtB.at(k - 1) is the box of category k, which incbetraege
        // relies on.
        for (int k = 1; k <= bobarten::kCategories; ++k) {
            const QString caption = k == 12
                                        ? QStringLiteral("über 12 Stunden")
                                        : QStringLiteral("über %1 bis incl. %2 Stunden").arg(k).arg(k + 1);
            txtB << &s.money(QStringLiteral("txtB%1").arg(k), caption, bobarten::amountColumn(k));
        }
        const QList<xbutton *> stair =
            s.buttons({{QStringLiteral("cmdInc"), QStringLiteral("+ €"), u'e', false, true, false,
                        QStringLiteral("Beitrag je Stundenkategorie im x € erhöhen.")}});
        // Keeps the button out of the tab order, and a click on it does not take the focus from
        // the amount box being edited.
        stair[0]->setFocusPolicy(Qt::NoFocus);
        connect(stair[0], &QPushButton::clicked, this, [this] { incbetraege(); });
        // The city funding formula's amounts of the set shown have an editor of their own.
        if (QLabel *l = setFrame->findChild<QLabel *>(QStringLiteral("lblB12")))
            onDoubleClick(l, [this] { openmffbetraege(false); });
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblRefBart")))
            onClick(l, [this] { openmffbetraege(true); });
        // Called once the set's controls exist, before the frame is placed in the form's layout.
        setFrame->bindControls();
        b.add(setFrame);

        // The other sets of the fee type.
        lblSets = &b.label(QStringLiteral("lblSets"), QStringLiteral("Folgende Betragssätze sind für diese "
                                                                     "Beitragsart bereits angelegt."));
        lblMark =
            &b.label(QStringLiteral("lblMark"), QStringLiteral("Markieren Sie den Gültigkeitszeitraum, den "
                                                               "Sie bearbeiten möchten."));
        lstSets = &b.add(new QListWidget(frame));
        lstSets->setObjectName(QStringLiteral("lstBetraege"));
        lstSets->setMaximumHeight(scaledRows(5));
        b.label(QStringLiteral("lblNewSet"),
                QStringLiteral("Wenn Sie für diese Beitragsart neue Preise festlegen "
                               "wollen klicken Sie auf den folgenden Schalter."));
        const QList<xbutton *> setCmds =
            b.buttons({{QStringLiteral("cmdNewSet"),
                        QStringLiteral("Weiteren Betragssatz für diese Beitragsart anlegen"), u'e', false,
                        false, false, QStringLiteral("Neuen Betragssatz anlegen")},
                       {QStringLiteral("cmdRemoveSet"), QStringLiteral("Betragssatz entfernen"), u'd'}});
        cmdNewSet = setCmds[0];
        cmdRemoveSet = setCmds[1];
        b.stretch();

        connect(lstSets, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { chooseSet(item); });
        connect(cmdNewSet, &QPushButton::clicked, this, [this] { newSet(); });
        connect(cmdRemoveSet, &QPushButton::clicked, this, [this] { removeSet(); });
        connect(cmdActivate, &QPushButton::clicked, this, [this] { setactivestatus(); });
        connect(cmdCopy, &QPushButton::clicked, this, [this] { copy(); });
        connect(findChild<xbutton *>(QStringLiteral("cmdMultiMode")), &QPushButton::clicked, this,
                [this] { multiMode(); });
        connect(findChild<xbutton *>(QStringLiteral("cmdVarMode")), &QPushButton::clicked, this,
                [this] { varMode(); });
        // This combo and cboRef are not bound to a column, so a choice in them has to mark the
        // form as edited here. activated is emitted for a choice by the user only, so the setValue
        // calls in showFeeType do not trigger it.
        connect(cboFaellig, &QComboBox::activated, this, [this] { editaction(); });
        connect(cboRef, &QComboBox::activated, this, [this] { editaction(); });
        // Rebuilds the list after a set has been loaded, so that the highlighted row and the
        // visibility of the list follow the set now shown.
        emBet->afterinit = [this] { filllstbetraege(); };

        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            showFeeType(m);
            return true;
        });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) { return beforeSave(m); });
        // A fee type that was new has a key after its save, so the button for deactivating can
        // appear now.
        em()->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &) {
            toggleactivestatus();
            return true;
        });
    }

private:
    static int scaledRows(int n) { return n * 20 + 6; }
    // Read from the current record at each call. For a fee type not stored yet it is not a
    // positive number, and callers test for that before they query or copy.
    qint64 bartnr() const { return em()->ds().value(QStringLiteral("bartnr")).toInt(); }

    // Opened by name: a version without the funding formula's forms says so.
    void openmffbetraege(bool withFeeType)
    {
        // The form is looked up in the factory first, so a missing form leads to a message instead
        // of an attempt to open it. A missing factory is treated the same way.
        const QString name = QStringLiteral("frmeditmffbeitragsart");
        if (!formsRegistry().factory() || !formsRegistry().factory()->contains(name)) {
            showNotAvailable(name);
            return;
        }
        // The first parameter is the key of the set shown. The fee type's key follows only for the
        // click on the label of the reference fee type.
        QList<Value> params{emBet->getkey()};
        if (withFeeType)
            params << Value(bartnr());
        formsRegistry().doform(name, params);
    }

    // Runs after a fee type has been loaded. It adapts the controls to the options, fills the two
    // unbound combos and then loads the set to show. Labels are hidden together with their
    // controls, as otherwise a caption would remain beside an empty place.
    void showFeeType(xeditmodul &m)
    {
        const Record &r = m.ds();
        const bool abrarten = opt::abrarten();
        cboAbrart->setVisible(abrarten);
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblAbrart")))
            l->setVisible(abrarten);
        const bool faellig = opt::beitragsartfaelligkeiten();
        cboFaellig->setVisible(faellig);
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblFaelligTag")))
            l->setVisible(faellig);
        cboFaellig->setValue(r.value(QStringLiteral("faelligtag")));
        chkSteuerrel->setVisible(opt::exportbartfilter());
        const bool diff = opt::differenzfoerderung();
        cboRef->setVisible(diff);
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblRefBart")))
            l->setVisible(diff);
        if (diff) {
            const qint64 ref = r.value(QStringLiteral("refbartnr")).toInt();
            bobarten oba;
            QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
            // Leaves out the fee type itself, which cannot be its own reference, and inactive ones
            // with status "H". The reference already stored stays in the list even when inactive:
            // with refbartnr 7 and fee type 7 set to "H", row 7 is still offered, so the combo can
            // show it and a save keeps it.
            for (const bobarten::FeeType &f : oba.feeTypes())
                if ((f.status != u"H" || f.bartnr == ref) && f.bartnr != bartnr())
                    rows.append({Value(f.bartnr), f.bez});
            // The rows come first, because the value can only select a row that is already there.
            cboRef->setRows(rows);
            cboRef->setValue(Value(ref));
        }
        toggleactivestatus();
        // A new fee type passes 0, so no stored set is looked up and an empty new set appears.
        emBet->beginneditactiveset(m.lnew ? 0 : bartnr());
        // A holiday mode shows as variable, though it is stored as not variable.
        if (holidayMode(r.value(QStringLiteral("multimode")).toString().trimmed()))
            chkVariabel->setChecked(true);
        if (m.lnew)
            txtBez->setFocus();
    }

    // Moves the unbound combos into the record, settles the flags, and then checks the name and
    // the set shown. Returning false refuses the save; the empty and the duplicate name also put
    // the focus on the name box.
    bool beforeSave(xeditmodul &m)
    {
        Record &r = m.ds();
        r.set(QStringLiteral("faelligtag"), Value(cboFaellig->value().toInt()));
        // Counterpart to the display, where a holiday mode ticks the variable box. The stored form
        // is the code in multimode with both flags off, whatever the check boxes show.
        if (holidayMode(r.value(QStringLiteral("multimode")).toString().trimmed())) {
            r.set(QStringLiteral("variabel"), Value(false));
            r.set(QStringLiteral("multiple"), Value(false));
        }
        // Written only when the option is on. Otherwise the combo is hidden and was never filled,
        // and writing its value would overwrite a stored reference.
        if (opt::differenzfoerderung())
            r.set(QStringLiteral("refbartnr"), Value(cboRef->value().toInt()));
        const QString bez = r.value(QStringLiteral("bez")).toString().trimmed();
        if (bez.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Beitragsart an!"));
            txtBez->setFocus();
            return false;
        }
        // The name as it was loaded. For a new fee type it is empty, and as bez is not empty at
        // this point, the search for duplicates runs for each new one. An unchanged name skips the
        // query.
        const QString read =
            m.lnew ? QString() : m.bo()->dso.value(QStringLiteral("bez")).toString().trimmed();
        // Names not read (told by the reader) refuse the save: it could be a second of the name.
        const std::optional<bool> taken =
            bez != read ? static_cast<boBeitrart *>(m.bo())->existsbartbez(bez, bartnr()) : false;
        if (!taken)
            return false;
        if (*taken) {
            MsgInfo(QStringLiteral("Es gibt bereits eine Beitragsart mit dieser Bezeichnung.\r\r"
                                   "Bitte vergeben Sie eine andere Bezeichnung für die Beitragsart!"));
            txtBez->setFocus();
            return false;
        }
        // The set's own checks refuse the fee type's save as well.
        return emBet->set().validate();
    }

    // Lists the sets of the fee type, newest start first, and marks the one shown. The list, its
    // two labels and the remove button appear only if there is something to choose from.
    void filllstbetraege()
    {
        lstSets->clear();
        QueryResult r;
        // Only what is shown: unread, the list stays hidden after the reader's message.
        if (bartnr() > 0)
            std::ignore = readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"),
                                       QStringLiteral("a.gueltigvon, a.gueltigbis, a.idnr"),
                                       QStringLiteral("a.bartnr = ?"), {Value(bartnr())},
                                       QStringLiteral("a.gueltigvon DESC, a.idnr DESC"), r);
        // A new set has no stored row, so 0 is used, which matches none of the rows and leaves the
        // list without a highlighted entry.
        const qint64 shown = emBet->lnew ? 0 : emBet->getkey().toInt();
        // A single stored set that is already on screen needs no list. If one set is stored while
        // a new one is being entered, shown is 0, alone is false, and the list offers the way back
        // to the stored set.
        const bool alone = r.rows.size() == 1 && r.value(0, QStringLiteral("idnr")).toInt() == shown;
        const bool listed = !r.rows.isEmpty() && !alone;
        for (QWidget *w : std::initializer_list<QWidget *>{lstSets, lblSets, lblMark})
            w->setVisible(listed);
        lstSets->setEnabled(listed);
        cmdRemoveSet->setVisible(listed && em()->allowed(u'd', false));
        for (int i = 0; i < r.rows.size(); ++i) {
            const QDate to = r.value(i, QStringLiteral("gueltigbis")).toDate();
            QString text = QStringLiteral("ab ") + DateToC(r.value(i, QStringLiteral("gueltigvon")).toDate());
            if (to.isValid())
                text += QStringLiteral(" bis ") + DateToC(to);
            auto *item = new QListWidgetItem(text, lstSets);
            const qint64 idnr = r.value(i, QStringLiteral("idnr")).toInt();
            // The key travels with the item, and chooseSet reads it from there. The text holds
            // only dates, and two sets may have the same ones.
            item->setData(Qt::UserRole, QVariant::fromValue(idnr));
            if (idnr == shown)
                lstSets->setCurrentItem(item);
        }
    }

    // Switches to the clicked set. A click on the set already shown does nothing, so it is neither
    // saved nor reloaded. While a new set is shown, any stored row can be chosen.
    void chooseSet(QListWidgetItem *item)
    {
        const qint64 idnr = item->data(Qt::UserRole).toLongLong();
        if (idnr <= 0 || (!emBet->lnew && emBet->getkey().toInt() == idnr))
            return;
        // The set shown is saved first; its checks apply.
        if (!emBet->endedit(QStringLiteral("NOPROMPT")))
            return;
        emBet->beginnedit(Value(idnr), Value(bartnr()));
    }

    // Saves the whole form first, so that the fee type has a key for the new set and the set shown
    // is not lost when emBet loads another. A refused save ends the action before the question is
    // asked.
    void newSet()
    {
        if (!em()->allowed(u'e', true) || !nav.endedit(QStringLiteral("NOPROMPT")))
            return;
        if (!MsgYesNo(QStringLiteral("Wollen Sie einen neuen Betragssatz für diese Beitragsart anlegen?")))
            return;
        // Has to be read before beginnedit, which replaces the record in emBet with that of the
        // new set.
        const QDate end = emBet->ds().value(QStringLiteral("gueltigbis")).toDate();
        emBet->beginnedit(Value(QStringLiteral("~NEW~")), Value(bartnr()));
        if (end.isValid()) {
            // Continues without a gap: a set ending on 31.08. gives a new one starting on 01.09.
            // An open-ended set gives no proposal. The value goes straight into the record, so
            // pull() is needed to bring it into the box.
            emBet->ds().set(QStringLiteral("gueltigvon"), Value(end.addDays(1)));
            txtVon->pull();
        }
        lstSets->clearSelection();
        txtVon->setFocus();
    }

    // Applies to stored sets only, as a new one has no row to delete. Afterwards the set valid
    // today is loaded, or a new one if none is valid, and loading it also refreshes the list.
    void removeSet()
    {
        if (emBet->lnew || emBet->getkey().toInt() <= 0)
            return;
        if (!MsgNoYes(QStringLiteral("Wollen Sie den angezeigten Betragssatz wirklich entfernen?")))
            return;
        emBet->bo()->delete_(emBet->getkey());
        emBet->beginneditactiveset(bartnr());
    }

    // Asks for a step and has boBartbetr::staircase work out the amounts of the hour categories
    // from it. An answer that is no amount, and a step of zero or less, ends the action without a
    // message.
    void incbetraege()
    {
        const QString answer =
            inputbox(QStringLiteral("Um welchen Betrag soll der Beitrag je Stundenkategorie erhöht werden?"),
                     QStringLiteral("Beitragsstaffelung"), QString(), 4);
        const std::optional<Money> step = Money::parse(answer);
        if (!step || *step <= Money())
            return;
        // Taken from the boxes in category order. staircase changes this list in place, and its
        // result is false when it finds no amount to start from; the boxes are then left as they
        // were.
        QList<Money> amounts;
        for (xmoneytextbox *box : std::as_const(txtB))
            amounts << box->value().toMoney();
        if (!boBartbetr::staircase(amounts, *step)) {
            MsgInfo(boBartbetr::kStairNoStart);
            return;
        }
        for (int k = 0; k < txtB.size(); ++k) {
            txtB.at(k)->setValue(Value(amounts.at(k)));
            // setValue changes the box only, and push() carries the amount into the set's record,
            // where the save picks it up.
            txtB.at(k)->push();
        }
        editaction();
    }

    // Status "H" marks a fee type taken out of use, and any other value counts as active. The test
    // reads the record, so it includes a change that has not been saved yet.
    bool inactive() const { return em()->ds().value(QStringLiteral("status")).toString().trimmed() == u"H"; }

    // Brings the red note and the button's caption in line with the record. A fee type not saved
    // yet shows neither, since it cannot be deactivated.
    void toggleactivestatus()
    {
        const bool saved = !em()->lnew;
        lblInaktiv->setVisible(saved && inactive());
        cmdActivate->setVisible(saved);
        cmdActivate->setText(inactive() ? QStringLiteral("Reaktivieren") : QStringLiteral("Deaktivieren"));
    }

    // Switches between "H" and an empty status after a question. Only the record in memory
    // changes; editaction() marks the form as edited, and the new status is stored with the next
    // save.
    void setactivestatus()
    {
        if (!inactive()) {
            if (!MsgConfirmCheck(
                    QStringLiteral(
                        "Sind Sie sicher, dass Sie diese Beitragsart aus dem aktiven Bestand nehmen wollen?"),
                    QStringLiteral("Beitragsart deaktivieren"), QStringLiteral("Beitragsart deaktivieren")))
                return;
            em()->ds().set(QStringLiteral("status"), Value(QStringLiteral("H")));
        } else {
            if (!MsgYesNo(QStringLiteral(
                    "Sind Sie sicher, dass Sie diese Beitragsart wieder in den aktiven Bestand "
                    "aufnehmen möchten?")))
                return;
            em()->ds().set(QStringLiteral("status"), Value(QString()));
        }
        editaction();
        lblInaktiv->setVisible(inactive());
        cmdActivate->setText(inactive() ? QStringLiteral("Reaktivieren") : QStringLiteral("Deaktivieren"));
    }

    // Copies the fee type together with the set shown. Pending edits are saved first, so the copy
    // is made from stored data that matches the screen. Both keys are needed, so a fee type whose
    // set is still new ends with the error message.
    void copy()
    {
        if (!userAllowed(QStringLiteral("ba"), u'n') || !nav.endedit(QStringLiteral("NOPROMPT")))
            return;
        const qint64 idnr = emBet->lnew ? 0 : emBet->getkey().toInt();
        if (bartnr() <= 0 || idnr <= 0) {
            MsgErr(QStringLiteral("Es kann keine Kopie erstellt werden!"));
            return;
        }
        if (!MsgYesNo(QStringLiteral("Wollen Sie eine Kopie der angezeigten Beitragsart anlegen?")))
            return;
        const qint64 key = static_cast<boBeitrart *>(em()->bo())->copybeitragsart(bartnr(), idnr);
        // Without a key there is no copy to open, and the form stays on the original.
        if (key <= 0)
            return;
        // Adds the copy to the form's list of records before editing begins, so that it can be
        // opened. The focus goes to the name because names have to be unique.
        nav.adddatalistelement(Value(key));
        nav.beginnedit();
        setWindowTitle(QStringLiteral("Beitragsart") + QStringLiteral(" - Kopie angelegt"));
        txtBez->setFocus();
    }

    // The dialog works on the live record, so nothing has to be copied back here. Its result only
    // decides whether the form counts as edited; the boxes are refreshed either way.
    void multiMode()
    {
        if (runModal(std::make_unique<sdemBeitrArtMultiMode>(em()->ds())).toBool())
            editaction();
        pullControls();
    }

    void varMode()
    {
        if (runModal(std::make_unique<sdemBeitrArtVarMode>(em()->ds())).toBool())
            editaction();
        pullControls();
    }

    // Rereads both check boxes from the record, which the dialogs change without touching the
    // controls. The tick for a holiday mode comes last, because pull() would otherwise replace it
    // with the stored flag.
    void pullControls()
    {
        chkMultiple->pull();
        chkVariabel->pull();
        if (holidayMode(em()->ds().value(QStringLiteral("multimode")).toString().trimmed()))
            chkVariabel->setChecked(true);
    }

    xtextbox *txtBez = nullptr;
    xcombobox *cboAbrart = nullptr;
    xcombobox *cboFaellig = nullptr;
    xcombobox *cboRef = nullptr;
    xcheckbox *chkSteuerrel = nullptr;
    xcheckbox *chkMultiple = nullptr;
    xcheckbox *chkVariabel = nullptr;
    QLabel *lblInaktiv = nullptr;
    xbutton *cmdActivate = nullptr;
    xbutton *cmdCopy = nullptr;
    xeditmodulframe *setFrame = nullptr;
    embartbetr *emBet = nullptr;
    xdatetextbox *txtVon = nullptr;
    // The amount boxes of the hour categories in ascending order, category 1 at index 0. The
    // frame's widgets own them; the list only refers to them.
    QList<xmoneytextbox *> txtB;
    QLabel *lblSets = nullptr;
    QLabel *lblMark = nullptr;
    QListWidget *lstSets = nullptr;
    xbutton *cmdNewSet = nullptr;
    xbutton *cmdRemoveSet = nullptr;
};

} // namespace

namespace detail {
void registerFeeTypeEditor(FormFactory &factory)
{
    // Registers the form under the same name that its constructor sets in cname. The function lies
    // outside the unnamed namespace, so other code can call it while the classes above stay
    // private; each call of the lambda creates a new form.
    xemform::registerForm(factory, QStringLiteral("dembeitrart"), [] { return new dembeitrart(); });
}
} // namespace detail

} // namespace kita
