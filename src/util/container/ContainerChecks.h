#ifndef QM_UTIL_CONTAINER_CONTAINERCHECKS_H
#define QM_UTIL_CONTAINER_CONTAINERCHECKS_H

// The halts of the containers' checks (a bad index, a node of another list),
// kept out of line so the templates stay small.

namespace ContainerChecks {

[[noreturn]] void indexOutOfRange(const char* container, long long index, long long count);
[[noreturn]] void foreignNode(const char* container);

} // namespace ContainerChecks

#endif
