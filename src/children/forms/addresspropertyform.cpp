// The properties of an address: its roles and when it was created and changed.

#include "children/forms/addressforms.h"
#include "ui/displaytext.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/sdemform.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QCheckBox>
#include <QLabel>

namespace kita {

namespace {

// Shows which roles an address holds and lets the user switch them, together with two labels
// telling when the address was created and last changed. editaddressproperties() builds the dialog
// around the caller's record and passes on the result of edit(). The constructor makes the whole
// content, and after that only the click handlers act: they write the flag through ds and set
// leditaction.
class sdemAdrEigenschaft : public xsubemform
{
public:
    explicit sdemAdrEigenschaft(Record *record) : xsubemform(record)
    {
        presetDialog(*this, QStringLiteral("sdemAdrEigenschaft"), QStringLiteral("Eigenschaften"),
                     Value(false));
        cname = QStringLiteral("sdemAdrEigenschaft");
        FormBuilder b(c1);
        b.header(QStringLiteral("Person/Adresse ist registriert als"));
        const bool employers = opt::arbeitgeber();
        QString employerCaption = opt::arbeitgeberlabel.value().toString().trimmed();
        // An unset or blank label option falls back to the fixed word, so the employer box always
        // has a caption.
        if (employerCaption.isEmpty())
            employerCaption = QStringLiteral("Arbeitgeber");
        const struct
        {
            const char *name, *field;
            QString caption;
            bool shown;
        } roles[] = {
            {"chkMitarb", "mitarb", QStringLiteral("&Mitarbeiter/in"), true},
            {"chkArzt", "arzt", QStringLiteral("&Arzt/Ärztin"), true},
            {"chkErzber", "erzber", QStringLiteral("&Erziehungsberechtigte/r "), true},
            {"chkSonstige", "sonstige", QStringLiteral("&Sonstige Adresse"), true},
            {"chkArbgeb", "arbgeb", employerCaption, employers},
            {"chkBzahler", "bzahler", QStringLiteral("Externer &Beitragszahler"), true},
        };
        for (const auto &r : roles) {
            // Without the employer option the flag is kept as stored.
            if (!r.shown)
                continue;
            auto *box = new QCheckBox(r.caption, c1);
            box->setObjectName(QString::fromLatin1(r.name));
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // The state is set before the handler is connected, and clicked comes only from the
            // user, so filling the boxes does not count as an edit.
            box->setChecked(ds->value(QString::fromLatin1(r.field)).toBool());
            // The handler runs long after the loop and the roles table are gone, so it captures
            // its own copy of the field name.
            const QString field = QString::fromLatin1(r.field);
            connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
                ds->set(field, Value(on));
                leditaction = true;
            });
            b.add(box);
        }
        for (auto [name, caption, field] : {std::tuple{"lblAnldat", "Adresse angelegt:", "anldat"},
                                            std::tuple{"lblAendat", "Letzte Änderung:", "aendat"}}) {
            auto *l = new QLabel(displayText(ds->value(QString::fromLatin1(field))), c1);
            l->setObjectName(QString::fromLatin1(name));
            // The caption goes through fromUtf8 because "Letzte Änderung:" has an umlaut, which
            // fromLatin1 would garble.
            b.field(QString::fromUtf8(caption), l);
        }
        cmdClose->setText(QStringLiteral("S&chließen"));
    }
};

} // namespace

// The dialog gets a pointer, not a copy, so the record has to stay alive until edit() returns.
bool editaddressproperties(Record &record)
{
    return (new sdemAdrEigenschaft(&record))->edit();
}

} // namespace kita
