#include "platform/doctor_platform.h"

// Apart from platform.cpp, so that only the programs that run the doctor link
// its table's pointer.
const DoctorPlatformOps* g_doctor_platform_in_use = nullptr;

void UseDoctorPlatform(const DoctorPlatformOps& ops) {
  g_doctor_platform_in_use = &ops;
}
