// A Windows parent that starts a program with Ctrl-C disabled, as a parent
// can leave it for its child:
//   ctrl_c_disabled_launcher inherited|group PROGRAM [ARGS...]
// inherited: the parent ignores Ctrl-C (SetConsoleCtrlHandler(NULL, TRUE))
// and the child inherits that; group: the child leads a new process group
// (CREATE_NEW_PROCESS_GROUP), which starts with Ctrl-C disabled. The standard
// handles are passed on; the exit code is the child's, 99 when it could not
// be started.
#include <windows.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  bool group = std::strcmp(argv[1], "group") == 0;
  if (!group && std::strcmp(argv[1], "inherited") != 0) return 99;
  if (!group) SetConsoleCtrlHandler(nullptr, TRUE);
  std::string command;
  for (int i = 2; i < argc; ++i) command += std::string(i > 2 ? " \"" : "\"") + argv[i] + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE,
                      group ? CREATE_NEW_PROCESS_GROUP : 0, nullptr, nullptr, &startup, &child))
    return 99;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exitCode = 99;
  GetExitCodeProcess(child.hProcess, &exitCode);
  return static_cast<int>(exitCode);
}
