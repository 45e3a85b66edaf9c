#pragma once

#include <QString>

namespace kita {

class bodienstarten;

// The dialog that edits one duty as the roster opens it: the edited duty, "" when cancelled.
QString editdienstdialog(const QString &duty, bodienstarten &kinds);

} // namespace kita
