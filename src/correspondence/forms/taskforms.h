#pragma once

#include <QString>

namespace kita {

class FormFactory;

// The task list, the task form and the note form.
void registerTaskForms(FormFactory &factory);

// Opens what a task's reference points to: did is the reference, did1 the task's first
// reference (the record whose page the others are), forNote for the note form. A
// reference of key 0 is a form name to start.
void openreference(const QString &did, const QString &did1, bool forNote);

} // namespace kita
