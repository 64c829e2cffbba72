// Vertices are written only through here, so that no input, however the
// pre-scan counted it, writes past a source's column of the vertex arrays.
#include "main/vertex_store.h"

#include "main/messages.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

bool store_vertex(std::string_view modnam, int isrc, int ivert, double x, double y) {
    if (!SRCID.allocated() || isrc < 1 || isrc > SRCID.extent(1)) return false;
    const bool fits = POLYX.allocated() && POLYY.allocated() && ivert >= 1 &&
                      ivert <= POLYX.extent(1) && isrc <= POLYX.extent(2);
    if (!fits) {
        ERRHDL(PWAY, modnam, "E", "406", SRCID(isrc));
        return false;
    }
    POLYX(ivert, isrc) = x;
    POLYY(ivert, isrc) = y;
    return true;
}

}  // namespace korvan
