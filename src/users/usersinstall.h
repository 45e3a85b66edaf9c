#pragma once

namespace kita {

// Lets the form framework ask the logged-in user for rights (uiHooks().rightsResolver
// and adminRightResolver): the rights of a form's area when it opens, and the
// administrator right.
void installUsers();

} // namespace kita
