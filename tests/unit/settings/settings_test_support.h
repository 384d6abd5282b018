// Helpers shared by the settings tests: a scratch folder, whole-file reads
// and writes, and readable failure output for records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "../support/temp_folder.h"
#include "settings/settings.h"
#include "settings/settings_json.h"

namespace quib {

// gtest prints a record in its file form.
inline void PrintTo(const Settings& settings, std::ostream* out) {
  *out << settings_file_text(settings);
}

namespace testing_support {

using testing::TempFolder;

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// The file's bytes, or nothing when it does not exist.
inline std::optional<std::string> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder with a settings file holding "old" and the path of a
// save's temporary file beside it.
struct OldSettingsFile {
  OldSettingsFile() { write_bytes(path, "old"); }

  TempFolder folder;
  const std::filesystem::path path = folder.path() / "settings.json";
  const std::filesystem::path temporary = folder.path() / "settings.json.tmp";
};

template <class Change>
Settings settings_with(Change change) {
  Settings settings;
  change(settings);
  return settings;
}

}  // namespace testing_support
}  // namespace quib
