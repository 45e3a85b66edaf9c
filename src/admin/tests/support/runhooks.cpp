// The admin module's runs ask for the administrator right and write a backup first:
// every test program of the module gets both hooks as the program installs them at
// start.

#include "admin/guardedrun.h"
#include "users/usersinstall.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    kita::installRunRight();
    kita::installRunBackup();
    return true;
}();

} // namespace
