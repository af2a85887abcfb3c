// The platform operations that only the doctor uses, on Win32: the scheme's
// registration, a program's version resource, its bytes, digest and signer,
// text for a report and the report's output. Kept apart from
// win32_platform.cpp so that the handler links none of them. The version,
// shell, cryptography and certificate libraries are loaded from the system
// folder at run time, never imported (win32_system_library.h).

#include <windows.h>
#include <bcrypt.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/doctor_platform.h"
#include "platform/platform.h"
#include "platform/win32_known_folder.h"
#include "platform/win32_system_library.h"
#include "platform/win32_text.h"

namespace {

constexpr char kSchemeKey[] = "Software\\Classes\\quillarch";
constexpr char kScheme[] = "quillarch";
// Width of the buffer the shell's open command is read into; a longer
// command is not cut but counts as none found.
constexpr DWORD kShellCommandWidth = 4096;

std::optional<std::string> RegistryString(HKEY key, const char* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  std::string value(size + 1, '\0');
  if (RegQueryValueExA(key, name, nullptr, nullptr,
                       reinterpret_cast<BYTE*>(value.data()),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(strnlen(value.c_str(), size));
  return value;
}

using VersionInfoSize = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using VersionInfo = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using VersionQuery = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

struct VersionLibrary {
  VersionInfoSize info_size = nullptr;
  VersionInfo info = nullptr;
  VersionQuery query = nullptr;
};

std::optional<VersionLibrary> LoadVersionLibrary() {
  const HMODULE module = LoadSystemLibrary("version.dll");
  if (module == nullptr) return std::nullopt;
  VersionLibrary library;
  library.info_size =
      SystemProcedure<VersionInfoSize>(module, "GetFileVersionInfoSizeA");
  library.info = SystemProcedure<VersionInfo>(module, "GetFileVersionInfoA");
  library.query = SystemProcedure<VersionQuery>(module, "VerQueryValueA");
  if (library.info_size == nullptr || library.info == nullptr ||
      library.query == nullptr) {
    return std::nullopt;
  }
  return library;
}

void AddFourHexDigits(std::string& text, unsigned value) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text += kDigits[(value >> shift) & 0xF];
  }
}

// The version resource's string `query` names, or "" when it has none.
std::string VersionText(const VersionLibrary& version, const std::string& data,
                        const std::string& query) {
  char* value = nullptr;
  UINT length = 0;
  if (version.query(data.data(), query.c_str(),
                    reinterpret_cast<void**>(&value), &length) == FALSE ||
      value == nullptr) {
    return {};
  }
  return {value};
}

std::optional<SchemeRegistration> Win32ReadSchemeRegistration() {
  SchemeRegistration scheme;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSchemeKey, 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    scheme.per_user = true;
  } else if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSchemeKey, 0, KEY_READ, &key) !=
             ERROR_SUCCESS) {
    return std::nullopt;
  }
  scheme.default_value = RegistryString(key, "");
  scheme.url_protocol = RegQueryValueExA(key, "URL Protocol", nullptr, nullptr,
                                         nullptr, nullptr) == ERROR_SUCCESS;
  HKEY command = nullptr;
  if (RegOpenKeyExA(key, "shell\\open\\command", 0, KEY_READ, &command) ==
      ERROR_SUCCESS) {
    scheme.open_command = RegistryString(command, "");
    RegCloseKey(command);
  }
  RegCloseKey(key);
  return scheme;
}

std::optional<ProgramIdentity> Win32ReadProgramIdentity(
    const std::string& path) {
  const std::optional<VersionLibrary> version = LoadVersionLibrary();
  if (!version) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = version->info_size(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::string data(size, '\0');
  if (version->info(path.c_str(), 0, size, data.data()) == FALSE) {
    return std::nullopt;
  }
  struct Translation {
    WORD language;
    WORD code_page;
  };
  Translation* translation = nullptr;
  UINT length = 0;
  if (version->query(data.data(), "\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translation),
                     &length) == FALSE ||
      length < sizeof(Translation)) {
    return std::nullopt;
  }
  // "\StringFileInfo\041203b5\": language and code page in four hex
  // digits each, formatted here rather than by printf, which would bring the
  // C library's whole formatting code into the program.
  std::string block = "\\StringFileInfo\\";
  AddFourHexDigits(block, translation->language);
  AddFourHexDigits(block, translation->code_page);
  block += '\\';
  ProgramIdentity identity;
  identity.internal_name = VersionText(*version, data, block + "InternalName");
  identity.file_version = VersionText(*version, data, block + "FileVersion");
  return identity;
}

std::string Win32ToUtf8(const std::string& text, unsigned code_page) {
  const std::wstring wide = Win32Widened(
      text, code_page == 0 ? CP_ACP : static_cast<UINT>(code_page));
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                         static_cast<int>(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                      utf8.data(), length, nullptr, nullptr);
  return utf8;
}

void Win32WriteOutput(const std::string& utf8) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode) != FALSE) {
    // The console shows UTF-16 whatever its code page.
    const std::wstring wide = Win32Widened(utf8, CP_UTF8);
    DWORD written = 0;
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
    return;
  }
  // A file or a pipe: UTF-8, marked as such once at its start.
  static bool marked = false;
  DWORD written = 0;
  if (!marked) {
    WriteFile(out, "\xEF\xBB\xBF", 3, &written, nullptr);
    marked = true;
  }
  WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written,
            nullptr);
}

