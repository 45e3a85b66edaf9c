#pragma once

namespace kita {

class FormFactory;

// The batch forms over the children marked in the child list, each opened with the
// name of the list's key cursor (column n_id): frmaustrittkinder (also with one
// child number), frmbatcheditkinder (with the mode "MM", "STATUS" or "ID"),
// frmbatchgruppenzuordnung, frmbatcheberstattung and frmbatcheberstattung2021 (with
// the mode "B"); and the group-assignment form demGruKi that the child's assignment
// list opens.
void registerChildBatchForms(FormFactory &factory);

namespace detail {
void registerLeavingForms(FormFactory &factory);
void registerBatchEditForms(FormFactory &factory);
void registerGroupAssignmentForms(FormFactory &factory);
void registerReimbursementForms(FormFactory &factory);
} // namespace detail

} // namespace kita
