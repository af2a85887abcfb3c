#include "platform/platform.h"

const PlatformOps* g_platform_in_use = nullptr;

void UsePlatform(const PlatformOps& ops) { g_platform_in_use = &ops; }
