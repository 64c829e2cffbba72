#include "results/result_files.h"

#include <map>
#include <memory>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "main/messages.h"
#include "main/modules.h"

namespace korvan {

namespace {

struct ResultStream {
    std::string path;
    std::string detail;
    std::unique_ptr<FileUnit> text;
    std::unique_ptr<RecordWriter> records;
    bool reported = false;

    bool failed() const { return (text && text->failed()) || (records && records->failed()); }
};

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
    } else {
        s->records = std::make_unique<RecordWriter>();
        opened = s->records->open(s->path, keep);
    }
    if (!opened) return false;
    table().entries[entry] = s.get();
    table().streams.push_back(std::move(s));
    return true;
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
        const bool closed = s->text ? s->text->close() : s->records->close();
        if (!closed) {
            ok = false;
            if (!s->reported) console_line(" Error Writing the Result File: " + s->path);
        }
    }
    table().entries.clear();
    table().streams.clear();
    return ok;
}

}  // namespace korvan
