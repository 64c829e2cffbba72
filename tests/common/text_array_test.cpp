#include "common/text_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "common/text.h"

using korvan::TextArray;

// Elements are blank at allocation and keep their length whatever is stored:
// shorter texts are padded, longer ones cut, from every kind of string.
TEST(TextArray, StoresPadOrCutToTheElementLength) {
    TextArray<> a;
    ASSERT_TRUE(a.allocate(4, 3));
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a.length(), 4u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(a(i), "    ");

    a(1) = "AB";
    a(2) = std::string("ABCDEFG");
    a(3) = std::string_view("WXYZ1").substr(1);
    EXPECT_EQ(a(1), "AB  ");
    EXPECT_EQ(a(2), "ABCD");
    EXPECT_EQ(a(3), "XYZ1");

    // Element to element copies the text; an element stored over itself stays.
    a(1) = a(3);
    a(3) = a(3);
    EXPECT_EQ(a(1), "XYZ1");
    EXPECT_EQ(a(3), "XYZ1");
    a(2) = "";
    EXPECT_TRUE(korvan::is_blank(a(2)));

    // The text helpers take elements as they are.
    EXPECT_TRUE(korvan::text_eq(a(1), "XYZ1   "));
    EXPECT_EQ(korvan::rtrim(a(2)), "");
    EXPECT_EQ(korvan::fixed(a(1), 6), "XYZ1  ");
    EXPECT_EQ(std::string(std::string_view(a(1))), "XYZ1");

    a.fill("Q");
    const TextArray<>& c = a;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(c(i), "Q   ");
}

// Every index combination names its own element.
TEST(TextArray, ElementsOfEveryDimensionAreIndependent) {
    TextArray<3> a;
    ASSERT_TRUE(a.allocate(2, 2, 3, 2));
    EXPECT_EQ(a.extent(1), 2);
    EXPECT_EQ(a.extent(2), 3);
    EXPECT_EQ(a.extent(3), 2);
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i) a(i, j, k) = std::to_string(i) + std::to_string(j + 3 * k);
    std::string all;
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i) all += std::string_view(a(i, j, k));
    EXPECT_EQ(all, "142415251626172718281929");
    EXPECT_EQ(all.size(), 2u * a.size());
    a(2, 3, 2) = "";
    EXPECT_EQ(a(1, 3, 2), "19");
    EXPECT_EQ(a(2, 3, 2), "  ");
}

// An array not allocated, released or refused has no elements, extents or
// length; a refusal leaves no earlier contents behind.
TEST(TextArray, ClearStateWhenNotAllocated) {
    auto expect_clear = [](const TextArray<2>& a) {
        EXPECT_FALSE(a.allocated());
        EXPECT_EQ(a.size(), 0u);
        EXPECT_EQ(a.length(), 0u);
        EXPECT_EQ(a.extent(1), 0);
        EXPECT_EQ(a.extent(2), 0);
    };
    TextArray<2> a;
    expect_clear(a);
    ASSERT_TRUE(a.allocate(8, 2, 2));
    a.deallocate();
    expect_clear(a);

    for (auto [length, n1, n2] :
         {std::tuple<std::int64_t, std::int64_t, std::int64_t>{8, INT64_MAX / 4, 4},
          {INT64_MAX / 2, 2, 2},
          {8, -1, 2},
          {-1, 2, 2}}) {
        ASSERT_TRUE(a.allocate(8, 2, 2));
        EXPECT_FALSE(a.allocate(length, n1, n2)) << length << " " << n1 << " " << n2;
        expect_clear(a);
    }
    EXPECT_TRUE(a.allocate(8, 0, 3));
    EXPECT_TRUE(a.allocated());
    EXPECT_EQ(a.size(), 0u);
    a.fill("X");  // nothing to fill
}
