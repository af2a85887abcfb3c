#include "handler/handle_request.h"

#include "commands/dispatch.h"
#include "launcher/launcher_gate.h"
#include "request/request_url.h"

void HandleRequest(const std::string& url, const OutcomeSink& sink) {
  RequestFields fields;
  if (!ParseRequestUrl(url, fields, sink)) return;
  const GateResult gate = RunLauncherGate(fields, sink);
  if (!gate.proceed) return;
  DispatchCommand(fields, gate.helper_path, sink);
}
