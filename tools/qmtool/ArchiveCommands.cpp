// Replaced by the archive and save commands.
#include "Commands.h"
#include <cstdio>
int QmTool::packCommand(const Arguments&) { std::fprintf(stderr, "qmtool: pack is not built yet\n"); return 1; }
int QmTool::listCommand(const Arguments&) { std::fprintf(stderr, "qmtool: list is not built yet\n"); return 1; }
int QmTool::unpackCommand(const Arguments&) { std::fprintf(stderr, "qmtool: unpack is not built yet\n"); return 1; }
int QmTool::saveCommand(const Arguments&) { std::fprintf(stderr, "qmtool: save is not built yet\n"); return 1; }
