#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// The menu's import of one placement-portal XML file: the user chooses the file, its
// format is recognised by its content, and the portal object of that format imports it
// into the active client and shows the protocol. The entry itself writes nothing but
// the folder of the last file chosen.
class dixmlqarnportal
{
public:
    QString cimportformat;
    QString cimpsourcepath;
    QString cimpfile;
    QStringList afiles;
    int nfilecount = 0;

    void import();
    bool getImportDatei();
    bool identifyFormat();

private:
    // The name as chosen, for a file system that tells upper from lower case.
    QString m_chosen;
};

// The program's import procedure of the menu entry.
bool importQARNPortal();

} // namespace kita
