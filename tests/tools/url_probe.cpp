// url_probe: runs the URL reader over inputs given on standard input.
//
// Usage: url_probe < inputs.jsonl
//
// Each input line is one JSON string literal holding the text to read, so that
// inputs may contain newlines, tabs, NUL and any other character:
//   "https://example.com/a b"
//   "http://a\tb/\n"
// For each line one JSON object is printed, in the same order:
//   {"input":"https://example.com/a b","href":"https://example.com/a%20b"}
//   {"input":"nope","failure":true}
// A line that is not a JSON string stops the probe with exit status 2.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "url/url.h"

namespace {

std::string describe(const std::string& input) {
  nlohmann::json out = {{"input", input}};
  if (auto url = quib::url::parse(input)) {
    out["href"] = url->href();
  } else {
    out["failure"] = true;
  }
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  long line_number = 0;
  while (std::getline(std::cin, line)) {
    ++line_number;
    const nlohmann::json input = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!input.is_string()) {
      std::cerr << "url_probe: line " << line_number << " is not a JSON string\n";
      return 2;
    }
    std::cout << describe(input.get<std::string>()) << '\n';
  }
  std::cout.flush();
  return 0;
}
