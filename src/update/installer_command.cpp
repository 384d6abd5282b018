#include "update/installer_command.h"

#include <algorithm>
#include <cwctype>

namespace quib {
namespace {

std::wstring lower(std::wstring text) {
  std::ranges::transform(text, text.begin(), [](wchar_t c) {
    return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  });
  return text;
}

}  // namespace

Result<std::wstring> installer_command_line(const std::filesystem::path& installer) {
  const std::wstring path = installer.wstring();
  if (path.find(L'"') != std::wstring::npos) {
    return std::unexpected(std::string("the installer's path holds a quote"));
  }
  // Quoted whole, so spaces stay inside the one argument. A path never ends
  // in a backslash here (it names a file), which would escape the quote.
  const std::wstring quoted = L"\"" + path + L"\"";
  const std::wstring extension = lower(installer.extension().wstring());
  if (extension == L".msi") return L"msiexec.exe /i " + quoted + L" /passive /norestart";
  if (extension == L".exe") return quoted + L" /P /R";
  const std::u8string named = installer.extension().u8string();
  const std::string shown =
      named.empty() ? std::string("no extension")
                    : std::string(reinterpret_cast<const char*>(named.data()), named.size());
  return std::unexpected("the release is no installer (" + shown +
                         "): only .msi and .exe are started");
}

}  // namespace quib
