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

}  // namespace korvan
