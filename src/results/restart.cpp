#include "results/restart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/messages.h"
#include "parallel/mpiKorvan.h"
#include "results/result_files.h"
#include "results/resume_files.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/unit_table.h"

namespace korvan {

namespace restart_detail {

namespace {

bool design_mode() { return PM25_24H || NO2_1HR || SO2_1HR; }

// The leading block of an array with the counts n, first index fastest: the
// offsets of its elements in the array's storage. Empty when the array is not
// allocated or a count exceeds its extent.
template <class T, int R>
std::vector<std::size_t> block(const Array<T, R>& a, const std::type_identity_t<std::array<std::int64_t, R>>& n,
                               bool& fits) {
    std::vector<std::size_t> offs;
    fits = a.allocated();
    std::int64_t total = 1;
    for (int d = 0; d < R; ++d) {
        if (n[d] < 0 || (fits && n[d] > a.extent(d + 1))) fits = false;
        total *= n[d] < 0 ? 0 : n[d];
    }
    if (!fits || total == 0) return offs;
    std::array<std::int64_t, R> stride{};
    stride[0] = 1;
    for (int d = 1; d < R; ++d) stride[d] = stride[d - 1] * a.extent(d);
    std::array<std::int64_t, R> idx{};
    offs.reserve(static_cast<std::size_t>(total));
    for (std::int64_t k = 0; k < total; ++k) {
        std::int64_t off = 0;
        for (int d = 0; d < R; ++d) off += idx[d] * stride[d];
        offs.push_back(static_cast<std::size_t>(off));
        for (int d = 0; d < R && ++idx[d] == n[d]; ++d) idx[d] = 0;
    }
    return offs;
}

// Record writers: the block of the array as one record. False when the
// array cannot hold the block (nothing written) or the write fails.
template <class T, int R>
bool put_block(RecordWriter& w, const Array<T, R>& a, const std::type_identity_t<std::array<std::int64_t, R>>& n) {
    bool fits = false;
    const std::vector<std::size_t> offs = block(a, n, fits);
    if (!fits) return false;
    if constexpr (std::is_same_v<T, char>) {
        std::string s;
        s.reserve(offs.size());
        for (std::size_t o : offs) s.push_back(a.data()[o]);
        w.put_text(s, s.size());
    } else {
        using Item = std::conditional_t<std::is_same_v<T, double>, double, std::int32_t>;
        std::vector<Item> v;
        v.reserve(offs.size());
        for (std::size_t o : offs) v.push_back(static_cast<Item>(a.data()[o]));
        w.put(std::span<const Item>(v));
    }
    return w.end_record();
}

bool put_ints(RecordWriter& w, std::initializer_list<int> v) {
    for (int i : v) w.put(static_cast<std::int32_t>(i));
    return w.end_record();
}

// Record readers. End: the file ended before the record; Error: a read
// error or a record of another size than the counts give.
ReadStatus next(RecordReader& r) {
    if (r.next_record()) return ReadStatus::Ok;
    return r.error().empty() && r.at_end() ? ReadStatus::End : ReadStatus::Error;
}

template <class T, int R>
ReadStatus get_block(RecordReader& r, Array<T, R>& a, const std::type_identity_t<std::array<std::int64_t, R>>& n) {
    bool fits = false;
    const std::vector<std::size_t> offs = block(a, n, fits);
    if (!fits) return ReadStatus::Error;
    if (const ReadStatus s = next(r); s != ReadStatus::Ok) return s;
    if constexpr (std::is_same_v<T, char>) {
        std::string s;
        if (!r.get_text(s, offs.size()) || r.remaining() != 0) return ReadStatus::Error;
        for (std::size_t i = 0; i < offs.size(); ++i) a.data()[offs[i]] = s[i];
    } else {
        using Item = std::conditional_t<std::is_same_v<T, double>, double, std::int32_t>;
        std::vector<Item> v(offs.size());
        if (!r.get(std::span<Item>(v)) || r.remaining() != 0) return ReadStatus::Error;
        for (std::size_t i = 0; i < offs.size(); ++i) a.data()[offs[i]] = static_cast<T>(v[i]);
    }
    return ReadStatus::Ok;
}

ReadStatus get_ints(RecordReader& r, std::initializer_list<int*> v) {
    if (const ReadStatus s = next(r); s != ReadStatus::Ok) return s;
    std::vector<std::int32_t> got(v.size());
    if (!r.get(std::span<std::int32_t>(got)) || r.remaining() != 0) return ReadStatus::Error;
    std::size_t i = 0;
    for (int* p : v) *p = got[i++];
    return ReadStatus::Ok;
}

// The checks of what a restart file holds: a value that no run writes is
// refused before anything uses it as an index, a count or a date.

// More hours than any run counts; a count above it is damage.
constexpr int kMaxCount = 100000000;

int month_length(int mm) {
    static constexpr int kLongest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kLongest[mm - 1];
}

// A date key YYYYMMDDHH (or YYMMDDHH) with an hour from first_hour to 24.
bool valid_key(long long key, int first_hour = 1) {
    if (key <= 0) return false;
    const long long mm = key / 10000 % 100;
    const long long dd = key / 100 % 100;
    const long long hh = key % 100;
    return mm >= 1 && mm <= 12 && dd >= 1 && dd <= month_length(static_cast<int>(mm)) &&
           hh >= first_hour && hh <= 24;
}

// The dates of a table: 0 (an empty slot) or a YYMMDDHH key; a daily maximum
// of a day without a value carries hour 0.
template <int R>
bool valid_dates(const Array<int, R>& a) {
    for (const int d : a)
        if (d != 0 && (d > 99999999 || !valid_key(d, 0))) return false;
    return true;
}

// The receptor numbers of a table: 0 (an empty slot) or a receptor of the run.
template <int R>
bool valid_receptors(const Array<int, R>& a) {
    for (const int r : a)
        if (r < 0 || r > NUMREC) return false;
    return true;
}

template <int R>
bool valid_counts(const Array<int, R>& a) {
    for (const int c : a)
        if (c < 0 || c > kMaxCount) return false;
    return true;
}

bool valid_count(int c) { return c >= 0 && c <= kMaxCount; }

using I3 = std::array<std::int64_t, 3>;
using I4 = std::array<std::int64_t, 4>;
using I5 = std::array<std::int64_t, 5>;
using I2 = std::array<std::int64_t, 2>;

}  // namespace

namespace {

long long next_hour_wide(long long date) {
    long long yyyy = date / 1000000;
    int mm = static_cast<int>(date / 10000 % 100);
    int dd = static_cast<int>(date / 100 % 100);
    int hh = static_cast<int>(date % 100);
    if (hh < 24) return date + 1;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (yyyy % 4 == 0 && yyyy % 100 != 0) || yyyy % 400 == 0;
    const int month_days = (mm == 2 && leap) ? 29 : kDays[(mm >= 1 && mm <= 12) ? mm - 1 : 0];
    hh = 1;
    if (dd < month_days) {
        ++dd;
    } else {
        dd = 1;
        if (mm < 12) {
            ++mm;
        } else {
            mm = 1;
            ++yyyy;
        }
    }
    return ((yyyy * 100 + mm) * 100 + dd) * 100 + hh;
}

}  // namespace

int next_hour(int date) { return static_cast<int>(next_hour_wide(date)); }

bool write_records(RecordWriter& w) {
    const std::int64_t nr = NUMREC, ng = NUMGROUP, na = NUMAVPER, nt = NUMOTYP;
    const std::int64_t nh = NHIVAL, nm = NMXVAL;
    bool ok = put_ints(w, {KURDAT4, HRSPROC}) &&
              put_ints(w, {NHIVAL, NMXVAL, NUMREC, NUMGROUP, NUMAVPER, NUMOTYP});
    if (ok && NHIVAL > 0) {
        ok = put_block(w, HIVALU, I5{nr, nh, ng, na, nt}) &&
             put_block(w, HIVALU_DATE, I5{nr, nh, ng, na, nt}) &&
             put_block(w, HIVALU_FLAG, I5{nr, nh, ng, na, nt});
        if (ok && design_mode()) {
            ok = put_ints(w, {NUMYRS}) && put_block(w, SUMHNH, I3{nr, ng, nh}) &&
                 put_block(w, DAYMAX_RANKED, I3{nr, ng, nh}) &&
                 put_block(w, DAYMAX_RANKDATE, I3{nr, ng, nh}) &&
                 put_block(w, DAYMAX_BYYEAR, I4{nr, ng, nh, NUMYRS}) &&
                 put_block(w, DAYMAX_BYYEARDATE, I4{nr, ng, nh, NUMYRS});
        }
    }
    if (ok && NMXVAL > 0) {
        ok = put_block(w, MAXTAB_VAL, I4{nm, ng, na, nt}) &&
             put_block(w, MAXTAB_DATE, I4{nm, ng, na, nt}) &&
             put_block(w, MAXTAB_REC, I4{nm, ng, na, nt}) &&
             put_block(w, MAXTAB_FLAG, I4{nm, ng, na, nt});
    }
    if (ok && DO_SEASONHR) {
        ok = put_block(w, SHVALS, I5{nr, ng, 4, 24, nt}) &&
             put_block(w, SHVALS_NHRS, I2{4, 24}) && put_block(w, SHVALS_NCALM, I2{4, 24});
    }
    if (ok && (DO_PERIOD || DO_ANNUAL)) {
        ok = put_ints(w, {ANN_NHRS, ANN_NCALM, ANN_NMISS, NUMYRS}) &&
             put_block(w, ANNVAL, I3{nr, ng, nt});
        if (ok && DO_PERIOD && DO_MULTYEAR)
            ok = put_block(w, AMXVAL, I3{10, ng, nt}) && put_block(w, IMCXLOC, I3{10, ng, nt});
        if (ok && DO_ANNUAL && !DO_PERIOD) ok = put_block(w, SUMANN, I3{nr, ng, nt});
        // Under sampled meteorology the count of every hour of the year is
        // carried too, so a resumed year is averaged as the uncut one.
        if (ok && SCIM) ok = put_ints(w, {ANN_NHRSALL});
    }
    return ok && !w.failed();
}

ReadStatus read_date(RecordReader& r, int& date, int& hours) {
    int d = 0, h = 0;
    const ReadStatus s = get_ints(r, {&d, &h});
    if (s != ReadStatus::Ok) return s;
    // A four-digit year whose next hour the date key can still hold.
    if (!valid_key(d) || d < 100000000 || !valid_count(h) ||
        static_cast<long long>(next_hour_wide(d)) > std::numeric_limits<int>::max())
        return ReadStatus::Error;
    date = d;
    hours = h;
    return ReadStatus::Ok;
}

ReadStatus read_results(RecordReader& r) {
    int counts[6] = {};
    ReadStatus s = get_ints(r, {&counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5]});
    if (s != ReadStatus::Ok) return s;
    // A file of another run's counts is refused before any array is read.
    const int own[6] = {NHIVAL, NMXVAL, NUMREC, NUMGROUP, NUMAVPER, NUMOTYP};
    for (int i = 0; i < 6; ++i)
        if (counts[i] != own[i]) return ReadStatus::Error;

