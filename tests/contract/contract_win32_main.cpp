// The platform contract against the Win32 implementation: runs every case (or
// those named on the command line) and prints each failure and a summary.
// Exits with 0 only when every case passed.

#include <cstdio>
#include <cstring>
#include <string>

#include "contract_world.h"
#include "platform_contract_cases.h"

namespace {
int g_case_failures = 0;
}  // namespace

void ContractFailure(const char* file, int line, const std::string& message) {
  ++g_case_failures;
  std::printf("    %s:%d: %s\n", file, line, message.c_str());
}

int main(int argc, char** argv) {
  int passed = 0;
  int failed = 0;
  for (const ContractCase& c : PlatformContractCases()) {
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
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
