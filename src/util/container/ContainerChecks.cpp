/*
 * Builds a readable message for a failed container check and passes it to GameLib::halt.
 */
#include "util/container/ContainerChecks.h"

#include "GameLib/GameLib.h"

#include <string>

namespace ContainerChecks {

void indexOutOfRange(const char* container, long long index, long long count) {
  const std::string message = std::string(container) + ": index " + std::to_string(index) + " outside the " +
                              std::to_string(count) + " elements";
  // __FILE__ and __LINE__ name this spot, not the failing caller, so the container text is what
  // identifies the check.
  GameLib::halt(__FILE__, __LINE__, message.c_str());
}

void foreignNode(const char* container) {
  const std::string message = std::string(container) + ": the node is not in this list";
  GameLib::halt(__FILE__, __LINE__, message.c_str());
}

} // namespace ContainerChecks
