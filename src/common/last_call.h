// A one-entry memo of a pure function of doubles: the last arguments and the
// value they gave, compared bit for bit, so a repeated call returns the very
// double the function would give again.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace korvan {

template <std::size_t N>
class LastCall {
  public:
    template <class F>
    double operator()(const std::array<double, N>& args, F&& f) {
        std::array<std::uint64_t, N> key{};
        for (std::size_t i = 0; i < N; ++i) key[i] = std::bit_cast<std::uint64_t>(args[i]);
        if (!valid_ || key != key_) {
            value_ = f();
            key_ = key;
            valid_ = true;
        }
        return value_;
    }

  private:
    std::array<std::uint64_t, N> key_{};
    double value_ = 0.0;
    bool valid_ = false;
};

// The same with the last two argument sets: for a function called by turns
// with two sets, of which one stays the same while the other changes. A new
// set replaces the one not used last.
template <std::size_t N>
class LastTwoCalls {
  public:
    template <class F>
    double operator()(const std::array<double, N>& args, F&& f) {
        std::array<std::uint64_t, N> key{};
        for (std::size_t i = 0; i < N; ++i) key[i] = std::bit_cast<std::uint64_t>(args[i]);
        for (std::size_t k = 0; k < 2; ++k) {
            if (valid_[k] && key_[k] == key) {
                last_ = k;
                return value_[k];
            }
        }
        last_ = 1 - last_;
        value_[last_] = f();
        key_[last_] = key;
        valid_[last_] = true;
        return value_[last_];
    }

  private:
    std::array<std::array<std::uint64_t, N>, 2> key_{};
    std::array<double, 2> value_{};
    std::array<bool, 2> valid_{};
    std::size_t last_ = 0;
};

}  // namespace korvan
