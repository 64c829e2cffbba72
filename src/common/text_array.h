// One-based, column-major arrays of fixed-length texts.
//
// The texts live in one contiguous buffer of blanks, the length of every
// element fixed when the array is allocated, so an array of millions of names
// is one allocation and nothing per element. An element stores what it is
// given padded with blanks or cut to its length, and reads as a
// std::string_view of exactly that length. An array not allocated has no
// elements, extents or length.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace korvan {

template <int R = 1>
class TextArray {
    static_assert(R >= 1 && R <= 7, "rank 1 to 7");

  public:
    // One element of a writable array.
    class Element {
      public:
        Element(const Element&) = default;
        Element& operator=(std::string_view v) {
            const std::size_t n = std::min(v.size(), n_);
            std::memmove(p_, v.data(), n);
            std::memset(p_ + n, ' ', n_ - n);
            return *this;
        }
        // Copies the text of another element (never rebinds).
        Element& operator=(const Element& other) { return *this = std::string_view(other); }

        operator std::string_view() const { return {p_, n_}; }
        std::size_t size() const { return n_; }

        friend bool operator==(const Element& a, std::string_view b) {
            return std::string_view(a) == b;
        }
        friend std::ostream& operator<<(std::ostream& os, const Element& e) {
            return os << std::string_view(e);
        }

      private:
        friend class TextArray;
        Element(char* p, std::size_t n) : p_(p), n_(n) {}
        char* p_;
        std::size_t n_;
    };

    TextArray() = default;

    // Allocates elements of `length` characters with the given extents (each
    // >= 0), all blanks. Returns false, leaving the array not allocated, when
    // the size overflows or memory is exhausted.
    template <class... N>
    bool allocate(std::int64_t length, N... extents) {
        static_assert(sizeof...(N) == R, "one extent per dimension");
        const std::array<std::int64_t, R> ext{static_cast<std::int64_t>(extents)...};
        std::int64_t count = 1;
        std::int64_t chars = length;
        bool ok = length >= 0;
        for (int d = 0; d < R && ok; ++d) {
            ok = ext[d] >= 0 && !__builtin_mul_overflow(count, ext[d], &count) &&
                 !__builtin_mul_overflow(chars, ext[d], &chars);
        }
        ok = ok && static_cast<std::uint64_t>(chars) <= text_.max_size();
        if (ok) {
            try {
                std::vector<char> fresh(static_cast<std::size_t>(chars), ' ');
                text_.swap(fresh);
            } catch (const std::bad_alloc&) {
                ok = false;
            } catch (const std::length_error&) {
                ok = false;
            }
        }
        if (!ok) {
            deallocate();
            return false;
        }
        std::int64_t stride = 1;
        for (int d = 0; d < R; ++d) {
            extent_[d] = ext[d];
            stride_[d] = stride;
            stride *= ext[d];
        }
        length_ = static_cast<std::size_t>(length);
        count_ = static_cast<std::size_t>(count);
        allocated_ = true;
        return true;
    }

    void deallocate() {
        std::vector<char>().swap(text_);
        extent_.fill(0);
        stride_.fill(0);
        length_ = 0;
        count_ = 0;
        allocated_ = false;
    }

    bool allocated() const { return allocated_; }
    std::int64_t extent(int dim) const { return extent_[dim - 1]; }  // dim counted from 1
    std::size_t size() const { return count_; }                      // elements
    std::size_t length() const { return length_; }                   // characters of an element

    // Every element set to the text, padded or cut.
    void fill(std::string_view v) {
        if (count_ == 0 || length_ == 0) return;
        Element(text_.data(), length_) = v;
        for (std::size_t k = 1; k < count_; ++k)
            std::memcpy(text_.data() + k * length_, text_.data(), length_);
    }

    template <class... I>
    Element operator()(I... idx) {
        return Element(text_.data() + offset(idx...) * length_, length_);
    }
    template <class... I>
    std::string_view operator()(I... idx) const {
        return {text_.data() + offset(idx...) * length_, length_};
    }

  private:
    template <class... I>
    std::size_t offset(I... idx) const {
        static_assert(sizeof...(I) == R, "one index per dimension");
        return offset_of(std::make_index_sequence<R>{}, static_cast<std::int64_t>(idx)...);
    }
    template <std::size_t... D, class... I>
    std::size_t offset_of(std::index_sequence<D...>, I... i) const {
        assert(((i >= 1 && i <= extent_[D]) && ...) && "text array index out of bounds");
        return static_cast<std::size_t>((((i - 1) * stride_[D]) + ...));
    }

    std::vector<char> text_;
    std::array<std::int64_t, R> extent_{};
    std::array<std::int64_t, R> stride_{};
    std::size_t length_ = 0;
    std::size_t count_ = 0;
    bool allocated_ = false;
};

}  // namespace korvan
