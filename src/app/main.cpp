#include "GameLib/Framework.h"

int main(int, char**) {
  GameLib::RunOptions options;
  return GameLib::run(options);
}
