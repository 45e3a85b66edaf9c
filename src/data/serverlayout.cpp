// What a start that could not bring the database to the program's layout tells, and the
// refusal the money runs give until the layout is complete.

#include "data/serverupdate.h"

#include <QDir>
#include <QSet>

namespace kita {

namespace {

QString &layoutRefusalText()
{
    static QString text;
    return text;
}

QString layoutBlockedTail()
{
    return QStringLiteral("Bis dahin sind Abrechnungen, SEPA-Läufe und Exporte gesperrt, weil ihnen Spalten "
                          "oder Indizes der Datenbank fehlen.");
}

// Folders are held in the form folderKey gives them. The set starts empty with the process and is
// not stored.
QSet<QString> &pendingClients()
{
    static QSet<QString> folders;
    return folders;
}

QString folderKey(const QString &clientFolder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(clientFolder));
}

} // namespace

// An empty list gives the general text; otherwise the rights are named in the order of the list.
QString layoutFailureText(const QStringList &refusedRights)
{
    const QString head = QStringLiteral("Die Datenbank auf dem SQL-Server konnte nicht auf den Stand dieses "
                                        "Programms gebracht werden");
    const QString tail = layoutBlockedTail();
    if (refusedRights.isEmpty())
        return head +
               QStringLiteral(".\rBitte wenden Sie sich an Ihre Systembetreuung und starten Sie das "
                              "Programm danach neu. ") +
               tail;
    QString rights = refusedRights.first();
    // The last right is joined by " und ", the earlier ones by a comma: with INDEX, ALTER, CREATE,
    // i = 1 adds ", ALTER" and i = 2 adds " und CREATE". A single right skips the loop.
    for (qsizetype i = 1; i < refusedRights.size(); ++i)
        rights += (i + 1 == refusedRights.size() ? QStringLiteral(" und ") : QStringLiteral(", ")) +
                  refusedRights.at(i);
    const bool one = refusedRights.size() == 1;
    return head + QStringLiteral(": der Anmeldung des Programms am SQL-Server ") +
           (one ? QStringLiteral("fehlt das Recht ") : QStringLiteral("fehlen die Rechte ")) + rights +
           QStringLiteral(".\rBitte lassen Sie Ihre Systembetreuung der Anmeldung ") +
           (one ? QStringLiteral("dieses Recht") : QStringLiteral("diese Rechte")) +
           QStringLiteral(" für die Datenbank geben und starten Sie das Programm danach neu. ") + tail;
}

QString clientLayoutFailureText()
{
    return QStringLiteral("Die Daten des Mandanten konnten nicht auf den Stand dieses Programms gebracht "
                          "werden, weil ein anderer Arbeitsplatz gerade in die Datei des Mandanten schreibt."
                          "\rBitte beenden Sie das Programm, sobald der andere Arbeitsplatz fertig ist, und "
                          "starten Sie es danach neu. ") +
           layoutBlockedTail();
}

// Marking a folder twice keeps one entry, and clearing an unmarked folder does nothing.
void setClientLayoutPending(const QString &clientFolder, bool pending)
{
    if (pending)
        pendingClients().insert(folderKey(clientFolder));
    else
        pendingClients().remove(folderKey(clientFolder));
}

bool clientLayoutPending(const QString &clientFolder)
{
    return pendingClients().contains(folderKey(clientFolder));
}

QString layoutRefusal()
{
    return layoutRefusalText();
}

// Replaces the text for the whole process; until the first call layoutRefusal returns an empty
// one.
void setLayoutRefusal(const QString &text)
{
    layoutRefusalText() = text;
}

} // namespace kita
