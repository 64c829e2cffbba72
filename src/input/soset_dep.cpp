// Deposition inputs of the SO pathway: the particle categories (PARTDIAM,
// MASSFRAX, PARTDENS), the fine-particle method (METHOD_2) and the gas
// properties (GASDEPOS) of each source, and VDP1, which derives the
// deposition constants from them at SO FINISHED.
#include "input/soset_dep.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/current_source.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {

namespace deposition {

Settling particle_settling(double diam_um, double dens) {
    Settling s;
    if (!(diam_um > 0.0)) return s;
    const double d = diam_um * 1.0e-4;  // cm
    s.cunningham = 1.0 + (1.3e-5 / d) * (1.257 + 0.4 * std::exp(-0.55 * d / 6.5e-6));
    s.vgrav = 9.80616 * d * d * std::max(dens - 0.0012, 0.0) * s.cunningham / 0.003258;
    s.tstop = s.vgrav / 9.80616;
    return s;
}

GasSI gas_to_si(double pdiff_cm2s, double pdiffw_cm2s, double rcli_scm) {
    return {pdiff_cm2s * 1.0e-4, pdiffw_cm2s * 1.0e-4, rcli_scm * 100.0};
}

}  // namespace deposition

namespace {

// Slots of the particle keywords in KEYCOUNT.
constexpr int SLOT_PARTDIAM = 5;
constexpr int SLOT_MASSFRAX = 6;
constexpr int SLOT_PARTDENS = 7;

std::string npdmax_detail() {
    return fmt("(I8)", NPDMAX).front();
}

std::string_view source_id(int isrc) {
    return rtrim(std::string_view(SRCID(isrc)));
}

// Reads field i; the repeat count (1 for a plain number, -1 when illegal).
int read_field(int i, double& value) {
    int repeats = 0;
    STODBL(std::string_view(FLDTXT(i)), FLDLEN, value, repeats);
    return repeats;
}

// True when field i holds exactly one plain number, read into value.
bool read_plain(int i, double& value) {
    double v = 0.0;
    if (read_field(i, v) != 1) return false;
    value = v;
    return true;
}

// True when the source field is taken as one identifier rather than a range:
// no hyphen, or a hyphen between equal ends (as for_each_named_source takes it).
bool names_one_source(std::string_view field) {
    const std::string_view f = trim(field);
    const std::size_t h = f.rfind('-');
    if (h == std::string_view::npos) return true;
    return fixed(rtrim(f.substr(0, h)), 12) == fixed(f.substr(h + 1), 12);
}

// The categories of a source that its arrays hold: NPD may exceed NPDMAX
// (reported E245 at SO FINISHED), and without categories the arrays do not exist.
int stored_categories(int isrc) {
    if (!APDIAM.allocated()) return 0;
    return std::clamp(NPD(isrc), 0, NPDMAX);
}

// ---- Particle categories ------------------------------------------------------

enum class Quantity { Diameter, Fraction, Density };

struct CategoryKeyword {
    std::string_view modnam;
    int slot;
    Quantity quantity;
    Array<double, 2>& values;
};

// The range message of one value, with the source ID as detail.
void check_category_value(const CategoryKeyword& k, double value, int isrc) {
    switch (k.quantity) {
        case Quantity::Diameter:
            if (value <= 0.001 || value > 1000.0) ERRHDL(PWAY, k.modnam, "E", "335", source_id(isrc));
            break;
        case Quantity::Fraction:
            if (value < 0.0 || value > 1.0) ERRHDL(PWAY, k.modnam, "E", "332", source_id(isrc));
            break;
        case Quantity::Density:
            if (value <= 0.0) {
                ERRHDL(PWAY, k.modnam, "E", "334", source_id(isrc));
            } else if (value <= 0.1) {
                ERRHDL(PWAY, k.modnam, "W", "334", source_id(isrc));
            }
            break;
    }
}

// Adds the values of fields 4 on to the source's categories, after those of
// earlier lines. On a line that names one source a bad field is skipped; on a
// range line it ends the line for the source, whose count stays as before it.
void add_categories(const CategoryKeyword& k, int isrc, bool single) {
    if (k.quantity == Quantity::Diameter && METH2FLAG(isrc)) {
        ERRHDL(PWAY, k.modnam, "E", "386", source_id(isrc));
        return;
    }
    const int before = KEYCOUNT(isrc, k.slot);
    int count = before;
    for (int i = 4; i <= NFLDS; ++i) {
        double value = 0.0;
        const int repeats = read_field(i, value);
        bool bad = repeats == -1;
        if (!bad && repeats != 1) {
            if (k.quantity == Quantity::Diameter) {
                ERRHDL(PWAY, k.modnam, "E", "288", KWORD);
                bad = true;
            } else if (k.quantity == Quantity::Density && !single) {
                ERRHDL(PWAY, k.modnam, "E", "208", KWORD);
                bad = true;
            }
        } else if (bad) {
            ERRHDL(PWAY, k.modnam, "E", "208", KWORD);
        }
        if (bad) {
            if (single) continue;
            count = before;
            break;
        }
        if (repeats >= 1) check_category_value(k, value, isrc);
        for (int r = 1; r <= repeats; ++r) {
            if (count >= NPDMAX || !k.values.allocated()) {
                // Every further copy is dropped with E245 and counted, the
                // count held at the largest integer; after 999 error messages
                // the handler records no more, so those are not made one by one.
                const int left = repeats - r + 1;
                for (int m = std::min(left, 999); m > 0; --m)
                    ERRHDL(PWAY, k.modnam, "E", "245", npdmax_detail());
                count = count > INT_MAX - left ? INT_MAX : count + left;
                break;
            }
            ++count;
            k.values(count, isrc) = value;
        }
    }
    KEYCOUNT(isrc, k.slot) = count;
}

void category_keyword(const CategoryKeyword& k) {
    const std::string field(std::string_view(FLDTXT(3)));
    const bool single = names_one_source(field);
    for_each_named_source(k.modnam, field, SourceField::IdOrRange,
                          [&](int isrc) { add_categories(k, isrc, single); });
}

// ---- Debug listings of VDP1 -----------------------------------------------------

// Free-format listing lines: one blank, the 18-character label, the values.
constexpr std::string_view L_INPUTS = "(/,1X,'SUBR. VDP1 -- INPUTS',/)";
constexpr std::string_view L_PARTICLES = "(/,1X,'SUBR. VDP1 -- OUTPUT for PARTICLES',/)";
constexpr std::string_view L_GASES = "(/,1X,'SUBR. VDP1 -- OUTPUT for GASES')";
constexpr std::string_view L_SOURCE = "(1X,'SOURCE          = ',I6)";
constexpr std::string_view L_INPD = "(1X,'INPD            = ',I6)";
constexpr std::string_view L_APDIAM = "(1X,'APDIAM (um)     = ',5G13.5,:,/,(19X,5G13.5))";
constexpr std::string_view L_APHI = "(1X,'APHI            = ',5G13.5,:,/,(19X,5G13.5))";
constexpr std::string_view L_APDENS = "(1X,'APDENS(g/cm**3) = ',5G13.5,:,/,(19X,5G13.5))";
constexpr std::string_view L_AVGRAV = "(1X,'AVGRAV (m/s)    = ',5G13.5,:,/,(19X,5G13.5))";
constexpr std::string_view L_ATSTOP = "(1X,'ATSTOP (s)      = ',5G13.5,:,/,(19X,5G13.5))";
constexpr std::string_view L_VAIRMS = "(1X,'VAIRMS (m**2/s) = ',G13.5)";
constexpr std::string_view L_ZRDEP = "(1X,'ZRDEP (m)       = ',G13.5)";
constexpr std::string_view L_VDPHOR = "(1X,'VDPHOR (m/s)    = ',G13.5)";
constexpr std::string_view L_PDIFF = "(1X,'PDIFF (m**2/s)  = ',5G13.5,:,/,(19X,5G13.5))";
constexpr std::string_view L_PDIFFW = "(1X,'PDIFFW(m**2/s)  = ',5G13.5,:,/,(19X,5G13.5))";
constexpr std::string_view L_RCLI = "(1X,'RCLI(s/m)       = ',5G13.5,:,/,(19X,5G13.5))";

FileUnit& listing() {
    return unit(UNIT_OUT);
}

void write_values(std::string_view layout, const std::vector<double>& values) {
    const std::vector<FmtArg> args(values.begin(), values.end());
    listing().write(fmt_lines(layout, args));
}

// The stored category values of a source.
std::vector<double> category_values(const Array<double, 2>& a, int isrc) {
    std::vector<double> v;
    for (int k = 1; k <= stored_categories(isrc); ++k) v.push_back(a(k, isrc));
    return v;
}

// The value of every source.
std::vector<double> source_values(const Array<double>& a) {
    std::vector<double> v;
    for (int i = 1; i <= NUMSRC; ++i) v.push_back(a(i));
    return v;
}

void input_listing() {
    fmt_write(listing(), L_INPUTS);
    for (int i = 1; i <= NUMSRC; ++i) {
        fmt_write(listing(), L_SOURCE, i);
        fmt_write(listing(), L_INPD, NPD(i));
        if (NPD(i) > 0) {
            write_values(L_APDIAM, category_values(APDIAM, i));
            write_values(L_APHI, category_values(APHI, i));
            write_values(L_APDENS, category_values(APDENS, i));
        }
        listing().write("");
    }
}

void particle_listing() {
    fmt_write(listing(), L_PARTICLES);
    for (int i = 1; i <= NUMSRC; ++i) {
        fmt_write(listing(), L_SOURCE, i);
        write_values(L_AVGRAV, category_values(AVGRAV, i));
        write_values(L_ATSTOP, category_values(ATSTOP, i));
        fmt_write(listing(), L_VAIRMS, VAIRMS);
        fmt_write(listing(), L_ZRDEP, ZRDEP);
        fmt_write(listing(), L_VDPHOR, VDPHOR);
        listing().write("");
    }
}

void gas_listing() {
    fmt_write(listing(), L_GASES);
    write_values(L_PDIFF, source_values(PDIFF));
    write_values(L_PDIFFW, source_values(PDIFFW));
    write_values(L_RCLI, source_values(RCLI));
    fmt_write(listing(), L_ZRDEP, ZRDEP);
}

}  // namespace

