/*
 * Edits four pick-up persons and a free note, which are kept together as one text in the record's
 * "abholer" field. readdata unpacks that text into the boxes, and storedata packs the boxes into
 * it again. User edits set leditaction, and accept returns it after storing. m_cancelled makes
 * storedata and queryUnload pass without doing anything further.
 */
#include "children/forms/pickuppersonform.h"

#include "children/pickupperson.h"
#include "ui/forms/formbuilder.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kita {

sdemAbholer::sdemAbholer(Record *record, QWidget *parent) : xsubemform(record, parent)
{
    build();
}

sdemAbholer::sdemAbholer(xbo *bo, QWidget *parent) : xsubemform(bo, parent)
{
    build();
}

void sdemAbholer::build()
{
    presetDialog(*this, QStringLiteral("sdemAbholer"), QStringLiteral("Abholer erfassen"), Value(false),
                 true);
    cname = QStringLiteral("sdemAbholer");
    cmdClose->hide();
    auto *lay = new QGridLayout(c1);
    lay->addWidget(new xinputheader(QStringLiteral("Kontaktangaben der AbholerInnen"), c1), 0, 0, 1, 2);
    const auto changed = [this] { leditaction = true; };
    for (int i = 0; i < 4; ++i) {
        auto *box = new QWidget(c1);
        box->setObjectName(QStringLiteral("ctAbholer%1").arg(i + 1));
        auto *g = new QGridLayout(box);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new xinputheader(QStringLiteral("AbholerIn %1").arg(i + 1), box), 0, 0, 1, 2);
        Person p{};
        int row = 1;
        for (auto [target, name, caption, length] :
             {std::tuple{&p.name, "txtName", "Name", 80},
              std::tuple{&p.anschrift, "txtAnschrift", "Anschrift", 80},
              std::tuple{&p.telefon, "txtTelefon", "Telefon", 80},
              std::tuple{&p.email, "txtEMail", "E-Mail", 100}}) {
            *target = new xtextbox(QString::fromLatin1(name) + QString::number(i + 1), box);
            (*target)->setMaxLength(length);
            // textEdited reports typing only, so the setText calls in readdata don't mark the form
            // as changed.
            connect(*target, &QLineEdit::textEdited, this, changed);
            g->addWidget(new QLabel(QString::fromUtf8(caption), box), row, 0);
            g->addWidget(*target, row++, 1);
        }
        // Appended only after the loop, because the list takes a copy and the four pointers must
        // be filled by then.
        m_persons << p;
        // Two persons per row: i = 3 lands in row 2, column 1. The heading and the note below
        // therefore start at row 3.
        lay->addWidget(box, 1 + i / 2, i % 2);
    }
    lay->addWidget(new xinputheader(QStringLiteral("Weitere Angaben zu den AbholerInnen"), c1), 3, 0, 1, 2);
    edtNotiz = new QPlainTextEdit(c1);
    edtNotiz->setObjectName(QStringLiteral("edtNotiz"));
    edtNotiz->setTabChangesFocus(true);
    connect(edtNotiz, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when readdata fills the note, so m_reading keeps loading from
        // counting as an edit.
        if (!m_reading)
            leditaction = true;
    });
    lay->addWidget(edtNotiz, 4, 0, 1, 2);
    const QList<xbutton *> row =
        addButtonRow(static_cast<QVBoxLayout *>(layout()), this,
                     {{QStringLiteral("cmdOK"), QStringLiteral("Ü&bernehmen")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
    cmdOK = row.value(0);
    cmdCancel = row.value(1);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Must be set before closeForm, since queryUnload and storedata look at it.
        m_cancelled = true;
        ureturnvalue = Value(leditaction);
        closeForm();
    });
}

void sdemAbholer::readdata()
{
    m_reading = true;
    // Without a record the boxes are filled from an empty text.
    const AbholerListe l = readAbholer(ds ? ds->value(QStringLiteral("abholer")).toString() : QString());
    edtNotiz->setPlainText(l.notiz);
    for (int i = 0; i < m_persons.size(); ++i) {
        // value(i) gives an empty person beyond the end of the list, so with two stored persons
        // boxes 3 and 4 are cleared.
        const Abholer a = l.personen.value(i);
        m_persons[i].name->setText(a.name);
        m_persons[i].anschrift->setText(a.anschrift);
        m_persons[i].telefon->setText(a.telefon);
        m_persons[i].email->setText(a.email);
    }
    m_reading = false;
}

bool sdemAbholer::storedata()
{
    // Cancelling or having no record counts as success, with nothing written.
    if (m_cancelled || !ds)
        return true;
    AbholerListe l;
    l.notiz = edtNotiz->toPlainText();
    // All four persons are handed over in box order, blank ones included.
    for (const Person &p : std::as_const(m_persons))
        l.personen << Abholer{p.name->text(), p.anschrift->text(), p.telefon->text(), p.email->text()};
    ds->set(QStringLiteral("abholer"), Value::memo(writeAbholer(l)));
    return true;
}

void sdemAbholer::accept()
{
    storedata();
    ureturnvalue = Value(leditaction);
    closeForm();
}

bool sdemAbholer::queryUnload()
{
    // The close box accepts, as "Übernehmen" does.
    return m_cancelled || xsubemform::queryUnload();
}

bool sdemAbholer::previewKey(int key, Qt::KeyboardModifiers)
{
    // Escape goes through the cancel button and so discards the input, unlike the close box.
    if (key == Qt::Key_Escape) {
        cmdCancel->click();
        return true;
    }
    return false;
}

} // namespace kita
