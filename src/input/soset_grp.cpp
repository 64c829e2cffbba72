// Groups and memberships: SRCGROUP, OLMGROUP, PSDGROUP, URBANSRC and NO2RATIO.
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/olm_groups.h"
#include "state/psd_groups.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/urban_areas.h"

namespace korvan {

namespace {

constexpr std::size_t GRPID_LEN = 8;  // characters of a group identifier

// The group of the current line, as the group definition found or made it.
struct GroupLine {
    int index = 0;       // 0: the line stops here
    bool newly = false;  // the line defines the group
};

// The group definition shared by SRCGROUP, OLMGROUP and PSDGROUP: field
// counts, then field 3 looked up among the `count` groups defined so far. A
// new ID is counted and stored in the next slot (limit_code with the limit as
// detail when there is none). An ID defined before names its own group, on
// whatever line it appears again. An ID longer than the stored identifier is
// refused, since it could never be found again and each of its lines would
// make a new group.
template <class IdArray>
GroupLine define_group(std::string_view modnam, bool all_only_alone, IdArray& ids, int& count,
                       int limit, std::string_view limit_code) {
    if (NFLDS <= 2) {
        ERRHDL(PWAY, modnam, "E", "200", KWORD);
        return {};
    }
    const std::string_view id = rtrim(std::string_view(FLDTXT(3)));
    if (all_only_alone && NFLDS == 3 && id != "ALL") {
        ERRHDL(PWAY, modnam, "E", "201", KWORD);
        return {};
    }
    if (id.size() > GRPID_LEN) {
        ERRHDL(PWAY, modnam, "E", "203", id);
        return {};
    }
    for (int i = 1; i <= count; ++i)
        if (text_eq(ids(i), id)) return {i, false};
    const int next = count + 1;
    if (next > limit || !ids.allocated() || next > ids.extent(1)) {
        ERRHDL(PWAY, modnam, "E", limit_code, coset_detail::fmt1("(I8)", limit));
        return {};
    }
    count = next;
    ids(next) = fixed(id, GRPID_LEN);
    return {next, true};
}

bool field_is(int i, std::string_view word) {
    return text_eq(FLDTXT(i), word);
}

// Reads field i as one plain number: a repeat field (n*v) or anything else
// that is not a single number is refused.
bool read_plain_number(int i, double& value) {
    if (std::string_view(FLDTXT(i)).find('*') != std::string_view::npos) return false;
    int status = 0;
    STODBL(FLDTXT(i), FLDLEN, value, status);
    return status == 1;
}

}  // namespace

void SOGRP() {
    constexpr std::string_view MODNAM = "SOGRP";
    const GroupLine g = define_group(MODNAM, true, GRPID, NUMGROUP, NGRP, "235");
    if (g.index == 0) return;
    const int igrp = g.index;

    if (g.newly && field_is(3, "ALL")) {
        for (int isrc = 1; isrc <= NUMSRC; ++isrc) GRPMEMB(isrc, igrp) = 1;
        if (NFLDS >= 4 && field_is(4, "BACKGROUND")) GRPBACK(igrp) = true;
        return;
    }
    for (int i = 4; i <= NFLDS; ++i) {
        if (field_is(i, "BACKGROUND")) {
            GRPBACK(igrp) = true;
            continue;
        }
        for_each_named_source(MODNAM, rtrim(std::string_view(FLDTXT(i))), SourceField::Range,
                              [igrp](int isrc) { GRPMEMB(isrc, igrp) = 1; });
    }
}

void OLMGRP() {
    constexpr std::string_view MODNAM = "OLMGRP";
    const GroupLine g = define_group(MODNAM, true, OLMGRPID, NOLMGRPS, NOLM, "281");
    if (g.index == 0) return;
    const int igrp = g.index;
    const auto member = [igrp](int isrc) {
        OLMMEMB(isrc, igrp) = 1;
        INOLMGRP(isrc) = true;
    };

    if (g.newly && field_is(3, "ALL")) {
        // Every source must be defined before a group can hold them all.
        if (NUMSRC < NSRC) {
            ERRHDL(PWAY, MODNAM, "E", "140", "OLMGROUP ALL");
            return;
        }
        for (int isrc = 1; isrc <= NUMSRC; ++isrc) member(isrc);
        return;
    }
    for (int i = 4; i <= NFLDS; ++i)
        for_each_named_source(MODNAM, rtrim(std::string_view(FLDTXT(i))), SourceField::Range,
                              member);
}

void PSDGRP() {
    constexpr std::string_view MODNAM = "PSDGRP";
    const GroupLine g = define_group(MODNAM, false, PSDGRPID, NPSDGRPS, NPSD, "281");
    if (g.index == 0) return;
    const int igrp = g.index;

    const std::string_view id = rtrim(std::string_view(PSDGRPID(igrp)));
    std::string_view type;
    if (id == "INCRCONS") {
        type = "IC";
    } else if (id == "RETRBASE") {
        type = "RB";
    } else if (id == "NONRBASE") {
        type = "NB";
    } else {
        ERRHDL(PWAY, MODNAM, "E", "287", KWORD);
        return;
    }
    for (int i = 4; i <= NFLDS; ++i)
        for_each_named_source(
            MODNAM, rtrim(std::string_view(FLDTXT(i))), SourceField::Range,
            [igrp, type](int isrc) {
                PSDMEMB(isrc, igrp) = 1;
                INPSDGRP(isrc) = true;
                PSDTYPE(isrc) = fixed(type, 2);
            },
            "PSDRANGE");
}

void URBANS() {
    constexpr std::string_view MODNAM = "URBANS";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    // Without urban areas there is nothing to be a member of.
    if (!URBMEMB.allocated()) return;

    if (URBSRCALL) {
        if (NFLDS != 3 || !field_is(3, "ALL")) {
            ERRHDL(PWAY, MODNAM, "E", "279", "URBANSRC ALL");
            return;
        }
        URBFLAG.fill('Y');
        URBMEMB.fill(1);
        return;
    }

    int first = 3;
    if (MULTURBAN) {
        const std::string_view id = rtrim(std::string_view(FLDTXT(3)));
        int found = 0;
        for (int a = 1; a <= NURBAREAS && found == 0; ++a)
            if (text_eq(URBID(a), id)) found = a;
        if (found == 0) {
            ERRHDL(PWAY, MODNAM, "E", "301", id);
            return;
        }
        URBIDX = found;
        first = 4;
    } else {
        URBIDX = 1;
    }

    const int iurb = URBIDX;
    for (int i = first; i <= NFLDS; ++i)
        for_each_named_source(MODNAM, rtrim(std::string_view(FLDTXT(i))), SourceField::HyphenRange,
                              [iurb](int isrc) {
                                  URBFLAG(isrc) = 'Y';
                                  URBMEMB(isrc, iurb) = 1;
                              });
}

void NO2RAT() {
    constexpr std::string_view MODNAM = "NO2RAT";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 4) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    // The ratios exist only with OLM or PVMRM, the options that need them.
    if (!NO2_RATIO.allocated()) return;

    // The ratio is read for each source named, in order; an unreadable ratio
    // is reported once and ends the line.
    bool stopped = false;
    for_each_named_source(MODNAM, rtrim(std::string_view(FLDTXT(3))), SourceField::IdOrRange,
                          [MODNAM, &stopped](int isrc) {
                              if (stopped) return;
                              double ratio = 0.0;
                              if (!read_plain_number(4, ratio)) {
                                  ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
                                  stopped = true;
                                  return;
                              }
                              if (ratio < 0.0 || ratio > 1.0)
                                  ERRHDL(PWAY, MODNAM, "E", "336", std::string_view(SRCID(isrc)));
                              NO2_RATIO(isrc) = ratio;
                          });
}

}  // namespace korvan
