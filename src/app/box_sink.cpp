#include "app/box_sink.h"

#include <optional>

#include "outcomes/outcome_box.h"
#include "platform/platform.h"

namespace {

void ShowBox(void* /*context*/, const Outcome& outcome) {
  const std::optional<Box> box = BoxFor(outcome);
  if (box) ShowMessage(box->text, box->caption);
}

}  // namespace

OutcomeSink BoxSink() { return OutcomeSink{ShowBox, nullptr}; }
