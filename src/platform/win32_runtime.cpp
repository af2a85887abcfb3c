// The Windows programs' own ends for the C++ run time's failure paths.
// Nothing in them catches an exception, so every throw already ends in
// abort(); these make that the direct way, so that the static link does not
// pull in the run time's verbose terminate handler (with its demangler and
// printf) nor the exception classes that each throw would build. Memory that
// cannot be had ends the program the same way.
//
// Each group of replacements is one function under several names (aliases):
// they take their arguments in registers and ignore them, so one body serves
// them all, and each extra name costs no code and no unwind entry.

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
[[noreturn]] void QuillarchAbortRun() { std::abort(); }
void* QuillarchNew(std::size_t size) noexcept {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) std::abort();
  return memory;
}
void QuillarchDelete(void* memory) noexcept { std::free(memory); }
}

#define QUILLARCH_ALIAS(target) __attribute__((alias(#target)))
// The names differ from their one body in arguments and attributes, which
// is the point; the compiler's warnings about it say nothing here.
#pragma GCC diagnostic ignored "-Wattribute-alias"
#pragma GCC diagnostic ignored "-Wmissing-attributes"

// The run time's own names, which this file replaces on purpose.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming,cert-dcl58-cpp,cert-dcl50-cpp)
namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler()
    QUILLARCH_ALIAS(QuillarchAbortRun);
}  // namespace __gnu_cxx

namespace std {
[[noreturn]] void __throw_bad_alloc() QUILLARCH_ALIAS(QuillarchAbortRun);
[[noreturn]] void __throw_bad_array_new_length()
    QUILLARCH_ALIAS(QuillarchAbortRun);
[[noreturn]] void __throw_length_error(const char* what)
    QUILLARCH_ALIAS(QuillarchAbortRun);
[[noreturn]] void __throw_logic_error(const char* what)
    QUILLARCH_ALIAS(QuillarchAbortRun);
[[noreturn]] void __throw_out_of_range(const char* what)
    QUILLARCH_ALIAS(QuillarchAbortRun);
[[noreturn]] void __throw_out_of_range_fmt(const char* format, ...)
    QUILLARCH_ALIAS(QuillarchAbortRun);
[[noreturn]] void __throw_invalid_argument(const char* what)
    QUILLARCH_ALIAS(QuillarchAbortRun);
[[noreturn]] void __throw_bad_optional_access()
    QUILLARCH_ALIAS(QuillarchAbortRun);
}  // namespace std
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming,cert-dcl58-cpp,cert-dcl50-cpp)

void* operator new(std::size_t size) QUILLARCH_ALIAS(QuillarchNew);
void* operator new[](std::size_t size) QUILLARCH_ALIAS(QuillarchNew);
void operator delete(void* memory) noexcept QUILLARCH_ALIAS(QuillarchDelete);
void operator delete[](void* memory) noexcept QUILLARCH_ALIAS(QuillarchDelete);
void operator delete(void* memory, std::size_t size) noexcept
    QUILLARCH_ALIAS(QuillarchDelete);
void operator delete[](void* memory, std::size_t size) noexcept
    QUILLARCH_ALIAS(QuillarchDelete);
