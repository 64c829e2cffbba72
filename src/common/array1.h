// One-based, column-major arrays with an allocated / not-allocated state.
//
// Index 1 is the first element of every dimension and the first index varies
// fastest, so whole arrays move to binary files and MPI buffers in the same
// element order as the formulas index them.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvan {

template <class T, int R = 1>
class Array {
    static_assert(R >= 1 && R <= 7, "rank 1 to 7");

  public:
    Array() = default;

    // Allocates with the given extents (each >= 0) and value-initialises the
    // elements. Returns false, leaving the array not allocated, when the size
    // overflows or memory is exhausted.
    template <class... N>
    bool allocate(N... extents) {
        static_assert(sizeof...(N) == R, "one extent per dimension");
        std::array<std::int64_t, R> ext{static_cast<std::int64_t>(extents)...};
        std::int64_t total = 1;
        for (int d = 0; d < R; ++d) {
            if (ext[d] < 0 ||
                (ext[d] != 0 && total > std::numeric_limits<std::int64_t>::max() / ext[d])) {
                deallocate();
                return false;
            }
            total *= ext[d];
        }
        if (static_cast<std::uint64_t>(total) > data_.max_size()) {
            deallocate();
            return false;
        }
        try {
            std::vector<T> fresh(static_cast<std::size_t>(total));
            data_.swap(fresh);
        } catch (const std::bad_alloc&) {
            deallocate();
            return false;
        } catch (const std::length_error&) {
            deallocate();
            return false;
        }
        std::int64_t stride = 1;
        for (int d = 0; d < R; ++d) {
            extent_[d] = ext[d];
            stride_[d] = stride;
            stride *= ext[d];
        }
        allocated_ = true;
        return true;
    }

    void deallocate() {
        std::vector<T>().swap(data_);
        extent_.fill(0);
        stride_.fill(0);
        allocated_ = false;
    }

    bool allocated() const { return allocated_; }
    std::int64_t extent(int dim) const { return extent_[dim - 1]; }  // dim counted from 1
    std::size_t size() const { return data_.size(); }
    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    T* begin() { return data_.data(); }
    T* end() { return data_.data() + data_.size(); }
    const T* begin() const { return data_.data(); }
    const T* end() const { return data_.data() + data_.size(); }

    void fill(const T& v) {
        for (auto& x : data_) x = v;
    }

    template <class... I>
    T& operator()(I... idx) {
        return data_[offset(idx...)];
    }
    template <class... I>
    const T& operator()(I... idx) const {
        return data_[offset(idx...)];
    }

  private:
    // A fold over the strides, so that the offset is one multiply-add per index
    // whatever the optimisation level.
    template <class... I>
    std::size_t offset(I... idx) const {
        static_assert(sizeof...(I) == R, "one index per dimension");
        return offset_of(std::make_index_sequence<R>{}, static_cast<std::int64_t>(idx)...);
    }
    template <std::size_t... D, class... I>
    std::size_t offset_of(std::index_sequence<D...>, I... i) const {
        assert(((i >= 1 && i <= extent_[D]) && ...) && "array index out of bounds");
        return static_cast<std::size_t>((((i - 1) * stride_[D]) + ...));
    }

    std::vector<T> data_;
    std::array<std::int64_t, R> extent_{};
    std::array<std::int64_t, R> stride_{};  // elements between neighbours of each dimension
    bool allocated_ = false;
};

}  // namespace korvan
