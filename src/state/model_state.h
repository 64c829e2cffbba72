// The reset of the model state to the values it starts the program with.
//
// Every header under state/ ends with one KORVAN_STATE line naming each
// variable it declares (constants excepted). The line keeps a copy of the
// variables' initial values, taken at start-up from their declarations, and
// reset_model_state() writes every kept copy back: numbers, flags and texts
// return to their initial values, arrays to their initial allocation state.
//
// A new variable is added to the reset by adding its name to the KORVAN_STATE
// line of its header; a test fails for any variable declared in those headers
// and missing from their lines.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvan {

// Writes the initial value back into every variable named by a KORVAN_STATE line.
void reset_model_state();

// The names given to KORVAN_STATE, in no particular order.
std::vector<std::string> model_state_names();

namespace detail {

void keep_state(std::string_view names, std::initializer_list<void (*)()> restores);

// The copy of the initial value of V, and its restore.
template <auto& V>
std::remove_cvref_t<decltype(V)>& initial_value() {
    static std::remove_cvref_t<decltype(V)> value;
    return value;
}
template <auto& V>
void restore_initial_value() {
    V = initial_value<V>();
}

template <auto&... V>
bool keep_initial_values(std::string_view names) {
    ((initial_value<V>() = V), ...);
    keep_state(names, {&restore_initial_value<V>...});
    return true;
}

}  // namespace detail
}  // namespace korvan

// KORVAN_STATE(module, VAR1, VAR2, ...): keeps the values the variables have at
// this point of start-up (their initial values when the line follows their
// declarations) for reset_model_state(). `module` names the header, once.
#define KORVAN_STATE(module, ...)                  \
    inline const bool korvan_state_kept_##module = \
        ::korvan::detail::keep_initial_values<__VA_ARGS__>(#__VA_ARGS__)
