#pragma once
// A type-erased registry of services: later modules hang their own service objects on the
// engine without the engine knowing their types. One instance per type.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace eng {

class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;
  ~ServiceRegistry() { clear(); }

  // Installs (or replaces) the service of type T and returns it.
  template <class T>
  T& setService(std::shared_ptr<T> service) {
    T& ref = *service;
    std::shared_ptr<void> erased = std::move(service);
    for (auto& e : entries_) {
      if (e.type == std::type_index(typeid(T))) {
        // Keep the old one alive until the new one is in place.
        std::shared_ptr<void> old = std::move(e.object);
        e.object = std::move(erased);
        return ref;
      }
    }
    entries_.push_back({std::type_index(typeid(T)), std::move(erased)});
    return ref;
  }
  template <class T, class... Args>
  T& emplaceService(Args&&... args) {
    return setService<T>(std::make_shared<T>(std::forward<Args>(args)...));
  }

  template <class T>
  T* findService() const {
    for (auto& e : entries_)
      if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.object.get());
    return nullptr;
  }
  template <class T>
  bool hasService() const { return findService<T>() != nullptr; }

  // The service of type T; asking for one that was never installed is a wiring fault.
  template <class T>
  T& service() const {
    if (T* p = findService<T>()) return *p;
    throw std::logic_error(std::string("no service installed of type ") + typeid(T).name());
  }

  template <class T>
  void removeService() {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->type == std::type_index(typeid(T))) {
        std::shared_ptr<void> old = std::move(it->object);
        entries_.erase(it);
        return;  // `old` dies here, after the registry no longer lists it
      }
    }
  }

  // Destroys the services, newest first (a later service may use an earlier one).
  void clear() {
    while (!entries_.empty()) {
      std::shared_ptr<void> last = std::move(entries_.back().object);
      entries_.pop_back();
      last.reset();
    }
  }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  std::vector<Entry> entries_;
};

}  // namespace eng
