// The replaced global allocation functions: malloc and free, counting each allocation.

#include "AllocationCounter.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Each thread has its own counter, so allocationsOnThisThread sees only the calling thread's
// allocations. The counter is never reset; callers take differences of two readings.
thread_local std::uint64_t allocations = 0;

void* allocate(std::size_t size) noexcept {
  // Counted before malloc, so a failed attempt counts too.
  ++allocations;
  // A zero size is raised to 1 because malloc(0) may return null, which orThrow would take as a
  // failure, while operator new must return a distinct pointer.
  return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  ++allocations;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc needs a size that is a multiple of the alignment: size 20 at alignment 16 gives
  // (20 + 15) / 16 * 16 = 32. A zero size rounds to 0 and is replaced by one alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

// The throwing forms of new pass their result through here; the nothrow forms return null as it
// is.
void* orThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace dd::bench {

std::uint64_t allocationsOnThisThread() noexcept {
  return allocations;
}

}  // namespace dd::bench

// Every new form, plain or aligned, throwing or nothrow, goes through allocate or allocateAligned
// and so is counted; no delete form counts.
void* operator new(std::size_t size) {
  return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
  return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateAligned(size, alignment);
}

// Memory from malloc and from aligned_alloc is released by free alike, so every delete form
// ignores its size and alignment arguments.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
