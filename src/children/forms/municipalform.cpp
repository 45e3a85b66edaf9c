// The municipality form: key check, the renaming question, the seat suggestion
// and the pick from the directory of municipalities when it is there, with the
// directory's pick form.

#include "children/forms/addressforms.h"
#include "children/municipality.h"
#include "data/bofactory.h"
#include "data/connection.h"
#include "data/likepattern.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/editmodul.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

// Receives the number of the municipality when demgemeinde is released after OK with a record that
// is no longer new and has a name. Any other release leaves the earlier number standing; it is 0
// until the first one.
qint64 gngemnr = 0;

namespace {

const QString kGemkzForm = QStringLiteral(
    "Der Gemeindeschlüssel besteht nur aus Ziffern: mindestens 3, höchstens 7. Den amtlichen 8-stelligen "
    "Schlüssel mit der Landesnummer 09 geben Sie ohne die führende 0 ein (z. B. 9162000 für 09162000).");

// The municipality key as the state's files carry it: at most 7 digits. The official key of
// a Bavarian municipality has 8, the first of them the 0 of the state code 09: typed so,
// it is taken without that 0; any other longer key is refused with the form the box takes.
// The key as the column holds it: an official 8-digit key without the leading 0.
QString storedGemkz(const QString &typed)
{
    const QString t = typed.trimmed();
    // Only the combination of eight characters and a leading 0 is shortened: "09162000" becomes
    // "9162000", while "9162000" and "12345678" come back unchanged. Blanks around the key are
    // removed first, so they don't count towards the eight.
    return t.size() == 8 && t.startsWith(u'0') ? t.mid(1) : t;
}

class xgemkzbox : public xtextbox
{
public:
    using xtextbox::xtextbox;

protected:
    // The column holds 7 characters; the box takes an eighth so that a key typed too long
    // is refused as a whole with the form it takes, never shortened without a word.
    void fieldbound(const BoField &) override {}
    Value parse(const QString &text, QString *error) const override
    {
        const QString t = text.trimmed();
        if (t.size() > 7) {
            *error = kGemkzForm;
            return Value();
        }
        return xtextbox::parse(text, error);
    }
};

// Edit form for one municipality. Loading a record remembers its name in m_loadedBez, leaving the
// name box compares against that and may ask about the renaming, and saving runs checks. Pressing
// OK sets m_ok, which the release handler needs to decide whether gngemnr is updated.
class demgemeinde : public xemform
{
public:
    demgemeinde() : xemform(makeBo())
    {
        ccaption = QStringLiteral("Gemeinde");
        cname = QStringLiteral("demgemeinde");
        cmoduleid = QStringLiteral("ge");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("gemeinde"));
        b.header(QStringLiteral("Gemeinde"));
        // The box and the "..." button share one row widget, so that the builder places both
        // beside a single caption.
        auto *keyRow = new QWidget(frame);
        auto *keyLay = new QHBoxLayout(keyRow);
        keyLay->setContentsMargins(0, 0, 0, 0);
        txtGemkz = new xgemkzbox(QStringLiteral("txtGemkz"), keyRow);
        txtGemkz->controlsource = QStringLiteral("gemkz");
        txtGemkz->maxLen(8);
        // The explicit range admits the ASCII digits only; QChar::isDigit would also accept digits
        // of other scripts.
        txtGemkz->takes = [](QChar c) { return c >= u'0' && c <= u'9'; };
        txtGemkz->takestext = kGemkzForm;
        // The official key taken is shown as it is stored.
        connect(txtGemkz, &QLineEdit::editingFinished, this, [this] {
            if (txtGemkz->readable() && txtGemkz->value().toString() != txtGemkz->text().trimmed())
                txtGemkz->setValue(txtGemkz->value());
        });
        keyLay->addWidget(txtGemkz);
        auto *pick = new xbutton(QStringLiteral("cmdPickKomm"), QStringLiteral("..."), keyRow);
        pick->setToolTip(QStringLiteral("Gemeindeschlüssel aus Verzeichnis der Kommunen auswählen"));
        // Tab passes over the button, but a click still takes the focus, so a text box being
        // edited finishes its edit before the pick starts.
        pick->setFocusPolicy(Qt::ClickFocus);
        pick->setFixedWidth(24);
        keyLay->addWidget(pick);
        b.field(QStringLiteral("Gemeindeschlüssel"), keyRow);
        txtBez = &b.text(QStringLiteral("txtBez"), QStringLiteral("Stadt/Gemeinde"), QStringLiteral("bez"));
        b.text(QStringLiteral("txtName"), QStringLiteral("Anschrift"), QStringLiteral("name"));
        b.text(QStringLiteral("txtName2"), QString(), QStringLiteral("name2")).setMaxLength(40);
        b.text(QStringLiteral("txtAnsprechp"), QStringLiteral("Amt/Sachbearb."), QStringLiteral("ansprechp"));
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
        postcodeRow(b, frame);
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        b.text(QStringLiteral("txtFax"), QStringLiteral("Fax"), QStringLiteral("fax"));
        b.text(QStringLiteral("txtEmail"), QStringLiteral("EMail-Adresse"), QStringLiteral("email"));
        b.memo(QStringLiteral("edtBemerkung"), QStringLiteral("Bemerkungen"), QStringLiteral("bemerkung"));
        chkSitzgem =
            &b.check(QStringLiteral("chkSitzgem"), QStringLiteral("Sitzgemeinde"), QStringLiteral("sitzgem"));
        b.stretch();

