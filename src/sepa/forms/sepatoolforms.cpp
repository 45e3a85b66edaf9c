// The SEPA tools: mandates and IBANs made for all fee payers, the IBAN and BIC test,
// and the notice after a central run was sent.

#include "data/bankkit.h"
#include "sepa/forms/sepaforms_p.h"
#include "sepa/sepabatchiban.h"
#include "sepa/sepabatchmandate.h"
#include "sepa/smandat.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace kita {

namespace {

// Separates the lines of the texts given to MsgInfo; it is a carriage return alone, so a search
// for "\n" in them finds nothing.
const QString kNewline = QStringLiteral("\r");

// The notice after the containers of a central run went to the computing centre.
class frminfodtazentral : public xform
{
public:
    frminfodtazentral()
    {
        presetDialog(*this, QStringLiteral("frminfodtazentral"), QStringLiteral("SEPA-Datei übertragen"));
        auto *lay = new QVBoxLayout(this);
        // The texts are narrow literals with umlauts, so they are read as UTF-8; fromLatin1 would
        // turn each umlaut into two wrong characters.
        for (const char *t :
             {"Die SEPA-Datei wird in Kürze an Ihre Bank übermittelt.",
              "Erst wenn der Bank der vom Zeichnungsberechtigten unterzeichnete Begleitzettel "
              "vorliegt, werden die Lastschriften freigegeben und ausgeführt. "}) {
            auto *l = new QLabel(QString::fromUtf8(t), this);
            l->setWordWrap(true);
            lay->addWidget(l);
        }
        auto *row = new QHBoxLayout;
        auto *logo = new QLabel(this);
        logo->setObjectName(QStringLiteral("imgLogo"));
        logo->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));
        auto *thanks =
            new QLabel(QStringLiteral("Das zentrale Online-Banking-Verfahren wird mit freundlicher "
                                      "Unterstützung der Bank des Rechenzentrums angeboten. "
                                      "Vielen Dank!"),
                       this);
        thanks->setObjectName(QStringLiteral("lblDank"));
        thanks->setWordWrap(true);
        row->addWidget(logo, 0, Qt::AlignTop);
        row->addWidget(thanks, 1);
        lay->addSpacing(8);
        lay->addLayout(row);
        // The buttons come back in the order of their descriptions, so ok[0] is cmdOK. The other
        // dialogs index their rows the same way, and a button put in front would shift their
        // connections.
        const QList<xbutton *> ok =
            addButtonRow(lay, this, {{QStringLiteral("cmdOK"), QStringLiteral("OK"), QChar(), true}},
                         ButtonRowShape::Centred);
        ok[0]->setDefault(true);
        connect(ok[0], &QPushButton::clicked, this, &xform::closeForm);
        setFixedWidth(420);
    }
};

// ---------------------------------------------------------------- batch mandates

