#include "app/entry.h"

#include <string>

#include "handler/handle_request.h"
#include "messages/messages.h"
#include "platform/platform.h"

int RunProgram(int argc, const char* const* argv) {
  // Before anything can probe a file, so that no system error box appears.
  InitialiseProcess();
  if (argc != 2) {
    ShowMessage(kWrongAccessText, kWrongAccessCaption);
    return kExitWrongArgumentCount;
  }
  HandleRequest(std::string(argv[1]));
  return kExitHandled;
}
