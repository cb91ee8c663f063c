#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace ovra::calibration {

// The root of every interface of the calibration library. Interfaces derive
// from it virtually, so an object that implements several of them still has a
// single Clone.
class ICloneable {
 public:
  virtual ~ICloneable() = default;
  virtual std::unique_ptr<ICloneable> Clone() const = 0;
};

// Copies an object through its Clone and checks that the copy has the type the
// caller holds it by.
template <class T>
std::unique_ptr<T> cloneAs(const T& object) {
  std::unique_ptr<ICloneable> copy = object.Clone();
  auto* typed = dynamic_cast<T*>(copy.get());
  if (typed == nullptr)
    throw std::runtime_error(std::string("Clone() did not return an object of type ") + typeid(T).name() +
                             "; this means there's an error in the object's Clone() implementation.");
  // The typed pointer takes over the object that `copy` gives up.
  static_cast<void>(copy.release());
  return std::unique_ptr<T>(typed);
}

template <class T>
std::unique_ptr<T> cloneAndCast(const std::shared_ptr<T>& object) {
  if (!object) throw std::invalid_argument("clone expects a non-null pointer");
  return cloneAs<T>(*object);
}

}  // namespace ovra::calibration
