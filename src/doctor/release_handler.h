#pragma once

// The handler built with this doctor, as the build saw it once linked: the
// file version its version resource carries and its image digest
// (program_image.h), which signing does not change. The build generates the
// source that defines it from the linked handler (cmake/release_handler.py);
// the unit tests define their own, for the fake world's handler.

#include "platform/doctor_platform.h"

struct ReleaseHandler {
  const char* file_version;
  Sha256Digest image_digest;
};

extern const ReleaseHandler kReleaseHandler;
