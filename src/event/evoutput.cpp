// The sums of an event: each source's value at the event receptor per hour
// and over the event, the group's value and the background; and the event
// report, a table of source contributions (SOCONT) or hour by hour (DETAIL).
#include "event/evoutput.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/summary.h"
#include "state/current_source.h"
#include "state/event_list.h"
#include "state/event_results.h"
#include "state/hour_stores.h"
#include "state/hour_values.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// The layouts are Fortran format strings, so the types and order of the arguments passed with one
// must follow its descriptors. I8.8 keeps the leading zeros of the end date: 5010112 prints as
// 05010112.
constexpr std::string_view SOC_TITLE =
    "(42X,'*** SOURCE CONTRIBUTIONS FOR EVENT: ',A10,' ***',/,/,1X,'---> AVE. PER.: ',I3,' HRS;',"
    "'  END DATE:  ',I8.8,';  LOCATION (XR,YR,ZELEV,ZFLAG):',4F11.2,' (M)',/)";
// Holds 7 + 8 + 8 + 8 = 31 names, the number GROUP_LINE_IDS allows; the two must change together.
constexpr std::string_view SOC_GROUP =
    "(1X,'GROUP ID: ',A8,1X,'OF SOURCES: ',7(A12,', '),/,18X,8(A12,', '),/,18X,8(A12,', '),/,"
    "18X,8(A12,', '))";
constexpr std::string_view SOC_VALUE = "(/,3X,'*** GROUP VALUE = ',F14.5,' ***',/)";
constexpr std::string_view SOC_HEAD =
    "(3('   SOURCE ID      CONTRIBUTION ',10X),/,3(' -------------    ------------ ',10X))";
constexpr std::string_view SOC_ENTRIES_FIX = "(3(2X,A12,3X,F13.5,11X,:))";
constexpr std::string_view SOC_ENTRIES_EXP = "(3(2X,A12,3X,E13.6,11X,:))";

constexpr std::string_view DET_TITLE =
    "(42X,'*** SOURCE CONTRIBUTIONS FOR EVENT: ',A10,' ***',/,1X,'---> AVE. PER.: ',I3,' HRS;',"
    "'  END DATE:  ',I8.8,';  LOCATION (XR,YR,ZELEV,ZFLAG):',4F11.2,' (M)')";
constexpr std::string_view DET_COLUMNS = "(1X,'HR GROUP:',A8,' OF',1X,A12,7(2X,A12,:))";
constexpr std::string_view DET_DASHES = "(66('- '))";
// Nine columns: the group's value and up to eight entries, to match DET_PAGE.
constexpr std::string_view DET_HOUR_FIX = "(1X,I2,1X,9(1X,F13.5,:))";
constexpr std::string_view DET_HOUR_EXP = "(1X,I2,1X,9(1X,E13.6,:))";
constexpr std::string_view DET_AVE_FIX = "(66('- '),/,1X,'AVE',9(1X,F13.5,:))";
constexpr std::string_view DET_AVE_EXP = "(66('- '),/,1X,'AVE',9(1X,E13.6,:))";
constexpr std::string_view MET_HEAD =
    "(' MET DATA --> YR MO DY HR','     H0','     U*','     W*','  DT/DZ',' ZICNV',' ZIMCH',"
    "'  M-O LEN','    Z0','  BOWEN',' ALBEDO','  REF WS','   WD','     HT','  REF TA','     HT')";
constexpr std::string_view MET_LINE =
    "(14X,4(I2.2,1X),F6.1,1X,3(F6.3,1X),2(F5.0,1X),F8.1,1X,F5.2,1X,2(F6.2,1X),F7.2,1X,F5.0,"
    "3(1X,F6.1))";

constexpr int SOC_PAGE = 120;  // entries per SOCONT page (40 lines of 3)
constexpr int DET_PAGE = 8;    // entries per DETAIL page
constexpr int GROUP_LINE_IDS = 31;

// One entry of a report: a source of the group, or the background.
struct Entry {
    std::string id;  // 12 characters
    int src = 0;     // source index; 0 for BACKGROUND
};

