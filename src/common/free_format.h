// Free-format (list-directed) input, and free-format output lines.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvan {

// A target of a free-format read: a variable of one of these types. A null item
// leaves its target unchanged.
struct ListTarget {
    enum Kind { Int, Float, Double, Text } kind;
    void* p;
    ListTarget(int& v) : kind(Int), p(&v) {}
    ListTarget(float& v) : kind(Float), p(&v) {}
    ListTarget(double& v) : kind(Double), p(&v) {}
    ListTarget(std::string& v) : kind(Text), p(&v) {}
};

enum class ListStatus { Ok, End, Error };

// Reads free-format values from successive records: values separated by blanks
// or commas, "r*c" repeats, null items ("r*" or two commas), "/" ending the
// read. Each read starts at a new record, takes further records while targets
// remain, and drops the rest of its last record (as a list-directed read does).
//
// Integers are an optional sign and digits. Reals take the forms 12, 12., .5,
// -1.5e3, 1.5E+03, 1.5D3 and 1.5+3 and are rounded once, to the target's own
// type; a real too small for its type reads as zero, one too large is an error.
// Texts are quoted ('...' or "...", a doubled quote standing for one) or end at
// the next blank, comma or slash.
class ListReader {
  public:
    // Gives the next record; false when there are no more (the end of the file
    // or a read error, which the caller tells apart from its file).
    using Source = std::function<bool(std::string&)>;
    explicit ListReader(Source next_record) : next_(std::move(next_record)) {}

    // Fills the targets in order. End: the records ended before every target
    // was filled (targets read so far keep their values);
    // Error: a value that does not convert to its target's type (targets before
    // it keep the values read, it and those after it are unchanged).
    ListStatus read(std::span<const ListTarget> targets);
    ListStatus read(std::initializer_list<ListTarget> targets) {
        return read(std::span<const ListTarget>(targets.begin(), targets.size()));
    }
    // The reason of the last Error.
    const std::string& error() const { return error_; }

  private:
    Source next_;
    std::string error_;
    std::string record_;  // the record being scanned, kept for its capacity
};

// Reads free-format values from one text (the record of a line already read).
// Fewer items than targets: End.
ListStatus read_list(std::string_view record, std::vector<ListTarget> targets);
// The same, giving the reason of an Error in error.
ListStatus read_list(std::string_view record, std::vector<ListTarget> targets, std::string& error);

// One piece of a free-format output line: a text or a logical.
struct FreePiece {
    enum Kind { Text, Logical } kind;
    std::string_view s;
    bool b = false;

    FreePiece(const char* v) : kind(Text), s(v) {}
    FreePiece(std::string_view v) : kind(Text), s(v) {}
    FreePiece(const std::string& v) : kind(Text), s(v) {}
    FreePiece(bool v) : kind(Logical), b(v) {}
};

// A free-format output line, without its line end: one blank, then the pieces.
// Texts follow each other with nothing between them; a logical is T or F with
// one blank before it, and a text after a logical also has one blank before it.
// No pieces give an empty line.
std::string free_line(std::initializer_list<FreePiece> pieces);

}  // namespace korvan