        connect(pick, &QPushButton::clicked, this, [this] { pickgemeinde(); });
        connect(txtBez, &QLineEdit::editingFinished, this, [this] { validategemeinde(); });
        // The name is kept trimmed as the baseline for validategemeinde, which trims the typed
        // text too; otherwise a mere blank at the end would look like a renaming. In a new record
        // the input starts with the key.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            m_loadedBez = m.ds().value(QStringLiteral("bez")).toString().trimmed();
            if (m.lnew)
                txtGemkz->setFocus();
            return true;
        });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) { return checks(m); });
        // pressed comes before clicked, so the mark is already set when the handlers of clicked
        // run and may release the form.
        connect(cmdOK, &QPushButton::pressed, this, [this] { m_ok = true; });
        onbeforerelease = [this](xemform &) {
            // A record that is still new or has no name doesn't replace the number kept so far.
            if (m_ok && !em()->lnew &&
                !em()->ds().value(QStringLiteral("bez")).toString().trimmed().isEmpty())
                gngemnr = em()->ds().value(QStringLiteral("gemnr")).toInt();
            // Cleared on each release, so that one OK doesn't count for a later one.
            m_ok = false;
            return true;
        };
    }

private:
    // Static because it runs while the base class is being constructed, when the members of this
    // form don't exist yet.
    static std::unique_ptr<xbo> makeBo()
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("ge"));
        bo->cname = QStringLiteral("Gemeinde");
        bo->cautokeymode = QStringLiteral("Md");
        bo->lbufferoriginal = true;
        bo->llogdatachange = true;
        return bo;
    }

    // Opens the directory form with what the record already holds, gets back only a key, reads
    // that row again and copies it into the record. Each early return before the copying leaves
    // the record untouched.
    void pickgemeinde()
    {
        // The directory is delivered content that this installation does not ship.
        if (!kommdirectoryfilled()) {
            MsgInfo(
                QStringLiteral("Das Verzeichnis der Kommunen ist in dieser Installation nicht vorhanden."));
            return;
        }
        Record &ds = em()->ds();
        // Reads the record afresh at each call, so a check further down sees the values set before
        // it.
        const auto field = [&ds](const char *f) {
            return ds.value(QString::fromLatin1(f)).toString().trimmed();
        };
        // The three values travel as one string, for example "9162000#80331#München", which
        // dpfkomm splits at "#". The name stands last, so a "#" within it can't shift the key or
        // the postcode.
        const QString key = formsRegistry()
                                .doform(QStringLiteral("dpfkomm"),
                                        {Value(field("gemkz") + u'#' + field("plz") + u'#' + field("bez"))})
                                .toString()
                                .trimmed();
        // An empty key means that no row was chosen.
        if (key.isEmpty())
            return;
        // The question comes only if street, place or address name is filled, since just then
        // entered data could be replaced. A postcode, key or designation alone doesn't trigger it.
        // With No, not even the key is taken.
        if (!(field("strasse").isEmpty() && field("wohnort").isEmpty() && field("name").isEmpty()) &&
            !MsgYesNo(QStringLiteral("Wollen Sie die Angaben der gewählten Kommune übernehmen?")))
            return;
        const QueryResult r = kommrow(key);
        if (r.isEmpty())
            return;
        const auto komm = [&r](const char *f) {
            return r.value(0, QString::fromLatin1(f)).toString().trimmed();
        };
        ds.set(QStringLiteral("gemkz"), Value(komm("gemkz")));
        // Designation and address name are filled only where blank, so the user's own wording
        // survives, whereas key, street, postcode and place always come from the directory.
        if (field("bez").isEmpty())
            ds.set(QStringLiteral("bez"), Value(komm("name")));
        if (field("name").isEmpty()) {
            ds.set(QStringLiteral("name"), Value(komm("name")));
            // The second address line belongs to the name above it; it is emptied along with the
            // new name so that no remainder of another address stays.
            ds.set(QStringLiteral("name2"), Value(QString()));
        }
        ds.set(QStringLiteral("strasse"), Value(komm("strasse")));
        ds.set(QStringLiteral("plz"), Value(komm("plz")));
        ds.set(QStringLiteral("wohnort"), Value(komm("ort")));
        // The values went straight into the record and not through the boxes, so the frame is
        // handed the record again and editaction is called here explicitly.
        emframe()->setallds(em()->bo()->cdsid, ds, false);
        editaction();
    }

    // Without an open session the result simply stays empty, which pickgemeinde treats like a key
    // that isn't found. The column is trimmed in the condition because the key comes from the
    // trimmed text of the list and would miss a padded value.
    static QueryResult kommrow(const QString &key)
    {
        QueryResult r;
        Session *s = currentSession();
        if (s && s->isOpen())
            s->connection().query(QStringLiteral("SELECT gemkz, name, strasse, plz, ort FROM ") +
                                      QString::fromLatin1(Session::kSystemSchema) +
                                      QStringLiteral(".komm WHERE trim(gemkz) = ?"),
                                  {Value(key)}, r);
        return r;
    }

    void validategemeinde()
    {
        // A new record has no earlier name that could be changed.
        if (em()->lnew)
            return;
        const QString now = txtBez->text().trimmed();
        if (now == m_loadedBez)
            return;
        // An empty question means that this change needs no confirmation.
        const QString question = gemeinderenamequestion(m_loadedBez, now);
        if (question.isEmpty() || MsgYesNo(question))
            return;
        // After a No the loaded name goes back into both the box and the record; resetting only
        // the box could leave the refused name in the record to be saved.
        txtBez->setValue(Value(m_loadedBez));
        em()->ds().set(QStringLiteral("bez"), Value(m_loadedBez));
    }

    // Key and designation are checked first, and each failure is told and returns false. The seat
    // suggestion comes last and never returns false: it can only set the flag, whatever the
    // answer.
    bool checks(xeditmodul &m)
    {
        const QString keyError = gemeindekeyerror(m.ds().value(QStringLiteral("gemkz")).toString());
        if (!keyError.isEmpty()) {
            MsgInfo(keyError);
            return false;
        }
        const QString bez = m.ds().value(QStringLiteral("bez")).toString().trimmed();
        if (bez.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte geben Sie die Bezeichnung der Kommune an!"));
            return false;
        }
        // The order matters: the flag in the record is tested first, the database is asked only
        // after that, and the user only if all conditions hold. After a No nothing is remembered,
        // so the next save may ask again.
        if (!m.ds().value(QStringLiteral("sitzgem")).toBool() && isFacilityPlace(m) && !hasSeat() &&
            MsgYesNo(QStringLiteral(
                         "Die angegebene Stadt/Gemeinde entspricht dem Ort Ihrer Einrichtung.\n\nSoll ") +
                     bez + QStringLiteral(" als Sitzgemeinde festgelegt werden?")))
            m.ds().set(QStringLiteral("sitzgem"), Value(true));
        return true;
    }

    // The facility's place or postcode, from the client's record.
    bool isFacilityPlace(xeditmodul &m)
    {
        const QString table = QStringLiteral("sysman");
        Connection *c = tableConnection(table);
        // If the client table can't be reached, the answer is no, which merely drops the
        // suggestion and doesn't hold up the save.
        if (!c || !tablePresent(table))
            return false;
        QueryResult r;
        if (!c->query(QStringLiteral("SELECT ort, plz FROM ") + tableRef(table) +
                          QStringLiteral(" WHERE mannr = ?"),
                      {Value(appContext().clientNumber())}, r) ||
            r.isEmpty())
            return false;
        const QString ort = r.value(0, QStringLiteral("ort")).toString().trimmed();
        const QString plz = r.value(0, QStringLiteral("plz")).toString().trimmed();
        // Either match is enough: the same place with another postcode counts, and so does the
        // reverse. The facility's blank values are excluded, since otherwise two empty fields
        // would pass as equal. Upper and lower case must agree.
        return (!ort.isEmpty() && m.ds().value(QStringLiteral("wohnort")).toString().trimmed() == ort) ||
               (!plz.isEmpty() && m.ds().value(QStringLiteral("plz")).toString().trimmed() == plz);
    }

    // Counts the stored rows, not the record on screen. If the user has just cleared the flag of
    // the stored seat, that row still counts, so the same save doesn't suggest setting it again.
    // Without an open session the answer is no.
    bool hasSeat()
    {
        Session *s = currentSession();
        return s && s->isOpen() &&
               s->connection()
                       .selectValue(QStringLiteral("SELECT COUNT(*) FROM ") +
                                    s->qualified(QStringLiteral("gemeinde")) +
                                    QStringLiteral(" WHERE sitzgem <> 0"))
                       .toInt() > 0;
    }

    xtextbox *txtGemkz = nullptr;
    xtextbox *txtBez = nullptr;
    xcheckbox *chkSitzgem = nullptr;
    QString m_loadedBez;
    bool m_ok = false;
};

