// Replaced by the nml commands.
#include "Commands.h"
#include <cstdio>
int QmTool::nmlCommand(const Arguments&) { std::fprintf(stderr, "qmtool: nml is not built yet\n"); return 1; }
