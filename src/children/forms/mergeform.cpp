// The merge of two addresses: both records side by side with their differences in
// blue, the surviving record filled from the other one, and the merge that moves
// every reference onto it.

#include "children/addressmerge.h"
#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kita {

namespace {

// The fields the dialog shows, with their captions.
const QList<QPair<const char *, const char *>> kFields = {
    {"einrichtng", "Einrichtung"},
    {"anrede", "Anrede"},
    {"titel", "Titel"},
    {"name", "Name"},
    {"vorname", "Vorname"},
    {"strasse", "Straße"},
    {"lkz", "LKZ"},
    {"plz", "PLZ"},
    {"wohnort", "Ort"},
    {"ortsteil", "Ortsteil"},
    {"telefon", "Telefon"},
    {"fax", "Fax"},
    {"email", "E-Mail"},
    {"gebdatum", "Geburtstag"},
    {"iban", "IBAN"},
    {"bic", "BIC"},
    {"bankname", "Bankname"},
    {"kontoinh", "K.-Inhaber"},
    {"kategorien", "Kategorien"},
    {"bemerkung", "Notizen"},
};

// A box whose double click copies its value into the result.
class FieldBox : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Stays empty for the result column, whose boxes then behave like ordinary line edits.
    std::function<void()> ondouble;

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // The callback comes first, then the normal handling of the line edit.
        if (ondouble)
            ondouble();
        QLineEdit::mouseDoubleClickEvent(e);
    }
};

