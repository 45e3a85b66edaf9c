// The small lookup forms: the code tables of denominations and nationalities, and
// the youth offices and schools with their address fields, opened by the
// master-data lists and, for schools, from a booking's weighting.

#include "children/forms/addressforms.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "ui/editmodul.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QLabel>

namespace kita {

// Number of the last school confirmed with OK in the school form. It lives outside the form, so it
// can still be read once the form is gone, and it stays at 0 until a school has been confirmed.
qint64 gnsunr = 0;

namespace {

// Picks the catalogue id, table, captions and the few rows that differ between the two address
// forms built by demlookup.
enum class LookupKind { Jugendamt, Schule };

// One form class for two tables: youth offices get a number label and a prefix row, schools report
// the confirmed record through gnsunr. Both share the address rows between these parts.
class demlookup : public xemform
{
public:
    explicit demlookup(LookupKind kind) : xemform(makeBo(kind))
    {
        const bool ja = kind == LookupKind::Jugendamt;
        ccaption = ja ? QStringLiteral("Jugendamt") : QStringLiteral("Schule");
        cname = ja ? QStringLiteral("demjugamt") : QStringLiteral("demSchule");
        cmoduleid = ja ? QStringLiteral("ja") : QStringLiteral("su");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, ja ? QStringLiteral("jugamt") : QStringLiteral("schule"));
        b.header(ccaption);
        if (ja) {
            // The number is shown in a plain label with no field bound to it; the AfterInitDataset
            // hook below fills it for each record.
            lblNummer = &b.add(new QLabel(frame));
            lblNummer->setObjectName(QStringLiteral("lblNummer"));
        }
        txtBez = &b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez"));
        txtBez->setStyleSheet(QStringLiteral("background-color: #ffffc0"));
        b.text(QStringLiteral("txtName"), QStringLiteral("Anschrift"), QStringLiteral("name"));
        b.text(QStringLiteral("txtName2"), QString(), QStringLiteral("name2")).setMaxLength(40);
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
        postcodeRow(b, frame);
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        b.text(QStringLiteral("txtFax"), QStringLiteral("Fax"), QStringLiteral("fax"));
        b.text(QStringLiteral("txtEmail"), QStringLiteral("EMail-Adresse"), QStringLiteral("email"));
        b.text(QStringLiteral("txtAnsprechp"),
               ja ? QStringLiteral("Amt/Sachbearb.") : QStringLiteral("Kontaktperson"),
               QStringLiteral("ansprechp"));
        if (ja) {
            auto &praefix =
                b.text(QStringLiteral("txtPraefix"), QStringLiteral("Präfix"), QStringLiteral("praefix"));
            // The prefix box is built in either case and only hidden when the option is off. Its
            // label is a separate widget that b.text does not return, so it is looked up by name
            // and must be hidden along with the box.
            const bool shown = opt::japraefix();
            praefix.setVisible(shown);
            if (QWidget *l = frame->findChild<QWidget *>(QStringLiteral("lblPraefix")))
                l->setVisible(shown);
        }
        b.memo(QStringLiteral("edtBemerkung"), QStringLiteral("Bemerkungen"), QStringLiteral("bemerkung"));
        b.stretch();
        // Runs once a record is in the dataset. With janr 12 and adrnr 345 the label reads
        // "12/345"; with adrnr 0 the slash is left out and it reads "12". Schools have no label,
        // so they skip this and only get the focus for a new record.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            if (lblNummer) {
                const qint64 adr = m.ds().value(QStringLiteral("adrnr")).toInt();
                lblNummer->setText(QString::number(m.ds().value(QStringLiteral("janr")).toInt()) +
                                   (adr > 0 ? u'/' + QString::number(adr) : QString()));
            }
            if (m.lnew)
                detail::focusnew(txtBez);
            return true;
        });
        if (!ja) {
            // pressed is emitted before clicked, so m_ok is already set when the click itself is
            // handled and the form is released.
            connect(cmdOK, &QPushButton::pressed, this, [this] { m_ok = true; });
            // Takes over the number only after OK, for a record that is no longer new and has a
            // name that is not blank; otherwise gnsunr keeps its earlier value. m_ok is cleared on
            // each pass, so one OK counts for one release. The result is true in every case, so
            // this hook does not hold the form back.
            onbeforerelease = [this](xemform &) {
                if (m_ok && !em()->lnew &&
                    !em()->ds().value(QStringLiteral("bez")).toString().trimmed().isEmpty())
                    gnsunr = em()->ds().value(QStringLiteral("sunr")).toInt();
                m_ok = false;
                return true;
            };
        }
    }

