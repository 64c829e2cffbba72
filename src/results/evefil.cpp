// The event file of a normal run: the scratch runstream copied with its event
// section filtered, the MAXIFILE threshold events added and the OU section
// appended.
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/messages.h"
#include "results/end_of_run.h"
#include "results/ouset_detail.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/run_flags.h"
#include "state/output_files.h"
#include "state/runstream_state.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr std::string_view EVENTPER_FMT = "('EVENTPER',1X,A10,1X,I3,2X,A8,3X,I8.8,1X,F17.5)";
constexpr std::string_view EVENTLOC_FMT =
    "('EVENTLOC',1X,A10,1X,'XR= ',F15.6,' YR= ',F15.6,3(1X,F10.4))";

// A write layout made fit for reading: Iw.m reads as Iw.
std::string read_layout(std::string_view layout) {
    std::string out;
    for (std::size_t k = 0; k < layout.size(); ++k) {
        out += layout[k];
        const char c = layout[k];
        if (c != 'I' && c != 'i') continue;
        std::size_t j = k + 1;
        while (j < layout.size() && layout[j] >= '0' && layout[j] <= '9') out += layout[j++];
        if (j > k + 1 && j < layout.size() && layout[j] == '.') {
            ++j;
            while (j < layout.size() && layout[j] >= '0' && layout[j] <= '9') ++j;
        }
        // The loop's own increment then resumes at the first character not yet handled.
        k = j - 1;
    }
    return out;
}

bool begins_with(std::string_view line, std::string_view text) {
    // substr clips at the end of the line, so a line shorter than the text compares unequal.
    return line.substr(0, text.size()) == text;
}

// Writes the formatted record after `pad` blanks.
template <class... A>
void write_padded(FileUnit& u, std::size_t pad, std::string_view layout, const A&... values) {
    // The blanks stay outside the layout, so all fields move right together and keep their
    // spacing.
    const std::vector<std::string> r = fmt(layout, values...);
    u.write(std::string(pad, ' ') + (r.empty() ? std::string() : r.front()));
}

}  // namespace

void MXEVNT() {
    constexpr std::string_view MODNAM = "MXEVNT";
    if (ISNOTROOT) return;
    FileUnit& ev = unit(UNIT_EVFILE);
    // Two more than the shift in EVEFIL plus one: that shift of LOCB_START - 1 and the 3 blanks of
    // a scratch event line put the keyword in the same column.
    const std::size_t pad = static_cast<std::size_t>(LOCB_START + 2);
    const TextArray<>& grpid = GRPID;
    const std::string layout = read_layout(rtrim(FMT_MAXIFILE));
    std::string rec;
    std::vector<ReadValue> v;
    for (int p = 1; p <= NUMAVPER; ++p) {
        // Counts over all groups of a period, because the event name holds only the period length
        // and this number; a restart for each group would repeat names.
        int count = 0;
        for (int g = 1; g <= NUMGROUP; ++g) {
            if (MAXIFILE_SEL(g, p) != 1) continue;
            FileUnit* u = result_text({ResultKind::MAXIFILE, g, p});
            if (u == nullptr) continue;
            u->rewind();
            while (u->read(rec, 90)) {
                // Header lines begin with an asterisk and carry no event.
                if (!rec.empty() && rec[0] == '*') continue;
                // One unreadable record ends the whole pass; events already written stay in the
                // event file, and EVEFIL goes on to close the section.
                if (!read_fixed(layout, rec, v).ok || v.size() < 9) {
                    ERRHDL(PWAY, MODNAM, "E", "510",
                           ouset_detail::unit_detail("MAXFL", MAXIFILE_UNIT(g, p)));
                    return;
                }
                const int len = static_cast<int>(v[0].i);
                // Takes only the records of this group and period, so a file that also holds
                // others does not yield their events here. Length 720 is left out, as in EVEFIL.
                if (!text_eq(v[1].s, grpid(g)) || len == 720 || len != AVELEN(p)) continue;
                // The name has six digits for the number, so the millionth event of a period gives
                // a warning and numbering restarts at 1.
                if (++count > 999999) {
                    const std::vector<std::string> d = fmt("(3X,I2.2,3X)", len);
                    ERRHDL(PWAY, MODNAM, "W", "413", d.empty() ? std::string_view() : d.front());
                    count = 1;
                }
                // The twelfth event of a 3-hour period is named TH03000012, which fills the ten
                // columns of the name field.
                const std::string name = fmt("('TH',I2.2,I6.6)", len, count).front();
                write_padded(ev, pad, EVENTPER_FMT, name, len, v[1].s, static_cast<int>(v[2].i),
                             v[8].d);
                write_padded(ev, pad, EVENTLOC_FMT, name, v[3].d, v[4].d, v[5].d, v[6].d,
                             v[7].d);
            }
            // The read loop also ends when a read fails, so an error has to be told apart from the
            // end of the file here.
            if (u->read_error()) {
                ERRHDL(PWAY, MODNAM, "E", "510",
                       ouset_detail::unit_detail("MAXFL", MAXIFILE_UNIT(g, p)));
                return;
            }
        }
    }
}

