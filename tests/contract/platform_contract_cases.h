#pragma once

// The platform contract: what the handler relies on from each platform
// operation, as cases that run unchanged against the fake (host) and against
// the Win32 implementation (under Wine). Each case runs between WorldBegin and
// WorldEnd (contract_world.h).

#include <vector>

struct ContractCase {
  const char* name;
  void (*run)();
  // The ANSI code page the case needs on Windows, where it belongs to the
  // system: 949 for the cases that run under the Korean code page (most of
  // them need none in particular), 932 for those that need the Japanese one.
  // The Windows runner is started once under each; the fake takes either.
  unsigned code_page = 949;
};

const std::vector<ContractCase>& PlatformContractCases();
