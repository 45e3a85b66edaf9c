#pragma once

#include <QPixmap>
#include <QString>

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
// Fills the lines both dialogs show alike from the application object (which must be
// there): name, version (and build where shown), rights, report layer and the program
// and shared folders. The data folder each dialog shows its own way.
void fillInfoHead(const InfoHead &h);
// "Systeminfo...": the open tables in the memo viewer.
void showOpenTables();
// Switches the run to offline mode once and marks the version line.
void switchInfoOffline(QLabel *lblVersion);
// A folder as the dialogs show it.
QString folderText(const QString &folder);
// The program's sign, drawn so that no picture file has to travel with it.
QPixmap drawnLogo();

} // namespace kita
