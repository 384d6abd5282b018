/*
 * Checks installer_command_line, which turns a downloaded installer path into a command line. An
 * .msi is handed to msiexec for a passive install without restart, and an .exe is started with /P
 * /R, with the path quoted in both cases. Paths with no known extension, or containing a quote,
 * are refused with an error naming the reason.
 */
#include "update/installer_command.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

TEST(InstallerCommand, StartsEachKindOfInstallerPassively) {
  struct Case {
    const wchar_t* path;
    const wchar_t* command;
  };
  // Extensions match in any letter case, and spaces in a path are carried by the surrounding
  // quotes.
  const Case cases[] = {
      {L"C:/Users/q/AppData/Local/cache/download-1/Quib-0.1.1.msi",
       L"msiexec.exe /i \"C:/Users/q/AppData/Local/cache/download-1/Quib-0.1.1.msi\" /passive "
       L"/norestart"},
      {L"C:/cache/d/quib-companion-setup.exe", L"\"C:/cache/d/quib-companion-setup.exe\" /P /R"},
      {L"C:/cache/d/QUIB.MSI", L"msiexec.exe /i \"C:/cache/d/QUIB.MSI\" /passive /norestart"},
      {L"C:/cache/d/Setup.Exe", L"\"C:/cache/d/Setup.Exe\" /P /R"},
      {L"C:/My Cache/d/Quib Companion Setup.msi",
       L"msiexec.exe /i \"C:/My Cache/d/Quib Companion Setup.msi\" /passive /norestart"},
      {L"C:/My Cache/d/Quib Companion Setup.exe",
       L"\"C:/My Cache/d/Quib Companion Setup.exe\" /P /R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.path).string());
    auto command = installer_command_line(c.path);
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ(*command, c.command);
  }
}

TEST(InstallerCommand, StartsNothingItCannotStartSafely) {
  struct Case {
    const wchar_t* path;
    const char* error;
  };
  // A quote inside the path is refused, because the path is wrapped in quotes and an inner one
  // would end it early.
  const Case cases[] = {
      {L"C:/cache/d/quib-companion", "no extension"},
      {L"C:/cache/d/release.download", ".download"},
      {L"C:/cache/d/setup.msi.txt", ".txt"},
      {L"C:/cache/d/a\" /qn & calc \".msi", "quote"},
      {L"C:/cache/d/Quib \"Companion\".exe", "quote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.path).string());
    auto command = installer_command_line(c.path);
    ASSERT_FALSE(command);
    EXPECT_NE(command.error().find(c.error), std::string::npos) << command.error();
  }
}

}  // namespace
}  // namespace quib
