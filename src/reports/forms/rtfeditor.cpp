#include "reports/forms/rtfeditor.h"

#include "reports/rtfreader.h"
#include "reports/rtfwriter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kita {

RtfEditor::RtfEditor(const QString &rtf, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Text bearbeiten"));
    m_edit = new QTextEdit;
    m_edit->setAcceptRichText(true);
    m_edit->document()->setHtml(rtfToHtml(rtf));
    pointSizedFonts(*m_edit->document());
    auto format = [this](const QString &caption, auto apply) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, [this, apply] {
            QTextCharFormat f;
            apply(f, m_edit->currentCharFormat());
            m_edit->mergeCurrentCharFormat(f);
        });
        return b;
    };
    auto *tools = new QHBoxLayout;
    tools->addWidget(format(QStringLiteral("Fett"), [](QTextCharFormat &f, const QTextCharFormat &now) {
        f.setFontWeight(now.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    }));
    tools->addWidget(format(QStringLiteral("Kursiv"), [](QTextCharFormat &f, const QTextCharFormat &now) {
        f.setFontItalic(!now.fontItalic());
    }));
    tools->addWidget(
        format(QStringLiteral("Unterstrichen"), [](QTextCharFormat &f, const QTextCharFormat &now) {
            f.setFontUnderline(!now.fontUnderline());
        }));
    tools->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Übernehmen"));
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);
    resize(700, 500);
}

QString RtfEditor::rtf() const
{
    return documentToRtf(*m_edit->document());
}

} // namespace kita
