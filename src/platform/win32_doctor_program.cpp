// What a program file says of itself, on Win32, for the doctor: its
// version resource and the name of its signer. The version and certificate
// libraries are loaded from the system folder at run time.

#include "platform/win32_doctor_program.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/doctor_platform.h"
#include "platform/win32_system_library.h"
#include "platform/win32_text.h"

namespace {

using VersionInfoSize = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using VersionInfo = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using VersionQuery = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

// Entry points of version.dll, handed out by LoadVersionLibrary only when all three were found.
struct VersionLibrary {
  VersionInfoSize info_size = nullptr;
  VersionInfo info = nullptr;
  VersionQuery query = nullptr;
};

// The module is left loaded on return, because the pointers handed back lead into it.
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

// Appends the low 16 bits, highest digit first, and keeps leading zeros: 0x03b5 becomes "03b5".
// The resource's block names need that fixed width.
void AddFourHexDigits(std::string& text, unsigned value) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text += kDigits[(value >> shift) & 0xF];
  }
}

// The version resource's string `query` names, or "" when it has none.
std::string VersionText(const VersionLibrary& version, const std::string& data,
                        const std::string& query) {
  // The query sets this to a place inside `data` and copies nothing, so `data` must outlive its
  // use.
  char* value = nullptr;
  UINT length = 0;
  if (version.query(data.data(), query.c_str(),
                    reinterpret_cast<void**>(&value), &length) == FALSE ||
      value == nullptr) {
    return {};
  }
  // Copies the text up to its terminator, so the result no longer depends on `data`.
  return {value};
}

// Entry points of crypt32.dll, usable only while its module is loaded. Win32ProgramSigner checks
// each for null before the first call.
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
  // The first call, without a buffer, only asks for the size in bytes. Index 0 means the first
  // signer; later ones are not looked at.
  DWORD size = 0;
  if (library.message_parameter(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr,
                                &size) == FALSE ||
      size == 0) {
    return std::nullopt;
  }
  // Whole 8-byte units, for the record's alignment.
  std::vector<std::uint64_t> buffer((size + 7) / 8);
  // `size` goes in as the room available and was rounded up for the buffer: 1001 bytes take 126
  // units, or 1008 bytes.
  if (library.message_parameter(message, CMSG_SIGNER_INFO_PARAM, 0,
                                buffer.data(), &size) == FALSE) {
    return std::nullopt;
  }
  const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
  // CERT_FIND_SUBJECT_CERT compares only the issuer and serial number, so the other fields stay
  // zero. Both copied blobs still point into `buffer`, which must live until the search is done.
  CERT_INFO wanted = {};
  wanted.Issuer = signer->Issuer;
  wanted.SerialNumber = signer->SerialNumber;
  const PCCERT_CONTEXT certificate =
      library.find(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                   CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
  if (certificate == nullptr) return std::nullopt;
  std::optional<std::string> name;
  // Without a buffer the call returns the length needed, terminator included: 4 for a name of
  // three letters.
  const DWORD length = library.name(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE,
                                    0, nullptr, nullptr, 0);
  // A length of 1 is the terminating NUL alone: no name.
  if (length > 1) {
    std::string text(length, '\0');
    library.name(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr,
                 text.data(), length);
    // Cuts the terminator that the length counted, so the string's size is that of the name alone.
    text.resize(strnlen(text.c_str(), length));
    if (!text.empty()) name = text;
  }
  // The search returned a context that the caller must free; `name` holds its own copy of the text
  // by now.
  library.free_certificate(certificate);
  return name;
}

}  // namespace

std::optional<ProgramIdentity> Win32ReadProgramIdentity(
    const std::string& path) {
  const std::optional<VersionLibrary> version = LoadVersionLibrary();
  if (!version) return std::nullopt;
  DWORD ignored = 0;
  // Zero means that the file has no version resource or that it could not be read; either way
  // there is no identity to give.
  const DWORD size = version->info_size(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::string data(size, '\0');
  if (version->info(path.c_str(), 0, size, data.data()) == FALSE) {
    return std::nullopt;
  }
  // One entry of the resource's translation table, laid out as it is stored: two 16-bit words,
  // language first.
  struct Translation {
    WORD language;
    WORD code_page;
  };
  Translation* translation = nullptr;
  UINT length = 0;
  // The length is in bytes, so anything under 4 holds no complete entry. Of a longer table only
  // the first entry is used, and the pointer leads into `data`.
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
  // A string missing from the block leaves its field empty; the identity is still returned.
  ProgramIdentity identity;
  identity.internal_name = VersionText(*version, data, block + "InternalName");
  identity.file_version = VersionText(*version, data, block + "FileVersion");
  return identity;
}

std::optional<std::string> Win32ProgramSigner(const std::string& path) {
  const HMODULE module = LoadSystemLibrary("crypt32.dll");
  if (module == nullptr) return std::nullopt;
  // May hold null pointers; the condition below tests each one before any is called.
  const CertificateLibrary library = CertificateProcedures(module);
  std::optional<std::string> name;
  // CryptQueryObject takes a file name only as UTF-16, while the path comes in the ANSI code page.
  const std::wstring wide = Win32Widened(path, CP_ACP);
  HCERTSTORE store = nullptr;
  HCRYPTMSG message = nullptr;
  // The short-circuit order matters: the query runs only once every procedure is known and the
  // path is not empty. It accepts only a PKCS #7 signature embedded in the file, so a program
  // signed through a separate catalog gives no name.
  if (library.query != nullptr && library.message_parameter != nullptr &&
      library.close_message != nullptr && library.find != nullptr &&
      library.name != nullptr && library.free_certificate != nullptr &&
      library.close_store != nullptr && !wide.empty() &&
      library.query(CERT_QUERY_OBJECT_FILE, wide.c_str(),
                    CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                    CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr,
                    &store, &message, nullptr) != FALSE) {
    // A successful query hands over both the store and the message, so both are closed here
    // whether or not a name was found.
    name = SignerName(library, store, message);
    library.close_message(message);
    library.close_store(store, 0);
  }
  // Comes after the last call through `library`, whose pointers are of no use once the module is
  // released.
  FreeLibrary(module);
  return name;
}
