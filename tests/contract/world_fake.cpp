// The contract world on the host: the fake platform's world.

#include "contract_world.h"
#include "fake/fake_platform.h"

namespace {

constexpr char kRoot[] = "C:\\contract";

}  // namespace

void WorldBegin() {
  ResetFake();
  // Launches are decided by the world here, as on a real system.
  Fake().launch_needs_program = true;
  AddFolder(kRoot);
}

void WorldEnd() { ResetFake(); }

std::string WorldRoot() { return kRoot; }

void WorldAddFile(const std::string& path, const std::string& bytes) {
  AddFile(path, bytes);
}

void WorldAddFolder(const std::string& path) { AddFolder(path); }

void WorldAddProgram(const std::string& path) { AddFile(path); }

void WorldSetDesktop(DesktopEntry entry, const std::string& value) {
  switch (entry) {
    case DesktopEntry::kString:
    case DesktopEntry::kExpandString:
      Fake().desktop_value = value;
      return;
    case DesktopEntry::kValueMissing:
    case DesktopEntry::kKeyMissing:
      Fake().desktop_value = std::nullopt;
      return;
  }
}

void WorldUseKoreanCodePage() { Fake().code_page = FakeCodePage::k949; }

void WorldUseJapaneseCodePage() { Fake().code_page = FakeCodePage::k932; }
