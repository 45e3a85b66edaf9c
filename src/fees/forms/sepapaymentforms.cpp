// The SEPA payment rows: their list with the pick of a run and the reset of rows written to
// a file, and the form of one row.

#include "fees/feelookups.h"
#include "fees/forms/feeforms.h"
#include "fees/sepapaymentrows.h"
#include "sepa/szahlung.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/messages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace kita {

namespace {

const QString kRights = QStringLiteral("za");

// The payment rows of the client; areas four to six hold rows written to SEPA files,
// which can be put back to due.
class dsfSZahlungen : public xselectform
{
public:
    dsfSZahlungen() : xselectform(QStringLiteral("dsfSZahlungen"), QStringLiteral("dsfSZahlungen"))
    {
        setWindowTitle(QStringLiteral("SEPA Zahlungsverkehr"));
        cmoduleid = kRights;
        slm->cmoduleid = kRights;
        slm->ceditform = QStringLiteral("demszahlung");
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtName"), QStringLiteral("Auftraggeber"), QStringLiteral("a.name"))
            .beginsWith();
        addPeriod(QStringLiteral("txtFaellig"), QStringLiteral("Zur Zahlung fällig"))
            .field(QStringLiteral("a.faellig"), QStringLiteral("D"))
            .withoutPresets();
        addText(QStringLiteral("txtVerwzw"), QStringLiteral("Verwendungszweck"), QStringLiteral("a.verwzw"))
            .like();
        addPeriod(QStringLiteral("txtAusfdatum"), QStringLiteral("SEPA Datei erstellt"))
            .field(QStringLiteral("a.ausfdatum"), QStringLiteral("D"))
            .withoutPresets();
        auto run =
            addText(QStringLiteral("txtSepaNr"), QStringLiteral("SEPA-Nr."), QStringLiteral("a.sepanr"))
                .field(QStringLiteral("a.sepanr"), QStringLiteral("N"));
        txtSepaNr = run.as<QLineEdit>();
        auto *pick = new xbutton(QStringLiteral("cmdSepaNr"), QStringLiteral("..."), this);
        pick->setToolTip(QStringLiteral("DTA-Datei für fällige Zahlungen erstellen"));
        pick->setMaximumWidth(30);
        row({run, SelectCriterion(pick)});
        addArea();
        connect(pick, &QPushButton::clicked, this, [this] { pickRun(); });
        if (cboSuchbereich)
            connect(cboSuchbereich, &QComboBox::currentIndexChanged, this, [this](int i) {
                if (cmdReset)
                    cmdReset->setVisible(i >= 3 && i <= 5);
            });
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        auto *file = cmp->addbutton(QStringLiteral("cmdSEPADatei"), QStringLiteral("SEPA-&Datei"),
                                    QStringLiteral("SEPA-XML-Datei für fällige Zahlungen erstellen"));
        file->setEnabled(userAllowed(kRights, u'e'));
        connect(file, &QPushButton::clicked, this,
                [] { formsRegistry().doform(QStringLiteral("asssepafile")); });
        auto *runs = cmp->addbutton(QStringLiteral("cmdSEPALaeufe"), QStringLiteral("SEPA-&Läufe"));
        connect(runs, &QPushButton::clicked, this, [] { formsRegistry().doform(QStringLiteral("dsfsepa")); });
        // Refunds of direct debits have no form of their own yet: no button leads there.
        cmdReset = cmp->addbutton(QStringLiteral("cmdReset"), QStringLiteral("&Zurücksetzen"),
                                  QStringLiteral("Ausgewählte Zahlungen zurücksetzen"));
        cmdReset->hide();
        connect(cmdReset, &QPushButton::clicked, this, [this] { reset(); });
        // Another workstation's run or reset sends no word here: the rows' state is
        // compared now and then while the list is shown, and a change searches again.
        auto *poll = new QTimer(this);
        poll->setObjectName(QStringLiteral("tmrAbgleich"));
        poll->setInterval(kPollInterval);
        connect(poll, &QTimer::timeout, this, [this] { refreshifchanged(); });
        poll->start();
        return true;
    }

    bool search() override
    {
        const bool ok = xselectform::search();
        m_state = szahlungstate();
        return ok;
    }

    // A run or reset of this program names the rows it changed.
    void onmessage(const QString &subject, const QString &action, const Value &params) override
    {
        xselectform::onmessage(subject, action, params);
        if (subject == u"SZAHLUNG" && linit)
            refreshonactive();
    }

private:
    static constexpr int kPollInterval = 20000; // ms

    // Not under a dialog: the user works there, and the list may change under its rows.
    void refreshifchanged()
    {
        if (!linit || !isVisible() || QApplication::activeModalWidget())
            return;
        const QString now = szahlungstate();
        if (!now.isEmpty() && now != m_state)
            refreshonactive();
    }

    void chooseArea(int index)
    {
        if (cboSuchbereich && index < cboSuchbereich->count())
            cboSuchbereich->setCurrentIndex(index);
    }