private:
    // Static because it runs in the initialiser of the base class, before the members of this form
    // exist.
    static std::unique_ptr<xbo> makeBo(LookupKind kind)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(
            kind == LookupKind::Jugendamt ? QStringLiteral("ja") : QStringLiteral("su"));
        bo->cname = kind == LookupKind::Jugendamt ? QStringLiteral("Jugendamt") : QStringLiteral("Schule");
        bo->cautokeymode = QStringLiteral("Md");
        bo->lbufferoriginal = true;
        bo->llogdatachange = true;
        return bo;
    }

    // Stays null for schools; the dataset hook relies on that to tell the two kinds apart.
    QLabel *lblNummer = nullptr;
    xtextbox *txtBez = nullptr;
    bool m_ok = false;
};

// A code table (KONFESS, STANGEH) of the client: the code is entered by the user and
// is the key. The business object refuses an empty or taken code and, on a saved
// row, puts the stored code back, so that a save writes only the name.
class demcodetable : public xemform
{
public:
    // dataId chooses both the business object and the table the rows are declared for, so it must
    // be an id the catalogue knows. The text in taken becomes the message for an invalid key.
    demcodetable(const QString &dataId, const QString &object, const QString &title, const QString &taken)
        : xemform(makeBo(dataId, title, taken))
    {
        ccaption = title;
        cname = object;
        FormBuilder b(emframe(), Catalogue::instance().dataId(dataId)->table);
        b.header(title);
        txtBez = &b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez"));
        b.text(QStringLiteral("txtId"), QStringLiteral("Kennzeichen"), QStringLiteral("id"));
        b.stretch();
        // A new row starts in the name box; an existing row keeps the normal focus.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            if (m.lnew)
                detail::focusnew(txtBez);
            return true;
        });
    }

private:
    // Static for the same reason as in demlookup: the base class needs the object before this form
    // is constructed.
    static std::unique_ptr<xbo> makeBo(const QString &dataId, const QString &title, const QString &taken)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(dataId);
        bo->cname = title;
        bo->cautokeymode = QStringLiteral("U");
        bo->lappendonsave = true;
        bo->cmsginvalidkey = taken;
        return bo;
    }

    xtextbox *txtBez = nullptr;
};

} // namespace

namespace detail {
// Ties each form name to a function that builds a fresh form. The names used here are lower case
// throughout, while the object names set in the constructors are partly mixed case ("demschule"
// and "demSchule"), so the two should not be taken for one another.
void registerLookupForms(FormFactory &factory)
{
    xemform::registerForm(factory, QStringLiteral("demkonfess"), [] {
        return new demcodetable(QStringLiteral("ko"), QStringLiteral("DEMKONFESSION"),
                                QStringLiteral("Konfession"),
                                QStringLiteral("Konfession mit diesem Kennzeichen ist bereits vorhanden!"));
    });
    xemform::registerForm(factory, QStringLiteral("demstangeh"), [] {
        return new demcodetable(
            QStringLiteral("st"), QStringLiteral("demStangeh"), QStringLiteral("Staatsangehörigkeit"),
            QStringLiteral("Staatsangehörigkeit mit diesem Kennzeichen ist bereits vorhanden!"));
    });
    xemform::registerForm(
        factory, QStringLiteral("demjugamt"), [] { return new demlookup(LookupKind::Jugendamt); }, true);
    xemform::registerForm(
        factory, QStringLiteral("demschule"), [] { return new demlookup(LookupKind::Schule); }, true);
}
} // namespace detail

} // namespace kita
