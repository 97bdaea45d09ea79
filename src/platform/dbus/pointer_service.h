// Kreuzlicht's D-Bus service on the session bus (names in service_names.h): position sources
// report the pointer through PointerMoved, `kreuzlicht --toggle` calls Toggle. The handlers
// run on the thread of Qt's event loop.
#pragma once

#include <functional>
#include <memory>

namespace dbus {

class ServiceObject;

class PointerService {
 public:
  struct Handlers {
    std::function<void(int x, int y)> pointerMoved;
    std::function<void()> toggle;
  };
  explicit PointerService(Handlers handlers);
  ~PointerService();
  PointerService(const PointerService&) = delete;
  PointerService& operator=(const PointerService&) = delete;

  // False when there is no session bus, or another program holds the name.
  bool Registered() const { return registered_; }

 private:
  std::unique_ptr<ServiceObject> object_;
  bool registered_ = false;
};

}  // namespace dbus
