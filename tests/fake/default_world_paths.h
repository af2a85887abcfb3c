#pragma once

// The places of the fake's default world, and the helper programs that the
// link and dispatch tests expect requests to reach.

#include <string>

inline const std::string kDesktop = "C:\\Users\\demo\\Desktop";
inline const std::string kStart = "C:\\start";
inline const std::string kCommonHelper =
    "C:\\TORVA\\COMMON\\launchaid_v3019.exe";
inline const std::string kLauncherHelper = "C:\\Games\\Launcher\\patcher.exe";

inline std::string OnDesktop(const std::string& name) {
  return kDesktop + "\\" + name;
}
