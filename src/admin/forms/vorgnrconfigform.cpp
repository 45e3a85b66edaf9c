/*
 * Edits how the numbers of a document type are put together and shows the resulting number at
 * once. The constructor splits the stored setting into the fields, and config() joins the fields
 * into the same four characters again. That text also goes into the counter's name, so a new year
 * format or short mark reads the counter again through readcounter, and shownumber repaints the
 * field and the composed number from m_lfdnr. A number entered reaches the counter through
 * writecounter, and Cancel does not take it back.
 */
#include "admin/forms/vorgnrconfigform.h"

#include "data/mandef.h"
#include "data/sysids.h"
#include "data/vorgnr.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// How the numbers of one document type are composed, with the next running number of
// its counter: the setting is stored by OK, a running number as soon as it is entered.
class sysfrmConfigVorgNr : public xform
{
public:
    sysfrmConfigVorgNr(const QString &recType = QString(), const QString &caption = QString(),
                       bool seperateId = false)
        : crectype(recType.trimmed()), lseperateid(seperateId)
    {
        const QString kind =
            caption.trimmed().isEmpty() ? QStringLiteral("Rechnungsnummer") : caption.trimmed();
        presetDialog(*this, QStringLiteral("sysfrmConfigVorgNr"), kind + QStringLiteral(" konfigurieren"));
        auto *lay = new QVBoxLayout(this);
        auto *frame = new QGroupBox(QStringLiteral("Zusammensetzung der ") + kind, this);
        frame->setObjectName(QStringLiteral("fraZusammensetzung"));
        lay->addWidget(frame);
        FormBuilder b(frame);
        spnStellen =
            &b.field(QStringLiteral("Feste Stellen"), new xspinner(QStringLiteral("spnStellen"), this));
        spnStellen->setRange(0, 6);
        cboJahr = &b.field(QStringLiteral("Jahreszahl"), new xcombobox(QStringLiteral("cboJahr"), this));
        cboJahr->setRows({{Value(qint64(0)), QStringLiteral("0-Stellen")},
                          {Value(qint64(2)), QStringLiteral("2-stellig")},
                          {Value(qint64(4)), QStringLiteral("4-stellig")}});
        txtKurz = &b.field(QStringLiteral("Kurzzeichen"), new xtextbox(QStringLiteral("txtKurz"), this));
        txtKurz->setMaxLength(2);
        txtKurz->takes = [](QChar c) { return c.isLetterOrNumber(); };
        txtKurz->takestext = QStringLiteral("Das Kurzzeichen besteht aus Buchstaben oder Ziffern.");
        txtLfdNr =
            &b.field(QStringLiteral("Laufende Nummer"), new xtextbox(QStringLiteral("txtLfdNr"), this));
        // A running number is digits only: anything else would be half read as a number.
        txtLfdNr->takes = [](QChar c) { return c.isDigit() && c.unicode() < 0x80; };
        txtLfdNr->takestext = QStringLiteral("Die laufende Nummer besteht nur aus Ziffern.");
        txtLfdNr->setMaxLength(9);
        lblCaption = new QLabel(QStringLiteral("Aktuelle ") + kind, this);
        lblCaption->setObjectName(QStringLiteral("lblAktuell"));
        lblNummer = new QLabel(this);
        lblNummer->setObjectName(QStringLiteral("lblNummer"));
        b.field(QString(), lblCaption);
        b.field(QString(), lblNummer);
        addOkCancel(lay, *this, [this] { ok(); });

        const QString config = vorgNrConfig(crectype);
        // The first two characters are read by index, so the setting must have at least those.
        // "42RE" gives 4 fixed digits, a two-digit year and the mark RE; a first character that is
        // no digit counts as 0.
        spnStellen->setValue(Value(qint64(config.at(0).isDigit() ? config.at(0).digitValue() : 0)));
        const QChar year = config.at(1);
        cboJahr->setValue(Value(qint64(year == u'2' ? 2 : year == u'4' ? 4 : 0)));
        txtKurz->setText(config.mid(2, 2).trimmed());
        readcounter();

        // The handlers are connected after the fields are filled, so that filling them does not
        // set off reads or writes of the counter. A change of the fixed digits just repaints the
        // number held in m_lfdnr.
        connect(spnStellen, &QSpinBox::valueChanged, this, [this] { shownumber(); });
        connect(cboJahr, &QComboBox::currentIndexChanged, this, [this] { readcounter(); });
        connect(txtKurz, &QLineEdit::editingFinished, this, [this] {
            // m_kurz is the mark the counter was last read for; finishing the field unchanged
            // causes no new read.
            if (txtKurz->text() != m_kurz)
                readcounter();
        });
        connect(txtLfdNr, &QLineEdit::editingFinished, this, [this] {
            // An empty field converts to 0 and would pass as unchanged with a counter at 0, so it
            // is tested separately. Leading zeros make no difference: 0007 equals 7.
            if (txtLfdNr->text().toLongLong() != m_lfdnr || txtLfdNr->text().isEmpty())
                writecounter();
        });
    }

