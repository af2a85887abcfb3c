// The Windows programs' own ends for the C++ run time's failure paths.
// Nothing in them catches an exception, so every throw already ends in
// abort(); these make that the direct way, so that the static link does not
// pull in the run time's verbose terminate handler (with its demangler and
// printf) nor the exception classes that each throw would build. Memory that
// cannot be had ends the program the same way.

#include <cstddef>
#include <cstdlib>
#include <new>

// The run time's own names, which this file replaces on purpose.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming,cert-dcl58-cpp,cert-dcl50-cpp)
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
[[noreturn]] void __throw_bad_alloc() { std::abort(); }
[[noreturn]] void __throw_bad_array_new_length() { std::abort(); }
[[noreturn]] void __throw_length_error(const char* /*what*/) { std::abort(); }
[[noreturn]] void __throw_logic_error(const char* /*what*/) { std::abort(); }
[[noreturn]] void __throw_out_of_range(const char* /*what*/) { std::abort(); }
[[noreturn]] void __throw_out_of_range_fmt(const char* /*format*/, ...) {
  std::abort();
}
[[noreturn]] void __throw_invalid_argument(const char* /*what*/) {
  std::abort();
}
[[noreturn]] void __throw_bad_optional_access() { std::abort(); }
}  // namespace std
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming,cert-dcl58-cpp,cert-dcl50-cpp)

void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) std::abort();
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
