// SetThreadDescription exists from Windows 10 1607 on; it is looked up at
// run time so that the program still starts on older systems, which then
// keep their threads unnamed.
#include <windows.h>

#include <string>

#include "notifier/thread_name.h"

namespace quib {
namespace {

using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);

SetThreadDescriptionFn set_thread_description() {
  static const SetThreadDescriptionFn function = [] {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return SetThreadDescriptionFn{nullptr};
    return reinterpret_cast<SetThreadDescriptionFn>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
  }();
  return function;
}

}  // namespace

void name_this_thread(const std::string& name) {
  const SetThreadDescriptionFn set = set_thread_description();
  if (set == nullptr) return;
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
  set(::GetCurrentThread(), wide.c_str());
}

}  // namespace quib
