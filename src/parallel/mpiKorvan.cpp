#include "parallel/mpiKorvan.h"

#include <mpi.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "common/console.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/messages.h"
#include "parallel/mpiUtils.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/hourly_emis.h"
#include "state/long_term_results.h"
#include "state/message_state.h"
#include "state/maxdaily_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/mpikorvanvars.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// Message tags of the exchanges.
constexpr int TAG_ANNVAL = 1;
constexpr int TAG_AVEVAL = 2;
constexpr int TAG_MSGCOUNT = 4;
constexpr int TAG_MSGKEYS = 5;
constexpr int TAG_MSGTEXT = 6;
constexpr int TAG_SHVALS = 7;
constexpr int TAG_SUMANN = 8;
constexpr int TAG_FLAG = 9;     // a process's flag at an agreement of the hour loop
constexpr int TAG_VERDICT = 10; // the root's answer to it

constexpr int BARRIER_HOURS = 720;     // modelled hours between two barriers
constexpr std::size_t MSG_LEN = 86;    // a message scratch record
constexpr std::int64_t MPI_PIECE = 1 << 30;  // largest count of one MPI call

// One element per process, 1 where `flag` is set on that process, after the
// all-process maximum.
std::vector<int> flags_by_process(bool flag) {
    std::vector<int> work(static_cast<std::size_t>(PROCCOUNT > 0 ? PROCCOUNT : 0), 0);
    if (flag && PROCINDEX >= 0 && PROCINDEX < PROCCOUNT)
        work[static_cast<std::size_t>(PROCINDEX)] = 1;
    MPIALLREDUCE_MAXINTEGERARRAY(work.data(), static_cast<int>(work.size()));
    return work;
}

std::string rank_detail(int rank) {
    return fmt("(I4)", rank).front();
}

// ---- Receptor dealing -------------------------------------------------------

void receptor_line(const char* lead, int rank, int count, int first, int last) {
    const std::string head = std::string("('") + lead + "Process ',I3,' receptors: Count=',I6,"
                             "' of Total=',I6";
    if (count > 0) {
        console_write(fmt(head + ",', First=',I6,', Last=',I6)", rank, count, NUMREC, first, last));
    } else {
        console_write(fmt(head + ")", rank, 0, NUMREC));
    }
}

// A dealing array that cannot be made: an error on this process, which the
// error check after set-up makes every process see; the process then holds
// no receptors.
void dealing_failed(const char* name, std::int64_t elements) {
    const double kb = static_cast<double>(elements) * 4.0 / 1024.0;
    ERRHDL("MP", name, "E", "903", fmt("(F8.1)", kb).front());
    RUNERR = true;
    NRECPROC = 0;
    RECLIST.deallocate();
}

// The processes that compute receptors: all, or all but the root with the
// dispatcher. Receptor i goes to rank (i - 1) mod `count` + `first_rank`.
struct Workers {
    int count = 1;
    int first_rank = 0;
};

Workers computing_processes() {
    // The receptor of an event is computed by the root, whose report is the
    // one kept: event values are not exchanged.
    const bool dispatch = rootDispatcher && PROCCOUNT > 1 && !EVENTRUN;
    Workers w;
    w.count = std::max(dispatch ? PROCCOUNT - 1 : PROCCOUNT, 1);
    w.first_rank = dispatch ? 1 : 0;
    return w;
}

// The per-receptor work arrays must hold a row for every receptor of the
// dealing; they were sized for the dealing of all receptors of the pre-scan.
template <int R>
void check_local_rows(const char* name, const Array<double, R>& a) {
    if (a.allocated() && a.extent(1) < NRECPROC)
        internal_error(name, "fewer local receptor rows than receptors dealt");
}

// RECLOCAL from RECLIST: the position of each receptor this process holds.
void map_local_receptors() {
    const int nrec = NUMREC > 0 ? NUMREC : 0;
    RECLOCAL.deallocate();
    if (!RECLOCAL.allocate(nrec)) {
        dealing_failed("RECLOCAL", nrec);
        return;
    }
    for (int k = 1; k <= NRECPROC; ++k) RECLOCAL(RECLIST(k)) = k;
    check_local_rows("CHI", CHI);
    check_local_rows("HCEN_RS", HCEN_RS);
    check_local_rows("HPEN_RS", HPEN_RS);
    check_local_rows("UEFF_RS", UEFF_RS);
    check_local_rows("UPEN_RS", UPEN_RS);
    check_local_rows("FOPT_RS", FOPT_RS);
    check_local_rows("PSDCHI_A", PSDCHI_A);
    check_local_rows("PSDCHI_B", PSDCHI_B);
}

// ---- Row gathers ------------------------------------------------------------

// A result array seen as rows (receptors, its first index) and columns (all
// its other indices together): element (r, c) lies at c * rows + r - 1.
struct Rows {
    double* data = nullptr;
    std::int64_t rows = 0;
    std::int64_t cols = 0;
};

