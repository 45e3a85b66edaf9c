#pragma once

#include <QPixmap>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace kita {

// The head shared by the info and about dialogs: the program lines beside the logo
// and the rows of the program, shared and data folders under a line. The owner
// watches the version line and the folder captions (its event filter).
struct InfoHead
{
    QLabel *lblAppName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblBuild = nullptr; // only with a build line
    QLabel *lblCopyright = nullptr;
    QLabel *lblTrademark = nullptr;
    QLabel *lblListLabel = nullptr;
    QLabel *lblProgramm = nullptr;
    QLabel *lblSystem = nullptr;
    QLabel *lblDaten = nullptr;
    QLabel *lblAppPath = nullptr;
    QLabel *lblNetPath = nullptr;
    QLabel *lblDataPath = nullptr;
};

// Adds the head below the logo's row to lay; selectable lets the folder texts be
// marked and copied.
InfoHead addInfoHead(QWidget *owner, QVBoxLayout *lay, QLabel *logo, bool withBuild, bool selectable);
// The program's own drawn logo, where no picture is shipped.
QPixmap drawnLogo();

} // namespace kita