// The pick form over the directory of municipalities: criteria postcode, place (in
// the name or the place of a row) and key; it hands back the key of the chosen row.
class dpfkomm : public xform
{
public:
    explicit dpfkomm(const QString &param)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("dpfkomm"), QStringLiteral("Kommune auswählen"), Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        FormBuilder b(c);
        txtPlz = new xtextbox(QStringLiteral("txtCaPlz"), c);
        b.field(QStringLiteral("Postleitzahl"), txtPlz);
        txtOrt = new xtextbox(QStringLiteral("txtCaOrt"), c);
        b.field(QStringLiteral("Ort"), txtOrt);
        txtGemkz = new xtextbox(QStringLiteral("txtCaGemkz"), c);
        b.field(QStringLiteral("Gemeindeschlüssel"), txtGemkz);
        const QList<xbutton *> search =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdSearch"), QStringLiteral("Suchen")},
                          {QStringLiteral("cmdAlle"), QStringLiteral("Alle &Orte")}});
        // The buttons are addressed by their position in the list given to addButtonRow, here and
        // for the lower row, so reordering a list means changing the indexes.
        connect(search[0], &QPushButton::clicked, this, [this] { find(); });
        connect(search[1], &QPushButton::clicked, this, [this] {
            // With all three criteria empty, find() sets no condition and lists the whole
            // directory.
            for (xtextbox *t : {txtPlz, txtOrt, txtGemkz})
                t->setValue(Value(QString()));
            find();
        });
        lstKomm = new QTableWidget(0, 5, this);
        lstKomm->setObjectName(QStringLiteral("lstKomm"));
        lstKomm->setHorizontalHeaderLabels({QStringLiteral("Schlüssel"), QStringLiteral("Name"),
                                            QStringLiteral("Strasse"), QStringLiteral("PLZ"),
                                            QStringLiteral("Ort")});
        lstKomm->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lstKomm->setSelectionBehavior(QAbstractItemView::SelectRows);
        lstKomm->verticalHeader()->hide();
        lstKomm->horizontalHeader()->setStretchLastSection(true);
        lstKomm->installEventFilter(this);
        lay->addWidget(lstKomm, 1);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdPick"), QStringLiteral("Übernehmen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { take(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
        connect(lstKomm, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
        resize(620, 420);
        // Exactly one criterion from the caller: the key, else the postcode, else the name.
        const QString key = param.section(u'#', 0, 0).trimmed();
        const QString plz = param.section(u'#', 1, 1).trimmed();
        const QString bez = param.section(u'#', 2, 2).trimmed();
        // find() joins the criteria with AND, so filling in more than one could hide the row: a
        // name spelt differently from the directory would exclude the very municipality its key
        // finds.
        if (!key.isEmpty())
            txtGemkz->setValue(Value(key));
        else if (!plz.isEmpty())
            txtPlz->setValue(Value(plz));
        else if (!bez.isEmpty())
            txtOrt->setValue(Value(bez));
        // Runs last because it reads the three boxes and fills the list, all of which must exist
        // by then.
        find();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == lstKomm && event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            // Key_Return is the main key, Key_Enter the one on the number pad. Returning true ends
            // the handling here, so the table doesn't get the key as well.
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                take();
                return true;
            }
        }
        return xform::eventFilter(watched, event);
    }

