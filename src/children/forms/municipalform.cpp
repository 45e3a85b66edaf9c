// The municipality form: key check, the renaming question, the seat suggestion
// and the pick from the directory of municipalities when it is there.

#include "children/forms/addressforms.h"
#include "children/municipality.h"
#include "data/bofactory.h"
#include "data/connection.h"
#include "data/session.h"
#include "ui/editmodul.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QHBoxLayout>

namespace kita {

qint64 gngemnr = 0;

namespace {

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
        auto *keyRow = new QWidget(frame);
        auto *keyLay = new QHBoxLayout(keyRow);
        keyLay->setContentsMargins(0, 0, 0, 0);
        txtGemkz = new xtextbox(QStringLiteral("txtGemkz"), keyRow);
        txtGemkz->controlsource = QStringLiteral("gemkz");
        txtGemkz->setMaxLength(7);
        keyLay->addWidget(txtGemkz);
        auto *pick = new xbutton(QStringLiteral("cmdPickKomm"), QStringLiteral("..."), keyRow);
        pick->setToolTip(QStringLiteral("Gemeindeschlüssel aus Verzeichnis der Kommunen auswählen"));
        pick->setFocusPolicy(Qt::ClickFocus);
        pick->setFixedWidth(24);
        keyLay->addWidget(pick);
        b.field(QStringLiteral("Gemeindeschlüssel"), keyRow);
        txtBez = &b.text(QStringLiteral("txtBez"), QStringLiteral("Stadt/Gemeinde"), QStringLiteral("bez"));
        b.text(QStringLiteral("txtName"), QStringLiteral("Anschrift"), QStringLiteral("name"));
        b.text(QStringLiteral("txtName2"), QString(), QStringLiteral("name2")).setMaxLength(40);
        b.text(QStringLiteral("txtAnsprechp"), QStringLiteral("Amt/Sachbearb."), QStringLiteral("ansprechp"));
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
        b.text(QStringLiteral("txtLkz"), QStringLiteral("LKZ-PLZ, Ort"), QStringLiteral("lkz"));
        b.text(QStringLiteral("txtPlz"), QString(), QStringLiteral("plz"));
        b.text(QStringLiteral("txtWohnort"), QString(), QStringLiteral("wohnort"));
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        b.text(QStringLiteral("txtFax"), QStringLiteral("Fax"), QStringLiteral("fax"));
        b.text(QStringLiteral("txtEmail"), QStringLiteral("EMail-Adresse"), QStringLiteral("email"));
        b.memo(QStringLiteral("edtBemerkung"), QStringLiteral("Bemerkungen"), QStringLiteral("bemerkung"));
        chkSitzgem =
            &b.check(QStringLiteral("chkSitzgem"), QStringLiteral("Sitzgemeinde"), QStringLiteral("sitzgem"));
        b.stretch();

        connect(pick, &QPushButton::clicked, this, [this] { pickgemeinde(); });
        connect(txtBez, &QLineEdit::editingFinished, this, [this] { validategemeinde(); });
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            m_loadedBez = m.ds().value(QStringLiteral("bez")).toString().trimmed();
            if (m.lnew)
                txtGemkz->setFocus();
            return true;
        });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) { return checks(m); });
        connect(cmdOK, &QPushButton::pressed, this, [this] { m_ok = true; });
        onbeforerelease = [this](xemform &) {
            if (m_ok && !em()->lnew &&
                !em()->ds().value(QStringLiteral("bez")).toString().trimmed().isEmpty())
                gngemnr = em()->ds().value(QStringLiteral("gemnr")).toInt();
            m_ok = false;
            return true;
        };
    }

private:
    static std::unique_ptr<xbo> makeBo()
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("ge"));
        bo->cname = QStringLiteral("Gemeinde");
        bo->cautokeymode = QStringLiteral("Md");
        bo->lbufferoriginal = true;
        bo->llogdatachange = true;
        return bo;
    }

    void pickgemeinde()
    {
        // The directory is delivered content that this installation does not ship.
        if (!kommdirectoryfilled())
            MsgInfo(
                QStringLiteral("Das Verzeichnis der Kommunen ist in dieser Installation nicht vorhanden."));
    }

    void validategemeinde()
    {
        if (em()->lnew)
            return;
        const QString now = txtBez->text().trimmed();
        if (now == m_loadedBez)
            return;
        const QString question = gemeinderenamequestion(m_loadedBez, now);
        if (question.isEmpty() || MsgYesNo(question))
            return;
        txtBez->setValue(Value(m_loadedBez));
        em()->ds().set(QStringLiteral("bez"), Value(m_loadedBez));
    }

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
        Session *s = currentSession();
        const QString sys = QString::fromLatin1(Session::kSystemSchema);
        if (!s || !s->isOpen() || !s->connection().tableExists(QStringLiteral("sysman"), sys))
            return false;
        QueryResult r;
        if (!s->connection().query(QStringLiteral("SELECT ort, plz FROM ") + sys +
                                       QStringLiteral(".sysman WHERE mannr = ?"),
                                   {Value(appContext().clientNumber())}, r) ||
            r.isEmpty())
            return false;
        const QString ort = r.value(0, QStringLiteral("ort")).toString().trimmed();
        const QString plz = r.value(0, QStringLiteral("plz")).toString().trimmed();
        return (!ort.isEmpty() && m.ds().value(QStringLiteral("wohnort")).toString().trimmed() == ort) ||
               (!plz.isEmpty() && m.ds().value(QStringLiteral("plz")).toString().trimmed() == plz);
    }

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

} // namespace

namespace detail {
void registerMunicipalForms(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("demgemeinde"), [] { return new demgemeinde(); }, true);
}
} // namespace detail

} // namespace kita
