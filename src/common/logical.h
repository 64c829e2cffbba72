// The element type of logical arrays.
//
// Array<bool> cannot hand out references to its elements (std::vector<bool>
// packs bits), so logical arrays hold this one-byte value instead. It converts
// to and from bool, so `A(i) = true` and `if (A(i))` read as for a bool.
#pragma once

namespace korvan {

struct Logical {
    bool value = false;

    constexpr Logical() = default;
    constexpr Logical(bool v) : value(v) {}  // NOLINT: implicit by design
    constexpr operator bool() const { return value; }
};

static_assert(sizeof(Logical) == 1, "one byte per logical element");

}  // namespace korvan
