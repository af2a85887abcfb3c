#include "app/entry.h"

#include <string>

#include "app/box_sink.h"
#include "handler/handle_request.h"
#include "log/request_log.h"
#include "platform/platform.h"

namespace {

// The handler's sink: each outcome's box is shown as it happens, and every
// outcome joins the run's account.
void ShowAndKeep(void* context, const Outcome& outcome) {
  Report(BoxSink(), outcome);
  static_cast<RunAccount*>(context)->outcomes.push_back(outcome);
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  // Before anything can probe a file, so that no system error box appears.
  InitialiseProcess();
  RunAccount account;
  account.time = CurrentLocalTime();
  const OutcomeSink sink{ShowAndKeep, &account};
  if (argc != 2) {
    Report(sink, Reason::kWrongArgumentCount);
    account.exit_code = kExitWrongArgumentCount;
  } else {
    account.link = std::string(argv[1]);
    HandleRequest(*account.link, sink);
    account.exit_code = kExitHandled;
  }
  WriteRequestLog(account);
  return account.exit_code;
}