    void pickRun()
    {
        const qint64 run =
            formsRegistry().doform(QStringLiteral("dpfSEPA")).toString().trimmed().toLongLong();
        if (run > 0) {
            txtSepaNr->setText(QString::number(run));
            chooseArea(getZahlArtOfSEPALauf(run) == u"L" ? 4 : 3);
            cmdReset->show();
        }
        search();
    }

    // Every row found goes back, marked or not, and with it the rest of its run: a run is
    // reset whole, its file withdrawn. Rows of runs transferred to the bank stay.
    void reset()
    {
        if (!userAllowed(kRights, u'e')) {
            MsgInfo(noRightText());
            return;
        }
        QList<qint64> rows;
        if (const QAbstractItemModel *m = slm->lstList ? slm->lstList->model() : nullptr)
            for (int r = 0; r < m->rowCount(); ++r)
                rows << Value::fromVariant(m->index(r, 0).data(Qt::UserRole)).toInt();
        if (slm->nrecords == 0 || rows.isEmpty()) {
            MsgInfo(dataIdMessage(kRights, QStringLiteral("_noentryselected")));
            return;
        }
        if (MsgYesNo(
                QStringLiteral("Wollen Sie die gefundenen Zahlungen zurücksetzen, so dass Sie die Ausgabe "
                               "in eine SEPA-XML-Datei wiederholen können?")))
            MsgInfo(resetText(resetszahlungen(rows)));
        chooseArea(0);
        cmdReset->hide();
        search();
    }

    QLineEdit *txtSepaNr = nullptr;
    QPushButton *cmdReset = nullptr;
    QString m_state; // the rows' state at the last search
};

// One payment row, to the house bank's or from it.
class demszahlung : public xemform
{
public:
    demszahlung() : xemform(std::make_unique<boszahlung>())
    {
        ccaption = QStringLiteral("SEPA Zahlung");
        cname = QStringLiteral("demszahlung");
        cmoduleid = kRights;
        cmoduleperm = QStringLiteral("v");
        setWindowTitle(ccaption);
        em()->bo()->lbufferoriginal = true;
        em()->bo()->llogdatachange = true;
        FormBuilder b(emframe(), QStringLiteral("szahlung"));
        b.header(QStringLiteral("Empfänger / Auftraggeber"));
        cboHausbank = &b.field(QStringLiteral("Hausbank"),
                               new xcbohausbanken(QStringLiteral("cboHausbank"), emframe()));
        b.combo(QStringLiteral("cboZahlart"), QStringLiteral("Zahl.-Vorgang"), QStringLiteral("zahlart"),
                {{Value(QStringLiteral("L")), QStringLiteral("Lastschrift")},
                 {Value(QStringLiteral("U")), QStringLiteral("Überweisung")}});
        b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name")).setMaxLength(27);
        auto *bank = &b.add(new xbanktextbox(QStringLiteral("cntBank"), emframe()));
        bank->lhidektoblz = true;
        bank->showsepa();
        bank->showpick();
        b.header(QStringLiteral("Zahlungsdaten"));
        b.textBlocks(QStringLiteral("txtVerwzw"), QStringLiteral("Verw.-Zweck"), QStringLiteral("verwzw"),
                     QStringLiteral("SEPAVWZW"));
        mandate = &b.add(new xsepamandattextbox(QStringLiteral("cntMandat"), emframe()));
        mandate->setEnabled(false);
        b.money(QStringLiteral("txtBetrag"), QStringLiteral("Betrag"), QStringLiteral("betrag"));
        b.date(QStringLiteral("txtFaellig"), QStringLiteral("Fälligkeit am"), QStringLiteral("faellig"));
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            cboHausbank->fill();
            const qint64 bank = m.ds().value(QStringLiteral("banknr")).toInt();
            if (bank > 0)
                cboHausbank->setValue(Value(bank));
            else
                cboHausbank->setCurrentIndex(-1);
            mandate->setmandat(m.ds().value(QStringLiteral("smnr")).toInt());
            if (m.ds().value(QStringLiteral("sznr")).toInt() <= 0)
                cboHausbank->setFocus();
            return true;
        });
        connect(cboHausbank, &QComboBox::activated, this, [this] { editaction(); });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
            m.ds().set(QStringLiteral("banknr"), Value(cboHausbank->value().toString().toLongLong()));
            // The purpose goes to the bank as typed; the file takes 140 characters.
            if (m.ds().value(QStringLiteral("verwzw")).toString().trimmed().size() > 140)
                return MsgInfo(QStringLiteral("Der Verwendungszweck darf höchstens 140 Zeichen lang sein!"));
            return static_cast<boszahlung *>(m.bo())->isvalidzahlung(true);
        });
    }

private:
    xcbohausbanken *cboHausbank = nullptr;
    xsepamandattextbox *mandate = nullptr;
};

} // namespace

namespace detail {
void registerSepaPaymentForms(FormFactory &factory)
{
    registerForm<dsfSZahlungen>(factory, QStringLiteral("dsfSZahlungen"));
    registerForm<demszahlung>(factory, QStringLiteral("demszahlung"));
}
} // namespace detail

} // namespace kita
