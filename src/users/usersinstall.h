#pragma once

namespace kita {

// Lets the form framework ask the logged-in user for rights: the rights of a form's
// area when it opens, and the administrator right.
void installUsers();

} // namespace kita
