#include "platform/platform.h"

namespace {

const PlatformOps* g_platform = nullptr;
const DoctorPlatformOps* g_doctor_platform = nullptr;

}  // namespace

void UsePlatform(const PlatformOps& ops) { g_platform = &ops; }
const PlatformOps& Platform() { return *g_platform; }

void UseDoctorPlatform(const DoctorPlatformOps& ops) {
  g_doctor_platform = &ops;
}
const DoctorPlatformOps& DoctorPlatform() { return *g_doctor_platform; }
