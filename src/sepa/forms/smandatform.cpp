// The SEPA direct-debit mandate form.

#include "data/bankkit.h"
#include "data/odbc.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/forms/sepaforms_p.h"
#include "sepa/forms/sepapages.h"
#include "sepa/smandat.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <tuple>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");

// ---------------------------------------------------------------- mandate forms

// The status line of a mandate; a click switches its validity by hand.
class StatusLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // A plain callback, not a Qt signal: it holds one receiver, connect does not work with it, and
    // it may stay empty, in which case a click does nothing more.
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        QLabel::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && clicked)
            clicked();
    }
};

// Loading a record runs the AfterInitDataset hook, which leads to afterread and from there to
// setstatusinfo. That sets m_tag, which tells toggle in which direction a click switches the
// mandate.
class demSMandatForm : public xemform
{
public:
    // Passes a bosmandat to the base class, which is what makes the static_cast in mandat() valid.
    // The modal flag changes nothing here but cname.
    explicit demSMandatForm(bool modal) : xemform(std::make_unique<bosmandat>())
    {
        ccaption = QStringLiteral("SEPA-Lastschriftmandat");
        cname = modal ? QStringLiteral("demSMandatMod") : QStringLiteral("demSMandat");
        cmoduleid = kPaymentRights;
        setWindowTitle(QStringLiteral("SEPA Lastschriftmandat"));
        // Mandates come from the mandate service, the payer dialog and the imports.
        cmdNew->hide();
        em()->bo()->lbufferoriginal = true;
        em()->bo()->llogdatachange = true;
        FormBuilder b(emframe(), QStringLiteral("smandat"));
        b.header(QStringLiteral("SEPA- Mandat"));
        txtReferenz = &b.text(QStringLiteral("txtReferenz"), QStringLiteral("Mandatsreferenz"),
                              QStringLiteral("referenz"));
        // 35 characters is the longest mandate reference the SEPA formats take.
        txtReferenz->setMaxLength(35);
        b.date(QStringLiteral("txtGueltigab"), QStringLiteral("Mandat gültig ab"),
               QStringLiteral("gueltigab"));
        // The first value of each pair is the one kept in art, the second is shown:
        // "wiederkehrend" stands for "W".
        b.combo(QStringLiteral("cboArt"), QStringLiteral("Rhythmus des Mandats"), QStringLiteral("art"),
                {{Value(QStringLiteral("E")), QStringLiteral("erstmalig")},
                 {Value(QStringLiteral("W")), QStringLiteral("wiederkehrend")},
                 {Value(QStringLiteral("1")), QStringLiteral("einmalig")},
                 {Value(QStringLiteral("L")), QStringLiteral("letztmalig")}});
        auto &last = b.date(QStringLiteral("txtLetztels"), QStringLiteral("Letzte Lastschrift"),
                            QStringLiteral("letztels"));
        last.setReadOnly(true);
        lblStatus = new StatusLabel(emframe());
        lblStatus->setObjectName(QStringLiteral("lblStatus"));
        lblStatus->setCursor(Qt::PointingHandCursor);
        lblStatus->clicked = [this] { toggle(); };
        b.add(lblStatus);
        b.header(QStringLiteral("Bankverbindung"));
        b.add(new QLabel(QStringLiteral("(Bei Erstellung des Mandates)"), emframe()));
        // The tuples carry the addresses of the three members, so the loop sets the members
        // themselves. These fields are not bound to a column and stay empty until afterread fills
        // them.
        for (auto [box, name, caption] :
             {std::tuple{&txtBank, "txtBank", "Bank"}, std::tuple{&txtIBAN, "txtIBAN", "IBAN"},
              std::tuple{&txtBIC, "txtBIC", "BIC"}}) {
            *box = new QLineEdit(emframe());
            (*box)->setObjectName(QString::fromLatin1(name));
            (*box)->setReadOnly(true);
            b.field(QString::fromLatin1(caption), *box);
        }
        b.header(QStringLiteral("Empfänger / Auftraggeber"));
        lblZahler = new QLabel(emframe());
        lblZahler->setObjectName(QStringLiteral("lblZahler"));
        b.add(lblZahler);
        const QList<xbutton *> print =
            b.buttons({{QStringLiteral("cmdDrucken"), QStringLiteral("Mandat &drucken"), QChar(), false,
                        false, false, QStringLiteral("Mandat drucken")}});
        connect(print[0], &QPushButton::clicked, this, [this] { printmandat(); });
        b.stretch();
        // Set after the widgets are made, since afterread writes to the labels and fields created
        // above.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            afterread();
            return true;
        });
        connect(txtReferenz, &QLineEdit::editingFinished, this, [this] { checkReferenz(); });
    }

