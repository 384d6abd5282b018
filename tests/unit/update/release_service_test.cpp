// The self-update service over fake seams: one installation at a time, a
// download folder of its own for each, the signature bound to the release,
// exactly the verified bytes installed, deadlines on every transfer, and
// cancelling at Quit.
#include "update/service/release_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "update/release_document.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEndpoint = "https://example.com/dl/quib-companion/updater/latest.json";
constexpr const char* kReleaseUrl = "https://example.com/dl/0.1.1/Quib%20Setup.msi";
const std::string kReleaseBytes(40'000, 'r');
const FileDigest kDigest = [] {
  FileDigest digest{};
  digest.fill(7);
  return digest;
}();

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Serves bodies by URL; may hold a download until the test lets it go.
class FakeHttp final : public HttpClient {
 public:
  std::map<std::string, std::string> bodies;
  std::shared_future<void> hold;  // when valid, a download waits for it after its first chunk
  std::promise<void> holding;     // set once a download waits

  std::mutex mutex;
  std::map<std::string, HttpLimits> limits;
  std::vector<std::stop_token> stops;

  Result<HttpHead> get(const std::string& url, const HttpLimits& given,
                       const HttpHandlers& handlers) override {
    {
      std::lock_guard lock(mutex);
      limits[url] = given;
      stops.push_back(handlers.stop);
    }
    if (handlers.stop.stop_requested()) return std::unexpected(std::string(kTransferCancelled));
    const std::string& body = bodies.at(url);
    HttpHead head{200, body.size()};
    if (handlers.on_head) QUIB_TRY(handlers.on_head(head));
    const std::size_t half = body.size() / 2;
    QUIB_TRY(handlers.on_body(std::span<const char>(body.data(), half)));
    if (hold.valid() && url == kReleaseUrl) {
      holding.set_value();
      hold.wait();
    }
    if (handlers.stop.stop_requested()) return std::unexpected(std::string(kTransferCancelled));
    QUIB_TRY(handlers.on_body(std::span<const char>(body.data() + half, body.size() - half)));
    return head;
  }
};

class FakeVerifier final : public SignatureVerifier {
 public:
  std::string comment = "version:0.1.1 file:Quib%20Setup.msi target:windows-x86_64";
  std::vector<std::string> verified_bytes;

  Result<VerifiedFile> verify(const fs::path& file, std::string_view signature) override {
    if (signature != "c2ln") return std::unexpected(std::string("signature verification failed"));
    verified_bytes.push_back(read(file));
    return VerifiedFile{comment, kDigest};
  }
};

class FakeInstaller final : public Installer {
 public:
  struct Call {
    fs::path file;
    std::string bytes;
    FileDigest digest;
  };
  std::vector<Call> calls;
  std::function<void()> during_install;

  std::vector<fs::path> asked;
  Status refusal;  // what ready() answers

  Status ready(const fs::path& release_file) override {
    asked.push_back(release_file);
    return refusal;
  }
  Result<Installed> install(const fs::path& file, const FileDigest& digest) override {
    calls.push_back({file, read(file), digest});
    if (during_install) during_install();
    return Installed{"/opt/quib/quib-companion"};
  }
};

class Release : public ::testing::Test {
 protected:
  Release() {
    cache = fs::temp_directory_path() /
            (std::string("quib-release-service-") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(cache);
    auto owned_http = std::make_unique<FakeHttp>();
    auto owned_verifier = std::make_unique<FakeVerifier>();
    auto owned_installer = std::make_unique<FakeInstaller>();
    http = owned_http.get();
    verifier = owned_verifier.get();
    installer = owned_installer.get();
    http->bodies[kEndpoint] = R"({"version": "0.1.1", "platforms": {"windows-x86_64":
        {"url": "https://example.com/dl/0.1.1/Quib%20Setup.msi", "signature": "c2ln"}}})";
    http->bodies[kReleaseUrl] = kReleaseBytes;
    service = std::make_unique<ReleaseService>(
        ReleaseServiceConfig{kEndpoint, "0.1.0", "windows-x86_64"},
        ReleaseServiceParts{std::move(owned_http), std::move(owned_verifier),
                            std::move(owned_installer)});
  }
  ~Release() override { fs::remove_all(cache); }

  AvailableUpdate found() {
    auto update = service->check();
    EXPECT_TRUE(update && *update);
    return **update;
  }
  Result<Installed> install(const AvailableUpdate& update) {
    return service->download_and_install(update, cache, {});
  }
  // Starts an installation on another thread whose download waits halfway
  // until `go_on` is set; returns once it waits.
  std::future<Result<Installed>> install_held(const AvailableUpdate& update,
                                              std::promise<void>& go_on) {
    http->hold = go_on.get_future().share();
    auto running = std::async(std::launch::async, [this, update] { return install(update); });
    http->holding.get_future().wait();
    return running;
  }
  std::size_t left_in_cache() const {
    if (!fs::exists(cache)) return 0;
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(cache), fs::directory_iterator()));
  }

  fs::path cache;
  FakeHttp* http = nullptr;
  FakeVerifier* verifier = nullptr;
  FakeInstaller* installer = nullptr;
  std::unique_ptr<ReleaseService> service;
};

