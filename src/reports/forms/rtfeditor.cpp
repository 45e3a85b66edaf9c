#include "reports/forms/rtfeditor.h"

#include "reports/rtfreader.h"
#include "reports/rtfwriter.h"
#include "ui/forms/formbuilder.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

namespace kita {

RtfEditor::RtfEditor(const QString &rtf, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Text bearbeiten"));
    m_edit = new QTextEdit;
    m_edit->setAcceptRichText(true);
    m_edit->document()->setHtml(rtfToHtml(rtf));
    pointSizedFonts(*m_edit->document());
    auto *layout = new QVBoxLayout(this);
    const QList<xbutton *> tools = addButtonRow(
        layout, this,
        {{QStringLiteral("cmdFett"), QStringLiteral("Fett"), QChar(), false, true},
         {QStringLiteral("cmdKursiv"), QStringLiteral("Kursiv"), QChar(), false, true},
         {QStringLiteral("cmdUnterstrichen"), QStringLiteral("Unterstrichen"), QChar(), false, true}});
    // Each button turns its mark of the selection (or of what is typed next) on or off.
    const std::function<void(QTextCharFormat &, const QTextCharFormat &)> marks[] = {
        [](QTextCharFormat &f, const QTextCharFormat &now) {
            f.setFontWeight(now.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        },
        [](QTextCharFormat &f, const QTextCharFormat &now) { f.setFontItalic(!now.fontItalic()); },
        [](QTextCharFormat &f, const QTextCharFormat &now) { f.setFontUnderline(!now.fontUnderline()); }};
    for (int i = 0; i < tools.size(); ++i)
        connect(tools.at(i), &QPushButton::clicked, this, [this, apply = marks[i]] {
            QTextCharFormat f;
            apply(f, m_edit->currentCharFormat());
            m_edit->mergeCurrentCharFormat(f);
        });
    layout->addWidget(m_edit, 1);
    OkCancelRow row;
    row.ok.caption = QStringLiteral("Übernehmen");
    const OkCancel buttons = addOkCancel(layout, this, row);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 500);
}

QString RtfEditor::rtf() const
{
    return documentToRtf(*m_edit->document());
}

} // namespace kita