bool exp_form() {
    return text_eq(FILEFORM_OPT, "EXP");
}

// Builds the entries shared by both reports: the member sources of the event's group in source
// order, then BACKGROUND when the group includes it. The list can be empty, which the page loops
// allow for.
std::vector<Entry> entry_list() {
    std::vector<Entry> list;
    const int g = EVGROUPIX(EVINDEX);
    for (int s = 1; s <= NUMSRC; ++s)
        if (GRPMEMB(s, g) == 1) list.push_back({fixed(SRCID(s), 12), s});
    if (GRPBACK(g)) list.push_back({fixed("BACKGROUND", 12), 0});
    return list;
}

double entry_value(const Entry& e) {
    return e.src > 0 ? EV_SRCVAL(e.src) : EV_BGVAL;
}

double entry_hour_value(const Entry& e, int h) {
    return e.src > 0 ? EV_HRSRCVAL(h, e.src) : EV_HRBGVAL(h);
}

void write_title(FileUnit& out, std::string_view layout) {
    const int i = EVINDEX;
    fmt_write(out, layout, fixed(EVNAME(i), 10), EVPERIOD(i), EVENDDATE(i), XR(i), YR(i),
              ZELEV(i), ZFLAG(i));
}

void write_lines(FileUnit& out, std::string_view layout, const std::vector<FmtArg>& args) {
    out.write(fmt_lines(layout, std::span<const FmtArg>(args.data(), args.size())));
}

// The meteorology of the event's hours from the day stores.
void METDET(FileUnit& out) {
    fmt_write(out, MET_HEAD);
    // Only the hour varies, so the day stores and the date must still be those of the event's day
    // when the report is printed.
    for (int h = EV_STARTHR; h <= EV_ENDHR; ++h) {
        fmt_write(out, MET_LINE, IYY, IMM, IDD, h, HEATFLX_HRS(h, 1), FRICVEL_HRS(h, 1),
                  CONVVEL_HRS(h, 1), PTGRADZI_HRS(h, 1), ZICNV_HRS(h, 1), ZIMCH_HRS(h, 1),
                  MOLEN_HRS(h, 1), ROUGHLEN_HRS(h, 1), BOWEN_HRS(h, 1), ALBEDO_HRS(h, 1),
                  REFWSPD_HRS(h, 1), REFWDIR_HRS(h, 1), REFWSHT_HRS(h, 1), TA_HRS(h, 1),
                  REFTAHT_HRS(h, 1));
    }
}

// The source-contribution table.
void PRTSOC(FileUnit& out) {
    const std::vector<Entry> list = entry_list();
    const int c = static_cast<int>(list.size());
    std::vector<std::string> ids;
    for (int k = 0; k < std::min(c, GROUP_LINE_IDS); ++k) ids.push_back(list[k].id);
    // With more than 31 entries the last name gives way to dots, padded to the same 12 characters.
    // With 40 entries, 30 names and the dots are printed here, while the table below still lists
    // all 40.
    if (c > GROUP_LINE_IDS) ids.back() = " . . .      ";
    const std::string group = fixed(EVGROUPID(EVINDEX), 8);
    // The test on page prints the first page even for an empty list, so the title and group value
    // still appear. For 250 entries, first takes 0, 120 and 240: three pages, the last with 10
    // entries.
    for (int first = 0, page = 0; page == 0 || first < c; first += SOC_PAGE, ++page) {
        HEADER(UNIT_OUT);
        write_title(out, SOC_TITLE);
        std::vector<FmtArg> args{group};
        for (const std::string& id : ids) args.emplace_back(id);
        write_lines(out, SOC_GROUP, args);
        fmt_write(out, SOC_VALUE, EV_GRPVAL);
        fmt_write(out, SOC_HEAD);
        args.clear();
        for (int k = first; k < std::min(c, first + SOC_PAGE); ++k) {
            args.emplace_back(list[k].id);
            args.emplace_back(entry_value(list[k]));
        }
        if (!args.empty()) write_lines(out, exp_form() ? SOC_ENTRIES_EXP : SOC_ENTRIES_FIX, args);
    }
}

}  // namespace

