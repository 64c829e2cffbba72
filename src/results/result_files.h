// The open result files, each held by the entry that opened it.
//
// A result file belongs to one keyword entry (a group and period of MAXIFILE,
// a rank, group and period of PLOTFILE, ...); an entry that shares its file
// under the sharing rules of its keyword writes into the file of the entry
// that opened it. Files are found by their entry, never by a unit number, so
// that two kinds of file that happen to get one unit number stay apart.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/unformatted.h"
#include "common/units.h"

namespace korvan {

enum class ResultKind : int {
    MAXIFILE,
    POSTFILE,
    PERPOST,  // PERIOD/ANNUAL POSTFILE
    PLOTFILE,
    PERPLOT,  // PERIOD/ANNUAL PLOTFILE
    PLIXFILE,
    RANKFILE,
    SEASONHR,
    EVALFILE,
    MAXDAILY,
    MXDYBYYR,
    MAXDCONT,
};

// One entry: its kind and its indices (group, period, rank, source), 0 where unused.
struct ResultEntry {
    ResultKind kind;
    int i = 0;
    int j = 0;
    int k = 0;
    auto operator<=>(const ResultEntry&) const = default;
};

// Opens the entry's own file: formatted (text records) or unformatted, either
// replacing any file of the name or, with keep, keeping an existing file and
// writing after it. `detail` is the 12-character message detail of the file
// (e.g. "MAXFL101"). False when the file cannot be opened.
bool open_result_file(const ResultEntry& entry, std::string_view name, bool formatted, bool keep,
                      std::string_view detail);

// Under INITFILE: the entry's file (opened with keep) is continued by the
// entry, a resumable keyword entry (MAXIFILE, POSTFILE, MAXDAILY, MXDYBYYR);
// `keyword` and `modnam` name it in the messages of its repositioning.
void note_resumed_entry(const ResultEntry& entry, std::string_view keyword,
                        std::string_view modnam);

// A file opened with keep whose place is not yet fixed: the kind, keyword and
// module of its first resumable entry, and the count of its resumable entries
// (0: only entries that write a new file, such as the PERIOD POSTFILE).
struct PendingResultFile {
    std::string path;
    bool formatted = true;
    ResultKind kind = ResultKind::MAXIFILE;
    std::string keyword;
    std::string modnam;
    int entries = 0;
};
std::vector<PendingResultFile> pending_result_files();

// The entries that write into the open result file at `path`.
std::vector<ResultEntry> result_file_entries(const std::string& path);

// Keeps the first `size` bytes of the pending file at `path`, drops the rest
// and goes on writing after them. False when the file cannot be reopened.
bool cut_result_file(const std::string& path, std::uint64_t size);

// The cut of a pending file found at set-up, made only once the restart file
// has been accepted (a refused run leaves the file as it was).
void plan_result_file_cut(const std::string& path, std::uint64_t size);
struct PlannedResultFileCut {
    PendingResultFile file;
    std::uint64_t keep = 0;
};
std::vector<PlannedResultFileCut> planned_result_file_cuts();

// Puts the records of every result file on disk (a restart dump follows).
void flush_result_files();

// The entry writes into the file opened by `owner` (nothing when owner has none).
void share_result_file(const ResultEntry& entry, const ResultEntry& owner);

// The entry's text file, or nullptr when it has none (another process, an
// unformatted file, an entry whose file could not be opened).
FileUnit* result_text(const ResultEntry& entry);
// The entry's unformatted file, or nullptr.
RecordWriter* result_records(const ResultEntry& entry);

// After a writer's records: true when writing the entry's file has failed.
// The first time, E520 is reported under the writer's module name with the
// given detail, with a console line, and the hourly check below does not
// report the file again.
bool result_write_failed(const ResultEntry& entry, std::string_view modnam,
                         std::string_view detail);

// Puts the entry's records written so far on disk (a restart dump may be
// taken next).
void flush_result_file(const ResultEntry& entry);

// After an hour's records: each result file whose writing has failed is
// reported once (E520 with its detail, and a console line) and sets RUNERR.
// False when any has failed.
bool check_result_files();

// Closes every result file. False when a write to any of them failed, the
// last records put on disk by the close included; a console line names each.
bool close_result_files();

}  // namespace korvan