    // The setting as the fields give it, four characters.
    QString config() const
    {
        // Four fixed digits, year 2 and the mark R give "42R ": the mark is filled up to two
        // characters with a blank, which the constructor trims off again.
        const qint64 year = cboJahr->value().toInt();
        return QString::number(spnStellen->QSpinBox::value()) + (year == 0 ? u'0' : QChar(u'0' + int(year))) +
               txtKurz->text().leftJustified(2, u' ', true);
    }

    xspinner *spnStellen;
    xcombobox *cboJahr;
    xtextbox *txtKurz;
    xtextbox *txtLfdNr;
    QLabel *lblCaption;
    QLabel *lblNummer;

private:
    // The name follows the fields as they stand, not the stored setting, so reads and writes go to
    // the counter of the setting on display.
    QString countername() const { return vorgNrCounterName(crectype, config(), appContext().today().year()); }

    void readcounter()
    {
        m_kurz = txtKurz->text();
        m_lfdnr = GetID(countername());
        shownumber();
    }

    // A running number below 1 would give a document the number 0, and one the
    // counter cannot hold is no number at all: both are refused, the field shows the
    // counter's number again.
    bool writecounter()
    {
        bool ok = false;
        const qint64 n = txtLfdNr->text().toLongLong(&ok);
        if (!ok || n < 1) {
            MsgInfo(QStringLiteral("Bitte geben Sie als laufende Nummer eine Zahl größer als 0 ein."));
            shownumber();
            return false;
        }
        SetID(countername(), Value(n));
        m_lfdnr = n;
        shownumber();
        return true;
    }

    void shownumber()
    {
        const int fixed = spnStellen->QSpinBox::value();
        QString digits = QString::number(m_lfdnr);
        // Padding does not shorten: with 4 fixed digits 7 becomes 0007 and 12345 stays as it is.
        if (fixed > 0)
            digits = digits.rightJustified(fixed, u'0');
        txtLfdNr->setText(digits);
        lblNummer->setText(composeVorgNr(config(), appContext().today().year(), m_lfdnr, lseperateid));
    }

    void ok()
    {
        // Catches a number that has not been written yet. If it is refused, the form stays open
        // and the setting is not stored.
        if (txtLfdNr->text().toLongLong() != m_lfdnr || txtLfdNr->text().isEmpty())
            if (!writecounter())
                return;
        // The counter is already written at this point. If storing the setting fails, the form
        // stays open for another try and the counter keeps its number.
        if (!setManDef(QStringLiteral("Vorgangsnummern.") + crectype, QStringLiteral("INI"), config(),
                       true)) {
            MsgErr(QStringLiteral("Die Einstellung konnte nicht gespeichert werden."));
            return;
        }
        closeForm();
    }

    QString crectype;
    bool lseperateid = false;
    QString m_kurz;
    qint64 m_lfdnr = 0;
};

} // namespace

void registerVorgNrForms(FormFactory &factory)
{
    registerForm<sysfrmConfigVorgNr, QString, QString, bool>(factory, QStringLiteral("sysfrmConfigVorgNr"));
}

} // namespace kita
