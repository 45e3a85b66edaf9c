#pragma once

#include <QWidget>

class QLineEdit;

namespace kita {

class xbutton;

// A file or folder name with a narrow "..." button beside it that the placing form
// connects to its dialog; F3 in the box presses the button.
class xbrowsebox : public QWidget
{
public:
    xbrowsebox(const QString &boxName, const QString &buttonName, QWidget *parent);

    QLineEdit *txt;
    xbutton *cmd;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace kita
