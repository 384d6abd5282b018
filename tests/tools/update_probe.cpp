// Runs one check, or a check and an installation, with the real update
// service and prints one JSON line per progress event and one for the end:
//
//   update_probe --endpoint URL --key PUBFILE --ca PEMFILE --current VERSION
//                --exe PATH --cache DIR [--install] [--max-download BYTES]
//                [--document-deadline-ms MS] [--min-rate BYTES_PER_SECOND]
//                [--slow-period SECONDS] [--cancel-after-ms MS]
//
// (--cancel-after-ms: the service is cancelled that long after the start,
// as Quit does.)
//
//   {"progress": [524288, 1200000]}
//   {"update": "0.1.1"} | {"update": null} | {"installed": PATH} | {"error": TEXT}
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "update/progress_counter.h"
#include "update/service/curl_http_client.h"
#include "update/service/linux_installer.h"
#include "update/service/minisign_verifier.h"
#include "update/service/release_service.h"

namespace {

using Json = nlohmann::ordered_json;

// Binary mode keeps the key and certificate bytes exactly as stored.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// std::endl flushes each line, so a reader sees progress lines as they happen.
void print(const Json& line) { std::cout << line.dump() << std::endl; }

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  bool install = false;
  // Every name except --install takes the next argument as its value. A name given last with no
  // value is dropped, and a repeated name keeps its last value.
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "--install") {
      install = true;
    } else if (i + 1 < argc) {
      options[name] = argv[++i];
    }
  }
  for (const char* required : {"--endpoint", "--key", "--ca", "--current", "--exe", "--cache"}) {
    if (!options.contains(required)) {
      std::fprintf(stderr, "update_probe: %s is required\n", required);
      // Exit status 2 means a required option was missing. Results, errors included, exit with 0.
      return 2;
    }
  }

  // The platform is fixed, so this probe only asks for Linux x86-64 releases.
  quib::ReleaseServiceConfig config{options["--endpoint"], options["--current"], "linux-x86_64"};
  if (options.contains("--max-download")) {
    config.max_download_bytes = std::stoull(options["--max-download"]);
  }
  if (options.contains("--document-deadline-ms")) {
    config.document_deadline =
        std::chrono::milliseconds(std::stoll(options["--document-deadline-ms"]));
  }
  if (options.contains("--min-rate")) {
    config.download_min_bytes_per_second = std::stoull(options["--min-rate"]);
  }
  if (options.contains("--slow-period")) {
    config.download_slow_period = std::chrono::seconds(std::stoll(options["--slow-period"]));
  }
  quib::ReleaseServiceParts parts;
  parts.http = std::make_unique<quib::CurlHttpClient>(
      quib::CurlOptions{"update_probe", read_file(options["--ca"])});
  parts.verifier =
      std::make_unique<quib::MinisignVerifier>(quib::base64_text(read_file(options["--key"])));
  parts.installer = std::make_unique<quib::LinuxInstaller>(options["--exe"]);
  quib::ReleaseService service(std::move(config), std::move(parts));
  // Declared after `service`, so it is destroyed first. The jthread destructor requests a stop and
  // joins, and the canceller then can no longer touch `service`.
  std::jthread canceller;
  if (options.contains("--cancel-after-ms")) {
    const auto after = std::chrono::milliseconds(std::stoll(options["--cancel-after-ms"]));
    canceller = std::jthread([&service, after](std::stop_token stop) {
      const auto until = std::chrono::steady_clock::now() + after;
      // Sleeping in 10 ms steps lets a stop request end the thread within about 10 ms instead of
      // waiting out the whole delay.
      while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // Cancels only when the delay has run out, not when main finishes first.
      if (!stop.stop_requested()) service.cancel();
    });
  }

  auto found = service.check();
  if (!found) return print({{"error", found.error()}}), 0;
  // Without --install, an update's version is printed, or null when `check` found none.
  if (!*found || !install) {
    return print({{"update", *found ? Json((*found)->version) : Json(nullptr)}}), 0;
  }
  quib::ProgressCounter counter;
  auto installed = service.download_and_install(
      **found, options["--cache"], [&](std::uint64_t received, std::optional<std::uint64_t> total) {
        // A value comes back only when a progress line is due, and that value is the received
        // count printed.
        if (auto due = counter.received(received)) {
          // The total is null when the size of the download is not known.
          print({{"progress", Json::array({*due, total ? Json(*total) : Json(nullptr)})}});
        }
      });
  if (!installed) return print({{"error", installed.error()}}), 0;
  // An empty string is printed when no restart path is returned.
  print({{"installed", installed->restart_with ? installed->restart_with->string() : ""}});
  return 0;
}
