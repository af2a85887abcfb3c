// Entry of the Windows program. It is built for the windowed subsystem, so no
// console opens, but the C run time still hands it the split argument vector.

#include "app/entry.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  UsePlatform(SystemPlatform());
  return RunProgram(argc, argv);
}