class frmbatchcreatesepamandate : public xform
{
public:
    frmbatchcreatesepamandate()
    {
        presetDialog(*this, QStringLiteral("frmbatchcreatesepamandate"),
                     QStringLiteral("SEPA-Lastschriftmandate erzeugen"), Value(false));
        auto *lay = new QVBoxLayout(this);
        for (const char *t :
             {"Mit dieser Funktion können Sie für alle Beitragszahler mit Zahlungsart Lastschrift "
              "automatisch ein SEPA-Lastschrftmandat erzeugen.",
              "Dabei werden alle Beitragszahler berücksichtigt, die einer Beitragsvereinbarung "
              "zugeordnet sind, die zum Stichtag oder danach gültig ist."}) {
            auto *l = new QLabel(QString::fromUtf8(t), this);
            l->setWordWrap(true);
            lay->addWidget(l);
        }
        auto *grid = new QGridLayout;
        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
        txtGueltigab = new xdatetextbox(QStringLiteral("txtGueltigab"), this);
        grid->addWidget(new QLabel(QStringLiteral("Stichtag"), this), 0, 0);
        grid->addWidget(txtStichtag, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Neue Mandate gültig ab"), this), 1, 0);
        grid->addWidget(txtGueltigab, 1, 1);
        grid->setColumnStretch(2, 1);
        lay->addLayout(grid);
        lay->addStretch();
        const QDate today = appContext().today();
        // The proposed key date is one of two fixed days, not today: up to and including
        // 01.09.2013 it is 01.09.2013, after that 01.02.2014. On 15.03.2020 the field therefore
        // starts with 01.02.2014, while the start of the new mandates is 15.03.2020. Both are only
        // proposals; create() reads what the fields hold at the click.
        txtStichtag->setValue(Value(today <= QDate(2013, 9, 1) ? QDate(2013, 9, 1) : QDate(2014, 2, 1)));
        txtGueltigab->setValue(Value(today));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdErzeugen"), QStringLiteral("SEPA-Lastschriftmandate erzeugen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { create(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
        // This check comes after the button row because a failure disables row[0], which must
        // exist by then. The message appears while the form is still being built; nothing here
        // stops the form from opening, but only cmdAbbruch is then of use.
        if (!validatesepaparams(false)) {
            MsgInfo(QStringLiteral("Die SEPA-Lastschriftmandate können noch nicht erzeugt werden.") +
                    kNewline +
                    QStringLiteral("Die Gläubiger-ID und/oder das Muster für die Mandatesreferenz sind nicht "
                                   "festgelegt!"));
            row[0]->setEnabled(false);
        }
    }

private:
    // Leaves early without the bank directory and keeps the form open with its dates. After a run
    // the form closes, whether or not mandates were made.
    void create()
    {
        // Without the bank directory every account check fails, and with it every mandate.
        if (!bankKitBound()) {
            MsgInfo(QStringLiteral("Die SEPA-Lastschriftmandate können nicht erzeugt werden: ohne "
                                   "Bankleitzahlenverzeichnis können die Bankverbindungen nicht geprüft "
                                   "werden.") +
                    kNewline + kNewline +
                    QStringLiteral("Der Administrator liest das Bankleitzahlenverzeichnis unter "
                                   "Administration > Bankleitzahlenverzeichnis einlesen ein."));
            return;
        }
        xsepabatchmandate batch;
        // The order in the condition matters: createmandate works on the same batch object and is
        // called only when getbzcursor returned true. The mandate list opens only for a count
        // above 0; with 0 the form just closes.
        if (batch.getbzcursor(txtStichtag->value().toDate(), true, false) &&
            batch.createmandate(txtGueltigab->value().toDate()) > 0)
            formsRegistry().doform(QStringLiteral("dsfSMandate"));
        closeForm();
    }

    xdatetextbox *txtStichtag;
    xdatetextbox *txtGueltigab;
};

// ---------------------------------------------------------------- batch IBAN

class frmbatchcreateiban : public xform
{
public:
    frmbatchcreateiban()
    {
        presetDialog(*this, QStringLiteral("frmbatchcreateiban"),
                     QStringLiteral("IBAN automatisch generieren"), Value(false));
        auto *lay = new QVBoxLayout(this);
        // Appends a wrapped paragraph at the current end of the layout, so the place of each call
        // decides where its text stands: the first lands above the row with the key date, the
        // other three below it.
        const auto note = [this, lay](const char *t) {
            auto *l = new QLabel(QString::fromUtf8(t), this);
            l->setWordWrap(true);
            lay->addWidget(l);
        };
        note("Mit dieser Funktion können Sie für alle Beitragszahler mit erfasster Bankverbindung (BLZ und "
             "Kontonummer) automatisch IBAN und BIC ermitteln lassen.");
        auto *row = new QHBoxLayout;
        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
        txtStichtag->setValue(Value(appContext().today()));
        row->addWidget(new QLabel(QStringLiteral("Stichtag"), this));
        row->addWidget(txtStichtag);
        row->addStretch();
        lay->addLayout(row);
        note("Es werden nur alle Beitragszahler berücksichtigt, die einer Beitragsvereinbarung zugeordnet "
             "sind, die "
             "zum Stichtag oder danach gültig ist.");
        note("Hierbei werden auch alle Ausnahmen und Besonderheiten berücksichtigt, die von der deutschen "
             "Bundesbank in den IBAN-Regeln herausgegeben wurden.");
        note("Kann zu einer angegebenen Bankverbindung die IBAN nicht automatisch ermittelt werden, erhalten "
             "Sie "
             "einen entsprechenden Hinweis im Konvertierungsprotokoll.");
        lay->addStretch();
        const QList<xbutton *> buttons =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdErmitteln"), QStringLiteral("IBAN automatisch ermitteln")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        // The batch object lives for this one click. The date is read now, not when the form is
        // built, and the form closes as soon as run returns, whatever came of it.
        connect(buttons[0], &QPushButton::clicked, this, [this] {
            xsepabatchiban batch;
            batch.run(txtStichtag->value().toDate());
            closeForm();
        });
        connect(buttons[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    xdatetextbox *txtStichtag;
};

// ---------------------------------------------------------------- IBAN and BIC test

class frmibanbictest : public xform
{
public:
    // Both arguments are optional: without them the fields start empty, with them the form opens
    // filled but does not start the test by itself.
    explicit frmibanbictest(const QString &iban = QString(), const QString &bic = QString())
    {
        presetDialog(*this, QStringLiteral("frmibanbictest"), QStringLiteral("IBAN- und BIC-Test"));
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        txtIBAN = new xtextbox(QStringLiteral("txtIBAN"), this);
        txtBIC = new xtextbox(QStringLiteral("txtBIC"), this);
        txtIBAN->setMinimumWidth(260);
        grid->addWidget(new QLabel(QStringLiteral("IBAN"), this), 0, 0);
        grid->addWidget(txtIBAN, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("BIC"), this), 1, 0);
        grid->addWidget(txtBIC, 1, 1);
        lay->addLayout(grid);
        // One given value is enough to fill the fields; the other then stays empty. iban is copied
        // because remove changes the string it is called on: "DE89 3704" is shown as "DE893704".
        if (!iban.isEmpty() || !bic.isEmpty()) {
            txtIBAN->setText(QString(iban).remove(u' '));
            txtBIC->setText(bic.trimmed());
        }
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdTesten"), QStringLiteral("Testen")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        // Enter starts the test, and the form stays open afterwards, so several pairs can be tried
        // in a row.
        row[0]->setDefault(true);
        connect(row[0], &QPushButton::clicked, this, [this] { test(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // Checks the pair first and then the BIC alone, so the message holds a heading and one result
    // per check. The second check runs even if the first fails, which helps to tell whether a
    // rejected pair is down to the BIC itself.
    void test()
    {
        // Only copies of the texts are changed; the fields keep their blanks as typed. The IBAN
        // loses the blanks between its groups too, the BIC just the outer ones.
        const QString iban = txtIBAN->text().remove(u' ');
        const QString bic = txtBIC->text().trimmed();
        xIBANValidator v;
        QStringList lines{QStringLiteral("IBAN-BIC-Prüfung")};
        // The error text is fetched right after the check it belongs to, before the next check
        // uses the same validator. Running both checks first and fetching the texts later would
        // lose that link.
        lines << (v.validateIBAN(iban, bic)
                      ? QStringLiteral("IBAN und BIC lt. Prüfung mit .validateIBAN\tOK!")
                      : v.getErrorStr());
        lines << (v.validateBIC(bic) ? QStringLiteral("BIC lt. Prüfung mit .validateBIC\tOK!")
                                     : v.getErrorStr());
        MsgInfo(lines.join(kNewline));
    }

    xtextbox *txtIBAN;
    xtextbox *txtBIC;
};

} // namespace

// Each name is the same string the form's constructor hands to presetDialog, so a renamed form
// needs both changed.
void registerSepaToolForms(FormFactory &factory)
{
    registerForm<frmbatchcreatesepamandate>(factory, QStringLiteral("frmbatchcreatesepamandate"));
    registerForm<frmbatchcreateiban>(factory, QStringLiteral("frmbatchcreateiban"));
    // The two types stand for the constructor's parameters, IBAN first and BIC second. As both are
    // QString, the compiler would not notice a caller that swaps them.
    registerForm<frmibanbictest, QString, QString>(factory, QStringLiteral("frmibanbictest"));
    registerForm<frminfodtazentral>(factory, QStringLiteral("frminfodtazentral"));
}

} // namespace kita
