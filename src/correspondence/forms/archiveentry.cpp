/*
 * Shows one archive record as a form and gives its stored file two actions: opening it and mailing
 * it again. Child, recipient and creator are looked up by their numbers when the dataset is set
 * up; the other fields are bound to columns of the record. Both actions start from the stored
 * relative path, join it to the archive folder and go on only when the file is there. The mailing
 * itself is left to xarchiv.
 */
#include "correspondence/forms/archiveentry.h"

#include "children/childrules.h"
#include "children/forms/detaillists.h"
#include "correspondence/archive.h"
#include "data/bo.h"
#include "data/bofactory.h"
#include "reports/systemrows.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QFileInfo>
#include <QUrl>

namespace kita {

namespace {

class sysdemArchiv : public xemform
{
public:
    sysdemArchiv() : xemform(BoFactory::catalogueBo(QStringLiteral("av")))
    {
        ccaption = QStringLiteral("Journaleintrag");
        cname = QStringLiteral("sysdemArchiv");
        cmoduleid = QStringLiteral("av");
        // Entries are filed by mail runs or by picking a file for a child, so the form offers no
        // new one.
        cmdNew->hide();
        FormBuilder b(emframe(), QStringLiteral("archiv"));
        // "B" too, so that a notice keeps its type when its entry is saved.
        b.combo(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("typ"),
                {{Value(QStringLiteral("D")), QStringLiteral("Datei")},
                 {Value(QStringLiteral("M")), QStringLiteral("Mitteilung")},
                 {Value(QStringLiteral("R")), QStringLiteral("Rechnung")},
                 {Value(QStringLiteral("B")), QStringLiteral("Bescheid")},
                 {Value(QStringLiteral("V")), QStringLiteral("Vertrag")}});
        // With the subjects of the task texts to pick; a subject longer than the column is
        // refused with the box's message, never cut.
        b.textBlocks(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QStringLiteral("betreff"),
                     QStringLiteral("TASKBETR"));
        b.memo(QStringLiteral("edtText"), QStringLiteral("Text"), QStringLiteral("text"), 6);
        b.memo(QStringLiteral("edtNotiz"), QStringLiteral("Bemerkung"), QStringLiteral("notiz"), 3);
        b.text(QStringLiteral("txtEmail"), QStringLiteral("E-Mail an"), QStringLiteral("email"))
            .setReadOnly(true);
        txtDatei = &b.text(QStringLiteral("txtDatei"), QString(), QStringLiteral("datei"));
        txtDatei->setReadOnly(true);
        const QList<xbutton *> show =
            b.withButtons(QStringLiteral("Datei"), txtDatei,
                          {{QStringLiteral("cmdShow"), QStringLiteral("..."), QChar(), false, false, false,
                            QStringLiteral("Datei anzeigen")}});
        // Bound to no column: the hook below fills it with text, as it does for txtAdresse and
        // txtAnluser.
        txtKind = &b.text(QStringLiteral("txtKind"), QStringLiteral("Kind"), QString());
        txtKind->setReadOnly(true);
        txtAdresse = &b.text(QStringLiteral("txtAdresse"), QStringLiteral("Empfänger"), QString());
        txtAdresse->setReadOnly(true);
        b.field(QStringLiteral("txtAnldat"), QStringLiteral("Angelegt am"), QStringLiteral("anldat"));
        txtAnluser = &b.text(QStringLiteral("txtAnluser"), QStringLiteral("Angelegt von"), QString());
        txtAnluser->setReadOnly(true);
        const QList<xbutton *> mail =
            b.buttons({{QStringLiteral("cmdMail"), QStringLiteral("E-Mail"), QChar(), false, false, false,
                        QStringLiteral("E-Mail erneut (ggf. an abweichenden Empfänger) versenden")}});
        b.stretch();
        connect(show.first(), &QPushButton::clicked, this, [this] { showFile(); });
        connect(mail.first(), &QPushButton::clicked, this, [this] { resend(); });
        // Turns the numbers in kindnr, adrnr and anluser into readable text. They are taken from
        // the dataset passed in, so the texts belong to the record being shown.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            txtKind->setText(getKindInfo(m.ds().value(QStringLiteral("kindnr")).toInt()));
            txtAdresse->setText(addressText(m.ds().value(QStringLiteral("adrnr")).toInt()));
            txtAnluser->setText(systemRows(QStringLiteral("sysuse"),
                                           QStringLiteral(" WHERE usernr = ? LIMIT 1"),
                                           {m.ds().value(QStringLiteral("anluser"))})
                                    .value(0, QStringLiteral("fullname"))
                                    .toString()
                                    .trimmed());
            return true;
        });
    }

private:
    // An adrnr of 0 or less gives an empty text without a read; an address that cannot be read
    // gives an empty text as well.
    static QString addressText(qint64 adrnr)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("ad"));
        if (adrnr <= 0 || !bo || !bo->read(Value(adrnr)))
            return QString();
        return formatName(bo->ds.value(QStringLiteral("titel")), bo->ds.value(QStringLiteral("vorname")),
                          bo->ds.value(QStringLiteral("name")));
    }
    // Trimmed, so a path of blanks counts as no file in both actions.
    QString stored() const { return em()->ds().value(QStringLiteral("datei")).toString().trimmed(); }
    void showFile()
    {
        if (stored().isEmpty()) {
            MsgInfo(QStringLiteral("Keine Datei angegeben!"));
            return;
        }
        // The folder ends with a separator, so the stored path can follow it directly.
        const QString path = nativePath(xarchiv::folder() + stored());
        // Without the folder test, an unset archive folder would leave only the relative path,
        // which would be looked up in the working directory.
        if (xarchiv::folder().isEmpty() || !QFileInfo(path).isFile()) {
            MsgInfo(QStringLiteral("Die Datei '") + stored() +
                    QStringLiteral("' konnte im Archiv nicht gefunden werden!"));
            return;
        }
        appContext().openUrl(QUrl::fromLocalFile(path).toString());
    }
    void resend()
    {
        if (stored().isEmpty()) {
            MsgInfo(QStringLiteral("Keine Datei angegeben!"));
            return;
        }
        // Checked before the address is asked for, so the user types nothing for a file that is
        // gone.
        if (xarchiv::folder().isEmpty() || !QFileInfo(nativePath(xarchiv::folder() + stored())).isFile()) {
            MsgInfo(QStringLiteral("Die Datei '") + stored() +
                    QStringLiteral("' konnte im Archiv nicht gefunden werden!"));
            return;
        }
        // The record's own address is offered as the default; an empty answer ends the action
        // without a box.
        const QString address =
            inputbox(QStringLiteral("Geben Sie die E-Mail-Adresse an, an die die Rechnung erneut geschickt "
                                    "werden soll."),
                     QStringLiteral("E-Mail-Empfänger angeben"),
                     em()->ds().value(QStringLiteral("email")).toString().trimmed(), 80);
        if (address.trimmed().isEmpty())
            return;
        // The address goes on as typed, since the trim above only tests for blanks. xarchiv
        // reports the outcome, so the result is not evaluated here.
        xarchiv().resend(em()->getkey().toInt(), address);
    }

    xtextbox *txtDatei = nullptr, *txtKind = nullptr, *txtAdresse = nullptr, *txtAnluser = nullptr;
};

} // namespace

void registerArchiveEntryForm(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("sysdemArchiv"), [] { return new sysdemArchiv; }, true);
}

} // namespace kita
