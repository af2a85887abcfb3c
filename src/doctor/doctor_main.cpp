// Entry of the doctor, a console program: its report goes to standard
// output.

#include "doctor/doctor.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  UsePlatform(SystemPlatform());
  UseDoctorPlatform(SystemDoctorPlatform());
  return RunDoctor(argc, argv);
}
