#include "doctor/program_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "program_images.h"

namespace {

std::string Hex(const std::optional<Sha256Digest>& digest) {
  if (!digest) return "(none)";
  std::string text;
  for (const unsigned char byte : *digest) {
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 0xF];
  }
  return text;
}

std::string DigestOf(const std::string& file) {
  const ImageLayout layout = FindImageLayout(file);
  EXPECT_EQ(layout.fault, ImageFault::kNone);
  return Hex(Sha256(DigestedBytes(file, layout)));
}

std::string With(std::string bytes, std::size_t at, std::uint64_t value,
                 std::size_t width) {
  PutNumber(bytes, at, value, width);
  return bytes;
}

// Offsets in SmallProgram: the PE header's offset at 0x3C, the PE header at
// 0x40, SizeOfOptionalHeader at 0x54, the optional header at 0x58,
// NumberOfRvaAndSizes at 0xC4, the certificate entry at 0xE8.
constexpr std::size_t kPeOffset = 0x3C;
constexpr std::size_t kOptionalSize = 0x54;
constexpr std::size_t kMagic = 0x58;
constexpr std::size_t kDirectoryCount = 0xC4;
constexpr std::size_t kEntry = 0xE8;

struct LayoutCase {
  const char* name;
  std::string file;
  ImageLayout expected;
};

ImageLayout Fault(ImageFault fault) {
  ImageLayout layout;
  layout.fault = fault;
  return layout;
}

TEST(ProgramImage, FindsWhatTheDigestLeavesOutAndRefusesHostileFiles) {
  const std::string program = SmallProgram();
  const std::string signed_program = SignedProgram(program);  // 1048 bytes
  const std::vector<LayoutCase> cases = {
      {"a PE32+ program", program, {ImageFault::kNone, 152, 232, 1024, false}},
      {"a PE32 program",
       SmallProgram32(),
       {ImageFault::kNone, 152, 216, 1024, false}},
      {"a signed program",
       signed_program,
       {ImageFault::kNone, 152, 232, 1024, true}},
      {"a program of 1020 bytes",
       SmallProgram(1020),
       {ImageFault::kNone, 152, 232, 1020, false}},
      {"an empty certificate entry that points somewhere",
       With(program, kEntry, 4096, 4),
       {ImageFault::kNone, 152, 232, 1024, false}},
      {"a program of the largest size read",
       SmallProgram(kProgramImageMaxBytes),
       {ImageFault::kNone, 152, 232, kProgramImageMaxBytes, false}},
      {"one byte more", SmallProgram(kProgramImageMaxBytes + 1),
       Fault(ImageFault::kTooLarge)},
      {"an empty file", "", Fault(ImageFault::kNoDosHeader)},
      {"63 bytes", program.substr(0, 63), Fault(ImageFault::kNoDosHeader)},
      {"no MZ", "ZM" + program.substr(2), Fault(ImageFault::kNoDosHeader)},
      {"the PE header's offset past the end",
       With(program, kPeOffset, 0xFFFFFFFF, 4), Fault(ImageFault::kNoPeHeader)},
      {"the PE header cut short", With(program, kPeOffset, 1024 - 20, 4),
       Fault(ImageFault::kNoPeHeader)},
      {"no PE signature", With(program, 0x40, 0x00004550 + 1, 4),
       Fault(ImageFault::kNoPeHeader)},
      {"a ROM optional header", With(program, kMagic, 0x107, 2),
       Fault(ImageFault::kUnknownOptionalHeader)},
      {"the file cut in the optional header", program.substr(0, 0x58 + 100),
       Fault(ImageFault::kUnknownOptionalHeader)},
      {"the file cut right after the magic", program.substr(0, 0x58 + 2),
       Fault(ImageFault::kUnknownOptionalHeader)},
      {"an optional header too short for the directory count",
       With(program, kOptionalSize, 100, 2),
       Fault(ImageFault::kUnknownOptionalHeader)},
      {"an optional header that ends before the certificate entry",
       With(program, kOptionalSize, 112 + 32, 2),
       Fault(ImageFault::kNoCertificateEntry)},
      {"four data directories", With(program, kDirectoryCount, 4, 4),
       Fault(ImageFault::kNoCertificateEntry)},
      {"a certificate table past the end",
       With(With(program, kEntry, 0xFFFFFFF8, 4), kEntry + 4, 8, 4),
       Fault(ImageFault::kCertificateTableOutside)},
      {"a certificate table whose size overflows",
       With(signed_program, kEntry + 4, 0xFFFFFFFF, 4),
       Fault(ImageFault::kCertificateTableOutside)},
      {"a certificate table over the headers",
       With(With(program, kEntry, 0, 4), kEntry + 4, 1024, 4),
       Fault(ImageFault::kCertificateTableOutside)},
      {"bytes after the certificate table", signed_program + "trailing",
       Fault(ImageFault::kCertificateTableNotLast)},
      {"a certificate table before the end",
       With(signed_program, kEntry + 4, 16, 4),
       Fault(ImageFault::kCertificateTableNotLast)},
      {"an unaligned certificate table at the end",
       With(With(SmallProgram(1020) + std::string(20, 'c'), kEntry, 1020, 4),
            kEntry + 4, 20, 4),
       Fault(ImageFault::kCertificateTableNotAligned)},
  };
  for (const LayoutCase& c : cases) {
    const ImageLayout layout = FindImageLayout(c.file);
    EXPECT_EQ(layout.fault, c.expected.fault) << c.name;
    EXPECT_EQ(layout.checksum_at, c.expected.checksum_at) << c.name;
    EXPECT_EQ(layout.certificate_entry_at, c.expected.certificate_entry_at)
        << c.name;
    EXPECT_EQ(layout.image_end, c.expected.image_end) << c.name;
    EXPECT_EQ(layout.has_certificate_table, c.expected.has_certificate_table)
        << c.name;
  }
}

// The expected digests are osslsigncode's (extract-data) for the same files.
TEST(ProgramImage, DigestIsAuthenticodesAndSigningLeavesItAlone) {
  ResetFake();
  const std::string program = SmallProgram();
  EXPECT_EQ(DigestOf(program),
            "91971a709bd728a7cb3952f4b8f05b19703ab4fee15053df5e0972957809b857");
  EXPECT_EQ(DigestOf(SmallProgram32()),
            "60d7fda99aebc7904bcbf9e66b3e0f6fc732e7d585afc79eaffff09ad85380dc");
  // Not a multiple of 8: the zero bytes a signer adds count.
  EXPECT_EQ(DigestOf(SmallProgram(1020)),
            "409919a45e70e1a4f2575dec5c1e0bcf9ed879347e90e30968fe2b854e6e1881");
  EXPECT_EQ(DigestOf(SignedProgram(program)), DigestOf(program));
  EXPECT_EQ(DigestOf(SignedProgram(SmallProgram(1020), 40)),
            DigestOf(SmallProgram(1020)));
  // The CheckSum is left out; every other byte counts.
  EXPECT_EQ(DigestOf(With(program, 152, 0, 4)), DigestOf(program));
  EXPECT_NE(DigestOf(With(program, 156, 1, 1)), DigestOf(program));
  EXPECT_NE(DigestOf(With(program, 1023, 0, 1)), DigestOf(program));
  EXPECT_NE(DigestOf(With(program, 0x10, 1, 1)), DigestOf(program));
}

TEST(ProgramImage, NoBytesForAFaultyLayout) {
  EXPECT_EQ(DigestedBytes("MZ", FindImageLayout("MZ")), "");
}

}  // namespace
