// Helpers shared by the settings tests: a scratch folder, whole-file reads
// and writes, and readable failure output for records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "settings/settings.h"
#include "settings/settings_json.h"

namespace quib {

// gtest prints a record in its file form.
inline void PrintTo(const Settings& settings, std::ostream* out) {
  *out << settings_file_text(settings);
}

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with its content.
class TempFolder {
 public:
  TempFolder() {
    // A name nobody holds yet: create_directory reports whether it made the folder.
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      auto candidate = base / ("quib-settings-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = std::move(candidate);
        return;
      }
    }
    ADD_FAILURE() << "cannot create a folder in " << base;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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
