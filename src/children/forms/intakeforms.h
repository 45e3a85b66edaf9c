#pragma once

namespace kita {

class FormFactory;
class Record;

// The waiting-list criteria of one child (wlstatus, and the status with "Wartelisten-
// status setzen"), changed in the record; true when the user changed a criterion.
bool editwaitinglist(Record &kind);

// The intake assistant "asskinderfassen" and the waiting-list criteria form "sdemWLStatus".
void registerIntakeForms(FormFactory &factory);

} // namespace kita
