#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kita {

// The status window of a long job: modeless, on top, centred, without a close box (only
// the job that opened it closes it). The job runs without returning to the event loop,
// so every change repaints at once.
class xstatusform : public QWidget
{
    Q_OBJECT

public:
    explicit xstatusform(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    void setText(const QString &text);
    // Shows the window centred and paints it before returning.
    void showNow();

    QLabel *lbl() const { return m_lbl; }

private:
    QLabel *m_lbl;
};

// The archiver's window: a line of text, and two progress bars with the names of the
// current item of the whole run and of the current file.
class xzipstatusform : public QWidget
{
    Q_OBJECT

public:
    explicit xzipstatusform(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    void setText(const QString &text);
    // bar 1: the whole run, bar 2: the current file. A percentage outside 0..100 leaves
    // the bar as it was; the name (trimmed) is shown either way.
    void setProgress(int bar, int percent, const QString &name);
    void showNow();

    QLabel *lbl() const { return m_lbl; }
    QLabel *lbl1() const { return m_lbl1; }
    QLabel *lbl2() const { return m_lbl2; }
    QProgressBar *progr1() const { return m_progr1; }
    QProgressBar *progr2() const { return m_progr2; }

private:
    QLabel *m_lbl;
    QLabel *m_lbl1;
    QLabel *m_lbl2;
    QProgressBar *m_progr1;
    QProgressBar *m_progr2;
};

} // namespace kita
