#pragma once

namespace kita {

class FormFactory;

// The fee forms opened by name: the fee types' search, editor and batch changes.
void registerFeeForms(FormFactory &factory);

namespace detail {
void registerFeeTypeEditor(FormFactory &factory);
}

} // namespace kita