template <int R>
Rows rows_of(Array<double, R>& a) {
    Rows v;
    v.data = a.data();
    v.rows = a.extent(1);
    v.cols = v.rows > 0 ? static_cast<std::int64_t>(a.size()) / v.rows : 0;
    return v;
}

void send_reals(const double* buf, std::int64_t n, int tag) {
    for (std::int64_t at = 0; at < n; at += MPI_PIECE) {
        const int count = static_cast<int>(std::min(MPI_PIECE, n - at));
        MPIERRCODE = MPI_Send(buf + at, count, MPI_DOUBLE, 0, tag, MPI_COMM_WORLD);
    }
}

void recv_reals(double* buf, std::int64_t n, int rank, int tag, MPI_Comm comm = MPI_COMM_WORLD) {
    for (std::int64_t at = 0; at < n; at += MPI_PIECE) {
        const int count = static_cast<int>(std::min(MPI_PIECE, n - at));
        MPIERRCODE = MPI_Recv(buf + at, count, MPI_DOUBLE, rank, tag, comm, MPI_STATUS_IGNORE);
    }
}

// This process's rows of v (the whole buffer of RECCHUNK rows, zero beyond
// its count) into buf.
void pack_own_rows(Rows v, double* buf) {
    const std::int64_t chunk = RECCHUNK;
    for (std::int64_t c = 0; c < v.cols; ++c) {
        const double* from = v.data + c * v.rows - 1;
        double* to = buf + c * chunk;
        for (int k = 1; k <= NRECPROC; ++k) to[k - 1] = from[RECLIST(k)];
        for (std::int64_t k = NRECPROC; k < chunk; ++k) to[k] = 0.0;
    }
}

// The root puts the rows of the process of rank p, received in buf, in the
// places of their receptors.
void unpack_rows(Rows v, const double* buf, int p) {
    const std::int64_t chunk = RECCHUNK;
    // Before the first dealing (RECCHUNK 0) nothing travels.
    const int count = PROCNRECS.allocated() ? PROCNRECS(p + 1) : 0;
    for (std::int64_t c = 0; c < v.cols; ++c) {
        double* to = v.data + c * v.rows - 1;
        const double* from = buf + c * chunk;
        for (int k = 1; k <= count; ++k) to[PROCRECS(p + 1, k)] = from[k - 1];
    }
}

// Every process but the root sends the rows of its own receptors (the whole
// buffer of RECCHUNK rows, zero beyond its count); the root puts each
// process's rows in the places of their receptors. The root's own rows and
// the other processes' arrays are left as they are. `buf` holds RECCHUNK rows
// of v.cols columns.
void gather_owner_rows(const char* name, Rows v, double* buf, int tag) {
    if (NUMREC > v.rows) internal_error(name, "fewer rows than receptors in a gather");
    const std::int64_t chunk = RECCHUNK;
    const std::int64_t n = chunk * v.cols;
    if (ISROOT) {
        for (int p = 1; p < PROCCOUNT; ++p) {
            recv_reals(buf, n, p, tag);
            unpack_rows(v, buf, p);
        }
    } else {
        pack_own_rows(v, buf);
        send_reals(buf, n, tag);
    }
}

// A gather buffer that could not be made on some processes: E903 there, with
// the array's name and the buffer's size; RUNERR on every process, and the
// others record E902 for each failing process, so that no process goes on
// with incomplete results. Collective; true when every process has its buffer.
bool buffers_agreed(bool made, const char* name, std::int64_t elements) {
    if (!made) {
        const double kb = static_cast<double>(elements) * 8.0 / 1024.0;
        ERRHDL("MP", name, "E", "903", fmt("(F8.1)", kb).front());
        RUNERR = true;
    }
    const std::vector<int> failed = flags_by_process(!made);
    if (std::find(failed.begin(), failed.end(), 1) == failed.end()) return true;
    if (made) {
        for (int i = 1; i <= static_cast<int>(failed.size()); ++i) {
            if (failed[static_cast<std::size_t>(i - 1)] != 1) continue;
            ERRHDL("MP", "ReducR", "E", "902", rank_detail(i - 1));
            if (ISROOT)
                console_write(fmt("(1X,'*** Run Error Occurred in MPI Process ',I4)", i - 1));
        }
        RUNERR = true;
    }
    return false;
}

// The gather of a result array through a buffer kept until the next dealing.
template <int R>
void gather_kept(const char* name, Array<double, R>& values, Array<double, R>& buf, int tag) {
    if (!values.allocated() || PROCCOUNT == 1) return;
    if (!buf.allocated()) {
        bool made;
        if constexpr (R == 4) {
            made = buf.allocate(RECCHUNK, values.extent(2), values.extent(3), values.extent(4));
        } else {
            made = buf.allocate(RECCHUNK, values.extent(2), values.extent(3));
        }
        const Rows v = rows_of(values);
        if (!buffers_agreed(made, name, static_cast<std::int64_t>(RECCHUNK) * v.cols)) {
            buf.deallocate();
            return;
        }
    }
    gather_owner_rows(name, rows_of(values), buf.data(), tag);
}

