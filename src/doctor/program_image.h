#pragma once

// The image digest of a Windows program, as Authenticode takes it: SHA-256
// over the file's bytes in order, leaving out the optional header's
// CheckSum field, the certificate table's data-directory entry and the
// certificate table itself (which must be the last thing in the file), with
// zero bytes added up to the next multiple of 8 where the file has no
// certificate table (the padding a signer adds before it). Signing changes
// none of these bytes, so a program signed or not has the same digest. The
// file is anyone's: every offset and size in it is checked against what
// was read.

#include <cstddef>
#include <string>
#include <string_view>

// The largest program the doctor reads to take its digest: 1 MiB, over ten
// times this release's handler with its signature. A larger file is not this
// release's handler, and no more of it is read.
inline constexpr std::size_t kProgramImageMaxBytes = 1048576;

// Why a file's image digest cannot be taken.
enum class ImageFault {
  kNone,
  kTooLarge,                    // over kProgramImageMaxBytes
  kNoDosHeader,                 // shorter than its 64 bytes, or no "MZ"
  kNoPeHeader,                  // no "PE\0\0" and file header where it points
  kUnknownOptionalHeader,       // neither PE32 nor PE32+, or cut short
  kNoCertificateEntry,          // the header holds no certificate entry
  kCertificateTableOutside,     // it reaches past the file or into the header
  kCertificateTableNotLast,     // bytes follow it
  kCertificateTableNotAligned,  // it does not begin on a multiple of 8
};

// Where the parts of a program file lie that its image digest leaves out.
struct ImageLayout {
  ImageFault fault = ImageFault::kNone;
  std::size_t checksum_at = 0;           // 4 bytes
  std::size_t certificate_entry_at = 0;  // 8 bytes
  // Where the certificate table begins, or the file's length without one.
  std::size_t image_end = 0;
  bool has_certificate_table = false;
};

// The widths of the two header fields the digest leaves out.
inline constexpr std::size_t kChecksumBytes = 4;
inline constexpr std::size_t kCertificateEntryBytes = 8;

ImageLayout FindImageLayout(std::string_view file);

// The bytes the digest is taken over, for a layout without a fault.
std::string DigestedBytes(std::string_view file, const ImageLayout& layout);