bool IsConsole(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != FALSE;
}

ConsoleFacts Win32ConsoleFacts() {
  ConsoleFacts facts;
  facts.input_is_console = IsConsole(STD_INPUT_HANDLE);
  facts.output_is_console = IsConsole(STD_OUTPUT_HANDLE);
  // Room for two is enough to tell "the doctor's alone" from "shared".
  DWORD processes[2] = {};
  facts.attached_processes = GetConsoleProcessList(processes, 2);
  return facts;
}

void Win32WaitForEnter() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // Keys pressed while the report was written do not close the window.
  FlushConsoleInputBuffer(in);
  wchar_t typed[64];
  DWORD read = 0;
  while (ReadConsoleW(in, typed, 64, &read, nullptr) != FALSE && read > 0) {
    if (std::wstring_view(typed, read).find(L'\n') != std::wstring_view::npos) {
      return;
    }
  }
}

std::optional<std::string> Win32ShellOpenCommand() {
  using AssocQuery =
      HRESULT(WINAPI*)(ASSOCF, ASSOCSTR, LPCSTR, LPCSTR, LPSTR, DWORD*);
  const HMODULE module = LoadSystemLibrary("shlwapi.dll");
  if (module == nullptr) return std::nullopt;
  const auto query = SystemProcedure<AssocQuery>(module, "AssocQueryStringA");
  std::optional<std::string> command;
  char text[kShellCommandWidth] = {};
  DWORD size = kShellCommandWidth;
  // Without IGNOREUNKNOWN, Windows answers for a scheme it does not know
  // with the "Unknown" class's command (the open-with dialog); without
  // NOTRUNCATE a command too long for the buffer would come back cut.
  if (query != nullptr &&
      SUCCEEDED(query(ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_NOTRUNCATE,
                      ASSOCSTR_COMMAND, kScheme, "open", text, &size)) &&
      text[0] != '\0') {
    command = std::string(text);
  }
  FreeLibrary(module);
  return command;
}

std::optional<std::string> Win32RegistryString(bool machine,
                                               const std::string& key,
                                               const std::string& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                    key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> value = RegistryString(opened, name.c_str());
  RegCloseKey(opened);
  return value;
}

std::optional<std::string> Win32UserProfileFolder() {
  return Win32KnownFolderPath(FOLDERID_Profile);
}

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
  while (content.size() < max_bytes) {
    const std::size_t wanted =
        std::min(sizeof buffer, max_bytes - content.size());
    DWORD got = 0;
    ok = ReadFile(file, buffer, static_cast<DWORD>(wanted), &got, nullptr) !=
         FALSE;
    if (!ok || got == 0) break;
    content.append(buffer, got);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return content;
}

std::optional<std::string> Win32ReadFileStart(const std::string& path,
                                              std::size_t max_bytes) {
  const HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  return ReadAndClose(file, max_bytes);
}

std::optional<std::string> Win32ReadFileEnd(const std::string& path,
                                            std::size_t max_bytes) {
  const HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size = {};
  LARGE_INTEGER from = {};
  bool ok = GetFileSizeEx(file, &size) != FALSE;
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
      if (BCRYPT_SUCCESS(
              add(hash, data, static_cast<ULONG>(bytes.size()), 0)) &&
          BCRYPT_SUCCESS(finish(hash, value.data(),
                                static_cast<ULONG>(value.size()), 0))) {
        digest = value;
      }
      destroy(hash);
    }
    close(algorithm, 0);
  }
  FreeLibrary(module);
  return digest;
}