private:
    // The typed criteria as bound conditions: postcode and key match the whole field,
    // the place any part of the name or the place; "*" and "?" are wildcards.
    void find()
    {
        // Emptied before anything can fail, so that a closed session or a failed query leaves no
        // hits of an earlier search to pick from.
        lstKomm->setRowCount(0);
        Session *s = currentSession();
        if (!s || !s->isOpen())
            return;
        QStringList where;
        Params params;
        const QString plz = txtPlz->gettext();
        const QString ort = txtOrt->gettext();
        // The key as the municipality box takes it: the official 8 digits find the 7 stored.
        const QString key = storedGemkz(txtGemkz->gettext());
        // Each condition adds its value to params while its text goes into where, so both lists
        // must grow in the same order for the placeholders to fit.
        if (!plz.isEmpty())
            where << likeCondition(QStringLiteral("upper(trim(plz))"), plz.toUpper(),
                                   QStringLiteral("sqlite"), &params);
        if (!key.isEmpty())
            where << likeCondition(QStringLiteral("upper(trim(gemkz))"), key.toUpper(),
                                   QStringLiteral("sqlite"), &params);
        if (!ort.isEmpty()) {
            // "wald" becomes "*WALD*" and so also finds "Waldkirchen". The same pattern is bound
            // twice, for name and place, so the order in which the two calls add their values
            // makes no difference.
            const QString typed = u'*' + ort.toUpper() + u'*';
            where << u'(' +
                         likeCondition(QStringLiteral("upper(name)"), typed, QStringLiteral("sqlite"),
                                       &params) +
                         QStringLiteral(" OR ") +
                         likeCondition(QStringLiteral("upper(ort)"), typed, QStringLiteral("sqlite"),
                                       &params) +
                         u')';
        }
        QueryResult r;
        if (!s->connection().query(
                QStringLiteral("SELECT gemkz, name, strasse, plz, ort FROM ") +
                    QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".komm") +
                    (where.isEmpty() ? QString()
                                     : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
                    QStringLiteral(" ORDER BY name, plz"),
                params, r))
            return;
        for (int i = 0; i < r.size(); ++i) {
            lstKomm->insertRow(i);
            // Columns are filled by position, so the SELECT list must keep the order of the
            // headers; take() depends on the key being in column 0.
            for (int c = 0; c < 5; ++c)
                lstKomm->setItem(i, c, new QTableWidgetItem(r.rows[i].value(c).toString().trimmed()));
        }
        // Selecting the first hit also makes it the current row, and with the focus on the list
        // Return takes it at once.
        if (r.size() > 0)
            lstKomm->selectRow(0);
        lstKomm->setFocus();
    }
    // One row even when several are marked: the current one.
    void take()
    {
        const int row = lstKomm->currentRow();
        // An empty list has no current row; the form then stays open and returns nothing.
        if (row < 0)
            return;
        // The return value has to be set before closing, as the caller gets it once the form is
        // closed.
        ureturnvalue = Value(lstKomm->item(row, 0)->text());
        closeForm();
    }

    xtextbox *txtPlz, *txtOrt, *txtGemkz;
    QTableWidget *lstKomm;
};

} // namespace

namespace detail {
// The names must match those passed to doform: pickgemeinde opens "dpfkomm" with one argument,
// which arrives as the QString of its constructor.
void registerMunicipalForms(FormFactory &factory)
{
    registerForm<dpfkomm, QString>(factory, QStringLiteral("dpfkomm"));
    xemform::registerForm(
        factory, QStringLiteral("demgemeinde"), [] { return new demgemeinde(); }, true);
}
} // namespace detail

} // namespace kita