void INPPDM() {
    category_keyword({"INPPDM", SLOT_PARTDIAM, Quantity::Diameter, APDIAM});
}

void INPPHI() {
    category_keyword({"INPPHI", SLOT_MASSFRAX, Quantity::Fraction, APHI});
}

void INPPDN() {
    category_keyword({"INPPDN", SLOT_PARTDENS, Quantity::Density, APDENS});
}

void METH_2() {
    constexpr std::string_view MODNAM = "METH_2";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS < 5) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 5) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    const std::string field(std::string_view(FLDTXT(3)));
    for_each_named_source(MODNAM, field, SourceField::IdOrRange, [&](int isrc) {
        if (METH2FLAG(isrc)) {
            ERRHDL(PWAY, MODNAM, "E", "387", source_id(isrc));
            return;
        }
        if (KEYCOUNT(isrc, SLOT_PARTDIAM) > 0) {
            ERRHDL(PWAY, MODNAM, "E", "386", source_id(isrc));
            return;
        }
        METH2FLAG(isrc) = true;
        // The single category needs a particle slot.
        if (NPDMAX < 1 || !APDIAM.allocated()) {
            ERRHDL(PWAY, MODNAM, "E", "245", npdmax_detail());
            return;
        }
        double fraction = 0.0;
        if (!read_plain(4, fraction)) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            return;
        }
        if (fraction < 0.0 || fraction > 1.0) ERRHDL(PWAY, MODNAM, "E", "332", source_id(isrc));
        FINEFRAC(isrc) = fraction;
        double diameter = 0.0;
        if (!read_plain(5, diameter)) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            return;
        }
        // The settling velocity divides by the diameter.
        if (diameter <= 0.0) ERRHDL(PWAY, MODNAM, "E", "335", source_id(isrc));
        APDIAM(1, isrc) = diameter;
        APHI(1, isrc) = 1.0;
        APDENS(1, isrc) = 1.0;
        NPD(isrc) = 1;
    });
}

