#include "platform/platform.h"

#include "platform/doctor_platform.h"

const PlatformOps* g_platform_in_use = nullptr;
const DoctorPlatformOps* g_doctor_platform_in_use = nullptr;

void UsePlatform(const PlatformOps& ops) { g_platform_in_use = &ops; }

void UseDoctorPlatform(const DoctorPlatformOps& ops) {
  g_doctor_platform_in_use = &ops;
}
