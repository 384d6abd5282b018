/*
 * Drives run_update_check, the tray item, the panel commands and settings_view against a scripted
 * update service and a fake shell, and checks what each check mode shows, stores and announces.
 * FakeUpdateService hands out queued check answers, one per call, and records each installation.
 * The fixture makes the fake service the app's updater, creates the settings window without
 * showing it, builds the tray and routes panel invocations to handle_command. A test can therefore
 * call run_update_check directly or go through the shell as a click or command would.
 * FakeProgramFile is declared before the app, so it is the file layer in use for as long as the
 * app exists, and it decides whether this copy may replace its own executable.
 */
#include "shell/update_check.h"

#include <gtest/gtest.h>

#include <deque>

#include "../support/fake_program_file.h"
#include "../support/test_app.h"
#include "settings/config.h"
#include "settings/settings_json.h"
#include "shell/commands.h"
#include "shell/settings_view.h"
#include "shell/tray.h"
#include "shell/windows.h"

namespace quib {
namespace {

using platform::Json;
using CheckAnswer = std::expected<std::optional<AvailableUpdate>, std::string>;

// Builds an update with the given version; every other field is the same fixed value, so tests
// compare versions only.
AvailableUpdate release(std::string version) {
  return {std::move(version), "notes", "2026-12-01", "https://127.0.0.1/q", "c2ln"};
}

// Answers checks from a script and records installations.
class FakeUpdateService final : public UpdateService {
 public:
  // Consumed front first, one per check(), so a test must queue one answer for every check it
  // expects to trigger.
  std::deque<CheckAnswer> answers;
  std::vector<std::uint64_t> chunks;  // fed to the progress callback
  std::optional<std::uint64_t> total;
  // Returned by every installation; tests swap in an error to make the installation fail.
  std::expected<Installed, std::string> install_answer = Installed{"/opt/quib/quib-companion"};
  std::vector<std::string> installed_versions;
  // Runs at the start of download_and_install, before any progress, so a test can look at app
  // state just as the installation begins.
  std::function<void()> on_install;
  // Counts cancel() calls, which quit and the restart after an installation make.
  int cancels = 0;

  CheckAnswer check() override {
    CheckAnswer next = answers.front();
    answers.pop_front();
    return next;
  }
  std::expected<Installed, std::string> download_and_install(
      const AvailableUpdate& update, const std::filesystem::path&,
      const DownloadProgress& progress) override {
    if (on_install) on_install();
    std::uint64_t received = 0;
    // received accumulates, so chunks {16384, 16384} report 16384 then 32768, each paired with the
    // same total, which is empty when no length is known.
    for (auto chunk : chunks) progress(received += chunk, total);
    installed_versions.push_back(update.version);
    return install_answer;
  }
  void cancel() override { ++cancels; }
};

class UpdateCheck : public ::testing::Test {
 protected:
  // The false argument creates the settings window without showing it; routing invocations through
  // handle_command means invoke() exercises the real command table.
  UpdateCheck() {
    t.app.updater = &service;
    EXPECT_TRUE(open_settings_window(t.app, false));
    EXPECT_TRUE(build_tray(t.app));
    t.shell.set_command_handler(
        [this](platform::Invocation call) { return handle_command(t.app, std::move(call)); });
  }

  // Queues exactly one answer and then runs the check, so each call consumes its own answer.
  UpdateCheckResult check(UpdateCheckMode mode, CheckAnswer answer) {
    service.answers.push_back(std::move(answer));
    return run_update_check(t.app, mode);
  }
  // Formats each notification as "title | body" so a whole run can be compared with one vector of
  // expected strings.
  std::vector<std::string> notices() const {
    std::vector<std::string> texts;
    for (const auto& n : t.shell.notifications) texts.push_back(n.title + " | " + n.body);
    return texts;
  }
  std::vector<Json> events(const std::string& name) const {
    std::vector<Json> payloads;
    for (const auto& e : t.shell.events) {
      if (e.name == name) payloads.push_back(e.payload);
    }
    return payloads;
  }
  // Calls a command as the settings window ("panel") would, with an empty argument object.
  std::optional<platform::Result<Json>> invoke(const std::string& command) {
    return t.shell.invoke("panel", command, Json::object());
  }

