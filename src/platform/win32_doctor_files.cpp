// A file's first or last bytes, and the SHA-256 of bytes, on Win32, for
// the doctor.

#include "platform/win32_doctor_files.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/doctor_platform.h"
#include "platform/win32_system_library.h"

namespace {

// Full sharing lets the open succeed while another program writes, renames or deletes the file. A
// failure gives INVALID_HANDLE_VALUE, not null, and callers test for that.
HANDLE OpenForReading(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Up to `max_bytes` from where `file` stands, then closes it; nothing when a
// read fails.
std::optional<std::string> ReadAndClose(HANDLE file, std::size_t max_bytes) {
  std::string content;
  char buffer[65536];
  bool ok = true;
  // Each pass asks for no more than the buffer holds or the limit leaves: with a limit of 100000,
  // first up to 65536 bytes, then the rest. A limit of 0 reads nothing and gives an empty string.
  while (content.size() < max_bytes) {
    const std::size_t wanted =
        std::min(sizeof buffer, max_bytes - content.size());
    DWORD got = 0;
    ok = ReadFile(file, buffer, static_cast<DWORD>(wanted), &got, nullptr) !=
         FALSE;
    // A successful read of 0 bytes is the end of the file, so a file shorter than the limit comes
    // back whole.
    if (!ok || got == 0) break;
    content.append(buffer, got);
  }
  CloseHandle(file);
  // A failed read drops the bytes gathered before it, so a partial result is not mistaken for a
  // short file.
  if (!ok) return std::nullopt;
  return content;
}

}  // namespace

std::optional<std::string> Win32ReadFileStart(const std::string& path,
                                              std::size_t max_bytes) {
  const HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  // The handle passes to ReadAndClose, which closes it on success and failure alike.
  return ReadAndClose(file, max_bytes);
}

std::optional<std::string> Win32ReadFileEnd(const std::string& path,
                                            std::size_t max_bytes) {
  const HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size = {};
  LARGE_INTEGER from = {};
  bool ok = GetFileSizeEx(file, &size) != FALSE;
  // Only a file longer than the limit needs a seek: 1000 bytes with a limit of 300 start at 700. A
  // shorter one is read from its start, and the test also keeps the subtraction from going below
  // zero.
  if (ok && static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    from.QuadPart = size.QuadPart - static_cast<LONGLONG>(max_bytes);
    ok = SetFilePointerEx(file, from, nullptr, FILE_BEGIN) != FALSE;
  }
  if (!ok) {
    CloseHandle(file);
    return std::nullopt;
  }
  return ReadAndClose(file, max_bytes);
}

std::optional<Sha256Digest> Win32Sha256(const std::string& bytes) {
  const HMODULE module = LoadSystemLibrary("bcrypt.dll");
  if (module == nullptr) return std::nullopt;
  // decltype takes only the type from the header, so naming the function here does not import it
  // from the library.
  const auto open = SystemProcedure<decltype(&BCryptOpenAlgorithmProvider)>(
      module, "BCryptOpenAlgorithmProvider");
  const auto close = SystemProcedure<decltype(&BCryptCloseAlgorithmProvider)>(
      module, "BCryptCloseAlgorithmProvider");
  const auto create =
      SystemProcedure<decltype(&BCryptCreateHash)>(module, "BCryptCreateHash");
  const auto add =
      SystemProcedure<decltype(&BCryptHashData)>(module, "BCryptHashData");
  const auto finish =
      SystemProcedure<decltype(&BCryptFinishHash)>(module, "BCryptFinishHash");
  const auto destroy = SystemProcedure<decltype(&BCryptDestroyHash)>(
      module, "BCryptDestroyHash");
  // Stays empty unless every step below succeeds, so a caller gets a whole digest or nothing.
  std::optional<Sha256Digest> digest;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (open != nullptr && close != nullptr && create != nullptr &&
      add != nullptr && finish != nullptr && destroy != nullptr &&
      BCRYPT_SUCCESS(open(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    BCRYPT_HASH_HANDLE hash = nullptr;
    // The system keeps the hash object's memory itself.
    if (BCRYPT_SUCCESS(create(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
      Sha256Digest value{};
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): read only
      auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
      // BCryptFinishHash wants the output size to equal the algorithm's digest length, hence the
      // size of the value itself.
      if (BCRYPT_SUCCESS(
              add(hash, data, static_cast<ULONG>(bytes.size()), 0)) &&
          BCRYPT_SUCCESS(finish(hash, value.data(),
                                static_cast<ULONG>(value.size()), 0))) {
        digest = value;
      }
      // Runs even when hashing failed, and before the provider that the hash was created from is
      // closed.
      destroy(hash);
    }
    close(algorithm, 0);
  }
  // Last of all, as the procedures called above lie in this module.
  FreeLibrary(module);
  return digest;
}