// The gather of a result array through a buffer made for the call.
template <int R>
void gather_once(const char* name, Array<double, R>& values, int tag) {
    if (!values.allocated() || PROCCOUNT == 1) return;
    const Rows v = rows_of(values);
    const std::int64_t n = static_cast<std::int64_t>(RECCHUNK) * v.cols;
    std::vector<double> buf;
    bool made = true;
    try {
        buf.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        made = false;
    } catch (const std::length_error&) {
        made = false;
    }
    if (!buffers_agreed(made, name, n)) return;
    gather_owner_rows(name, v, buf.data(), tag);
}

// ---- Message merge ----------------------------------------------------------

// A receptor message on its way to the root's summary, with the key that
// places it where one process would have reported it: the receptor loop, the
// receptor, then the process and the record's position there.
struct LocalMessage {
    long long section = 0;
    int irec = 0;
    int proc = 0;
    long long ordinal = 0;
    std::string text;
};

bool key_less(const LocalMessage& a, const LocalMessage& b) {
    if (a.section != b.section) return a.section < b.section;
    if (a.irec != b.irec) return a.irec < b.irec;
    if (a.proc != b.proc) return a.proc < b.proc;
    return a.ordinal < b.ordinal;
}

// This process's scratch records, each cut or padded to the record length.
std::vector<std::string> scratch_records() {
    FileUnit& u = unit(UNIT_MSGTMP);
    std::vector<std::string> lines;
    if (!u.is_open()) return lines;
    u.flush();
    u.rewind();
    for (std::string l; u.read(l);) lines.push_back(fixed(l, MSG_LEN));
    u.to_end();
    return lines;
}

// The receptor messages among the records; none when the records and their
// stamps do not match (a record written past the message handler).
std::vector<LocalMessage> local_messages(const std::vector<std::string>& lines) {
    std::vector<LocalMessage> out;
    if (lines.size() != MSGSTAMPS.size()) return out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MessageStamp& s = MSGSTAMPS[i];
        if (!s.local) continue;
        out.push_back({s.section, s.irec, PROCINDEX, static_cast<long long>(i), lines[i]});
    }
    return out;
}

void send_messages(const std::vector<LocalMessage>& msgs) {
    int count = static_cast<int>(msgs.size());
    MPIERRCODE = MPI_Send(&count, 1, MPI_INT, 0, TAG_MSGCOUNT, MPI_COMM_WORLD);
    if (count == 0) return;
    std::vector<double> keys;
    std::vector<int> codes;
    keys.reserve(msgs.size() * 3);
    codes.reserve(msgs.size() * MSG_LEN);
    for (const LocalMessage& m : msgs) {
        keys.push_back(static_cast<double>(m.section));
        keys.push_back(static_cast<double>(m.irec));
        keys.push_back(static_cast<double>(m.ordinal));
        for (char ch : m.text) codes.push_back(static_cast<unsigned char>(ch));
    }
    MPIERRCODE = MPI_Send(keys.data(), static_cast<int>(keys.size()), MPI_DOUBLE, 0, TAG_MSGKEYS,
                          MPI_COMM_WORLD);
    MPIERRCODE = MPI_Send(codes.data(), static_cast<int>(codes.size()), MPI_INT, 0, TAG_MSGTEXT,
                          MPI_COMM_WORLD);
}