// Indexes 0 and 1 stand for the two addresses in all arrays, and 2 for the result panel. Choosing
// an address with keep() sets the survivor and fills m_result; double clicks and typing then
// refine it, and makeoneadress() writes it and merges. Closing returns the survivor's number, or
// -1 if the user cancels.
class frmVerbindeAdressen : public xform
{
public:
    frmVerbindeAdressen(qint64 a1, qint64 a2) : m_nr{a1, a2}
    {
        presetDialog(*this, QStringLiteral("frmVerbindeAdressen"), QStringLiteral("Adressen zusammenführen"),
                     Value(qint64(0)), true);
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        const char *heads[] = {"Adresse 1", "Adresse 2", "Ergebnis"};
        for (int p = 0; p < 3; ++p)
            grid->addWidget(new xinputheader(QString::fromUtf8(heads[p]), this), 0, 1 + p);
        // The row index i is the same in kFields and in each list of m_boxes, since the boxes are
        // appended in this order; the other methods depend on it. Names count panels from 1, so
        // the first address has "txt1_iban" and the result "txt3_iban".
        for (int i = 0; i < kFields.size(); ++i) {
            grid->addWidget(new QLabel(QString::fromUtf8(kFields[i].second), this), 1 + i, 0);
            for (int p = 0; p < 3; ++p) {
                auto *box = new FieldBox(this);
                box->setObjectName(
                    QStringLiteral("txt%1_%2").arg(p + 1).arg(QString::fromLatin1(kFields[i].first)));
                // The two source panels can only be read and copied from; the result can be
                // edited.
                box->setReadOnly(p < 2);
                if (p < 2)
                    box->ondouble = [this, p, i] { copyField(p, i); };
                grid->addWidget(box, 1 + i, 1 + p);
                m_boxes[p] << box;
            }
        }
        chkDifferenzen = new QCheckBox(QStringLiteral("Differenzen"), this);
        chkDifferenzen->setObjectName(QStringLiteral("chkDifferenzen"));
        chkDifferenzen->setChecked(true);
        lay->addWidget(chkDifferenzen);
        const QList<xbutton *> row = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdKeep1"), QStringLiteral("Adresse-&1 beibehalten"), QChar(), false, true},
             {QStringLiteral("cmdKeep2"), QStringLiteral("Adresse-&2 beibehalten"), QChar(), false, true},
             {QStringLiteral("cmdMerge"), QStringLiteral("&Ergebnis übernehmen")},
             {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
        // The positions in row follow the order of the button list above, so a button inserted
        // there shifts these indexes.
        cmdMerge = row[2];
        connect(row[0], &QPushButton::clicked, this, [this] { keep(0); });
        connect(row[1], &QPushButton::clicked, this, [this] { keep(1); });
        connect(cmdMerge, &QPushButton::clicked, this, [this] { makeoneadress(); });
        connect(row[3], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(qint64(-1));
            closeForm();
        });
        for (int p = 0; p < 2; ++p) {
            // If a record cannot be read, the dialog still opens, but that record stays invalid
            // and its column empty. keep() then refuses, so no merge can be started.
            if (!m_bo[p].read(Value(m_nr[p]))) {
                MsgErr(QStringLiteral("Datensatz nicht gefunden!"));
                continue;
            }
            m_rec[p] = m_bo[p].ds;
            show(p, m_rec[p]);
        }
        // Compares the texts in the boxes, so both panels must have been filled before.
        markDifferences();
        setResultEnabled(false);
        chkDifferenzen->setFocus();
    }

protected:
    // Escape gives the same result as the cancel button; other keys are left to the normal
    // handling.
    bool previewKey(int key, Qt::KeyboardModifiers) override
    {
        if (key != Qt::Key_Escape)
            return false;
        ureturnvalue = Value(qint64(-1));
        closeForm();
        return true;
    }

private:
    // Text as shown and compared: trimmed, so two values that differ only in outer blanks count as
    // equal, and dates in the program's own notation.
    static QString text(const Record &r, const char *field)
    {
        const Value v = r.value(QString::fromLatin1(field));
        return v.isDate() ? typetostr(v) : v.toString().trimmed();
    }
    void show(int panel, const Record &r)
    {
        for (int i = 0; i < kFields.size(); ++i)
            m_boxes[panel][i]->setText(r.isValid() ? text(r, kFields[i].first) : QString());
    }
    void markDifferences()
    {
        for (int i = 0; i < kFields.size(); ++i) {
            const bool differs = m_boxes[0][i]->text() != m_boxes[1][i]->text();
            for (int p = 0; p < 2; ++p)
                m_boxes[p][i]->setStyleSheet(differs ? QStringLiteral("color: blue") : QString());
        }
    }
    void setResultEnabled(bool on)
    {
        for (QLineEdit *b : std::as_const(m_boxes[2]))
            b->setEnabled(on);
        cmdMerge->setEnabled(on);
    }
    // Starts the result afresh from the two records, so pressing either button again drops earlier
    // edits. For panel 1 the call is mergedaddress(m_rec[1], m_rec[0], ...): the survivor comes
    // first.
    void keep(int panel)
    {
        if (!m_rec[0].isValid() || !m_rec[1].isValid())
            return;
        m_survivor = panel;
        m_result = mergedaddress(m_rec[panel], m_rec[1 - panel], chkDifferenzen->isChecked());
        show(2, m_result);
        setResultEnabled(true);
    }
    void copyField(int panel, int i)
    {
        // Before an address has been chosen there is no result to copy into.
        if (m_survivor < 0)
            return;
        const QString field = QString::fromLatin1(kFields[i].first);
        // A yes takes the whole bank account at once, including blz and kontonr, which have no box
        // in this dialog. A no copies the IBAN alone, like any other field.
        if (field == u"iban" &&
            MsgYesNo(
                QStringLiteral("Möchten Sie die komplette Bankverbindung auf die Zieladresse übertragen?"))) {
            for (const char *f : {"bankname", "bic", "iban", "blz", "kontonr", "kontoinh"})
                m_result.set(QString::fromLatin1(f), m_rec[panel].value(QString::fromLatin1(f)));
        } else {
            // Typed entries go into the record first, because show() then refills all result boxes
            // from it.
            pullResult();
            m_result.set(field, m_rec[panel].value(field));
        }
        show(2, m_result);
    }
    // The user's entries of the result panel into the result record.
    void pullResult()
    {
        for (int i = 0; i < kFields.size(); ++i) {
            const QString f = QString::fromLatin1(kFields[i].first);
            const QString t = m_boxes[2][i]->text().trimmed();
            // A field whose text is unchanged is left alone and so keeps its stored value and type
            // instead of being rebuilt from the text.
            if (text(m_result, kFields[i].first) == t)
                continue;
            // Turns the text back into a date, so "07.03.2015" is stored as 7 March 2015 and not
            // as a string. Memo fields stay memos in the same way.
            if (f == u"gebdatum")
                m_result.set(f, Value(QDate::fromString(t, QStringLiteral("dd.MM.yyyy"))));
            else
                m_result.set(f, m_result.value(f).isMemo() ? Value::memo(t) : Value(t));
        }
    }
    // The result is written to the surviving address before the references are moved; if the write
    // fails, the merge is not attempted.
    void makeoneadress()
    {
        if (m_survivor < 0)
            return;
        pullResult();
        // The object that read the surviving record also writes it; only its dataset is exchanged
        // for the result.
        boadresse &bo = m_bo[m_survivor];
        const qint64 survivor = m_nr[m_survivor];
        const qint64 dropped = m_nr[1 - m_survivor];
        bo.ds = m_result;
        if (!bo.write()) {
            MsgErr(QStringLiteral("Adressen können nicht zusammengefasst werden!"));
            return;
        }
        QString error;
        if (!mergeAddresses(survivor, dropped, &error)) {
            // Nothing was moved or deleted: the dialog stays open.
            MsgErr(error);
            return;
        }
        ureturnvalue = Value(survivor);
        closeForm();
    }

    qint64 m_nr[2];
    boadresse m_bo[2];
    Record m_rec[2];
    Record m_result;
    // -1 until keep() has run; copyField() and makeoneadress() do nothing while it is negative.
    int m_survivor = -1;
    QList<QLineEdit *> m_boxes[3];
    QCheckBox *chkDifferenzen;
    xbutton *cmdMerge;
};

} // namespace

namespace detail {
void registerMergeForms(FormFactory &factory)
{
    // The two type arguments match the constructor, which takes the numbers of both addresses.
    registerForm<frmVerbindeAdressen, qint64, qint64>(factory, QStringLiteral("frmVerbindeAdressen"));
}
} // namespace detail

} // namespace kita
