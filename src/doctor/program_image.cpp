#include "doctor/program_image.h"

#include <cstdint>

namespace {

// A field of a header: where it lies from the header's start, and how many
// bytes (little-endian) it takes.
struct Field {
  std::size_t at;
  std::size_t width;
};

// The DOS header's "MZ" and where it keeps the PE header's offset.
constexpr std::size_t kDosHeaderBytes = 64;
constexpr Field kPeHeaderOffset = {0x3C, 4};
// "PE\0\0", then the file header, which holds the optional header's size.
constexpr std::size_t kPeSignatureBytes = 4;
constexpr std::size_t kFileHeaderBytes = 20;
constexpr Field kOptionalHeaderSize = {16, 2};
// The optional header: its magic, the CheckSum field, and, by kind, where
// the data directories lie, right after their count (NumberOfRvaAndSizes).
constexpr Field kMagic = {0, 2};
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kChecksumAt = 64;
constexpr std::size_t kPe32DirectoriesAt = 96;
constexpr std::size_t kPe32PlusDirectoriesAt = 112;
constexpr Field kDirectoryCount = {0, 4};
// The certificate table's entry is the fifth data directory
// (IMAGE_DIRECTORY_ENTRY_SECURITY); unlike the others it holds a file
// offset, not an address in memory, and then the table's size.
constexpr std::size_t kCertificateEntryIndex = 4;
constexpr Field kCertificateTableOffset = {0, 4};
constexpr Field kCertificateTableSize = {4, 4};
constexpr std::size_t kCertificateAlignment = 8;

// The number in `field` of the header at `header`; the caller has checked
// that it lies in `file`.
std::uint32_t Read(std::string_view file, std::size_t header, Field field) {
  std::uint32_t value = 0;
  for (std::size_t i = field.width; i > 0; --i) {
    value = (value << 8) |
            static_cast<unsigned char>(file[header + field.at + i - 1]);
  }
  return value;
}

// Whether `width` bytes at `at` lie in a file of `size` bytes, without an
// overflow for any offset a file can hold.
bool Within(std::uint64_t at, std::uint64_t width, std::size_t size) {
  return at <= size && width <= size - at;
}

ImageLayout Faulty(ImageFault fault) {
  ImageLayout layout;
  layout.fault = fault;
  return layout;
}

}  // namespace

ImageLayout FindImageLayout(std::string_view file) {
  const std::size_t size = file.size();
  if (size > kProgramImageMaxBytes) return Faulty(ImageFault::kTooLarge);
  if (size < kDosHeaderBytes || file.substr(0, 2) != "MZ") {
    return Faulty(ImageFault::kNoDosHeader);
  }
  const std::uint64_t pe = Read(file, 0, kPeHeaderOffset);
  if (!Within(pe, kPeSignatureBytes + kFileHeaderBytes, size) ||
      file.substr(pe, kPeSignatureBytes) != std::string_view("PE\0\0", 4)) {
    return Faulty(ImageFault::kNoPeHeader);
  }
  const std::uint64_t file_header = pe + kPeSignatureBytes;
  const std::uint64_t optional = file_header + kFileHeaderBytes;
  const std::uint64_t optional_size =
      Read(file, file_header, kOptionalHeaderSize);
  if (!Within(optional, kMagic.width, size)) {
    return Faulty(ImageFault::kUnknownOptionalHeader);
  }
  const std::uint32_t magic = Read(file, optional, kMagic);
  std::uint64_t directories = 0;
  if (magic == kPe32Magic) {
    directories = optional + kPe32DirectoriesAt;
  } else if (magic == kPe32PlusMagic) {
    directories = optional + kPe32PlusDirectoriesAt;
  } else {
    return Faulty(ImageFault::kUnknownOptionalHeader);
  }
  const std::uint64_t count_at = directories - kDirectoryCount.width;
  if (!Within(optional, optional_size, size) ||
      count_at + kDirectoryCount.width > optional + optional_size) {
    return Faulty(ImageFault::kUnknownOptionalHeader);
  }
  const std::uint64_t entry =
      directories + kCertificateEntryIndex * kCertificateEntryBytes;
  if (Read(file, count_at, kDirectoryCount) <= kCertificateEntryIndex ||
      entry + kCertificateEntryBytes > optional + optional_size) {
    return Faulty(ImageFault::kNoCertificateEntry);
  }
  ImageLayout layout;
  layout.checksum_at = optional + kChecksumAt;
  layout.certificate_entry_at = entry;
  layout.image_end = size;
  const std::uint64_t table = Read(file, entry, kCertificateTableOffset);
  const std::uint64_t table_size = Read(file, entry, kCertificateTableSize);
  if (table_size == 0) return layout;
  if (table < entry + kCertificateEntryBytes ||
      !Within(table, table_size, size)) {
    return Faulty(ImageFault::kCertificateTableOutside);
  }
  if (table + table_size != size) {
    return Faulty(ImageFault::kCertificateTableNotLast);
  }
  if (table % kCertificateAlignment != 0) {
    return Faulty(ImageFault::kCertificateTableNotAligned);
  }
  layout.image_end = table;
  layout.has_certificate_table = true;
  return layout;
}

std::string DigestedBytes(std::string_view file, const ImageLayout& layout) {
  std::string bytes;
  if (layout.fault != ImageFault::kNone) return bytes;
  bytes.reserve(layout.image_end + kCertificateAlignment);
  bytes.append(file.substr(0, layout.checksum_at));
  const std::size_t after_checksum = layout.checksum_at + kChecksumBytes;
  bytes.append(file.substr(after_checksum,
                           layout.certificate_entry_at - after_checksum));
  const std::size_t after_entry =
      layout.certificate_entry_at + kCertificateEntryBytes;
  bytes.append(file.substr(after_entry, layout.image_end - after_entry));
  if (!layout.has_certificate_table) {
    bytes.append(
        (kCertificateAlignment - layout.image_end % kCertificateAlignment) %
            kCertificateAlignment,
        '\0');
  }
  return bytes;
}
