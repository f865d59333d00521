#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <string>

namespace {

// The registry in use: the run's, installed by the configure callback, or a
// test's, installed by its Services::Scope, which puts the previous one back.
ServiceRegistry* gCurrent = nullptr;

} // namespace

ServiceRegistry::~ServiceRegistry() {
  destroyAll();
  // Cleared only after the services are gone, so their destructors can still look others up;
  // another installed registry is left alone.
  if (gCurrent == this) {
    gCurrent = nullptr;
  }
}

void ServiceRegistry::destroyAll() {
  // A service's destructor may still look up the older ones, so each is
  // forgotten only after it is gone.
  while (!mEntries.empty()) {
    const Entry entry = mEntries.back();
    if (mWatcher) {
      mWatcher(entry.name, false);
    }
    if (entry.deleter) {
      entry.deleter(entry.service);
    }
    mEntries.pop_back();
    mBySlot[entry.slot] = nullptr;
  }
}

int ServiceRegistry::nextSlot() {
  // Numbers service types, not services: the same in every registry.
  static int next = 0;
  return next++;
}

void ServiceRegistry::add(int slot, const char* name, void* service, Deleter deleter) {
  if (lookup(slot)) {
    if (deleter) {
      deleter(service);
    }
    const std::string message = std::string("the service ") + name + " is created twice";
    HALT(message.c_str());
  }
  if (slot >= static_cast<int>(mBySlot.size())) {
    mBySlot.resize(slot + 1, nullptr);
  }
  mBySlot[slot] = service;
  mEntries.push_back(Entry{slot, name, service, deleter});
  if (mWatcher) {
    mWatcher(name, true);
  }
}

void ServiceRegistry::remove(int slot) {
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
    if (it->slot == slot) {
      const Entry entry = *it;
      if (mWatcher) {
        mWatcher(entry.name, false);
      }
      if (entry.deleter) {
        entry.deleter(entry.service);
      }
      mEntries.erase(it);
      mBySlot[slot] = nullptr;
      return;
    }
  }
}

ServiceRegistry::Watcher ServiceRegistry::watch(Watcher watcher) {
  Watcher previous = std::move(mWatcher);
  mWatcher = std::move(watcher);
  return previous;
}

void ServiceRegistry::missing(const char* name) {
  const std::string message = std::string("the service ") + name + " is used while it is not running";
  HALT(message.c_str());
}

ServiceRegistry* ServiceRegistry::current() { return gCurrent; }

ServiceRegistry* ServiceRegistry::install(ServiceRegistry* registry) {
  ServiceRegistry* previous = gCurrent;
  gCurrent = registry;
  return previous;
}
