#pragma once

namespace kita {

class FormFactory;

// Registers the small forms around the client profile entries by name:
// frmselectvorlage (with the group: picks a stored entry's key of that group, or
// removes entries; returns the key, "" on cancel) and demsysmpr (the modal edit form
// of one entry).
void registerPickerForms(FormFactory &factory);

} // namespace kita
