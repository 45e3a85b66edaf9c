#pragma once

#include <QString>

namespace kita {

// The region of the installation: the first one a user carries, else the first one a
// client group carries (an installation whose users were all removed keeps its region);
// "" when neither carries one.
QString installationRegion();

// The region chosen for the installation, written into every user and every client group
// that carries none (the unattended start takes it from the groups); false when a write failed.
bool storeInstallationRegion(const QString &region);

enum class BaseGroup {
    Present, // the installation keeps client groups
    Made,    // the base group was made now
    Failed,  // it could not be read or written; the start names no group
};

// The client manager always works in a client group, and the unattended start takes its
// region and group from the client groups. An installation that keeps none (a new one, or
// one of a version without them) gets the base group 1 with the installation's region, and
// every client that is a member of no group becomes a member of it; the change log and
// the batch log say so. Nothing is asked; a group that cannot be written is told.
BaseGroup ensureBaseClientGroup();

} // namespace kita
