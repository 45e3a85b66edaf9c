#pragma once

namespace kita {

class FormFactory;
class xselectform;

// The specialist services (addresses that children's records name) with their list and
// edit form, and the staff functions of all clients.
void registerSpecialistForms(FormFactory &factory);

// "Region" of a list over all clients: the rows of the clients of the chosen region (alias
// names the table holding the client number). Left out when no client has a region.
void addRegionCriterion(xselectform &f, const QString &alias);

} // namespace kita
