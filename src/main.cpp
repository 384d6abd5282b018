#include "platform/gtk/gtk_platform.h"
#include "shell/startup.h"

int main() {
  auto shell = quib::platform::make_gtk_platform();
  return quib::run_companion(*shell);
}