struct CertificateLibrary {
  decltype(&CryptQueryObject) query = nullptr;
  decltype(&CryptMsgGetParam) message_parameter = nullptr;
  decltype(&CryptMsgClose) close_message = nullptr;
  decltype(&CertFindCertificateInStore) find = nullptr;
  decltype(&CertGetNameStringA) name = nullptr;
  decltype(&CertFreeCertificateContext) free_certificate = nullptr;
  decltype(&CertCloseStore) close_store = nullptr;
};

CertificateLibrary CertificateProcedures(HMODULE module) {
  CertificateLibrary library;
  library.query =
      SystemProcedure<decltype(library.query)>(module, "CryptQueryObject");
  library.message_parameter =
      SystemProcedure<decltype(library.message_parameter)>(module,
                                                           "CryptMsgGetParam");
  library.close_message =
      SystemProcedure<decltype(library.close_message)>(module, "CryptMsgClose");
  library.find = SystemProcedure<decltype(library.find)>(
      module, "CertFindCertificateInStore");
  library.name =
      SystemProcedure<decltype(library.name)>(module, "CertGetNameStringA");
  library.free_certificate =
      SystemProcedure<decltype(library.free_certificate)>(
          module, "CertFreeCertificateContext");
  library.close_store =
      SystemProcedure<decltype(library.close_store)>(module, "CertCloseStore");
  return library;
}

// The signer's name: its certificate, found in the signature's own store by
// the issuer and serial number its signer information names.
std::optional<std::string> SignerName(const CertificateLibrary& library,
                                      HCERTSTORE store, HCRYPTMSG message) {
  DWORD size = 0;
  if (library.message_parameter(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr,
                                &size) == FALSE ||
      size == 0) {
    return std::nullopt;
  }
  // Whole 8-byte units, for the record's alignment.
  std::vector<std::uint64_t> buffer((size + 7) / 8);
  if (library.message_parameter(message, CMSG_SIGNER_INFO_PARAM, 0,
                                buffer.data(), &size) == FALSE) {
    return std::nullopt;
  }
  const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
  CERT_INFO wanted = {};
  wanted.Issuer = signer->Issuer;
  wanted.SerialNumber = signer->SerialNumber;
  const PCCERT_CONTEXT certificate =
      library.find(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                   CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
  if (certificate == nullptr) return std::nullopt;
  std::optional<std::string> name;
  const DWORD length = library.name(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE,
                                    0, nullptr, nullptr, 0);
  // A length of 1 is the terminating NUL alone: no name.
  if (length > 1) {
    std::string text(length, '\0');
    library.name(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr,
                 text.data(), length);
    text.resize(strnlen(text.c_str(), length));
    if (!text.empty()) name = text;
  }
  library.free_certificate(certificate);
  return name;
}

std::optional<std::string> Win32ProgramSigner(const std::string& path) {
  const HMODULE module = LoadSystemLibrary("crypt32.dll");
  if (module == nullptr) return std::nullopt;
  const CertificateLibrary library = CertificateProcedures(module);
  std::optional<std::string> name;
  const std::wstring wide = Win32Widened(path, CP_ACP);
  HCERTSTORE store = nullptr;
  HCRYPTMSG message = nullptr;
  if (library.query != nullptr && library.message_parameter != nullptr &&
      library.close_message != nullptr && library.find != nullptr &&
      library.name != nullptr && library.free_certificate != nullptr &&
      library.close_store != nullptr && !wide.empty() &&
      library.query(CERT_QUERY_OBJECT_FILE, wide.c_str(),
                    CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                    CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr,
                    &store, &message, nullptr) != FALSE) {
    name = SignerName(library, store, message);
    library.close_message(message);
    library.close_store(store, 0);
  }
  FreeLibrary(module);
  return name;
}

constexpr DoctorPlatformOps kSystemDoctorPlatform = {
    .read_scheme_registration = Win32ReadSchemeRegistration,
    .shell_open_command = Win32ShellOpenCommand,
    .registry_string = Win32RegistryString,
    .read_program_identity = Win32ReadProgramIdentity,
    .read_file_start = Win32ReadFileStart,
    .sha256 = Win32Sha256,
    .program_signer = Win32ProgramSigner,
    .user_profile_folder = Win32UserProfileFolder,
    .read_file_end = Win32ReadFileEnd,
    .to_utf8 = Win32ToUtf8,
    .write_output = Win32WriteOutput,
    .console_facts = Win32ConsoleFacts,
    .wait_for_enter = Win32WaitForEnter,
};

}  // namespace

const DoctorPlatformOps& SystemDoctorPlatform() {
  return kSystemDoctorPlatform;
}
