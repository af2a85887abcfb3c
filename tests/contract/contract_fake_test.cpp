// The platform contract against the fake platform, one test per case.

#include <gtest/gtest.h>

#include "contract_world.h"
#include "platform_contract_cases.h"

void ContractFailure(const char* file, int line, const std::string& message) {
  ADD_FAILURE_AT(file, line) << message;
}

// GoogleTest names a case by its name rather than by its bytes.
void PrintTo(const ContractCase& c, std::ostream* out) { *out << c.name; }

namespace {

class PlatformContract : public ::testing::TestWithParam<ContractCase> {
 protected:
  void SetUp() override { WorldBegin(); }
  void TearDown() override { WorldEnd(); }
};

TEST_P(PlatformContract, HoldsForTheFake) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(
    Fake, PlatformContract, ::testing::ValuesIn(PlatformContractCases()),
    [](const ::testing::TestParamInfo<ContractCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
