#include "doctor/dry_run.h"

#include <cstddef>
#include <string>

#include "doctor/doctor.h"
#include "doctor/outcome_lines.h"
#include "doctor/recording_platform.h"
#include "doctor/report_lines.h"
#include "handler/handle_request.h"
#include "messages/doctor_texts.h"
#include "outcomes/outcome.h"
#include "request/request_url.h"

namespace {

// A line for a read or a working-directory change; nothing for the effects
// (starts, boxes, pauses, writes), which the outcome that each is part of
// shows.
void ShowEvent(const View& view, const PlatformEvent& event) {
  switch (event.kind) {
    case PlatformEventKind::kDesktop:
      SayField(
          "", kDesktop,
          event.result ? Piece(Quoted(view, event.first)) : kNoDesktopValue);
      return;
    case PlatformEventKind::kFind:
      Say({Both(kDoctorFind, "find"), ": ", Quoted(view, event.first), " ",
           event.result ? Both(kDoctorFound, "found")
                        : Both(kDoctorNotFound, "none")});
      return;
    case PlatformEventKind::kIniRead:
      Say({Both(kDoctorRead, "read"), ": [", Plain(view, event.second), "] ",
           Quoted(view, event.first), " = ",
           event.result ? Piece(Quoted(view, event.third))
                        : Both(kDoctorNotFound, "none")});
      return;
    case PlatformEventKind::kSetDir:
      Say({kWorkingDir, ": ", Quoted(view, event.first),
           event.result ? std::string()
                        : Joined({" ", Both(kDoctorFailed, "failed")})});
      return;
    case PlatformEventKind::kLaunch:
    case PlatformEventKind::kMessage:
    case PlatformEventKind::kPause:
    case PlatformEventKind::kWrite:
      return;
  }
}

struct FieldName {
  const char* name;
  std::string RequestFields::*field;
};

constexpr FieldName kFieldNames[] = {
    {"launcher_dir", &RequestFields::launcher_dir},
    {"required_version", &RequestFields::required_version},
    {"info_file", &RequestFields::info_file},
    {"reserved", &RequestFields::reserved},
    {"command", &RequestFields::command},
    {"argument", &RequestFields::argument},
    {"link_spec_1", &RequestFields::link_spec_1},
    {"link_spec_2", &RequestFields::link_spec_2},
};

void ShowFields(const View& view, const RequestFields& fields) {
  Say({Both(kDoctorFields, "request fields"), ":"});
  for (const FieldName& named : kFieldNames) {
    Say({"    ", named.name, " = ", Quoted(view, fields.*named.field)});
  }
}

// The dry run as the handler's code goes: each outcome is shown as it is
// reported, after the reads and directory changes that came before it.
struct DryRun {
  const View* view = nullptr;
  Recording recording;
  std::size_t shown = 0;  // how many events are shown
  bool started = false;   // a helper would start
};

void ShowEventsSoFar(DryRun& run) {
  for (; run.shown < run.recording.events.size(); ++run.shown) {
    ShowEvent(*run.view, run.recording.events[run.shown]);
  }
}

void ShowAsReported(void* context, const Outcome& outcome) {
  DryRun& run = *static_cast<DryRun*>(context);
  ShowEventsSoFar(run);
  ShowOutcome(*run.view, outcome, "");
  run.started = run.started ||
                (outcome.reason == Reason::kHelperStart && outcome.started);
}
}  // namespace

int DryRunLink(const View& view, const std::string& link) {
  Say({"quillarch-doctor: ",
       Both(kDoctorDryRunTitle, "dry run of a link (nothing is started)")});
  SayField("", Both(kDoctorLink, "link"), Quoted(view, link));
  // The fields once on their own, then the whole request as the handler
  // runs it, from the same start. No box is shown: the outcomes are only
  // printed.
  DryRun run;
  run.view = &view;
  RequestFields fields;
  StartRecording(run.recording);
  ParseRequestUrl(link, fields, OutcomeSink{IgnoreOutcome, nullptr});
  run.recording.events.clear();
  ShowFields(view, fields);
  HandleRequest(link, OutcomeSink{ShowAsReported, &run});
  StopRecording();
  ShowEventsSoFar(run);
  if (!run.started) {
    Summary(Both(kDoctorNothingStarted, "no helper would start"));
    return kDoctorNothingWouldStart;
  }
  Summary(Both(kDoctorHelperStarts, "a helper would start"));
  return kDoctorHelperWouldStart;
}
