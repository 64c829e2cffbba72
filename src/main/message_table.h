// The fixed table of message codes and their texts.
#pragma once

#include <array>

namespace korvan {

struct MessageEntry {
    const char* code;  // three digits
    const char* text;  // without the trailing blanks of its 50 columns
};

inline constexpr int NUM_MESSAGES = 266;

extern const std::array<MessageEntry, NUM_MESSAGES> MESSAGE_TABLE;

}  // namespace korvan