  // A copy the user can write, unless a test says otherwise.
  testing::FakeProgramFile program_file{true};
  testing::TestApp t;
  FakeUpdateService service;
};

// Each row uses a fresh app and service, so one row's remembered update or notices cannot leak
// into the next.
TEST_F(UpdateCheck, EachModeReportsItsOwnWay) {
  struct Case {
    UpdateCheckMode mode;
    CheckAnswer answer;
    std::vector<std::string> notices;
    bool settings_shown;
  };
  const std::string failure = "update server answered HTTP 500";
  const Case cases[] = {
      {UpdateCheckMode::Periodic, std::optional<AvailableUpdate>(), {}, false},
      {UpdateCheckMode::Periodic, std::unexpected(failure), {}, false},
      {UpdateCheckMode::Periodic,
       release("0.2.0"),
       {"Update available | Version 0.2.0 is ready. Open Settings to install it."},
       false},
      {UpdateCheckMode::FromTray,
       std::optional<AvailableUpdate>(),
       {"Quib Companion | You're on the latest version (0.1.0)."},
       false},
      {UpdateCheckMode::FromTray,
       std::unexpected(failure),
       {"Quib Companion | Couldn't check for updates."},
       false},
      {UpdateCheckMode::FromTray, release("0.2.0"), {}, true},
      {UpdateCheckMode::FromPanel, std::optional<AvailableUpdate>(), {}, false},
      {UpdateCheckMode::FromPanel, std::unexpected(failure), {}, false},
      {UpdateCheckMode::FromPanel, release("0.2.0"), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    testing::TestApp fresh;
    FakeUpdateService one;
    one.answers.push_back(c.answer);
    fresh.app.updater = &one;
    ASSERT_TRUE(open_settings_window(fresh.app, false));
    ASSERT_TRUE(build_tray(fresh.app));
    // Drops the calls made during setup, so a "show panel" found below was made by the check
    // itself.
    fresh.shell.calls.clear();

    auto result = run_update_check(fresh.app, c.mode);

    std::vector<std::string> shown;
    for (const auto& n : fresh.shell.notifications) shown.push_back(n.title + " | " + n.body);
    EXPECT_EQ(shown, c.notices);
    const bool settings_shown =
        std::ranges::find(fresh.shell.calls, "show panel") != fresh.shell.calls.end();
    EXPECT_EQ(settings_shown, c.settings_shown);
    // The three answer kinds: a failure returns its message and stores nothing; no update leaves
    // the tray item on its checking label; a found update is stored, relabels the tray item and
    // sends one update event carrying the version, in every mode.
    if (!c.answer) {
      EXPECT_EQ(result.error(), failure);
      EXPECT_FALSE(fresh.state.available_update.get());
    } else if (!*c.answer) {
      EXPECT_EQ(*result, std::nullopt);
      EXPECT_EQ(fresh.shell.tray_labels["update"], "Check for updates");
    } else {
      EXPECT_EQ(*result, "0.2.0");
      EXPECT_EQ(fresh.state.available_update.get()->version, "0.2.0");
      EXPECT_EQ(fresh.shell.tray_labels["update"], "Update to 0.2.0…");
      ASSERT_EQ(fresh.shell.events.size(), 1u);
      EXPECT_EQ(fresh.shell.events[0].name, "companion://update");
      EXPECT_EQ(fresh.shell.events[0].payload, Json("0.2.0"));
    }
  }
}

// Two findings of 1.2.0 and two of 1.2.1 produce two notices: a periodic check notifies only for a
// version not yet announced in this run.
TEST_F(UpdateCheck, PeriodicChecksNotifyOncePerVersionPerRun) {
  check(UpdateCheckMode::Periodic, release("1.2.0"));
  check(UpdateCheckMode::Periodic, release("1.2.0"));
  check(UpdateCheckMode::Periodic, std::optional<AvailableUpdate>());
  check(UpdateCheckMode::Periodic, release("1.2.1"));
  check(UpdateCheckMode::Periodic, release("1.2.1"));

  EXPECT_EQ(notices(),
            (std::vector<std::string>{
                "Update available | Version 1.2.0 is ready. Open Settings to install it.",
                "Update available | Version 1.2.1 is ready. Open Settings to install it.",
            }));
  // Every finding is stored and announced; a check without one keeps the slot.
  EXPECT_EQ(events("companion://update"),
            (std::vector<Json>{Json("1.2.0"), Json("1.2.0"), Json("1.2.1"), Json("1.2.1")}));
  // The empty third check did not clear the slot, which holds the newest finding.
  EXPECT_EQ(t.state.available_update.get()->version, "1.2.1");
}

// A copy this user cannot write (installed by the system) cannot install
// the update: its notice tells the news without sending the user to
// Settings, in every locale; the tray still leads to the settings window.
TEST_F(UpdateCheck, ACopyThatCannotUpdateItselfOnlyTellsTheNews) {
  if constexpr (config::kPlatformName == "windows") {
    GTEST_SKIP() << "every Windows copy updates itself: its installer asks for the rights it needs";
  }
  // The fresh apps below create no file layer of their own, so they also ask this program file,
  // which now says the executable cannot be replaced.
  program_file.writable = false;
  const std::pair<const char*, const char*> cases[] = {
      {"zh-TW", "有新版本 | 1.2.0 版已推出。"},
      {"ja", "アップデートがあります | バージョン 1.2.0 が出ています。"},
      {"ko", "업데이트가 있습니다 | 1.2.0 버전이 나왔습니다."},
      {"en", "Update available | Version 1.2.0 is available."},
  };
  for (const auto& [locale, notice] : cases) {
    SCOPED_TRACE(locale);
    Settings settings;
    settings.locale = locale;
    testing::TestApp fresh(settings);
    FakeUpdateService one;
    // Two identical findings per locale, of which only one notice may come.
    one.answers = {release("1.2.0"), release("1.2.0")};
    fresh.app.updater = &one;
    ASSERT_TRUE(build_tray(fresh.app));

    run_update_check(fresh.app, UpdateCheckMode::Periodic);
    run_update_check(fresh.app, UpdateCheckMode::Periodic);

    ASSERT_EQ(fresh.shell.notifications.size(), 1u);
    EXPECT_EQ(fresh.shell.notifications[0].title + " | " + fresh.shell.notifications[0].body,
              notice);
    // The writability question is asked about the running executable's path.
    EXPECT_EQ(program_file.asked.back(), std::filesystem::path("/opt/quib/quib-companion"));
  }

  // Back on the fixture app: the first tray click checks and finds 1.2.0; the second finds a known
  // update and must still open the settings window, even though this copy cannot install it.
  service.answers.push_back(release("1.2.0"));
  on_tray_menu(t.app, "update");
  t.shell.drain();
  t.shell.calls.clear();
  on_tray_menu(t.app, "update");
  t.shell.drain();
  EXPECT_NE(std::ranges::find(t.shell.calls, "show panel"), t.shell.calls.end());
}

// The view tells the page which face its Updates section shows; `platform`
// stays the OS family.
TEST_F(UpdateCheck, TheViewSaysWhetherThisCopyUpdatesItself) {
  struct Case {
    const char* name;
    bool has_service;
    bool writable;
    bool found;
    bool self_update;
  };
  const bool on_windows = config::kPlatformName == "windows";
  // Off Windows, selfUpdate needs both a writable and a findable executable; on Windows any copy
  // with a service updates itself; without a service no copy does.
  const Case cases[] = {
      {"a copy the user can write", true, true, true, true},
      {"a copy the user cannot write", true, false, true, on_windows},
      {"an executable that cannot be found", true, true, false, on_windows},
      {"a build without an update service", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    program_file.writable = c.writable;
    if (c.found) {
      program_file.executable = "/opt/quib/quib-companion";
    } else {
      program_file.executable.reset();
    }
    t.app.updater = c.has_service ? &service : nullptr;

    const Json view = settings_view(t.app);

    EXPECT_EQ(view["selfUpdate"], c.self_update);
    EXPECT_EQ(view["platform"], std::string(config::kPlatformName));
  }
}

// A finding from the panel counts as announced, so a later periodic check for the same version
// stays silent.
TEST_F(UpdateCheck, AnUpdateFoundFromThePanelIsNotAnnouncedAgainPeriodically) {
  check(UpdateCheckMode::FromPanel, release("1.2.0"));
  check(UpdateCheckMode::Periodic, release("1.2.0"));
  EXPECT_TRUE(notices().empty());
}

// With notify off, the periodic and the tray notices are still shown, both in the configured
// Japanese locale, and the tray label follows the same locale.
TEST_F(UpdateCheck, NoticesSpeakTheEffectiveLocaleWhateverNotifySays) {
  t.state.settings.with([](Settings& s) {
    s.locale = "ja";
    s.notify = false;
  });
  check(UpdateCheckMode::Periodic, release("1.4.0"));
  check(UpdateCheckMode::FromTray, std::unexpected(std::string("offline")));
  EXPECT_EQ(notices(), (std::vector<std::string>{
                           "アップデートがあります | バージョン 1.4.0 をインストールできます。"
                           "設定から更新してください。",
                           "Quib Companion | アップデートを確認できませんでした。",
                       }));
  EXPECT_EQ(t.shell.tray_labels["update"], "1.4.0 に更新…");
}

// The first click checks because no update is known; the second must not consume a check answer
// and opens the settings window instead.
TEST_F(UpdateCheck, TheTrayItemChecksOnlyWhileNoUpdateIsKnown) {
  service.answers.push_back(release("0.3.0"));
  on_tray_menu(t.app, "update");
  t.shell.drain();
  EXPECT_EQ(t.state.available_update.get()->version, "0.3.0");
  t.shell.calls.clear();

  on_tray_menu(t.app, "update");  // a known update: no second check
  t.shell.drain();
  EXPECT_TRUE(service.answers.empty());
  EXPECT_NE(std::ranges::find(t.shell.calls, "show panel"), t.shell.calls.end());
}

// The command answers JSON null for no update, the version string for a finding and the service's
// error text for a failure; it never notifies, and the later failure does not clear the update
// found before it.
TEST_F(UpdateCheck, CheckUpdateCommandAnswersVersionNullOrTheFailure) {
  service.answers = {std::optional<AvailableUpdate>(), release("0.2.0"),
                     std::unexpected(std::string("Could not resolve host"))};
  EXPECT_EQ(**invoke("check_update"), Json(nullptr));
  EXPECT_EQ(**invoke("check_update"), Json("0.2.0"));
  EXPECT_EQ(invoke("check_update")->error(), "Could not resolve host");
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(t.state.available_update.get()->version, "0.2.0");
}

// Without a stored update the command fails before calling the service or saving window state.
TEST_F(UpdateCheck, InstallWithoutAnUpdateFails) {
  EXPECT_EQ(invoke("install_update")->error(), "no update");
  EXPECT_TRUE(service.installed_versions.empty());
  EXPECT_EQ(t.shell.window_state_saves, 0);
}

TEST_F(UpdateCheck, InstallSavesWindowStateReportsProgressAndRestarts) {
  check(UpdateCheckMode::FromPanel, release("0.2.0"));
  // 1,200,000 bytes arrive as 73 chunks of 16,384 bytes (1,196,032 bytes) plus a last chunk of
  // 3,968 bytes.
  service.chunks.assign(1'200'000 / 16'384, 16'384);
  service.chunks.push_back(1'200'000 % 16'384);
  service.total = 1'200'000;
  int saves_before_download = -1;
  // Records how many window-state saves happened before the download began; the installation must
  // save once first.
  service.on_install = [&] { saves_before_download = t.shell.window_state_saves; };

  auto answer = invoke("install_update");

  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ(saves_before_download, 1);
  // Progress events are expected at 524,288 bytes (32 chunks) and 1,048,576 bytes (64 chunks); no
  // other chunk emits one, not even the final one at 1,200,000.
  EXPECT_EQ(
      events("companion://update-progress"),
      (std::vector<Json>{Json::parse("[524288, 1200000]"), Json::parse("[1048576, 1200000]")}));
  EXPECT_EQ(service.installed_versions, std::vector<std::string>{"0.2.0"});
  // After the installation the app restarts with the path the service returned.
  EXPECT_EQ(t.shell.restarted_with, std::filesystem::path("/opt/quib/quib-companion"));
}

// The periodic spawn, the tray click, check_update and install_update each run on the network
// lane, install_update included although it fails for lack of an update, while set_settings runs
// on the commands lane; the three queued answers feed the three checks.
TEST_F(UpdateCheck, NetworkWorkRunsInALaneOfItsOwnSoCommandsNeverQueueBehindIt) {
  using platform::TaskLane;
  service.answers.assign(3, std::optional<AvailableUpdate>());
  spawn_update_check(t.app, UpdateCheckMode::Periodic);
  on_tray_menu(t.app, "update");
  t.shell.drain();
  invoke("check_update");
  invoke("install_update");
  ASSERT_TRUE(t.shell.invoke("panel", "set_settings", Json{{"settings", settings_to_json({})}}));
  EXPECT_EQ(t.shell.task_lanes,
            (std::vector<TaskLane>{TaskLane::Network, TaskLane::Network, TaskLane::Network,
                                   TaskLane::Network, TaskLane::Commands}));
}

// Quit cancels the transfers once; an installation cancels again only after download_and_install
// has run, which on_install confirms by still seeing a single cancel.
TEST_F(UpdateCheck, QuitAndARestartAfterAnInstallationCancelTheRunningTransfers) {
  on_tray_menu(t.app, "quit");
  EXPECT_EQ(service.cancels, 1);
  EXPECT_EQ(t.shell.quit_code, 0);

  check(UpdateCheckMode::FromPanel, release("0.2.0"));
  service.on_install = [&] { EXPECT_EQ(service.cancels, 1) << "not before the installation"; };
  invoke("install_update");
  EXPECT_EQ(service.cancels, 2);
  EXPECT_TRUE(t.shell.restarted_with);
}

// 64 chunks of 16,384 bytes make 1,048,576 bytes; with no total known, the second member of each
// event is null.
TEST_F(UpdateCheck, ProgressWithoutALengthCarriesNull) {
  check(UpdateCheckMode::FromPanel, release("0.2.0"));
  service.chunks.assign(64, 16'384);
  invoke("install_update");
  EXPECT_EQ(events("companion://update-progress"),
            (std::vector<Json>{Json::parse("[524288, null]"), Json::parse("[1048576, null]")}));
}

// A failed installation keeps the update stored and neither restarts nor notifies; a second
// attempt installs the same version again.
TEST_F(UpdateCheck, AFailedInstallKeepsTheUpdateForARetry) {
  check(UpdateCheckMode::FromPanel, release("0.2.0"));
  service.install_answer = std::unexpected(std::string("signature verification failed"));
  EXPECT_EQ(invoke("install_update")->error(), "signature verification failed");
  EXPECT_EQ(t.state.available_update.get()->version, "0.2.0");
  EXPECT_FALSE(t.shell.restarted_with);
  EXPECT_TRUE(notices().empty());

  service.install_answer = Installed{"/opt/quib/quib-companion"};
  EXPECT_TRUE(*invoke("install_update"));
  EXPECT_EQ(service.installed_versions, (std::vector<std::string>{"0.2.0", "0.2.0"}));
}

}  // namespace
}  // namespace quib