TEST_F(Release, InstallsTheVerifiedBytesFromAFolderOfTheDownloadsOwnUnderTheReleasesName) {
  const AvailableUpdate update = found();
  ASSERT_TRUE(install(update));
  ASSERT_TRUE(install(update));
  ASSERT_EQ(installer->calls.size(), 2u);
  for (const auto& call : installer->calls) {
    EXPECT_EQ(call.file.filename(), "Quib Setup.msi");
    EXPECT_EQ(call.file.parent_path().parent_path(), cache);
    EXPECT_EQ(call.bytes, kReleaseBytes);
    EXPECT_EQ(call.digest, kDigest);
  }
  EXPECT_NE(installer->calls[0].file.parent_path(), installer->calls[1].file.parent_path());
  EXPECT_EQ(verifier->verified_bytes, std::vector<std::string>(2, kReleaseBytes));
  EXPECT_EQ(left_in_cache(), 0u) << "the downloads are removed";
}

TEST_F(Release, AnInstallationTheInstallerRefusesDownloadsNothing) {
  const AvailableUpdate update = found();
  installer->refusal = std::unexpected(std::string("the release is no installer"));
  auto installed = install(update);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "the release is no installer");
  EXPECT_EQ(installer->asked, std::vector<fs::path>{"Quib Setup.msi"});
  EXPECT_FALSE(http->limits.contains(kReleaseUrl));
  EXPECT_EQ(left_in_cache(), 0u);
}

TEST_F(Release, ASecondInstallationWhileOneRunsFailsAtOnceAndDisturbsNothing) {
  const AvailableUpdate update = found();
  std::promise<void> release_first;
  auto first = install_held(update, release_first);

  auto second = install(update);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "an update is already being installed");

  release_first.set_value();
  auto installed = first.get();
  ASSERT_TRUE(installed) << installed.error();
  ASSERT_EQ(installer->calls.size(), 1u);
  EXPECT_EQ(installer->calls[0].bytes, kReleaseBytes);

  http->hold = {};
  EXPECT_TRUE(install(update)) << "the next installation may run once the first is done";
}

TEST_F(Release, TheSignatureMustNameThisReleasesVersionFileAndTarget) {
  const AvailableUpdate update = found();
  struct Case {
    const char* comment;
    const char* error;
  };
  const Case cases[] = {
      {"version:0.1.1 file:quib-companion target:linux-x86_64", "signed file quib-companion"},
      {"version:0.1.1 file:Quib%20Setup.msi target:linux-x86_64", "signed target linux-x86_64"},
      {"version:0.1.0 file:Quib%20Setup.msi target:windows-x86_64", "signed version 0.1.0"},
      {"timestamp:1\tfile:Quib Setup.msi", "names no version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    verifier->comment = c.comment;
    auto installed = install(update);
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().find(c.error), std::string::npos) << installed.error();
  }
  EXPECT_TRUE(installer->calls.empty());
  EXPECT_EQ(left_in_cache(), 0u);
}

TEST_F(Release, EveryTransferHasADeadlineOrAMinimumRate) {
  const AvailableUpdate update = found();
  ASSERT_TRUE(install(update));
  const HttpLimits document = http->limits.at(kEndpoint);
  EXPECT_EQ(document.max_bytes, kMaxReleaseDocumentBytes);
  EXPECT_EQ(document.deadline, std::chrono::seconds(30));
  const HttpLimits download = http->limits.at(kReleaseUrl);
  EXPECT_EQ(download.deadline.count(), 0);
  EXPECT_EQ(download.min_bytes_per_second, 16u * 1024);
  EXPECT_EQ(download.slow_period, std::chrono::seconds(60));
}

TEST_F(Release, CancellingEndsTheRunningTransfersAndRefusesNewOnes) {
  const AvailableUpdate update = found();
  std::promise<void> go_on;
  auto running = install_held(update, go_on);
  service->cancel();
  {
    std::lock_guard lock(http->mutex);
    for (const auto& stop : http->stops) EXPECT_TRUE(stop.stop_requested());
  }
  go_on.set_value();
  auto cancelled = running.get();
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error(), kTransferCancelled);
  EXPECT_TRUE(installer->calls.empty());

  auto check = service->check();
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error(), kTransferCancelled);
  EXPECT_EQ(left_in_cache(), 0u);
}

TEST_F(Release, AnInstallationThatCompletesWhileTheProgramEndsAsksForNoRestart) {
  const AvailableUpdate update = found();
  installer->during_install = [this] { service->cancel(); };
  auto installed = install(update);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_FALSE(installed->restart_with);
}

}  // namespace
}  // namespace quib
