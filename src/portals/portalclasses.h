#pragma once

namespace kita {

// Registers the portal objects chosen by the parent-app portal settings ("KITAPLANER",
// "LITTLEBIRD", "KIVAN", "WEBKITA"): each carries its portal's name, origin code and
// display name. DivaPlaner's object is its own (portals/divaplaner.h); until another
// portal's own connector is installed, its object exchanges nothing and marks a linked
// child for the next export when the child's base data or a current booking change.
void installPortalClasses();

} // namespace kita
