// Windows: the release is the program's installer. It is started in
// passive mode (it shows its progress and asks nothing), and this process
// ends so the installer can replace the executable; the installer starts
// the new version when it is done.
//
// Not built on Linux: a Windows build adds this file, its own HttpClient
// (WinHTTP) and this installer in place of linux_installer.cpp.
#if defined(_WIN32)

#include <windows.h>

#include <string>

#include "update/installer_command.h"
#include "update/service/installer.h"

namespace quib {

class WindowsInstaller final : public Installer {
 public:
  // An installer of another kind is refused before it is downloaded.
  Status ready(const std::filesystem::path& release_file) override {
    QUIB_TRY(installer_command_line(release_file));
    return {};
  }

  // The installer program reads the file itself, so the digest cannot be
  // held against what it reads; the file lies in a folder of this user's
  // own, created for this download alone.
  Result<Installed> install(const std::filesystem::path& verified, const FileDigest&) override {
    QUIB_TRY_ASSIGN(std::wstring command, installer_command_line(verified));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      return std::unexpected("cannot start the installer (error " + std::to_string(GetLastError()) +
                             ")");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The installer takes over from here; the window state was saved first.
    ExitProcess(0);
  }
};

}  // namespace quib

#endif  // _WIN32
