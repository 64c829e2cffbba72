// Opening of the meteorological files with the checks of the surface-file
// header (MEOPEN), and the SCIM sampling keyword with its listing files (SCIMIT).
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/file_identity.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/dates.h"
#include "main/messages.h"
#include "met/meset.h"
#include "met/meset_detail.h"
#include "results/output_names.h"
#include "state/met_files.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

using coset_detail::fmt1;
using meset_detail::ME;

// Characters of the header record that are examined.
constexpr std::size_t HEADER_LEN = 200;

// Columns of the header: latitude 1-10, longitude 11-20, upper-air identifier
// 38-45, surface identifier 55-62, on-site identifier 72-79, version 93-98.
constexpr std::string_view HEADER_LAYOUT = "(A10,A10,T38,A8,T55,A8,T72,A8,T93,A6)";

// A station identifier of the header: the nearest integer of the field, 0 when
// the field is not a number.
int header_id(std::string_view field) {
    float v = 0.0f;
    int status = 0;
    STONUM(field, static_cast<int>(field.size()), v, status);
    int id = 0;
    if (status != 1 || !meset_detail::nint_of(v, id)) return 0;
    return id;
}

// The threshold token of "THRESH_1MIN = value m/s": the first word of the text
// after the first "=" up to the "m" of the first "m/s", at most 6 characters.
std::string threshold_token(std::string_view text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return std::string();
    std::string_view rest = text.substr(eq + 1);
    const std::size_t unit_pos = rest.find("m/s");
    if (unit_pos != std::string_view::npos) rest = rest.substr(0, unit_pos + 1);
    const std::size_t b = rest.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::string();
    rest = rest.substr(b);
    return std::string(rest.substr(0, std::min<std::size_t>(rest.find(' '), 6)));
}

// The preprocessor version and SCREEN checks; false when the version number
// cannot be read (the station and latitude checks are then skipped).
bool check_version() {
    const bool screen_met = text_eq(METVERS, "SCREEN");
    if (SCREEN) {
        if (!screen_met) ERRHDL(ME, "MEOPEN", "W", "397", METVERS);
        return true;
    }
    if (screen_met) {
        ERRHDL(ME, "MEOPEN", "W", "398", "");
        return true;
    }
    std::vector<ReadValue> got;
    if (!read_fixed("(I5)", std::string_view(METVERS).substr(1, 5), got).ok) {
        ERRHDL(ME, "MEOPEN", "E", "510", "SURFFILE");
        return false;
    }
    const auto version = got.front().i;
    const std::string detail = "  " + fmt1("(I5.5)", version);
    if (version > 90000 || version < 11059) {
        ERRHDL(ME, "MEOPEN", "E", "395", detail);
    } else if (version <= 12344) {
        ERRHDL(ME, "MEOPEN", "W", "396", detail);
        VERSOK = true;
    }
    return true;
}

// Record 1 of the surface file, already read: the preprocessor's option
// markers, the header fields and their checks.
void check_header(const std::string& record) {
    const std::string_view text = std::string_view(record).substr(0, HEADER_LEN);
    if (text.find("THRESH_1MIN") != std::string_view::npos)
        ERRHDL(ME, "MEOPEN", "W", "186", threshold_token(text));
    if (text.find("ADJ_U*") != std::string_view::npos) {
        if (BETA) {
            ADJ_U = true;
            ERRHDL(ME, "MEOPEN", "W", "187", "Non-DFAULT");
            MODELOPTS(NMODELOPTS) = fixed("ADJ_U*", 9);
        } else {
            ERRHDL(ME, "MEOPEN", "E", "188", "BETA Option");
        }
    }

    std::vector<ReadValue> f;
    read_fixed(HEADER_LAYOUT, text, f);  // text fields only: a short record reads blanks
    f.resize(6);
    HDRLAT = fixed(f[0].s, 10);
    HDRLON = fixed(f[1].s, 10);
    const int ua_id = header_id(f[2].s);
    const int sf_id = header_id(f[3].s);
    const int os_id = header_id(f[4].s);
    METVERS = fixed(f[5].s, 6);

    if (!check_version()) return;
    if (sf_id != SFSTAID) ERRHDL(ME, "MEOPEN", "W", "530", "SURFDATA");
    if (ua_id != UASTAID) ERRHDL(ME, "MEOPEN", "W", "530", "UAIRDATA");
    if (KWCOUNT_ME(ME_SITEDATA) == 1 && os_id != OSSTAID)
        ERRHDL(ME, "MEOPEN", "W", "530", "SITEDATA");
    DCDLAT();
}

// True when the name leads to a file open on some unit of the run.
bool open_on_a_unit(std::string_view path) {
    for (int u = 0; u <= 99; ++u)
        if (unit(u).is_open() && same_file(path, unit(u).path())) return true;
    return false;
}

