#ifndef QM_TESTS_RENDER_ALLOCATIONCOUNTER_H
#define QM_TESTS_RENDER_ALLOCATIONCOUNTER_H

// Counts the allocations made through operator new on this thread while an
// AllocationCounter exists (this test program replaces the global operator
// new with a counting one that forwards to malloc).

class AllocationCounter {
public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long count() const;

private:
  long mStart;
};

#endif
