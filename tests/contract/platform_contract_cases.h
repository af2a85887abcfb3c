#pragma once

// The platform contract: what the handler relies on from each platform
// operation, as cases that run unchanged against the fake (host) and against
// the Win32 implementation (under Wine). Each case runs between WorldBegin and
// WorldEnd (contract_world.h).

#include <vector>

struct ContractCase {
  const char* name;
  void (*run)();
};

const std::vector<ContractCase>& PlatformContractCases();
