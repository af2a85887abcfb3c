// The platform contract against the Win32 implementation: runs every case of
// the process's ANSI code page (or those of them named on the command line)
// and prints each failure and a summary. Exits with 0 only when every case
// passed. The code page belongs to the system, so the cases that need 932
// run in a second process started under the Japanese locale.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "contract_world.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"
#include "platform_contract_cases.h"

namespace {
int g_case_failures = 0;
}  // namespace

void ContractFailure(const char* file, int line, const std::string& message) {
  ++g_case_failures;
  std::printf("    %s:%d: %s\n", file, line, message.c_str());
}

int main(int argc, char** argv) {
  UsePlatform(SystemPlatform());
  UseDoctorPlatform(SystemDoctorPlatform());
  int passed = 0;
  int failed = 0;
  const unsigned code_page = GetACP();
  for (const ContractCase& c : PlatformContractCases()) {
    if (c.code_page != code_page) continue;
    bool chosen = argc < 2;
    for (int i = 1; i < argc; ++i)
      chosen = chosen || std::strcmp(argv[i], c.name) == 0;
    if (!chosen) continue;
    g_case_failures = 0;
    std::printf("[ RUN  ] %s\n", c.name);
    std::fflush(stdout);
    WorldBegin();
    c.run();
    WorldEnd();
    std::printf("[ %s ] %s\n", g_case_failures == 0 ? " OK " : "FAIL", c.name);
    std::fflush(stdout);
    (g_case_failures == 0 ? passed : failed) += 1;
  }
  std::printf("code page %u\n%d passed, %d failed\n", code_page, passed,
              failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
