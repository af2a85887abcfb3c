// Starts the handler for one end-to-end scenario, the way its caller would:
// either with an exact command line (as a program that runs it directly), or
// by opening the request URL with the shell's "open" verb (as a browser hands
// an external link to Windows). Before the start it sets the registry's
// Desktop value for the scenario; afterwards it waits for the handler and for
// every process the handler started, and records what it saw.
//
//   request-starter.exe <option>...     every text option is hex-encoded
//     --handler HEX        the handler's path
//     --tail HEX           exec: the command line after the handler's token
//     --url HEX            shell: the URL to open
//     --dir HEX            the start directory
//     --desktop HEX        the Desktop value to set ("-": remove the value)
//     --register-scheme    shell: register the quillarch scheme first
//     --timeout-ms N       how long the handler and its helpers may run
//
// Records: "handler <created> <pid> <ms>" when the handler is started,
// "exit <code> <ms>" when it ends, "desktop <hex or !>" for the Desktop value
// after the run, "timeout <ms>" when the time ran out, "error <hex>".
// Its own exit code is the handler's, or 120 and above for its own failures.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "e2e_record.h"
#include "e2e_registry.h"

namespace {

constexpr char kScheme[] = "quillarch";

constexpr int kExitUsage = 120;
constexpr int kExitSetup = 121;
constexpr int kExitStart = 122;
constexpr int kExitTimeout = 124;

std::string g_log;

void Fail(const std::string& what) {
  AppendRecord(g_log, "error " + HexField(what));
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    const std::string line = "request-starter: " + what + "\n";
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written,
              nullptr);
  }
}

std::string ErrorText(const char* what, DWORD code) {
  return std::string(what) + " failed, error " + FormatU64(code);
}

bool RegisterScheme(const std::string& handler) {
  const std::string base = kScheme;
  return SetString(HKEY_CLASSES_ROOT, base.c_str(), nullptr, REG_SZ,
                   "URL:quillarch Protocol") &&
         SetString(HKEY_CLASSES_ROOT, base.c_str(), "URL Protocol", REG_SZ,
                   "") &&
         SetString(HKEY_CLASSES_ROOT, (base + "\\shell\\open\\command").c_str(),
                   nullptr, REG_SZ, "\"" + handler + "\" \"%1\"");
}

DWORD ActiveProcesses(HANDLE job) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
  if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                 &info, sizeof info, nullptr)) {
    return 0;
  }
  return info.ActiveProcesses;
}

}  // namespace

int main(int argc, char** argv) {
  g_log = LogPath();
  std::string handler, tail, url, directory, desktop = "-";
  bool shell = false, register_scheme = false, have_desktop = false;
  DWORD timeout_ms = 30000;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--register-scheme") {
      register_scheme = true;
    } else if (option == "--handler" && has_value) {
      handler = HexDecode(argv[++i]);
    } else if (option == "--tail" && has_value) {
      tail = HexDecode(argv[++i]);
    } else if (option == "--url" && has_value) {
      url = HexDecode(argv[++i]);
      shell = true;
    } else if (option == "--dir" && has_value) {
      directory = HexDecode(argv[++i]);
    } else if (option == "--desktop" && has_value) {
      desktop = argv[++i];
      have_desktop = true;
    } else if (option == "--timeout-ms" && has_value) {
      timeout_ms = static_cast<DWORD>(strtoul(argv[++i], nullptr, 10));
    } else {
      Fail("unknown option " + option);
      return kExitUsage;
    }
  }
  if (g_log.empty() || handler.empty()) {
    Fail("needs --handler and the log variable");
    return kExitUsage;
  }

  if (have_desktop && !SetDesktop(desktop != "-", HexDecode(desktop))) {
    Fail("setting the Desktop value failed");
    return kExitSetup;
  }
  if (register_scheme && !RegisterScheme(handler)) {
    Fail("registering the quillarch scheme failed");
    return kExitSetup;
  }
  // Every process started from here on belongs to the job, so that the run
  // is over only when the handler and all the helpers it started have ended.
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job == nullptr || !AssignProcessToJobObject(job, GetCurrentProcess())) {
    Fail(ErrorText("joining a job", GetLastError()));
    return kExitSetup;
  }
  if (!directory.empty() && !SetCurrentDirectoryA(directory.c_str())) {
    Fail(ErrorText("entering the start directory", GetLastError()));
    return kExitSetup;
  }

  HANDLE process = nullptr;
  const double started_ms = MonotonicMs();
  if (shell) {
    // What ShellExecuteA(NULL, "open", url, NULL, NULL, SW_SHOWNORMAL) does,
    // keeping the process handle to learn the exit code.
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = url.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info)) {
      Fail(ErrorText("ShellExecuteExA", GetLastError()) + ", result " +
           FormatU64(reinterpret_cast<INT_PTR>(info.hInstApp)));
      return kExitStart;
    }
    process = info.hProcess;
    if (process == nullptr) {
      Fail("the shell gave no process handle");
      return kExitStart;
    }
  } else {
    std::string command_line = "\"" + handler + "\"" + tail;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(handler.c_str(), command_line.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &started)) {
      Fail(ErrorText("CreateProcessA", GetLastError()));
      return kExitStart;
    }
    CloseHandle(started.hThread);
    process = started.hProcess;
  }
  AppendRecord(g_log, "handler " + FormatU64(CreationTime(process)) + " " +
                          FormatU64(GetProcessId(process)) + " " +
                          FormatMs(started_ms));

  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  const DWORD waited = WaitForSingleObject(process, timeout_ms);
  DWORD exit_code = kExitTimeout;
  if (waited == WAIT_OBJECT_0) {
    GetExitCodeProcess(process, &exit_code);
    AppendRecord(
        g_log, "exit " + FormatU64(exit_code) + " " + FormatMs(MonotonicMs()));
  }
  CloseHandle(process);
  // The helpers may still be running; their records are written once they
  // end. This process is the one member of the job left when all are done.
  while (waited == WAIT_OBJECT_0 && ActiveProcesses(job) > 1 &&
         GetTickCount64() < deadline) {
    Sleep(5);
  }
  AppendRecord(g_log, DesktopRecord());
  if (waited != WAIT_OBJECT_0 || ActiveProcesses(job) > 1) {
    AppendRecord(g_log, "timeout " + FormatMs(MonotonicMs()));
    // Ends the handler, any box it still shows, its helpers, and this
    // process with them.
    TerminateJobObject(job, kExitTimeout);
    return kExitTimeout;
  }
  return static_cast<int>(exit_code);
}