void EVEFIL() {
    constexpr std::string_view MODNAM = "EVEFIL";
    if (ISNOTROOT) return;
    FileUnit& tmp = unit(UNIT_EVTMP);
    FileUnit& ev = unit(UNIT_EVFILE);
    // The event lines of the scratch runstream always carry 3 leading blanks;
    // every line of the event section is moved right by a - 1 so that its
    // pathway or keyword meets the event run's start column a.
    const std::string shift(static_cast<std::size_t>(LOCB_START - 1), ' ');
    bool in_section = false;
    int period = 0;
    // Both values outlive the line they are read from: the last EVENTPER decides for the lines
    // after it. Starting from 0 means section lines ahead of the first EVENTPER are not copied.
    double value = 0.0;
    std::string line;
    std::vector<ReadValue> v;
    tmp.rewind();
    while (tmp.read(line, RUNST_LEN)) {
        const std::string_view l = rtrim(line);
        if (!in_section) {
            if (begins_with(l, "EV STARTING")) {
                in_section = true;
                ev.write(shift + std::string(l));
            } else {
                ev.write(l);
            }
            continue;
        }
        if (begins_with(l, "EV FINISHED")) {
            // Called before the closing line is written, so that the threshold events land inside
            // the event section.
            if (DO_MAXIFILE) MXEVNT();
            ev.write(shift + std::string(l));
            in_section = false;
            continue;
        }
        if (begins_with(l, "   EVENTPER")) {
            // With 3 leading blanks, the EVENTPER layout puts the period in columns 24 to 26 and
            // the value in columns 49 to 65; the second read starts one column earlier, at 48.
            const bool period_ok = read_fixed("(T24,I3)", l, v).ok;
            period = period_ok ? static_cast<int>(v[0].i) : 0;
            const bool value_ok = read_fixed("(T48,F18.5)", l, v).ok;
            // The fallbacks, period 0 and a large value, pass the test below, which drops only
            // period 720 and value 0.
            value = value_ok ? v[0].d : 1.0e9;
            // An unreadable event stays in the file.
            if (!period_ok || !value_ok)
                ERRHDL(PWAY, MODNAM, "W", "570", l.size() > 12 ? l.substr(12, 8) : "");
        }
        // Applies to the EVENTPER line and to the lines that follow it, so an event is kept or
        // dropped together with its location.
        if (period != 720 && value != 0.0) ev.write(shift + std::string(l));
    }
    const std::string pad(static_cast<std::size_t>(LOCB_START - 1), ' ');
    ev.write("");
    ev.write(pad + "OU STARTING");
    ev.write(pad + "   EVENTOUT  " + EVENTDETAIL);
    ev.write(pad + "OU FINISHED");
    // A file that could not be written in full (a full disk) fails the run.
    if (!ev.close()) {
        ERRHDL(PWAY, MODNAM, "E", "520", "EVENTFIL");
        RUNERR = true;
    }
}

}  // namespace korvan
