/*
 * Supplies two small dialogs of the care plan: a colour legend and an editor for the working times
 * of one employee. Both build their controls in the constructor and answer through ureturnvalue,
 * which is set just before closeForm(). The editor passes the times text into its week panel,
 * shows the panel's running total, and hands the edited text back; the caller tells a cancelled
 * dialog from a confirmed one by the empty string. Callers reach them by name once
 * registerCarePlanDialogs() has run.
 */
#include "occupancy/forms/careplandialogs.h"

#include "children/forms/weektimespanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "util/money.h"
#include "util/moneytext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

frmlegende::frmlegende(const QString &)
{
    presetDialog(*this, QStringLiteral("frmlegende"), QStringLiteral("Legende"), Value(false));
    lescapecloses = true;
    auto *lay = new QVBoxLayout(this);
    // The position fixes the label's number: entry i becomes lbl[i + 1], and lbl[0] stays null.
    // The white flag is for the one background too dark for black text.
    const struct
    {
        const char16_t *text;
        int r, g, b;
        bool white;
    } entries[9] = {{u"Regelkinder", 255, 153, 153, false},
                    {u"Schulkinder", 204, 51, 51, false},
                    {u"Kinder mit Migrationshintergrund", 255, 51, 153, false},
                    {u"Kinder unter 3 Jahre", 153, 102, 204, false},
                    {u"Integrative Kinder", 102, 0, 204, true},
                    {u"Fachkräfte", 51, 255, 51, false},
                    {u"Ergänzungskräfte", 255, 255, 51, false},
                    {u"Zusatzkräfte", 255, 204, 51, false},
                    {u"Sonstiges Personal", 128, 128, 128, false}};
    for (int i = 0; i < 9; ++i) {
        // The hidden label goes between the five children's entries and the four of the staff, so
        // the visible numbering runs on from 5 to 6 without it.
        if (i == 5) {
            lblKind6 = new QLabel(this);
            lblKind6->setObjectName(QStringLiteral("lblKind6"));
            lblKind6->hide();
            lay->addWidget(lblKind6);
        }
        const auto &e = entries[i];
        lbl[i + 1] = new QLabel(QString::fromUtf16(e.text), this);
        lbl[i + 1]->setObjectName(QStringLiteral("lbl%1").arg(i + 1));
        lbl[i + 1]->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3); color: %4; padding: 3px;")
                                      .arg(e.r)
                                      .arg(e.g)
                                      .arg(e.b)
                                      .arg(e.white ? QStringLiteral("white") : QStringLiteral("black")));
        lay->addWidget(lbl[i + 1]);
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    lay->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(false);
        closeForm();
    });
}

frmeditanstellzeiten::frmeditanstellzeiten(const QString &cmitarb, const QString &czeiten,
                                           const QString &carbzeit)
{
    presetDialog(*this, QStringLiteral("frmeditanstellzeiten"),
                 QStringLiteral("Anstellungszeiten bearbeiten - ") + cmitarb, Value(QString()));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lay->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Arbeitszeit"), this));
    txtArbzeit = new xtextbox(QStringLiteral("txtArbzeit"), this);
    txtArbzeit->setReadOnly(true);
    // Takes the hours in German notation: the dots go first as thousands separators, then the
    // comma becomes the decimal point, so "1.234,50" reads as 1234.5. The other order would delete
    // the decimal point as well. Empty or unreadable text gives 0.
    QString hours = carbzeit.trimmed();
    hours.remove(u'.').replace(u',', u'.');
    txtArbzeit->setValue(Value(YToC(Value(Money::fromDouble(hours.toDouble())), true)));
    top->addWidget(txtArbzeit);
    top->addStretch(1);
    auto *box = new QGroupBox(QStringLiteral("Arbeitszeiten"), this);
    auto *boxLay = new QVBoxLayout(box);
    emZeiten = new emweektimes(box, true);
    emZeiten->setObjectName(QStringLiteral("emZeiten"));
    boxLay->addWidget(emZeiten);
    lay->addWidget(box);
    lblGesamt = new QLabel(this);
    lblGesamt->setObjectName(QStringLiteral("lblGesamt"));
    lay->addWidget(lblGesamt);
    // Set before Init() and settimes(), so that a total they report already reaches the label. The
    // panel counts in minutes: 2310 are shown as 38.5 hours.
    emZeiten->aftercalc = [this](int minutes) {
        lblGesamt->setText(QStringLiteral("Gesamtstunden: ") +
                           YToC(Value(Money::fromDouble(minutes / 60.0)), true));
    };
    emZeiten->Init();
    emZeiten->settimes(czeiten);
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    row->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { uebernehmen(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // The empty string is the sign for "cancelled", which is why uebernehmen() must not return
        // it for a confirmed dialog.
        ureturnvalue = Value(QString());
        closeForm();
    });
}

void frmeditanstellzeiten::uebernehmen()
{
    // Takes over the edited times and closes, unless the week is blank.
    const QString times = emZeiten->gettimes();
    // A block without any time hands back nothing; the dialog stays open.
    QString digits = times;
    // Without its separators and blanks, a text such as "|#|" is empty, though the text itself is
    // not. Testing the raw text would let a blank week through.
    digits.remove(u'|').remove(u'#').remove(u' ');
    if (digits.isEmpty())
        return;
    // The text is returned as the panel gave it, separators included; the stripped copy serves the
    // test only.
    ureturnvalue = Value(times);
    closeForm();
}

void registerCarePlanDialogs(FormFactory &factory)
{
    // The type lists must match the constructors: one text for the legend; name, times and hours
    // for the editor.
    registerForm<frmlegende, QString>(factory, QStringLiteral("frmlegende"));
    registerForm<frmeditanstellzeiten, QString, QString, QString>(factory,
                                                                  QStringLiteral("frmeditanstellzeiten"));
}

} // namespace kita
