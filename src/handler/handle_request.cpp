#include "handler/handle_request.h"

#include "commands/dispatch.h"
#include "launcher/launcher_gate.h"
#include "request/request_url.h"

void HandleRequest(const std::string& url) {
  RequestFields fields;
  if (!ParseRequestUrl(url, fields)) return;
  const GateResult gate = RunLauncherGate(fields);
  if (!gate.proceed) return;
  DispatchCommand(fields, gate.helper_path);
}
