/*
 * Gathers the variable names and restore functions that KORVAN_STATE lines hand over during
 * start-up, and runs those restores on request.
 */
#include "state/model_state.h"

#include <utility>

namespace korvan {

namespace {

struct Kept {
    std::vector<std::string> names;
    std::vector<void (*)()> restores;
};

// A function-local static is built on first call, so registrations made during static
// initialisation find the lists ready.
Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

namespace detail {

void keep_state(std::string_view names, std::initializer_list<void (*)()> restores) {
    Kept& k = kept();
    std::string name;
    for (const char c : names) {
        if (c == ',') {
            k.names.push_back(std::exchange(name, {}));
        } else if (c != ' ' && c != '\n' && c != '\t') {
            name += c;
        }
    }
    // No comma follows the last name: "A, B" stores A in the loop and B here.
    if (!name.empty()) k.names.push_back(name);
    k.restores.insert(k.restores.end(), restores.begin(), restores.end());
}

}  // namespace detail

void reset_model_state() {
    for (const auto& restore : kept().restores) restore();
}

std::vector<std::string> model_state_names() {
    return kept().names;
}

}  // namespace korvan
