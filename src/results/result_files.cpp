/*
 * Keeps the open result files in one process-wide table and finds them by keyword entry. Opening a
 * file adds a stream and its entry; sharing adds another entry for the same stream. A file opened
 * with keep stays pending while its resumable entries are noted and its cut is planned, and making
 * the cut fixes where writing goes on. Write failures are looked for per writer or over the whole
 * table, with one flag per stream to keep the report from being repeated. Closing empties the
 * table.
 */
#include "results/result_files.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "main/messages.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

// Opening sets either text or records and leaves the other null; the cut and the close rely on
// this when they use records wherever text is null.
struct ResultStream {
    std::string path;
    std::string detail;
    std::unique_ptr<FileUnit> text;
    std::unique_ptr<RecordWriter> records;
    // Set by whichever check first reports a failure; the other check and the close then print
    // nothing more about this file.
    bool reported = false;
    bool formatted = true;
    bool pending = false;  // opened with keep, its place not yet fixed
    bool planned = false;  // pending, its cut found and waiting for the restart read
    std::uint64_t keep = 0;
    PendingResultFile resumed;

    bool failed() const { return (text && text->failed()) || (records && records->failed()); }
};

// streams owns the files and entries only points at them, so several entries may lead to one
// stream. The unique_ptr keeps a stream at a fixed address while the vector grows, which the raw
// pointers need.
struct Table {
    std::vector<std::unique_ptr<ResultStream>> streams;
    std::map<ResultEntry, ResultStream*> entries;
};

Table& table() {
    static Table t;
    return t;
}

ResultStream* stream_of(const ResultEntry& entry) {
    const auto it = table().entries.find(entry);
    return it == table().entries.end() ? nullptr : it->second;
}

void console_line(const std::string& text) {
    console_write({text});
}

}  // namespace

bool open_result_file(const ResultEntry& entry, std::string_view name, bool formatted, bool keep,
                      std::string_view detail) {
    auto s = std::make_unique<ResultStream>();
    s->path = std::string(trim(name));
    s->detail = std::string(detail);
    bool opened = false;
    if (formatted) {
        s->text = std::make_unique<FileUnit>();
        opened = s->text->open(s->path, keep ? OpenMode::OldRW : OpenMode::Replace);
        // A kept file is written after its records.
        if (opened && keep) s->text->to_end();
    } else {
        s->records = std::make_unique<RecordWriter>();
        opened = s->records->open(s->path, keep);
    }
    if (!opened) return false;
    s->formatted = formatted;
    s->pending = keep;
    s->resumed.path = s->path;
    s->resumed.formatted = formatted;
    // The pointer is taken before the move below empties s; the stream object itself stays where
    // it is.
    table().entries[entry] = s.get();
    table().streams.push_back(std::move(s));
    return true;
}

void note_resumed_entry(const ResultEntry& entry, std::string_view keyword,
                        std::string_view modnam) {
    ResultStream* s = stream_of(entry);
    if (s == nullptr || !s->pending) return;
    // The first resumable entry gives the file its kind, keyword and module; later ones only raise
    // the count, so three entries sharing a file leave 3 under the first one's keyword. An entry
    // that shares a file must be linked to its owner before this call, or no stream is found.
    if (s->resumed.entries++ == 0) {
        s->resumed.kind = entry.kind;
        s->resumed.keyword = std::string(keyword);
        s->resumed.modnam = std::string(modnam);
    }
}

std::vector<PendingResultFile> pending_result_files() {
    std::vector<PendingResultFile> out;
    for (const auto& s : table().streams)
        if (s->pending) out.push_back(s->resumed);
    return out;
}

void plan_result_file_cut(const std::string& path, std::uint64_t size) {
    for (const auto& s : table().streams) {
        if (!s->pending || s->path != path) continue;
        s->planned = true;
        s->keep = size;
    }
}

std::vector<PlannedResultFileCut> planned_result_file_cuts() {
    std::vector<PlannedResultFileCut> out;
    for (const auto& s : table().streams)
        if (s->pending && s->planned) out.push_back({s->resumed, s->keep});
    return out;
}

std::vector<ResultEntry> result_file_entries(const std::string& path) {
    std::vector<ResultEntry> out;
    for (const auto& [entry, stream] : table().entries)
        if (stream->path == path) out.push_back(entry);
    return out;
}

bool cut_result_file(const std::string& path, std::uint64_t size) {
    for (const auto& s : table().streams) {
        if (!s->pending || s->path != path) continue;
        s->pending = false;
        s->planned = false;
        if (s->text) {
            // The unit is closed before the file is shortened, then reopened and moved to the end,
            // so no old position outlasts the cut. A size of 0 empties the file.
            s->text->close();
            std::error_code ec;
            std::filesystem::resize_file(path, size, ec);
            if (ec || !s->text->open(path, OpenMode::OldRW)) return false;
            s->text->to_end();
            return true;
        }
        s->records->close();
        return s->records->open_truncated(path, size);
    }
    return false;
}

void flush_result_files() {
    for (const auto& s : table().streams) {
        if (s->text) s->text->flush();
        if (s->records) s->records->flush();
    }
}

void share_result_file(const ResultEntry& entry, const ResultEntry& owner) {
    if (ResultStream* s = stream_of(owner)) table().entries[entry] = s;
}

FileUnit* result_text(const ResultEntry& entry) {
    ResultStream* s = stream_of(entry);
    return s ? s->text.get() : nullptr;
}

RecordWriter* result_records(const ResultEntry& entry) {
    ResultStream* s = stream_of(entry);
    return s ? s->records.get() : nullptr;
}

bool result_write_failed(const ResultEntry& entry, std::string_view modnam,
                         std::string_view detail) {
    ResultStream* s = stream_of(entry);
    if (s == nullptr || !s->failed()) return false;
    if (!s->reported) {
        s->reported = true;
        ERRHDL(PWAY, modnam, "E", "520", detail);
        console_line(" Error Writing the Result File: " + s->path);
    }
    return true;
}

void flush_result_file(const ResultEntry& entry) {
    ResultStream* s = stream_of(entry);
    if (s == nullptr) return;
    if (s->text) s->text->flush();
    if (s->records) s->records->flush();
}

bool check_result_files() {
    bool ok = true;
    for (const auto& s : table().streams) {
        if (!s->failed()) continue;
        ok = false;
        // A failure that a writer has already reported skips the message but has made ok false, so
        // RUNERR is still set below.
        if (s->reported) continue;
        s->reported = true;
        ERRHDL(PWAY, "RESFIL", "E", "520", s->detail);
        console_line(" Error Writing the Result File: " + s->path);
    }
    if (!ok) RUNERR = true;
    return ok;
}

bool close_result_files() {
    bool ok = true;
    for (const auto& s : table().streams) {
        // A failure that first shows at the close gets a console line but neither E520 nor RUNERR,
        // so the return value has to tell the caller.
        const bool closed = s->text ? s->text->close() : s->records->close();
        if (!closed) {
            ok = false;
            if (!s->reported) console_line(" Error Writing the Result File: " + s->path);
        }
    }
    // Both are cleared together: entries left behind would point at destroyed streams.
    table().entries.clear();
    table().streams.clear();
    return ok;
}

}  // namespace korvan
