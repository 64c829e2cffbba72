#include "main/hrloop.h"

#include <cstdio>
#include <string>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/modules.h"

namespace korvan {

// Reduced until the meteorology is read: there is no hour to read, so the loop
// processes none and goes straight to its end, the console line of the output
// stage. The leading '+' asks the console to overwrite its line; it is written
// plainly.
void HRLOOP() {
    for (std::string line :
         fmt("('+','Now Processing Output Options               ',A)", rtrim(PROCLABEL))) {
        if (!line.empty() && line.front() == '+') line.erase(0, 1);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

}  // namespace korvan
