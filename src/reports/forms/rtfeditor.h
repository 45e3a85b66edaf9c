#pragma once

#include <QDialog>

class QTextEdit;

namespace kita {

// The RTF editor of letter texts: bold, italic and underline on the selection;
// "Übernehmen" hands the edited text back as RTF.
class RtfEditor : public QDialog
{
    Q_OBJECT

public:
    explicit RtfEditor(const QString &rtf, QWidget *parent = nullptr);
    QTextEdit *editor() const { return m_edit; }
    QString rtf() const;

private:
    QTextEdit *m_edit = nullptr;
};

} // namespace kita
