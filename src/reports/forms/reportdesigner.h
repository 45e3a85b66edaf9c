#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kita {

// The layout designer: the layout's source beside the variables and fields the print
// defined (with their current values as samples) and a live preview of its first page
// drawn from those samples. Changing and saving the layout needs administrator mode.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    ReportDesigner(const QString &path, const QString &samples, QWidget *parent = nullptr);

    QPlainTextEdit *source() const { return m_source; }
    QListWidget *samples() const { return m_samples; }
    QLabel *preview() const { return m_preview; }
    QLabel *status() const { return m_status; }
    // Draws the preview from the current source now.
    void refresh();
    bool save();

private:
    QString m_path;
    QStringList m_sampleLines;
    QPlainTextEdit *m_source = nullptr;
    QListWidget *m_samples = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_save = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace kita
