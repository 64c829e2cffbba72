/*
 * Gives each process its own file names and lets the processes agree on integer values and flags.
 * A name is built from the rank by plain string work, without communication, and
 * MPIPROCESSFILENAME supplies this process's rank and count. MPIANYTRUE rests on the integer
 * maximum, so each process has to call it at the same point.
 */
#include "parallel/mpiUtils.h"

#include <mpi.h>

#include <string>

#include "common/text.h"
#include "common/units.h"
#include "state/mpivars.h"

namespace korvan {

std::string process_file_name(std::string_view name, int rank, int count) {
    const std::string_view trimmed = rtrim(name);
    std::string result;
    if (rank == 0) {
        result = std::string(trimmed);
    } else {
        // Digits of the highest rank, at least three.
        std::size_t width = std::to_string(count > 1 ? count - 1 : 0).size();
        // The width comes from the count, so the ranks of a run pad alike: with count 1001 the
        // highest rank is 1000, the width is 4, and rank 7 becomes 0007.
        if (width < 3) width = 3;
        std::string suffix = std::to_string(rank);
        if (suffix.size() < width) suffix.insert(0, width - suffix.size(), '0');

        // Only a dot in the last path component separates an extension.
        const std::size_t slash = trimmed.rfind('/');
        const std::size_t dot = trimmed.rfind('.');
        const bool has_ext =
            dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
        const std::string_view base = has_ext ? rtrim(trimmed.substr(0, dot)) : trimmed;
        const std::string_view ext = has_ext ? trimmed.substr(dot + 1) : std::string_view();
        result.reserve(base.size() + suffix.size() + 1 + ext.size());
        result.append(base).append(suffix).append(".").append(ext);
    }
    if (result.size() > PROCESS_FILENAME_LEN) result.resize(PROCESS_FILENAME_LEN);
    return std::string(rtrim(result));
}

std::string MPIPROCESSFILENAME(std::string_view name) {
    return process_file_name(name, PROCINDEX, PROCCOUNT);
}

bool MPIOPENPROCESSFILE(std::string_view name, int unit_number) {
    return unit(unit_number).open(MPIPROCESSFILENAME(name), OpenMode::Replace);
}

void MPIALLREDUCE_MAXINTEGERARRAY(int* values, int n) {
    if (PROCCOUNT <= 1 || n <= 0) return;
    MPIERRCODE = MPI_Allreduce(MPI_IN_PLACE, values, n, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
}

// Flags become 0 or 1, so the maximum is a logical or. With one process the reduction returns at
// once and the flag comes back unchanged.
bool MPIANYTRUE(bool flag) {
    int value = flag ? 1 : 0;
    MPIALLREDUCE_MAXINTEGERARRAY(&value, 1);
    return value != 0;
}

}  // namespace korvan
