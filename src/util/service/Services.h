#ifndef QM_UTIL_SERVICE_SERVICES_H
#define QM_UTIL_SERVICE_SERVICES_H

// The game's global services (renderer, caches, input, sound, definition
// lists, ...), found by type. The start-up creates them into one registry
// in a fixed order and the registry destroys them in reverse; tests build a
// registry of their own with the services (or doubles) they need and
// install it while they run.
//
// Two lookups, used on purpose: require<T>() where the service must exist
// (a missing one halts naming it), find<T>() where code works without it
// (null). A service type names itself for messages:
//   static constexpr const char* serviceName = "SceneRenderer";

#include <functional>
#include <utility>
#include <vector>

class ServiceRegistry {
public:
  ServiceRegistry() = default;
  // Destroys the owned services in reverse order of creation.
  ~ServiceRegistry();
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // Creates T and owns it; a second service of one type halts.
  template <class T, class... Args>
  T& create(Args&&... arguments) {
    T* service = new T(std::forward<Args>(arguments)...);
    add(slotOf<T>(), T::serviceName, service, [](void* p) { delete static_cast<T*>(p); });
    return *service;
  }
  // Takes over a service made elsewhere, found as T (a kind of T, say).
  template <class T>
  T& adopt(T* service) {
    add(slotOf<T>(), T::serviceName, service, [](void* p) { delete static_cast<T*>(p); });
    return *service;
  }
  // Registers a service owned elsewhere (a test's double, say).
  template <class T>
  void provide(T& service) {
    add(slotOf<T>(), T::serviceName, &service, nullptr);
  }
  // Destroys T (when owned) and forgets it; nothing when absent.
  template <class T>
  void destroy() {
    remove(slotOf<T>());
  }
  // Destroys every service, newest first.
  void destroyAll();

  // Told of each service by name as it joins (true) and as it goes, just
  // before it is destroyed (false): tests follow the start-up and tear-down
  // order with it. One per registry; returns the previous one.
  using Watcher = std::function<void(const char* name, bool joined)>;
  Watcher watch(Watcher watcher);

  template <class T>
  T* find() const {
    return static_cast<T*>(lookup(slotOf<T>()));
  }
  template <class T>
  T& require() const {
    void* service = lookup(slotOf<T>());
    if (!service) {
      missing(T::serviceName);
    }
    return *static_cast<T*>(service);
  }

  // The registry that find and require of Services use (null when none).
  static ServiceRegistry* current();
  // Makes registry the current one (null for none); returns the previous.
  static ServiceRegistry* install(ServiceRegistry* registry);
  // Halts: the service of that name is used but not running.
  [[noreturn]] static void missing(const char* name);

private:
  using Deleter = void (*)(void*);
  struct Entry {
    int slot;
    const char* name;
    void* service;
    Deleter deleter;
  };

  // A small number per service type, given on first use.
  static int nextSlot();
  template <class T>
  static int slotOf() {
    static const int slot = nextSlot();
    return slot;
  }

  void add(int slot, const char* name, void* service, Deleter deleter);
  void remove(int slot);
  void* lookup(int slot) const { return slot < static_cast<int>(mBySlot.size()) ? mBySlot[slot] : nullptr; }
  std::vector<Entry> mEntries; // in creation order
  std::vector<void*> mBySlot;  // service by slot, null when absent
  Watcher mWatcher;
};

// Lookups in the current registry.
namespace Services {

template <class T>
T* find() {
  ServiceRegistry* registry = ServiceRegistry::current();
  return registry ? registry->find<T>() : nullptr;
}

template <class T>
T& require() {
  ServiceRegistry* registry = ServiceRegistry::current();
  if (!registry) {
    ServiceRegistry::missing(T::serviceName);
  }
  return registry->require<T>();
}

// Installs a registry for the lifetime of this object, then restores the
// one before it.
class Scope {
public:
  explicit Scope(ServiceRegistry& registry) : mPrevious(ServiceRegistry::install(&registry)) {}
  ~Scope() { ServiceRegistry::install(mPrevious); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

private:
  ServiceRegistry* mPrevious;
};

} // namespace Services

#endif