// Creates a SCIM listing on the root process. A name that leads to one of the
// meteorological files or to a file the run has open is refused, so that the
// listing cannot overwrite it.
void open_listing(int unit_number, const std::string& name) {
    if (!ISROOT) return;
    const std::string path(rtrim(name));
    const bool taken =
        same_file(path, SFCFILNAM) || same_file(path, PRFFILNAM) || open_on_a_unit(path);
    if (taken || !claim_output_name(path) || !unit(unit_number).open(path, OpenMode::Replace))
        ERRHDL(ME, "SCIMIT", "E", "500", "SCIMBYHR");
}

// Listings of a SCIMBYHR line that came before SURFFILE or PROFFILE: they are
// opened at FINISHED, once the meteorological file names are known.
bool listings_deferred = false;
bool deferred_sfc = false;

void open_listings(bool with_sfc) {
    if (with_sfc) open_listing(UNIT_SCIMSFC, SCIMSFCFIL);
    open_listing(UNIT_SCIMPRF, SCIMPRFFIL);
}

// True when every character of the field is a digit or a blank.
bool digits_only(int i) {
    for (const char c : coset_detail::raw_field(i))
        if (c != ' ' && (c < '0' || c > '9')) return false;
    return true;
}

// A listing name from field i as typed; E291 when it is too long.
bool listing_name(int i, std::string& name) {
    if (coset_detail::field_length(i) > 200) {
        ERRHDL(ME, "SCIMIT", "E", "291", fmt1("(I8)", 200));
        return false;
    }
    name = fixed(coset_detail::raw_field(i), 200);
    return true;
}

}  // namespace

void MEOPEN() {
    FileUnit& sfc = unit(UNIT_SURF);
    if (!sfc.open(std::string(rtrim(SFCFILNAM)), OpenMode::Old)) {
        ERRHDL(ME, "MEOPEN", "E", "500", "SURFFILE");
    } else {
        std::string record;
        if (!sfc.read(record, HEADER_LEN)) {
            ERRHDL(ME, "MEOPEN", "E", "510", "SURFFILE");
        } else {
            check_header(record);
        }
    }
    if (!unit(UNIT_PROF).open(std::string(rtrim(PRFFILNAM)), OpenMode::Old))
        ERRHDL(ME, "MEOPEN", "E", "500", "PROFFILE");
}

void SCIMIT() {
    listings_deferred = false;
    const int nparm = NFLDS - 2;
    if (nparm >= 7) {
        ERRHDL(ME, "SCIMIT", "E", "202", KWORD);
        return;
    }
    if (nparm != 2 && nparm != 4 && nparm != 6) {
        ERRHDL(ME, "SCIMIT", "E", "201", KWORD);
        return;
    }
    int v = 0;
    if (meset_detail::read_int(3, v)) {
        SCIMHR1 = v;
    } else {
        ERRHDL(ME, "SCIMIT", "E", "208", KWORD);
    }
    if (meset_detail::read_int(4, v)) {
        NREGINT = v;
    } else {
        ERRHDL(ME, "SCIMIT", "E", "208", KWORD);
    }
    if (SCIMHR1 < 1 || SCIMHR1 > 24) ERRHDL(ME, "SCIMIT", "E", "380", "StartHr");
    if (NREGINT < 1) ERRHDL(ME, "SCIMIT", "E", "380", "NRegInt");

    // The third and fourth parameters of the six-parameter form are not used;
    // in the four-parameter form two numbers stand for them.
    int first_file = 0;
    if (nparm == 6) {
        ERRHDL(ME, "SCIMIT", "W", "157", KWORD);
        first_file = 7;
    } else if (nparm == 4) {
        if (digits_only(5) && digits_only(6)) {
            ERRHDL(ME, "SCIMIT", "W", "157", KWORD);
        } else {
            first_file = 5;
        }
    }
    if (first_file == 0) return;

    SCIMLIST = true;
    const bool sfc_ok = listing_name(first_file, SCIMSFCFIL);
    if (!listing_name(first_file + 1, SCIMPRFFIL)) return;
    if (KWCOUNT_ME(ME_SURFFILE) == 0 || KWCOUNT_ME(ME_PROFFILE) == 0) {
        listings_deferred = true;
        deferred_sfc = sfc_ok;
        return;
    }
    open_listings(sfc_ok);
}

namespace meset_detail {

void open_deferred_listings() {
    // Only for the SCIMBYHR line of this run (SCIMIT runs once per run).
    if (!listings_deferred || KWCOUNT_ME(ME_SCIMBYHR) == 0) return;
    listings_deferred = false;
    open_listings(deferred_sfc);
}

}  // namespace meset_detail

}  // namespace korvan
