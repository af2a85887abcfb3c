#pragma once

// Libraries of the system folder, loaded at run time and never imported: a
// program's own folder comes first in the search for imported libraries, and
// a planted copy there (in a Downloads folder, say) would run.

#include <windows.h>

// The library `name`, from the system folder alone; null when it is not
// there. FreeLibrary releases it.
inline HMODULE LoadSystemLibrary(const char* name) {
  return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The function `name` of `module`, as `Function`; null when it has none.
template <typename Function>
Function SystemProcedure(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(module, name)));
}
