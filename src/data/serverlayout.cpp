// What a start that could not bring the database to the program's layout tells, and the
// refusal the money runs give until the layout is complete.

#include "data/serverupdate.h"

namespace kita {

namespace {

QString &layoutRefusalText()
{
    static QString text;
    return text;
}

} // namespace

QString layoutFailureText(const QStringList &refusedRights)
{
    const QString head = QStringLiteral("Die Datenbank auf dem SQL-Server konnte nicht auf den Stand dieses "
                                        "Programms gebracht werden");
    const QString tail = QStringLiteral("Bis dahin sind Abrechnungen, SEPA-Läufe und Exporte gesperrt, weil "
                                        "ihnen Spalten oder Indizes der Datenbank fehlen.");
    if (refusedRights.isEmpty())
        return head +
               QStringLiteral(".\rBitte wenden Sie sich an Ihre Systembetreuung und starten Sie das "
                              "Programm danach neu. ") +
               tail;
    QString rights = refusedRights.first();
    for (qsizetype i = 1; i < refusedRights.size(); ++i)
        rights += (i + 1 == refusedRights.size() ? QStringLiteral(" und ") : QStringLiteral(", ")) +
                  refusedRights.at(i);
    const bool one = refusedRights.size() == 1;
    return head + QStringLiteral(": der Anmeldung des Programms am SQL-Server fehlt ") +
           (one ? QStringLiteral("das Recht ") : QStringLiteral("die Rechte ")) + rights +
           QStringLiteral(".\rBitte lassen Sie Ihre Systembetreuung der Anmeldung ") +
           (one ? QStringLiteral("dieses Recht") : QStringLiteral("diese Rechte")) +
           QStringLiteral(" für die Datenbank geben und starten Sie das Programm danach neu. ") + tail;
}

QString layoutRefusal()
{
    return layoutRefusalText();
}

void setLayoutRefusal(const QString &text)
{
    layoutRefusalText() = text;
}

} // namespace kita
