/*
 * Resolves the per-user config, data and cache folders, and the autostart entry path. env and home
 * read the environment, and base_dir picks between the XDG variable and the home folder. app_dir
 * then appends the application id, while the autostart entry appends "autostart/<id>.desktop" to
 * the config base instead.
 */
#include "platform/gtk/paths.h"

#include <glib.h>

#include <cstdlib>

namespace quib::platform::gtk {
namespace {

std::optional<std::string_view> env(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so "XDG_CONFIG_HOME=" falls back to the home folder.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string_view(value);
}

// $HOME first, as the basedir rules say; the password database otherwise.
std::optional<std::string_view> home() {
  // HOME wins even when the password database disagrees. Only when HOME is unset or empty does
  // g_get_home_dir decide.
  if (auto value = env("HOME")) return value;
  const char* from_passwd = g_get_home_dir();
  if (from_passwd == nullptr || *from_passwd == '\0') return std::nullopt;
  return std::string_view(from_passwd);
}

Result<std::filesystem::path> app_dir(const char* variable, std::string_view home_relative,
                                      std::string_view application_id) {
  // Any failure from base_dir is passed on unchanged, with no application id appended.
  auto base = base_dir(env(variable), home(), home_relative);
  if (!base) return base;
  return *base / application_id;
}

}  // namespace

Result<std::filesystem::path> base_dir(std::optional<std::string_view> xdg_value,
                                       std::optional<std::string_view> home,
                                       std::string_view home_relative) {
  // A relative XDG value is ignored rather than resolved against the working directory.
  if (xdg_value && std::filesystem::path(*xdg_value).is_absolute()) {
    return std::filesystem::path(*xdg_value);
  }
  // A relative home fails too. For example, XDG unset and HOME "/home/u" with ".config" give
  // "/home/u/.config". HOME "u" with XDG unset gives "no home folder".
  if (home && std::filesystem::path(*home).is_absolute()) {
    return std::filesystem::path(*home) / home_relative;
  }
  return std::unexpected(std::string("no home folder"));
}

Result<std::filesystem::path> user_config_dir(std::string_view application_id) {
  return app_dir("XDG_CONFIG_HOME", ".config", application_id);
}

Result<std::filesystem::path> user_data_dir(std::string_view application_id) {
  return app_dir("XDG_DATA_HOME", ".local/share", application_id);
}

Result<std::filesystem::path> user_cache_dir(std::string_view application_id) {
  return app_dir("XDG_CACHE_HOME", ".cache", application_id);
}

// The application id here names the file, not a folder. With XDG_CONFIG_HOME "/c" and id "a.b",
// the result is "/c/autostart/a.b.desktop".
Result<std::filesystem::path> user_autostart_entry(std::string_view application_id) {
  auto base = base_dir(env("XDG_CONFIG_HOME"), home(), ".config");
  if (!base) return base;
  return *base / "autostart" / (std::string(application_id) + ".desktop");
}

}  // namespace quib::platform::gtk
