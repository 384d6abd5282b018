#include "base/strict_json.h"

#include <set>
#include <vector>

namespace quib {
namespace {

// Walks the document once and stops at the first repeated key or syntax
// error. Keys arrive unescaped, so "a" and "\u0061" count as the same key.
class RepeatedKeyCheck final : public nlohmann::json_sax<Json> {
 public:
  const std::string& error() const { return error_; }

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override {
    --depth_;
    return true;
  }

  bool start_object(std::size_t) override {
    open_objects_.emplace_back();
    return enter();
  }

  bool end_object() override {
    open_objects_.pop_back();
    --depth_;
    return true;
  }

  bool key(string_t& name) override {
    if (open_objects_.back().insert(name).second) return true;
    error_ = "repeated key \"" + name + "\"";
    return false;
  }

  bool parse_error(std::size_t, const std::string&, const Json::exception& failure) override {
    error_ = without_prefix(failure.what());
    return false;
  }

 private:
  // The library's messages start with a tag such as
  // "[json.exception.parse_error.101] ", which says nothing to a reader.
  static std::string without_prefix(std::string_view message) {
    const auto end = message.find("] ");
    if (message.starts_with('[') && end != std::string_view::npos) message.remove_prefix(end + 2);
    return std::string(message);
  }

  bool enter() {
    if (++depth_ <= kJsonMaxDepth) return true;
    error_ = "nested too deeply";
    return false;
  }

  int depth_ = 0;
  std::vector<std::set<std::string>> open_objects_;  // keys seen, innermost last
  std::string error_;
};

}  // namespace

Result<Json> parse_strict_json(std::string_view text) {
  if (text.size() > kJsonMaxBytes) return std::unexpected(std::string("too long"));
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  RepeatedKeyCheck check;
  if (!Json::sax_parse(begin, end, &check)) return std::unexpected(check.error());
  // The check has accepted the same text, so this parse cannot fail.
  Json value = Json::parse(begin, end, nullptr, false);
  if (value.is_discarded()) return std::unexpected(std::string("invalid JSON"));
  return value;
}

}  // namespace quib
