#include "ui/forms/dialogs.h"

#include "ui/forms/formbuilder.h"
#include "ui/forms/formwidgets.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace kita {

namespace {
void askWindow(QDialog *d, const QString &caption)
{
    setDialogWindow(d);
    d->setWindowTitle(caption);
}

// A read-only text area without scroll bars that shows the whole text.
QPlainTextEdit *makeTextArea(const QString &text, QWidget *parent)
{
    auto *t = new QPlainTextEdit(text, parent);
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setFrameShape(QFrame::NoFrame);
    t->setBackgroundVisible(false);
    t->setStyleSheet(QStringLiteral("background: transparent;"));
    // As high as the wrapped text at the dialog's width, within 2 to 20 lines.
    const int width = 340;
    const QFontMetrics fm(t->font());
    const int margin = 2 * int(t->document()->documentMargin()) + 2 * t->frameWidth();
    const int textHeight =
        fm.boundingRect(QRect(0, 0, width - margin, 100000), Qt::TextWordWrap, text).height();
    const int height = qBound(2 * fm.lineSpacing(), textHeight, 20 * fm.lineSpacing());
    t->setMinimumWidth(width);
    t->setFixedHeight(height + margin + fm.lineSpacing() / 2);
    return t;
}

// OK and "Abbrechen" centred under the box, as in any message box.
OkCancel addAskButtons(QBoxLayout *layout, QDialog *box)
{
    OkCancelRow row;
    row.shape = ButtonRowShape::Centred;
    return addOkCancel(layout, box, row);
}
} // namespace

xdialogform::xdialogform(QWidget *parent) : QDialog(parent)
{
    setDialogWindow(this, true);
}

void xdialogform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

sysfrminputbox::sysfrminputbox(const QString &label, const QString &caption, const QString &defaultText,
                               int maxLength, const QString &checkLabel, QWidget *parent)
    : QDialog(parent)
{
    askWindow(this, caption);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(label, this);
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(320);
    layout->addWidget(m_label);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(maxLength > 0 ? maxLength : 255);
    m_edit->setText(defaultText.trimmed());
    layout->addWidget(m_edit);
    if (!checkLabel.isEmpty()) {
        m_check = new QCheckBox(checkLabel, this);
        layout->addWidget(m_check);
    }
    const OkCancel buttons = addAskButtons(layout, this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_result = m_edit->text();
        m_accepted = true;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edit->setFocus();
}

bool sysfrminputbox::checked() const
{
    return m_check && m_check->isChecked();
}

sysfrmconfirmbox::sysfrmconfirmbox(const QString &text, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    askWindow(this, caption);
    auto *layout = new QVBoxLayout(this);
    m_text = makeTextArea(text, this);
    layout->addWidget(m_text);
    layout->addWidget(new QLabel(QStringLiteral("Aktion ausführen?"), this));
    layout->addWidget(new QLabel(QStringLiteral("(Durch Eingabe von 'JA' bestätigen)"), this));
    m_edit = new QLineEdit(this);
    layout->addWidget(m_edit);
    const OkCancel buttons = addAskButtons(layout, this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &sysfrmconfirmbox::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edit->setFocus();
}

void sysfrmconfirmbox::onOk()
{
    if (m_edit->text().trimmed().toUpper() == QLatin1String("JA")) {
        m_result = true;
        accept();
        return;
    }
    MsgInfo(QStringLiteral("Diese Aktion kann nur ausgeführt werden,\n"
                           "wenn Sie durch Eingabe von 'JA' bestätigt wird!"));
}

sysfrmconfirmcheckbox::sysfrmconfirmcheckbox(const QString &text, const QString &checkCaption,
                                             const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    askWindow(this, caption);
    auto *layout = new QVBoxLayout(this);
    m_text = makeTextArea(text, this);
    m_text->setEnabled(false);
    layout->addWidget(m_text);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_check = new QCheckBox(checkCaption.isEmpty() ? QStringLiteral("Aktion ausführen") : checkCaption, this);
    layout->addWidget(m_check);
    const OkCancel buttons = addAskButtons(layout, this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_ok->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        if (m_okFollowsBox)
            m_ok->setEnabled(on);
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_result = m_okFollowsBox ? m_check->isChecked() : true;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_cancel->setFocus();
}

bool sysfrmconfirmcheckbox::checked() const
{
    return m_check->isChecked();
}

QString sysfrmconfirmupdatecheck::text(const QString &appName)
{
    return QStringLiteral("Sie können nach verfügbaren Updates für ") + appName +
           QStringLiteral(" suchen.\nDafür ist eine Internetverbindung erforderlich.\n\n"
                          "Möchten Sie jetzt prüfen, ob es eine neue Version von ") +
           appName + QStringLiteral(" zum Download gibt?");
}

sysfrmconfirmupdatecheck::sysfrmconfirmupdatecheck(const QString &appName, bool autoCheck, QWidget *parent)
    : sysfrmconfirmcheckbox(text(appName), QStringLiteral("Update-Suche in Zukunft ohne Nachfrage"),
                            appName + QStringLiteral(" Online-Update"), parent)
{
    m_okFollowsBox = false;
    m_check->setChecked(autoCheck);
    m_ok->setEnabled(true);
}

namespace {
// The width a push button needs to show its caption whole (without the style's minimum).
int captionWidth(const QString &caption)
{
    const QPushButton probe(caption);
    return probe.fontMetrics().size(Qt::TextShowMnemonic, caption).width() +
           2 * probe.style()->pixelMetric(QStyle::PM_ButtonMargin);
}
} // namespace

sysfrmvarmsg::sysfrmvarmsg(const QString &text, const QString &caption, const QList<VarButton> &buttons,
                           QWidget *parent)
    : QDialog(parent)
{
    askWindow(this, caption);
    auto *layout = new QVBoxLayout(this);
    m_text = makeTextArea(text, this);
    layout->addWidget(m_text);

    // The row is laid out by pixel: the given widths, 6 apart, centred; a width that would
    // cut its caption is widened to it.
    QList<VarButton> sized = buttons;
    for (VarButton &b : sized)
        b.width = qMax(b.width, captionWidth(b.caption));
    int total = 0;
    for (const VarButton &b : sized)
        total += b.width + 6;
    const int rowWidth = qMax(360, total + 12);
    auto *row = new QWidget(this);
    row->setFixedSize(rowWidth, 28);
    const QList<int> lefts = varButtonLefts(rowWidth, sized);
    for (int i = 0; i < sized.size(); ++i) {
        const VarButton &b = sized.at(i);
        auto *button = new QPushButton(b.caption, row);
        button->setGeometry(lefts.at(i), 2, b.width, 24);
        button->setAutoDefault(false);
        const QString value = b.value;
        connect(button, &QPushButton::clicked, this, [this, value] {
            m_result = value;
            accept();
        });
        if (b.kind == u'D') {
            button->setDefault(true);
            button->setFocus();
        } else if (b.kind == u'C') {
            m_escape = button;
        }
        m_buttons.append(button);
    }
    layout->addWidget(row, 0, Qt::AlignHCenter);
}

void sysfrmvarmsg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_escape)
            m_escape->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kita
