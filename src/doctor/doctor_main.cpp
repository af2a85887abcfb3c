// Entry of the doctor, a console program: its report goes to standard
// output.

#include "doctor/doctor.h"

int main(int argc, char** argv) { return RunDoctor(argc, argv); }