// The cell for this source and hour is assigned while the other three stores accumulate. A second
// call for the same source and hour would therefore count it twice in the sums but not in that
// cell.
void EV_SUMVAL() {
    const double v = HRVAL(1);
    EV_HRSRCVAL(IHOUR, ISRC) = v;
    EV_GRPVAL += v;
    EV_SRCVAL(ISRC) += v;
    EV_HRGRPVAL(IHOUR) += v;
}

// Adding 0.4 before rounding takes three quarters up to a whole hour. For 24 hours, 18.4 rounds to
// 18, so 10 calm hours give max(14, 18) = 18; for 3 hours, 2.65 rounds to 3, so calm hours don't
// lower the divisor.
double event_divisor(int nhrs, int ncalm, int nmiss) {
    const long quarter = std::lround(0.75 * nhrs + 0.4);
    return static_cast<double>(std::max<long>(nhrs - ncalm - nmiss, quarter));
}

void AVEREV() {
    // Without CONC the values stay totals over the event, and a one-hour sum is already its own
    // average.
    if (!CONC || EVPERIOD(EVINDEX) == 1) return;
    const double d = event_divisor(EV_NHRS, EV_NCALM, EV_NMISS);
    if (d <= 0.0) return;
    const int g = EVGROUPIX(EVINDEX);
    // The hourly stores are left as they are; only the event values are divided, in place, so a
    // second call would divide them again.
    for (int s = 1; s <= NUMSRC; ++s)
        if (GRPMEMB(s, g) == 1) EV_SRCVAL(s) /= d;
    EV_GRPVAL /= d;
    if (GRPBACK(g)) EV_BGVAL /= d;
}

void EV_FLUSH() {
    if (HRVAL.allocated()) HRVAL.fill(0.0);
    EV_GRPVAL = 0.0;
    EV_BGVAL = 0.0;
    EV_HRGRPVAL.fill(0.0);
    EV_HRBGVAL.fill(0.0);
    EV_SRCVAL.fill(0.0);
    EV_HRSRCVAL.fill(0.0);
}

void EV_OUTPUT() {
    FileUnit& out = unit(UNIT_OUT);
    // SOCONT takes precedence when both flags are set, and nothing is printed when neither is.
    if (EVSOCONT) {
        PRTSOC(out);
    } else if (EVDETAIL) {
        PRTDET();
    }
}

void PRTDET() {
    FileUnit& out = unit(UNIT_OUT);
    const std::vector<Entry> list = entry_list();
    const int c = static_cast<int>(list.size());
    const std::string group = fixed(EVGROUPID(EVINDEX), 8);
    const bool e = exp_form();
    // Entries run across the page, so a long list is split into blocks of eight columns, each
    // repeating all the hours. With 20 entries the pages hold 8, 8 and 4; an empty list gives one
    // page with the group column alone.
    for (int first = 0, page = 0; page == 0 || first < c; first += DET_PAGE, ++page) {
        const int last = std::min(c, first + DET_PAGE);
        HEADER(UNIT_OUT);
        write_title(out, DET_TITLE);
        std::vector<FmtArg> args{group};
        for (int k = first; k < last; ++k) args.emplace_back(list[k].id);
        write_lines(out, DET_COLUMNS, args);
        fmt_write(out, DET_DASHES);
        for (int h = EV_STARTHR; h <= EV_ENDHR; ++h) {
            std::vector<FmtArg> row{h, EV_HRGRPVAL(h)};
            for (int k = first; k < last; ++k) row.emplace_back(entry_hour_value(list[k], h));
            write_lines(out, e ? DET_HOUR_EXP : DET_HOUR_FIX, row);
        }
        std::vector<FmtArg> ave{EV_GRPVAL};
        for (int k = first; k < last; ++k) ave.emplace_back(entry_value(list[k]));
        write_lines(out, e ? DET_AVE_EXP : DET_AVE_FIX, ave);
        // The meteorology doesn't depend on which entries a page shows, so it is printed once.
        if (page == 0) METDET(out);
    }
}

}  // namespace korvan
