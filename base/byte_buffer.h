// A byte vector for buffers that are written in full right after they grow: resize() leaves the
// new bytes as they come from the allocator instead of zero-filling them, which on a large file
// costs more than the work that then fills them. Everything else is std::vector's: it converts to
// std::span<const std::uint8_t>, takes an initializer list, and compares with another ByteBuffer
// or a std::vector of bytes.
// Whoever grows one must write every new byte before reading it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tolvarin {

// std::allocator, except that a value constructed with no arguments is default-initialised (for
// bytes: left as it is) instead of value-initialised (zeroed).
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>& /*other*/) noexcept {}

  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    std::construct_at(place, std::forward<Args>(args)...);
  }
};

using ByteBuffer = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// Byte for byte against a plain byte vector, in either order and as == or !=.
inline bool operator==(const ByteBuffer& left, const std::vector<std::uint8_t>& right) {
  return std::ranges::equal(left, right);
}

}  // namespace tolvarin
