// Helpers shared by the OU pathway's handlers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/model_counts.h"
#include "results/result_files.h"

namespace korvan::ouset_detail {

// Field-count checks of a keyword line: E200 for no fields after the keyword,
// E201 below `least`, E202 above `most`. True when the count is within them.
bool field_count(std::string_view modnam, int least, int most);
// Field i read by the number parser; false when it is not a number.
bool number(int i, float& value);
// The value rounded to the nearest integer, halves away from zero; false when
// no integer holds it.
bool nearest(double value, int& n);
// Index of the first short-term period of this length, 0 when none.
int period_of_length(int hours);
// The averaging period of field i ("MONTH" with monthly averages, or a number
// of hours): its index, or 0 after E208 (detail the keyword) or E203 "AVEPER".
int period_field(int i, std::string_view modnam);
// The group of field i (first 8 characters): its index, or 0 after E203 "GRPID".
int group_field(int i, std::string_view modnam);
// The rank word at position k of either rank-word table (FIRST ..., 1ST ...), or 0.
int rank_word(std::string_view word);
// The file name of field i as typed; blank after E291 (longer than 200).
std::string name_field(int i, std::string_view modnam);
// The unit of field i: false after E208 or E560 (detail the keyword); above
// 100 it is kept with W565.
bool unit_field(int i, std::string_view modnam, int& unit);
// W565 for a default unit beyond the units the program keeps for itself.
void default_unit_warning(std::string_view modnam);

// How a new entry's file name and unit meet another entry's.
enum class Meeting { Apart, Shared, Conflict };
Meeting meet(std::string_view name, int unit, std::string_view other_name, int other_unit);

// The entries met so far while a keyword's new entry is compared with others.
struct Sharing {
    std::string_view name;
    int unit = 0;
    bool conflict = false;
    bool shared = false;
    ResultEntry owner{ResultKind::MAXIFILE};
    // Compares with one other entry (skipped when it is the new entry itself).
    void with(const ResultEntry& other, std::string_view other_name, int other_unit);
};

// The detail of a file's open and write errors: the prefix and the unit (I3.3).
std::string unit_detail(std::string_view prefix, int unit);

// What a keyword's new entry opens.
struct FileRequest {
    std::string_view modnam;
    ResultEntry entry;
    std::string_view name;
    int unit = 0;
    bool formatted = true;
    // Kept and continued when the run resumes from a restart file (the keyword).
    std::string_view resumed_by_keyword;
    std::string_view prefix;  // of the error detail, e.g. "MAXFL"
};

// On the root process: opens the entry's file, or lets it share the file of
// the entry it shares with. A name that leads to a file the run reads or
// already writes, and a file that cannot be opened, give E500 (the detail
// prefix and unit); a resumed file that does not exist gives E585. Other
// processes only note the name. True when the entry has a file to write.
bool open_entry(const FileRequest& request, const Sharing& sharing);

// Whether the headers of a file type written at set-up are written: not under
// INITFILE, only when the run is to be made, no fatal error so far and the
// type's NOHEADER flag (1 to 8) off.
bool setup_header_wanted(int noheader_index);

// The three records that begin every header block.
void common_header(FileUnit& u);

// The first 12 characters of the label of each of the first n output types
// (all of them by default), as 3A4 items.
std::vector<std::string> type_labels(int n = NUMOTYP);

// The column records of a header, made for n output types (all by default)
// from a layout template whose two I1 items take n and n + 2.
void type_columns(FileUnit& u, std::string_view head_template, int n = NUMOTYP);

}  // namespace korvan::ouset_detail