private:
    bosmandat &mandat() const { return *static_cast<bosmandat *>(em()->bo()); }

    void afterread()
    {
        const qint64 adr = em()->ds().value(QStringLiteral("adrnr")).toInt();
        // The result stays empty both when the table has no connection and when no address
        // matches, so one isEmpty check covers the two. The number is in p before
        // serverClientFilter gets it, as the filter's condition follows "adrnr = ?" in the text.
        const QueryResult r = [adr] {
            QueryResult q;
            const QString table = QStringLiteral("adressen");
            Params p{adr};
            const QString own = serverClientFilter(table, p);
            if (Connection *c = tableConnection(table))
                c->query(QStringLiteral("SELECT fname, strasse, plz, wohnort FROM ") + tableRef(table) +
                             QStringLiteral(" WHERE adrnr = ?") + own,
                         p, q);
            return q;
        }();
        if (!r.isEmpty()) {
            lblZahler->setText(r.value(0, QStringLiteral("fname")).toString().trimmed() + u'\n' +
                               r.value(0, QStringLiteral("strasse")).toString().trimmed() + u'\n' +
                               r.value(0, QStringLiteral("plz")).toString().trimmed() + u' ' +
                               r.value(0, QStringLiteral("wohnort")).toString().trimmed());
            const QString bic = em()->ds().value(QStringLiteral("bic")).toString().trimmed();
            txtBIC->setText(bic);
            txtIBAN->setText(formatIBAN(em()->ds().value(QStringLiteral("iban")).toString()));
            xIBANValidator v;
            // The bank's name takes two lookups: BIC to bank code, then bank code to name.
            // KTO_BLZGetInfo runs only for a non-empty code and must return 0 for name to be used;
            // otherwise the field is emptied.
            QString blz = v.getBLZOfBIC(bic);
            QString name, method;
            txtBank->setText(!blz.isEmpty() && KTO_BLZGetInfo(blz, name, method) == 0 ? name : QString());
        }
        // This is what checkReferenz compares with, so it has to be renewed whenever a record is
        // read.
        m_referenz = em()->ds().value(QStringLiteral("referenz")).toString().trimmed();
        setstatusinfo();
    }

    // Uses a bosmandat of its own, so the lookups leave the form's record alone. They go by key
    // and not by the form's fields, which is why toggle saves before it calls this.
    void setstatusinfo()
    {
        if (em()->lnew) {
            lblStatus->hide();
            return;
        }
        lblStatus->show();
        const qint64 key = em()->getkey().toInt();
        bosmandat probe;
        QString text, colour;
        if (probe.isgueltig(key)) {
            text = QStringLiteral("Dieses Mandat ist gültig!");
            colour = QStringLiteral("#008000");
            m_tag = 1;
        } else if (probe.willbegueltig(key)) {
            // A mandate that starts later also gets m_tag 1, so a click on it offers to set it
            // invalid, not valid.
            text =
                QStringLiteral("Dieses Mandat wird ab ") +
                probe.ds.value(QStringLiteral("gueltigab")).toDate().toString(QStringLiteral("dd.MM.yyyy")) +
                QStringLiteral(" gültig!");
            colour = QStringLiteral("#5fbf5f");
            m_tag = 1;
        } else {
            // With an end date of 05.02.2024 the text reads "Dieses Mandat ist seit 05.02.2024
            // ungültig!"; without a valid date the "seit" part drops out.
            const QDate bis = probe.ds.value(QStringLiteral("gueltigbis")).toDate();
            text = bis.isValid()
                       ? QStringLiteral("Dieses Mandat ist") + QStringLiteral(" seit ") +
                             bis.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ungültig!")
                       : QStringLiteral("Dieses Mandat ist ungültig!");
            colour = QStringLiteral("#8b0000");
            m_tag = 0;
        }
        lblStatus->setText(text);
        lblStatus->setStyleSheet(QStringLiteral("QLabel { color: ") + colour +
                                 QStringLiteral("; font-weight: bold; }"));
    }

    void toggle()
    {
        if (em()->lnew || lblStatus->isHidden())
            return;
        if (m_tag == 1) {
            if (!MsgYesNo(QStringLiteral("Möchten Sie dieses Mandat manuell auf ungültig setzen?")))
                return;
            // Flag and end date change together: a mandate ended on 05.02.2024 gets false and that
            // day, a revived one gets true and an empty date. Setting the flag alone would leave a
            // revived mandate with its old end date.
            em()->ds().set(QStringLiteral("gueltig"), false);
            em()->ds().set(QStringLiteral("gueltigbis"), appContext().today());
        } else {
            if (!MsgYesNo(QStringLiteral("Möchten Sie den Status dieses Mandats manuell auf gültig setzen?")))
                return;
            em()->ds().set(QStringLiteral("gueltig"), true);
            em()->ds().set(QStringLiteral("gueltigbis"), QDate());
        }
        editaction();
        // The label is worked out anew only after a successful save; otherwise its text and m_tag
        // stay as they were.
        if (em()->endedit(QStringLiteral("NOPROMPT")))
            setstatusinfo();
    }

    // Pending changes are saved first; a record not yet stored has nothing to print.
    void printmandat()
    {
        if (!em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        const qint64 key = em()->getkey().toInt();
        if (key <= 0) {
            MsgInfo(QStringLiteral("Es ist noch kein Mandat angelegt!"));
            return;
        }
        printSepaMandat(key);
    }

    // Compares with the last accepted reference, which need not be the stored one. Example: "M1"
    // is stored, "M2" is free and becomes m_referenz, "M3" is taken, so the field goes back to
    // "M2" and not to "M1".
    void checkReferenz()
    {
        const QString ref = txtReferenz->text().trimmed();
        if (ref.isEmpty() || ref == m_referenz)
            return;
        if (mandat().isuniquereferenz(ref, em()->getkey().toInt())) {
            m_referenz = ref;
            return;
        }
        MsgInfo(QStringLiteral("Die angegebene Mandatsreferenz '") + ref +
                QStringLiteral("' ist bereits einem anderen Mandat zugeordnet!") + kNewline +
                QStringLiteral("Bitte vergeben Sie eine andere Mandatsreferenz"));
        // With sepamandatextern set, the message is a notice only and the text stays in the field.
        // m_referenz does not take it over, so a later check of the same text reports it again.
        if (!opt::sepamandatextern.value().toBool()) {
            txtReferenz->setValue(Value(m_referenz));
            txtReferenz->setFocus();
        }
    }

    xtextbox *txtReferenz;
    StatusLabel *lblStatus;
    QLineEdit *txtBank = nullptr, *txtIBAN = nullptr, *txtBIC = nullptr;
    QLabel *lblZahler;
    QString m_referenz;
    // 1 for a mandate that is valid or will become so, 0 otherwise; setstatusinfo sets it and
    // toggle reads it.
    int m_tag = 0;
};

} // namespace

// Both names create the same class, and each equals the cname the constructor picks for its flag.
void registerSepaMandateForms(FormFactory &factory)
{
    xemform::registerForm(factory, QStringLiteral("demSMandat"), [] { return new demSMandatForm(false); });
    xemform::registerForm(
        factory, QStringLiteral("demSMandatMod"), [] { return new demSMandatForm(true); }, true);
}

} // namespace kita