    const std::int64_t nr = NUMREC, ng = NUMGROUP, na = NUMAVPER, nt = NUMOTYP;
    const std::int64_t nh = NHIVAL, nm = NMXVAL;
    auto step = [&s](ReadStatus t) {
        s = t;
        return t == ReadStatus::Ok;
    };
    if (NHIVAL > 0) {
        if (!step(get_block(r, HIVALU, I5{nr, nh, ng, na, nt})) ||
            !step(get_block(r, HIVALU_DATE, I5{nr, nh, ng, na, nt})) ||
            !step(get_block(r, HIVALU_FLAG, I5{nr, nh, ng, na, nt})))
            return s;
        if (design_mode()) {
            int years = 0;
            if (!step(get_ints(r, {&years}))) return s;
            // More years than the by-year arrays hold is another run's file.
            if (years < 0 || !DAYMAX_BYYEAR.allocated() || years > DAYMAX_BYYEAR.extent(4))
                return ReadStatus::Error;
            NUMYRS = years;
            if (!step(get_block(r, SUMHNH, I3{nr, ng, nh})) ||
                !step(get_block(r, DAYMAX_RANKED, I3{nr, ng, nh})) ||
                !step(get_block(r, DAYMAX_RANKDATE, I3{nr, ng, nh})) ||
                !step(get_block(r, DAYMAX_BYYEAR, I4{nr, ng, nh, years})) ||
                !step(get_block(r, DAYMAX_BYYEARDATE, I4{nr, ng, nh, years})))
                return s;
            if (!valid_dates(DAYMAX_RANKDATE) || !valid_dates(DAYMAX_BYYEARDATE))
                return ReadStatus::Error;
        }
        if (!valid_dates(HIVALU_DATE)) return ReadStatus::Error;
    }
    if (NMXVAL > 0) {
        if (!step(get_block(r, MAXTAB_VAL, I4{nm, ng, na, nt})) ||
            !step(get_block(r, MAXTAB_DATE, I4{nm, ng, na, nt})) ||
            !step(get_block(r, MAXTAB_REC, I4{nm, ng, na, nt})) ||
            !step(get_block(r, MAXTAB_FLAG, I4{nm, ng, na, nt})))
            return s;
        if (!valid_dates(MAXTAB_DATE) || !valid_receptors(MAXTAB_REC)) return ReadStatus::Error;
    }
    if (DO_SEASONHR) {
        if (!step(get_block(r, SHVALS, I5{nr, ng, 4, 24, nt})) ||
            !step(get_block(r, SHVALS_NHRS, I2{4, 24})) ||
            !step(get_block(r, SHVALS_NCALM, I2{4, 24})))
            return s;
        if (!valid_counts(SHVALS_NHRS) || !valid_counts(SHVALS_NCALM)) return ReadStatus::Error;
    }
    if (DO_PERIOD || DO_ANNUAL) {
        int nhrs = 0, ncalm = 0, nmiss = 0, years = 0;
        if (!step(get_ints(r, {&nhrs, &ncalm, &nmiss, &years}))) return s;
        if (!valid_count(nhrs) || !valid_count(ncalm) || !valid_count(nmiss) || years < 0 ||
            years > kMaxCount || (design_mode() && NHIVAL > 0 && years != NUMYRS))
            return ReadStatus::Error;
        ANN_NHRS = nhrs;
        ANN_NCALM = ncalm;
        ANN_NMISS = nmiss;
        NUMYRS = years;
        if (!step(get_block(r, ANNVAL, I3{nr, ng, nt}))) return s;
        if (DO_PERIOD && DO_MULTYEAR) {
            // Each year averages its own hours; the ten highest PERIOD values
            // carry over from year to year.
            ANNVAL.fill(0.0);
            ANN_NHRS = ANN_NCALM = ANN_NMISS = 0;
            if (!step(get_block(r, AMXVAL, I3{10, ng, nt})) ||
                !step(get_block(r, IMCXLOC, I3{10, ng, nt})))
                return s;
            if (!valid_receptors(IMCXLOC)) return ReadStatus::Error;
        }
        if (DO_ANNUAL && !DO_PERIOD && !step(get_block(r, SUMANN, I3{nr, ng, nt}))) return s;
        if (SCIM) {
            int all = 0;
            if (!step(get_ints(r, {&all}))) return s;
            if (!valid_count(all)) return ReadStatus::Error;
            ANN_NHRSALL = all;
        }
    }
    return ReadStatus::Ok;
}

namespace {

// The file a save name stands for: symbolic links are followed to their
// target, which may not exist yet. Empty on a loop of links.
std::filesystem::path save_target(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path p = name;
    std::error_code ec;
    for (int depth = 0; depth < 40; ++depth) {
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return {};
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return {};
}

std::filesystem::path directory_of(const std::filesystem::path& p) {
    return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}

}  // namespace

bool save_name_usable(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path target = save_target(name);
    if (target.empty()) return false;
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    if (ec && st.type() != fs::file_type::not_found) return false;
    // The dump is written beside the file and renamed over it.
    if (::access(directory_of(target).c_str(), W_OK | X_OK) != 0) return false;
    if (!fs::exists(st)) return true;
    return fs::is_regular_file(st) && ::access(target.c_str(), W_OK) == 0;
}

DumpStatus write_dump(const std::string& path) {
    namespace fs = std::filesystem;
    // Only a regular file (or none) is replaced; a link is kept and its
    // target replaced.
    const fs::path target = save_target(path);
    if (target.empty()) return DumpStatus::OpenFailed;
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    if (ec && st.type() != fs::file_type::not_found) return DumpStatus::OpenFailed;
    const bool exists = fs::exists(st);
    if (exists && !fs::is_regular_file(st)) return DumpStatus::OpenFailed;

    // A new file of its own beside the target, with the target's permissions
    // (or those of a newly created file).
    std::string temp = (directory_of(target) / (target.filename().string() + ".korvan-part-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return DumpStatus::OpenFailed;
    mode_t mode = 0;
    if (exists) {
        mode = static_cast<mode_t>(st.permissions() & fs::perms::mask);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = static_cast<mode_t>(0666 & ~mask);
    }
    const bool moded = ::fchmod(fd, mode) == 0;
    ::close(fd);
    bool ok = false;
    bool opened = false;
    if (moded) {
        RecordWriter w;
        opened = w.open(temp);
        if (opened) {
            ok = write_records(w);
            ok = w.close() && ok;
        }
    }
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    if (!opened) return DumpStatus::OpenFailed;
    return ok ? DumpStatus::Ok : DumpStatus::WriteFailed;
}

}  // namespace restart_detail

void RSINIT() {
    constexpr std::string_view MODNAM = "RSINIT";
    using restart_detail::ReadStatus;
    if (ISROOT) {
        RecordReader r;
        ReadStatus s = ReadStatus::Error;
        int date = 0;
        int hours = 0;
        if (r.open(std::string(unit(UNIT_INIT).path()))) s = restart_detail::read_date(r, date, hours);
        bool go = s == ReadStatus::Ok;
        if (go) {
            KURDAT4 = date;
            HRSPROC = hours;
            const int h = restart_detail::next_hour(date);
            if (!DO_MULTYEAR) {
                if (STARTEND_GIVEN && h < ISDATE) {
                    ERRHDL(PWAY, MODNAM, "E", "484", "STARTEND");
                    RUNERR = true;
                    go = false;
                } else {
                    ISDATE = h;
                }
            } else if (STARTEND_GIVEN) {
                if (h < ISDATE) {
                    ERRHDL(PWAY, MODNAM, "W", "485", "STARTEND");
                } else if (h > ISDATE) {
                    ERRHDL(PWAY, MODNAM, "E", "486", fmt("(I8.8)", h % 100000000).front());
                    RUNERR = true;
                    go = false;
                }
            } else {
                ISDATE = h;
            }
        }
        if (go) s = restart_detail::read_results(r);
        // The continued result files lose their later records only now that
        // the restart file is accepted.
        if (go && s == ReadStatus::Ok) CUT_RESUMED_RESULT_FILES();
        if (s != ReadStatus::Ok) {
            ERRHDL(PWAY, MODNAM, "E", s == ReadStatus::End ? "580" : "510", "INITFILE");
            RUNERR = true;
        }
    }
    // The root's refusal travels first, so that on a file it cannot take no
    // process waits for arrays that will not come.
    MPIBCASTRSINIT(ISROOT && (RUNERR || FATAL));
    MPIREDUCEFATAL();
    MPIREDUCERUNERR();
}

void RSDUMP() {
    constexpr std::string_view MODNAM = "RSDUMP";
    MPIREDUCERSDUMP();
    if (!ISROOT) return;
    ++SAVEFILE_NDUMPS;
    if (DO_MONTH && !MONTHEND) return;
    // The result files hold every record up to the dump.
    flush_result_files();
    const std::string name1(rtrim(SAVEFILE_NAME1));
    const std::string name2(rtrim(SAVEFILE_NAME2));
    const bool first = name1 == name2 || SAVEFILE_NDUMPS % 2 == 1;
    const restart_detail::DumpStatus d = restart_detail::write_dump(first ? name1 : name2);
    if (d != restart_detail::DumpStatus::Ok) {
        ERRHDL(PWAY, MODNAM, "E", d == restart_detail::DumpStatus::OpenFailed ? "500" : "520",
               "SAVEFILE");
        RUNERR = true;
    }
}

}  // namespace korvan
