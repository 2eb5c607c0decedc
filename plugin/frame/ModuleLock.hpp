#pragma once
// The component's count of live objects and server locks, which DllCanUnloadNow reports.

#include <atomic>
#include <cstdint>

namespace dd::plugin {

class ModuleLock {
 public:
  static void lockServer(bool lock) {
    lock ? ++locks() : --locks();
  }
  /// True when no object of the component lives and no lock is held.
  static bool canUnload() { return objects().load() == 0 && locks().load() <= 0; }

  /// Counts one live object for as long as it exists; objects of the component hold one.
  class LiveObject {
   public:
    LiveObject() { ++objects(); }
    LiveObject(const LiveObject&) { ++objects(); }
    LiveObject& operator=(const LiveObject&) = default;
    ~LiveObject() { --objects(); }
  };

 private:
  static std::atomic<std::int64_t>& objects() {
    static std::atomic<std::int64_t> count{0};
    return count;
  }
  static std::atomic<std::int64_t>& locks() {
    static std::atomic<std::int64_t> count{0};
    return count;
  }
};

}  // namespace dd::plugin