void GASDEP() {
    constexpr std::string_view MODNAM = "GASDEP";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS < 7) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 7) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    const struct {
        Array<double>& values;
        std::string_view name;
    } properties[] = {{PDIFF, "PDIFF"}, {PDIFFW, "PDIFFW"}, {RCLI, "RCLI"}, {HENRY, "HENRY"}};
    const std::string field(std::string_view(FLDTXT(3)));
    for_each_named_source(MODNAM, field, SourceField::IdOrRange, [&](int isrc) {
        GASGIVEN(isrc) = 'Y';
        // Each field is converted into the source's value, which is checked
        // and kept whatever the messages: a field the reader cannot convert
        // leaves the value as it was.
        for (int k = 0; k < 4; ++k) {
            double value = properties[k].values(isrc);
            if (read_field(4 + k, value) != 1) ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            if (value <= 0.0) ERRHDL(PWAY, MODNAM, "E", "380", properties[k].name);
            properties[k].values(isrc) = value;
        }
    });
}

void VDP1() {
    if (DBGMODEL) input_listing();
    VAIRMS = 1.5e-5;
    VDPHOR = 1.0e-4;
    for (int i = 1; i <= NUMSRC; ++i) {
        if (NPD(i) > 0) {
            for (int k = 1; k <= stored_categories(i); ++k) {
                const deposition::Settling s =
                    deposition::particle_settling(APDIAM(k, i), APDENS(k, i));
                AVGRAV(k, i) = s.vgrav;
                ATSTOP(k, i) = s.tstop;
                CUNFAC(k) = s.cunningham;
            }
            if (DBGMODEL) particle_listing();
        } else if (!DO_GASDEPVD && PDIFF(i) != 0.0 && PDIFFW(i) != 0.0 && RCLI(i) != 0.0 &&
                   HENRY(i) != 0.0) {
            const deposition::GasSI g = deposition::gas_to_si(PDIFF(i), PDIFFW(i), RCLI(i));
            PDIFF(i) = g.pdiff;
            PDIFFW(i) = g.pdiffw;
            RCLI(i) = g.rcli;
            if (DBGMODEL) gas_listing();
        }
    }
}

}  // namespace korvan