void receive_messages(int rank, std::vector<LocalMessage>& into) {
    int count = 0;
    MPIERRCODE =
        MPI_Recv(&count, 1, MPI_INT, rank, TAG_MSGCOUNT, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (count <= 0) return;
    const std::size_t n = static_cast<std::size_t>(count);
    std::vector<double> keys(n * 3);
    std::vector<int> codes(n * MSG_LEN);
    MPIERRCODE = MPI_Recv(keys.data(), static_cast<int>(keys.size()), MPI_DOUBLE, rank,
                          TAG_MSGKEYS, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    MPIERRCODE = MPI_Recv(codes.data(), static_cast<int>(codes.size()), MPI_INT, rank,
                          TAG_MSGTEXT, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    for (std::size_t i = 0; i < n; ++i) {
        LocalMessage m;
        m.section = static_cast<long long>(keys[3 * i]);
        m.irec = static_cast<int>(keys[3 * i + 1]);
        m.ordinal = static_cast<long long>(keys[3 * i + 2]);
        m.proc = rank;
        m.text.resize(MSG_LEN);
        for (std::size_t c = 0; c < MSG_LEN; ++c)
            m.text[c] = static_cast<char>(codes[i * MSG_LEN + c]);
        into.push_back(std::move(m));
    }
}

}  // namespace

// ---- Receptor dealing -------------------------------------------------------

int MPILOCALRECEPTORROWS(int nrec) {
    const Workers w = computing_processes();
    const int rank = PROCINDEX - w.first_rank;
    int held = 0;
    if (nrec > 0 && rank >= 0 && rank < w.count)
        held = nrec / w.count + (rank < nrec % w.count ? 1 : 0);
    return std::max(held, 1);
}

void MPIINITIALIZEKORVAN() {
    SINGLEREC = false;
    MPICALCRECEPTORRANGE();
}

void MPICALCRECEPTORRANGE() {
    if (NUMREC == LASTSPLIT && SINGLEREC == LASTSINGLE) return;
    AVEBUF.deallocate();
    ANNBUF.deallocate();
    const int nrec = NUMREC > 0 ? NUMREC : 0;

    if (SINGLEREC) {
        RECCHUNK = 1;
        NRECPROC = 1;
        if (RECLIST.allocate(1)) {
            RECLIST(1) = 1;
        } else {
            dealing_failed("RECLIST", 1);
        }
    } else {
        const Workers workers = computing_processes();
        const int w = workers.count;
        const int first_rank = workers.first_rank;
        RECCHUNK = nrec / w + (nrec % w != 0 ? 1 : 0);
        NRECPROC = 0;
        if (!RECLIST.allocate(RECCHUNK)) dealing_failed("RECLIST", RECCHUNK);
        bool table = false;
        PROCNRECS.deallocate();
        PROCRECS.deallocate();
        if (ISROOT) {
            table = PROCNRECS.allocate(PROCCOUNT) && PROCRECS.allocate(PROCCOUNT, RECCHUNK);
            if (!table) {
                PROCNRECS.deallocate();
                PROCRECS.deallocate();
                dealing_failed("PROCRECS", static_cast<std::int64_t>(PROCCOUNT) * RECCHUNK);
            }
        }
        for (int i = 1; i <= nrec; ++i) {
            const int owner = (i - 1) % w + first_rank;
            if (owner == PROCINDEX && RECLIST.allocated()) RECLIST(++NRECPROC) = i;
            if (table) {
                int& count = PROCNRECS(owner + 1);
                PROCRECS(owner + 1, ++count) = i;
            }
        }
    }
    map_local_receptors();
    LASTSPLIT = NUMREC;
    LASTSINGLE = SINGLEREC;

    receptor_line("", PROCINDEX, NRECPROC, NRECPROC > 0 ? RECLIST(1) : 0,
                  NRECPROC > 0 ? RECLIST(NRECPROC) : 0);
    if (ISROOT && !SINGLEREC && PROCNRECS.allocated()) {
        for (int p = 0; p < PROCCOUNT; ++p) {
            const int count = PROCNRECS(p + 1);
            receptor_line("From Root: ", p, count, count > 0 ? PROCRECS(p + 1, 1) : 0,
                          count > 0 ? PROCRECS(p + 1, count) : 0);
        }
    }
}

// ---- Receptor loops and their messages ---------------------------------------

void MPIBEGINRECEPTORS() {
    ++RECSECTION;
    INRECSECTION = true;
}

void MPIENDRECEPTORS() {
    INRECSECTION = false;
}

void MPINOTEMESSAGE() {
    if (MSGMERGED) return;
    MSGSTAMPS.push_back({RECSECTION, INRECSECTION ? IREC : 0, INRECSECTION});
}

void MPIMERGEMESSAGES() {
    if (MSGMERGED) return;
    MSGMERGED = true;
    if (PROCCOUNT == 1) {
        MSGSTAMPS.clear();
        return;
    }
    const std::vector<std::string> lines = scratch_records();
    const bool stamped = lines.size() == MSGSTAMPS.size();
    std::vector<LocalMessage> locals = local_messages(lines);
    if (ISNOTROOT) {
        send_messages(locals);
        MSGSTAMPS.clear();
        return;
    }

    const std::size_t own = locals.size();
    for (int p = 1; p < PROCCOUNT; ++p) receive_messages(p, locals);
    if (locals.size() == own) {
        MSGSTAMPS.clear();
        return;
    }
    std::stable_sort(locals.begin(), locals.end(), key_less);

    // The root's other records keep their order; the receptor messages of a
    // loop go after the records made before the loop began.
    std::vector<std::string> merged;
    merged.reserve(lines.size() + locals.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (stamped) {
            const MessageStamp& s = MSGSTAMPS[i];
            if (s.local) continue;
            while (next < locals.size() && locals[next].section <= s.section)
                merged.push_back(locals[next++].text);
        }
        merged.push_back(lines[i]);
    }
    while (next < locals.size()) merged.push_back(locals[next++].text);
    MSGSTAMPS.clear();

    FileUnit& u = unit(UNIT_MSGTMP);
    const std::string path = u.path();
    u.close();
    if (!u.open(path, OpenMode::Replace)) return;
    u.write(merged);
}

// ---- Result exchanges -------------------------------------------------------

// ---- Hour-loop agreements and run-ahead ---------------------------------------

namespace {

// What a process writes and reports after the hour loop ends depends, of all
// that an hour changes, only on these: its message, report and summary files,
// the message stamps, the error flags and count, the record number and pathway
// that messages carry, and the totals of the message summary.
struct HourState {
    long long messages = -1;
    long long report = -1;
    long long summary = -1;
    std::size_t stamps = 0;
    long long section = 0;
    bool fatal = false;
    bool runerr = false;
    int fatalcount = 0;
    int lineno = 0;
    int hrsproc = 0;
    int pageno = 0;
    int pagenosum = 0;
    double prectot = 0.0;
    std::string pway;  // two characters: no allocation
};

void keep_state(HourState& s) {
    s.messages = unit(UNIT_MSGTMP).written_length();
    s.report = unit(UNIT_OUT).written_length();
    s.summary = unit(UNIT_SUMM).written_length();
    s.stamps = MSGSTAMPS.size();
    s.section = RECSECTION;
    s.fatal = FATAL;
    s.runerr = RUNERR;
    s.fatalcount = FATALCOUNT;
    s.lineno = LINENO;
    s.hrsproc = HRSPROC;
    s.pageno = PAGENO;
    s.pagenosum = PAGENOSUM;
    s.prectot = PRECTOT;
    s.pway = PWAY;
}

void cut_back(int number, long long length) {
    FileUnit& u = unit(number);
    if (length < 0 || !u.is_open()) return;
    if (u.written_length() != length && !u.cut_to(length))
        internal_error("MPIHOURAGREE", "a file could not be cut back to an agreement");
}

void restore_state(const HourState& s) {
    cut_back(UNIT_MSGTMP, s.messages);
    cut_back(UNIT_OUT, s.report);
    cut_back(UNIT_SUMM, s.summary);
    if (MSGSTAMPS.size() > s.stamps) MSGSTAMPS.resize(s.stamps);
    RECSECTION = s.section;
    INRECSECTION = false;
    FATAL = s.fatal;
    RUNERR = s.runerr;
    FATALCOUNT = s.fatalcount;
    LINENO = s.lineno;
    HRSPROC = s.hrsproc;
    PAGENO = s.pageno;
    PAGENOSUM = s.pagenosum;
    PRECTOT = s.prectot;
    PWAY = s.pway;
}

// The run-ahead of one hour loop. Agreement i (from 0) uses slot i % ahead.
struct HourWindow {
    bool on = false;
    bool stopped = false;         // a stop is known: the loop ends at the next agreement
    MPI_Comm comm = MPI_COMM_NULL;
    long long ahead = 0;          // agreements a process may run ahead of the root
    long long issued = 0;         // agreements reached
    long long settled = 0;        // of them, those whose answer is known (non-root)
    long long sent = 0;           // hourly rows sent (non-root) or received (root)
    std::int64_t rows_n = 0;      // reals of one hour's rows
    // Each of `ahead` slots; made before the loop, so the hours allocate nothing.
    std::vector<int> flag;
    std::vector<int> verdict;
    std::vector<MPI_Request> flag_req;
    std::vector<MPI_Request> verdict_req;
    std::vector<HourState> state;
    std::vector<MPI_Request> answer_req;  // root: (ahead, PROCCOUNT - 1)
    std::vector<double> rows;             // non-root: `ahead` buffers of rows_n reals
    std::vector<MPI_Request> rows_req;

    std::size_t slot(long long i) const { return static_cast<std::size_t>(i % ahead); }
};

HourWindow& window() {
    static HourWindow w;
    return w;
}

bool exchanges_only_at_gather() {
    if (HRLYEMIS || BGHRLY || O3FILEON || DO_SAVEFILE) return false;
    if (EVALFILE_SEL.allocated())
        for (std::size_t i = 0; i < EVALFILE_SEL.size(); ++i)
            if (EVALFILE_SEL.data()[i]) return false;
    return true;
}

// The oldest unanswered agreement's answer has arrived: a stop returns the
// process to its state there.
bool take_oldest_answer(HourWindow& w) {
    const std::size_t slot = w.slot(w.settled);
    ++w.settled;
    if (w.verdict[slot] == 0) return false;
    restore_state(w.state[slot]);
    w.stopped = true;
    return true;
}

// Waits for every unanswered agreement, oldest first; true at a stop.
bool settle(HourWindow& w) {
    if (w.stopped) return true;
    while (w.settled < w.issued) {
        const std::size_t slot = w.slot(w.settled);
        MPIERRCODE = MPI_Wait(&w.verdict_req[slot], MPI_STATUS_IGNORE);
        if (take_oldest_answer(w)) return true;
    }
    return false;
}

bool root_agreement(HourWindow& w, bool flag) {
    const std::size_t slot = w.slot(w.issued);
    int any = flag ? 1 : 0;
    for (int p = 1; p < PROCCOUNT; ++p) {
        int f = 0;
        MPIERRCODE = MPI_Recv(&f, 1, MPI_INT, p, TAG_FLAG, w.comm, MPI_STATUS_IGNORE);
        if (f != 0) any = 1;
    }
    MPI_Request* answers = w.answer_req.data() + slot * static_cast<std::size_t>(PROCCOUNT - 1);
    MPIERRCODE = MPI_Waitall(PROCCOUNT - 1, answers, MPI_STATUSES_IGNORE);
    w.verdict[slot] = any;
    for (int p = 1; p < PROCCOUNT; ++p)
        MPIERRCODE = MPI_Isend(&w.verdict[slot], 1, MPI_INT, p, TAG_VERDICT, w.comm, &answers[p - 1]);
    ++w.issued;
    return any != 0;
}

bool worker_agreement(HourWindow& w, bool flag) {
    if (w.stopped) return true;
    const std::size_t slot = w.slot(w.issued);
    // The slot's earlier agreement is answered, so its messages are done.
    MPIERRCODE = MPI_Wait(&w.flag_req[slot], MPI_STATUS_IGNORE);
    keep_state(w.state[slot]);
    w.flag[slot] = flag ? 1 : 0;
    MPIERRCODE = MPI_Isend(&w.flag[slot], 1, MPI_INT, 0, TAG_FLAG, w.comm, &w.flag_req[slot]);
    MPIERRCODE = MPI_Irecv(&w.verdict[slot], 1, MPI_INT, 0, TAG_VERDICT, w.comm, &w.verdict_req[slot]);
    ++w.issued;
    // A flag of its own makes this agreement a stop, unless an earlier one is.
    if (flag) return settle(w);
    // The answers that have come, then as many as the window needs.
    while (w.settled < w.issued) {
        const std::size_t oldest = w.slot(w.settled);
        int done = 0;
        MPIERRCODE = MPI_Test(&w.verdict_req[oldest], &done, MPI_STATUS_IGNORE);
        if (done == 0) break;
        if (take_oldest_answer(w)) return true;
    }
    while (w.issued - w.settled >= w.ahead) {
        const std::size_t oldest = w.slot(w.settled);
        MPIERRCODE = MPI_Wait(&w.verdict_req[oldest], MPI_STATUS_IGNORE);
        if (take_oldest_answer(w)) return true;
    }
    return false;
}

}  // namespace

void MPIHOURSTART() {
    HourWindow& w = window();
    w = HourWindow{};
    if (PROCCOUNT == 1) return;
    const std::int64_t cols =
        AVEVAL.allocated() && AVEVAL.extent(1) > 0
            ? static_cast<std::int64_t>(AVEVAL.size()) / AVEVAL.extent(1)
            : 0;
    w.rows_n = static_cast<std::int64_t>(RECCHUNK) * cols;
    const bool can = exchanges_only_at_gather() && w.rows_n < MPI_PIECE;
    if (MPIANYTRUE(!can)) return;
    // rows_n is the same on every process, and so is the window.
    w.ahead = run_ahead_window(w.rows_n);
    const auto slots = static_cast<std::size_t>(w.ahead);
    bool made = true;
    try {
        w.flag.assign(slots, 0);
        w.verdict.assign(slots, 0);
        w.flag_req.assign(slots, MPI_REQUEST_NULL);
        w.verdict_req.assign(slots, MPI_REQUEST_NULL);
        w.state.assign(slots, HourState{});
        w.rows_req.assign(slots, MPI_REQUEST_NULL);
        if (ISROOT) {
            w.answer_req.assign(slots * static_cast<std::size_t>(PROCCOUNT - 1), MPI_REQUEST_NULL);
        } else {
            w.rows.assign(slots * static_cast<std::size_t>(w.rows_n), 0.0);
        }
    } catch (const std::bad_alloc&) {
        made = false;
    } catch (const std::length_error&) {
        made = false;
    }
    // Without the room to run ahead every process waits at every agreement.
    if (MPIANYTRUE(!made)) {
        w = HourWindow{};
        return;
    }
    MPIERRCODE = MPI_Comm_dup(MPI_COMM_WORLD, &w.comm);
    w.on = true;
}

bool MPIHOURAGREE(bool flag) {
    HourWindow& w = window();
    if (!w.on) return MPIANYTRUE(flag);
    return ISROOT ? root_agreement(w, flag) : worker_agreement(w, flag);
}

void MPIHOUREND() {
    HourWindow& w = window();
    if (!w.on) return;
    if (ISNOTROOT) settle(w);
    // The root answers the agreements and takes the rows that the others
    // reached beyond its last one.
    std::vector<long long> counts(static_cast<std::size_t>(2 * PROCCOUNT), 0);
    const long long mine[2] = {w.issued, w.sent};
    MPIERRCODE = MPI_Gather(mine, 2, MPI_LONG_LONG, counts.data(), 2, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
    if (ISROOT) {
        for (std::size_t k = 0; k < w.answer_req.size(); ++k)
            MPIERRCODE = MPI_Wait(&w.answer_req[k], MPI_STATUS_IGNORE);
        std::vector<double> scratch(static_cast<std::size_t>(w.rows_n));
        for (int p = 1; p < PROCCOUNT; ++p) {
            const std::size_t at = static_cast<std::size_t>(2 * p);
            for (long long i = w.issued; i < counts[at]; ++i) {
                int f = 0;
                int none = 0;
                MPIERRCODE = MPI_Recv(&f, 1, MPI_INT, p, TAG_FLAG, w.comm, MPI_STATUS_IGNORE);
                MPIERRCODE = MPI_Send(&none, 1, MPI_INT, p, TAG_VERDICT, w.comm);
            }
            for (long long i = w.sent; i < counts[at + 1]; ++i)
                recv_reals(scratch.data(), w.rows_n, p, TAG_AVEVAL, w.comm);
        }
    } else {
        for (std::size_t k = 0; k < w.flag_req.size(); ++k) {
            MPIERRCODE = MPI_Wait(&w.flag_req[k], MPI_STATUS_IGNORE);
            MPIERRCODE = MPI_Wait(&w.verdict_req[k], MPI_STATUS_IGNORE);
            MPIERRCODE = MPI_Wait(&w.rows_req[k], MPI_STATUS_IGNORE);
        }
    }
    MPIERRCODE = MPI_Comm_free(&w.comm);
    w = HourWindow{};
}

void MPIREDUCEHRLOOP() {
    HourWindow& w = window();
    if (!w.on) {
        gather_kept("AVEVAL", AVEVAL, AVEBUF, TAG_AVEVAL);
        if (HRSPROC % BARRIER_HOURS == 0) MPIERRCODE = MPI_Barrier(MPI_COMM_WORLD);
        return;
    }
    if (AVEVAL.allocated()) {
        if (!AVEBUF.allocated()) {
            // Before an exchange of all processes, a process that runs ahead
            // makes sure the root has come as far: else its loop ends at the
            // next agreement.
            if (ISNOTROOT && settle(w)) return;
            const bool made =
                AVEBUF.allocate(RECCHUNK, AVEVAL.extent(2), AVEVAL.extent(3), AVEVAL.extent(4));
            if (!buffers_agreed(made, "AVEVAL", w.rows_n)) {
                AVEBUF.deallocate();
                return;
            }
        }
        const Rows v = rows_of(AVEVAL);
        if (NUMREC > v.rows) internal_error("AVEVAL", "fewer rows than receptors in a gather");
        if (ISROOT) {
            for (int p = 1; p < PROCCOUNT; ++p) {
                recv_reals(AVEBUF.data(), w.rows_n, p, TAG_AVEVAL, w.comm);
                unpack_rows(v, AVEBUF.data(), p);
            }
        } else {
            const std::size_t slot = w.slot(w.sent);
            if (w.rows_req[slot] != MPI_REQUEST_NULL) {
                // The root takes the slot's rows once it has reached their
                // hour, which it has when it has answered all agreements so far.
                int done = 0;
                MPIERRCODE = MPI_Test(&w.rows_req[slot], &done, MPI_STATUS_IGNORE);
                if (done == 0) {
                    if (settle(w)) return;
                    MPIERRCODE = MPI_Wait(&w.rows_req[slot], MPI_STATUS_IGNORE);
                }
            }
            double* buf = w.rows.data() + slot * static_cast<std::size_t>(w.rows_n);
            pack_own_rows(v, buf);
            MPIERRCODE = MPI_Isend(buf, static_cast<int>(w.rows_n), MPI_DOUBLE, 0, TAG_AVEVAL,
                                   w.comm, &w.rows_req[slot]);
        }
        ++w.sent;
    }
    if (HRSPROC % BARRIER_HOURS == 0) {
        if (ISNOTROOT && settle(w)) return;
        MPIERRCODE = MPI_Barrier(MPI_COMM_WORLD);
    }
}

void MPIREDUCEANNVAL() {
    gather_kept("ANNVAL", ANNVAL, ANNBUF, TAG_ANNVAL);
}

void MPIREDUCEOUTPUT() {
    MPIREDUCEANNVAL();
    gather_once("SHVALS", SHVALS, TAG_SHVALS);
    gather_once("SUMANN", SUMANN, TAG_SUMANN);
}

void MPIREDUCERSDUMP() {
    if (DO_SEASONHR) gather_once("SHVALS", SHVALS, TAG_SHVALS);
    if (DO_PERIOD) {
        MPIREDUCEANNVAL();
    } else if (DO_ANNUAL) {
        MPIREDUCEANNVAL();
        gather_once("SUMANN", SUMANN, TAG_SUMANN);
    }
}

// ---- Restart broadcast ------------------------------------------------------

namespace {

void bcast_ints(int* values, std::int64_t n) {
    for (std::int64_t at = 0; at < n; at += MPI_PIECE) {
        const int count = static_cast<int>(std::min(MPI_PIECE, n - at));
        MPIERRCODE = MPI_Bcast(values + at, count, MPI_INT, 0, MPI_COMM_WORLD);
    }
}

void bcast_reals(double* values, std::int64_t n) {
    for (std::int64_t at = 0; at < n; at += MPI_PIECE) {
        const int count = static_cast<int>(std::min(MPI_PIECE, n - at));
        MPIERRCODE = MPI_Bcast(values + at, count, MPI_DOUBLE, 0, MPI_COMM_WORLD);
    }
}

// Characters travel as one integer code each.
void bcast_chars(char* values, std::int64_t n) {
    std::vector<int> codes(static_cast<std::size_t>(n));
    if (ISROOT)
        for (std::int64_t i = 0; i < n; ++i) codes[i] = static_cast<unsigned char>(values[i]);
    bcast_ints(codes.data(), n);
    if (!ISROOT)
        for (std::int64_t i = 0; i < n; ++i) values[i] = static_cast<char>(codes[i]);
}

// A whole array, when this run has it; every process has the same extents.
template <class T, int R>
void bcast_array(Array<T, R>& a) {
    if (!a.allocated()) return;
    const auto n = static_cast<std::int64_t>(a.size());
    if constexpr (std::is_same_v<T, double>) {
        bcast_reals(a.data(), n);
    } else if constexpr (std::is_same_v<T, char>) {
        bcast_chars(a.data(), n);
    } else {
        bcast_ints(a.data(), n);
    }
}

void bcast_scalars(std::initializer_list<int*> values) {
    std::vector<int> v;
    for (int* p : values) v.push_back(*p);
    bcast_ints(v.data(), static_cast<std::int64_t>(v.size()));
    std::size_t i = 0;
    for (int* p : values) *p = v[i++];
}

}  // namespace

bool MPIBCASTRSINIT(bool refused) {
    if (PROCCOUNT == 1) return refused;
    int stop = refused ? 1 : 0;
    bcast_ints(&stop, 1);
    if (stop != 0) return true;
    bcast_scalars({&KURDAT4, &HRSPROC, &ISDATE, &NHIVAL, &NMXVAL, &NUMREC, &NUMGROUP, &NUMAVPER,
                   &NUMOTYP, &NUMYRS});
    if (NHIVAL > 0) {
        bcast_array(HIVALU);
        bcast_array(HIVALU_DATE);
        bcast_array(HIVALU_FLAG);
        if (PM25_24H || NO2_1HR || SO2_1HR) {
            bcast_array(SUMHNH);
            bcast_array(DAYMAX_RANKED);
            bcast_array(DAYMAX_RANKDATE);
            bcast_array(DAYMAX_BYYEAR);
            bcast_array(DAYMAX_BYYEARDATE);
        }
    }
    if (NMXVAL > 0) {
        bcast_array(MAXTAB_VAL);
        bcast_array(MAXTAB_DATE);
        bcast_array(MAXTAB_REC);
        bcast_array(MAXTAB_FLAG);
    }
    if (DO_SEASONHR) {
        bcast_array(SHVALS);
        bcast_array(SHVALS_NHRS);
        bcast_array(SHVALS_NCALM);
    }
    if (DO_PERIOD || DO_ANNUAL) {
        bcast_scalars({&ANN_NHRS, &ANN_NCALM, &ANN_NMISS, &ANN_NHRSALL});
        bcast_array(ANNVAL);
        if (DO_PERIOD && DO_MULTYEAR) {
            bcast_array(AMXVAL);
            bcast_array(IMCXLOC);
        } else if (DO_ANNUAL && !DO_PERIOD) {
            bcast_array(SUMANN);
        }
    }
    return false;
}

// ---- Error states -----------------------------------------------------------

void MPIREDUCEFATAL() {
    const std::vector<int> work = flags_by_process(FATAL);
    for (int i = 1; i <= static_cast<int>(work.size()); ++i) {
        if (work[static_cast<std::size_t>(i - 1)] != 1) continue;
        FATAL = true;
        ERRHDL("MP", "ReducF", "E", "901", rank_detail(i - 1));
        fmt_write(unit(UNIT_OUT), "(1X,'*** Fatal Error Occurred in MPI Process ',I4)", i - 1);
        if (ISROOT) console_write(fmt("(1X,'*** Fatal Error Occurred in MPI Process ',I4)", i - 1));
    }
}

void MPIREDUCERUNERR() {
    const bool own = RUNERR;
    const std::vector<int> work = flags_by_process(RUNERR);
    if (own) return;
    for (int i = 1; i <= static_cast<int>(work.size()); ++i) {
        if (work[static_cast<std::size_t>(i - 1)] != 1) continue;
        RUNERR = true;
        ERRHDL("MP", "ReducR", "E", "902", rank_detail(i - 1));
        if (ISROOT) console_write(fmt("(1X,'*** Run Error Occurred in MPI Process ',I4)", i - 1));
    }
}

}  // namespace korvan
