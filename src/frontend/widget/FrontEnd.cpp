#include "frontend/widget/FrontEnd.h"

namespace {
FrontEnd* gFrontEnd = nullptr;
}

void FrontEnd::create() {
  if (!gFrontEnd) {
    gFrontEnd = new FrontEnd();
  }
}

void FrontEnd::destroy() {
  delete gFrontEnd;
  gFrontEnd = nullptr;
}

FrontEnd* FrontEnd::instance() {
  return gFrontEnd;
}
